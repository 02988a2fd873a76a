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
    // The GNOME and GTK platform themes list Enter among the keys that press a button
    // (QPlatformTheme::ButtonPressKeys): a check box would toggle and a closed list would open on
    // Enter. Only a filter on the whole application sees a key before the control that has the
    // focus.
    QCoreApplication::instance()->installEventFilter(this);
}

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The open list closes on the shortcut check that comes before the key press. Where the
    // keyboard is on the list's own window, the press then goes there; some Wayland compositors
    // keep it on the main window, where the press would act a second time.
    if (type == QEvent::ShortcutOverride && QApplication::activePopupWidget()) {
        m_keyOfOpenList = static_cast<QKeyEvent *>(event)->key();
        return false;
    }
    if (type == QEvent::KeyPress && m_keyOfOpenList && qobject_cast<QWidget *>(watched)) {
        const int keyOfOpenList = std::exchange(m_keyOfOpenList, 0);
        auto *widget = static_cast<QWidget *>(watched);
        if (keyOfOpenList == static_cast<QKeyEvent *>(event)->key()
            && (widget == m_window || m_window->isAncestorOf(widget)))
            return true;
    }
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
