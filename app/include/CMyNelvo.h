#pragma once
// "My Nelvo": the robot's firmware versions with an update button, and the action files
// stored on the connected robot. The page asks the robot link for the files of the robot's
// action folder and of its download folder, lists them with check boxes, and deletes the
// checked files (or the file of the row under the mouse) strictly one request at a time.
// Nothing in the program opens it; whoever does calls requestRobotActionList and
// checkSystemEmbedUpdate and connects the update module's versions and the port state.
#include "CWQQueue.h"
#include "RobotControllerMessages.h"
#include "ThreadWaker.h"
#include "VEXWidget.h"
#include "wqObserver.h"
#include "wqTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <mutex>

class QCheckBox;
class QPushButton;
class QTableWidget;
class Ui_CMyNelvo;

class CMyNelvo : public VEXWidget, public wqLib::wqObserverBase
{
    Q_OBJECT
public:
    explicit CMyNelvo(QWidget* parent = nullptr);
    ~CMyNelvo() override;

    // Lists the robot's action folder, then its download folder.
    void requestRobotActionList();
    // Asks the update module for the robot firmware's versions.
    void checkSystemEmbedUpdate();
    void resetData();

    // The robot paths found so far, without duplicates.
    QList<QString> actionList() const { return m_actionList; }
    int hoverRow() const { return m_nHoverRow; }
    // A folder's listing was asked for and its end has not come yet.
    bool isListing() const { return m_bListing; }
    // How many deletions wait in the queue at most; further checked files wait behind it.
    void setDeleteQueueCapacity(int capacity);

public slots:
    void slotOnGetSystemEmbedVersionInfo(QString strCurrentVersion, QString strLatestVersion, int nStatus);
    void slotOnPortOpenChanged(BOOL bConnected);

private slots:
    void slotOnTableRowChanged(int nRowCount);
    void slotOnRowCheckBoxStateChanged(int state);
    void slotOnSelAllCheckBoxClicked(bool checked);
    void slotOnDeleteSelectItemsButtonClicked();
    void slotOnDeleteRowItemButtonClicked();
    void slotOnTableCellEnter(int nRow, int nCol);
    void slotOnUpdateButtonClicked();
    void slotOnTableScrollValueChanged(int nValue);

protected:
    // Runs on the robot link's thread: the answer waits in the page's own queue for the GUI
    // thread.
    void OnNotify(wqLib::wqObserverSubjectBase* subject, int msg, uint context, uint wParam,
                  long lParam) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // An answer of the robot, its texts already read on the sender's thread.
    struct RobotAnswer
    {
        int msg = 0;
        uint wParam = 0;
        bool hasText = false;
        QByteArray text;
    };

    void initTable();
    void initReqActionPath();
    void requestNextActionPath();
    void requestRobotAction(const QString& folder);
    void processGetRobotActionListRsp(uint wParam, const QByteArray* name);
    void processDeleteRobotActionRsp(emDeleteRobotActionRsp result, const QByteArray* path);
    void handleAnswer(const RobotAnswer& answer);
    void runQueuedAnswers();
    void updateTable();
    void addActionToTable(const QString& path);
    void deleteActionFromVector(const QString& path);
    void deleteOneActionInQueue();
    void deleteActionItem(const QString& path);
    void queueDeletion(const QString& path);
    void resetHoverRow(int row);
    void placeRowDeleteButton();
    void paintRow(int row, bool hovered);
    void updateSelAllCheckBoxState();
    void setDeleteButtonState(bool enable);
    void addActionToVector(const QString& path);

    int m_nHoverRow = -1;
    QString m_strCurFolder;
    CWQQueue<QString> m_actionPathQueue{100};
    QList<QString> m_actionList;
    CWQQueue<QString> m_deleteQueue{100};
    // Checked files that did not fit in the deletion queue; they enter it as it drains.
    QStringList m_deleteBacklog;
    // A request is out and its answer has not come yet: the next one waits for it.
    bool m_bListing = false;
    bool m_bDeleting = false;
    QPushButton* m_pActionItemDelete = nullptr;
    QCheckBox* m_pSelAllCheckBox = nullptr;
    Ui_CMyNelvo* ui = nullptr;

    // Answers that came on the robot link's thread, oldest first.
    std::mutex m_answerMutex;
    std::deque<RobotAnswer> m_answers;
    CThreadWaker m_answerWaker;
};
