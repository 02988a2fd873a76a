#include "controls/Insignia.h"

#include <QBitmap>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QPixmap transparentInsignia(bool sharp)
{
    // The format is named and not guessed: guessing loads every image format plugin first.
    QImageReader reader(sharp ? u":/insignia@2x.bmp"_s : u":/insignia.bmp"_s, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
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
