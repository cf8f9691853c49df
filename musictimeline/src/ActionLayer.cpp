#include "ActionLayer.h"

#include "ActionBlockDataManager.h"
#include "MP3Widget.h"
#include "Util.h"

#include <QFontMetrics>
#include <climits>
#include <QPainter>
#include <QPixmap>

namespace {

const QColor kGroupBlock("#304865");
const QColor kSelectedGroup("#406189");
const QColor kGroupEdge("#406189");
const QColor kWaveBandLine("#404040");
const QColor kMarkedGroup(120, 80, 100);
const QColor kDescription("#c4c4c4");
const QColor kCursorFrame("#5781b5");

// Kind markers of this length ("analysis" recoup groups) get their own block colour.
bool isRecoupMarker(int length)
{
    return length == 12 || length == 14;
}

QPen boundaryPen(const QColor& colour, int width)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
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
    QPainter painter(pixmap);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // A block narrower than the ellipsis shows no text at all; skipping the eliding then
    // keeps the coarse zoom levels, where a block is a few pixels wide, fast.
    const int minTextWidth = metrics.horizontalAdvance(QChar(0x2026));
    painter.setBackgroundMode(Qt::TransparentMode);
    const QPen edgePen = boundaryPen(kGroupEdge, 2 * m_pWidget->GetLineThick());
    const QPen textPen(kDescription);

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

        const int x1 = gs >= start ? int((gs - start) * s) : 0;
        const int x2 = int((qMin(ge, end) - start) * s);
        const QRect block(QPoint(x1, 0), QPoint(x2, bottom));
        painter.fillRect(block, m_selectedGroupIds.contains(group->GetID()) ? kSelectedGroup
                                                                           : kGroupBlock);
        if (isRecoupMarker(group->GetExtBlockLength()))
            painter.fillRect(block, kMarkedGroup);

        if (block.width() >= minTextWidth) {
            const QString description =
                WCHARToQString(group->GetDescription(), CActionBlockGroupManager::DescriptionBytes);
            const QString shown = metrics.elidedText(description, Qt::ElideRight, block.width());
            if (!shown.isEmpty()) {
                painter.setPen(textPen);
                painter.drawText(block, Qt::AlignCenter | Qt::TextWrapAnywhere, shown);
            }
        }

        painter.setPen(edgePen);
        painter.drawLine(x1, 0, x1, bottom);
        painter.drawLine(x2, 0, x2, bottom);
    }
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
    const int bottom = pixmap->height() - 1;
    const int right = pixmap->width();
    const QPen framePen = boundaryPen(kWaveBandLine, lineThick);
    const QPen groupPen = boundaryPen(kWaveBandLine, 2 * lineThick);
    const QPen cursorGroupPen = boundaryPen(kGroupEdge, 2 * lineThick);
    QPainter painter(pixmap);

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
        const int startX = int((gs - start) * s);
        const int endX = int(re * s);

        painter.setPen(group == cursorGroup ? cursorGroupPen : groupPen);
        painter.drawLine(startX, 0, endX, 0);
        // Keeps the coloured end line of the cursor's group visible.
        if (!(prev && prev == cursorGroup))
            painter.drawLine(startX, 0, startX, bottom);
        painter.drawLine(endX, 0, endX, bottom);

        const std::vector<CActionBlockData*>& frames = group->GetAllBlockData();
        const int last = int(frames.size()) - 1;
        // Running sum in the order GetActionStartTimeByIndex adds, without its quadratic walk.
        float frameStartUnits = group->GetStartTime();
        int lastLineX = INT_MIN;
        painter.setPen(framePen);
        for (int f = 0; f <= last; ++f) {
            const CActionBlockData* frame = frames[size_t(f)];
            const float startUnits = frameStartUnits;
            if (!frame)
                continue;
            frameStartUnits += frame->GetAllTime();
            const double fs = double(startUnits * scale);
            const double fa = double(frame->GetAllTime() * scale);
            const int fx1 = int((fs - start) * s);
            const int fx2 = int((fs + fa - start) * s);
            if (fx1 > right)
                break; // the rest of the group lies right of the band
            if (fx2 < 0 && frame != cursorFrame)
                continue;
            // Many frames share a pixel column at the coarse levels; one line is enough.
            if (f != last && fx2 != lastLineX) {
                painter.drawLine(fx2, 0, fx2, bottom);
                lastLineX = fx2;
            }
            if (frame == cursorFrame)
                painter.fillRect(QRect(QPoint(fx1, 0), QPoint(fx2, bottom)), kGroupEdge);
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
                offset = int(frame->GetAllTime() + column - t);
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
    GetSelectGroupAction(int(m_pWidget->GetCurrentSelectCol()), groupIndex, frameIndex, offset);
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
    painter.fillRect(QRect(QPoint(int((fs - start) * s), 1), QPoint(int((fe - start) * s), bottom)),
                     kCursorFrame);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(kDescription);
    const double gs = double(group->GetStartTime() * scale);
    const double ge = double(group->GetEndTime() * scale);
    painter.drawText(QRect(QPoint(int((gs - start) * s), 0), QPoint(int((ge - start) * s), bottom)),
                     Qt::TextWrapAnywhere,
                     " " + WCHARToQString(group->GetDescription(),
                                          CActionBlockGroupManager::DescriptionBytes));
}
