#pragma once
// The download list window: every finished download and every download under way, one row
// per action, with its progress; buttons on the hovered row pause, resume, delete and open
// an action, the bottom row acts on the checked rows, and finished actions are handed to
// the robot's sync list. The window holds no network code: it calls the web-service client
// g_actupdatemgr and follows its download signals.
//
// The work is split over files by job: DownloadWidget.cpp (construction, listing, the row
// buttons, the download signals), DownloadWidgetCommands.cpp (check boxes, the bottom row,
// the sync list's answers, the robot state).
#include "ActItemData.h"
#include "VEXActionLibGlobal.h"
#include "wqTypes.h"

#include <QElapsedTimer>
#include <QMap>
#include <QPoint>
#include <QSet>
#include <QTimer>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QProgressBar;
class QPushButton;
class Ui_DownloadWidget;

class VEXACTIONLIB_EXPORT DownloadWidget : public QWidget
{
    Q_OBJECT
public:
    // Status bits of an action, or-ed together; they are set and cleared one at a time, so
    // a queued download carries eItemDownloading and eItemPaused until its first data.
    enum ItemStatus {
        eItemDownloading = 0x01, // the download runs, or has been queued
        eItemDownloaded = 0x02,  // the package is complete
        eItemPaused = 0x04,      // the download is stopped and can be resumed
        eItemNotAdded = 0x08,    // the sync page took the action off its sync list
        eItemAdded = 0x10,       // the sync page put the action on its sync list
        eItemFailed = 0x20,      // the download ended without a package to keep
    };

    explicit DownloadWidget(QWidget* parent = nullptr);
    ~DownloadWidget() override;

    // The status bits of an action; 0 for an action the window has never seen.
    int getItemStatus(int actionId) const;

signals:
    // The checked finished actions handed to the sync list; the vector lives only during
    // the (direct) call.
    void SigAddToSyncList(QVector<ActItemData>& vecActtion);

public slots:
    void slotOnDownloadFinish(int nActionId);
    void slotOnDownloadRefused(int nActionId);
    void OnCheckBoxNotAddedClicked(bool checked);
    void OnPortOpenChanged(BOOL bOpen);
    void OnAddedAction(const QString& sFilePath);
    void OnRemoveAction(const QString& sFilePath);
    void slotOnReceiveRobotTFCardStatus(bool bHasTFCard);

protected slots:
    void OnStartDownload(int requestID, ActItemData itemData, qlonglong bytesReceived, qlonglong bytesTotal);
    void OnDownloadProgress(int requestID, int nActionID, qlonglong bytesReceived, qlonglong bytesTotal);
    void OnHasPausedDownload(int nActionID);
    void OnCellEntered(int row, int column);
    void OnPauseBtnClicked();
    void OnDeleteBtnClicked();
    void OnOpenBtnClicked();
    void slotOnTableVScrollValueChanged(int nValue);

    void OnItemCheckBoxClicked(bool checked);
    void OnSelAllCheckBoxClicked(bool checked);
    void onRowCountChanged(int nRowCount);
    void OnPauseSelBtnClicked();
    void OnStartAllBtnClicked();
    void OnDeleteSelBtnClicked();
    void OnOpenFolderBtnClicked();
    void OnAddToSyncListclicked();

private slots:
    void onCurrentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void writePendingRecords();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddDownloadItem(int requestID, ActItemData itemData, qint64, qint64);
    void InitItems();
    void setDefaultStyle();
    int getActionIDByRow(const int& row) const;
    int getRowByActionID(const int& actionId) const;
    int getActionIDByProgressBar(const QProgressBar* bar) const;
    bool isItemStatus(int actionId, ItemStatus bits) const;
    void addItemStatus(int actionId, ItemStatus bits);
    void removeItemStatus(int actionId, ItemStatus bits);

    // Removes a row together with its progress bar's entry, so that no later progress step
    // or finish reaches the bar the table disposes of.
    void removeDownloadRow(int row);
    // Ends a row's download: its bar gives way to text of that colour in the Status column.
    void endRowDownload(int actionId, const QString& text, const char* color);
    // Empties the table and the bar entries.
    void clearDownloadRows();
    // Deletes the action of a row: its row, both records, its package folder (only when that
    // lies strictly inside the action folder) and the window's record. A running download
    // is kept; false when nothing was deleted. operation begins the log line of a refusal.
    bool deleteActionAtRow(int row, const char* operation);
    bool isRowChecked(int row) const;
    // Marks the first row whose package folder holds the file the sync page reported.
    void markSyncAnswer(const QString& sFilePath, bool added);
    // The checked rows that show an action, from the first.
    QVector<int> checkedRows() const;
    void placeRowButtons();
    void hideRowButtons();
    // Stores an action's byte count in its downloading record: at once, or with the next
    // write when one went out less than kRecordWriteIntervalMs ago.
    void storeDownloadingRecord(int actionId, bool now);

    Ui_DownloadWidget* m_ui = nullptr;
    int m_nHoverRow = -1;
    int m_nCurActionId = -1;
    int m_nCurRow = -1;
    int m_nCurColumn = -1;
    QPushButton* m_pBtnItemPause = nullptr;
    QPushButton* m_pBtnItemDelete = nullptr;
    QPushButton* m_pBtnItemOpen = nullptr;
    QCheckBox* m_pCheckBoxSelAll = nullptr;
    QMap<int, ActItemData> m_mapActItemData;
    QMap<int, int> m_mapItemStatus;
    QMap<int, QProgressBar*> m_mapProgressBar;
    QPoint m_ptPress;
    bool m_bPressed = false;

    // Rewriting the record file at every piece of a download costs more than the download:
    // a running download's byte count is written at most every kRecordWriteIntervalMs, and
    // always at a pause and at the last piece.
    static const int kRecordWriteIntervalMs = 250;
    QTimer m_recordWriteTimer;
    QSet<int> m_pendingRecordWrites;
};
