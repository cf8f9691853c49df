// DownloadWidget: construction, the listing, the rows, the buttons of the hovered row, the
// download signals of the client, and moving the frameless window.
#include "DownloadWidget.h"
#include "ui_DownloadWidget.h"

#include "ActUpdateMangr.h"
#include "ActionFolderGuard.h"
#include "ActionLibResources.h"
#include "CDesktopServices.h"
#include "CTableWidget.h"
#include "DownloadWidgetRows.h"
#include "FileDirHandle.h"
#include "GlobalConfig.h"
#include "ListConstants.h"
#include "NelvotronLog.h"
#include "Util.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOption>
#include <QUrl>

#include <limits>

using namespace DownloadRows;

namespace {

// Height of the table's header; resizeEvent centres the select-all box vertically in it.
const int kHeaderHeight = 34;
// Band at the window's top, in pixels, in which a left press may drag the frameless window.
const int kTitleBandHeight = 38;
// Left offsets of the pause, delete and open buttons within the operations cell. They are 24
// pixels apart, and each button is 16 wide.
const int kPauseButtonOffset = 8;
const int kDeleteButtonOffset = 32;
const int kOpenButtonOffset = 56;

// Style of a 16-pixel picture button: the named resource picture normally, and its "_sel" variant
// while pressed. "icon_openfile" gives ":/res/images/icon_openfile.png" and
// ":/res/images/icon_openfile_sel.png".
QString styleOfPicture(const char* image)
{
    const QString normal = QStringLiteral(":/res/images/%1.png").arg(QLatin1String(image));
    const QString pressed = QStringLiteral(":/res/images/%1_sel.png").arg(QLatin1String(image));
    return QStringLiteral("QPushButton{background: transparent;border-image: url(%1);width:16px;height:16px;}"
                          "QPushButton:pressed{background: transparent;border-image: url(%2);width:16px;height:16px;}")
        .arg(normal, pressed);
}

// Index into rowButtonStyle's table; the order must match the order of the styles listed there.
enum RowButtonLook { StopLook, ResumeLook, DeleteLook, OpenLook };

const QString& rowButtonStyle(RowButtonLook look)
{
    // Built once on first use and kept for the program's life, so a reference can be returned and
    // setButtonStyle can compare sheets by text.
    static const QString styles[] = {styleOfPicture("icon_download_stop"), styleOfPicture("icon_download_resume"),
                                     styleOfPicture("icon_download_delete"), styleOfPicture("icon_openfile")};
    return styles[look];
}

void setButtonStyle(QPushButton* button, const QString& style)
{
    // This runs on every cell entered, and setting the same sheet again would restyle and resize
    // the button for nothing.
    if (button->styleSheet() == style)
        return;
    button->setStyleSheet(style);
    button->adjustSize(); // the style gives the size the button is centred by
}

// The whole percentage of done in total; -1 when there is none to show: an unknown total
// (0 or less) or a quotient that no int holds.
int percentOf(qint64 done, qint64 total)
{
    // Example: 512 of 2048 bytes gives 25. A total of 0 gives -1, and callers then show 0 or leave
    // the bar as it is.
    if (total <= 0)
        return -1;
    const double percent = double(done) / double(total) * 100.0;
    // Values at or below -1, and values too large for an int, give -1. A quotient between -1 and 0
    // passes and truncates to 0, and one above 100 also passes, so callers check the range
    // themselves.
    if (!(percent > -1.0) || percent >= double(std::numeric_limits<int>::max()))
        return -1;
    return int(percent);
}

// Paints every item the row has, and cells without an item stay unpainted. A row outside the
// table, such as the -1 of no hovered row, does nothing.
void setRowBackground(QTableWidget* table, int row, const QColor& color)
{
    if (row < 0 || row >= table->rowCount())
        return;
    for (int column = 0; column < table->columnCount(); ++column) {
        if (QTableWidgetItem* item = table->item(row, column))
            item->setData(Qt::BackgroundRole, QBrush(color));
    }
}

} // namespace

// Builds the columns and header, the select-all box, the three row buttons shared by all rows, the
// button connections and the record write timer, then lists the stored downloads. The client's
// signals are connected only when g_actupdatemgr exists.
DownloadWidget::DownloadWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_DownloadWidget)
{
    initActionLibResources(); // the library style sheet and its pictures
    registerActItemDataMetaType();
    m_ui->setupUi(this);
    // A frameless top-level window. With the translucent background, only what paintEvent draws
    // from the style sheet is seen.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    CTableWidget* table = m_ui->tableWidgetDownload;
    table->setColumnCount(kColumnCount);
    table->setHorizontalHeaderLabels({QString(), tr("Name"), tr("Size"), tr("Date Downloaded"), tr("Status"),
                                      tr("Syncing"), tr("Operations")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // Nothing in it is selected or typed into: a click leaves no focus shade over a status.
    table->setFocusPolicy(Qt::NoFocus);
    table->setFrameShape(QFrame::NoFrame);
    table->setShowGrid(false);
    table->verticalHeader()->setVisible(false);
    QHeaderView* header = table->horizontalHeader();
    header->setFixedHeight(kHeaderHeight);
    header->setDefaultAlignment(Qt::AlignCenter);
    if (QTableWidgetItem* nameHeader = table->horizontalHeaderItem(kNameColumn))
        nameHeader->setTextAlignment(Qt::AlignCenter);
    // Tracking makes cellEntered fire on plain hovering, with no button held. The event filter
    // catches the pointer leaving the table.
    table->setMouseTracking(true);
    table->installEventFilter(this);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling moves the rows under a still pointer, so the row buttons have to be placed again.
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &DownloadWidget::slotOnTableVScrollValueChanged);
    connect(table, &QTableWidget::cellEntered, this, &DownloadWidget::OnCellEntered);
    connect(table, &CTableWidget::sigRowCountChanged, this, &DownloadWidget::onRowCountChanged);
    table->startRowChangeTimer(1000);

    // The select-all box stands over the check-box column's header section. It is a plain
    // child of the header, placed by resizeEvent: as an index widget it would be deleted
    // with the table's first row.
    m_pCheckBoxSelAll = new QCheckBox(header);
    m_pCheckBoxSelAll->setObjectName(QStringLiteral("checkBox_selall"));
    connect(m_pCheckBoxSelAll, &QCheckBox::clicked, this, &DownloadWidget::OnSelAllCheckBoxClicked);

    m_ui->pbCloseWin->hide();
    // The close button only hides the window; the widget and its rows stay.
    connect(m_ui->pbClose, &QPushButton::clicked, this, &QWidget::hide);

    // -1 marks no hovered row, no current cell and no action under the pointer.
    m_nHoverRow = m_nCurActionId = m_nCurRow = m_nCurColumn = -1;
    m_ui->pbAddToSyncList->setEnabled(false);

    // There is one set of row buttons, created hidden as children of the table. placeRowButtons
    // moves them to whichever row is hovered.
    const struct {
        QPushButton** button;
        const char* name;
        void (DownloadWidget::*slot)();
    } rowButtons[] = {
        {&m_pBtnItemPause, "pbDownloadItemPause", &DownloadWidget::OnPauseBtnClicked},
        {&m_pBtnItemDelete, "pbDownloadItemDelete", &DownloadWidget::OnDeleteBtnClicked},
        {&m_pBtnItemOpen, "pbDownloadItemOpen", &DownloadWidget::OnOpenBtnClicked},
    };
    for (const auto& rowButton : rowButtons) {
        auto* button = new QPushButton(table);
        button->setObjectName(QLatin1String(rowButton.name));
        button->hide();
        connect(button, &QPushButton::clicked, this, rowButton.slot);
        *rowButton.button = button;
    }

    connect(m_ui->pbPause, &QPushButton::clicked, this, &DownloadWidget::OnPauseSelBtnClicked);
    connect(m_ui->pbAllStart, &QPushButton::clicked, this, &DownloadWidget::OnStartAllBtnClicked);
    connect(m_ui->pbDelete, &QPushButton::clicked, this, &DownloadWidget::OnDeleteSelBtnClicked);
    connect(m_ui->pbOpenFolder, &QPushButton::clicked, this, &DownloadWidget::OnOpenFolderBtnClicked);
    connect(m_ui->pbAddToSyncList, &QPushButton::clicked, this, &DownloadWidget::OnAddToSyncListclicked);
    connect(m_ui->checkBoxNotAdded, &QCheckBox::clicked, this, &DownloadWidget::OnCheckBoxNotAddedClicked);

    m_bPressed = false;

    // While the timer runs, progress records are only marked in m_pendingRecordWrites, and its
    // timeout writes them in one pass.
    m_recordWriteTimer.setSingleShot(true);
    m_recordWriteTimer.setInterval(kRecordWriteIntervalMs);
    connect(&m_recordWriteTimer, &QTimer::timeout, this, &DownloadWidget::writePendingRecords);

    if (g_actupdatemgr) {
        connect(g_actupdatemgr, &CActUpdateMangr::SigDownloadProgress, this, &DownloadWidget::OnDownloadProgress);
        connect(g_actupdatemgr, &CActUpdateMangr::SigStartDownload, this, &DownloadWidget::OnStartDownload);
        connect(g_actupdatemgr, &CActUpdateMangr::SigHasPausedDownload, this, &DownloadWidget::OnHasPausedDownload);
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnDownloadFinish, this, &DownloadWidget::slotOnDownloadFinish);
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnDownloadRefused, this, &DownloadWidget::slotOnDownloadRefused);
    }
    connect(table, &QTableWidget::currentCellChanged, this, &DownloadWidget::onCurrentCellChanged);

    setDefaultStyle();
    // InitItems runs last: AddDownloadItem fills cells and cell widgets of the table set up above.
    InitItems();
}

DownloadWidget::~DownloadWidget()
{
    // Byte counts not yet written would be lost to the next start.
    writePendingRecords();
    delete m_ui;
}

// The sheet is read from a resource file; if that file cannot be opened, the window keeps its
// default look.
void DownloadWidget::setDefaultStyle()
{
    QFile sheet(ActionLibStyle::pagesStyleSheet());
    if (sheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

// Lists downloaded actions first, but only those whose local file still exists, then the
// downloading actions not yet listed. Request id -1 builds the unfinished ones as paused rows.
void DownloadWidget::InitItems()
{
    if (!g_actupdatemgr)
        return;
    QMap<int, ActItemData> downloaded;
    CActUpdateMangr::GetDownloadedActList(downloaded);
    for (const ActItemData& item : qAsConst(downloaded)) {
        if (QFileInfo::exists(item.localPath))
            AddDownloadItem(-1, item, 0, 0);
    }
    std::vector<ActItemData> downloading;
    CActUpdateMangr::GetDownloadingActList(downloading);
    for (const ActItemData& item : downloading) {
        // A downloading record of a listed downloaded action is one its finish could not
        // remove: it must not turn the finished row into a paused one.
        if (getRowByActionID(item.actionId) < 0)
            AddDownloadItem(-1, item, 0, 0);
    }
}

// Builds or rebuilds the row of itemData's action. An existing row is removed and inserted again
// at the same index, keeping its check mark; a new action goes to the end. The two byte counts are
// unused, because progress comes from itemData.
void DownloadWidget::AddDownloadItem(int requestID, ActItemData itemData, qint64, qint64)
{
    CTableWidget* table = m_ui->tableWidgetDownload;
    const int actionId = itemData.actionId;
    int row = getRowByActionID(actionId);
    // Only an item that knows its size replaces the stored record.
    if (row >= 0 && itemData.actionSize != 0)
        m_mapActItemData[actionId] = itemData;
    bool checked = false;
    if (row >= 0) {
        checked = isRowChecked(row);
        removeDownloadRow(row);
    } else {
        row = table->rowCount();
    }
    table->insertRow(row);

    auto* idItem = new QTableWidgetItem;
    idItem->setData(kActionIdRole, actionId);
    table->setItem(row, kIdColumn, idItem);
    // The stored record is the one later progress updates. It is set here only for an action not
    // yet stored; otherwise only through the size-bearing replacement above.
    if (!m_mapActItemData.contains(actionId))
        m_mapActItemData.insert(actionId, itemData);
    // The check box lies over the id item, which keeps the action id under kActionIdRole for
    // lookups by row.
    auto* box = new QCheckBox(table);
    box->setChecked(checked);
    connect(box, &QCheckBox::clicked, this, &DownloadWidget::OnItemCheckBoxClicked);
    table->setCellWidget(row, kIdColumn, box);

    table->setItem(row, kNameColumn, textItem(itemData.actionName, kColorGrey));
    table->setItem(row, kSizeColumn, textItem(sizeText(itemData.actionSize), kColorGrey));
    table->setItem(row, kDateColumn, textItem(downloadDateText(itemData.localPath), kColorGrey));

    QTableWidgetItem* statusItem = textItem(QString(), kColorBlue);
    table->setItem(row, kStatusColumn, statusItem);
    if (isItemStatus(actionId, eItemFailed)) {
        // Listed again: nothing of it to resume.
        statusItem->setText(tr("Download failed"));
        statusItem->setForeground(QColor(QLatin1String(kColorRed)));
    } else if (itemData.hasDownloaded == itemData.actionSize && itemData.actionSize != 0) {
        statusItem->setText(tr("Downloaded"));
        addItemStatus(actionId, eItemDownloaded);
    } else {
        auto* bar = new QProgressBar(table);
        // The bar's object name holds the action id, which getActionIDByProgressBar reads back.
        bar->setObjectName(QString::number(actionId));
        bar->setTextVisible(true);
        const int percent = percentOf(itemData.hasDownloaded, itemData.actionSize);
        // Example: 300 of 1200 bytes shows 25. An unknown size, or a count beyond the size, shows
        // 0.
        bar->setValue(percent >= 0 && percent <= 100 ? percent : 0);
        table->setCellWidget(row, kStatusColumn, bar);
        m_mapProgressBar.insert(actionId, bar);
        // A request id of 0 or more marks a download running now. -1, as from InitItems, lists the
        // row as paused until it is resumed.
        if (requestID >= 0) {
            removeItemStatus(actionId, eItemPaused);
            addItemStatus(actionId, eItemDownloading);
        } else {
            removeItemStatus(actionId, eItemDownloading);
            addItemStatus(actionId, eItemPaused);
        }
    }

    table->setItem(row, kSyncColumn,
                   textItem(isItemStatus(actionId, eItemAdded) ? tr("Added") : tr("Not added"), kColorRed));
    // This empty item is needed: placeRowButtons finds the cell's rectangle through it and does
    // nothing without it.
    table->setItem(row, kOperationColumn, new QTableWidgetItem);
    table->setRowHeight(row, kRowHeight);
}

bool DownloadWidget::isRowChecked(int row) const
{
    const QCheckBox* box = CTableWidget::cellCheckBox(m_ui->tableWidgetDownload, row, kIdColumn);
    return box && box->isChecked();
}

// The bar leaves the map only when the map holds that very bar, so a newer bar of the same action
// stays registered.
void DownloadWidget::removeDownloadRow(int row)
{
    CTableWidget* table = m_ui->tableWidgetDownload;
    if (row < 0 || row >= table->rowCount())
        return;
    auto* bar = qobject_cast<QProgressBar*>(table->cellWidget(row, kStatusColumn));
    const int actionId = getActionIDByRow(row);
    if (bar && m_mapProgressBar.value(actionId) == bar)
        m_mapProgressBar.remove(actionId);
    table->removeRow(row); // the row's cell widgets are disposed of with it
}

// The map is emptied before the rows go, since clearContents disposes of the bars it points at.
void DownloadWidget::clearDownloadRows()
{
    CTableWidget* table = m_ui->tableWidgetDownload;
    m_mapProgressBar.clear();
    table->clearContents();
    table->setRowCount(0);
}

// ---- hover and the row buttons ----

void DownloadWidget::OnCellEntered(int row, int column)
{
    // Moves the hover shade from the previous row to this one and records this row as hovered and
    // current. The action id changes only when the row has an id item; otherwise the previous id
    // stays.
    CTableWidget* table = m_ui->tableWidgetDownload;
    if (row != m_nHoverRow) {
        setRowBackground(table, m_nHoverRow, Constants::COLOR_ITEM_HOVER_CLEAR);
        setRowBackground(table, row, Constants::COLOR_ITEM_HOVER);
    }
    m_nHoverRow = m_nCurRow = row;
    m_nCurColumn = column;
    if (table->item(row, kIdColumn))
        m_nCurActionId = getActionIDByRow(row);
    placeRowButtons();
}

void DownloadWidget::placeRowButtons()
{
    // Shows the buttons for the current row's status. Pause appears only while downloading (stop
    // look) or paused (resume look), delete appears unless downloading, and open always appears.
    CTableWidget* table = m_ui->tableWidgetDownload;
    QTableWidgetItem* operations = table->item(m_nCurRow, kOperationColumn);
    if (!m_pBtnItemPause || !m_pBtnItemDelete || !m_pBtnItemOpen || !operations)
        return;
    // The buttons are children of the table, not of its viewport: the header's height
    // lies between the two.
    const QRect cell = table->visualItemRect(operations);
    const int headerHeight = table->horizontalHeader()->height();
    // Centred vertically in the cell. For a 40-pixel cell at top 100, a 34-pixel header and a
    // 16-pixel button: y = 100 + 34 + 12 = 146.
    auto place = [&](QPushButton* button, int offset) {
        button->move(cell.left() + offset, cell.top() + headerHeight + (cell.height() - button->height()) / 2);
    };

    const bool downloading = isItemStatus(m_nCurActionId, eItemDownloading);
    const bool paused = isItemStatus(m_nCurActionId, eItemPaused);
    // With neither bit set, the pause button keeps its last look but is hidden.
    if (downloading)
        setButtonStyle(m_pBtnItemPause, rowButtonStyle(StopLook));
    else if (paused)
        setButtonStyle(m_pBtnItemPause, rowButtonStyle(ResumeLook));
    place(m_pBtnItemPause, kPauseButtonOffset);
    m_pBtnItemPause->setVisible(downloading || paused);

    setButtonStyle(m_pBtnItemDelete, rowButtonStyle(DeleteLook));
    place(m_pBtnItemDelete, kDeleteButtonOffset);
    // Hidden during a download, as deleteActionAtRow refuses that case.
    m_pBtnItemDelete->setVisible(!downloading);

    setButtonStyle(m_pBtnItemOpen, rowButtonStyle(OpenLook));
    place(m_pBtnItemOpen, kOpenButtonOffset);
    m_pBtnItemOpen->show();
}

void DownloadWidget::hideRowButtons()
{
    m_pBtnItemPause->hide();
    m_pBtnItemDelete->hide();
    m_pBtnItemOpen->hide();
}

bool DownloadWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the table clears the hover shade, forgets the hovered row, the current cell and the
    // action, and hides the row buttons.
    if (watched == m_ui->tableWidgetDownload
        && (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave)) {
        if (m_nHoverRow != -1) {
            setRowBackground(m_ui->tableWidgetDownload, m_nHoverRow, Constants::COLOR_ITEM_HOVER_CLEAR);
            m_nHoverRow = m_nCurRow = m_nCurColumn = m_nCurActionId = -1;
        }
        hideRowButtons();
    }
    // The event is passed on and never filtered out.
    return QWidget::eventFilter(watched, event);
}

void DownloadWidget::slotOnTableVScrollValueChanged(int)
{
    // The rows moved under the pointer: the buttons follow the hovered index.
    OnCellEntered(m_nHoverRow, 0);
}

void DownloadWidget::onCurrentCellChanged(int currentRow, int currentColumn, int, int)
{
    // The current cell also moves m_nCurRow, which placeRowButtons reads, until the pointer enters
    // another cell.
    m_nCurRow = currentRow;
    m_nCurColumn = currentColumn;
}

// Acts on the action under the pointer, m_nCurActionId, not on the current cell.
void DownloadWidget::OnPauseBtnClicked()
{
    if (!g_actupdatemgr)
        return;
    if (isItemStatus(m_nCurActionId, eItemDownloading)) {
        g_actupdatemgr->PauseDownload(m_nCurActionId); // the bits change when the client confirms
    } else if (isItemStatus(m_nCurActionId, eItemPaused)) {
        // Resuming sends the stored record and switches the status and the button look at once,
        // without waiting for the client.
        g_actupdatemgr->ResumeDownload(m_mapActItemData.value(m_nCurActionId));
        removeItemStatus(m_nCurActionId, eItemPaused);
        addItemStatus(m_nCurActionId, eItemDownloading);
        setButtonStyle(m_pBtnItemPause, rowButtonStyle(StopLook));
    }
}

void DownloadWidget::OnDeleteBtnClicked()
{
    CTableWidget* table = m_ui->tableWidgetDownload;
    // The buttons stand on the hovered row: they delete its action, whatever cell is current.
    const int row = m_nCurActionId < 0 ? -1 : getRowByActionID(m_nCurActionId);
    qDebug() << "nCurRow:" << row;
    if (row < 0)
        return;
    table->setEnabled(false);
    const bool deleted = deleteActionAtRow(row, "OnDeleteBtnClicked");
    table->setEnabled(true);
    if (!deleted || table->rowCount() == 0)
        return;
    // The buttons move to the row now at the deleted index, or to the new last row. Example:
    // deleting row 3 of 4 leaves rows 0 to 2, so row 2 is entered.
    OnCellEntered(row < table->rowCount() ? row : row - 1, m_nCurColumn);
}

// Refuses when the action has no stored record, when there is no client, or while the action
// downloads. Otherwise the row and both client records go, the package folder is cleared only if
// it passes the action-folder guard, and the stored record is forgotten. operation names the
// caller in the log line.
bool DownloadWidget::deleteActionAtRow(int row, const char* operation)
{
    const int actionId = getActionIDByRow(row);
    if (!m_mapActItemData.contains(actionId) || !g_actupdatemgr)
        return false;
    if (isItemStatus(actionId, eItemDownloading))
        return false;
    const ActItemData record = m_mapActItemData.value(actionId);
    removeDownloadRow(row);
    g_actupdatemgr->RemoveDownloadingActInfo(record.guid);
    g_actupdatemgr->RemoveDownloadedActInfo(record.guid);
    if (!record.localPath.isEmpty()) {
        const QString folder = CFileDirHandle::getFileDirPath(record.localPath);
        QString why;
        // A folder that is outside the action folder, is the action folder itself, or is reached
        // through a link is kept, and the refusal is logged.
        if (isFolderInsideActionFolder(g_sActPath, folder, &why)) {
            CFileDirHandle::clearDir(folder, true);
        } else {
            NelvotronLog::getInstance()->printError(
                QStringLiteral("%1: the folder %2 of action %3 %4; its files are kept")
                    .arg(QLatin1String(operation), folder)
                    .arg(actionId)
                    .arg(why));
        }
    }
    m_mapActItemData.remove(actionId);
    return true;
}

void DownloadWidget::OnOpenBtnClicked()
{
    // Opens the folder holding the action's local file, behind the same guard as deletion.
    if (!m_mapActItemData.contains(m_nCurActionId))
        return;
    const QString path = m_mapActItemData.value(m_nCurActionId).localPath;
    if (path.isEmpty())
        return;
    const QString folder = CFileDirHandle::getFileDirPath(path);
    QString why;
    if (!isFolderInsideActionFolder(g_sActPath, folder, &why)) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("OnOpenBtnClicked: the folder %1 of action %2 %3; not opened")
                .arg(folder)
                .arg(m_nCurActionId)
                .arg(why));
        return;
    }
    CDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// ---- the client's download signals ----

void DownloadWidget::OnStartDownload(int requestID, ActItemData itemData, qlonglong bytesReceived,
                                     qlonglong bytesTotal)
{
    removeItemStatus(itemData.actionId, eItemFailed); // asked for again
    AddDownloadItem(requestID, itemData, bytesReceived, bytesTotal);
    // The downloading bit is set whatever the request id; with a negative id the row was just
    // built paused, so it carries both bits.
    addItemStatus(itemData.actionId, eItemDownloading);
}

void DownloadWidget::OnDownloadProgress(int, int nActionID, qlonglong bytesReceived, qlonglong bytesTotal)
{
    // No event loop runs in here: a click or a further step is handled after this one.
    if (!m_mapProgressBar.contains(nActionID))
        return;
    // The last step is the one whose received count equals a known total.
    const bool last = bytesTotal > 0 && bytesReceived == bytesTotal;
    auto record = m_mapActItemData.find(nActionID);
    if (record != m_mapActItemData.end()) {
        // The stored count follows each report, and the percentage uses the stored size, not
        // bytesTotal.
        record->hasDownloaded = bytesReceived;
        const int percent = percentOf(record->hasDownloaded, record->actionSize);
        // Up to 99 %, the bar moves and the action counts as downloading again; 100 % is shown
        // only on the last step. Example: 990 of 1000 stored bytes shows 99.
        if (percent >= 0 && percent <= 99) {
            if (QProgressBar* bar = m_mapProgressBar.value(nActionID))
                bar->setValue(percent);
            removeItemStatus(nActionID, eItemDownloaded);
            removeItemStatus(nActionID, eItemPaused);
            addItemStatus(nActionID, eItemDownloading);
        } else if (last) {
            if (QProgressBar* bar = m_mapProgressBar.value(nActionID))
                bar->setValue(100);
        }
        // Progress records are written at most once per interval, but the last step is written at
        // once.
        storeDownloadingRecord(nActionID, last);
    }
    // The last bytes do not finish the row: the package is checked and unpacked first, and
    // the client then reports it finished or refused.
}

void DownloadWidget::OnHasPausedDownload(int nActionID)
{
    removeItemStatus(nActionID, eItemDownloading);
    addItemStatus(nActionID, eItemPaused);
    // The shared pause button switches to its resume look whatever row it stands on. The record is
    // written at once, so the paused count is kept.
    setButtonStyle(m_pBtnItemPause, rowButtonStyle(ResumeLook));
    if (m_mapActItemData.contains(nActionID))
        storeDownloadingRecord(nActionID, true);
}

void DownloadWidget::slotOnDownloadFinish(int nActionId)
{
    removeItemStatus(nActionId, eItemDownloading);
    removeItemStatus(nActionId, eItemPaused);
    addItemStatus(nActionId, eItemDownloaded);
    m_pendingRecordWrites.remove(nActionId); // the client moves the record itself
    endRowDownload(nActionId, tr("Downloaded"), kColorBlue);
}

void DownloadWidget::slotOnDownloadRefused(int nActionId)
{
    removeItemStatus(nActionId, eItemDownloading);
    removeItemStatus(nActionId, eItemPaused);
    // A refused row stays listed as failed, and AddDownloadItem shows it as failed again if it is
    // listed anew.
    addItemStatus(nActionId, eItemFailed);
    m_pendingRecordWrites.remove(nActionId); // the client dropped the record
    endRowDownload(nActionId, tr("Download failed"), kColorRed);
}

void DownloadWidget::endRowDownload(int actionId, const QString& text, const char* color)
{
    if (!m_mapProgressBar.contains(actionId))
        return; // a row rebuilt as finished, or one no longer listed
    // take removes the bar from the map, so later progress for this action returns early in
    // OnDownloadProgress.
    QProgressBar* bar = m_mapProgressBar.take(actionId);
    CTableWidget* table = m_ui->tableWidgetDownload;
    const int row = getRowByActionID(actionId);
    // A bar that is no longer in its row's cell, or whose row is gone, is disposed of directly.
    if (row >= 0 && table->cellWidget(row, kStatusColumn) == bar)
        table->removeCellWidget(row, kStatusColumn); // disposes of the bar, deferred
    else if (bar)
        bar->deleteLater();
    if (row >= 0) {
        if (QTableWidgetItem* status = table->item(row, kStatusColumn)) {
            status->setText(text);
            status->setForeground(QColor(QLatin1String(color)));
        }
    }
}

void DownloadWidget::storeDownloadingRecord(int actionId, bool now)
{
    if (!g_actupdatemgr)
        return;
    // Within a running interval, a write that is not urgent only marks the action pending.
    // Otherwise the record is written, and a new interval starts if none is running.
    if (!now && m_recordWriteTimer.isActive()) {
        m_pendingRecordWrites.insert(actionId);
        return;
    }
    m_pendingRecordWrites.remove(actionId);
    g_actupdatemgr->UpdateDownloadingActInfo(m_mapActItemData.value(actionId));
    if (!m_recordWriteTimer.isActive())
        m_recordWriteTimer.start();
}

void DownloadWidget::writePendingRecords()
{
    // The set is swapped out first, so actions marked during the writes belong to the next pass.
    const QSet<int> pending = std::exchange(m_pendingRecordWrites, QSet<int>());
    if (!g_actupdatemgr || pending.isEmpty())
        return;
    for (int actionId : pending) {
        if (m_mapActItemData.contains(actionId))
            g_actupdatemgr->UpdateDownloadingActInfo(m_mapActItemData.value(actionId));
    }
    // A new interval starts only after something was written, so an idle interval ends without
    // another.
    m_recordWriteTimer.start();
}

// ---- lookups and status bits ----

int DownloadWidget::getActionIDByRow(const int& row) const
{
    const QTableWidgetItem* item = m_ui->tableWidgetDownload->item(row, kIdColumn);
    // -1 for a row without an id item, including a row index outside the table.
    return item ? item->data(kActionIdRole).toInt() : -1;
}

int DownloadWidget::getRowByActionID(const int& actionId) const
{
    const CTableWidget* table = m_ui->tableWidgetDownload;
    // Linear search over the rows; -1 when the action is not listed.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (getActionIDByRow(row) == actionId)
            return row;
    }
    return -1;
}

int DownloadWidget::getActionIDByProgressBar(const QProgressBar* bar) const
{
    if (!bar)
        return -1;
    bool ok = false;
    // A bar name that is not a decimal number gives -1.
    const int actionId = bar->objectName().toInt(&ok, 10);
    return ok ? actionId : -1;
}

int DownloadWidget::getItemStatus(int actionId) const
{
    // An action never seen has no bits.
    return m_mapItemStatus.value(actionId, 0);
}

bool DownloadWidget::isItemStatus(int actionId, ItemStatus bits) const
{
    return (getItemStatus(actionId) & bits) != 0;
}

void DownloadWidget::addItemStatus(int actionId, ItemStatus bits)
{
    // operator[] creates a missing entry at 0 before the bits are set.
    m_mapItemStatus[actionId] |= bits;
}

void DownloadWidget::removeItemStatus(int actionId, ItemStatus bits)
{
    auto entry = m_mapItemStatus.find(actionId);
    // Clearing bits of an unknown action adds no entry.
    if (entry != m_mapItemStatus.end())
        *entry &= ~int(bits);
}

// ---- the window itself ----

void DownloadWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    CTableWidget* table = m_ui ? m_ui->tableWidgetDownload : nullptr;
    if (!table)
        return;
    // 76 pixels are taken from the width before it is shared out. The shares total 1.0: a
    // 1076-pixel window gives w = 1000, and the name column 280.
    const int w = width() - 76;
    const double shares[kColumnCount] = {0.04, 0.28, 0.10, 0.15, 0.16, 0.15, 0.12};
    for (int column = 0; column < kColumnCount; ++column)
        table->setColumnWidth(column, int(w * shares[column]));
    if (m_pCheckBoxSelAll) {
        const QSize box = m_pCheckBoxSelAll->sizeHint();
        const int section = table->horizontalHeader()->sectionSize(kIdColumn);
        // Centred in the id column's header section. For a 40-wide section and a 16-by-16 box, x =
        // 12 and y = (34 - 16) / 2 = 9.
        m_pCheckBoxSelAll->setGeometry((section - box.width()) / 2, (kHeaderHeight - box.height()) / 2,
                                       box.width(), box.height());
    }
}

// Draws the style sheet's background, which a plain QWidget subclass does not draw by itself.
void DownloadWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void DownloadWidget::mousePressEvent(QMouseEvent* event)
{
    // Only a left press can start a drag; the press point is kept in screen coordinates.
    if (event->button() == Qt::LeftButton) {
        m_ptPress = event->globalPos();
        m_bPressed = true;
    } else {
        m_bPressed = false;
    }
    QWidget::mousePressEvent(event);
}

void DownloadWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_bPressed = false;
    QWidget::mouseReleaseEvent(event);
}

void DownloadWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Drags only when the press point, mapped into the window, lies in the title band. Each move
    // shifts the window by the pointer's travel since the last event.
    if (m_bPressed && QRect(0, 0, width(), kTitleBandHeight).contains(mapFromGlobal(m_ptPress))) {
        move(mapToParent(event->globalPos() - m_ptPress));
        m_ptPress = event->globalPos();
    }
    QWidget::mouseMoveEvent(event);
}
