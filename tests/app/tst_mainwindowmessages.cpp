// The main window's observer messages and edit buttons: the robot's memory-card status
// sent from a worker thread (one box, on the GUI thread, for each missing card, and one
// signal each time), the playback statuses that lock and free New, Open, Undo and Redo (the
// freed Undo and Redo following the undo manager's lists), the undo manager's list sizes,
// and Undo and Redo clicked with a real step in the manager.
#include "NelvoTest.h"

#include "AppTestSupport.h"
#include "ActUpdateMangr.h"
#include "CMessageBox.h"
#include "LoopbackWebService.h"
#include "MainWindowWidget.h"
#include "RobotController.h"
#include "RobotControllerMessages.h"
#include "VEXBase.h"
#include "VEXUndoRedoManager.h"
#include "wqObserver.h"

#include <QPushButton>

#include <memory>
#include <thread>

class TestMainWindowMessages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void memoryCardStatus_data();
    void memoryCardStatus();
    void playbackLocksTheButtons_data();
    void playbackLocksTheButtons();
    void undoListSizes_data();
    void undoListSizes();
    void undoAndRedoRunTheManager();

private:
    QPushButton* button(const char* name) const { return m_window->findChild<QPushButton*>(QLatin1String(name)); }

    std::unique_ptr<LoopbackWebService> m_service;
    MainWindowWidget* m_window = nullptr;
};

void TestMainWindowMessages::initTestCase()
{
    // No plugin folders: the client's first network manager then starts no D-Bus thread of
    // Qt's, whose uninstrumented hand-overs ThreadSanitizer would report (the platform
    // plugin is loaded already; nothing here needs another).
    QCoreApplication::setLibraryPaths(QStringList());
    m_service = std::make_unique<LoopbackWebService>();
    QString error;
    QVERIFY2(AppTest::startServiceAndHub(*m_service, -1, &error), qPrintable(error));
    QVERIFY(CreateRobotController(nullptr));
}

void TestMainWindowMessages::cleanupTestCase()
{
    AppTest::deleteHub();
}

void TestMainWindowMessages::init()
{
    VEXUndoRedoManager::getInstance()->clearAllList();
    CMessageBox::clearShown();
    m_window = MainWindowWidget::instance();
}

void TestMainWindowMessages::cleanup()
{
    delete m_window;
    m_window = nullptr;
    VEXUndoRedoManager::getInstance()->clearAllList();
}

void TestMainWindowMessages::memoryCardStatus_data()
{
    QTest::addColumn<bool>("fromWorker");
    QTest::addColumn<uint>("wParam");
    QTest::newRow("no card, robot thread") << true << 0u;
    QTest::newRow("a card, robot thread") << true << 1u;
    QTest::newRow("no card, GUI thread") << false << 0u;
    QTest::newRow("a card (any non-zero), GUI thread") << false << 7u;
}

void TestMainWindowMessages::memoryCardStatus()
{
    QFETCH(bool, fromWorker);
    QFETCH(uint, wParam);
    const std::thread::id gui = std::this_thread::get_id();
    QList<bool> reported;
    QList<bool> onGuiThread;
    connect(m_window, &MainWindowWidget::sigOnRcvRobotTFCardStatus, this, [&](bool hasCard) {
        reported << hasCard;
        onGuiThread << (std::this_thread::get_id() == gui);
    }, Qt::DirectConnection);

    // Reported twice: a missing card is shown every time.
    for (int i = 0; i < 2; ++i) {
        if (fromWorker) {
            std::thread robot([wParam] { wqLib::NotifyObservers(WM_MSG_ROBOT_TF_CARD_STATUS, 0, wParam, 99); });
            robot.join();
            // Nothing happened on the robot's thread: it waits for the GUI thread.
            QCOMPARE(reported.size(), i);
            QCOMPARE(CMessageBox::shown().size(), wParam == 0 ? i : 0);
            QTRY_COMPARE(reported.size(), i + 1);
        } else {
            wqLib::NotifyObservers(WM_MSG_ROBOT_TF_CARD_STATUS, 0, wParam, 99);
            QCOMPARE(reported.size(), i + 1); // at once, within the call
        }
    }
    QCoreApplication::processEvents();
    QCOMPARE(reported, (QList<bool>{wParam != 0, wParam != 0}));
    QCOMPARE(onGuiThread, (QList<bool>{true, true}));
    const QList<CMessageBox::Shown> boxes = CMessageBox::shown();
    QCOMPARE(boxes.size(), wParam == 0 ? 2 : 0);
    for (const CMessageBox::Shown& box : boxes) {
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QString("Warning"));
        QCOMPARE(box.text, QString("Failed to detected the TF card of robot"));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.defaultButton, QMessageBox::NoButton);
    }
}

void TestMainWindowMessages::playbackLocksTheButtons_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("enabled"); // after a start with the buttons off (0) and on (1): -1 unchanged
    const int messages[] = {NOTIFY_MSG_PLAY_MOTION, NOTIFY_MSG_PLAY_MUSIC, NOTIFY_MSG_UNITED_PLAY};
    const char* const names[] = {"motion", "music", "united"};
    for (int m = 0; m < 3; ++m) {
        QTest::addRow("%s 0 none", names[m]) << messages[m] << 0 << -1;
        QTest::addRow("%s 1 play", names[m]) << messages[m] << 1 << 0;
        QTest::addRow("%s 2 pause", names[m]) << messages[m] << 2 << 1;
        QTest::addRow("%s 3 stop", names[m]) << messages[m] << 3 << 1;
        QTest::addRow("%s 4 ended", names[m]) << messages[m] << 4 << 1;
        QTest::addRow("%s 5 unknown", names[m]) << messages[m] << 5 << -1;
    }
}

void TestMainWindowMessages::playbackLocksTheButtons()
{
    QFETCH(int, message);
    QFETCH(int, status);
    QFETCH(int, enabled);
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    // The undo manager's lists as playback starts or ends: empty, one step to undo, and
    // that step undone (one to redo).
    for (int lists = 0; lists < 3; ++lists) {
        if (lists == 1) {
            IOperation* step = undo->createOperation(Constants::eOperateFrameTime);
            QVERIFY(step->cloneDataBeforeChanged(IOperation::intPayload(20), 0));
            QVERIFY(step->cloneDataAfterChanged(IOperation::intPayload(30), 0));
        } else if (lists == 2) {
            QVERIFY(undo->executeUndoOperation());
        }
        const bool canUndo = undo->getUndoListSize() > 0;
        const bool canRedo = undo->getRedoListSize() > 0;
        for (bool before : {false, true}) {
            for (const char* name : {"pbNew", "pbOpen", "pbUndo", "pbRedo"})
                button(name)->setEnabled(before);
            wqLib::NotifyObservers(message, 0, 0, status);
            for (const char* name : {"pbNew", "pbOpen"})
                QVERIFY2(button(name)->isEnabled() == (enabled == -1 ? before : enabled == 1), name);
            // Freed, Undo and Redo offer what the lists hold, and nothing more.
            QCOMPARE(button("pbUndo")->isEnabled(), enabled == -1 ? before : enabled == 1 && canUndo);
            QCOMPARE(button("pbRedo")->isEnabled(), enabled == -1 ? before : enabled == 1 && canRedo);
            // Save and Save As are not locked.
            QVERIFY(button("pbSave")->isEnabled());
            QVERIFY(button("pbSaveAs")->isEnabled());
        }
    }
}

void TestMainWindowMessages::undoListSizes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
}

void TestMainWindowMessages::undoListSizes()
{
    QFETCH(int, size);
    QFETCH(bool, enabled);
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    for (bool before : {false, true}) {
        button("pbUndo")->setEnabled(before);
        button("pbRedo")->setEnabled(!before);
        emit undo->sigUndoListSizeChanged(size);
        QCOMPARE(button("pbUndo")->isEnabled(), enabled);
        QCOMPARE(button("pbRedo")->isEnabled(), !before); // the other list's button stays
        emit undo->sigRedoListSizeChanged(size);
        QCOMPARE(button("pbRedo")->isEnabled(), enabled);
    }
}

void TestMainWindowMessages::undoAndRedoRunTheManager()
{
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    QVERIFY(!button("pbUndo")->isEnabled());
    // A step of the frame-time field, as the motion panel records one.
    IOperation* step = undo->createOperation(Constants::eOperateFrameTime);
    QVERIFY(step);
    QVERIFY(step->cloneDataBeforeChanged(IOperation::intPayload(20), 0));
    QVERIFY(step->cloneDataAfterChanged(IOperation::intPayload(30), 0));
    QVERIFY(button("pbUndo")->isEnabled());
    QVERIFY(!button("pbRedo")->isEnabled());

    QTest::mouseClick(button("pbUndo"), Qt::LeftButton);
    QCOMPARE(undo->getUndoListSize(), 0);
    QCOMPARE(undo->getRedoListSize(), 1);
    QVERIFY(!button("pbUndo")->isEnabled());
    QVERIFY(button("pbRedo")->isEnabled());

    QTest::mouseClick(button("pbRedo"), Qt::LeftButton);
    QCOMPARE(undo->getUndoListSize(), 1);
    QCOMPARE(undo->getRedoListSize(), 0);
    QVERIFY(button("pbUndo")->isEnabled());
    QVERIFY(!button("pbRedo")->isEnabled());
}

NELVO_TEST_MAIN(TestMainWindowMessages)
#include "tst_mainwindowmessages.moc"
