#pragma once

#include <QObject>

class QPushButton;
class QWidget;

// Enter, Escape and the access keys of one window, held the same under every desktop theme.
// Desktop themes may let a control keep Enter for itself; the keys are therefore taken before any
// control of the window sees them.
class WindowKeys final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowKeys)

public:
    // Owned by the window. Enter presses the focused push button, else defaultButton; Escape
    // presses cancelButton.
    WindowKeys(QWidget *window, QPushButton *defaultButton, QPushButton *cancelButton);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isSecondPressOfOpenListKey(QObject *watched, QEvent *event);

    QWidget *m_window;
    QPushButton *m_defaultButton;
    QPushButton *m_cancelButton;
    // The key whose shortcut check came while a list was open, until its press arrives.
    int m_keyOfOpenList = 0;
};
