#include "window/WaylandToplevel.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef KRC_WAYLAND_STATES
#include <qpa/qplatformnativeinterface.h>

#include <dlfcn.h>

#include <cstring>

namespace {

// The two functions of libwayland-client used here. The library is loaded with Qt's Wayland
// platform; the program does not depend on it.
struct WaylandClient
{
    using Marshal = void (*)(void *proxy, quint32 opcode, ...);
    using GetClass = const char *(*)(void *proxy);

    Marshal marshal = nullptr;
    GetClass getClass = nullptr;
};

const WaylandClient &waylandClient()
{
    static const WaylandClient client = [] {
        WaylandClient found;
        void *library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (!library)
            return found;
        found.marshal
                = reinterpret_cast<WaylandClient::Marshal>(dlsym(library, "wl_proxy_marshal"));
        found.getClass
                = reinterpret_cast<WaylandClient::GetClass>(dlsym(library, "wl_proxy_get_class"));
        return found;
    }();
    return client;
}

} // namespace

// Left out of the sanitizer's type check: checking the call into Qt's platform interface would
// link that class's type information, which Qt exports only as a private symbol.
__attribute__((no_sanitize("vptr"))) void unsetOnCompositor(QWindow *window,
                                                            Qt::WindowStates states)
{
    if (!QGuiApplication::platformName().startsWith(u"wayland"))
        return;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    void *toplevel = native ? native->nativeResourceForWindow("xdg_toplevel", window) : nullptr;
    if (!toplevel)
        return;
    const WaylandClient &client = waylandClient();
    if (!client.marshal || !client.getClass)
        return;
    // A request meant for another interface would be a protocol error, which ends the connection.
    const char *interface = client.getClass(toplevel);
    if (!interface || std::strcmp(interface, "xdg_toplevel") != 0)
        return;
    // Request numbers of xdg_toplevel in the stable xdg-shell protocol.
    const quint32 unsetMaximized = 10;
    const quint32 unsetFullscreen = 12;
    if (states & Qt::WindowMaximized)
        client.marshal(toplevel, unsetMaximized);
    if (states & Qt::WindowFullScreen)
        client.marshal(toplevel, unsetFullscreen);
}

#else

void unsetOnCompositor(QWindow *, Qt::WindowStates) { }

#endif
