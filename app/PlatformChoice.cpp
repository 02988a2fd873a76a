#include "app/PlatformChoice.h"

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
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (answers)
        return QByteArrayLiteral("xcb");
#endif
    return {};
}
