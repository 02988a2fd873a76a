#include "window/WaylandFrameAnswer.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)

namespace {

// Qt holds an update request back until no frame is in flight: its delivery says that the last
// frame has been answered. Where the answer is more than 100 ms late, Qt counts the window as not
// exposed until it comes, then exposes and repaints it, and delivers the request once that frame
// is answered too. The request is taken here and goes no further: a widget's window answers it
// by painting itself whole, which would put a frame in flight again. A compositor that does not
// show the window (a minimised one) may never answer.
class FrameAnswered final : public QObject
{
public:
    explicit FrameAnswered(QWindow &window) : m_window(window)
    {
        m_window.installEventFilter(this);
        m_timeout.setSingleShot(true);
        connect(&m_timeout, &QTimer::timeout, &m_loop, [this] { m_loop.exit(1); });
    }
    ~FrameAnswered() override { m_window.removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(FrameAnswered)

    bool wait(std::chrono::milliseconds patience)
    {
        if (!m_window.isVisible())
            return true;
        m_timeout.start(patience);
        m_window.requestUpdate();
        // Keys and clicks wait too: they could act on the window that is closing.
        if (m_loop.exec(QEventLoop::ExcludeUserInputEvents) != 0)
            return false;
        // The answer is delivered while Qt's frame thread still holds the window's frame lock, for
        // a moment after it: freed then, the lock is left to a thread that goes on using it. A new
        // request takes that lock first, so the close goes on only once that thread is done. The
        // request itself reaches a hidden window, which paints nothing.
        m_window.requestUpdate();
        return true;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        m_loop.exit(0);
        return true;
    }

private:
    QWindow &m_window;
    QEventLoop m_loop;
    QTimer m_timeout;
};

} // namespace

bool awaitFrameAnswer(QWindow *window, std::chrono::milliseconds patience)
{
    if (!window || !QGuiApplication::platformName().startsWith(u"wayland"_s))
        return true;
    return FrameAnswered(*window).wait(patience);
}

#else

bool awaitFrameAnswer(QWindow *, std::chrono::milliseconds)
{
    return true;
}

#endif

FrameAnswerBeforeClose::FrameAnswerBeforeClose(QWidget *window) : QObject(window)
{
    window->installEventFilter(this);
}

bool FrameAnswerBeforeClose::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close)
        awaitFrameAnswer(static_cast<QWidget *>(watched)->windowHandle());
    return false;
}
