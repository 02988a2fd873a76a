#include "window/ScreenCentre.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// A door around X11 window managers, with every Qt version: a window manager frames the window
// after it is mapped, and Qt may report no move for it; the repaint that the new frame brings
// about, or the activation, comes after it. So each of these events looks at the frame again. No
// version check retires it: the frame comes when the window manager gives it. It fails safe by
// moving the window only when the frame's size differs from the one last centred for, so that a
// move the user makes stays; where no late frame comes (no window manager), nothing moves again.
bool mayFollowLateFrame(QEvent::Type type)
{
    switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
    case QEvent::WindowActivate: return true;
    default: return false;
    }
}

} // namespace

ScreenCentre::ScreenCentre(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
#ifdef Q_OS_WASM
    // In a web page the screen is the page's viewport, which changes with the browser's window,
    // a turned phone or the zoom; nobody can move the window there, so it is centred again.
    connect(window->screen(), &QScreen::geometryChanged, this, [this] {
        m_centredFrame = {};
        if (m_shown)
            centre(true);
    });
#endif
}

bool ScreenCentre::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    // Minimising and restoring hide and show the window spontaneously; it stays where it was.
    if (event->spontaneous() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        return false;
    if (mayFollowLateFrame(event->type())) {
        if (m_shown)
            centre(true);
        return false;
    }
    switch (event->type()) {
    // Before the window is mapped no frame is known, and the client area is centred: without a
    // window manager that is the whole window. QDialog would place it by a guess at the frame
    // instead.
    case QEvent::Show:
        m_shown = true;
        centre(false);
        break;
    case QEvent::Hide:
        m_shown = false;
        m_centredFrame = {};
        break;
    default: break;
    }
    return false;
}

void ScreenCentre::centre(bool mapped)
{
    // Once mapped, QWindow asks the platform for the frame; QWidget's copy of it is updated only
    // on a move. Before, only a move of the widget sticks: showing it sets the window's geometry
    // from the widget's.
    QWindow *handle = mapped ? m_window->windowHandle() : nullptr;
    const QSize frame = handle ? handle->frameGeometry().size() : m_window->frameGeometry().size();
    if (frame == m_centredFrame)
        return;
    m_centredFrame = frame;
    const QScreen *screen = m_window->screen();
    const QRect whole = screen->geometry();
    // A frame larger than the work area (a small screen at a large scale) keeps its title bar on
    // it: what does not fit goes off the bottom and right, from where the user can move it in.
    const QRect area = screen->availableGeometry();
    const auto fit = [](int centred, int start, int room, int size) {
        return std::max(start, std::min(centred, start + room - size));
    };
    const QPoint topLeft(fit(whole.x() + (whole.width() - frame.width()) / 2, area.x(),
                             area.width(), frame.width()),
                         fit(whole.y() + (whole.height() - frame.height()) / 2, area.y(),
                             area.height(), frame.height()));
    if (handle)
        handle->setFramePosition(topLeft);
    else
        m_window->move(topLeft);
}
