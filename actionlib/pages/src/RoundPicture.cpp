/*
 * Cuts a picture with a mask. The mask is drawn on a cleared canvas, then the picture is drawn in
 * SourceOut mode, which keeps picture pixels only where the canvas is still transparent and drops
 * the mask's own pixels.
 */
#include "RoundPicture.h"

#include <QImage>
#include <QPainter>

QPixmap roundPicture(const QPixmap& picture, const QSize& size, const QPixmap& mask, Qt::AspectRatioMode pictureMode)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // A new QImage holds undefined pixels, so Source mode writes the transparent fill outright
    // instead of blending over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!mask.isNull())
        painter.drawPixmap(0, 0, mask.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The picture stays only where the mask is transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOut);
    painter.drawPixmap(0, 0, picture.scaled(size, pictureMode, Qt::SmoothTransformation));
    painter.end();
    return QPixmap::fromImage(image);
}
