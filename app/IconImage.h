#pragma once

#include <QImage>
#include <QString>

// The program's 32 x 32 icon from the uncompressed Windows icon in the resources (one 16-colour
// image with its transparency mask), read straight from their memory: no PNG decoder, and no look
// through the image format plugins, which Qt's readers take at their first use. A null image for
// any other file.
QImage readIconImage(const QString &resourcePath);
