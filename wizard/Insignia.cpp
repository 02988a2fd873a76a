#include "wizard/Insignia.h"

#include <QBitmap>
#include <QImageReader>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

QPixmap transparentInsignia()
{
    // The format is named and not guessed: guessing loads every image format plugin first.
    QImageReader reader(u":/insignia.bmp"_s, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    const QRgb background = image.pixel(0, image.height() - 1);
    if (image.colorCount() > 0) {
        // A palette picture only needs its background entries made clear: no mask to build
        // pixel by pixel.
        QList<QRgb> colours = image.colorTable();
        std::replace(colours.begin(), colours.end(), background, qRgba(0, 0, 0, 0));
        image.setColorTable(colours);
        return QPixmap::fromImage(std::move(image));
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(background, Qt::MaskInColor)));
    return pixmap;
}
