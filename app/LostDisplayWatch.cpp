#include "app/LostDisplayWatch.h"

#include "app/ErrorBox.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#ifdef KRC_UNIX_DISPLAYS
#include <qpa/qplatformnativeinterface.h>

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

#ifdef KRC_UNIX_DISPLAYS

// A door around Qt's platform plugins (Linux, every Qt served; as tried with 6.4). When the
// connection to the display breaks, the xcb plugin (or Xlib under it) and the Wayland plugin each
// write a warning and call exit(1) or _exit(1) straight after it; the Wayland plugin does so from
// its event thread and its main thread at once. No signal or event comes first, so the warning
// (or a fatal message, should a version use one) is the one moment the program gets. What counts
// is the connection's own state, not the message's words: the line is written only when the
// connection reports that its socket failed. Where the connection cannot be reached, or it
// reports nothing, the message passes on and Qt ends the program as before.
namespace {

using WaylandGetError = int (*)(void *display);

bool installed = false;
QtMessageHandler previousHandler = nullptr;
xcb_connection_t *xcbConnection = nullptr;
void *waylandDisplay = nullptr;
WaylandGetError waylandGetError = nullptr;
QByteArray lostLine;
std::atomic_flag ending;

bool connectionLost()
{
    if (xcbConnection)
        return xcb_connection_has_error(xcbConnection) == XCB_CONN_ERROR;
    if (waylandDisplay && waylandGetError) {
        const int error = waylandGetError(waylandDisplay);
        return error == EPIPE || error == ECONNRESET;
    }
    return false;
}

void endOnLostDisplay(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg && connectionLost()) {
        // A second thread that finds the connection broken must not return into Qt's exit(1)
        // while the first one ends the process.
        if (ending.test_and_set()) {
            for (;;)
                pause();
        }
        std::fwrite(lostLine.constData(), 1, size_t(lostLine.size()), stderr);
        std::fflush(stderr);
        // Qt's windows and its connection are half gone; nothing is left to save.
        std::_Exit(0);
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

// Left out of the sanitizer's type check: checking the call into Qt's platform interface would
// link that class's type information, which Qt exports only as a private symbol.
__attribute__((no_sanitize("vptr"))) void findConnection()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb"_s) {
        if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            xcbConnection = x11->connection();
    } else if (platform.startsWith(u"wayland"_s)) {
        QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
        waylandDisplay = native ? native->nativeResourceForIntegration("wl_display") : nullptr;
        // Loaded with Qt's Wayland platform; the program does not depend on it.
        if (void *library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD))
            waylandGetError
                    = reinterpret_cast<WaylandGetError>(dlsym(library, "wl_display_get_error"));
    }
}

} // namespace

LostDisplayWatch::LostDisplayWatch()
{
    findConnection();
    if (!xcbConnection && !(waylandDisplay && waylandGetError))
        return;
    lostLine = formatErrorMessage(u"The graphical display was lost"_s).toLocal8Bit() + '\n';
    previousHandler = qInstallMessageHandler(endOnLostDisplay);
    installed = true;
}

LostDisplayWatch::~LostDisplayWatch()
{
    if (std::exchange(installed, false))
        qInstallMessageHandler(std::exchange(previousHandler, nullptr));
    xcbConnection = nullptr;
    waylandDisplay = nullptr;
}

#else

LostDisplayWatch::LostDisplayWatch() { }

LostDisplayWatch::~LostDisplayWatch() { }

#endif
