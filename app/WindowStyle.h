#pragma once

// Gives the whole program Fusion, the one style Qt brings along on every platform, except on
// Windows, which keeps its own.
//
// A door around the desktop, with every Qt version, wherever a desktop's own style, its platform
// theme's or the one QT_STYLE_OVERRIDE names, could change the metrics of a layout given in
// pixels. On Windows no desktop swaps the style, and the window keeps the system's look. No version
// check retires it. It fails safe as QApplication::setStyle() does: a style the factory cannot make
// leaves the style Qt chose; Fusion is built into Qt Widgets, so that does not happen.
void useOneStyle();
