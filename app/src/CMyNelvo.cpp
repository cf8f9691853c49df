/*
 * Lists the actions stored on the connected robot in a three-column table, deletes them there, and
 * shows the robot's firmware versions. Listing asks for one robot folder at a time from a queue of
 * two. Each answer names one file of that folder, and a nameless answer ends the folder, rebuilds
 * the table and asks for the next. Deletions go out one request at a time through a bounded queue
 * with an unbounded backlog behind it, and each answer releases the next. Robot answers come on
 * the robot's thread into a mutex-guarded list drained on the GUI thread, or as posted events;
 * both roads end in handleAnswer.
 */
#include "CMyNelvo.h"

#include "CConfigs.h"
#include "CMessageBox.h"
#include "CTableWidget.h"
#include "MyTitleBar.h"
#include "NelvotronLog.h"
#include "RobotController.h"
#include "ShellResources.h"
#include "VEXUpdateAdministrator.h"
#include "wqEvent.h"
#include "ui_CMyNelvo.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

// Capacity of the bounded delete queue; paths beyond it wait in the unbounded backlog (see
// queueDeletion).
const int kDeleteQueueCapacity = 10000;
// Column indices: the check box, the name (which holds the full robot path as user data), and the
// cell that the shared delete button sits over.
const int kCheckColumn = 0;
const int kNameColumn = 1;
const int kOperateColumn = 2;
// Background of the row under the mouse; every other row is painted transparent.
const QColor kHoverColour(0x5d, 0x5d, 0x5d);

void log(const QString& text)
{
    NelvotronLog::getInstance()->printDebug(text);
}

} // namespace

CMyNelvo::CMyNelvo(QWidget* parent)
    : VEXWidget(parent),
      ui(new Ui_CMyNelvo)
{
    // Registers the shell's images and style sheets before the form and the pixmap below read
    // them.
    initShellResources();
    ui->setupUi(this);
    ui->m_pTitleBar->getTitleLabel()->setText(tr("My Nelvo"));
    applyVEXWinFlags(this);

    initTable();
    connect(ui->pbDelete, &QPushButton::clicked, this, &CMyNelvo::slotOnDeleteSelectItemsButtonClicked);
    connect(ui->pbUpdate, &QPushButton::clicked, this, &CMyNelvo::slotOnUpdateButtonClicked);
    connect(ui->m_pTitleBar, &MyTitleBar::sigClose, this, &QWidget::close);

    m_deleteQueue.setCapacity(kDeleteQueueCapacity);
    // Stays disabled until some row's box is checked (updateSelAllCheckBoxState).
    setDeleteButtonState(false);
    // Shown only when a firmware status of 1 arrives.
    ui->pbUpdate->hide();
    setEnableMove(true);
    ui->labCurVersionText->setText(tr("Unknown"));
    ui->labLatestVersionText->setText(tr("Unknown"));
    // Scaled to the label's size at this point, keeping the image's aspect ratio.
    ui->labNelevoRobot->setPixmap(QPixmap(QStringLiteral(":/res/images/mynelvo.png"))
                                      .scaled(ui->labNelevoRobot->size(), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation));

    setDefaultStyle(this, QStringLiteral(":/res/qss/mynelvo.qss"));

    // The robot's answers come on its own thread; the GUI thread is woken to take them.
    m_answerWaker.start(this, [this] { runQueuedAnswers(); });
    // Without a controller the page gets no robot answers, and listing and deleting send nothing
    // either.
    if (g_pRobotController)
        AddSubscribe(g_pRobotController, 0, 1);

    // Scrolling moves the cells under the shared delete button, so the button is placed again.
    connect(ui->tableActionList->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CMyNelvo::slotOnTableScrollValueChanged);
}

CMyNelvo::~CMyNelvo()
{
    // No answer of the robot may reach a half-destroyed page.
    EnableRecvNotify(0);
    RemoveSubscribe();
    // Folders and deletions still waiting are dropped; none is sent after this.
    m_actionPathQueue.clear();
    m_deleteQueue.clear();
    delete ui;
}

void CMyNelvo::initTable()
{
    CTableWidget* table = ui->tableActionList;
    table->setColumnCount(3);
    // The first header is empty because the select-all box is laid over it.
    table->setHorizontalHeaderLabels({QString(), tr("Action Name"), tr("Operate")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFrameShape(QFrame::NoFrame);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setFixedHeight(34);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table->setShowGrid(false);
    table->setMouseTracking(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setFocusPolicy(Qt::NoFocus);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setColumnWidth(kCheckColumn, 36);
    table->setColumnWidth(kNameColumn, 480);
    table->setColumnWidth(kOperateColumn, 80);
    table->startRowChangeTimer(1000);
    // Lets eventFilter see the mouse leave the table and clear the hover row.
    table->installEventFilter(this);

    m_pSelAllCheckBox = new QCheckBox(table->horizontalHeader());
    m_pSelAllCheckBox->setObjectName(QStringLiteral("checkBox_selall"));
    m_pSelAllCheckBox->adjustSize();
    // Centred in the 36-pixel check column and the 34-pixel header: a 16×16 box, for example,
    // lands at (10, 9).
    m_pSelAllCheckBox->move((36 - m_pSelAllCheckBox->width()) / 2,
                            (34 - m_pSelAllCheckBox->height()) / 2);

    // A single delete button for the whole table, moved onto the operate cell of whichever row the
    // mouse is over.
    m_pActionItemDelete = new QPushButton(table);
    m_pActionItemDelete->setObjectName(QStringLiteral("pbActionItemDelete"));
    m_pActionItemDelete->setFixedSize(18, 17);
    m_pActionItemDelete->setFocusPolicy(Qt::NoFocus);
    m_pActionItemDelete->hide();

    // Rows added or removed change the all-checked state, so the header box is recomputed.
    connect(table, &CTableWidget::sigRowCountChanged, this, &CMyNelvo::slotOnTableRowChanged);
    connect(table, &QTableWidget::cellEntered, this, &CMyNelvo::slotOnTableCellEnter);
    connect(m_pSelAllCheckBox, &QCheckBox::clicked, this, &CMyNelvo::slotOnSelAllCheckBoxClicked);
    connect(m_pActionItemDelete, &QPushButton::clicked, this, &CMyNelvo::slotOnDeleteRowItemButtonClicked);
}

void CMyNelvo::setDeleteQueueCapacity(int capacity)
{
    // Later pushes beyond the new capacity go to the backlog (queueDeletion).
    m_deleteQueue.setCapacity(capacity);
}

// --- the robot's answers ----------------------------------------------------------------------

void CMyNelvo::OnNotify(wqLib::wqObserverSubjectBase* subject, int msg, uint context, uint wParam,
                        long lParam)
{
    Q_UNUSED(subject);
    Q_UNUSED(context);
    // Only the message, wParam and a copy of the text cross to the GUI thread; the pointer in
    // lParam is not kept.
    RobotAnswer answer;
    answer.msg = msg;
    answer.wParam = wParam;
    if (msg == WM_MSG_GET_ROBOT_ACTION_LIST_RST) {
        // The name is the page's to free: it is read and freed while the sender waits.
        if (wParam != 0 && lParam != 0) {
            char* name = reinterpret_cast<char*>(lParam);
            answer.hasText = true;
            answer.text = QByteArray(name);
            delete[] name;
        }
    } else if (msg == WM_MSG_DELETE_ROBOT_ACTION_RST) {
        // The path stays the sender's: it is read while the sender waits.
        if (lParam != 0) {
            answer.hasText = true;
            answer.text = QByteArray(reinterpret_cast<const char*>(lParam));
        }
    } else {
        // Any other message is ignored and wakes nothing.
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_answerMutex);
        // Guarded because the GUI thread pops from the same list in runQueuedAnswers.
        m_answers.push_back(std::move(answer));
    }
    m_answerWaker.wake();
}

void CMyNelvo::runQueuedAnswers()
{
    // Cleared before draining, so an answer pushed during the loop is either taken by this loop or
    // wakes another run.
    m_answerWaker.clear();
    for (;;) {
        RobotAnswer next;
        {
            // The lock covers only the pop. handleAnswer can open a modal message box, and the
            // robot thread must not wait on that to push.
            std::lock_guard<std::mutex> lock(m_answerMutex);
            if (m_answers.empty())
                return;
            next = std::move(m_answers.front());
            m_answers.pop_front();
        }
        handleAnswer(next);
    }
}

void CMyNelvo::customEvent(QEvent* event)
{
    // A robot message posted to the page as an event (on its own thread) is taken like one
    // that came through the queue.
    auto* message = dynamic_cast<wqLib::wqEvent*>(event);
    if (!message) {
        VEXWidget::customEvent(event);
        return;
    }
    RobotAnswer answer;
    answer.msg = message->msgId;
    answer.wParam = message->wParam;
    // Same rules as OnNotify: a list answer carries text only with a nonzero wParam and is freed
    // here, while a delete answer's path is only read.
    if (message->lParam != 0 && (answer.msg == WM_MSG_DELETE_ROBOT_ACTION_RST
                                 || (answer.msg == WM_MSG_GET_ROBOT_ACTION_LIST_RST && answer.wParam != 0))) {
        answer.hasText = true;
        answer.text = QByteArray(reinterpret_cast<const char*>(message->lParam));
        if (answer.msg == WM_MSG_GET_ROBOT_ACTION_LIST_RST)
            delete[] reinterpret_cast<char*>(message->lParam);
    }
    // Handled at once on the page's thread, without going through the queue.
    handleAnswer(answer);
}

void CMyNelvo::handleAnswer(const RobotAnswer& answer)
{
    // Null, not an empty array, marks an answer without text; for a listing that means the folder
    // is done.
    const QByteArray* text = answer.hasText ? &answer.text : nullptr;
    if (answer.msg == WM_MSG_GET_ROBOT_ACTION_LIST_RST)
        processGetRobotActionListRsp(answer.wParam, text);
    else if (answer.msg == WM_MSG_DELETE_ROBOT_ACTION_RST)
        processDeleteRobotActionRsp(static_cast<emDeleteRobotActionRsp>(answer.wParam), text);
}

// --- listing ----------------------------------------------------------------------------------

void CMyNelvo::requestRobotActionList()
{
    // Appends the robot's action folder and its download folder, then asks for the first unless a
    // listing is already running.
    initReqActionPath();
    requestNextActionPath();
}

void CMyNelvo::initReqActionPath()
{
    m_actionPathQueue.push(CConfigs::getRobotDirAction());
    m_actionPathQueue.push(CConfigs::getRobotDirMyDownload());
}

void CMyNelvo::requestNextActionPath()
{
    // One folder at a time: the answers name no folder, so they belong to the one asked.
    if (m_bListing || m_actionPathQueue.isEmpty())
        return;
    QString folder;
    if (!m_actionPathQueue.pop(folder)) {
        log(QStringLiteral("Pop action path to read failed"));
        return;
    }
    if (folder.isEmpty())
        return;
    requestRobotAction(folder);
    log(QStringLiteral("Start request action from path %1").arg(m_strCurFolder));
}

void CMyNelvo::requestRobotAction(const QString& folder)
{
    // Recorded even when nothing is sent, since the answers are filed under it.
    m_strCurFolder = folder;
    if (!g_pRobotController || folder.isEmpty())
        return;
    const QByteArray bytes = folder.toUtf8();
    // True only when the request went out; while it stays true no other folder is asked for.
    m_bListing = g_pRobotController->Req_RobotActionList(bytes.constData(), bytes.size());
}

void CMyNelvo::processGetRobotActionListRsp(uint wParam, const QByteArray* name)
{
    // A zero wParam means the listing failed: the remaining folders are dropped, so nothing more
    // is asked for.
    if (wParam == 0) {
        m_bListing = false;
        m_actionPathQueue.clear();
        CMessageBox::critical(this, tr("Error"), tr("Get robot action list failed!"), QMessageBox::Ok);
        return;
    }
    // An answer with no name ends the current folder: the table is rebuilt from all names so far,
    // and the next folder is asked for.
    if (!name) {
        m_bListing = false;
        updateTable();
        log(QStringLiteral("Get robot action list from %1 success!").arg(m_strCurFolder));
        requestNextActionPath();
        return;
    }
    // A name with no folder being listed (the page was reset meanwhile) has no place.
    if (m_strCurFolder.isEmpty())
        return;
    // For example, folder "A" and name "wave.hts" give "A/wave.hts"; a path already listed is not
    // added twice.
    addActionToVector(m_strCurFolder + QLatin1Char('/') + QString::fromUtf8(*name));
}

void CMyNelvo::addActionToVector(const QString& path)
{
    if (!m_actionList.contains(path))
        m_actionList.append(path);
}

void CMyNelvo::updateTable()
{
    CTableWidget* table = ui->tableActionList;
    // The table is rebuilt from scratch on each change, with rows sorted by full path.
    table->clearContents();
    table->setRowCount(0);
    std::sort(m_actionList.begin(), m_actionList.end());
    for (const QString& path : qAsConst(m_actionList)) {
        if (!path.isEmpty())
            addActionToTable(path);
    }
    ui->labActionCnt->setText(tr("Total action count ") + QString::number(m_actionList.size()));

    // The rows are new: the row under the mouse gets its colour and its button back.
    if (m_nHoverRow >= 0 && m_nHoverRow < table->rowCount()) {
        paintRow(m_nHoverRow, true);
        placeRowDeleteButton();
    } else {
        m_nHoverRow = -1;
        m_pActionItemDelete->hide();
    }
    updateSelAllCheckBoxState();
}

void CMyNelvo::addActionToTable(const QString& path)
{
    CTableWidget* table = ui->tableActionList;
    const int row = table->rowCount();
    table->insertRow(row);

    // The box is a cell widget; the empty item under it gives paintRow something to colour in that
    // column.
    auto* box = new QCheckBox;
    box->setObjectName(QStringLiteral("rowCheckBox"));
    table->setCellWidget(row, kCheckColumn, box);
    connect(box, &QCheckBox::stateChanged, this, &CMyNelvo::slotOnRowCheckBoxStateChanged);
    table->setItem(row, kCheckColumn, new QTableWidgetItem);

    const QString fileName = QFileInfo(path).fileName();
    // Shows the file name up to its first dot: "wave.hts" shows "wave", and a name with no dot
    // shows whole, since left(-1) returns all of it.
    auto* name = new QTableWidgetItem(fileName.left(fileName.indexOf(QLatin1Char('.'))));
    // The full path is kept for deletion, because the shown text drops the folder and the
    // extension.
    name->setData(Qt::UserRole, path);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    name->setFont(font);
    name->setForeground(QColor(0xd3, 0xd3, 0xd3));
    table->setItem(row, kNameColumn, name);

    // An empty item whose rectangle places the shared delete button (placeRowDeleteButton).
    table->setItem(row, kOperateColumn, new QTableWidgetItem);
}

// --- check boxes ------------------------------------------------------------------------------

void CMyNelvo::updateSelAllCheckBoxState()
{
    // The header box is checked only when the state is Checked; the delete button is enabled for
    // any state other than Unchecked.
    const Qt::CheckState state = CTableWidget::getAllCheckBoxCheckedState(ui->tableActionList, kCheckColumn);
    m_pSelAllCheckBox->setChecked(state == Qt::Checked);
    setDeleteButtonState(state != Qt::Unchecked);
}

void CMyNelvo::slotOnTableRowChanged(int nRowCount)
{
    Q_UNUSED(nRowCount);
    updateSelAllCheckBoxState();
}

void CMyNelvo::slotOnRowCheckBoxStateChanged(int state)
{
    Q_UNUSED(state);
    updateSelAllCheckBoxState();
}

void CMyNelvo::slotOnSelAllCheckBoxClicked(bool checked)
{
    // Every row takes the header box's new state; the recompute then sets the header box and the
    // delete button from the rows.
    CTableWidget::setAllCheckBoxs(ui->tableActionList, kCheckColumn, checked ? Qt::Checked : Qt::Unchecked);
    updateSelAllCheckBoxState();
}

void CMyNelvo::setDeleteButtonState(bool enable)
{
    ui->pbDelete->setEnabled(enable);
}

// --- deleting ---------------------------------------------------------------------------------

void CMyNelvo::slotOnDeleteSelectItemsButtonClicked()
{
    // A new selection replaces whatever was still waiting. A request already sent still gets its
    // answer, and the deletions then go on with this list.
    m_deleteQueue.clear();
    m_deleteBacklog.clear();
    CTableWidget* table = ui->tableActionList;
    for (int row = 0; row < table->rowCount(); ++row) {
        auto* box = qobject_cast<QCheckBox*>(table->cellWidget(row, kCheckColumn));
        QTableWidgetItem* name = table->item(row, kNameColumn);
        if (!box || !box->isChecked() || !name)
            continue;
        const QString path = name->data(Qt::UserRole).toString();
        if (!path.isEmpty())
            queueDeletion(path);
    }
    deleteOneActionInQueue();
}

void CMyNelvo::slotOnDeleteRowItemButtonClicked()
{
    CTableWidget* table = ui->tableActionList;
    // Acts on the row under the mouse, which is the row the shared button sits over.
    if (m_nHoverRow < 0 || m_nHoverRow >= table->rowCount())
        return;
    QTableWidgetItem* name = table->item(m_nHoverRow, kNameColumn);
    const QString path = name ? name->data(Qt::UserRole).toString() : QString();
    if (!path.isEmpty())
        queueDeletion(path);
    // Unlike the selection button, this adds to the pending deletions instead of replacing them.
    deleteOneActionInQueue();
}

void CMyNelvo::queueDeletion(const QString& path)
{
    // A full queue never waits for room: the rest waits behind it and enters as it drains.
    if (!m_deleteBacklog.isEmpty() || !m_deleteQueue.push(path))
        m_deleteBacklog.append(path);
}

void CMyNelvo::deleteOneActionInQueue()
{
    // Strictly one request at a time: the next goes when the robot has answered this one.
    if (m_bDeleting)
        return;
    // Backlog paths move into the queue, in order, while it has room.
    while (!m_deleteBacklog.isEmpty() && m_deleteQueue.push(m_deleteBacklog.first()))
        m_deleteBacklog.removeFirst();
    if (m_deleteQueue.isEmpty())
        return;
    QString path;
    if (!m_deleteQueue.pop(path)) {
        log(QStringLiteral("Pop action to delete failed"));
        return;
    }
    if (!path.isEmpty())
        deleteActionItem(path);
}

void CMyNelvo::deleteActionItem(const QString& path)
{
    if (!g_pRobotController)
        return;
    QByteArray bytes = path.toUtf8();
    // The byte count sent stops at the first zero byte, so it matches the text a C-string reader
    // sees.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // True only when the request went out; only the robot's answer clears it again.
    m_bDeleting = g_pRobotController->Req_DeleteRobotAction(bytes.constData(), bytes.size());
}

void CMyNelvo::deleteActionFromVector(const QString& path)
{
    // Removes a listed path only when the robot's path matches it exactly.
    m_actionList.removeOne(path);
}

void CMyNelvo::processDeleteRobotActionRsp(emDeleteRobotActionRsp result, const QByteArray* path)
{
    const QString text = path ? QString::fromUtf8(*path) : QString();
    switch (result) {
    case eDeleteRobotActionSuccess:
        log(QStringLiteral("Delete action %1 successfully").arg(text));
        deleteActionFromVector(text);
        updateTable();
        break;
    case eDeleteRobotActionNotExist:
        log(QStringLiteral("Delete action failed. Action not exist: %1").arg(text));
        CMessageBox::critical(this, tr("Error"), tr("Delete action failed. Action not exist!"), QMessageBox::Ok);
        break;
    case eDeleteRobotActionFailed:
        log(QStringLiteral("Delete action  failed: %1").arg(text));
        CMessageBox::critical(this, tr("Error"), tr("Delete action  failed!"), QMessageBox::Ok);
        break;
    case eDeleteRobotActionPlaying:
        log(QStringLiteral("Delete action failed. Action is playing: %1").arg(text));
        CMessageBox::critical(this, tr("Error"), tr("Delete action failed. Action is playing!"), QMessageBox::Ok);
        break;
    case eDeleteRobotActionNullFile:
        // A null-file answer is only logged, with no message box.
        log(QStringLiteral("Delete action file failed, null file"));
        break;
    case eDeleteRobotActionTimeout:
        log(QStringLiteral("Delete action timeout: %1").arg(text));
        CMessageBox::critical(this, tr("Error"), tr("Delete action timeout!"), QMessageBox::Ok);
        break;
    default:
        break;
    }
    // Whatever the answer, the next pending deletion goes now.
    m_bDeleting = false;
    deleteOneActionInQueue();
}

// --- hover and the row delete button -----------------------------------------------------------

void CMyNelvo::paintRow(int row, bool hovered)
{
    CTableWidget* table = ui->tableActionList;
    // Out-of-range rows, including the -1 meaning no hover row, are ignored.
    if (row < 0 || row >= table->rowCount())
        return;
    const QBrush brush = hovered ? QBrush(kHoverColour) : QBrush(Qt::transparent);
    for (int column = 0; column < table->columnCount(); ++column) {
        if (QTableWidgetItem* item = table->item(row, column))
            item->setBackground(brush);
    }
}

void CMyNelvo::resetHoverRow(int row)
{
    // Moves only the hover colour; the caller sets m_nHoverRow.
    if (row == m_nHoverRow)
        return;
    paintRow(m_nHoverRow, false);
    paintRow(row, true);
}

void CMyNelvo::placeRowDeleteButton()
{
    CTableWidget* table = ui->tableActionList;
    QTableWidgetItem* operate = table->item(m_nHoverRow, kOperateColumn);
    if (!operate || !m_pActionItemDelete)
        return;
    // The cell is in the viewport's coordinates, the button a child of the table: below the
    // header by the header's height.
    const QRect cell = table->visualItemRect(operate);
    const int x = cell.left() + (cell.width() - m_pActionItemDelete->width()) / 2;
    // For example, an 80-wide operate cell at x 516 and an 18-wide button give x 547; a cell at
    // top 60 and height 30 with a 17-high button gives y 60 + 6 + 34 = 100 under the 34-pixel
    // header.
    const int y = cell.top() + (cell.height() - m_pActionItemDelete->height()) / 2
                  + table->horizontalHeader()->height();
    m_pActionItemDelete->move(x, y);
    m_pActionItemDelete->show();
}

void CMyNelvo::slotOnTableCellEnter(int nRow, int nCol)
{
    Q_UNUSED(nCol);
    resetHoverRow(nRow);
    // The hover row and the button follow only a row that has an operate item.
    if (ui->tableActionList->item(nRow, kOperateColumn) && m_pActionItemDelete) {
        m_nHoverRow = nRow;
        placeRowDeleteButton();
    }
}

void CMyNelvo::slotOnTableScrollValueChanged(int nValue)
{
    Q_UNUSED(nValue);
    if (m_nHoverRow < 0)
        return;
    // Re-enters the same row index, so the button follows that row to its new place.
    slotOnTableCellEnter(m_nHoverRow, kOperateColumn);
}

bool CMyNelvo::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the table clears the hover colour and hides the shared button; the event still goes
    // on to the base filter.
    if (watched == ui->tableActionList
        && (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave)) {
        paintRow(m_nHoverRow, false);
        m_nHoverRow = -1;
        m_pActionItemDelete->hide();
    }
    return VEXWidget::eventFilter(watched, event);
}

// --- firmware and the port ----------------------------------------------------------------------

void CMyNelvo::checkSystemEmbedUpdate()
{
    VEXUpdateAdministrator::getInstance()->checkUpdateSystemsEmbedded(false);
}

void CMyNelvo::slotOnGetSystemEmbedVersionInfo(QString strCurrentVersion, QString strLatestVersion, int nStatus)
{
    ui->labCurVersionText->setText(strCurrentVersion);
    ui->labLatestVersionText->setText(strLatestVersion);
    // Updating is offered only for status 1.
    ui->pbUpdate->setVisible(nStatus == 1);
}

void CMyNelvo::slotOnUpdateButtonClicked()
{
    VEXUpdateAdministrator::getInstance()->updateSystemEmbedVersion();
}

void CMyNelvo::slotOnPortOpenChanged(BOOL bConnected)
{
    // Losing the robot's port closes the page.
    if (!bConnected)
        close();
}

void CMyNelvo::resetData()
{
    ui->labCurVersionText->setText(tr("Unknown"));
    ui->labLatestVersionText->setText(tr("Unknown"));
    ui->pbUpdate->hide();
    setDeleteButtonState(false);
    ui->tableActionList->clearContents();
    ui->tableActionList->setRowCount(0);
    m_nHoverRow = -1;
    m_pActionItemDelete->hide();
    m_actionList.clear();
    m_deleteQueue.clear();
    m_deleteBacklog.clear();
    // With no current folder, late list names are dropped (processGetRobotActionListRsp).
    m_strCurFolder.clear();
}

void CMyNelvo::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // Calls VEXWidget's paintEvent overload that takes the widget; the event itself is not passed
    // on.
    VEXWidget::paintEvent(static_cast<QWidget*>(this));
}
