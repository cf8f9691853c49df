#pragma once
// The robot link behind g_pRobotController: the robot's port state, an observer subject
// that reports what the robot answers, and the requests of the robot action manager.
#include "IRobotLink.h"
#include "RobotControllerMessages.h"
#include "wqObserver.h"

#include <QAtomicInt>
#include <QMutex>
#include <QObject>

#include <deque>
#include <mutex>

class QWidget;

class CRobotController : public QObject, public wqLib::wqObserverSubjectBase
{
    Q_OBJECT
public:
    explicit CRobotController(QObject* parent = nullptr);
    ~CRobotController() override;

    // Whether the robot's port is open. Any thread.
    bool GetPortOpenState() const;

    // Opens the port when it is closed, closes it when it is open; false when there is no
    // robot link (nothing changes then).
    bool TogglePort();
    bool OpenPort();
    bool ClosePort();

    // The files of a robot folder (UTF-8 bytes and their number); false without a link.
    bool Req_RobotActionList(const char* folder, int length);
    // Deletes one robot file (UTF-8 bytes and their number); false without a link.
    bool Req_DeleteRobotAction(const char* path, int length);

    // Attaches the robot link (not owned; null detaches). The program attaches none.
    void setRobotLink(IRobotLink* link);
    IRobotLink* robotLink() const;

    // --- reports of the robot link (any thread) ---------------------------------------
    // The port opened or closed: WM_MSG_ROBOT_PORT_STATE_CHANGED to the subject's observers
    // on the calling thread, then PortOpenChanged on the controller's own thread.
    void reportPortState(bool open);
    // A message of the robot to the subject's observers on the calling thread; the TF-card
    // status goes to the process-wide bus too, where the main window listens.
    void reportMessage(int msgId, uint wParam, long lParam);

signals:
    // Emitted on the controller's thread (the GUI thread), once per reported change.
    void PortOpenChanged(int bOpen);

private slots:
    void deliverPortStates();

private:
    mutable QMutex m_mutex;
    IRobotLink* m_pLink = nullptr;
    QAtomicInt m_bPortOpen;
    // Port changes reported on the robot link's thread, waiting for the controller's thread.
    // Handed over under a plain mutex so that ThreadSanitizer sees every hand-over.
    std::mutex m_stateMutex;
    std::deque<int> m_pendingStates;
};

// The robot link of the process, made by CreateRobotController; null before.
extern CRobotController* g_pRobotController;

// Makes the process's robot link into g_pRobotController once (a second call keeps it) and
// returns whether it exists. The controller lives until the process ends.
bool CreateRobotController(QWidget* parent);
