// The login dialog: its fields (the password never shown), the check the program installs
// answering accepted, refused or unreachable, what the dialog says for each, a password that
// is neither kept in the field nor written to any log line, a check that waits ended by
// closing the dialog (nobody logs in, whatever it answers then), and the user that the login
// object and g_userinfo then name until the logout. Screenshots of the dialog go to
// <build>/artifacts/.
#include "NelvoTest.h"

#include "ILogin.h"
#include "LoginAuthenticator.h"
#include "LoginStandIn.h"
#include "VEXLogin.h"

#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <mutex>

namespace {

QStringList g_log;
std::mutex g_logMutex;
QtMessageHandler g_previousHandler = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_log << text;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

struct Dialog
{
    ILogin* login = nullptr;
    QDialog* dialog = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* password = nullptr;
    QLabel* error = nullptr;
    QPushButton* ok = nullptr;

    bool open()
    {
        if (!CreateLoginUI(&login, nullptr) || !login->Connect(nullptr, nullptr))
            return false;
        dialog = login->GetLoginDialog();
        name = dialog->findChild<QLineEdit*>("lineEditUserName");
        password = dialog->findChild<QLineEdit*>("lineEditPassword");
        error = dialog->findChild<QLabel*>("labelLoginError");
        ok = dialog->findChild<QPushButton*>("pbLogin");
        dialog->show();
        return name && password && error && ok;
    }
    void tryLogin(const QString& user, const QString& secret)
    {
        name->clear();
        password->clear();
        QTest::keyClicks(name, user);
        QTest::keyClicks(password, secret);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    ~Dialog()
    {
        if (login)
            login->Release();
    }
};

} // namespace

class TestLoginDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { g_previousHandler = qInstallMessageHandler(&captureLog); }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }
    void cleanup()
    {
        SetLoginAuthenticator({});
        LoginStandIn::reset();
        g_userinfo = USERINFO();
    }
    void fields();
    void answers_data();
    void answers();
    void closingEndsAWaitingCheck_data();
    void closingEndsAWaitingCheck();
    void acceptedUserUntilLogout();
};

void TestLoginDialog::fields()
{
    Dialog d;
    QVERIFY(d.open());
    QCOMPARE(d.password->echoMode(), QLineEdit::Password);
    QVERIFY(d.error->isHidden());
    QVERIFY(d.ok->isDefault());
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog));
    QVERIFY(NelvoTest::saveArtifact(d.dialog->grab().toImage(), "login_dialog.png"));
    // Cancel closes it without a login.
    QTest::mouseClick(d.dialog->findChild<QPushButton*>("pbCancel"), Qt::LeftButton);
    QCOMPARE(d.dialog->result(), int(QDialog::Rejected));
    QVERIFY(!d.dialog->isVisible());
}

void TestLoginDialog::answers_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("answer"); // a LoginAnswer
    QTest::addColumn<int>("checks"); // how often the check ran
    QTest::addColumn<QString>("error");
    QTest::newRow("accepted") << true << "alice" << int(LoginAnswer::Accepted) << 1 << QString();
    QTest::newRow("refused") << true << "alice" << int(LoginAnswer::Refused) << 1
                             << "The user name or the password is not correct.";
    QTest::newRow("unreachable") << true << "alice" << int(LoginAnswer::Unreachable) << 1
                                 << "The action library service cannot be reached. Check the network "
                                    "connection and try again.";
    QTest::newRow("no user name") << true << "  " << int(LoginAnswer::Accepted) << 0
                                  << "Enter your user name and password.";
    QTest::newRow("no check installed") << false << "alice" << int(LoginAnswer::Accepted) << 0
                                        << "Logging in is not available.";
}

void TestLoginDialog::answers()
{
    QFETCH(bool, installed);
    QFETCH(QString, user);
    QFETCH(int, answer);
    QFETCH(int, checks);
    QFETCH(QString, error);
    const QString secret = "s3cret-Pa55";
    int runs = 0;
    QString seenUser, seenPassword;
    if (installed) {
        SetLoginAuthenticator([&](const QString& name, const QString& password, int& userId) {
            ++runs;
            seenUser = name;
            seenPassword = password;
            userId = 77;
            return static_cast<LoginAnswer>(answer);
        });
    }
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_log.clear();
    }
    Dialog d;
    QVERIFY(d.open());
    d.tryLogin(user, secret);

    QCOMPARE(runs, checks);
    if (checks) {
        QCOMPARE(seenUser, user.trimmed());
        QCOMPARE(seenPassword, secret);
    }
    const bool accepted = error.isEmpty();
    QCOMPARE(d.dialog->result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(d.dialog->isVisible(), !accepted);
    QCOMPARE(d.error->isVisible(), !accepted);
    if (!accepted) {
        QCOMPARE(d.error->text(), error);
        // The whole text shows, however many lines it wraps to.
        QVERIFY2(d.error->height() >= d.error->heightForWidth(d.error->width()),
                 qPrintable(QStringLiteral("%1 of %2 pixels").arg(d.error->height()).arg(d.error->heightForWidth(d.error->width()))));
    }
    // Nothing typed is kept in the field, and nothing of it reaches a log line.
    QVERIFY(d.password->text().isEmpty());
    std::lock_guard<std::mutex> lock(g_logMutex);
    for (const QString& line : g_log)
        QVERIFY2(!line.contains(secret), qPrintable(line));
}

void TestLoginDialog::closingEndsAWaitingCheck_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("cancelHook"); // whether the program installed a way to end the wait
    QTest::newRow("Cancel clicked") << "cancel" << true;
    QTest::newRow("Esc pressed") << "escape" << true;
    QTest::newRow("window closed") << "close" << true;
    QTest::newRow("Cancel clicked, no way to end the wait") << "cancel" << false;
}

// The check waits for the service; the user gives up meanwhile. The check would let the user
// in once it ends: it must not.
void TestLoginDialog::closingEndsAWaitingCheck()
{
    QFETCH(QString, how);
    QFETCH(bool, cancelHook);
    Dialog d;
    QPushButton* cancel = nullptr;
    bool cancelEnabled = false;
    bool loginEnabled = true;
    int cancels = 0;
    QEventLoop* wait = nullptr;
    const auto check = [&](const QString&, const QString&, int& userId) {
        QEventLoop loop;
        wait = &loop;
        // The user's move, from within the wait.
        QTimer::singleShot(0, &loop, [&] {
            cancelEnabled = cancel->isEnabled();
            loginEnabled = d.ok->isEnabled();
            if (!qstrcmp(QTest::currentDataTag(), "Cancel clicked"))
                NelvoTest::saveArtifact(d.dialog->grab().toImage(), "login_dialog_waiting.png");
            if (how == "cancel")
                QTest::mouseClick(cancel, Qt::LeftButton);
            else if (how == "escape")
                QTest::keyClick(d.dialog, Qt::Key_Escape);
            else
                d.dialog->close();
            // Without a way to end it, the wait ends by itself after the move.
            if (!cancelHook)
                loop.quit();
        });
        // A safety net should the move not end the wait.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        wait = nullptr;
        userId = 99;
        return LoginAnswer::Accepted;
    };
    if (cancelHook) {
        SetLoginAuthenticator(check, [&] {
            ++cancels;
            if (wait)
                wait->quit();
        });
    } else {
        SetLoginAuthenticator(check);
    }
    QVERIFY(d.open());
    cancel = d.dialog->findChild<QPushButton*>("pbCancel");
    QVERIFY(cancel);
    d.tryLogin("alice", "pw");

    // While the check waited, only the login was blocked.
    QVERIFY(cancelEnabled);
    QVERIFY(!loginEnabled);
    QCOMPARE(cancels, cancelHook ? 1 : 0);
    QCOMPARE(d.dialog->result(), int(QDialog::Rejected));
    QVERIFY(!d.dialog->isVisible());
    QVERIFY(d.error->isHidden());
    QVERIFY(d.ok->isEnabled());
    QCOMPARE(d.login->GetUserID(), -1);
    QVERIFY(d.login->GetUserName().isEmpty());
    QCOMPARE(g_userinfo.m_nUserID, -1);
}

void TestLoginDialog::acceptedUserUntilLogout()
{
    // What a test scripted is what the object names only while the dialog did not log in.
    LoginScript script;
    script.userName = "scripted";
    script.userId = 5;
    LoginStandIn::setScript(script);
    SetLoginAuthenticator([](const QString&, const QString&, int& userId) {
        userId = 1234;
        return LoginAnswer::Accepted;
    });
    Dialog d;
    QVERIFY(d.open());
    QCOMPARE(d.login->GetUserName(), QString("scripted"));
    d.tryLogin(" bob ", "pw");
    QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(d.login->GetUserName(), QString("bob"));
    QCOMPARE(d.login->GetUserID(), 1234);
    QCOMPARE(g_userinfo.m_strUserName, QString("bob"));
    QCOMPARE(g_userinfo.m_nUserID, 1234);
    // The flag is the main window's to set.
    QVERIFY(!g_userinfo.m_bLogin);

    QVERIFY(d.login->Logout());
    QCOMPARE(g_userinfo.m_nUserID, -1);
    QVERIFY(g_userinfo.m_strUserName.isEmpty());
}

NELVO_TEST_MAIN(TestLoginDialog)
#include "tst_logindialog.moc"
