#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>

// The picture control that shows the insignia, its background (the colour of its lower-left
// pixel) left unpainted so that the page shows through. At a device pixel ratio of 1 it draws the
// 256-colour picture; above it, the artwork drawn at twice the size, never an enlarged copy of
// the small one.
class Insignia final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Insignia)

public:
    explicit Insignia(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_sharp;
};

// An uncompressed 256-colour Windows bitmap in the resources, read straight from their memory:
// neither a decompression nor Qt's image readers, whose first use looks through the image format
// plugins. A null image for any other file, which Qt's reader then reads.
QImage readPaletteBitmap(const QString &resourcePath);
