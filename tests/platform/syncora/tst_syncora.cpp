// The sync page: made and released through its interface, the robot link's state with
// its connect button (no robot, and a scripted one), and the actions handed over.
#include "NelvoTest.h"

#include "ISyncora.h"
#include "RobotController.h"
#include "ScriptedRobot.h"
#include "Syncora.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

namespace {

ActItemData action(const QString& name, const QString& path)
{
    ActItemData item;
    item.actionName = name;
    item.localPath = path;
    return item;
}

} // namespace

class TestSyncora : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(CreateRobotController(nullptr)); }
    void madeAndReleased();
    void linkStateAndConnect();
    void actionsHandedOver();
};

void TestSyncora::madeAndReleased()
{
    QVERIFY(!CreateSyncora(nullptr));
    ISyncora* page = nullptr;
    QVERIFY(CreateSyncora(&page));
    QVERIFY(page->GetWidget() == nullptr);
    QWidget host;
    QVERIFY(page->Connect(&host, nullptr));
    QVERIFY(!page->Connect(&host, nullptr));
    QPointer<QWidget> widget = page->GetWidget();
    QVERIFY(qobject_cast<Syncora*>(widget));
    QCOMPARE(widget->parentWidget(), &host);
    page->ReleaseConnection();
    QVERIFY(widget.isNull());

    // A page whose widget goes with its parent is released with it (LeakSanitizer checks).
    ISyncora* second = nullptr;
    QVERIFY(CreateSyncora(&second));
    {
        QWidget parent;
        QVERIFY(second->Connect(&parent, nullptr));
    }
}

void TestSyncora::linkStateAndConnect()
{
    Syncora page;
    auto* state = page.findChild<QLabel*>("labelLinkState");
    auto* connectButton = page.findChild<QPushButton*>("pbConnect");
    QCOMPARE(state->text(), QString("No robot is connected."));
    QCOMPARE(connectButton->text(), QString("Connect"));
    QSignalSpy relayed(&page, &Syncora::PortOpenChanged);

    // No robot: nothing to connect, and the page says so.
    connectButton->click();
    QCOMPARE(state->text(), QString("No robot is connected."));
    QCOMPARE(relayed.count(), 0);

    // A robot: the port opens and the page relays it; the state it shows is what comes back.
    CScriptedRobot robot(g_pRobotController);
    connectButton->click();
    QTRY_COMPARE(relayed.count(), 1);
    QCOMPARE(relayed.takeFirst().at(0).toInt(), 1);
    QCOMPARE(state->text(), QString("No robot is connected."));
    page.OnPortOpenChanged(1);
    QCOMPARE(state->text(), QString("The robot is connected."));
    QCOMPARE(connectButton->text(), QString("Disconnect"));
    connectButton->click();
    QTRY_COMPARE(relayed.count(), 1);
    QCOMPARE(relayed.takeFirst().at(0).toInt(), 0);
    page.OnPortOpenChanged(0);
    QCOMPARE(state->text(), QString("No robot is connected."));
}

void TestSyncora::actionsHandedOver()
{
    Syncora page;
    QSignalSpy added(&page, &Syncora::SigAddedAction);
    QSignalSpy removed(&page, &Syncora::SigRemoveAction);
    QVector<ActItemData> actions{action("Wave", "/acts/1/wave.hts"), action("", "/acts/2/bow.hts"),
                                 action("Wave again", "/acts/1/wave.hts"), action("No file", "")};
    page.OnSyncingAction(actions);
    QCOMPARE(page.syncedActions(), (QStringList{"/acts/1/wave.hts", "/acts/2/bow.hts"}));
    QCOMPARE(added.count(), 2);
    auto* list = page.findChild<QListWidget*>("listSyncActions");
    QCOMPARE(list->item(1)->text(), QString("bow"));
    // Handed over again: already there.
    page.OnSyncingAction(actions);
    QCOMPARE(added.count(), 2);

    page.OnPortOpenChanged(1);
    list->setCurrentRow(0);
    page.findChild<QPushButton*>("pbRemoveAction")->click();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.takeFirst().at(0).toString(), QString("/acts/1/wave.hts"));
    QCOMPARE(page.syncedActions(), QStringList{"/acts/2/bow.hts"});
    // Nothing chosen: nothing removed.
    list->setCurrentRow(-1);
    page.findChild<QPushButton*>("pbRemoveAction")->click();
    QCOMPARE(removed.count(), 0);
}

NELVO_TEST_MAIN(TestSyncora)
#include "tst_syncora.moc"
