#pragma once

// True when a Wayland compositor accepts connections where a Wayland client would look for one.
//
// A door around Qt's platform plugins, on Linux with every Qt version: when Qt's Wayland plugin is
// not installed, nothing in Qt can say whether a compositor runs, and the program links no Wayland
// library of its own (the plugin brings libwayland-client). So this connects a Unix socket to the
// compositor's address itself and closes it at once, speaking no Wayland. No version check retires
// it: it serves to name the missing plugin, and spares the platform choice a connection of its own
// to the X server where no compositor answers. It fails safe by answering false wherever the
// address cannot be made or reached, which leaves the no-display line in its general form and
// the choice to X11, the one platform left.
bool waylandCompositorAnswers();
