/*
 * Draws the catalogue's pictures with QPainter into QImages and returns them as PNG bytes. poster
 * fills a diagonal gradient in the given hue and draws a robot in the opposite hue on the right.
 * It wraps the title at the top of the left part and an optional subtitle at its bottom. userIcon
 * draws a filled circle with up to two initials on a transparent square. Both end their painter
 * before png encodes the image.
 */
#include "SamplePictures.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Encodes into memory through a QBuffer and returns whatever the buffer holds after save.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A standing robot of servo blocks, height h, feet at base.
void drawRobot(QPainter& painter, const QPointF& base, qreal h, const QColor& colour)
{
    // u is a tenth of h. Head, body and legs stack from top to top + 10u, so the feet rest on
    // base, and the arms reach 3.2u to either side of x.
    const qreal u = h / 10.0;
    // The outline is at least one pixel wide, even on small pictures.
    painter.setPen(QPen(colour.darker(160), qMax<qreal>(1.0, u / 4)));
    painter.setBrush(colour);
    const qreal x = base.x();
    const qreal top = base.y() - h;
    painter.drawRoundedRect(QRectF(x - 1.2 * u, top, 2.4 * u, 2 * u), u / 3, u / 3);          // head
    painter.drawRoundedRect(QRectF(x - 1.8 * u, top + 2.3 * u, 3.6 * u, 3.4 * u), u / 3, u / 3); // body
    // The left arm starts 1u higher than the right one, 1.6u against 2.6u.
    painter.drawRoundedRect(QRectF(x - 3.2 * u, top + 1.6 * u, 1.1 * u, 3.4 * u), u / 3, u / 3); // arms, raised
    painter.drawRoundedRect(QRectF(x + 2.1 * u, top + 2.6 * u, 1.1 * u, 3.4 * u), u / 3, u / 3);
    painter.drawRoundedRect(QRectF(x - 1.5 * u, top + 6.0 * u, 1.2 * u, 4 * u), u / 3, u / 3);   // legs
    painter.drawRoundedRect(QRectF(x + 0.3 * u, top + 6.0 * u, 1.2 * u, 4 * u), u / 3, u / 3);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(x - 0.5 * u, top + 0.9 * u), 0.3 * u, 0.3 * u);
    painter.drawEllipse(QPointF(x + 0.5 * u, top + 0.9 * u), 0.3 * u, 0.3 * u);
}

QString initials(const QString& name)
{
    QString letters;
    // Takes the first letter of each space-separated word, up to two: two words give two letters,
    // "demo" gives "D", and a name with no words gives "?".
    for (const QString& part : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (letters.size() < 2)
            letters += part.at(0).toUpper();
    }
    return letters.isEmpty() ? QStringLiteral("?") : letters;
}

} // namespace

QByteArray SamplePictures::poster(const QSize& size, int hue, const QString& title, const QString& subtitle)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, size.width(), size.height());
    // The top-left is light (low saturation, high value); the bottom-right is darker and 40
    // degrees further round; % 360 keeps the hue in range.
    background.setColorAt(0, QColor::fromHsv(hue % 360, 110, 250));
    background.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 150));
    painter.fillRect(image.rect(), background);

    // The robot is 62% of the height, with its feet 90% down and 78% across.
    const qreal robotHeight = size.height() * 0.62;
    drawRobot(painter, QPointF(size.width() * 0.78, size.height() * 0.9), robotHeight,
              QColor::fromHsv((hue + 180) % 360, 60, 245));

    // For a 320×240 cover the margin is 17, the title 30 px and the subtitle 15 px; small pictures
    // are held at 8, 12 and 10.
    const int margin = qMax(8, size.height() / 14);
    QFont font;
    font.setBold(true);
    font.setPixelSize(qMax(12, size.height() / 8));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Title and subtitle share this left area, the title aligned to its top and the subtitle to
    // its bottom.
    const QRect textArea(margin, margin, int(size.width() * 0.62), size.height() - 2 * margin);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    if (!subtitle.isEmpty()) {
        font.setBold(false);
        font.setPixelSize(qMax(10, size.height() / 16));
        painter.setFont(font);
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, subtitle);
    }
    // Ending the painter first makes sure all drawing is in the image before it is encoded.
    painter.end();
    return png(image);
}

QByteArray SamplePictures::userIcon(int size, int hue, const QString& name)
{
    // Stays transparent outside the circle, which touches all four edges.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(hue % 360, 150, 210));
    painter.drawEllipse(QRectF(0, 0, size, size));
    QFont font;
    font.setBold(true);
    // A 96-pixel icon gets 38-pixel letters.
    font.setPixelSize(size * 2 / 5);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, initials(name));
    painter.end();
    return png(image);
}
