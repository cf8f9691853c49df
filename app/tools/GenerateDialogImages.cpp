// Draws the pictures of the preferences dialog and of the robot action manager page into a
// folder: the dialog's frame, its button faces, the robot figure, the row delete icon and
// the table's check boxes.
//   nelvotron_dialog_images <folder>
#include "ImageFolder.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

using ImageFolder::canvas;
using ImageFolder::save;

// The frame of the frameless preferences dialog, drawn as a nine-patch whose borders are
// 38 (title band), 16, 16 and 16 pixels: a soft shadow, a rounded dark panel and a lighter
// title band.
QImage dialogFrame()
{
    const int w = 120;
    const int h = 120;
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 6; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 14));
        p.drawRoundedRect(QRectF(6 - i, 6 - i + 1, w - 12 + 2 * i, h - 12 + 2 * i - 1), 8 + i, 8 + i);
    }
    const QRectF panel(6.5, 6.5, w - 13, h - 13);
    QPainterPath shape;
    shape.addRoundedRect(panel, 7, 7);
    p.fillPath(shape, QColor(0x40, 0x40, 0x40));
    p.save();
    p.setClipPath(shape);
    QLinearGradient band(0, 6, 0, 38);
    band.setColorAt(0, QColor(0x52, 0x52, 0x52));
    band.setColorAt(1, QColor(0x45, 0x45, 0x45));
    p.fillRect(QRectF(6, 6, w - 12, 32), band);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawLine(QPointF(7, 37.5), QPointF(w - 7, 37.5));
    p.restore();
    p.setPen(QPen(QColor(0x62, 0x62, 0x62), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    return image;
}

QImage buttonFace(const QColor& top, const QColor& bottom, const QColor& border)
{
    const int w = 80;
    const int h = 32;
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    return image;
}

// A small standing humanoid robot, for the page that manages the robot's actions.
QImage robotFigure()
{
    const int w = 300;
    const int h = 360;
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor shell(0xe6, 0xe8, 0xeb);
    const QColor joint(0x4a, 0x4f, 0x57);
    const QColor accent(0x3d, 0x8b, 0xd9);
    const QPen outline(QColor(0x9a, 0xa0, 0xa8), 2);

    QRadialGradient floor(150, 340, 110, 150, 340);
    floor.setColorAt(0, QColor(0, 0, 0, 90));
    floor.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(floor);
    p.drawEllipse(QRectF(40, 325, 220, 30));

    auto part = [&](const QRectF& rect, qreal radius, const QColor& colour) {
        p.setPen(outline);
        p.setBrush(colour);
        p.drawRoundedRect(rect, radius, radius);
    };
    // legs and feet
    part(QRectF(108, 218, 30, 92), 10, shell);
    part(QRectF(162, 218, 30, 92), 10, shell);
    part(QRectF(96, 306, 50, 22), 8, joint);
    part(QRectF(154, 306, 50, 22), 8, joint);
    // arms
    part(QRectF(62, 118, 28, 100), 12, shell);
    part(QRectF(210, 118, 28, 100), 12, shell);
    part(QRectF(60, 212, 32, 26), 10, joint);
    part(QRectF(208, 212, 32, 26), 10, joint);
    // body with its chest light
    part(QRectF(90, 108, 120, 120), 22, shell);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(QRectF(136, 140, 28, 28));
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QRectF(142, 145, 9, 9));
    // neck and head
    part(QRectF(136, 92, 28, 20), 6, joint);
    part(QRectF(96, 22, 108, 78), 30, shell);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x2e, 0x35));
    p.drawRoundedRect(QRectF(110, 42, 80, 36), 16, 16);
    p.setBrush(accent.lighter(130));
    p.drawEllipse(QRectF(126, 52, 14, 14));
    p.drawEllipse(QRectF(160, 52, 14, 14));
    return image;
}

// The delete button of a row: a bin.
QImage deleteIcon(const QColor& colour)
{
    QImage image = canvas(18, 17);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(3.5, 4.5), QPointF(14.5, 4.5));
    p.drawLine(QPointF(7, 2.5), QPointF(11, 2.5));
    QPainterPath bin;
    bin.moveTo(5, 5);
    bin.lineTo(6, 15);
    bin.lineTo(12, 15);
    bin.lineTo(13, 5);
    p.drawPath(bin);
    p.drawLine(QPointF(8, 7.5), QPointF(8, 12.5));
    p.drawLine(QPointF(10, 7.5), QPointF(10, 12.5));
    return image;
}

// The check boxes of the action table: an empty box, and the box with a tick.
QImage checkBox(bool checked)
{
    QImage image = canvas(14, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(checked ? QColor(0xd3, 0xd3, 0xd3) : QColor(0x8a, 0x8a, 0x8a), 1));
    p.setBrush(checked ? QColor(0x40, 0x61, 0x89) : QColor(0x26, 0x26, 0x26));
    p.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 2, 2);
    if (checked) {
        p.setPen(QPen(QColor(0xf0, 0xf0, 0xf0), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(3.5, 7.2);
        tick.lineTo(6, 9.8);
        tick.lineTo(10.6, 4.2);
        p.drawPath(tick);
    }
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: nelvotron_dialog_images <folder>\n");
        return 2;
    }
    ImageFolder::folder() = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(ImageFolder::folder());
    bool ok = save(QStringLiteral("bg_login.png"), dialogFrame());
    ok = save(QStringLiteral("btn_login_press.png"),
              buttonFace(QColor(0x55, 0x55, 0x55), QColor(0x48, 0x48, 0x48), QColor(0x2e, 0x2e, 0x2e))) && ok;
    // Hovered: dark enough from the text's top row down for its #d3d3d3 text.
    ok = save(QStringLiteral("btn_login_hl.png"),
              buttonFace(QColor(0x40, 0x62, 0x8a), QColor(0x35, 0x51, 0x72), QColor(0x2c, 0x46, 0x66))) && ok;
    ok = save(QStringLiteral("mynelvo.png"), robotFigure()) && ok;
    ok = save(QStringLiteral("icon_action_delete.png"), deleteIcon(QColor(0xd3, 0xd3, 0xd3))) && ok;
    ok = save(QStringLiteral("icon_action_delete_hl.png"), deleteIcon(QColor(0xff, 0x6b, 0x6b))) && ok;
    ok = save(QStringLiteral("checkbox_unchecked.png"), checkBox(false)) && ok;
    ok = save(QStringLiteral("checkbox_checked.png"), checkBox(true)) && ok;
    return ok ? 0 : 1;
}
