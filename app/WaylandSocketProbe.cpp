#include "app/WaylandSocketProbe.h"

#include <QtGlobal>

#ifdef KRC_PREFER_X11
#include <QDir>
#include <QFile>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

bool waylandCompositorAnswers()
{
#ifdef KRC_PREFER_X11
    // Where libwayland-client looks: WAYLAND_DISPLAY (wayland-0 when unset), relative to
    // XDG_RUNTIME_DIR unless it is a path.
    QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    if (!QDir::isAbsolutePath(name)) {
        const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtimeDir.isEmpty())
            return false;
        name = runtimeDir + u'/' + name;
    }
    const QByteArray path = QFile::encodeName(name);
    sockaddr_un address {};
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected
            = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
#else
    return false;
#endif
}
