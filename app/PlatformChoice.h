#pragma once

#include <QByteArray>

// The platform Qt is to use, or empty to leave the choice to Qt. Qt prefers Wayland wherever a
// compositor runs; there a window cannot place itself, and Qt's own title bar offers maximise,
// which a fixed-size window cannot follow. So where an X server answers (a Wayland session runs
// XWayland) and the user has chosen no platform, the answer is X11.
//
// A door around Qt's choice of platform, on Linux with every Qt version (tried with 6.4 and 6.8);
// no version check retires it, as Wayland lets no window place itself. It fails safe
// by leaving the choice to Qt wherever no X server answers or QT_QPA_PLATFORM names a platform.
QByteArray preferredPlatform();
