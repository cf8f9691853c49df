/*
 * A centred label that paints its held picture stretched over the whole label, then its text on
 * top, optionally elided line by line to the label's width, and signals every press. The checkbox
 * variant carries a box placed at a chosen point.
 */
#include "CImageLabel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

CImageLabel::CImageLabel(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void CImageLabel::setImage(QString const& path, Qt::AspectRatioMode mode, float scale)
{
    QPixmap loaded;
    // A file that cannot be loaded leaves the previous picture in place.
    if (!loaded.load(path))
        return;
    // The picture is scaled once, to the label's size at load time times scale. Painting then
    // stretches it to whatever size the label has.
    m_picture = loaded.scaled(int(width() * scale), int(height() * scale), mode,
                              Qt::SmoothTransformation);
    update();
}

void CImageLabel::setPixmap(QPixmap const& pixmap)
{
    m_picture = pixmap;
    update();
}

void CImageLabel::setEnableElidedText(bool enable)
{
    m_elide = enable;
    update();
}

void CImageLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    emit sigClick();
}

void CImageLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawPixmap(QRect(0, 0, width(), height()), m_picture);
    QString caption = text();
    if (caption.isEmpty())
        return;
    if (m_elide) {
        // Line by line: a caption set below a picture ("\n\ncaption") keeps what fits.
        const QFontMetrics metrics(font());
        QStringList lines = caption.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = metrics.elidedText(line, Qt::ElideRight, width());
        caption = lines.join(QLatin1Char('\n'));
    }
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRect(0, 0, width(), height()), int(alignment()), caption);
}

CCheckBoxLabel::CCheckBoxLabel(QWidget* parent)
    : CImageLabel(parent)
    , m_checkBox(this)
{
    m_checkBox.move(5, 5);
    connect(&m_checkBox, &QCheckBox::stateChanged, this, &CCheckBoxLabel::stateChanged);
}

void CCheckBoxLabel::setCheckBoxPosition(QPoint const& point)
{
    // A point outside the label's own rectangle falls back to the default corner (5, 5).
    m_checkBox.move(rect().contains(point) ? point : QPoint(5, 5));
}
