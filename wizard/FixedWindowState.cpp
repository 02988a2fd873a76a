#include "wizard/FixedWindowState.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#ifdef KRC_WAYLAND_STATES
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <dlfcn.h>
#endif

namespace {

const Qt::WindowStates Unwanted = Qt::WindowMaximized | Qt::WindowFullScreen;

#ifdef KRC_WAYLAND_STATES
// Qt's Wayland platform asks the compositor only for a state that the compositor last
// configured, so the request that takes back its own maximise would never leave. Sent at once,
// beside Qt's, the compositor sees both before it configures the window.
void unsetOnCompositor(QWindow *window, Qt::WindowStates states)
{
    if (!QGuiApplication::platformName().startsWith(u"wayland"))
        return;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    void *toplevel = native ? native->nativeResourceForWindow("xdg_toplevel", window) : nullptr;
    if (!toplevel)
        return;
    // The library is loaded with Qt's Wayland platform; the program does not depend on it.
    using Marshal = void (*)(void *proxy, quint32 opcode, ...);
    static const auto marshal = [] {
        void *library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
        return library ? reinterpret_cast<Marshal>(dlsym(library, "wl_proxy_marshal")) : nullptr;
    }();
    if (!marshal)
        return;
    // Request numbers of xdg_toplevel in the stable xdg-shell protocol.
    const quint32 unsetMaximized = 10;
    const quint32 unsetFullscreen = 12;
    if (states & Qt::WindowMaximized)
        marshal(toplevel, unsetMaximized);
    if (states & Qt::WindowFullScreen)
        marshal(toplevel, unsetFullscreen);
}
#else
void unsetOnCompositor(QWindow *, Qt::WindowStates) { }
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
        if (m_handle)
            disconnect(m_handle, nullptr, this, nullptr);
        m_handle = m_window->windowHandle();
        connect(m_handle, &QWindow::windowStateChanged, this, &FixedWindowState::hold);
    }
    return false;
}

void FixedWindowState::hold()
{
    // The signal names only the state that shows, which may hide a maximise behind a minimise.
    const Qt::WindowStates unwanted = m_handle->windowStates() & Unwanted;
    if (!unwanted)
        return;
    unsetOnCompositor(m_handle, unwanted);
    m_handle->setWindowStates(m_handle->windowStates() & ~Unwanted);
}
