#include "XBellListener.h"

#include <QGuiApplication>

// After Qt's headers: Xlib defines names that Qt uses.
#include <X11/XKBlib.h>
#include <xcb/xcb.h>

#include <cstdlib>

XBellListener::XBellListener()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    m_listening = XkbQueryExtension(m_display, &opcode, &m_xkbEvent, &error, &major, &minor)
            && XkbSelectEvents(m_display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(m_display, False);
}

XBellListener::~XBellListener()
{
    if (m_display)
        XCloseDisplay(m_display);
}

int XBellListener::rings()
{
    if (!m_listening)
        return 0;
    // A round trip on Qt's connection: the server has then handled every bell it asked for, and
    // has sent their events here before the answer to the round trip below.
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        std::free(xcb_get_input_focus_reply(x11->connection(),
                                            xcb_get_input_focus(x11->connection()), nullptr));
    XSync(m_display, False);
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == m_xkbEvent
            && reinterpret_cast<XkbEvent *>(&event)->any.xkb_type == XkbBellNotify)
            ++m_rings;
    }
    return m_rings;
}
