// The update layer: statuses that stay "nothing new" until set, the firmware check's
// report, and the firmware widget with its versions and its Update button.
#include "NelvoTest.h"

#include "VEXUpdateAdministrator.h"
#include "VEXWidget.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

// Each test slot works on the one shared VEXUpdateAdministrator, so a value set in one slot is
// still there in the next; the slots set statuses and versions back, or call onExit, where a later
// slot would see them.
class TestUpdateModule : public QObject
{
    Q_OBJECT
private slots:
    void statusesStartAtNothingNew();
    void firmwareCheckReports();
    void firmwareWidget_data();
    void firmwareWidget();
    void firmwareWidgetGoesWhenClosed();
};

void TestUpdateModule::statusesStartAtNothingNew()
{
    // The second getInstance call must return the same pointer, which is why state left behind
    // here would leak into later slots.
    VEXUpdateAdministrator* admin = VEXUpdateAdministrator::getInstance();
    QCOMPARE(VEXUpdateAdministrator::getInstance(), admin);
    // Both handles report 0 before anything sets them, and the spy below is attached only after
    // these reads.
    QCOMPARE(admin->getVideoTutorialHandle()->getUpdateCheckStatus(), 0);
    QCOMPARE(admin->getSystemPCSoftVersionUI()->getUpdateCheckStatus(), 0);
    QSignalSpy changed(admin->getVideoTutorialHandle(), &CUpdateCheckHandle::sigUpdateCheckStatusChanged);
    // Setting the same value twice checks that only a real change emits: 0 to 1 emits once and 1
    // to 1 emits nothing, giving a count of 1.
    admin->getVideoTutorialHandle()->setUpdateCheckStatus(1);
    admin->getVideoTutorialHandle()->setUpdateCheckStatus(1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(admin->getVideoTutorialHandle()->getUpdateCheckStatus(), 1);
    // Put back to 0 because the handle lives on in the shared administrator.
    admin->getVideoTutorialHandle()->setUpdateCheckStatus(0);
}

void TestUpdateModule::firmwareCheckReports()
{
    VEXUpdateAdministrator* admin = VEXUpdateAdministrator::getInstance();
    // The arguments are current version, latest version and status; the slot clears them to empty
    // strings and 0 at its end.
    admin->setSystemEmbedVersions("1.2", "1.4", 1);
    QSignalSpy info(admin, &VEXUpdateAdministrator::sigGetSystemEmbedVersionInfo);
    // The signal is read right after the call with no wait, so the check must emit before it
    // returns, passing the three stored values in the order they were set.
    admin->checkUpdateSystemsEmbedded(false);
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.at(0).at(0).toString(), QString("1.2"));
    QCOMPARE(info.at(0).at(1).toString(), QString("1.4"));
    QCOMPARE(info.at(0).at(2).toInt(), 1);
    admin->setSystemEmbedVersions(QString(), QString(), 0);
}

// Empty versions are shown as "Unknown", and the Update button is enabled only for status 1: the
// "other status" row has differing versions but status 2 and still expects the button disabled.
void TestUpdateModule::firmwareWidget_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shownCurrent");
    QTest::addColumn<QString>("shownLatest");
    QTest::addColumn<bool>("canUpdate");
    QTest::newRow("nothing known") << "" << "" << 0 << "Unknown" << "Unknown" << false;
    QTest::newRow("newer firmware") << "1.2" << "1.4" << 1 << "1.2" << "1.4" << true;
    QTest::newRow("up to date") << "1.4" << "1.4" << 0 << "1.4" << "1.4" << false;
    QTest::newRow("other status") << "1.2" << "1.4" << 2 << "1.2" << "1.4" << false;
}

void TestUpdateModule::firmwareWidget()
{
    QFETCH(QString, current);
    QFETCH(QString, latest);
    QFETCH(int, status);
    QFETCH(QString, shownCurrent);
    QFETCH(QString, shownLatest);
    QFETCH(bool, canUpdate);
    VEXUpdateAdministrator* admin = VEXUpdateAdministrator::getInstance();
    admin->setSystemEmbedVersions(current, latest, status);
    // Labels and button are found by object name; findChild returns null for a renamed child and
    // the comparisons would then dereference null.
    QWidget* widget = admin->getSysEmbedUpdateWidget();
    QCOMPARE(widget->findChild<QLabel*>("labCurVersionText")->text(), shownCurrent);
    QCOMPARE(widget->findChild<QLabel*>("labLatestVersionText")->text(), shownLatest);
    QCOMPARE(widget->findChild<QPushButton*>("pbUpdate")->isEnabled(), canUpdate);
    // Only the one enabled-button row shows the widget and saves its picture, so a single
    // firmware_widget.png is written each run.
    if (canUpdate) {
        const QString folder = NelvoTest::binaryDir() + "/artifacts";
        QDir().mkpath(folder);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        QVERIFY(widget->grab().save(folder + "/firmware_widget.png"));
    }
    // onExit deletes the widget (see the last slot), so each row gets a newly built one.
    admin->onExit();
}

// The widget is expected to be built on demand, reused while it lives, deleted when closed or on
// onExit, and built again on the next request.
void TestUpdateModule::firmwareWidgetGoesWhenClosed()
{
    VEXUpdateAdministrator* admin = VEXUpdateAdministrator::getInstance();
    QPointer<QWidget> widget = admin->getSysEmbedUpdateWidget();
    QCOMPARE(admin->getSysEmbedUpdateWidget(), widget.data());
    // execByAppModal returns at once, so the checks below run while the widget is shown.
    VEXWidget::execByAppModal(widget);
    QVERIFY(widget->isVisible());
    QCOMPARE(widget->windowModality(), Qt::ApplicationModal);
    widget->close();
    // QPointer becomes null once the widget is deleted; QTRY_VERIFY lets the deletion happen later
    // from the event loop rather than inside close.
    QTRY_VERIFY(widget.isNull());
    // After the deletion a new widget is handed out instead of the stale pointer.
    QVERIFY(admin->getSysEmbedUpdateWidget() != nullptr);
    // Closing the program closes it too.
    widget = admin->getSysEmbedUpdateWidget();
    // Unlike close, onExit must delete at once: the pointer is checked with no wait.
    admin->onExit();
    QVERIFY(widget.isNull());
}

NELVO_TEST_MAIN(TestUpdateModule)
#include "tst_updatemodule.moc"
