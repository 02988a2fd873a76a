#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class QResizeEvent;
class QWidget;

// Keeps a window of fixed size at its size and out of the maximised and full-screen states. Qt's
// own title bar on Wayland offers maximise whatever the window's size limits, and a compositor
// that then configures the window maximised ends the program when its size stays. A compositor
// may also configure another size as the user drags the window's edge, which Qt's Wayland client
// of Qt 6.8 takes and that of 6.4 does not; the window takes it back from 6.5 on, where the
// version check in FixedWindowState.cpp draws the line. A state the compositor configures with a
// size of its own (KWin's full screen) is taken back after the frame that answers it, so that KWin
// puts the window back where it was.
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
    void takeBack();
    bool keepSize(const QResizeEvent *event);

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    bool m_keepingSize = false;
    bool m_takeBackAfterFrame = false;
};
