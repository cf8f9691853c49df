// Draws the shell's images (title bar, robot panel, download button) into a folder, among
// them the two-frame animation "btn_download.gif", written by a small GIF encoder of its own
// because Qt reads GIF files but does not write them; and, given a second path, the
// program's icon as an ".icns" file (Qt's ICNS image plugin writes it).
//   nelvotron_images <folder> [<program icon .icns>]
#include "ImageFolder.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QVector>

#include <cstdio>
#include <functional>

namespace {

using ImageFolder::canvas;
using ImageFolder::save;

using Painter = std::function<void(QPainter&, const QColor&)>;

// Returns a transparent w x h canvas with paint run once in color, so one Painter can be drawn in
// several colours; smooth switches antialiasing, which downloadImages turns off for its GIF
// frames.
QImage drawIcon(int w, int h, const QColor& color, const Painter& paint, bool smooth = true)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    paint(p, color);
    return image;
}

// --- the title bar ----------------------------------------------------------------------------

void titleBarImages()
{
    {
        // An 8-pixel-wide strip, one pixel per row of the bar's 61-pixel height; the gradient
        // fills every pixel, so the image needs no clearing first.
        QImage bg(8, 61, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&bg);
        QLinearGradient g(0, 0, 0, 61);
        g.setColorAt(0, QColor(0x30, 0x30, 0x30));
        g.setColorAt(1, QColor(0x1a, 0x1a, 0x1a));
        p.fillRect(bg.rect(), g);
        // The last row (y = 60) is overdrawn with a near-black line under the gradient.
        p.fillRect(0, 60, 8, 1, QColor(0x08, 0x08, 0x08));
        save("nav_bg.png", bg);
    }
    {
        QImage tab = canvas(122, 33);
        QPainter p(&tab);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The rounded rectangle is 40 high but the clip below stops at 33 (0.5 + 40 = 40.5 > 33),
        // so only the top two corners come out rounded and the tab's bottom edge is square.
        shape.addRoundedRect(QRectF(0.5, 0.5, 121, 40), 5, 5);
        QLinearGradient g(0, 0, 0, 33);
        g.setColorAt(0, QColor(0x4a, 0x4a, 0x4a));
        g.setColorAt(1, QColor(0x36, 0x36, 0x36));
        p.setClipRect(0, 0, 122, 33);
        p.fillPath(shape, g);
        // The accent strip covers rows 30 to 32, the tab's bottom three rows, on top of the
        // gradient.
        p.fillRect(QRectF(0, 30, 122, 3), QColor(0x00, 0xae, 0xe0));
        save("btn_nav0.png", tab);
    }
    // Each icon below is drawn twice from the same Painter: once in the grey of a plain tab and
    // once in the near-white of the selected one.
    const QColor plain(0x8a, 0x8a, 0x8a);
    const QColor selected(0xf0, 0xf0, 0xf0);
    const Painter pencil = [](QPainter& p, const QColor& c) {
        p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF({QPointF(4, 13), QPointF(13, 4), QPointF(16, 7), QPointF(7, 16), QPointF(3.5, 16.5)}));
        p.drawLine(QPointF(11, 6), QPointF(14, 9));
    };
    const Painter library = [](QPainter& p, const QColor& c) {
        p.setPen(QPen(c, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 7, 14, 10), 2, 2);
        p.drawLine(QPointF(5, 4.5), QPointF(15, 4.5));
        p.drawLine(QPointF(7, 2), QPointF(13, 2));
        p.drawLine(QPointF(10, 9), QPointF(10, 14));
        p.drawLine(QPointF(7.5, 11.5), QPointF(10, 14));
        p.drawLine(QPointF(12.5, 11.5), QPointF(10, 14));
    };
    const Painter sync = [](QPainter& p, const QColor& c) {
        p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree: the two 150-degree arcs run 30 to 180 and 210
        // to 360, leaving gaps at 0 to 30 and 180 to 210 where the two arrowheads are filled in.
        p.drawArc(QRectF(3, 3, 14, 14), 30 * 16, 150 * 16);
        p.drawArc(QRectF(3, 3, 14, 14), 210 * 16, 150 * 16);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(15, 2), QPointF(18.5, 7), QPointF(13, 7.5)}));
        p.drawPolygon(QPolygonF({QPointF(5, 18), QPointF(1.5, 13), QPointF(7, 12.5)}));
    };
    save("icon_edit.png", drawIcon(20, 20, plain, pencil));
    save("icon_edit_sel.png", drawIcon(20, 20, selected, pencil));
    save("icon_dzk.png", drawIcon(20, 20, plain, library));
    save("icon_dzk_sel.png", drawIcon(20, 20, selected, library));
    save("icon_tb.png", drawIcon(20, 20, plain, sync));
    save("icon_tb_sel.png", drawIcon(20, 20, selected, sync));

    // The three small window buttons: coloured dots, and the dots with their symbol.
    struct Dot { const char* name; QColor color; int symbol; };
    // symbol picks the mark drawn on the disc: 0 a cross, 1 a bar, 2 a bar with a vertical stroke
    // added.
    const Dot dots[] = {{"close", QColor(0xff, 0x5f, 0x57), 0}, {"min", QColor(0xfe, 0xbc, 0x2e), 1},
                        {"max", QColor(0x28, 0xc8, 0x40), 2}};
    for (const Dot& dot : dots) {
        // The lambda reads dot by reference, so it has to be called inside this loop pass; it
        // draws the disc with a border 130 percent darker, and the mark only when withSymbol is
        // true.
        const auto disc = [&](QPainter& p, bool withSymbol) {
            p.setPen(QPen(dot.color.darker(130), 0.8));
            p.setBrush(dot.color);
            p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
            if (!withSymbol)
                return;
            p.setPen(QPen(QColor(0x40, 0x10, 0x08), 1.3, Qt::SolidLine, Qt::RoundCap));
            // Symbol 0 draws the two diagonals of a cross; any other value draws the horizontal
            // bar, and only symbol 2 adds the vertical stroke.
            if (dot.symbol == 0) {
                p.drawLine(QPointF(3.8, 3.8), QPointF(8.2, 8.2));
                p.drawLine(QPointF(8.2, 3.8), QPointF(3.8, 8.2));
            } else {
                p.drawLine(QPointF(3.2, 6), QPointF(8.8, 6));
                if (dot.symbol == 2)
                    p.drawLine(QPointF(6, 3.2), QPointF(6, 8.8));
            }
        };
        QImage plainDot = canvas(12, 12);
        { QPainter p(&plainDot); p.setRenderHint(QPainter::Antialiasing); disc(p, false); }
        // Each dot gives two files: btn_<name>.png with the bare disc and icon_<name>.png with its
        // symbol, for example btn_close.png and icon_close.png.
        save(QStringLiteral("btn_%1.png").arg(dot.name), plainDot);
        QImage symbolDot = canvas(12, 12);
        { QPainter p(&symbolDot); p.setRenderHint(QPainter::Antialiasing); disc(p, true); }
        save(QStringLiteral("icon_%1.png").arg(dot.name), symbolDot);
    }

    // The window buttons of the right side (hidden in the program, named by its style sheets).
    const QColor states[] = {QColor(0xb0, 0xb0, 0xb0), QColor(0xf0, 0xf0, 0xf0), QColor(0x00, 0xae, 0xe0)};
    const char* stateNames[] = {"nor", "sel", "press"};
    // Three states times three shapes gives nine files, each named icon_win_<shape>_<state>.png.
    for (int i = 0; i < 3; ++i) {
        save(QStringLiteral("icon_win_max_%1.png").arg(stateNames[i]),
             drawIcon(12, 12, states[i], [](QPainter& p, const QColor& c) {
                 p.setPen(QPen(c, 1.2)); p.drawRect(QRectF(1.5, 1.5, 9, 9)); }));
        save(QStringLiteral("icon_win_restore_%1.png").arg(stateNames[i]),
             drawIcon(12, 12, states[i], [](QPainter& p, const QColor& c) {
                 p.setPen(QPen(c, 1.2)); p.drawRect(QRectF(1.5, 3.5, 7, 7));
                 p.drawPolyline(QPolygonF({QPointF(3.5, 1.5), QPointF(10.5, 1.5), QPointF(10.5, 8.5)})); }));
        save(QStringLiteral("icon_win_menu_%1.png").arg(stateNames[i]),
             drawIcon(27, 21, states[i], [](QPainter& p, const QColor& c) {
                 p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
                 for (int y : {6, 10, 14}) p.drawLine(QPointF(7, y), QPointF(20, y)); }));
    }
}

// --- the download button ----------------------------------------------------------------------

void drawDownloadArrow(QPainter& p, const QColor& c, qreal dy)
{
    // Square caps and mitre joins keep the strokes' ends sharp, since the frames are drawn without
    // antialiasing.
    p.setPen(QPen(c, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(10, 2 + dy), QPointF(10, 11 + dy));
    p.drawPolyline(QPolygonF({QPointF(6, 7 + dy), QPointF(10, 11 + dy), QPointF(14, 7 + dy)}));
    // The tray does not use dy, so it stays put while the shaft and head move 3 pixels between the
    // frames (dy -1 and dy 2).
    p.drawPolyline(QPolygonF({QPointF(3, 13), QPointF(3, 17), QPointF(17, 17), QPointF(17, 13)}));
}

// A GIF89a file of same-sized frames that loops forever. Pixels below half opacity are
// transparent; the palette holds the frames' colours (at most 255 of them).
QByteArray encodeGif(const QVector<QImage>& frames, int delayCs)
{
    // frames must not be empty: the width and height of every frame are taken from the first.
    const int w = frames.first().width();
    const int h = frames.first().height();
    // Entry 0 is kept as the transparent colour; opaque colours get entries from 1 up, and every
    // pixel starts at index 0.
    QVector<QRgb> palette{0};
    QVector<QVector<uchar>> indices;
    for (const QImage& frame : frames) {
        const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
        QVector<uchar> pixels(w * h, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QRgb px = argb.pixel(x, y);
                // A pixel with alpha below 128 keeps index 0 and so becomes transparent; the
                // colour of an opaque pixel is stored with its alpha dropped.
                if (qAlpha(px) < 128)
                    continue;
                const QRgb solid = qRgb(qRed(px), qGreen(px), qBlue(px));
                // The search starts at 1 so that an opaque black pixel is never matched with the
                // transparent entry 0.
                int index = palette.indexOf(solid, 1);
                if (index < 0) {
                    if (palette.size() < 256) {
                        palette.append(solid);
                        index = palette.size() - 1;
                    } else {
                        // Once all 255 colour entries are taken, any further new colour falls back
                        // to entry 1, the first colour seen.
                        index = 1;
                    }
                }
                pixels[y * w + x] = uchar(index);
            }
        }
        indices.append(pixels);
    }
    // The global table is always written with 256 entries (768 bytes), so unused entries are
    // padded with black.
    while (palette.size() < 256)
        palette.append(0);

    QByteArray out("GIF89a");
    // Writes v as two bytes, low byte first, the byte order GIF uses for its sizes and delays.
    const auto u16 = [&out](int v) { out.append(char(v & 0xff)); out.append(char((v >> 8) & 0xff)); };
    u16(w);
    u16(h);
    out.append(char(0xF7)); // global colour table of 256 entries
    out.append(char(0));    // background index
    out.append(char(0));    // aspect
    for (QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Loop forever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QVector<uchar>& pixels : indices) {
        // Each frame gets a graphic control extension (0x21 0xF9, 4 data bytes) that carries its
        // delay in hundredths of a second and names index 0 as transparent.
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x09)); // dispose to background, transparent colour given
        u16(delayCs);
        out.append(char(0));    // transparent index
        out.append(char(0));
        // The image descriptor places the frame at (0, 0) at full size; the zero byte after it
        // means no local colour table and no interlacing.
        out.append(char(0x2C));
        u16(0);
        u16(0);
        u16(w);
        u16(h);
        out.append(char(0));
        // With a minimum code size of 8, the clear code is 256 and end-of-information is 257, and
        // codes start 9 bits wide.
        out.append(char(8)); // minimum code size
        // LZW with literal codes only: a clear code every 250 pixels keeps the code width at
        // 9 bits, which every decoder reads.
        QByteArray data;
        // Codes are packed low bit first into bits; nbits is below 8 between calls, so adding 9
        // bits never goes past 16 bits of the 32-bit store.
        quint32 bits = 0;
        int nbits = 0;
        const auto putCode = [&](int code) {
            bits |= quint32(code) << nbits;
            nbits += 9;
            while (nbits >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                nbits -= 8;
            }
        };
        // After each clear the decoder adds one table entry for each code after the first; 250
        // codes add at most 249 entries, from 258 to 506, which stays below 512, where codes would
        // widen to 10 bits.
        for (int i = 0; i < pixels.size(); ++i) {
            if (i % 250 == 0)
                putCode(256);
            putCode(pixels[i]);
        }
        // After end-of-information, up to 7 bits can be left over; they are flushed as a last
        // byte, with the rest of that byte set to zero.
        putCode(257);
        if (nbits > 0)
            data.append(char(bits & 0xff));
        // GIF data sub-blocks hold at most 255 bytes, each preceded by its length; the zero byte
        // below ends the frame's data.
        for (int at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    // 0x3B is the GIF trailer, which ends the file after the last frame.
    out.append(char(0x3B));
    return out;
}

void downloadImages()
{
    // The still "btn_download.png" (like "btn_close.png" and "icon_close.png") is the action
    // library's: one resource path has one picture, whichever module's resources register first.
    QImage hl = canvas(20, 20);
    {
        // btn_nav_hl.png is a filled 20-pixel disc, drawn at the same size as the download arrow.
        QPainter p(&hl);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x00, 0x6a, 0x8c));
        p.drawEllipse(QRectF(0, 0, 20, 20));
    }
    save("btn_nav_hl.png", hl);

    QVector<QImage> frames;
    // The two frames are drawn without antialiasing, so their edges are either fully opaque or
    // fully clear and are not cut at half opacity by encodeGif.
    for (qreal dy : {-1.0, 2.0})
        frames << drawIcon(20, 20, QColor(0x00, 0xae, 0xe0),
                           [dy](QPainter& p, const QColor& c) { drawDownloadArrow(p, c, dy); }, false);
    QFile gif(ImageFolder::path(QStringLiteral("btn_download.gif")));
    // At 25 hundredths of a second per frame, the two-frame GIF repeats every half second; a
    // failed write is only reported and does not change the exit code.
    if (!gif.open(QIODevice::WriteOnly) || gif.write(encodeGif(frames, 25)) < 0)
        std::fprintf(stderr, "cannot write btn_download.gif\n");
}

// --- the robot panel ------------------------------------------------------------------------------

void robotHead(QPainter& p, const QColor& face, const QColor& eyes)
{
    // The head is laid out on a 68 x 68 canvas: ears at x 6 and x 56, and an antenna from the top
    // of the face up to a ball centred at (34, 8).
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(face.darker(140), 2));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(12, 18, 44, 36), 12, 12);
    p.drawLine(QPointF(34, 18), QPointF(34, 9));
    p.drawEllipse(QPointF(34, 8), 3.5, 3.5);
    p.drawRoundedRect(QRectF(6, 30, 6, 12), 2, 2);
    p.drawRoundedRect(QRectF(56, 30, 6, 12), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(eyes);
    p.drawEllipse(QPointF(26, 35), 5, 5);
    p.drawEllipse(QPointF(42, 35), 5, 5);
    p.setPen(QPen(eyes, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(28, 46), QPointF(40, 46));
}

void robotPanelImages()
{
    QImage bg = canvas(136, 136);
    {
        QPainter p(&bg);
        p.setRenderHint(QPainter::Antialiasing);
        // The radial gradient's centre sits 8 pixels above the middle of the 136-pixel disc; the
        // inner ring below is a 76-pixel circle with the same centre as the disc.
        QRadialGradient g(QPointF(68, 60), 70);
        g.setColorAt(0, QColor(0x3c, 0x3c, 0x3c));
        g.setColorAt(1, QColor(0x1c, 0x1c, 0x1c));
        p.setPen(QPen(QColor(0x5a, 0x5a, 0x5a), 2));
        p.setBrush(g);
        p.drawEllipse(QRectF(2, 2, 132, 132));
        p.setPen(QPen(QColor(0x2a, 0x2a, 0x2a), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(30, 30, 76, 76));
    }
    save("bg_robot_control.png", bg);

    // The connected and disconnected heads are the same drawing with different face and eye
    // colours.
    QImage on = canvas(68, 68);
    { QPainter p(&on); robotHead(p, QColor(0xe8, 0xe8, 0xe8), QColor(0x00, 0xae, 0xe0)); }
    save("nelvo_connect.png", on);
    QImage off = canvas(68, 68);
    { QPainter p(&off); robotHead(p, QColor(0x6a, 0x6a, 0x6a), QColor(0x3a, 0x3a, 0x3a)); }
    save("nelvo_disconnect.png", off);

    // The two links overlap (x 4 to 12 and 11 to 19), so they look joined.
    const Painter connectIcon = [](QPainter& p, const QColor& c) {
        p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(4, 8, 8, 6), 3, 3);
        p.drawRoundedRect(QRectF(11, 8, 8, 6), 3, 3);
    };
    // Here the links are pulled apart (2 to 10 and 13 to 21), with short ticks above and below the
    // gap at x 11.5.
    const Painter disconnectIcon = [](QPainter& p, const QColor& c) {
        p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, 8, 8, 6), 3, 3);
        p.drawRoundedRect(QRectF(13, 8, 8, 6), 3, 3);
        p.drawLine(QPointF(11.5, 3), QPointF(11.5, 6));
        p.drawLine(QPointF(11.5, 16), QPointF(11.5, 19));
    };
    // The arc starts at 60 degrees and spans 280, so it ends at 340; the arrowhead is filled in at
    // its open end near the top right.
    const Painter resetIcon = [](QPainter& p, const QColor& c) {
        p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(5, 4, 13, 13), 60 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(13, 1.5), QPointF(17, 5.5), QPointF(12, 7.5)}));
    };
    // The 300-degree arc from 120 ends at 60 degrees, leaving its top open for the vertical stroke
    // drawn through the gap.
    const Painter powerIcon = [](QPainter& p, const QColor& c) {
        p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(5, 5, 13, 13), 120 * 16, 300 * 16);
        p.drawLine(QPointF(11.5, 3), QPointF(11.5, 10));
    };
    struct State { const char* name; QColor color; };
    const State iconStates[] = {{"enable", QColor(0xd3, 0xd3, 0xd3)}, {"disable", QColor(0x55, 0x55, 0x55)},
                                {"hl", QColor(0x00, 0xae, 0xe0)}, {"press", QColor(0x00, 0x7a, 0xa0)}};
    struct Icon { const char* name; Painter paint; };
    const Icon icons[] = {{"connect", connectIcon}, {"disconnect", disconnectIcon},
                          {"reset_body", resetIcon}, {"poweroff", powerIcon}};
    // Four icons times four states gives 16 files, for example icon_connect_hl.png.
    for (const Icon& icon : icons)
        for (const State& state : iconStates)
            save(QStringLiteral("icon_%1_%2.png").arg(icon.name, state.name),
                 drawIcon(23, 22, state.color, icon.paint));
}

// --- the program's icon -----------------------------------------------------------------------

bool programIcon(const QString& path)
{
    const int size = 128;
    QImage icon = canvas(size, size);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, size);
        g.setColorAt(0, QColor(0x3a, 0x3a, 0x3a));
        g.setColorAt(1, QColor(0x12, 0x12, 0x12));
        p.setPen(QPen(QColor(0xb6, 0xb6, 0xb6), 3));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(6, 6, size - 12, size - 12), 24, 24);
        // The robot head of the panel, grown to the icon.
        p.translate(size / 2.0 - 34 * 1.45, size / 2.0 - 31 * 1.45);
        // With the translation above, point (34, 31) of the 68-pixel head lands on the icon's
        // centre: 64 − 34 × 1.45 = 14.7 and 64 − 31 × 1.45 = 19.05.
        p.scale(1.45, 1.45);
        robotHead(p, QColor(0xe8, 0xe8, 0xe8), QColor(0x00, 0xae, 0xe0));
    }
    // The "icns" format is requested explicitly, so a missing writer for that format makes write
    // fail and the error is printed.
    QImageWriter writer(path, "icns");
    if (!writer.write(icon)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // The application object exists for the whole run, before any image is drawn or written.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: nelvotron_images <folder>\n");
        return 2;
    }
    // Every later save and path call joins its file name onto this shared folder, so it must be
    // set before the drawing functions run.
    ImageFolder::folder() = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(ImageFolder::folder());
    titleBarImages();
    downloadImages();
    robotPanelImages();
    // The icon is written only when a second argument is given; exit code 1 is returned only if
    // that write fails, while failed PNG or GIF writes are only printed.
    if (argc > 2 && !programIcon(QString::fromLocal8Bit(argv[2])))
        return 1;
    return 0;
}
