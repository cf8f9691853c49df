#include "ActionLayer.h"

#include "ActionBlockDataManager.h"
#include "LittleEndian.h"
#include "MP3Widget.h"
#include "Util.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

const QColor kGroupBlock("#304865");
const QColor kSelectedGroup("#406189");
const QColor kGroupEdge("#406189");
const QColor kWaveBandLine("#404040");
const QColor kMarkedGroup(120, 80, 100);
const QColor kDescription("#c4c4c4");
// A name on the lighter blocks (a selected group's, a marked group's) needs lighter text.
const QColor kLightBlockDescription("#d9d9d9");
const QColor kCursorFrame("#5781b5");

// Kind markers of this length ("analysis" recoup groups) get their own block colour.
bool isRecoupMarker(int length)
{
    return length == 12 || length == 14;
}

// A pixel x of a time: far-off times stay far off the band instead of overflowing.
int toPixel(double x)
{
    constexpr double kFar = double(1 << 28);
    if (!(x > -kFar))
        return -int(kFar);
    return x < kFar ? int(x) : int(kFar);
}

// Paints the lines and blocks of one band. Lines are filled rectangles covering exactly
// the pixels a solid, square-capped pen of their width would (a pixmap's rectangle fill
// is many times cheaper than a pen's line). At the coarse zoom levels thousands of group
// and frame boundaries land on the same few pixel columns or side by side: a strip is
// not painted again over columns that already show its colour from top to bottom, and
// neighbouring strips of one colour are painted as one rectangle.
class BandPainter
{
public:
    explicit BandPainter(QPixmap* pixmap)
        : m_painter(pixmap)
        , m_width(pixmap->width())
        , m_height(pixmap->height())
        , m_column(size_t(m_width), kUnknown)
        , m_top(size_t(m_width), kUnknown)
    {
    }
    ~BandPainter() { flush(); }

    // For drawing of other kinds; call forget() for the columns it covers.
    QPainter& painter()
    {
        flush();
        return m_painter;
    }

    // Columns x0 to x1 (inclusive), top to bottom.
    void fillColumns(int x0, int x1, const QColor& colour)
    {
        if (!clip(x0, x1))
            return;
        const QRgb rgb = colour.rgba();
        if (std::all_of(m_column.begin() + x0, m_column.begin() + x1 + 1, [rgb](QRgb c) { return c == rgb; }))
            return;
        // Same colour, touching or overlapping the pending strip: one rectangle for both.
        if (m_pending && m_pendingColour == rgb && x0 <= m_pendingRight + 1 && x1 >= m_pendingLeft - 1) {
            m_pendingLeft = std::min(m_pendingLeft, x0);
            m_pendingRight = std::max(m_pendingRight, x1);
        } else {
            flush();
            m_pending = true;
            m_pendingColour = rgb;
            m_pendingLeft = x0;
            m_pendingRight = x1;
        }
        std::fill(m_column.begin() + x0, m_column.begin() + x1 + 1, rgb);
        std::fill(m_top.begin() + x0, m_top.begin() + x1 + 1, rgb);
    }
    // A vertical line over the full height at x, `width` pixels wide.
    void verticalLine(int x, int width, const QColor& colour)
    {
        const int x0 = x - width / 2;
        fillColumns(x0, x0 + width - 1, colour);
    }
    // A line along the top edge from xa to xb, `width` pixels wide (centred on the edge,
    // so that only its lower half shows).
    void topLine(int xa, int xb, int width, const QColor& colour)
    {
        int x0 = std::min(xa, xb) - width / 2;
        int x1 = std::max(xa, xb) + width - 1 - width / 2;
        const int rows = width - width / 2;
        if (rows != 1) {
            fillRect(QRect(QPoint(x0, 0), QPoint(x1, rows - 1)), colour);
            return;
        }
        if (!clip(x0, x1))
            return;
        const QRgb rgb = colour.rgba();
        if (std::all_of(m_top.begin() + x0, m_top.begin() + x1 + 1, [rgb](QRgb c) { return c == rgb; }))
            return;
        flush();
        m_painter.fillRect(QRect(x0, 0, x1 - x0 + 1, 1), colour);
        for (int x = x0; x <= x1; ++x) {
            m_top[size_t(x)] = rgb;
            if (m_column[size_t(x)] != rgb)
                m_column[size_t(x)] = kUnknown;
        }
    }
    // Any other rectangle: painted as it is.
    void fillRect(const QRect& rect, const QColor& colour)
    {
        if (rect.top() <= 0 && rect.bottom() >= m_height - 1) {
            fillColumns(rect.left(), rect.right(), colour);
            return;
        }
        flush();
        m_painter.fillRect(rect, colour);
        forget(rect.left(), rect.right());
    }
    // Something else was drawn over these columns.
    void forget(int x0, int x1)
    {
        if (!clip(x0, x1))
            return;
        std::fill(m_column.begin() + x0, m_column.begin() + x1 + 1, kUnknown);
        std::fill(m_top.begin() + x0, m_top.begin() + x1 + 1, kUnknown);
    }

private:
    // Every colour painted here is opaque, so transparent black marks an unknown column.
    static constexpr QRgb kUnknown = 0;

    void flush()
    {
        if (!m_pending)
            return;
        m_painter.fillRect(QRect(m_pendingLeft, 0, m_pendingRight - m_pendingLeft + 1, m_height),
                           QColor::fromRgba(m_pendingColour));
        m_pending = false;
    }

    bool clip(int& x0, int& x1) const
    {
        x0 = std::max(x0, 0);
        x1 = std::min(x1, m_width - 1);
        return x0 <= x1;
    }

    QPainter m_painter;
    int m_width;
    int m_height;
    std::vector<QRgb> m_column; // the colour of the whole column, when it has one
    std::vector<QRgb> m_top;    // the colour of the top row
    // A full-height strip not yet painted: painted before anything else is.
    bool m_pending = false;
    QRgb m_pendingColour = 0;
    int m_pendingLeft = 0;
    int m_pendingRight = 0;
};

// The block of a group from gs to ge (ms) in a view from start to end at s pixels a ms; a
// group begun before the view starts at its left edge.
QRect blockOf(double gs, double ge, double start, double end, double s, int bottom)
{
    const int x1 = gs >= start ? toPixel((gs - start) * s) : 0;
    const int x2 = toPixel((qMin(ge, end) - start) * s);
    return QRect(QPoint(x1, 0), QPoint(x2, bottom));
}

} // namespace

ActionLayer::ActionLayer(MP3Widget* widget) : QObject(nullptr), m_pWidget(widget) {}

void ActionLayer::SetSelectGroupBlockID(int id)
{
    if (!m_selectedGroupIds.contains(id))
        m_selectedGroupIds.append(id);
}

CActionBlockGroupManager* ActionLayer::getPreviousGroupMgr(CActionBlockGroupManager* group) const
{
    if (!m_pDataManager || !group)
        return nullptr;
    const int index = m_pDataManager->getIndex(group);
    return index > 0 ? m_pDataManager->GetAt(index - 1) : nullptr;
}

bool ActionLayer::updateDisplaySpan(double& startMs, double& endMs, double& xScale)
{
    if (!m_pWidget || !m_pDataManager)
        return false;
    startMs = m_pWidget->GetDisplayStartTime();
    endMs = m_pWidget->GetDisplayEndTime();
    xScale = m_pWidget->GetXScale();
    const int scale = m_pWidget->GetTimeScale();
    m_fDisplayStart = float(startMs / scale);
    m_fDisplayEnd = float(endMs / scale);
    return true;
}

void ActionLayer::OnDrawActionGroup(QPixmap* pixmap)
{
    DrawBlockGroup(pixmap);
}

void ActionLayer::onDrawActionFrame(QPixmap* pixmap)
{
    drawActionFrames(pixmap);
}

void ActionLayer::DrawBlockGroup(QPixmap* pixmap)
{
    double start = 0, end = 0, s = 0;
    if (!pixmap || pixmap->isNull() || !updateDisplaySpan(start, end, s))
        return;
    const float scale = float(m_pWidget->GetTimeScale());
    const int bottom = pixmap->height() - 1;
    const int edgeWidth = 2 * m_pWidget->GetLineThick();
    BandPainter band(pixmap);
    QFont font = band.painter().font();
    font.setPixelSize(16);
    band.painter().setFont(font);
    band.painter().setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics(font);
    // A block narrower than the ellipsis shows no text at all; skipping the eliding then
    // keeps the coarse zoom levels, where a block is a few pixels wide, fast.
    const int minTextWidth = metrics.horizontalAdvance(QChar(0x2026));

    for (int i = m_pDataManager->FirstGroupIndex(m_fDisplayStart);
         i < m_pDataManager->EndIndex(); ++i) {
        CActionBlockGroupManager* group = m_pDataManager->GetAt(i);
        if (!group)
            continue;
        const double gs = double(group->GetStartTime() * scale);
        const double ge = double(group->GetEndTime() * scale);
        if (gs > end)
            break; // the groups are in time order
        if (ge < start)
            continue;

        const QRect block = blockOf(gs, ge, start, end, s, bottom);
        const int x1 = block.left();
        const int x2 = block.right();
        const bool selected = m_selectedGroupIds.contains(group->GetID());
        const bool marked = isRecoupMarker(group->GetExtBlockLength());
        band.fillRect(block, selected ? kSelectedGroup : kGroupBlock);
        if (marked)
            band.fillRect(block, kMarkedGroup);

        if (block.width() >= minTextWidth) {
            const QString description =
                WCHARToQString(group->GetDescription(), CActionBlockGroupManager::DescriptionBytes);
            const QString shown = metrics.elidedText(description, Qt::ElideRight, block.width());
            if (!shown.isEmpty()) {
                band.painter().setPen(selected || marked ? kLightBlockDescription : kDescription);
                band.painter().drawText(block, Qt::AlignCenter | Qt::TextWrapAnywhere, shown);
                band.forget(block.left(), block.right());
            }
        }

        band.verticalLine(x1, edgeWidth, kGroupEdge);
        band.verticalLine(x2, edgeWidth, kGroupEdge);
    }
}

QRect ActionLayer::GetGroupBlock(const CActionBlockGroupManager* group, int bandHeight) const
{
    if (!m_pWidget || !group)
        return QRect();
    const double start = m_pWidget->GetDisplayStartTime();
    const double end = m_pWidget->GetDisplayEndTime();
    const float scale = float(m_pWidget->GetTimeScale());
    const double gs = double(group->GetStartTime() * scale);
    const double ge = double(group->GetEndTime() * scale);
    if (gs > end || ge < start)
        return QRect();
    return blockOf(gs, ge, start, end, m_pWidget->GetXScale(), bandHeight - 1);
}

void ActionLayer::drawActionFrames(QPixmap* pixmap)
{
    double start = 0, end = 0, s = 0;
    if (!pixmap || pixmap->isNull() || !updateDisplaySpan(start, end, s))
        return;
    CActionBlockGroupManager* cursorGroup = nullptr;
    const CActionBlockData* cursorFrame = m_pWidget->getCurrentSelectedFrameData(&cursorGroup);
    if (!cursorFrame)
        cursorGroup = nullptr;

    const float scale = float(m_pWidget->GetTimeScale());
    const int lineThick = m_pWidget->GetLineThick();
    const int groupLine = 2 * lineThick;
    const int bottom = pixmap->height() - 1;
    const int right = pixmap->width();
    BandPainter band(pixmap);

    CActionBlockGroupManager* prev = nullptr;
    const int first = m_pDataManager->FirstGroupIndex(m_fDisplayStart);
    if (first > 0)
        prev = m_pDataManager->GetAt(first - 1);
    for (int i = first; i < m_pDataManager->EndIndex(); prev = m_pDataManager->GetAt(i), ++i) {
        CActionBlockGroupManager* group = m_pDataManager->GetAt(i);
        if (!group)
            continue;
        const double gs = double(group->GetStartTime() * scale);
        const double ge = double(group->GetEndTime() * scale);
        if (gs > end || ge < start)
            continue;
        // Past the view's end the line lands beyond the band's right edge.
        const double re = ge <= end ? ge - start : end + 1;
        const int startX = toPixel((gs - start) * s);
        const int endX = toPixel(re * s);

        const QColor& groupColour = group == cursorGroup ? kGroupEdge : kWaveBandLine;
        band.topLine(startX, endX, groupLine, groupColour);
        // Keeps the coloured end line of the cursor's group visible.
        if (!(prev && prev == cursorGroup))
            band.verticalLine(startX, groupLine, groupColour);
        band.verticalLine(endX, groupLine, groupColour);

        const std::vector<CActionBlockData*>& frames = group->GetAllBlockData();
        const int last = int(frames.size()) - 1;
        // Running sum in the order GetActionStartTimeByIndex adds, without its quadratic walk.
        float frameStartUnits = group->GetStartTime();
        for (int f = 0; f <= last; ++f) {
            const CActionBlockData* frame = frames[size_t(f)];
            const float startUnits = frameStartUnits;
            if (!frame)
                continue;
            frameStartUnits += frame->GetAllTime();
            const double fs = double(startUnits * scale);
            const double fa = double(frame->GetAllTime() * scale);
            const int fx1 = toPixel((fs - start) * s);
            const int fx2 = toPixel((fs + fa - start) * s);
            if (fx1 > right)
                break; // the rest of the group lies right of the band
            if (fx2 < 0 && frame != cursorFrame)
                continue;
            if (f != last)
                band.verticalLine(fx2, lineThick, kWaveBandLine);
            if (frame == cursorFrame)
                band.fillRect(QRect(QPoint(fx1, 0), QPoint(fx2, bottom)), kGroupEdge);
        }
    }
}

void ActionLayer::GetSelectGroupAction(int column, int& groupIndex, int& frameIndex, int& offset)
{
    if (!m_pDataManager) {
        groupIndex = frameIndex = offset = -1;
        return;
    }
    for (int i = m_pDataManager->FirstGroupIndex(m_fDisplayStart); i < m_pDataManager->EndIndex();
         ++i) {
        CActionBlockGroupManager* group = m_pDataManager->GetAt(i);
        if (!group || !(group->GetEndTime() > column))
            continue;
        groupIndex = m_pDataManager->GetIndexByID(group->GetID());
        float t = group->GetStartTime();
        for (int f = 0; f < group->GetActionCount(); ++f) {
            const CActionBlockData* frame = group->GetAt(f);
            if (!frame)
                continue;
            t += frame->GetAllTime();
            if (column < t) {
                frameIndex = f;
                offset = LittleEndian::truncToInt(double(frame->GetAllTime() + column - t));
                return;
            }
        }
        return; // no frame holds the column: frame index and offset stay as they were
    }
    groupIndex = frameIndex = offset = -1;
}

void ActionLayer::DrawBlockAction(QPixmap* pixmap)
{
    if (!pixmap || pixmap->isNull() || !m_pWidget || !m_pDataManager)
        return;
    int groupIndex = -1, frameIndex = -1, offset = -1;
    GetSelectGroupAction(LittleEndian::truncToInt(m_pWidget->GetCurrentSelectCol()), groupIndex, frameIndex,
                         offset);
    if (groupIndex == -1 || frameIndex == -1)
        return;
    CActionBlockGroupManager* group = m_pDataManager->GetAt(groupIndex);
    if (!group)
        return;
    const double start = m_pWidget->GetDisplayStartTime();
    const double s = m_pWidget->GetXScale();
    const float scale = float(m_pWidget->GetTimeScale());
    const double fs = double(group->GetActionStartTimeByIndex(frameIndex) * scale);
    const double fe = fs + double(group->GetAt(frameIndex)->GetAllTime() * scale);
    const int bottom = pixmap->height() - 1;
    QPainter painter(pixmap);
    painter.fillRect(QRect(QPoint(toPixel((fs - start) * s), 1), QPoint(toPixel((fe - start) * s), bottom)),
                     kCursorFrame);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(kDescription);
    const double gs = double(group->GetStartTime() * scale);
    const double ge = double(group->GetEndTime() * scale);
    painter.drawText(QRect(QPoint(toPixel((gs - start) * s), 0), QPoint(toPixel((ge - start) * s), bottom)),
                     Qt::TextWrapAnywhere,
                     " " + WCHARToQString(group->GetDescription(),
                                          CActionBlockGroupManager::DescriptionBytes));
}
