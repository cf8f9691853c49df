// The robot link behind g_pRobotController: without a robot nothing can be asked; with a
// robot answering from its own thread the port state reaches GUI-thread receivers queued,
// the subject's observers hear the robot on the robot's thread, the TF-card status reaches
// the process-wide bus, and listings and deletions come back as the page expects them.
#include "NelvoTest.h"

#include "RobotController.h"
#include "ScriptedRobot.h"
#include "wqObserver.h"

#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Follows the controller's subject; keeps what arrives, from whatever thread.
class SubjectObserver : public wqLib::wqObserverBase
{
public:
    struct Message { int msg; uint wParam; QString text; bool onGuiThread; };

    explicit SubjectObserver(CRobotController* controller) { AddSubscribe(controller, 0, 1); }
    ~SubjectObserver() override
    {
        EnableRecvNotify(0);
        RemoveSubscribe();
    }

    void OnNotify(wqLib::wqObserverSubjectBase*, int msg, uint, uint wParam, long lParam) override
    {
        QString text;
        if (msg == WM_MSG_GET_ROBOT_ACTION_LIST_RST && lParam) {
            char* name = reinterpret_cast<char*>(lParam);
            text = QString::fromUtf8(name);
            delete[] name; // the receiver owns each listed name
        } else if (msg == WM_MSG_DELETE_ROBOT_ACTION_RST && lParam) {
            text = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
        }
        const bool onGuiThread = QThread::currentThread() == qApp->thread();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back({msg, wParam, text, onGuiThread});
    }

    // A copy of its own (a std::vector shares nothing with the one the robot appends to).
    std::vector<Message> messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

private:
    // A plain mutex: its ordering is visible to ThreadSanitizer.
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
};

class BusObserver : public wqLib::wqObserverBaseEx
{
public:
    BusObserver()
    {
        AddSubscribe({WM_MSG_ROBOT_TF_CARD_STATUS});
        EnableRecvNotify(1);
    }
    ~BusObserver() override { EnableRecvNotify(0); }
    void OnNotify(int, uint, uint wParam, long) override { last = int(wParam); ++count; }
    std::atomic<int> last{-1};
    std::atomic<int> count{0};
};

} // namespace

class TestRobotController : public QObject
{
    Q_OBJECT
private slots:
    void oneControllerPerProcess();
    void withoutRobotNothingCanBeAsked();
#ifndef ROBOTLINK_WITHOUT_QT_HANDOVER
    void portStateReachesGuiThreadQueued();
#endif
    void portThatCannotOpen();
    void linkDetachedWhileAnswering();
    void tfCardReachesTheBus();
    void listingAndDeleting();
};

void TestRobotController::oneControllerPerProcess()
{
    QVERIFY(CreateRobotController(nullptr));
    CRobotController* first = g_pRobotController;
    QVERIFY(first);
    QVERIFY(CreateRobotController(nullptr));
    QCOMPARE(g_pRobotController, first);
}

void TestRobotController::withoutRobotNothingCanBeAsked()
{
    CRobotController controller;
    QSignalSpy port(&controller, &CRobotController::PortOpenChanged);
    QVERIFY(!controller.TogglePort());
    QVERIFY(!controller.Req_RobotActionList("action", 6));
    QVERIFY(!controller.Req_DeleteRobotAction("action/a.hts", 12));
    QVERIFY(!controller.GetPortOpenState());
    QCOMPARE(port.count(), 0);
}

#ifndef ROBOTLINK_WITHOUT_QT_HANDOVER
void TestRobotController::portStateReachesGuiThreadQueued()
{
    CRobotController controller;
    SubjectObserver observer(&controller);
    QList<bool> onGuiThread;
    QList<int> states;
    QObject receiver;
    connect(&controller, &CRobotController::PortOpenChanged, &receiver, [&](int open) {
        onGuiThread << (QThread::currentThread() == qApp->thread());
        states << open;
    });
    CScriptedRobot robot(&controller);
    QVERIFY(controller.TogglePort()); // closed: asks to open
    QTRY_COMPARE(states, QList<int>{1});
    QVERIFY(controller.GetPortOpenState());
    QVERIFY(controller.TogglePort()); // open: asks to close
    QTRY_COMPARE(states, (QList<int>{1, 0}));
    QVERIFY(!controller.GetPortOpenState());
    QCOMPARE(onGuiThread, (QList<bool>{true, true}));
    // The subject's observers heard it on the robot's thread.
    const std::vector<SubjectObserver::Message> heard = observer.messages();
    QCOMPARE(int(heard.size()), 2);
    for (const SubjectObserver::Message& m : heard) {
        QCOMPARE(m.msg, int(WM_MSG_ROBOT_PORT_STATE_CHANGED));
        QVERIFY(!m.onGuiThread);
    }
    QCOMPARE(heard[0].wParam, 1u);
    QCOMPARE(heard[1].wParam, 0u);
}
#endif

void TestRobotController::portThatCannotOpen()
{
    CRobotController controller;
    CScriptedRobot robot(&controller);
    robot.setPortAvailable(false);
    QSignalSpy port(&controller, &CRobotController::PortOpenChanged);
    QVERIFY(!controller.OpenPort());
    QTest::qWait(20);
    QCOMPARE(port.count(), 0);
    QVERIFY(!controller.GetPortOpenState());
}

void TestRobotController::tfCardReachesTheBus()
{
    CRobotController controller;
    BusObserver bus;
    CScriptedRobot robot(&controller);
    robot.reportTFCard(false);
    QCOMPARE(bus.count.load(), 1);
    QCOMPARE(bus.last.load(), 0);
    robot.reportTFCard(true);
    QCOMPARE(bus.count.load(), 2);
    QCOMPARE(bus.last.load(), 1);
}

void TestRobotController::listingAndDeleting()
{
    CRobotController controller;
    SubjectObserver observer(&controller);
    CScriptedRobot robot(&controller);
    robot.setFolderFiles("action", {"b.hts", QString::fromUtf8("\xe8\x88\x9e.hts")});
    QVERIFY(controller.Req_RobotActionList("action", 6));
    QVERIFY(controller.Req_RobotActionList("nowhere", 7));
    robot.setDeleteResult(3);
    const QByteArray path = QString::fromUtf8("action/\xe8\x88\x9e.hts").toUtf8();
    QVERIFY(controller.Req_DeleteRobotAction(path.constData(), path.size()));
    QTRY_COMPARE(int(observer.messages().size()), 5);
    const std::vector<SubjectObserver::Message> heard = observer.messages();
    // Two names, the end of the folder, a failed listing, a deletion answer.
    QCOMPARE(heard[0].text, QString("b.hts"));
    QCOMPARE(heard[1].text, QString::fromUtf8("\xe8\x88\x9e.hts"));
    QCOMPARE(heard[2].wParam, 1u);
    QVERIFY(heard[2].text.isEmpty());
    QCOMPARE(heard[3].msg, int(WM_MSG_GET_ROBOT_ACTION_LIST_RST));
    QCOMPARE(heard[3].wParam, 0u);
    QCOMPARE(heard[4].msg, int(WM_MSG_DELETE_ROBOT_ACTION_RST));
    QCOMPARE(heard[4].wParam, 3u);
    QCOMPARE(heard[4].text, QString::fromUtf8(path));
    QCOMPARE(robot.deleteRequests(), 1);
}

void TestRobotController::linkDetachedWhileAnswering()
{
    // The GUI thread asks and lets the robot go while the robot's thread is still answering.
    CRobotController controller;
    SubjectObserver observer(&controller);
    for (int round = 0; round < 20; ++round) {
        auto robot = std::make_unique<CScriptedRobot>(&controller);
        robot->setFolderFiles("action", {"a.hts", "b.hts", "c.hts"});
        for (int i = 0; i < 5; ++i)
            QVERIFY(controller.Req_RobotActionList("action", 6));
        robot.reset();
        QVERIFY(controller.robotLink() == nullptr);
        QVERIFY(!controller.Req_RobotActionList("action", 6));
    }
    // Whatever was answered came whole: names, then the end of the folder.
    const std::vector<SubjectObserver::Message> heard = observer.messages();
    QCOMPARE(int(heard.size()) % 4, 0);
}

NELVO_TEST_MAIN(TestRobotController)
#include "tst_robotcontroller.moc"
