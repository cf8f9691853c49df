// The motion panel's frame and group commands: add, insert, split insert, modify and delete
// frames of the current group, a frame of the shown pose as a new group, and the two
// context menus (group list, frame table). New and modified frames take the pose the robot
// view shows.
//
// The playback thread reads the motion data while it runs, so every command here that
// changes frames or groups refuses while a playback runs, and the menus offer them
// disabled.
#include "COptionsMotionWidget.h"

#include "ActionBlockDataManager.h"
#include "CMessageBox.h"
#include "EditorStyle.h"
#include "IUILayerManager.h"
#include "IVEXRobot3DView.h"
#include "LayerTypes.h"
#include "CModalRunner.h"
#include "MotionFrameClipboard.h"
#include "MotionPoseBuffer.h"
#include "Util.h"
#include "ui_COptionsMotionWidget.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDebug>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableWidget>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

constexpr float MinNewFrameMs = 10;
constexpr float MinSplitHalfMs = 200;
constexpr int DefaultScale = 10;
const char AnalysisMarker[] = "analysis";
const char AnalysisRecoupMarker[] = "analysisRecoup";
const char MotionMarker[] = "motion";

// The pose the robot view shows now, released when it goes out of scope.
struct ShownPose
{
    explicit ShownPose(IVEXRobot3DView* view)
    {
        if (view)
            view->GetCurrentPose(&data, &length);
    }
    ~ShownPose() { delete[] data; }
    ShownPose(const ShownPose&) = delete;
    ShownPose& operator=(const ShownPose&) = delete;
    bool isEmpty() const { return !data || length <= 0; }

    char* data = nullptr;
    int length = 0;
};

// Whole units of a group time; data may carry NaN or huge floats.
int truncUnits(float value)
{
    if (value != value)
        return 0;
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

void setMarker(CActionBlockGroupManager* group, const char* marker, int length)
{
    group->SetExtBlockData(marker, length);
}

bool hasRecoupFrame(const CActionBlockGroupManager* group)
{
    for (const CActionBlockData* frame : group->GetAllBlockData()) {
        const QString name = WCHARToQString(frame->GetDescription(), CActionBlockData::DescriptionBytes);
        if (name.compare(QLatin1String("Recoup"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool holdsFrame(const CActionBlockGroupManager* group, const CActionBlockData* frame)
{
    const auto& frames = group->GetAllBlockData();
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

// The menus take the text of their style sheet as it is stored.
void styleMenu(QMenu& menu)
{
    QString sheet;
    if (EditorStyle::readStyleSheet(QStringLiteral(":/res/qss/menudefault.qss"), sheet))
        menu.setStyleSheet(sheet);
}

} // namespace

bool COptionsMotionWidget::isEditLocked() const
{
    if (m_bSimulating)
        return true;
    IUILayerManager* manager = m_pEvent ? m_pEvent->ILayerOptionHandler_GetLayerManager() : nullptr;
    return manager && manager->IUILayerManager_IsPlaybackRunning();
}

float COptionsMotionWidget::newFrameTimeMs() const
{
    if (!ui->leBeatValue->isEnabled())
        return 0;
    return std::max(MinNewFrameMs, ui->leBeatValue->text().toFloat());
}

float COptionsMotionWidget::newFrameScale() const
{
    // A scale of 0 (a layer without manager) would give frames of infinite length.
    const float scale = scaleValue();
    return scale > 0 ? scale : float(DefaultScale);
}

CActionBlockData* COptionsMotionWidget::newPoseFrame(int id, float runTime, float allTime,
                                                     const char* pose, int length)
{
    auto* frame = new CActionBlockData;
    frame->SetID(id);
    ushort name[CActionBlockData::DescriptionBytes / 2] = {};
    QStringToWCHAR(name, QStringLiteral("Action"));
    frame->SetDescription(name);
    frame->SetRunTime(runTime);
    frame->SetAllTime(allTime);
    frame->SetExtBlockData(pose, length);
    return frame;
}

// ---- add ------------------------------------------------------------------------------------

void COptionsMotionWidget::addMotionFrame(int groupId)
{
    if (!m_pEvent || !m_p3DView || isEditLocked())
        return;
    const ShownPose pose(m_p3DView);
    if (pose.isEmpty())
        return;
    IOperation* step = openMotionUndoStep();
    const float units = newFrameTimeMs() / newFrameScale();
    CActionBlockData* frame = newPoseFrame(-1, units, units, pose.data, pose.length);

    g_IsUpdateUIByData = true;
    g_IsModifyGroup = true;
    // The layer takes the frame: it keeps it in a group or deletes it.
    m_pEvent->ILayerOptionHandler_OnAddActionBlock(groupId, frame, QString(), true);
    g_IsUpdateUIByData = false;

    if (groupId != -1) {
        // Read back only a frame the group really kept.
        const CActionBlockGroupManager* group =
            m_pGroupManager ? m_pGroupManager->FindBlockData(groupId) : nullptr;
        if (group && holdsFrame(group, frame)) {
            const int row = AddToTableWidget(pose.data, pose.length, QString(), frame->GetRunTime(),
                                             frame->GetAllTime(), frame->GetID());
            selectTableRow(row);
        }
    }
    closeMotionUndoStep(step);
}

void COptionsMotionWidget::onMotionFramePasteToEnd()
{
    // The playback thread may be reading the group.
    if (isEditLocked())
        return;
    if (!m_pFrameClipboard) {
        qDebug() << tr("can't find mimeData point");
        return;
    }
    // Everything is read first: damaged bytes paste nothing and leave no undo step.
    std::vector<std::unique_ptr<CActionBlockData>> frames;
    if (!m_pEvent
        || !CMotionFrameClipboard::decode(m_pFrameClipboard->data(CMotionFrameClipboard::mimeType()), frames)
        || frames.empty())
        return;
    const CActionBlockGroupManager* current =
        m_pGroupManager ? m_pGroupManager->GetAt(m_nCurrentGroupListSelectItem) : nullptr;
    const int groupId = current ? current->GetID() : -1;

    IOperation* step = openMotionUndoStep();
    int lastRow = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
        CActionBlockData* frame = frames[i].release();
        frame->SetID(-1);
        g_IsUpdateUIByData = true;
        g_IsModifyGroup = true;
        // The layer takes the frame: it keeps it in a group or deletes it.
        m_pEvent->ILayerOptionHandler_OnAddActionBlock(groupId, frame, QString(), i + 1 == frames.size());
        g_IsUpdateUIByData = false;
        if (groupId == -1)
            continue;
        // Read back only a frame the group really kept.
        const CActionBlockGroupManager* group =
            m_pGroupManager ? m_pGroupManager->FindBlockData(groupId) : nullptr;
        if (!group || !holdsFrame(group, frame))
            continue;
        char* pose = nullptr;
        int length = 0;
        frame->GetExtBlockData(&pose, length);
        lastRow = AddToTableWidget(pose, length, QString(), frame->GetRunTime(), frame->GetAllTime(),
                                   frame->GetID());
        delete[] pose;
    }
    selectTableRow(lastRow);
    closeMotionUndoStep(step);
}

void COptionsMotionWidget::on_pbAdd_clicked()
{
    const CActionBlockGroupManager* group =
        m_pGroupManager ? m_pGroupManager->GetAt(m_nCurrentGroupListSelectItem) : nullptr;
    addMotionFrame(group ? group->GetID() : -1);
}

void COptionsMotionWidget::createFrameInNewBlock()
{
    addMotionFrame(-1);
}

void COptionsMotionWidget::addFrameToPreMotionBlock()
{
    if (!m_pGroupManager || isEditLocked())
        return;
    const CActionBlockGroupManager* last = m_pGroupManager->GetFinalBlockData();
    if (!last)
        return;
    const int groupId = last->GetID();
    addMotionFrame(groupId);
    // The layer may have answered with a new data model: look the group up again.
    const int index = m_pGroupManager ? m_pGroupManager->GetIndexByID(groupId) : -1;
    if (index < 0 || !m_pGroupListWidget)
        return;
    const CActionBlockGroupManager* group = m_pGroupManager->GetAt(index);
    SetCurrentSelectItem(m_pGroupListWidget->item(index), index, group->GetActionCount() - 1);
}

// ---- insert ---------------------------------------------------------------------------------

void COptionsMotionWidget::insertMotionFrame()
{
    on_pbInsert_clicked();
}

void COptionsMotionWidget::on_pbInsert_clicked()
{
    if (!m_pGroupManager || !m_pGridTable || isEditLocked())
        return;
    CActionBlockGroupManager* group = m_pGroupManager->FindBlockData(m_nCurrentGroupID);
    const int row = m_pGridTable->currentRow();
    if (!group || row < 0)
        return;
    const int frameId = frameIdOfRow(row);
    if (!m_pEvent || !m_p3DView)
        return;
    IOperation* step = openMotionUndoStep();
    {
        const ShownPose pose(m_p3DView);
        if (!pose.isEmpty()) {
            const float units = newFrameTimeMs() / newFrameScale();
            CActionBlockData* frame =
                newPoseFrame(group->GetUnUserID(), units, units, pose.data, pose.length);
            group->InsertBeforeId(frameId, frame);
            notifyGroupChanged(group->GetID(), frame->GetAllTime(), true);
        }
    }
    closeMotionUndoStep(step);
    selectTableRow(row);
}

void COptionsMotionWidget::splitInsertMotionFrame()
{
    on_pbInsertSplit_clicked();
}

void COptionsMotionWidget::on_pbInsertSplit_clicked()
{
    if (!m_pGroupManager || !m_pGridTable || isEditLocked())
        return;
    CActionBlockGroupManager* group = m_pGroupManager->FindBlockData(m_nCurrentGroupID);
    const int row = m_pGridTable->currentRow();
    if (!group || row < 0)
        return;
    const float oldEnd = group->GetEndTime();
    if (!m_pEvent || !m_p3DView)
        return;
    const int frameId = frameIdOfRow(row);
    const ShownPose pose(m_p3DView);
    if (pose.isEmpty())
        return;
    CActionBlockData* frame = group->FindBlockData(frameId);
    if (!frame)
        return;

    // Each half must still last 200 ms; exactly 200 ms passes.
    const float scale = float(m_pEvent->ILayerOptionHandler_GetScaleValue());
    const float halfAll = frame->GetAllTime() * 0.5f;
    if (scale * halfAll < MinSplitHalfMs) {
        CMessageBox::warning(this, QString(), tr("Average All Time can't less than 200 ms!"),
                             QMessageBox::Ok);
        return;
    }
    const float halfRun = frame->GetRunTime() * 0.5f;
    if (scale * halfRun < MinSplitHalfMs) {
        CMessageBox::warning(this, QString(), tr("Average Run Time can't less than 200 ms!"),
                             QMessageBox::Ok);
        return;
    }

    IOperation* step = openMotionUndoStep();
    frame->SetAllTime(halfAll);
    frame->SetRunTime(halfRun);
    group->InsertAfterId(frameId, newPoseFrame(group->GetUnUserID(), halfRun, halfAll, pose.data,
                                               pose.length));
    // A split group no longer holds the frames it was made of: it becomes an analysis.
    const int markerLength = group->GetExtBlockLength();
    if (markerLength == 12 || markerLength == 14)
        setMarker(group, AnalysisRecoupMarker, int(sizeof AnalysisRecoupMarker) - 1);
    else
        setMarker(group, AnalysisMarker, int(sizeof AnalysisMarker) - 1);
    group->RecalculateTime();
    notifyGroupChanged(group->GetID(), group->GetEndTime() - oldEnd, true);
    selectTableRow(row + 1);
    closeMotionUndoStep(step);
}

// ---- delete ---------------------------------------------------------------------------------

void COptionsMotionWidget::deleteMotionFrame()
{
    onMotionFrameDelete();
}

void COptionsMotionWidget::onMotionFrameDelete()
{
    if (!m_pGridTable || !m_pGroupManager) {
        qDebug() << "can't find m_pGridTable";
        return;
    }
    if (isEditLocked())
        return;
    CActionBlockGroupManager* group = m_pGroupManager->FindBlockData(m_nCurrentGroupID);
    if (!group)
        return;
    const int groupId = group->GetID();
    IOperation* step = openMotionUndoStep();
    float sum = 0;
    bool any = false;
    bool groupDeleted = false;
    int removedRow = -1;
    const int rowsBefore = m_pGridTable->rowCount();
    for (int row = rowsBefore - 1; row >= 0; --row) {
        if (!isRowFullySelected(row))
            continue;
        const int frameId = frameIdOfRow(row);
        const CActionBlockData* frame = group->FindBlockData(frameId);
        any = true;
        if (!frame)
            continue;
        const float time = frame->GetAllTime();
        group->DeleteBlockData(frameId, time);
        if (!hasRecoupFrame(group)) {
            const int markerLength = group->GetExtBlockLength();
            if (markerLength == 6 || markerLength == 12)
                setMarker(group, MotionMarker, int(sizeof MotionMarker) - 1);
            else
                setMarker(group, AnalysisMarker, int(sizeof AnalysisMarker) - 1);
        }
        if (group->GetActionCount() > 0) {
            sum += time;
            m_pGridTable->removeRow(row);
            removedRow = row;
            continue;
        }
        // The group is empty: the layer removes it. The layer deletes its selected groups,
        // which need not be this one (a playback moves the panel to the group it plays),
        // so this group is selected first. The layer's answer rebuilds list and table for
        // the group that follows; there is no row left to remove or to tell about.
        sum = 0;
        if (m_pEvent) {
            m_pEvent->ILayerOptionHandler_OnSelectGroupManageChange(groupId, 0);
            m_pEvent->ILayerOptionHandler_OnDeleteGroupBlock(false);
        }
        groupDeleted = true;
        break;
    }
    if (any && !groupDeleted) {
        notifyGroupChanged(groupId, -sum, true);
        // The frame after the deleted ones; nothing when the last row went.
        if (removedRow != -1 && removedRow < rowsBefore - 1)
            selectTableRow(removedRow);
    }
    closeMotionUndoStep(step);
}

// ---- modify ---------------------------------------------------------------------------------

void COptionsMotionWidget::modifyMotionFrame()
{
    on_pbModify_clicked();
}

void COptionsMotionWidget::on_pbModify_clicked()
{
    if (!m_pGridTable || !m_pGroupManager || isEditLocked())
        return;
    CActionBlockGroupManager* group = m_pGroupManager->FindBlockData(m_nCurrentGroupID);
    if (!group)
        return;
    const int groupId = m_nCurrentGroupID;
    IOperation* step = openMotionUndoStep();
    for (int row = 0; row < m_pGridTable->rowCount(); ++row) {
        if (!isRowFullySelected(row))
            continue;
        const int frameId = frameIdOfRow(row);
        if (!m_pEvent || !m_p3DView)
            continue;
        // Each row takes the pose shown at that moment.
        const ShownPose pose(m_p3DView);
        if (pose.isEmpty())
            continue;
        CActionBlockData* frame = group->FindBlockData(frameId);
        if (!frame)
            break;
        frame->SetExtBlockData(pose.data, pose.length);
        m_pEvent->ILayerOptionHandler_OnActionBlockDataChange(groupId, frameId, 0);
        UpdateTableWidgetShow(row, pose.data, pose.length);
    }
    closeMotionUndoStep(step);
}

void COptionsMotionWidget::UpdateTableWidgetShow(int row, const char* pose, int length)
{
    CMotionPoseBuffer buffer(const_cast<char*>(pose), length);
    // The time columns follow the servo columns: a view with more motors than the table
    // has servo columns must not write angles over the times.
    const int cells = std::min({m_p3DView->GetModelMotorCount(), buffer.pairCount(), m_nMotorCount});
    for (int k = 0; k < cells; ++k)
        setCellText(row, k, QString::number(buffer.angle(k)));
}

// ---- a frame as a new group ---------------------------------------------------------------

void COptionsMotionWidget::InsertGroupByMenu(int column)
{
    if (!m_pEvent || !m_p3DView || isEditLocked())
        return;
    const ShownPose pose(m_p3DView);
    if (pose.isEmpty())
        return;
    // The field's time as it stands: the group gets no minimum here.
    const float units = ui->leBeatValue->text().toFloat() / newFrameScale();
    m_pEvent->ILayerOptionHandler_InsertGroupByMenu(
        newPoseFrame(-1, units, units, pose.data, pose.length), column);
}

// ---- group list menu ------------------------------------------------------------------------

void COptionsMotionWidget::CreateGroupListPopMenuActions()
{
    QMenu menu;
    const bool enabled = !isEditLocked();
    const struct {
        QString text;
        void (COptionsMotionWidget::*slot)();
    } items[] = {
        {tr("Delete"), &COptionsMotionWidget::onGroupListDelete},
        {tr("Modify group name"), &COptionsMotionWidget::onGroupModifyName},
        {tr("Copy"), &COptionsMotionWidget::onGroupListCopy},
        {tr("Paste"), &COptionsMotionWidget::onGroupListPaste},
    };
    for (const auto& item : items) {
        QAction* action = menu.addAction(item.text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, item.slot);
    }
    styleMenu(menu);
    CModalRunner::execMenu(menu, QCursor::pos());
}

void COptionsMotionWidget::onGroupListDelete()
{
    if (!m_pGroupListWidget || !m_pGroupManager || !m_pEvent || isEditLocked())
        return;
    const int row = m_pGroupListWidget->currentRow();
    if (row == -1)
        return;
    const CActionBlockGroupManager* group = m_pGroupManager->GetAt(row);
    if (!group) {
        qDebug() << "new pGroup Fail in COptionsMotionWidget class";
        return;
    }
    m_pEvent->ILayerOptionHandler_SetSelectGroupBlock(truncUnits(group->GetStartTime()) + 2);
    m_pEvent->ILayerOptionHandler_OnDeleteGroupBlock(true);
    const bool hasGroups = m_pGroupListWidget->count() > 0;
    m_pEvent->ILayerOptionHandler_HasMotionData(hasGroups);
    setGroupCommandsEnabled(hasGroups);
}

void COptionsMotionWidget::onGroupModifyName()
{
    if (!m_pGroupManager || !m_pEvent || isEditLocked())
        return;
    const CActionBlockGroupManager* atRow = m_pGroupManager->GetAt(m_nCurrentGroupListSelectItem);
    const CActionBlockGroupManager* group = atRow ? m_pGroupManager->FindBlockData(atRow->GetID()) : nullptr;
    if (!group)
        return;
    const int column = truncUnits(group->GetStartTime() + 1.0f);
    IOperation* step = openMotionUndoStep();
    m_pEvent->ILayerOptionHandler_ModifyGroupName(column);
    closeMotionUndoStep(step);
}

void COptionsMotionWidget::onGroupListCopy()
{
    if (m_pEvent)
        m_pEvent->ILayerOptionHandler_CopyGroup();
}

void COptionsMotionWidget::onGroupListPaste()
{
    if (!m_pGroupManager || !m_pEvent || isEditLocked())
        return;
    const CActionBlockGroupManager* group = m_pGroupManager->GetAt(m_nCurrentGroupListSelectItem);
    if (!group)
        return;
    m_pEvent->ILayerOptionHandler_PasteGroup(truncUnits(group->GetStartTime()) + 1);
}

// ---- frame table menu -----------------------------------------------------------------------

void COptionsMotionWidget::on_twActionList_itemPressed(QTableWidgetItem*)
{
    if (QApplication::mouseButtons() & Qt::RightButton)
        CreateGridListPopMenuActions();
}

bool COptionsMotionWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->m_ListActionGroup->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        m_lastGroupListPressButtons = static_cast<QMouseEvent*>(event)->buttons();
    if (m_pGridTable && watched == m_pGridTable->verticalHeader()
        && event->type() == QEvent::ContextMenu)
        CreateGridListPopMenuActions();
    // The header still gets the event.
    return QWidget::eventFilter(watched, event);
}

void COptionsMotionWidget::CreateGridListPopMenuActions()
{
    if (!m_pGridTable)
        return;
    QMenu menu;
    const bool enabled = isRowFullySelected(m_pGridTable->currentRow()) && !isEditLocked();
    QAction* copy = menu.addAction(tr("Copy"));
    QAction* paste = menu.addAction(tr("Paste"));
    QAction* remove = menu.addAction(tr("Delete"));
    copy->setEnabled(enabled);
    paste->setEnabled(enabled && hasCopyFrame());
    remove->setEnabled(enabled);
    connect(copy, &QAction::triggered, this, &COptionsMotionWidget::onMotionFrameCopy);
    connect(paste, &QAction::triggered, this, &COptionsMotionWidget::onMotionFramePaste);
    connect(remove, &QAction::triggered, this, &COptionsMotionWidget::onMotionFrameDelete);
    styleMenu(menu);
    CModalRunner::execMenu(menu, QCursor::pos());
}
