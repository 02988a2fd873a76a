#include "controls/Insignia.h"

#include <QBitmap>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

QImage readPaletteBitmap(const QString &resourcePath)
{
    const QResource resource(resourcePath);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const uchar *data = resource.data();
    const qint64 size = resource.size();
    const auto u16 = [data](int at) { return qFromLittleEndian<quint16>(data + at); };
    const auto u32 = [data](int at) { return qFromLittleEndian<quint32>(data + at); };
    const auto s32 = [data](int at) { return qFromLittleEndian<qint32>(data + at); };
    // The file header, then an information header of at least 40 bytes.
    if (size < 54 || data[0] != 'B' || data[1] != 'M')
        return {};
    const qint64 pixelsAt = u32(10);
    const qint64 headerSize = u32(14);
    const qint32 width = s32(18);
    const qint32 height = s32(22);
    if (headerSize < 40 || u16(26) != 1 || u16(28) != 8 || u32(30) != 0 || width <= 0 || height == 0
        || width > 4096 || std::abs(height) > 4096)
        return {};
    const qint64 colours = u32(46) ? u32(46) : 256;
    const qint64 paletteAt = 14 + headerSize;
    const int rows = std::abs(height);
    // Each row is padded to four bytes; rows run from the bottom up unless the height is negative.
    const qint64 stride = (qint64(width) + 3) & ~qint64(3);
    if (colours > 256 || paletteAt + 4 * colours > pixelsAt || pixelsAt + stride * rows > size)
        return {};
    QList<QRgb> table;
    table.reserve(colours);
    for (qint64 i = 0; i < colours; ++i) {
        const uchar *entry = data + paletteAt + 4 * i;
        table.append(qRgb(entry[2], entry[1], entry[0]));
    }
    QImage image(width, rows, QImage::Format_Indexed8);
    if (image.isNull())
        return {};
    image.setColorTable(table);
    for (int y = 0; y < rows; ++y) {
        const int stored = height > 0 ? rows - 1 - y : y;
        std::memcpy(image.scanLine(y), data + pixelsAt + stride * stored, size_t(width));
    }
    return image;
}

namespace {

QPixmap transparentInsignia(bool sharp)
{
    const QString path = sharp ? u":/insignia@2x.bmp"_s : u":/insignia.bmp"_s;
    QImage image = readPaletteBitmap(path);
    if (image.isNull()) {
        // The format is named and not guessed: guessing loads every image format plugin first.
        QImageReader reader(path, "bmp");
        reader.setAutoDetectImageFormat(false);
        image = reader.read();
    }
    if (image.isNull())
        return {};
    const QRgb background = image.pixel(0, image.height() - 1);
    QPixmap pixmap;
    if (image.colorCount() > 0) {
        // A palette picture only needs its background entries made clear: no mask to build
        // pixel by pixel.
        QList<QRgb> colours = image.colorTable();
        std::replace(colours.begin(), colours.end(), background, qRgba(0, 0, 0, 0));
        image.setColorTable(colours);
        pixmap = QPixmap::fromImage(std::move(image));
    } else {
        pixmap = QPixmap::fromImage(image);
        pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(background, Qt::MaskInColor)));
    }
    if (sharp)
        pixmap.setDevicePixelRatio(2);
    return pixmap;
}

} // namespace

Insignia::Insignia(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setPixmap(transparentInsignia(false));
}

void Insignia::paintEvent(QPaintEvent *event)
{
    // The ratio can change while the window lives, when it moves to another screen.
    if (devicePixelRatioF() <= 1) {
        QLabel::paintEvent(event);
        return;
    }
    if (m_sharp.isNull())
        m_sharp = transparentInsignia(true);
    QPainter painter(this);
    // At ratios between 1 and 2 the large artwork is scaled down, which needs filtering.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(contentsRect().topLeft(), m_sharp);
}
