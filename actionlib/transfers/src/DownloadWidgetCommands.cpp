// DownloadWidget: what acts on more than the hovered row - the check boxes, the bottom
// row's commands, "Show only not added", the hand-over to the sync list and the sync
// page's answers, and the robot state that enables "Add to sync list".
#include "DownloadWidget.h"
#include "ui_DownloadWidget.h"

#include "ActUpdateMangr.h"
#include "CDesktopServices.h"
#include "CMessageBox.h"
#include "CTableWidget.h"
#include "DownloadWidgetRows.h"
#include "GlobalConfig.h"

#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

using namespace DownloadRows;

namespace {

// The folder part of a path as the sync page reports it: the text before the last
// separator, or the whole text without one.
QString folderOf(const QString& path)
{
    const int separator = path.lastIndexOf(QDir::separator());
    return separator < 0 ? path : path.left(separator);
}

// Disables a button for the length of a command.
class DisabledDuring
{
public:
    explicit DisabledDuring(QWidget* widget) : m_widget(widget) { m_widget->setEnabled(false); }
    ~DisabledDuring() { m_widget->setEnabled(true); }
    DisabledDuring(const DisabledDuring&) = delete;
    DisabledDuring& operator=(const DisabledDuring&) = delete;

private:
    QWidget* m_widget;
};

} // namespace

// ---- check boxes ----

void DownloadWidget::OnSelAllCheckBoxClicked(bool checked)
{
    CTableWidget::setAllCheckBoxs(m_ui->tableWidgetDownload, kIdColumn, checked ? Qt::Checked : Qt::Unchecked);
}

void DownloadWidget::OnItemCheckBoxClicked(bool)
{
    m_pCheckBoxSelAll->setChecked(CTableWidget::getAllCheckBoxCheckedState(m_ui->tableWidgetDownload, kIdColumn)
                                  == Qt::Checked);
}

void DownloadWidget::onRowCountChanged(int)
{
    OnItemCheckBoxClicked(false);
}

// ---- the bottom row ----

QVector<int> DownloadWidget::checkedRows() const
{
    QVector<int> rows;
    const CTableWidget* table = m_ui->tableWidgetDownload;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (isRowChecked(row) && table->item(row, kIdColumn))
            rows << row;
    }
    return rows;
}

void DownloadWidget::OnPauseSelBtnClicked()
{
    DisabledDuring busy(m_ui->pbPause);
    for (int row : checkedRows()) {
        const int actionId = getActionIDByRow(row);
        if (g_actupdatemgr && isItemStatus(actionId, eItemDownloading))
            g_actupdatemgr->PauseDownload(actionId); // the bits change when the client confirms
    }
}

void DownloadWidget::OnStartAllBtnClicked()
{
    DisabledDuring busy(m_ui->pbAllStart);
    for (int row : checkedRows()) {
        const int actionId = getActionIDByRow(row);
        if (!g_actupdatemgr || !isItemStatus(actionId, eItemPaused))
            continue;
        g_actupdatemgr->ResumeDownload(m_mapActItemData.value(actionId));
        removeItemStatus(actionId, eItemPaused);
        addItemStatus(actionId, eItemDownloading);
    }
}

void DownloadWidget::OnDeleteSelBtnClicked()
{
    CTableWidget* table = m_ui->tableWidgetDownload;
    DisabledDuring busyButton(m_ui->pbDelete);
    DisabledDuring busyTable(table);
    qDebug() << "DeleteStatusPre " << "RowCount:" << table->rowCount();
    // From the bottom up, so the rows not yet visited keep their places.
    const QVector<int> rows = checkedRows();
    for (auto row = rows.crbegin(); row != rows.crend() && g_actupdatemgr; ++row)
        deleteActionAtRow(*row, "OnDeleteSelBtnClicked"); // a running download stays
}

void DownloadWidget::OnOpenFolderBtnClicked()
{
    CDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(g_sActPath).absoluteFilePath()));
}

void DownloadWidget::OnCheckBoxNotAddedClicked(bool checked)
{
    CTableWidget* table = m_ui->tableWidgetDownload;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, kIdColumn) && isItemStatus(getActionIDByRow(row), eItemDownloading)) {
            CMessageBox::warning(this, QString(),
                                 tr("Finding some actions is downing! please wait or pause it first!"),
                                 QMessageBox::Ok, QMessageBox::NoButton);
            return;
        }
    }
    if (checked) {
        for (int row = table->rowCount() - 1; row >= 0; --row) {
            if (table->item(row, kIdColumn) && isItemStatus(getActionIDByRow(row), eItemAdded))
                removeDownloadRow(row);
        }
        return;
    }
    if (table->rowCount() >= m_mapActItemData.size())
        return;
    // Every record again, in ascending action id; no download runs at this point.
    clearDownloadRows();
    const QMap<int, ActItemData> records = m_mapActItemData;
    for (const ActItemData& record : records)
        AddDownloadItem(-1, record, 0, 0);
}

// ---- the sync list ----

void DownloadWidget::OnAddToSyncListclicked()
{
    QVector<ActItemData> actions;
    for (int row : checkedRows()) {
        const int actionId = getActionIDByRow(row);
        if (isItemStatus(actionId, eItemDownloading) || isItemStatus(actionId, eItemPaused)
            || isItemStatus(actionId, eItemAdded) || isItemStatus(actionId, eItemFailed))
            continue;
        actions.append(m_mapActItemData.value(actionId));
    }
    if (!actions.isEmpty())
        emit SigAddToSyncList(actions);
}

void DownloadWidget::OnAddedAction(const QString& sFilePath)
{
    markSyncAnswer(sFilePath, true);
}

void DownloadWidget::OnRemoveAction(const QString& sFilePath)
{
    markSyncAnswer(sFilePath, false);
}

void DownloadWidget::markSyncAnswer(const QString& sFilePath, bool added)
{
    const QString folder = folderOf(sFilePath);
    CTableWidget* table = m_ui->tableWidgetDownload;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!table->item(row, kIdColumn))
            continue;
        const int actionId = getActionIDByRow(row);
        const ActItemData record = m_mapActItemData.value(actionId);
        if (added && record.actionSonType > 6)
            return;
        if (folderOf(record.localPath) != folder)
            continue;
        if (QTableWidgetItem* sync = table->item(row, kSyncColumn))
            sync->setText(added ? tr("Added") : tr("Not added"));
        removeItemStatus(actionId, added ? eItemNotAdded : eItemAdded);
        addItemStatus(actionId, added ? eItemAdded : eItemNotAdded);
        return;
    }
}

// ---- the robot ----

void DownloadWidget::OnPortOpenChanged(BOOL bOpen)
{
    m_ui->pbAddToSyncList->setEnabled(bOpen != 0);
}

void DownloadWidget::slotOnReceiveRobotTFCardStatus(bool bHasTFCard)
{
    m_ui->pbAddToSyncList->setEnabled(bHasTFCard);
}
