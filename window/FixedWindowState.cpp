#include "window/FixedWindowState.h"

#include "window/WaylandToplevel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>

namespace {

const Qt::WindowStates Unwanted = Qt::WindowMaximized | Qt::WindowFullScreen;

// A door around Qt's Wayland client, opened by version. Up to Qt 6.4 (Debian 12) the client
// bounds the size a compositor configures by the window's minimum and maximum; Qt 6.8 (Debian 13)
// takes it as it comes, so a compositor that lets the user drag the edge of a window of fixed size
// (weston 14 does, whatever the window's limits) makes the window that size, and keepSize() takes
// it back. Which version between them dropped the bound was not tried:
// the rule holds from 6.5 on, and where the bound is still there it never sees another size.
#if defined(KRC_WAYLAND_STATES) && QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
const bool PlatformMayTakeAnySize = true;
#else
const bool PlatformMayTakeAnySize = false;
#endif

} // namespace

FixedWindowState::FixedWindowState(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool FixedWindowState::eventFilter(QObject *watched, QEvent *event)
{
    // The native window exists from the first show, and a new one may follow.
    if (watched == m_window && event->type() == QEvent::Show
        && m_window->windowHandle() != m_handle) {
        if (m_handle) {
            disconnect(m_handle, nullptr, this, nullptr);
            m_handle->removeEventFilter(this);
        }
        m_handle = m_window->windowHandle();
        connect(m_handle, &QWindow::windowStateChanged, this, &FixedWindowState::hold);
        if (PlatformMayTakeAnySize && QGuiApplication::platformName().startsWith(u"wayland"))
            m_handle->installEventFilter(this);
    }
    if (watched == m_handle && m_handle && event->type() == QEvent::Resize)
        return keepSize(static_cast<const QResizeEvent *>(event));
    // The frame is sent to the compositor as the paint returns: the take-back follows it.
    if (watched == m_window && event->type() == QEvent::Paint && m_takeBackAfterFrame) {
        m_takeBackAfterFrame = false;
        QMetaObject::invokeMethod(this, &FixedWindowState::takeBack, Qt::QueuedConnection);
    }
    return false;
}

// Takes the window back to its size when Qt's platform has taken another, and tells whether the
// widget is to be spared the resize event: true only once the platform has the size back.
bool FixedWindowState::keepSize(const QResizeEvent *event)
{
#ifdef KRC_WAYLAND_STATES
    const QSize fixed = m_handle->minimumSize();
    if (m_keepingSize || fixed != m_handle->maximumSize() || event->size() == fixed)
        return false;
    // Qt's Wayland client applies a configure by setting the platform window's geometry, which
    // queues this event and an expose of the new size, and lets them through before it paints.
    // Resized again here, the platform window has its size back before that expose is painted,
    // and its own event of the size follows. The widget, spared this event, never paints at the
    // compositor's size: no frame of another size is committed.
    m_keepingSize = true;
    m_handle->resize(fixed);
    m_keepingSize = false;
    // The window's geometry is the platform window's, read back in the window's own units.
    // Where Qt works otherwise, the widget follows the platform window as it would without this.
    return m_handle->geometry().size() == fixed;
#else
    Q_UNUSED(event);
    return false;
#endif
}

// A door around KWin's placement on Wayland (KWin 6.3, Debian 13), where Qt's client takes the size
// a compositor configures (from Qt 6.5, as above). Asked for full screen by KWin (its window menu,
// its scripts), the window gets a configure of the screen's size and place, which Qt's client
// acknowledges at once and commits with its next frame. KWin puts the window at that place only as
// that frame comes, and for good if the window has asked to leave full screen before: the window
// would stay in the screen's top left corner. A state that comes with another size is therefore
// taken back once the window's next frame has gone out; KWin then puts the window back where it
// was. A state asked for through Qt (its title bar's buttons) comes with no other size and is taken
// back at once, as everywhere. Fails safe by taking back at once where the size is the window's
// own or the window is not exposed, so that no frame is waited for.
void FixedWindowState::hold()
{
    // The signal names only the state that shows, which may hide a maximise behind a minimise.
    if (!(m_handle->windowStates() & Unwanted))
        return;
    if (PlatformMayTakeAnySize && QGuiApplication::platformName().startsWith(u"wayland")
        && m_handle->isExposed() && m_handle->geometry().size() != m_handle->minimumSize()
        && m_handle->minimumSize() == m_handle->maximumSize()) {
        m_takeBackAfterFrame = true;
        m_window->update();
        return;
    }
    takeBack();
}

void FixedWindowState::takeBack()
{
    if (!m_handle)
        return;
    const Qt::WindowStates unwanted = m_handle->windowStates() & Unwanted;
    if (!unwanted)
        return;
    unsetOnCompositor(m_handle, unwanted);
    m_handle->setWindowStates(m_handle->windowStates() & ~Unwanted);
}
