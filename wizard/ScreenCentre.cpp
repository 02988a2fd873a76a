#include "wizard/ScreenCentre.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

ScreenCentre::ScreenCentre(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool ScreenCentre::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    // Minimising and restoring hide and show the window spontaneously; it stays where it was.
    if (event->spontaneous() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        return false;
    switch (event->type()) {
    // Before the window is mapped no frame is known, and the client area is centred: without a
    // window manager that is the whole window. QDialog would place it by a guess at the frame
    // instead.
    case QEvent::Show:
        m_shown = true;
        centre();
        break;
    // The window manager frames the window after it is mapped; the move that follows brings the
    // real frame size.
    case QEvent::Move:
    case QEvent::Resize:
        if (m_shown)
            centre();
        break;
    case QEvent::Hide:
        m_shown = false;
        m_centredFrame = {};
        break;
    default: break;
    }
    return false;
}

void ScreenCentre::centre()
{
    const QSize frame = m_window->frameGeometry().size();
    if (frame == m_centredFrame)
        return;
    m_centredFrame = frame;
    const QRect screen = m_window->screen()->geometry();
    m_window->move(screen.x() + (screen.width() - frame.width()) / 2,
                   screen.y() + (screen.height() - frame.height()) / 2);
}
