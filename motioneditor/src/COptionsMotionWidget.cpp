/*
 * The motion panel shows the data model's groups in a list and the selected group's frames in a
 * table: one column per servo of the robot model, then a run-time column and a total-time column.
 * The data model arrives through SetActionBlockDataManager, which rebuilds the list and table only
 * while g_IsUpdateUIByData or g_IsModifyGroup is set. A click on a row header previews that
 * frame's pose in the 3D view after a delay, and a double click plays it. A committed cell edit is
 * written back into the frame between the opening and closing of an undo step. Connect must run
 * before data arrives, since it binds the table and list, and ReleaseConnection deletes the panel.
 */
#include "COptionsMotionWidget.h"

#include "ActionBlockDataManager.h"
#include "CVEXIntValidator.h"
#include "IUILayerManager.h"
#include "IVEXRobot3DView.h"
#include "LayerTypes.h"
#include "MotionPoseBuffer.h"
#include "RobotModel.h"
#include "Util.h"
#include "VEXUndoRedoManager.h"
#include "ui_COptionsMotionWidget.h"

#include <QAbstractItemDelegate>
#include <QDebug>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QStyle>
#include <QPainter>
#include <QStyleOption>
#include <QTableWidget>
#include <QTimer>

#include <cmath>

namespace {

// Pixel sizes: these widths are minimums, and a wider header label widens its column.
constexpr int ServoColumnWidth = 52;
constexpr int TimeColumnWidth = 100;
constexpr int HeaderHeight = 42;
constexpr int RowHeaderWidth = 52;
constexpr int RowHeight = 42;
// Long enough for a double click on the row header to stop the single-click preview before it
// shows.
constexpr int PreviewDelayMs = 500;
// Milliseconds per time unit used when no event sink is attached to ask.
constexpr int DefaultScale = 10;
// Servo angles outside 0..180 are refused when a cell is committed.
constexpr int MinAngle = 0;
constexpr int MaxAngle = 180;
// Time cells and the beat field accept 200..600000 ms.
constexpr float MinTimeMs = 200;
constexpr float MaxTimeMs = 600000;
constexpr int CellAlignment = Qt::AlignHCenter | Qt::AlignVCenter;

// A pose buffer taken from a frame, released when it goes out of scope.
struct FramePose
{
    // A null frame leaves the buffer empty, so isEmpty() is true and callers skip the pose.
    explicit FramePose(const CActionBlockData* frame)
    {
        if (frame)
            frame->GetExtBlockData(&data, length);
    }
    // The buffer from GetExtBlockData is freed here with delete[], so this object is treated as
    // its owner.
    ~FramePose() { delete[] data; }
    // Copying is forbidden so the buffer is freed exactly once.
    FramePose(const FramePose&) = delete;
    FramePose& operator=(const FramePose&) = delete;
    bool isEmpty() const { return !data || length <= 0; }

    char* data = nullptr;
    int length = 0;
};

} // namespace

// Fails only on a null out pointer. The caller receives the panel, which later frees itself in
// ReleaseConnection.
bool CreateMotionLayOptionHandler(ILayerOptionHandler** out)
{
    if (!out)
        return false;
    *out = new COptionsMotionWidget;
    return true;
}

COptionsMotionWidget::COptionsMotionWidget(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::COptionsMotionWidget),
      m_nMotorCount(getMotorCount()),
      m_strLastFrameTime(QStringLiteral("%1").arg(200))
{
    qRegisterMetaType<emPlayStatus>("emPlayStatus");
    // The time columns follow the servos: with 16 motors, columns 0..15 hold angles, 16 holds run
    // time and 17 holds total time.
    m_nRunTimeCol = m_nMotorCount;
    m_nTotalTimeCol = m_nMotorCount + 1;

    ui->setupUi(this);
    ui->m_ListActionGroup->setAttribute(Qt::WA_MacShowFocusRect, false);
    // These stay disabled until a group exists; setGroupCommandsEnabled and OnSetControlState
    // enable them later.
    ui->leBeatValue->setEnabled(false);
    ui->btnPause->hide();
    ui->btnUnitedSimulation->setEnabled(false);
    ui->btnStop->setEnabled(false);
    ui->pbInsert->setEnabled(false);
    ui->pbInsertSplit->setEnabled(false);
    ui->pbModify->setEnabled(false);
    ui->twActionList->setFrameShape(QFrame::NoFrame);
    // The united-play buttons carry no text in the form: give them the platform's media icons.
    ui->btnUnitedSimulation->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ui->btnUnitedSimulation->setToolTip(tr("Play motion and music together"));
    ui->btnPause->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
    ui->btnPause->setToolTip(tr("Pause"));
    ui->btnStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    ui->btnStop->setToolTip(tr("Stop"));
    ui->leBeatValue->setValidator(
        new CVEXIntValidator(int(MinTimeMs), int(MaxTimeMs), m_strLastFrameTime, ui->leBeatValue));

    // Owned by the panel and deleted in the destructor.
    m_pFrameClipboard = new QMimeData;

    // The queued call runs after the events that came with the press, often its release
    // too: each press hands it the buttons it was made with (right button: group menu).
    ui->m_ListActionGroup->viewport()->installEventFilter(this);
    // Both connections hang on one signal and run in connection order. The direct lambda records
    // this press's buttons at emission time, and the queued slot later dequeues them first-in
    // first-out, so each slot call gets the buttons of its own press.
    connect(ui->m_ListActionGroup, &QListWidget::itemPressed, this,
            [this] { m_pendingGroupPressButtons.enqueue(m_lastGroupListPressButtons); });
    connect(ui->m_ListActionGroup, &QListWidget::itemPressed, this,
            &COptionsMotionWidget::slotOnGroupItemPressed, Qt::QueuedConnection);
    // Pause shares the united-play handler, which tells the two apart.
    connect(ui->btnPause, &QPushButton::clicked, this,
            &COptionsMotionWidget::on_btnUnitedSimulation_clicked);
    connect(ui->leBeatValue, &QLineEdit::editingFinished, this,
            &COptionsMotionWidget::slotOnEditFrameRunTimeFinished);
    // The playback thread may report; the automatic connections move the work here.
    connect(this, &COptionsMotionWidget::SigMotionPlayStop, this,
            &COptionsMotionWidget::OnMotionPlayStop);
    connect(this, &COptionsMotionWidget::SigSetControlState, this,
            &COptionsMotionWidget::OnSetControlState);

    // The panel listens for undo and redo and for every kind of play and stop notice. Delivery is
    // switched on only at the end of construction.
    AddSubscribe({WM_MSG_EXECUTE_REDO, WM_MSG_EXECUTE_UNDO, NOTIFY_MSG_PLAY_MUSIC,
                  NOTIFY_MSG_PLAY_MOTION, NOTIFY_MSG_UNITED_PLAY, NOTIFY_MSG_STOP_PLAY});
    EnableRecvNotify(1);
}

COptionsMotionWidget::~COptionsMotionWidget()
{
    // No observer call may reach a half-destroyed panel.
    EnableRecvNotify(0);
    delete ui;
    delete m_pFrameClipboard;
}

// Reparenting alone does not place the panel, so it is added to the parent's layout when there is
// one. initWidget binds the table and list that every later data push needs.
bool COptionsMotionWidget::Connect(QWidget* parent, ILayerOptionHandler_Event* event)
{
    setParent(parent);
    if (parent && parent->layout())
        parent->layout()->addWidget(this);
    initWidget();
    m_pEvent = event;
    return true;
}

// All signals sent by this panel are cut and the table is emptied before the panel deletes itself.
// The caller must drop its pointer after this call.
void COptionsMotionWidget::ReleaseConnection()
{
    disconnect(this, nullptr, nullptr, nullptr);
    if (m_pGridTable) {
        m_pGridTable->clearContents();
        m_pGridTable->setRowCount(0);
        m_pGridTable = nullptr;
    }
    m_nCurrentGroupListSelectItem = -1;
    m_nCurrentGroupID = -1;
    delete this;
}

QWidget* COptionsMotionWidget::GetWidget()
{
    return this;
}

void COptionsMotionWidget::Set3DRobotViewInterface(IVEXRobot3DView* view)
{
    m_p3DView = view;
}

// Goes through a signal so that a call from the playback thread is carried out on the panel's own
// thread.
void COptionsMotionWidget::SetControlState(bool state, int layerType)
{
    emit SigSetControlState(state, layerType);
}

void COptionsMotionWidget::OnSetControlState(bool controlState, int)
{
    ui->leBeatValue->setEnabled(controlState);
    ui->m_ListActionGroup->setEnabled(controlState);
    ui->twActionList->setEnabled(controlState);
    setEditButtonsEnabled(controlState);
}

// The beat field is reset to 200 ms on every Connect. The row-header connections exist only once a
// table is bound.
void COptionsMotionWidget::initWidget()
{
    ui->leBeatValue->setText(QStringLiteral("200"));
    m_pGridTable = ui->twActionList;
    m_pGroupListWidget = ui->m_ListActionGroup;
    initTableWidget();
    if (!m_pGridTable)
        return;
    QHeaderView* rowHeader = m_pGridTable->verticalHeader();
    connect(rowHeader, &QHeaderView::sectionClicked, this, &COptionsMotionWidget::onSectionClicked);
    connect(rowHeader, &QHeaderView::sectionDoubleClicked, this,
            &COptionsMotionWidget::onSectionDoubleClicked);
    connect(m_pGridTable->itemDelegate(), &QAbstractItemDelegate::commitData, this,
            &COptionsMotionWidget::onItemCommitData);
    rowHeader->installEventFilter(this);
}

// Columns 0..m_nMotorCount-1 are labelled ID1..IDn, followed by the two time labels.
void COptionsMotionWidget::initTableWidget()
{
    if (!m_pGridTable) {
        qDebug() << "m_pGridTable is NULL";
        return;
    }
    QStringList labels;
    for (int motor = 1; motor <= m_nMotorCount; ++motor)
        labels << QStringLiteral("ID%1").arg(motor);
    labels << tr("runTime(ms)") << tr("TotalTime(ms)");
    m_pGridTable->setColumnCount(m_nMotorCount + 2);
    m_pGridTable->setHorizontalHeaderLabels(labels);
    QHeaderView* header = m_pGridTable->horizontalHeader();
    // A label wider than its column (the time labels in a larger or translated font) widens
    // it, so that every header reads in full.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    for (int column = 0; column < m_pGridTable->columnCount(); ++column) {
        const int width = column < m_nMotorCount ? ServoColumnWidth : TimeColumnWidth;
        m_pGridTable->setColumnWidth(
            column, qMax(width, header->fontMetrics().horizontalAdvance(labels.at(column)) + margins));
    }

    header->setFixedHeight(HeaderHeight);
    header->setDefaultAlignment(Qt::AlignCenter);
    QHeaderView* rowHeader = m_pGridTable->verticalHeader();
    rowHeader->setFixedWidth(RowHeaderWidth);
    // Rows are born at their height: resizing a row places every row anew, which made
    // filling the table with a long group's frames take time in the square of their number.
    rowHeader->setDefaultSectionSize(RowHeight);
    rowHeader->setDefaultAlignment(Qt::AlignCenter);
    m_pGridTable->setShowGrid(false);
    m_pGridTable->setFrameShape(QFrame::NoFrame);
    m_pGridTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_pGridTable->setEditTriggers(QAbstractItemView::DoubleClicked);
}

void COptionsMotionWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Milliseconds per stored time unit: cells show units × scale and edits store ms ÷ scale.
float COptionsMotionWidget::scaleValue() const
{
    return m_pEvent ? float(m_pEvent->ILayerOptionHandler_GetScaleValue()) : float(DefaultScale);
}

// ---- data model pushes, group list ------------------------------------------------------

void COptionsMotionWidget::SetActionBlockDataManager(CActionBlockDataManager* manager, int groupId,
                                                     int frameIndex)
{
    // A groupId of -1 means no group: the beat field is disabled and the list selection is
    // cleared.
    m_nCurrentGroupID = groupId;
    m_pGroupManager = manager;
    if (groupId == -1) {
        ui->leBeatValue->setEnabled(false);
        m_nCurrentGroupListSelectItem = -1;
    }
    const bool rebuild = g_IsUpdateUIByData || g_IsModifyGroup;
    if (rebuild)
        UpdateUIByData();

    // The row is found by the group ID stored in each item. A missing item stops the search and
    // leaves the row at -1.
    if (m_pGroupListWidget) {
        m_nCurrentGroupListSelectItem = -1;
        for (int row = 0; row < m_pGroupListWidget->count(); ++row) {
            QListWidgetItem* item = m_pGroupListWidget->item(row);
            if (!item) {
                qDebug() << "can't find pItem point";
                break;
            }
            if (item->data(GroupIdRole).toInt() == groupId) {
                m_nCurrentGroupListSelectItem = row;
                break;
            }
        }
    }

    // When no row was found, item(-1) gives null and SetCurrentSelectItem clears the table. Both
    // flags are cleared here, so only the push that found them set rebuilds.
    if (rebuild) {
        QListWidgetItem* item = m_pGroupListWidget
            ? m_pGroupListWidget->item(m_nCurrentGroupListSelectItem) : nullptr;
        SetCurrentSelectItem(item, m_nCurrentGroupListSelectItem, frameIndex);
        g_IsUpdateUIByData = false;
        g_IsModifyGroup = false;
    }

    // The frame row is selected even without a rebuild, but only if the group has that frame. The
    // list row doubles as the index into the manager's groups.
    if (frameIndex != -1 && m_nCurrentGroupListSelectItem != -1 && m_pGroupManager) {
        const CActionBlockGroupManager* group = m_pGroupManager->GetAt(m_nCurrentGroupListSelectItem);
        if (group && group->GetAt(frameIndex))
            selectTableRow(frameIndex);
    }
}

void COptionsMotionWidget::UpdateUIByData()
{
    if (!m_pGroupManager || !m_pGroupListWidget)
        return;
    // The same count and no modify flag mean only the selection is restored: 3 items for 3 groups
    // is left as is, so a group renamed without changing the count needs g_IsModifyGroup to show.
    if (m_pGroupListWidget->count() == m_pGroupManager->GetCount() && !g_IsModifyGroup) {
        if (QListWidgetItem* item = m_pGroupListWidget->item(m_nCurrentGroupListSelectItem))
            item->setSelected(true);
        return;
    }
    m_pGroupListWidget->clear();
    for (int index = 0; index < m_pGroupManager->GetCount(); ++index) {
        const CActionBlockGroupManager* group = m_pGroupManager->GetAt(index);
        if (!group)
            continue;
        // Each item keeps its group's ID under GroupIdRole; the rest of the panel finds groups
        // through that ID, not through the text.
        auto* item = new QListWidgetItem(
            WCHARToQString(group->GetDescription(), CActionBlockGroupManager::DescriptionBytes));
        item->setData(GroupIdRole, group->GetID());
        m_pGroupListWidget->addItem(item);
    }
    m_pGroupListWidget->show();
    const bool hasGroups = m_pGroupListWidget->count() > 0;
    // The event sink learns whether any motion data exists, and the group commands are enabled or
    // disabled to match.
    if (m_pEvent)
        m_pEvent->ILayerOptionHandler_HasMotionData(hasGroups);
    setGroupCommandsEnabled(hasGroups);
}

void COptionsMotionWidget::setGroupCommandsEnabled(bool enabled)
{
    ui->btnUnitedSimulation->setEnabled(enabled);
    ui->btnStop->setEnabled(enabled);
    ui->pbInsert->setEnabled(enabled);
    ui->pbInsertSplit->setEnabled(enabled);
    ui->pbModify->setEnabled(enabled);
}

// A row of -1 empties the table. Any other row becomes current, and its group's ID and frames
// replace what the table showed, selecting frameIndex.
void COptionsMotionWidget::SetCurrentSelectItem(QListWidgetItem* item, int row, int frameIndex)
{
    if (!m_pGroupListWidget)
        return;
    if (m_nCurrentGroupListSelectItem != -1 && item)
        item->setSelected(true);
    if (row != -1) {
        if (item)
            item->setSelected(true);
        m_nCurrentGroupListSelectItem = row;
        CActionBlockGroupManager* group = m_pGroupManager ? m_pGroupManager->GetAt(row) : nullptr;
        if (group) {
            m_nCurrentGroupID = group->GetID();
            UpdataGridByGroupManager(frameIndex, group);
        }
    } else if (m_pGridTable) {
        m_pGridTable->clearContents();
        m_pGridTable->setRowCount(0);
    }
}

void COptionsMotionWidget::slotOnGroupItemPressed(QListWidgetItem* item)
{
    // One entry is taken per call, even when the call returns early, so the queue stays in step
    // with the presses.
    const Qt::MouseButtons buttons =
        m_pendingGroupPressButtons.isEmpty() ? Qt::NoButton : m_pendingGroupPressButtons.dequeue();
    if (!item || !m_pGroupListWidget)
        return;
    // Only left and right presses select a group; a right press also opens the group menu.
    if (!(buttons & (Qt::LeftButton | Qt::RightButton)))
        return;
    // A rebuild of the list may have deleted the item before this queued call ran: it is
    // only compared with the list's items, never read, until it is found among them.
    int row = -1;
    for (int i = 0; i < m_pGroupListWidget->count() && row == -1; ++i) {
        if (m_pGroupListWidget->item(i) == item)
            row = i;
    }
    if (row == -1)
        return;
    // The frame table is refilled at frame 0 before the sink hears of the new group.
    SetCurrentSelectItem(item, row, 0);
    if (!m_pEvent || !m_pGroupManager)
        return;
    m_pEvent->ILayerOptionHandler_OnSelectGroupManageChange(m_nCurrentGroupID, 0);
    if (buttons & Qt::RightButton)
        CreateGroupListPopMenuActions();
}

// ---- frame table --------------------------------------------------------------------------

QString COptionsMotionWidget::timeCellText(float units, float scale)
{
    // Six significant digits: 20 units × 10 gives "200", while 123456.7 ms shows as "123457" and
    // 1234567 ms as "1.23457e+06".
    const float milliseconds = units * scale;
    return QString::number(double(milliseconds), 'g', 6);
}

QString COptionsMotionWidget::roundedTimeText(float units, float scale)
{
    // Rounds half up: 3.25 units × 10 gives 32.5, and floor(33.0) gives "33".
    const float milliseconds = units * scale;
    // Whole milliseconds as digits: a long frame's time may lie past the int range.
    return QString::number(std::floor(double(milliseconds) + 0.5), 'f', 0);
}

void COptionsMotionWidget::UpdataGridByGroupManager(int frameIndex, CActionBlockGroupManager* group)
{
    if (!m_pGridTable || !group)
        return;
    m_pGridTable->clearContents();
    m_pGridTable->setRowCount(0);
    // A frame with no pose gets no row, so after such a frame a row number and the frame's index
    // in the group differ.
    int lastRow = -1;
    for (int index = 0; index < group->GetActionCount(); ++index) {
        const CActionBlockData* frame = group->GetAt(index);
        if (frame) {
            FramePose pose(frame);
            if (!pose.isEmpty())
                lastRow = AddToTableWidget(pose.data, pose.length, QString(), frame->GetRunTime(),
                                           frame->GetAllTime(), frame->GetID());
        }
        // The beat field is enabled as soon as the group has any frame, with or without a pose.
        ui->leBeatValue->setEnabled(true);
    }
    // frameIndex is selected only when it falls within the rows just added.
    if (frameIndex >= 0 && frameIndex <= lastRow)
        selectTableRow(frameIndex);
}

void COptionsMotionWidget::setCell(int row, int column, const QString& text)
{
    // A new item each time: an item already in that cell is replaced, along with any data it
    // carried.
    auto* item = new QTableWidgetItem(text);
    item->setData(Qt::TextAlignmentRole, CellAlignment);
    m_pGridTable->setItem(row, column, item);
}

int COptionsMotionWidget::AddToTableWidget(char* pose, int length, const QString&, float runTime,
                                           float allTime, int frameId)
{
    if (!m_pGridTable) {
        qDebug() << "can't find m_pGridTable";
        return -1;
    }
    // Only servos that both the model and the pose have get a cell; the times always go
    // to the two fixed time columns, whatever robot the project was made for.
    const CMotionPoseBuffer buffer(pose, length);
    // Example: a 16-servo model and a 12-pair pose fill cells 0..11 and leave 12..15 empty; the
    // times still go to 16 and 17.
    const int servoCells = qMin(m_nMotorCount, buffer.pairCount());
    const int row = m_pGridTable->rowCount();
    m_pGridTable->insertRow(row);
    for (int k = 0; k < servoCells; ++k)
        setCell(row, k, QString::number(buffer.angle(k)));
    const float scale = scaleValue();
    setCell(row, m_nRunTimeCol, timeCellText(runTime, scale));
    setCell(row, m_nTotalTimeCol, timeCellText(allTime, scale));
    // The frame ID always lives in column 0, so an empty item is made there when no servo cell was
    // filled.
    if (!m_pGridTable->item(row, 0))
        setCell(row, 0, QString());
    m_pGridTable->item(row, 0)->setData(FrameIdRole, frameId);
    return row;
}

void COptionsMotionWidget::selectTableRow(int row)
{
    if (m_pGridTable && row >= 0 && row < m_pGridTable->rowCount())
        m_pGridTable->selectRow(row);
}

// Checks columns 1 onward only, so column 0's selection state does not matter.
bool COptionsMotionWidget::isRowFullySelected(int row) const
{
    if (!m_pGridTable || row < 0 || row >= m_pGridTable->rowCount())
        return false;
    const QItemSelectionModel* selection = m_pGridTable->selectionModel();
    const QAbstractItemModel* model = m_pGridTable->model();
    for (int column = 1; column < m_pGridTable->columnCount(); ++column) {
        if (!selection->isSelected(model->index(row, column)))
            return false;
    }
    return true;
}

int COptionsMotionWidget::frameIdOfRow(int row) const
{
    // -1 when the row has no column-0 item, which callers take as "no frame".
    const QTableWidgetItem* cell = m_pGridTable ? m_pGridTable->item(row, 0) : nullptr;
    return cell ? cell->data(FrameIdRole).toInt() : -1;
}

// Only the text changes on an existing item, so the frame ID in column 0's data survives the edit.
void COptionsMotionWidget::setCellText(int row, int column, const QString& text)
{
    if (QTableWidgetItem* cell = m_pGridTable->item(row, column))
        cell->setText(text);
    else
        setCell(row, column, text);
}

// ---- row header: preview and play -----------------------------------------------------------

void COptionsMotionWidget::onSectionClicked(int logicalIndex)
{
    // A click needs a selected group and a filled row. The sink is told of the frame at that row,
    // and then the preview timer starts.
    if (!m_pGroupManager || !m_pGridTable || m_nCurrentGroupListSelectItem == -1)
        return;
    if (!m_pGridTable->item(logicalIndex, 0))
        return;
    const int frameId = frameIdOfRow(logicalIndex);
    const CActionBlockGroupManager* group = m_pGroupManager->GetAt(m_nCurrentGroupListSelectItem);
    if (frameId < 0 || !group)
        return;
    if (m_pEvent)
        m_pEvent->ILayerOptionHandler_OnSelectActionManageChange(group->GetID(), logicalIndex);
    m_nPreviewFrameId = frameId;
    // The preview waits so that a double click (play) can cancel it.
    if (!m_pPreviewTimer) {
        m_pPreviewTimer = new QTimer(this);
        connect(m_pPreviewTimer, &QTimer::timeout, this, &COptionsMotionWidget::OnTimeOut);
    }
    m_pPreviewTimer->start(PreviewDelayMs);
}

void COptionsMotionWidget::OnTimeOut()
{
    // Stopped at once, so each click shows at most one preview.
    m_pPreviewTimer->stop();
    if (m_nPreviewFrameId >= 0)
        ModleView(m_nPreviewFrameId);
}

void COptionsMotionWidget::onSectionDoubleClicked(int logicalIndex)
{
    if (!m_pGroupManager || !m_pGridTable)
        return;
    // A preview still pending from the first click of the double click is cancelled before
    // playing.
    if (m_pPreviewTimer)
        m_pPreviewTimer->stop();
    const int frameId = frameIdOfRow(logicalIndex);
    if (frameId < 0)
        return;
    m_nPreviewFrameId = frameId;
    PlayBlock(frameId);
}

void COptionsMotionWidget::ModleView(int frameId)
{
    if (!m_pGroupManager || !m_p3DView)
        return;
    // The frame is found by group ID and frame ID, not by row, so a row number that differs from
    // the frame index does no harm.
    const CActionBlockGroupManager* group = m_pGroupManager->FindBlockData(m_nCurrentGroupID);
    const CActionBlockData* frame = group ? group->FindBlockData(frameId) : nullptr;
    FramePose pose(frame);
    if (!pose.isEmpty())
        m_p3DView->ShowPose(pose.data, pose.length, 0);
}

void COptionsMotionWidget::PlayBlock(int frameId)
{
    if (!m_pGroupManager || !m_pEvent)
        return;
    const CActionBlockGroupManager* group = m_pGroupManager->FindBlockData(m_nCurrentGroupID);
    CActionBlockData* frame = group ? group->FindBlockData(frameId) : nullptr;
    const FramePose pose(frame);
    // Only frames with a non-empty pose are handed to the sink to play.
    if (!pose.isEmpty())
        m_pEvent->ILayerOptionHandler_OnDataBlockPlaying(frame);
}

// ---- cell editing -------------------------------------------------------------------------

void COptionsMotionWidget::onItemCommitData(QWidget* editor)
{
    auto* lineEdit = qobject_cast<QLineEdit*>(editor);
    if (!lineEdit || !m_pGridTable || !m_pGroupManager)
        return;
    // The edited cell is the table's current cell. Columns left of the run time are servo angles;
    // the two time columns are times.
    const float scale = scaleValue();
    const int row = m_pGridTable->currentRow();
    const int col = m_pGridTable->currentColumn();
    const int frameId = frameIdOfRow(row);
    const CActionBlockGroupManager* group = m_pGroupManager->FindBlockData(m_nCurrentGroupID);
    CActionBlockData* frame = group ? group->FindBlockData(frameId) : nullptr;
    if (!frame)
        return;
    if (col >= 0 && col < m_nRunTimeCol)
        commitServoCell(lineEdit->text(), row, col, frame);
    else if (col == m_nRunTimeCol || col == m_nTotalTimeCol)
        commitTimeCell(lineEdit->text(), row, col, frame, scale);
}

void COptionsMotionWidget::commitServoCell(const QString& editorText, int row, int col,
                                           CActionBlockData* frame)
{
    // An empty cell counts as 0. A non-number or an angle outside 0..180 puts the stored angle
    // back: "190" restores the old value, while "90" is stored.
    QString text = editorText;
    if (text.isEmpty()) {
        text = QStringLiteral("0");
        setCellText(row, col, text);
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    const bool inRange = ok && value >= MinAngle && value <= MaxAngle;

    FramePose pose(frame);
    CMotionPoseBuffer buffer(pose.data, pose.length);
    // A servo the frame does not hold has no angle to change: the cell stays empty.
    if (col >= buffer.pairCount()) {
        setCellText(row, col, QString());
        return;
    }
    if (!inRange) {
        setCellText(row, col, QString::asprintf("%d", buffer.angle(col)));
        return;
    }
    // The step clones the data before the change and again after SetExtBlockData, so undo restores
    // the old angle. The edited buffer is written back to the frame through SetExtBlockData.
    IOperation* step = openMotionUndoStep();
    buffer.setAngle(col, value);
    if (m_pEvent)
        m_pEvent->ILayerOptionHandler_SetModifiedState(true);
    frame->SetExtBlockData(pose.data, pose.length);
    closeMotionUndoStep(step);
}

void COptionsMotionWidget::commitTimeCell(const QString& editorText, int row, int col,
                                          CActionBlockData* frame, float scale)
{
    // An empty cell counts as 200 ms. An invalid value puts the stored time back, rounded, and the
    // code then carries on with the cells as they read.
    QString text = editorText;
    if (text.isEmpty()) {
        text = QStringLiteral("200");
        setCellText(row, col, text);
    }
    bool ok = false;
    const float value = text.toFloat(&ok);
    if (!(ok && value >= MinTimeMs && value <= MaxTimeMs)) {
        const float stored = col == m_nRunTimeCol ? frame->GetRunTime() : frame->GetAllTime();
        setCellText(row, col, roundedTimeText(stored, scale));
    }

    auto cellText = [this, row](int column) {
        const QTableWidgetItem* cell = m_pGridTable->item(row, column);
        return cell ? cell->text() : QString();
    };
    // The run time never exceeds the total time: the other cell follows the edited one.
    const float run = cellText(m_nRunTimeCol).toFloat();
    const float all = cellText(m_nTotalTimeCol).toFloat();
    // With scale 10, a run cell set to 300 over a total of 250 copies 300 into the total. A value
    // past 600000 in the edited cell is reverted instead of copied.
    if (run > all) {
        if (col == m_nRunTimeCol) {
            if (run <= MaxTimeMs)
                setCellText(row, m_nTotalTimeCol, cellText(m_nRunTimeCol));
            else
                setCellText(row, m_nRunTimeCol, roundedTimeText(frame->GetRunTime(), scale));
        } else {
            if (all <= MaxTimeMs)
                setCellText(row, m_nRunTimeCol, cellText(m_nTotalTimeCol));
            else
                setCellText(row, m_nTotalTimeCol, roundedTimeText(frame->GetAllTime(), scale));
        }
    }

    const float newRun = cellText(m_nRunTimeCol).toFloat();
    const float newAll = cellText(m_nTotalTimeCol).toFloat();
    // Read before the change so the sink gets the total's difference in units: with scale 10 and
    // an old total of 25 units, a new 300 ms gives 30 − 25 = 5.
    const float oldAll = frame->GetAllTime();
    IOperation* step = openMotionUndoStep();
    frame->SetRunTime(newRun / scale);
    frame->SetAllTime(newAll / scale);
    if (m_pEvent)
        m_pEvent->ILayerOptionHandler_OnActionBlockDataChange(m_nCurrentGroupID, frame->GetID(),
                                                              newAll / scale - oldAll);
    closeMotionUndoStep(step);
}

// ---- undo of the motion data ----------------------------------------------------------------

int COptionsMotionWidget::undoColumn() const
{
    // The timeline's selected column is stored with the undo step; 0 when no layer manager is
    // reachable.
    IUILayerManager* manager = m_pEvent ? m_pEvent->ILayerOptionHandler_GetLayerManager() : nullptr;
    return manager ? manager->GetCurrentSelectCol() : 0;
}

IOperation* COptionsMotionWidget::openMotionUndoStep()
{
    // A step without a data model would never be completed.
    if (!m_pGroupManager)
        return nullptr;
    // A failed clone gives null, and closeMotionUndoStep does nothing with a null step.
    IOperation* operation = VEXUndoRedoManager::getInstance()->createOperation(Constants::eOperateMotionData);
    if (operation && !operation->cloneDataBeforeChanged(m_pGroupManager, undoColumn()))
        return nullptr;
    return operation;
}

void COptionsMotionWidget::closeMotionUndoStep(IOperation* operation)
{
    if (operation && m_pGroupManager)
        operation->cloneDataAfterChanged(m_pGroupManager, undoColumn());
}

void COptionsMotionWidget::notifyGroupChanged(int groupId, float lengthChange, bool updateTimeline)
{
    if (!m_pEvent)
        return;
    // The flag is raised around the call, so any SetActionBlockDataManager push that arrives
    // during it rebuilds the list and table. It is lowered afterwards whatever happened.
    m_nCurrentGroupID = -1;
    g_IsUpdateUIByData = true;
    m_pEvent->ILayerOptionHandler_OnGroupManagerChange(groupId, lengthChange, updateTimeline);
    g_IsUpdateUIByData = false;
}
