#pragma once

#include <QObject>

#include <chrono>

class QWidget;

// Qt's Wayland client below 6.5 frees a window's frame callback on hide without the lock that its
// frame thread holds while it hands the compositor's answer to that callback (QWaylandWindow::
// reset() in 6.4.2). An answer that arrives just then is used after it was freed, and the program
// crashes or hangs at exit. The last key of a rating repaints the window a moment before Escape
// closes it, and a loaded compositor answers that frame late.
//
// Waits, where that Qt is in use, until the compositor has answered the window's last frame; true
// once no frame is in flight or the window is hidden, false once PATIENCE has passed without an
// answer (a compositor may answer no frame of a window it does not show). The window paints
// nothing meanwhile, and what it left undrawn is drawn once the event loop turns again. Elsewhere
// it returns true at once. Qt 6.5 takes the lock: the version check retires it.
// How long a window's close waits at most.
inline constexpr std::chrono::milliseconds closingPatience(2000);

bool awaitFrameAnswer(QWidget *window, std::chrono::milliseconds patience = closingPatience);

// Holds a window's close until its last frame is answered (awaitFrameAnswer). Owned by the window.
class FrameAnswerBeforeClose final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrameAnswerBeforeClose)

public:
    explicit FrameAnswerBeforeClose(QWidget *window);

    bool eventFilter(QObject *watched, QEvent *event) override;
};
