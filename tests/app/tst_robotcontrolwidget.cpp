// The floating robot panel on its own, with the robot link answered by a scripted robot on
// a thread of its own: the buttons follow the port state (any non-zero state is open),
// connect and disconnect act only in the controller's real state, the power-off question,
// dragging the panel by a button (a release more than 10 px off is no click and leaves the
// button up), the battery frame reader, and a screenshot of the panel closed and open.
#include "NelvoTest.h"

#include "CBatteryIcon.h"
#include "CMessageBox.h"
#include "CRobotControlWidget.h"
#include "RobotController.h"
#include "ScriptedRobot.h"
#include "ShellResources.h"

#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

namespace {

// Looks a panel child up by object name and returns null when none has that name; callers
// dereference the result directly, so a renamed button fails the test by crashing rather than by a
// comparison.
QPushButton* button(CRobotControlWidget& panel, const char* name)
{
    return panel.findChild<QPushButton*>(QLatin1String(name));
}

// The panel as the main window shows it: its style comes from the main style sheet.
std::unique_ptr<CRobotControlWidget> makePanel()
{
    // The shell resources are initialised before the style sheet is applied, because the sheet is
    // read from a ":/" resource path.
    initShellResources();
    auto panel = std::make_unique<CRobotControlWidget>();
    applyShellStyleSheet(panel.get(), QStringLiteral(":/res/qss/nelvodefault.qss"));
    return panel;
}

// Puts the controller in the port state and waits until the change has been delivered.
bool setControllerPort(CScriptedRobot& robot, bool open)
{
    // The report goes through the scripted robot, and the controller's state changes only once it
    // has been delivered. qWaitFor keeps processing events while it polls, and it returns false if
    // the state has not matched after 5000 ms.
    robot.reportPortState(open);
    return QTest::qWaitFor([open] { return g_pRobotController->GetPortOpenState() == open; }, 5000);
}

// The event's button is always the left one, while the held-buttons state comes from the caller:
// releases pass Qt::NoButton because the left button has just gone up. sendEvent delivers at once,
// so the panel has already moved when this returns.
void sendMouse(QWidget* target, QEvent::Type type, const QPoint& local, const QPoint& global,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class TestRobotControlWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Clears the message-box record before every test function, so shown() counts only the boxes
    // raised by the current test.
    void init() { CMessageBox::clearShown(); }

    void startsClosedAndHidden();
    void portState_data();
    void portState();
    void connectAndDisconnectFollowTheController_data();
    void connectAndDisconnectFollowTheController();
    void dragByAButton_data();
    void dragByAButton();
    void dragByAnyChild_data();
    void dragByAnyChild();
    void powerOff_data();
    void powerOff();
    void batteryFrame_data();
    void batteryFrame();
    void screenshot();

private:
    // One scripted robot serves all the tests. Tests that open the port close it again before they
    // end, so the next test starts with the port closed.
    std::unique_ptr<CScriptedRobot> m_robot;
};

void TestRobotControlWidget::initTestCase()
{
    // Must succeed before the robot is made, since the robot is bound to g_pRobotController and
    // setControllerPort polls that controller.
    QVERIFY(CreateRobotController(nullptr));
    m_robot = std::make_unique<CScriptedRobot>(g_pRobotController);
}

void TestRobotControlWidget::cleanupTestCase()
{
    m_robot.reset();
}

void TestRobotControlWidget::startsClosedAndHidden()
{
    auto panel = makePanel();
    QVERIFY(!panel->isVisible());
    QCOMPARE(panel->size(), QSize(136, 136));
    QVERIFY(panel->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(panel->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(button(*panel, "pbConnectRobot")->isEnabled());
    for (const char* name : {"pbDisconnectRobot", "pbResetRobot", "pbPowerOff", "pbRobotHead"})
        QVERIFY2(!button(*panel, name)->isEnabled(), name);
    QCOMPARE(button(*panel, "pbResetRobot")->toolTip(), QString("Reset Robot"));
    QCOMPARE(button(*panel, "pbDisconnectRobot")->toolTip(), QString("Disconnect Robot"));
    QCOMPARE(button(*panel, "pbConnectRobot")->toolTip(), QString("Connect Robot"));
    QCOMPARE(button(*panel, "pbPowerOff")->toolTip(), QString("Power Off"));
}

void TestRobotControlWidget::portState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("open");
    // The -1 and 2 rows show that any non-zero state counts as open, not only 1.
    QTest::newRow("0 closed") << 0 << false;
    QTest::newRow("1 open") << 1 << true;
    QTest::newRow("2 open") << 2 << true;
    QTest::newRow("-1 open") << -1 << true;
}

void TestRobotControlWidget::portState()
{
    QFETCH(int, state);
    QFETCH(bool, open);
    auto panel = makePanel();
    // From the other state, so that every button has to change.
    panel->slotOnPortOpenChanged(open ? 0 : 1);
    // The spy is created after the priming call, so it counts only the relay of the state under
    // test.
    QSignalSpy relayed(panel.get(), &CRobotControlWidget::sigOnPortOpenChanged);
    panel->slotOnPortOpenChanged(state);
    QCOMPARE(button(*panel, "pbConnectRobot")->isEnabled(), !open);
    for (const char* name : {"pbDisconnectRobot", "pbResetRobot", "pbPowerOff", "pbRobotHead"})
        QCOMPARE(button(*panel, name)->isEnabled(), open);
    QCOMPARE(relayed.count(), 1);
    // The raw state is relayed as it came in, for example -1, not reduced to open or closed.
    QCOMPARE(relayed.at(0).at(0).toInt(), state);
}

void TestRobotControlWidget::connectAndDisconnectFollowTheController_data()
{
    QTest::addColumn<QString>("controller"); // "none", "closed" or "open"
    QTest::addColumn<QString>("clicked");    // the button
    QTest::addColumn<int>("connects");
    QTest::addColumn<int>("disconnects");
    QTest::newRow("connect, port closed") << "closed" << "pbConnectRobot" << 1 << 0;
    QTest::newRow("connect, port already open") << "open" << "pbConnectRobot" << 0 << 0;
    QTest::newRow("disconnect, port open") << "open" << "pbDisconnectRobot" << 0 << 1;
    QTest::newRow("disconnect, port already closed") << "closed" << "pbDisconnectRobot" << 0 << 0;
    QTest::newRow("connect, no controller") << "none" << "pbConnectRobot" << 0 << 0;
    QTest::newRow("disconnect, no controller") << "none" << "pbDisconnectRobot" << 0 << 0;
}

void TestRobotControlWidget::connectAndDisconnectFollowTheController()
{
    QFETCH(QString, controller);
    QFETCH(QString, clicked);
    QFETCH(int, connects);
    QFETCH(int, disconnects);

    auto panel = makePanel();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    // In the "none" rows the port is closed first; the controller is only hidden afterwards,
    // around the click.
    QVERIFY(setControllerPort(*m_robot, controller == "open"));
    // The panel's own idea of the port may lag behind: the button is enabled either way.
    panel->slotOnPortOpenChanged(clicked == "pbConnectRobot" ? 0 : 1);
    // The global controller is nulled just for the click and restored before any QCOMPARE. A
    // failing comparison returns early, and it would otherwise leave the pointer null for every
    // later test.
    CRobotController* const kept = g_pRobotController;
    if (controller == "none")
        g_pRobotController = nullptr;
    QSignalSpy connectSpy(panel.get(), &CRobotControlWidget::sigConnectRobot);
    QSignalSpy disconnectSpy(panel.get(), &CRobotControlWidget::sigDisconnectRobot);
    QTest::mouseClick(button(*panel, qPrintable(clicked)), Qt::LeftButton);
    g_pRobotController = kept;
    QCOMPARE(connectSpy.count(), connects);
    QCOMPARE(disconnectSpy.count(), disconnects);
    // Closes the port again for the tests that follow.
    QVERIFY(setControllerPort(*m_robot, false));
}

void TestRobotControlWidget::dragByAButton_data()
{
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<bool>("clicks");
    // The (10, 10) row still expects a click, although that point is about 14.1 px away in a
    // straight line. The 10 px limit therefore applies to each axis, not to the distance.
    QTest::newRow("10 px right") << QPoint(10, 0) << true;
    QTest::newRow("11 px right") << QPoint(11, 0) << false;
    QTest::newRow("11 px left") << QPoint(-11, 0) << false;
    QTest::newRow("10 px up") << QPoint(0, -10) << true;
    QTest::newRow("11 px down") << QPoint(0, 11) << false;
    QTest::newRow("10 px each way") << QPoint(10, 10) << true;
    QTest::newRow("not moved") << QPoint(0, 0) << true;
}

void TestRobotControlWidget::dragByAButton()
{
    QFETCH(QPoint, moved);
    QFETCH(bool, clicks);
    // With the port closed the connect button is enabled, so a release that counts as a click
    // emits sigConnectRobot.
    QVERIFY(setControllerPort(*m_robot, false));
    auto panel = makePanel();
    panel->move(200, 200);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    const QPoint start = panel->pos();
    QPushButton* connectButton = button(*panel, "pbConnectRobot");
    QSignalSpy connectSpy(panel.get(), &CRobotControlWidget::sigConnectRobot);

    // The pointer stays on the button as the panel follows it.
    const QPoint local = connectButton->rect().center();
    const QPoint global = connectButton->mapToGlobal(local);
    sendMouse(connectButton, QEvent::MouseButtonPress, local, global, Qt::LeftButton);
    QVERIFY(connectButton->isDown());
    // The local position stays the same while the global one moves; the panel follows the global
    // difference.
    sendMouse(connectButton, QEvent::MouseMove, local, global + moved, Qt::LeftButton);
    sendMouse(connectButton, QEvent::MouseButtonRelease, local, global + moved, Qt::NoButton);

    // The panel moves by the full offset even when the release still counts as a click.
    QCOMPARE(panel->pos(), start + moved);
    QCOMPARE(connectSpy.count(), clicks ? 1 : 0);
    // A drag leaves the button up, as a click does.
    QVERIFY(!connectButton->isDown());
}

void TestRobotControlWidget::dragByAnyChild_data()
{
    QTest::addColumn<QString>("child");
    // The label frame and battery are included as well as buttons, since every named child is
    // looked up as a plain QWidget.
    for (const char* name : {"pbRobotLabelFrame", "pbRobotHead", "pbBattery", "pbConnectRobot",
                             "pbDisconnectRobot", "pbResetRobot", "pbPowerOff"})
        QTest::newRow(name) << QString(name);
}

void TestRobotControlWidget::dragByAnyChild()
{
    QFETCH(QString, child);
    // The port open: every button is enabled, so a click would reach its command.
    QVERIFY(setControllerPort(*m_robot, true));
    auto panel = makePanel();
    panel->slotOnPortOpenChanged(1);
    panel->move(300, 240);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    auto* target = panel->findChild<QWidget*>(child);
    QVERIFY(target);
    const QPoint start = panel->pos();
    QSignalSpy connects(panel.get(), &CRobotControlWidget::sigConnectRobot);
    QSignalSpy disconnects(panel.get(), &CRobotControlWidget::sigDisconnectRobot);
    QSignalSpy resets(panel.get(), &CRobotControlWidget::sigResetRobot);

    const QPoint local = target->rect().center();
    const QPoint global = target->mapToGlobal(local);
    // The final position must equal start plus (-12, 15), not the sum of both steps (-17, 21). So
    // the offset is measured from the press point, not added up move by move.
    const QPoint moved(-12, 15);
    sendMouse(target, QEvent::MouseButtonPress, local, global, Qt::LeftButton);
    sendMouse(target, QEvent::MouseMove, local, global + QPoint(-5, 6), Qt::LeftButton);
    sendMouse(target, QEvent::MouseMove, local, global + moved, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, local, global + moved, Qt::NoButton);

    // The panel followed the pointer, and the drag ran no command of the child under it.
    QCOMPARE(panel->pos(), start + moved);
    QCOMPARE(connects.count() + disconnects.count() + resets.count(), 0);
    // A click on pbPowerOff would have raised the question, so an empty record shows that the drag
    // did not click it.
    QCOMPARE(CMessageBox::shown().size(), 0); // no power-off question either
    QVERIFY(setControllerPort(*m_robot, false));
}

void TestRobotControlWidget::powerOff_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("emitted");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << 1;
    // Cancelling the question emits nothing.
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << 0;
}

void TestRobotControlWidget::powerOff()
{
    QFETCH(int, answer);
    QFETCH(int, emitted);
    auto panel = makePanel();
    panel->slotOnPortOpenChanged(1);
    QSignalSpy powerOffSpy(panel.get(), &CRobotControlWidget::sigRobotPowerOff);
    // The answer is scripted before the click, so the question is answered without waiting for a
    // user.
    CMessageBox::scriptAnswers({QMessageBox::StandardButton(answer)});
    QTest::mouseClick(button(*panel, "pbPowerOff"), Qt::LeftButton);

    QCOMPARE(CMessageBox::shown().size(), 1);
    const CMessageBox::Shown box = CMessageBox::lastShown();
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.title, QString());
    QCOMPARE(box.text, QString("Nelvo will loosen up after power off. Please hold it carefully!"));
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::Cancel);
    QCOMPARE(box.defaultButton, QMessageBox::Yes);
    QCOMPARE(powerOffSpy.count(), emitted);
    if (emitted)
        QCOMPARE(powerOffSpy.at(0).at(0).toBool(), false);
}

void TestRobotControlWidget::batteryFrame_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("third");
    // Builds a frame from ints through char, so negative values become the signed bytes of the
    // "signed bytes" row.
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray frame;
        for (int value : values)
            frame.append(char(value));
        return frame;
    };
    // The rows expect the first value to be byte 4 times 16 plus byte 5: 1*16+2=18, 2*16+0=32 and
    // -1*16-2=-18. The second and third values are bytes 6 and 7, and byte 3 must be 24.
    QTest::newRow("battery frame") << bytes({0, 0, 0, 24, 1, 2, 3, 4}) << true << 18 << 3 << 4;
    QTest::newRow("longer frame") << bytes({9, 9, 9, 24, 2, 0, 100, 1, 7, 7}) << true << 32 << 100 << 1;
    QTest::newRow("signed bytes") << bytes({0, 0, 0, 24, -1, -2, -3, -4}) << true << -18 << -3 << -4;
    // A frame is rejected when byte 3 is not 24 or when it has fewer than 8 bytes; bytes past the
    // eighth are ignored.
    QTest::newRow("byte 3 is 23") << bytes({0, 0, 0, 23, 1, 2, 3, 4}) << false << 0 << 0 << 0;
    QTest::newRow("7 bytes") << bytes({0, 0, 0, 24, 1, 2, 3}) << false << 0 << 0 << 0;
    QTest::newRow("3 bytes") << bytes({0, 0, 0}) << false << 0 << 0 << 0;
}

void TestRobotControlWidget::batteryFrame()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, read);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, third);
    // Exactly the frame's bytes on the heap: a read past them is caught by AddressSanitizer.
    std::unique_ptr<char[]> exact(new char[size_t(frame.size())]);
    memcpy(exact.get(), frame.constData(), size_t(frame.size()));
    // The -7 sentinels show that a rejected frame leaves all three outputs untouched.
    int a = -7, b = -7, c = -7;
    QCOMPARE(CRobotControlWidget::getBatteryStatus(exact.get(), frame.size(), a, b, c), read);
    if (read) {
        QCOMPARE(a, first);
        QCOMPARE(b, second);
        QCOMPARE(c, third);
    } else {
        QCOMPARE(a, -7);
        QCOMPARE(b, -7);
        QCOMPARE(c, -7);
    }
    // A null buffer is rejected even when the size given is a valid 8.
    QVERIFY(!CRobotControlWidget::getBatteryStatus(nullptr, 8, a, b, c));
}

void TestRobotControlWidget::screenshot()
{
    auto closed = makePanel();
    auto open = makePanel();
    open->slotOnPortOpenChanged(1);
    open->setBattery(70, 0);
    // Two 136 px panels side by side with 8 px margins and an 8 px gap. The second panel starts at
    // 136+16=152 and ends at 288, plus 8 gives the width of 296; the height is 136+16=152.
    QImage shot(2 * 136 + 24, 136 + 16, QImage::Format_ARGB32_Premultiplied);
    // The dark fill shows through the panel's translucent background, so the round outline is
    // visible in the image.
    shot.fill(QColor(0x2b, 0x2b, 0x2b));
    QPainter painter(&shot);
    // grab() renders the panels without showing them on screen.
    painter.drawImage(8, 8, closed->grab().toImage());
    painter.drawImage(136 + 16, 8, open->grab().toImage());
    painter.end();
    // A failed save fails the test, so no run passes with its screenshot missing.
    QVERIFY(NelvoTest::saveArtifact(shot, "robotcontrolwidget.png"));
}

NELVO_TEST_MAIN(TestRobotControlWidget)
#include "tst_robotcontrolwidget.moc"
