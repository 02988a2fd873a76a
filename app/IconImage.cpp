/*
 * Turns an icon resource's bytes into an image in two stages. The directory and header fields are
 * checked first, and a mismatch gives a null image. The pixel loop then relies on those checks,
 * testing only the palette index itself. The result owns its pixels.
 */
#include "app/IconImage.h"

#include <QResource>
#include <QtEndian>

QImage readIconImage(const QString &resourcePath)
{
    const QResource resource(resourcePath);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const uchar *data = resource.data();
    const qint64 size = resource.size();
    const auto u16 = [data](qint64 at) { return qFromLittleEndian<quint16>(data + at); };
    const auto u32 = [data](qint64 at) { return qFromLittleEndian<quint32>(data + at); };
    // The directory of one image, then its entry.
    if (size < 6 + 16 + 40 || u16(0) != 0 || u16(2) != 1 || u16(4) != 1)
        return {};
    const qint64 imageSize = u32(6 + 8);
    const qint64 imageAt = u32(6 + 12);
    // Both values are unsigned 32-bit, so their 64-bit sum cannot wrap; the header reads below
    // need the 40 bytes.
    if (imageAt + imageSize > size || imageSize < 40)
        return {};
    // The image: an information header whose height counts the colours and the mask.
    const uchar *image = data + imageAt;
    const qint64 headerSize = qFromLittleEndian<quint32>(image);
    const qint32 width = qFromLittleEndian<qint32>(image + 4);
    const qint32 doubledHeight = qFromLittleEndian<qint32>(image + 8);
    if (headerSize < 40 || width <= 0 || width > 256 || doubledHeight != 2 * width
        || qFromLittleEndian<quint16>(image + 12) != 1
        || qFromLittleEndian<quint16>(image + 14) != 4
        || qFromLittleEndian<quint32>(image + 16) != 0)
        return {};
    // Zero stands for the full palette of 16.
    const qint64 colours = u32(imageAt + 32) ? u32(imageAt + 32) : 16;
    const int height = width;
    // Rows are padded to four bytes and run from the bottom up.
    const qint64 colourStride = ((qint64(width) * 4 + 31) / 32) * 4;
    const qint64 maskStride = ((qint64(width) + 31) / 32) * 4;
    const qint64 paletteAt = headerSize;
    const qint64 colourAt = paletteAt + 4 * colours;
    const qint64 maskAt = colourAt + colourStride * height;
    // At width 32 with 16 colours and a 40-byte header, the rows take 16 and 4 bytes, the mask
    // starts at 616 and the data ends at 744.
    if (colours > 16 || maskAt + maskStride * height > imageSize)
        return {};
    QImage icon(width, height, QImage::Format_ARGB32);
    if (icon.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        const uchar *colourRow = image + colourAt + colourStride * (height - 1 - y);
        const uchar *maskRow = image + maskAt + maskStride * (height - 1 - y);
        auto *line = reinterpret_cast<QRgb *>(icon.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The left pixel of a pair is in the high four bits: x = 5 takes the low half of byte
            // 2.
            const int index = (x % 2 ? colourRow[x / 2] : colourRow[x / 2] >> 4) & 0x0f;
            const bool clear = maskRow[x / 8] & (0x80 >> (x % 8));
            const uchar *entry = image + paletteAt + 4 * index;
            // An index past a short palette turns transparent, as its entry would be pixel data.
            // Entries store blue first.
            line[x] = clear || index >= colours ? qRgba(0, 0, 0, 0)
                                                : qRgb(entry[2], entry[1], entry[0]);
        }
    }
    return icon;
}
