// The motion panel's frame clipboard: copy of the fully selected rows, paste in front of
// the selected frame.
#include "COptionsMotionWidget.h"

#include "ActionBlockDataManager.h"
#include "MotionFrameClipboard.h"

#include <QDebug>
#include <QMimeData>
#include <QSet>
#include <QTableWidget>

void COptionsMotionWidget::copyMotionFrame()
{
    onMotionFrameCopy();
}

void COptionsMotionWidget::pasteMotionFrame()
{
    onMotionFramePaste();
}

bool COptionsMotionWidget::hasCopyFrame()
{
    return m_pFrameClipboard && !m_pFrameClipboard->data(CMotionFrameClipboard::mimeType()).isEmpty();
}

QMimeData* COptionsMotionWidget::getCopyFrameData()
{
    return m_pFrameClipboard;
}

void COptionsMotionWidget::onMotionFrameCopy()
{
    if (m_nCurrentGroupID == -1 || !m_pGroupManager || !m_pGridTable || !m_pFrameClipboard)
        return;
    const CActionBlockGroupManager* group = m_pGroupManager->FindBlockData(m_nCurrentGroupID);
    if (!group)
        return;
    CMotionFrameClipboard::Writer writer;
    // Selection ranges may overlap; each row is copied once, at its first appearance.
    QSet<int> copiedRows;
    for (const QTableWidgetSelectionRange& range : m_pGridTable->selectedRanges()) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            if (copiedRows.contains(row) || !isRowFullySelected(row))
                continue;
            copiedRows.insert(row);
            const CActionBlockData* frame = group->FindBlockData(frameIdOfRow(row));
            if (!frame)
                continue;
            char* record = nullptr;
            int length = 0;
            if (frame->GetData(&record, length) && record)
                writer.append(record, length);
            delete[] record;
        }
    }
    m_pFrameClipboard->setData(CMotionFrameClipboard::mimeType(), writer.bytes());
}

void COptionsMotionWidget::onMotionFramePaste()
{
    // The playback thread may be reading the group.
    if (isEditLocked())
        return;
    if (!m_pFrameClipboard) {
        qDebug() << tr("can't find mimeData point");
        return;
    }
    const QByteArray data = m_pFrameClipboard->data(CMotionFrameClipboard::mimeType());
    if (data.isEmpty() || !m_pGroupManager || !m_pGridTable)
        return;
    int target = -1;
    const QList<QTableWidgetSelectionRange> ranges = m_pGridTable->selectedRanges();
    if (!ranges.isEmpty())
        target = frameIdOfRow(ranges.first().topRow());
    const int groupId = m_nCurrentGroupID;
    if (!m_pGroupManager->FindBlockData(groupId))
        return;
    // Everything is read first: damaged bytes paste nothing and leave no undo step.
    std::vector<std::unique_ptr<CActionBlockData>> frames;
    if (!CMotionFrameClipboard::decode(data, frames) || frames.empty())
        return;

    IOperation* step = openMotionUndoStep();
    for (size_t i = 0; i < frames.size(); ++i) {
        CActionBlockGroupManager* group = m_pGroupManager ? m_pGroupManager->FindBlockData(groupId) : nullptr;
        if (!group)
            break;
        CActionBlockData* frame = frames[i].release();
        frame->SetID(-1);
        const float allTime = frame->GetAllTime();
        // Every frame goes in front of the same target, so the copied order is kept.
        group->InsertBeforeId(target, frame);
        notifyGroupChanged(groupId, allTime, i + 1 == frames.size());
    }
    UpdateUIByData();
    closeMotionUndoStep(step);
}
