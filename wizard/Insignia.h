#pragma once

#include <QPixmap>

// The insignia picture, its background (the colour of its lower-left pixel) left unpainted so
// that the page shows through.
QPixmap transparentInsignia();
