#pragma once

#include <QByteArray>

// The platform Qt is to use, or empty to leave the choice to Qt. Qt prefers Wayland wherever a
// compositor runs; there a window cannot place itself, and Qt's own title bar offers maximise,
// which a fixed-size window cannot follow. So where an X server answers (a Wayland session runs
// XWayland) and the user has chosen no platform, the answer is X11.
QByteArray preferredPlatform();
