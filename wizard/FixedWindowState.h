#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

// Keeps a window of fixed size out of the maximised and full-screen states. Qt's own title bar
// on Wayland offers maximise whatever the window's size limits, and a compositor that then
// configures the window maximised ends the program when its size stays.
class FixedWindowState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FixedWindowState)

public:
    // Owned by the window.
    explicit FixedWindowState(QWidget *window);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hold();

    QWidget *m_window;
    QPointer<QWindow> m_handle;
};
