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
// frame has been answered. The request is taken here and goes no further: a widget's window
// answers it by painting itself whole, which would put a frame in flight again. Where the answer
// is more than 100 ms late, Qt counts the window as not exposed until it comes, and then exposes
// it instead of delivering the request: that expose is the answer too. A compositor that does
// not show the window (a minimised one) may never answer.
//
// Widgets below 6.5 also repaint on update requests of their own, which no answer holds back: a
// field's blinking cursor could commit a frame after the answer and before the close. The
// window's updates are off while it waits.
class FrameAnswered final : public QObject
{
public:
    FrameAnswered(QWidget &widget, QWindow &window) : m_widget(widget), m_window(window)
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
        const bool updatesWereEnabled = m_widget.updatesEnabled();
        m_widget.setUpdatesEnabled(false);
        m_unexposed = !m_window.isExposed();
        m_timeout.start(patience);
        m_window.requestUpdate();
        // Keys and clicks wait too: they could act on the window that is closing.
        const bool answered = m_loop.exec(QEventLoop::ExcludeUserInputEvents) == 0;
        // Turned on again, updates only mark the window for the next turn of the event loop.
        m_widget.setUpdatesEnabled(updatesWereEnabled);
        if (!answered)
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
        switch (event->type()) {
        case QEvent::UpdateRequest: m_loop.exit(0); return true;
        case QEvent::Expose:
            if (!m_window.isExposed())
                m_unexposed = true;
            else if (m_unexposed)
                m_loop.exit(0);
            return false;
        default: return false;
        }
    }

private:
    QWidget &m_widget;
    QWindow &m_window;
    QEventLoop m_loop;
    QTimer m_timeout;
    bool m_unexposed = false;
};

} // namespace

bool awaitFrameAnswer(QWidget *window, std::chrono::milliseconds patience)
{
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle || !QGuiApplication::platformName().startsWith(u"wayland"_s))
        return true;
    return FrameAnswered(*window, *handle).wait(patience);
}

#else

bool awaitFrameAnswer(QWidget *, std::chrono::milliseconds)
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
        awaitFrameAnswer(static_cast<QWidget *>(watched));
    return false;
}
