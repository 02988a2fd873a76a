#include "window/WindowKeys.h"

#include "window/AccessKeyByPlace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace {

void press(QPushButton *button)
{
    if (button->isEnabled())
        button->click();
}

// What Qt's access key does to the control, but a push button acts at once, as below.
void actAsAccessKey(QWidget &control)
{
    QWidget *target = &control;
    if (auto *label = qobject_cast<QLabel *>(&control)) {
        target = label->buddy();
        if (target->focusPolicy() != Qt::NoFocus)
            target->setFocus(Qt::ShortcutFocusReason);
        if (!qobject_cast<QAbstractButton *>(target)) {
            control.window()->setAttribute(Qt::WA_KeyboardFocusChange);
            return;
        }
    }
    if (auto *button = qobject_cast<QPushButton *>(target))
        press(button);
    else if (auto *button = qobject_cast<QAbstractButton *>(target))
        button->animateClick();
}

} // namespace

WindowKeys::WindowKeys(QWidget *window, QPushButton *defaultButton, QPushButton *cancelButton)
    : QObject(window),
      m_window(window),
      m_defaultButton(defaultButton),
      m_cancelButton(cancelButton)
{
    // A door around Qt's platform themes, on Linux (tried with Qt 6.4 and 6.8): the GNOME and GTK
    // themes (under GNOME and XFCE, or chosen as gtk3) list Enter among the keys that press a
    // button (QPlatformTheme::ButtonPressKeys), so a check box would toggle and a closed list
    // would open on Enter. Only a filter on the whole application sees a key before the control
    // that has the focus; the Enter case below takes it there. No version check retires it while
    // the themes list Enter. It fails safe by taking only Enter, Escape and the access keys, and
    // only those sent to this window's own controls: every other key and window passes on.
    QCoreApplication::instance()->installEventFilter(this);
}

// A door around Wayland compositors, with every Qt version: the open list closes on the shortcut
// check that comes before the key press. Where the keyboard is on the list's own window, as on
// X11, the press then goes there and only closes the list; some Wayland compositors keep the
// keyboard on the main window, where the press would act a second time, so that press is
// swallowed. No version check retires it: it answers the compositor, not Qt. It fails safe by
// swallowing only the next press, only of the key the open list saw, and only within this window.
bool WindowKeys::isSecondPressOfOpenListKey(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride && QApplication::activePopupWidget()) {
        m_keyOfOpenList = static_cast<QKeyEvent *>(event)->key();
        return false;
    }
    if (type == QEvent::KeyPress && m_keyOfOpenList && qobject_cast<QWidget *>(watched)) {
        const int keyOfOpenList = std::exchange(m_keyOfOpenList, 0);
        auto *widget = static_cast<QWidget *>(watched);
        return keyOfOpenList == static_cast<QKeyEvent *>(event)->key()
                && (widget == m_window || m_window->isAncestorOf(widget));
    }
    return false;
}

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (isSecondPressOfOpenListKey(watched, event))
        return true;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::Shortcut)
        return false;
    // The open list of a drop-down is a window of its own, so Enter and Escape there only close it.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !(widget == m_window || m_window->isAncestorOf(widget)))
        return false;
    auto *button = qobject_cast<QPushButton *>(widget);

    if (type == QEvent::Shortcut) {
        // An access key acts at once, like Enter: Qt's animated click would act 100 ms later,
        // after keys typed meanwhile have reached the page being left, and would swallow a second
        // press.
        if (!button)
            return false;
        press(button);
        return true;
    }

    const auto *key = static_cast<QKeyEvent *>(event);
    if (QWidget *control = accessKeyByPlace(*m_window, *key)) {
        actAsAccessKey(*control);
        return true;
    }
    const bool modified
            = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter counts only on its own; QDialog and a focused push button would take it with any
        // modifier.
        if (!modified)
            press(button ? button : m_defaultButton);
        return true;
    case Qt::Key_Escape:
        if (modified)
            return false;
        press(m_cancelButton);
        return true;
    default: return false;
    }
}
