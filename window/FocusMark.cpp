#include "window/FocusMark.h"

#include <QEvent>
#include <QWidget>

FocusMark::FocusMark(QWidget &window) : QObject(&window)
{
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    window.installEventFilter(this);
}

bool FocusMark::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show)
        static_cast<QWidget *>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
    return QObject::eventFilter(watched, event);
}
