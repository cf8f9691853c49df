// The login layer as tests script it: login objects made, connected and released as
// scripted, the dialog each one owns, the scripted user of a dialog accepted without being
// filled in, and the logged-out user.
#include "NelvoTest.h"

#include "CModalRunner.h"
#include "ILogin.h"
#include "LoginStandIn.h"
#include "VEXLogin.h"

#include <QDialog>
#include <QPointer>

class TestLoginStandIn : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        LoginStandIn::reset();
        CModalRunner::setDialogAnswer({});
    }
    void nobodyIsLoggedInAtFirst();
    void loginObjects_data();
    void loginObjects();
    void acceptedDialogGivesTheScriptedUser();
};

void TestLoginStandIn::nobodyIsLoggedInAtFirst()
{
    QVERIFY(!g_userinfo.m_bLogin);
    QCOMPARE(g_userinfo.m_nUserID, -1);
    QVERIFY(g_exefileinfo.strProductVersion.isEmpty());
    // CreateLoginUI reports failure when given no place to store the login object.
    QVERIFY(!CreateLoginUI(nullptr, nullptr));
}

// No row has both flags false, because Connect is never reached once creation fails.
void TestLoginStandIn::loginObjects_data()
{
    QTest::addColumn<bool>("creates");
    QTest::addColumn<bool>("connects");
    QTest::newRow("made and connected") << true << true;
    QTest::newRow("cannot connect") << true << false;
    QTest::newRow("cannot be made") << false << true;
}

void TestLoginStandIn::loginObjects()
{
    QFETCH(bool, creates);
    QFETCH(bool, connects);
    LoginScript script;
    script.createSucceeds = creates;
    script.connectSucceeds = connects;
    LoginStandIn::setScript(script);

    QWidget parent;
    // Preset to a non-null bogus value so the failing row can see CreateLoginUI write nullptr into
    // it.
    ILogin* login = reinterpret_cast<ILogin*>(&parent); // must be overwritten
    QCOMPARE(CreateLoginUI(&login, &parent), creates);
    if (!creates) {
        QVERIFY(login == nullptr);
        QCOMPARE(LoginStandIn::liveObjects(), 0);
        return;
    }
    // liveObjects counts objects made and not yet released, so it must go from 1 back to 0 around
    // Release.
    QCOMPARE(LoginStandIn::liveObjects(), 1);
    QCOMPARE(login->Connect(&parent, nullptr), connects);
    QPointer<QDialog> dialog = login->GetLoginDialog();
    // A dialog exists only after a successful Connect, and it is parented to the widget passed to
    // Connect.
    QCOMPARE(!dialog.isNull(), connects);
    if (dialog)
        QCOMPARE(dialog->parentWidget(), &parent);
    login->Release();
    QCOMPARE(LoginStandIn::liveObjects(), 0);
    // The QPointer turns null once the dialog is deleted, which shows that Release destroys the
    // dialog its object owns.
    QVERIFY(dialog.isNull()); // the dialog goes with its login object
}

void TestLoginStandIn::acceptedDialogGivesTheScriptedUser()
{
    LoginScript script;
    script.userName = "alice";
    script.userId = 42;
    // Logout is scripted to fail so the test can check that it returns false.
    script.logoutSucceeds = false;
    LoginStandIn::setScript(script);
    ILogin* login = nullptr;
    QVERIFY(CreateLoginUI(&login, nullptr));
    QVERIFY(login->Connect(nullptr, nullptr));

    // Closed without a login: refused.
    CModalRunner::setDialogAnswer([](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    });
    // exec returns whatever the installed answer returns; a rejected dialog is expected not to log
    // anyone in.
    QCOMPARE(CModalRunner::exec(*login->GetLoginDialog()), int(QDialog::Rejected));
    CModalRunner::setDialogAnswer([](QDialog&) { return int(QDialog::Accepted); });
    QCOMPARE(CModalRunner::exec(*login->GetLoginDialog()), int(QDialog::Accepted));
    QCOMPARE(login->GetUserName(), QString("alice"));
    QCOMPARE(login->GetUserID(), 42);
    QVERIFY(!login->Logout());
    login->Release();
}

NELVO_TEST_MAIN(TestLoginStandIn)
#include "tst_loginstandin.moc"
