// Draws the action library's pictures: icons, button faces, check-box and radio marks and
// the sliced backgrounds the library style sheets name, at the sizes the pages draw them.
// The pictures in ../res/images and the default thumbnail "DefaultImage.jpg" of the
// program's resource folder are its output; run the target actionlib_pages_images to
// draw them again after a change here.
// Usage: ActionLibImageGenerator <images folder> <resource folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// These are the shared colours: grey and light for idle glyphs, blue for selected or pressed
// states, red for the filled heart and the close disc, and panel and dark for backgrounds.
const QColor kGrey("#a6a6a6");
const QColor kLight("#d3d3d3");
const QColor kBlue("#17a9f4");
const QColor kRed("#e0454f");
const QColor kPanel("#404040");
const QColor kDark("#1d1d1d");

// main sets this before any picture is drawn, and draw writes every picture under it.
QString g_imageFolder;
// Counts failed saves; main turns any non-zero count into exit code 1.
int g_failures = 0;

void save(const QImage& image, const QString& path)
{
    // QImage::save picks the format from the file suffix, so the .png and .jpg names decide the
    // encoding.
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
}

// One picture of the given size drawn by paint on a transparent, antialiased canvas.
void draw(const QString& name, QSize size, const std::function<void(QPainter&, QRectF)>& paint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared to transparent first.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own scope so that painting ends before the image is saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // paint receives the whole canvas as a QRectF; several callers ignore it and draw in
        // absolute coordinates.
        paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    save(image, g_imageFolder + QLatin1Char('/') + name);
}

// Builds a heart from two cubic curves that run from the bottom tip round each lobe to the dip at
// 28 % of the height; the control points reach 5 % past the sides and the top. For the 18 x 17
// buttons r = (1.5, 2, 15 x 14), which gives the tip at (9, 15.3) and the dip at (9, 5.92).
QPainterPath heart(const QRectF& r)
{
    const qreal w = r.width(), h = r.height();
    QPainterPath path;
    path.moveTo(r.left() + w / 2, r.top() + h * 0.95);
    path.cubicTo(r.left() - w * 0.05, r.top() + h * 0.55, r.left() + w * 0.05, r.top() - h * 0.05,
                 r.left() + w / 2, r.top() + h * 0.28);
    path.cubicTo(r.right() - w * 0.05, r.top() - h * 0.05, r.right() + w * 0.05, r.top() + h * 0.55,
                 r.left() + w / 2, r.top() + h * 0.95);
    return path;
}

// An arrow pointing down into a tray.
void downloadGlyph(QPainter& p, const QRectF& r, const QColor& colour, qreal pen)
{
    p.setPen(QPen(colour, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal cx = r.center().x();
    // For the 18 x 17 buttons r = (1, 1, 16 x 15) and pen = 1.8. The stem runs at x 9 from y 2.8
    // to 10.75, the chevron arms go from (5, 7.75) and (13, 7.75) to the tip at (9, 11.5), and the
    // tray spans x 2.8 to 15.2 from y 12.25 down to 15.1.
    p.drawLine(QPointF(cx, r.top() + pen), QPointF(cx, r.bottom() - r.height() * 0.35));
    p.drawPolyline(QPolygonF({QPointF(cx - r.width() * 0.25, r.bottom() - r.height() * 0.55),
                              QPointF(cx, r.bottom() - r.height() * 0.3),
                              QPointF(cx + r.width() * 0.25, r.bottom() - r.height() * 0.55)}));
    p.drawPolyline(QPolygonF({QPointF(r.left() + pen, r.bottom() - r.height() * 0.25),
                              QPointF(r.left() + pen, r.bottom() - pen / 2),
                              QPointF(r.right() - pen, r.bottom() - pen / 2),
                              QPointF(r.right() - pen, r.bottom() - r.height() * 0.25)}));
}

void bubbleGlyph(QPainter& p, const QRectF& r, const QColor& colour)
{
    QPainterPath path;
    // The body takes the top three quarters; the tail starts at 70 % of the height, inside the
    // body, and ends at the bottom.
    path.addRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.75), r.height() * 0.2, r.height() * 0.2);
    path.moveTo(r.left() + r.width() * 0.25, r.top() + r.height() * 0.7);
    path.lineTo(r.left() + r.width() * 0.2, r.bottom());
    path.lineTo(r.left() + r.width() * 0.5, r.top() + r.height() * 0.7);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The tail overlaps the body, and a QPainterPath fills odd-even by default, which would leave
    // the overlap empty; simplified merges the two into one outline.
    p.drawPath(path.simplified());
}

void cross(QPainter& p, const QRectF& r, const QColor& colour, qreal pen)
{
    // Round caps extend each diagonal by half the pen width beyond the corners of r.
    p.setPen(QPen(colour, pen, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

// A button face for a border image: rounded body, a 1 px rim.
void face(const QString& name, QSize size, const QColor& body, const QColor& rim, qreal radius = 3)
{
    draw(name, size, [&](QPainter& p, QRectF r) {
        p.setPen(QPen(rim, 1));
        p.setBrush(body);
        // The half-pixel inset places the 1 px rim on whole pixels instead of spreading it across
        // two.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    });
}

void actionRowImages()
{
    // The idle heart is an outline and the pressed one is filled red; both use the same inset
    // heart, so the two states line up.
    draw("btn_collection.png", {18, 17}, [](QPainter& p, QRectF r) {
        p.setPen(QPen(kGrey, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(heart(r.adjusted(1.5, 2, -1.5, -1)));
    });
    draw("btn_collection_press.png", {18, 17}, [](QPainter& p, QRectF r) {
        p.setPen(QPen(kRed.darker(120), 1));
        p.setBrush(kRed);
        p.drawPath(heart(r.adjusted(1.5, 2, -1.5, -1)));
    });
    draw("btn_download.png", {18, 17}, [](QPainter& p, QRectF r) { downloadGlyph(p, r.adjusted(1, 1, -1, -1), kGrey, 1.8); });
    draw("btn_download_press.png", {18, 17}, [](QPainter& p, QRectF r) { downloadGlyph(p, r.adjusted(1, 1, -1, -1), kBlue, 1.8); });
    draw("icon_collection.png", {12, 10}, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGrey);
        p.drawPath(heart(r.adjusted(1, 0.5, -1, 0)));
    });
    draw("icon_download.png", {12, 10}, [](QPainter& p, QRectF r) { downloadGlyph(p, r.adjusted(1, 0, -1, 0), kGrey, 1.3); });
    draw("icon_comment.png", {12, 10}, [](QPainter& p, QRectF r) { bubbleGlyph(p, r.adjusted(0.5, 0.5, -0.5, -0.5), kGrey); });
    draw("icon_delete.png", {18, 18}, [](QPainter& p, QRectF r) {
        p.setPen(QPen(kGrey, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // These are absolute coordinates on the 18 x 18 canvas: the lid, the handle, the tapered
        // bin and two slats.
        p.drawLine(QPointF(3, 4.5), QPointF(15, 4.5));
        p.drawLine(QPointF(7, 2.5), QPointF(11, 2.5));
        p.drawPolyline(QPolygonF({QPointF(4.5, 5), QPointF(5.5, 15.5), QPointF(12.5, 15.5), QPointF(13.5, 5)}));
        p.drawLine(QPointF(7.5, 7.5), QPointF(7.5, 13));
        p.drawLine(QPointF(10.5, 7.5), QPointF(10.5, 13));
        Q_UNUSED(r);
    });
    // The unchecked box is inset 3 px, and the checked one 2.5 px and filled, so the checked box
    // looks slightly larger behind its white tick.
    draw("cb_icon_nor.png", {20, 20}, [](QPainter& p, QRectF r) {
        p.setPen(QPen(QColor("#858585"), 1.2));
        p.setBrush(QColor("#2e2e2e"));
        p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 2, 2);
    });
    draw("cb_icon_select.png", {20, 20}, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(6, 10), QPointF(9, 13), QPointF(14.5, 7)}));
    });
}

void backgroundImages()
{
    // The pages' frame: 2 px top, 1 px at the other sides, around the panel colour.
    draw("bg_action_lib.png", {32, 32}, [](QPainter& p, QRectF r) {
        p.fillRect(r, kDark);
        p.fillRect(r.adjusted(1, 2, -1, -1), kPanel);
    });
    face("btn_batchdownload_nor.png", {40, 30}, QColor("#4f4f4f"), QColor("#2a2a2a"));
    // Hovered: as light as the buttons' #d3d3d3 text allows.
    face("btn_batchdownload_hl.png", {40, 30}, QColor("#5b5b5b"), QColor("#2a2a2a"));
    face("btn_batchdownload_press.png", {40, 30}, QColor("#363636"), QColor("#1d1d1d"));
    face("btn_all_actions_hl.png", {40, 30}, QColor("#4b4b4b"), QColor("#4b4b4b"));
    face("btn_all_actions_press.png", {40, 30}, QColor("#333333"), QColor("#333333"));
    // The join button's faces use a 4 px corner radius, while the other faces use the default of
    // 3.
    face("btn_join_nor.png", {60, 36}, QColor("#d0393f"), QColor("#9e2328"), 4);
    // Hovered: the lightest of its red that the white text allows.
    face("btn_join_hl.png", {60, 36}, QColor("#cd484e"), QColor("#9e2328"), 4);
    face("btn_join_press.png", {60, 36}, QColor("#a92a30"), QColor("#7a1a1e"), 4);
    // Dark enough for the button's white text.
    face("btn_comments_nor.png", {90, 32}, kBlue.darker(135), kBlue.darker(160));
    // Under the pointer the face stays as dark (the white text needs it) and its rim lights up.
    face("btn_comment_hl.png", {90, 32}, kBlue.darker(135), kBlue);
    face("btn_comments_press.png", {90, 32}, kBlue.darker(140), kBlue.darker(180));
    // The bottom bar of the download window: square top, rounded bottom corners.
    draw("bg_2.png", {32, 32}, [](QPainter& p, QRectF r) {
        QPainterPath path;
        path.addRoundedRect(r, 5, 5);
        // The plain rectangle over the top 8 rows squares the top corners. simplified unites it
        // with the rounded rectangle, whose overlap odd-even filling would otherwise leave empty.
        path.addRect(QRectF(r.left(), r.top(), r.width(), 8));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#484848"));
        p.drawPath(path.simplified());
    });
    // Frameless windows: a 38 px title band over the panel, sliced 38/16/16/16.
    draw("downloadwidget_bg.png", {96, 96}, [](QPainter& p, QRectF r) {
        // The panel is inset 1 px so that the 1 px dark outline fits inside the canvas.
        const QRectF panel = r.adjusted(1, 1, -1, -1);
        QPainterPath outline;
        outline.addRoundedRect(panel, 6, 6);
        p.setPen(QPen(kDark, 1));
        p.setBrush(kPanel);
        p.drawPath(outline);
        // Clipping to the outline keeps the title band inside the rounded top corners.
        p.setClipPath(outline);
        // The style sheets slice the top 38 rows off as the title band: its bottom line is row
        // 37, or the repeated middle slice would draw it again down the whole window.
        p.fillRect(QRectF(panel.left(), panel.top(), panel.width(), 36), QColor("#2f2f2f"));
        // panel.top() is 1, so the band covers rows 1 to 36 and this line covers row 37, the last
        // row of the 38-row slice.
        p.fillRect(QRectF(panel.left(), panel.top() + 36, panel.width(), 1), kDark);
    });
    draw("btn_close.png", {12, 12}, [](QPainter& p, QRectF r) { cross(p, r.adjusted(2, 2, -2, -2), kGrey, 1.6); });
    draw("icon_close.png", {12, 12}, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        // A shade darker than the library's red, for the white cross.
        p.setBrush(kRed.darker(106));
        // The disc fills the whole 12 x 12 canvas, and the cross sits 3.5 px in from each side.
        p.drawEllipse(r);
        cross(p, r.adjusted(3.5, 3.5, -3.5, -3.5), Qt::white, 1.4);
    });
}

void commentAndRankingImages()
{
    draw("icon_reply.png", {16, 14}, [](QPainter& p, QRectF r) { bubbleGlyph(p, r.adjusted(0.5, 0.5, -0.5, -0.5), QColor("#858585")); });
    // Opaque outside a centred disc, transparent inside: cuts pictures to a circle.
    draw("head_mask.png", {40, 40}, [](QPainter& p, QRectF r) {
        // The rectangle minus its inscribed disc leaves the four corners; roundPicture uses only
        // this picture's alpha.
        QPainterPath outside;
        outside.addRect(r);
        QPainterPath disc;
        disc.addEllipse(r);
        p.setPen(Qt::NoPen);
        p.setBrush(kPanel);
        p.drawPath(outside.subtracted(disc));
    });
    const QColor medals[] = {QColor("#f2c12e"), QColor("#c9ced6"), QColor("#d08a4c")};
    // The lambda captures i by reference, and draw runs it before the loop moves on, so each medal
    // gets its own colour and bar count.
    for (int i = 0; i < 3; ++i) {
        draw(QString("icon_medal_%1.png").arg(i + 1), {30, 30}, [&](QPainter& p, QRectF r) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor("#c0392b"));
            // Two ribbons, one red and one blue, meet at (15, 10), and the disc drawn next covers
            // their lower ends.
            p.drawPolygon(QPolygonF({QPointF(8, 0), QPointF(13, 0), QPointF(15, 10), QPointF(10, 12)}));
            p.setBrush(QColor("#2e6fb7"));
            p.drawPolygon(QPolygonF({QPointF(17, 0), QPointF(22, 0), QPointF(20, 12), QPointF(15, 10)}));
            p.setPen(QPen(medals[i].darker(140), 1.2));
            p.setBrush(medals[i]);
            p.drawEllipse(QRectF(5, 9, 20, 20));
            p.setPen(QPen(medals[i].darker(170), 1.6));
            const qreal cx = 15, top = 14, bottom = 24;
            // Place 1, 2 or 3 as one, two or three bars.
            for (int bar = 0; bar <= i; ++bar) {
                // Bars are centred on x = 15 and spaced 3.5 px apart: place 3 (i = 2) puts them at
                // 11.5, 15 and 18.5, and place 2 (i = 1) at 13.25 and 16.75.
                const qreal x = cx + (bar - i / 2.0) * 3.5;
                p.drawLine(QPointF(x, top), QPointF(x, bottom));
            }
            Q_UNUSED(r);
        });
    }
    const QColor flames[] = {QColor("#e8412c"), QColor("#f07a24"), QColor("#f2b51d"), QColor("#8a8a8a")};
    // Names and colours are parallel arrays indexed by i: the three top places first, then grey
    // for any other place.
    const QString flameNames[] = {"icon_hot_1.png", "icon_hot_2.png", "icon_hot_3.png", "icon_hot_other.png"};
    for (int i = 0; i < 4; ++i) {
        draw(flameNames[i], {16, 24}, [&](QPainter& p, QRectF r) {
            QPainterPath flame;
            // The outline runs from the tip at (8, 1) down the right side, round the base at y 23
            // and up the left side to (5, 8). A small inward curve then goes to (7, 13) and back
            // to the tip.
            flame.moveTo(8, 1);
            flame.cubicTo(15, 8, 16, 14, 15, 17);
            flame.cubicTo(14, 22, 10, 23, 8, 23);
            flame.cubicTo(6, 23, 2, 22, 1, 17);
            flame.cubicTo(0, 13, 3, 10, 5, 8);
            flame.cubicTo(5, 11, 6, 13, 7, 13);
            flame.cubicTo(6, 9, 6, 5, 8, 1);
            p.setPen(Qt::NoPen);
            p.setBrush(flames[i]);
            p.drawPath(flame);
            // A lighter core, lighter(150), sits in the base of each flame.
            p.setBrush(flames[i].lighter(150));
            p.drawEllipse(QRectF(5, 15, 6, 7));
            Q_UNUSED(r);
        });
    }
    struct TypeIcon { const char* name; QColor colour; };
    const TypeIcon types[] = {{"icon_type_dance.png", QColor("#e0547a")}, {"icon_type_story.png", QColor("#8e6bd8")},
                              {"icon_type_sports.png", QColor("#38b36b")}, {"icon_type_music.png", QColor("#f0a330")},
                              {"icon_type_educate.png", QColor("#3a8fd8")}};
    // i selects both the disc colour and, in the switch below, the glyph; the fifth entry takes
    // the default branch.
    for (int i = 0; i < 5; ++i) {
        draw(types[i].name, {20, 20}, [&](QPainter& p, QRectF r) {
            p.setPen(Qt::NoPen);
            p.setBrush(types[i].colour);
            p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
            p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            switch (i) {
            case 0: // a figure with raised arms
                p.drawEllipse(QPointF(10, 5.5), 1.6, 1.6);
                p.drawLine(QPointF(10, 8), QPointF(10, 12));
                p.drawPolyline(QPolygonF({QPointF(5.5, 6.5), QPointF(10, 9), QPointF(14.5, 6.5)}));
                p.drawPolyline(QPolygonF({QPointF(7, 16), QPointF(10, 12), QPointF(13, 16)}));
                break;
            case 1: // an open book
                p.drawPolyline(QPolygonF({QPointF(4, 6), QPointF(10, 7.5), QPointF(16, 6), QPointF(16, 14),
                                          QPointF(10, 15.5), QPointF(4, 14), QPointF(4, 6)}));
                p.drawLine(QPointF(10, 7.5), QPointF(10, 15.5));
                break;
            case 2: // a ball
                p.drawEllipse(QPointF(10, 10), 5, 5);
                p.drawLine(QPointF(5, 10), QPointF(15, 10));
                break;
            case 3: // a note
                p.drawLine(QPointF(12, 4.5), QPointF(12, 13));
                p.drawLine(QPointF(12, 4.5), QPointF(15, 6));
                p.setBrush(Qt::white);
                p.drawEllipse(QPointF(9.5, 13.5), 2.2, 1.8);
                break;
            default: // a graduation cap
                p.drawPolygon(QPolygonF({QPointF(3.5, 8.5), QPointF(10, 5.5), QPointF(16.5, 8.5), QPointF(10, 11.5)}));
                p.drawPolyline(QPolygonF({QPointF(6.5, 10), QPointF(6.5, 13.5), QPointF(13.5, 13.5), QPointF(13.5, 10)}));
                break;
            }
        });
    }
}

void transferImages()
{
    draw("icon_btnradio_unsel.png", {20, 20}, [](QPainter& p, QRectF r) {
        p.setPen(QPen(QColor("#858585"), 1.4));
        p.setBrush(QColor("#2e2e2e"));
        p.drawEllipse(r.adjusted(2.5, 2.5, -2.5, -2.5));
    });
    draw("icon_btnradio_sel.png", {20, 20}, [](QPainter& p, QRectF r) {
        p.setPen(QPen(kBlue, 1.4));
        p.setBrush(QColor("#2e2e2e"));
        p.drawEllipse(r.adjusted(2.5, 2.5, -2.5, -2.5));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(r.adjusted(6, 6, -6, -6));
    });
    draw("icon_addPic.png", {40, 40}, [](QPainter& p, QRectF r) {
        p.setPen(QPen(QColor("#48668b"), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(3, 6, -3, -6), 3, 3);
        p.drawPolyline(QPolygonF({QPointF(7, 29), QPointF(15, 19), QPointF(21, 25), QPointF(25, 21), QPointF(33, 29)}));
        p.setBrush(QColor("#48668b"));
        p.drawEllipse(QPointF(27, 13.5), 2.5, 2.5);
    });
    struct RowIcon { const char* name; int glyph; };
    const RowIcon rowIcons[] = {{"icon_download_stop", 0}, {"icon_download_resume", 1},
                                {"icon_download_delete", 2}, {"icon_openfile", 3}};
    for (const RowIcon& icon : rowIcons) {
        for (int selected = 0; selected < 2; ++selected) {
            // Each glyph is drawn twice, light and blue, so "icon_download_stop" gives
            // icon_download_stop.png and icon_download_stop_sel.png.
            const QString name = QString::fromLatin1(icon.name) + (selected ? "_sel.png" : ".png");
            const QColor colour = selected ? kBlue : kLight;
            // The lambda captures icon and colour by reference, and draw uses them at once within
            // the same iteration.
            draw(name, {16, 16}, [&](QPainter& p, QRectF r) {
                p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
                switch (icon.glyph) {
                case 0: // pause bars
                    p.drawLine(QPointF(5.5, 3), QPointF(5.5, 13));
                    p.drawLine(QPointF(10.5, 3), QPointF(10.5, 13));
                    break;
                case 1: // play triangle
                    p.setBrush(colour);
                    p.drawPolygon(QPolygonF({QPointF(4.5, 3), QPointF(13, 8), QPointF(4.5, 13)}));
                    break;
                // The delete glyph is a cross inset 3.5 px, drawn with a slightly thicker 1.8 pen.
                case 2:
                    cross(p, r.adjusted(3.5, 3.5, -3.5, -3.5), colour, 1.8);
                    break;
                default: // a folder
                    p.drawPolyline(QPolygonF({QPointF(2, 13), QPointF(2, 3.5), QPointF(6.5, 3.5), QPointF(8, 5.5),
                                              QPointF(14, 5.5), QPointF(14, 13), QPointF(2, 13)}));
                    p.drawLine(QPointF(2, 8), QPointF(14, 8));
                    break;
                }
            });
        }
    }
}

// The thumbnail shown while an action's own picture is missing: a robot's head.
void defaultThumbnail(const QString& resourceFolder)
{
    // RGB32 has no alpha because the file is saved as a JPEG, and the grey fill becomes the
    // background.
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(QColor("#5a5a5a"));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#7a7a7a"));
        p.drawRoundedRect(QRectF(30, 34, 60, 48), 10, 10);
        p.drawRect(QRectF(57, 20, 6, 14));
        p.drawEllipse(QPointF(60, 19), 5, 5);
        p.drawRoundedRect(QRectF(38, 86, 44, 18), 5, 5);
        // The eyes and the mouth are painted in the background grey to cut them out of the head.
        p.setBrush(QColor("#5a5a5a"));
        p.drawEllipse(QPointF(47, 56), 7, 7);
        p.drawEllipse(QPointF(73, 56), 7, 7);
        p.drawRoundedRect(QRectF(48, 70, 24, 5), 2, 2);
    }
    // The thumbnail goes to the resource folder, not to the images folder.
    save(image, resourceFolder + QStringLiteral("/DefaultImage.jpg"));
}

} // namespace

int main(int argc, char* argv[])
{
    // Unless a platform is already set, the offscreen platform lets the tool run without a
    // display; it has to be set before QGuiApplication starts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <images folder> <resource folder>\n", argv[0]);
        // A wrong argument count exits with 2, which keeps it apart from the 1 returned for failed
        // saves.
        return 2;
    }
    g_imageFolder = QString::fromLocal8Bit(argv[1]);
    // Only the images folder is created here; the thumbnail is saved into the resource folder as
    // given.
    QDir().mkpath(g_imageFolder);
    // Each group draws pictures that do not depend on one another, and every failed save only adds
    // to g_failures.
    actionRowImages();
    backgroundImages();
    commentAndRankingImages();
    transferImages();
    defaultThumbnail(QString::fromLocal8Bit(argv[2]));
    return g_failures == 0 ? 0 : 1;
}
