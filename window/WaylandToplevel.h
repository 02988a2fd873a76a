#pragma once

#include <Qt>

class QWindow;

// A door around Qt's Wayland platform (Linux). Qt asks the compositor only for a window state that
// the compositor last configured, so a window could never take back a maximise or full screen the
// compositor has yet to confirm. This sends the xdg_toplevel requests that unset those states
// itself, beside Qt's own. Qt 6.4 and 6.8 both need it: without it weston 14 ends the program's
// connection after Qt's title bar maximises the window.
//
// It fails safe: it does nothing off Wayland, when Qt's platform interface has no toplevel for the
// window, when the Wayland client library is not loaded, or when the object Qt hands over is not
// an xdg_toplevel.
void unsetOnCompositor(QWindow *window, Qt::WindowStates states);
