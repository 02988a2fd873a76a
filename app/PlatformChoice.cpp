#include "app/PlatformChoice.h"
#include "app/WaylandSocketProbe.h"

#include <QtGlobal>

#ifdef KRC_PREFER_X11
#include <xcb/xcb.h>
#endif

QByteArray preferredPlatform()
{
#ifdef KRC_PREFER_X11
    // Qt, too, takes an empty value for none.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    // Without a compositor X11 is the one platform that can work: Qt connects to the X server
    // itself, and says so when none answers, so no connection of our own is needed first.
    if (!waylandCompositorAnswers())
        return QByteArrayLiteral("xcb");
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (answers)
        return QByteArrayLiteral("xcb");
#endif
    return {};
}
