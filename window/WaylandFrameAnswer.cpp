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

// Qt holds an update request back until the frame in flight is answered: its delivery says that
// no frame is in flight any more, unless painting for it made another one, which a second round
// then waits out. Where the answer is more than 100 ms late, Qt stops waiting and counts the
// window as no longer exposed until the answer comes, and then exposes it again; a compositor
// that does not show the window (a minimised one) may never answer.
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
        m_timeout.start(patience);
        for (int round = 0; round < 2; ++round) {
            if (!m_window.isVisible())
                return true;
            if (m_window.isExposed())
                m_window.requestUpdate();
            // Keys and clicks wait too: they could act on the window that is closing.
            if (m_loop.exec(QEventLoop::ExcludeUserInputEvents) != 0)
                return false;
        }
        return true;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest
            || (event->type() == QEvent::Expose && m_window.isExposed()))
            m_loop.exit(0);
        return false;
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
