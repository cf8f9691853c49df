// The main window's observer messages - a login request, the robot's memory-card (TF
// card) status, the playback state that locks the file and undo buttons while something
// plays - and the "Undo" and "Redo" buttons driven by the undo manager.
#include "MainWindowWidget.h"

#include "CMessageBox.h"
#include "NelvotronLog.h"
#include "RobotControllerMessages.h"
#include "VEXLogin.h"
#include "VEXUndoRedoManager.h"
#include "ui_MainWindowWidget.h"


// --- observer messages ---------------------------------------------------------------------

void MainWindowWidget::OnNotify(int nMsgID, uint dwContext, uint wParam, long lParam)
{
    // The handlers touch widgets, which live on the GUI thread: a message sent on another
    // thread (the robot link reports from its own) waits there in the window's queue. The
    // GUI thread is woken through a pipe rather than a posted Qt event, so nothing of Qt's
    // is made on the sender's thread and freed on the GUI thread.
    if (std::this_thread::get_id() != m_guiThread) {
        {
            std::lock_guard<std::mutex> lock(m_queuedNotifyMutex);
            m_queuedNotifies.push_back({nMsgID, dwContext, wParam, lParam});
        }
        m_queuedNotifyWaker.wake();
        return;
    }
    // From the GUI thread at once, within the sender's call: a login request returns to
    // its sender only when the dialog has closed.
    handleNotify(nMsgID, dwContext, wParam, lParam);
}

void MainWindowWidget::runQueuedNotifies()
{
    m_queuedNotifyWaker.clear();
    for (;;) {
        QueuedNotify next;
        {
            std::lock_guard<std::mutex> lock(m_queuedNotifyMutex);
            if (m_queuedNotifies.empty())
                return;
            next = m_queuedNotifies.front();
            m_queuedNotifies.pop_front();
        }
        handleNotify(next.nMsgID, next.dwContext, next.wParam, next.lParam);
    }
}

void MainWindowWidget::handleNotify(int nMsgID, uint dwContext, uint wParam, long lParam)
{
    Q_UNUSED(dwContext);
    switch (nMsgID) {
    case NOTIFY_MSG_LOGIN_REQUEST:
        onUserLogin();
        break;
    case WM_MSG_ROBOT_TF_CARD_STATUS:
        doProcessUTFCardMsg(wParam, lParam);
        break;
    case NOTIFY_MSG_PLAY_MOTION:
    case NOTIFY_MSG_PLAY_MUSIC:
    case NOTIFY_MSG_UNITED_PLAY:
        doProcessSimulateMsg(nMsgID, static_cast<emPlayStatus>(lParam));
        break;
    default:
        break;
    }
}

void MainWindowWidget::doProcessUTFCardMsg(uint wParam, long lParam)
{
    Q_UNUSED(lParam);
    if (wParam != 0) {
        NelvotronLog::getInstance()->printDebug(QStringLiteral("Find robot TF card"));
    } else {
        // Every time it is reported: the user waits on it.
        CMessageBox::critical(this, tr("Warning"), tr("Failed to detected the TF card of robot"),
                              QMessageBox::Ok, QMessageBox::NoButton);
    }
    emit sigOnRcvRobotTFCardStatus(wParam != 0);
}

void MainWindowWidget::doProcessSimulateMsg(int nMsgID, emPlayStatus eStatus)
{
    // All three playback messages act alike.
    Q_UNUSED(nMsgID);
    switch (static_cast<int>(eStatus)) {
    case 1: // playing
        setButtonStatus(false);
        break;
    case 2: // paused
    case 3: // stopped
    case 4: // ended
        setButtonStatus(true);
        break;
    default:
        break;
    }
}

void MainWindowWidget::setButtonStatus(bool bEnable)
{
    ui->pbNew->setEnabled(bEnable);
    ui->pbOpen->setEnabled(bEnable);
    // Unlocked, Undo and Redo offer only what the undo manager holds.
    const VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    ui->pbUndo->setEnabled(bEnable && undo && undo->getUndoListSize() > 0);
    ui->pbRedo->setEnabled(bEnable && undo && undo->getRedoListSize() > 0);
}

// --- undo and redo ---------------------------------------------------------------------------

void MainWindowWidget::slotOnUndo()
{
    // The manager sends the undo message to the module that owns the operation.
    if (VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance())
        undo->executeUndoOperation();
}

void MainWindowWidget::slotOnRedo()
{
    if (VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance())
        undo->executeRedoOperation();
}

void MainWindowWidget::slotOnUndoListSizeChanged(int nSize)
{
    ui->pbUndo->setEnabled(nSize > 0);
}

void MainWindowWidget::slotOnRedoListSizeChanged(int nSize)
{
    ui->pbRedo->setEnabled(nSize > 0);
}
