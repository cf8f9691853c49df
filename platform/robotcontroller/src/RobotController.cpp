/*
 * Passes the GUI thread's port and file requests to the attached IRobotLink and relays the link's
 * answers back. The link pointer sits behind m_mutex and is read once per request, so each call
 * uses the link it saw, even if another thread detaches it meanwhile. A port report stores the
 * atomic state, notifies observers at once on the reporting thread, and queues the state for
 * deliverPortStates, which emits PortOpenChanged later on the controller's thread in report order.
 */
#include "RobotController.h"

#include "NelvotronLog.h"

#include <QMetaObject>
#include <QMutexLocker>

CRobotController* g_pRobotController = nullptr;

CRobotController::CRobotController(QObject* parent)
    : QObject(parent)
{
}

CRobotController::~CRobotController() = default;

bool CRobotController::GetPortOpenState() const
{
    // The acquire load pairs with the release store in reportPortState: a thread that sees the new
    // state also sees what the reporting thread wrote before storing it.
    return m_bPortOpen.loadAcquire() != 0;
}

void CRobotController::setRobotLink(IRobotLink* link)
{
    QMutexLocker lock(&m_mutex);
    m_pLink = link;
}

IRobotLink* CRobotController::robotLink() const
{
    QMutexLocker lock(&m_mutex);
    return m_pLink;
}

bool CRobotController::TogglePort()
{
    // Decided by the last reported state, not by a request still pending: two toggles before the
    // link reports both ask to open.
    return GetPortOpenState() ? ClosePort() : OpenPort();
}

bool CRobotController::OpenPort()
{
    IRobotLink* link = robotLink();
    if (!link) {
        NelvotronLog::getInstance()->printDebug(QStringLiteral("No robot is connected"));
        return false;
    }
    return link->requestPortOpen(true);
}

bool CRobotController::ClosePort()
{
    IRobotLink* link = robotLink();
    // Unlike OpenPort, a missing link is not logged here.
    return link && link->requestPortOpen(false);
}

bool CRobotController::Req_RobotActionList(const char* folder, int length)
{
    IRobotLink* link = robotLink();
    if (!link || !folder || length <= 0)
        return false;
    // QByteArray copies the bytes, so the caller's buffer only has to live for this call.
    return link->requestActionList(QByteArray(folder, length));
}

bool CRobotController::Req_DeleteRobotAction(const char* path, int length)
{
    IRobotLink* link = robotLink();
    if (!link || !path || length <= 0)
        return false;
    return link->requestDeleteAction(QByteArray(path, length));
}

void CRobotController::reportPortState(bool open)
{
    // Stored before observers hear of it, so an observer that calls GetPortOpenState already reads
    // the new value.
    m_bPortOpen.storeRelease(open ? 1 : 0);
    NotifyObservers(WM_MSG_ROBOT_PORT_STATE_CHANGED, 0, open ? 1 : 0, 0);
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // One entry per report: open then close reported quickly give two signals, 1 then 0, not
        // just the latest state.
        m_pendingStates.push_back(open ? 1 : 0);
    }
    // The queued call runs on the controller thread's event loop; one run may drain several
    // entries, and the later queued runs then find the deque empty.
    QMetaObject::invokeMethod(this, "deliverPortStates", Qt::QueuedConnection);
}

void CRobotController::deliverPortStates()
{
    for (;;) {
        int state = 0;
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            // Ending only on an empty deque also drains entries pushed while earlier signals were
            // being emitted.
            if (m_pendingStates.empty())
                return;
            state = m_pendingStates.front();
            m_pendingStates.pop_front();
        }
        // Emitted outside the lock, so a slot that triggers another report cannot block on
        // m_stateMutex.
        emit PortOpenChanged(state);
    }
}

void CRobotController::reportMessage(int msgId, uint wParam, long lParam)
{
    NotifyObservers(msgId, 0, wParam, lParam);
    // Every other id reaches only this subject's observers.
    if (msgId == WM_MSG_ROBOT_TF_CARD_STATUS)
        wqLib::NotifyObservers(msgId, 0, wParam, lParam);
}

bool CreateRobotController(QWidget* parent)
{
    Q_UNUSED(parent);
    if (!g_pRobotController) {
        // Lives as long as the process: the robot link may report until the very end.
        static CRobotController controller;
        g_pRobotController = &controller;
    }
    return g_pRobotController != nullptr;
}
