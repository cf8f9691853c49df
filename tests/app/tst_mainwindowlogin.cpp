// Logging in and out of the main window: the login table with the scripted login layer
// (accepted, refused, a login object that cannot connect, none made at all) and what each
// leaves in the library buttons, the web-service client's user id, the title bar and the
// logged-in flag; a login request while logged in opening the user menu, its logout and its
// user information; the login layer's nickname and status callbacks;
// and real logins through the dialog against the loopback web service - a wrong password,
// then the right one, a service that cannot be reached and one that never answers, what the
// dialog says for each way a login fails, and a login whose answer is held ended by the
// user (the dialog's Cancel, Esc or its close) - without the password
// in any log line. Screenshots of the login dialog go to <build>/artifacts/.
#include "NelvoTest.h"

#include "AppTestSupport.h"
#include "ActUpdateMangr.h"
#include "CIniConfig.h"
#include "CModalRunner.h"
#include "GlobalConfig.h"
#include "LoginStandIn.h"
#include "LoopbackWebService.h"
#include "MainWindowWidget.h"
#include "RequestEnvelope.h"
#include "RobotController.h"
#include "VEXLogin.h"
#include "wqObserver.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>
#include <mutex>

namespace {

// Every line written through Qt's message handler while an instance lives.
class LogCapture
{
public:
    LogCapture() { s_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    static QStringList lines()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        {
            std::lock_guard<std::mutex> lock(s_mutex);
            s_lines << text;
        }
        if (s_previous)
            s_previous(type, context, text);
    }
    static QtMessageHandler s_previous;
    static std::mutex s_mutex;
    static QStringList s_lines;
};
QtMessageHandler LogCapture::s_previous = nullptr;
std::mutex LogCapture::s_mutex;
QStringList LogCapture::s_lines;

const QString kRefusedText = QStringLiteral("The user name or the password is not correct.");
const QString kUnreachableText = QStringLiteral(
    "The action library service cannot be reached. Check the network connection and try again.");

struct ShownState
{
    bool favorites, myUpload, downloads, upload, welcome, flag;
    int userId;
    QString loginText;
};

} // namespace

class TestMainWindowLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void loginWithTheScriptedLayer_data();
    void loginWithTheScriptedLayer();
    void loggedInRequestOpensTheUserMenu();
    void userInfoAndNickNameFromTheLoginLayer();
    void realLoginOnTheWebService();
    void unreachableServiceSaysSo();
    void silentServiceEndsTheLogin();
    void failedLoginSaysWhy_data();
    void failedLoginSaysWhy();
    void waitingLoginEndsWithTheUser_data();
    void waitingLoginEndsWithTheUser();

private:
    MainWindowWidget* build();
    ShownState state() const;
    QPushButton* button(const char* name) const { return m_window->findChild<QPushButton*>(QLatin1String(name)); }

    std::unique_ptr<LoopbackWebService> m_service;
    MainWindowWidget* m_window = nullptr;
};

void TestMainWindowLogin::initTestCase()
{
    m_service = std::make_unique<LoopbackWebService>();
    m_service->setSigningConstant(RequestEnvelope::signingConstant());
    QString error;
    QVERIFY2(AppTest::startServiceAndHub(*m_service, -1, &error), qPrintable(error));
    QVERIFY(CreateRobotController(nullptr));
}

void TestMainWindowLogin::cleanupTestCase()
{
    AppTest::deleteHub();
}

void TestMainWindowLogin::cleanup()
{
    delete m_window;
    m_window = nullptr;
    LoginStandIn::reset();
    CModalRunner::setDialogAnswer({});
    CModalRunner::setMenuAnswer({});
    g_userinfo = USERINFO();
    g_actupdatemgr->SetUserID(-1);
    QCOMPARE(LoginStandIn::liveObjects(), 0); // the window releases its last login object
}

MainWindowWidget* TestMainWindowLogin::build()
{
    m_window = MainWindowWidget::instance();
    return m_window;
}

ShownState TestMainWindowLogin::state() const
{
    return {!button("pbFavorites")->isHidden(),
            !button("pbMyUpload")->isHidden(),
            !button("pbDownLoads")->isHidden(),
            !button("pushButton_actupload")->isHidden(),
            !m_window->findChild<QLabel*>("labelWelcome")->isHidden(),
            g_userinfo.m_bLogin,
            g_actupdatemgr->GetUserID(),
            button("pBUserLogin")->text()};
}

void TestMainWindowLogin::loginWithTheScriptedLayer_data()
{
    QTest::addColumn<bool>("creates");
    QTest::addColumn<bool>("connects");
    QTest::addColumn<bool>("accepts");
    QTest::addColumn<int>("dialogsRun");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("accepted") << true << true << true << 1 << true;
    QTest::newRow("refused") << true << true << false << 1 << false;
    QTest::newRow("cannot connect") << true << false << true << 0 << false;
    QTest::newRow("no login object") << false << true << true << 0 << false;
}

void TestMainWindowLogin::loginWithTheScriptedLayer()
{
    QFETCH(bool, creates);
    QFETCH(bool, connects);
    QFETCH(bool, accepts);
    QFETCH(int, dialogsRun);
    QFETCH(bool, loggedIn);
    LoginScript script;
    script.createSucceeds = creates;
    script.connectSucceeds = connects;
    script.userName = "alice";
    script.userId = 42;
    LoginStandIn::setScript(script);
    int runs = 0;
    CModalRunner::setDialogAnswer([&](QDialog&) {
        ++runs;
        return accepts ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });

    build();
    // From the title bar's login button.
    QTest::mouseClick(button("pBUserLogin"), Qt::LeftButton);
    QCOMPARE(runs, dialogsRun);
    const ShownState now = state();
    QCOMPARE(now.favorites, loggedIn);
    QCOMPARE(now.myUpload, loggedIn);
    QVERIFY(now.downloads);
    QVERIFY(now.upload);
    QCOMPARE(now.welcome, loggedIn);
    QCOMPARE(now.flag, loggedIn);
    QCOMPARE(now.userId, loggedIn ? 42 : -1);
    QCOMPARE(now.loginText, loggedIn ? QString("alice") : QString("Login/Register"));

    // A second attempt releases the first login object: one lives at a time.
    if (creates) {
        QCOMPARE(LoginStandIn::liveObjects(), 1);
        if (!loggedIn) {
            QTest::mouseClick(button("pBUserLogin"), Qt::LeftButton);
            QCOMPARE(LoginStandIn::liveObjects(), 1);
        }
    } else {
        QCOMPARE(LoginStandIn::liveObjects(), 0);
    }
}

void TestMainWindowLogin::loggedInRequestOpensTheUserMenu()
{
    LoginScript script;
    script.userName = "alice";
    script.userId = 42;
    script.logoutSucceeds = false;
    LoginStandIn::setScript(script);
    int dialogs = 0;
    CModalRunner::setDialogAnswer([&](QDialog&) {
        ++dialogs;
        return int(QDialog::Accepted);
    });
    build();
    // A page asks for a login on the observer bus: the dialog runs within the request.
    wqLib::NotifyObservers(NOTIFY_MSG_LOGIN_REQUEST, 0, 0, 0);
    QCOMPARE(dialogs, 1);
    QCOMPARE(g_actupdatemgr->GetUserID(), 42);

    // Logged in, the same request opens the user menu instead; its "logout" is refused by
    // the layer first, which changes nothing.
    QStringList items;
    QString menuStyle;
    CModalRunner::setMenuAnswer([&](QMenu& menu) -> QAction* {
        items.clear();
        for (QAction* action : menu.actions())
            items << action->text();
        menuStyle = menu.styleSheet();
        return menu.actions().value(1);
    });
    wqLib::NotifyObservers(NOTIFY_MSG_LOGIN_REQUEST, 0, 0, 0);
    QCOMPARE(dialogs, 1);
    QCOMPARE(items, (QStringList{"userinfo", "logout"}));
    QVERIFY(menuStyle.contains("#406189"));
    QCOMPARE(g_actupdatemgr->GetUserID(), 42);
    QVERIFY(g_userinfo.m_bLogin);

    // Once the layer lets the user go: logged out, the downloads and the upload stay.
    script.logoutSucceeds = true;
    LoginStandIn::setScript(script);
    QTest::mouseClick(button("pBUserLogin"), Qt::LeftButton);
    QCOMPARE(dialogs, 1);
    const ShownState now = state();
    QVERIFY(!now.favorites);
    QVERIFY(!now.myUpload);
    QVERIFY(now.downloads);
    QVERIFY(now.upload);
    QVERIFY(!now.welcome);
    QVERIFY(!now.flag);
    QCOMPARE(now.userId, -1);
    QCOMPARE(now.loginText, QString("login or reg"));
    QCOMPARE(items, (QStringList{"userinfo", "logout"})); // a new menu, the same items

    // Logged out, the button runs the dialog again.
    QTest::mouseClick(button("pBUserLogin"), Qt::LeftButton);
    QCOMPARE(dialogs, 2);
}

void TestMainWindowLogin::userInfoAndNickNameFromTheLoginLayer()
{
    LoginScript script;
    script.userName = "alice";
    script.userId = 42;
    LoginStandIn::setScript(script);
    CModalRunner::setDialogAnswer([](QDialog&) { return int(QDialog::Accepted); });
    build();
    QTest::mouseClick(button("pBUserLogin"), Qt::LeftButton);
    QVERIFY(g_userinfo.m_bLogin);

    // "userinfo" of the user menu hands the user to the login layer's editor, and nothing
    // else: the user stays logged in.
    int menus = 0;
    CModalRunner::setMenuAnswer([&](QMenu& menu) -> QAction* {
        ++menus;
        return menu.actions().value(0);
    });
    QTest::mouseClick(button("pBUserLogin"), Qt::LeftButton);
    QCOMPARE(menus, 1);
    QCOMPARE(LoginStandIn::editRequests(), 1);
    QCOMPARE(state().userId, 42);
    QVERIFY(state().flag);
    QVERIFY(state().favorites);

    // A menu closed without a choice does neither.
    CModalRunner::setMenuAnswer([&](QMenu&) -> QAction* {
        ++menus;
        return nullptr;
    });
    QTest::mouseClick(button("pBUserLogin"), Qt::LeftButton);
    QCOMPARE(menus, 2);
    QCOMPARE(LoginStandIn::editRequests(), 1);
    QVERIFY(state().flag);

    // The login layer's callbacks: a nickname replaces the name on the login button; a
    // status it reports is the window's own.
    ILoginEvent* events = m_window;
    events->setUserNickName(QStringLiteral("Ally"));
    QCOMPARE(state().loginText, QString("Ally"));
    QVERIFY(state().flag);
    QVERIFY(state().welcome);
    events->SetUserLoginStatus(QStringLiteral("signed off"), QStringLiteral("ignored"), false);
    QCOMPARE(state().loginText, QString("signed off"));
    QVERIFY(!state().flag);
    QVERIFY(!state().welcome);
}

void TestMainWindowLogin::realLoginOnTheWebService()
{
    const QString password = "c0rrect \"horse\" battery";
    m_service->withCatalogue([&](LoopbackCatalogue& catalogue) {
        catalogue.users.insert("nelvo-user", qMakePair(password, 4711));
    });
    m_service->clearRequests();
    LogCapture log;
    build();

    QStringList errors;
    bool passwordMode = false;
    CModalRunner::setDialogAnswer([&](QDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>("lineEditUserName");
        auto* secret = dialog.findChild<QLineEdit*>("lineEditPassword");
        auto* login = dialog.findChild<QPushButton*>("pbLogin");
        auto* error = dialog.findChild<QLabel*>("labelLoginError");
        if (!name || !secret || !login || !error)
            return int(QDialog::Rejected);
        passwordMode = secret->echoMode() == QLineEdit::Password;
        dialog.show();
        // A wrong password first: the dialog stays, says why and forgets what was typed.
        QTest::keyClicks(name, "nelvo-user");
        QTest::keyClicks(secret, "wrong password");
        QTest::mouseClick(login, Qt::LeftButton);
        errors << (error->isVisible() ? error->text() : QString()) << secret->text();
        NelvoTest::saveArtifact(dialog.grab().toImage(), "login_dialog_refused.png");
        if (dialog.result() == QDialog::Accepted)
            return dialog.result();
        // Then the right one.
        QTest::keyClicks(secret, password);
        QTest::mouseClick(login, Qt::LeftButton);
        errors << secret->text();
        return dialog.result();
    });
    QTest::mouseClick(button("pBUserLogin"), Qt::LeftButton);

    QVERIFY(passwordMode);
    QCOMPARE(errors, (QStringList{"The user name or the password is not correct.", "", ""}));
    QCOMPARE(g_actupdatemgr->GetUserID(), 4711);
    QCOMPARE(button("pBUserLogin")->text(), QString("nelvo-user"));
    QVERIFY(g_userinfo.m_bLogin);
    QVERIFY(!button("pbFavorites")->isHidden());

    // Both attempts went to the service, signed, with what was typed.
    const QList<LoopbackWebService::Request> logins = m_service->requestsTo("/vex/user/login");
    QCOMPARE(logins.size(), 2);
    QVERIFY(logins[0].keyValid && logins[1].keyValid);
    QCOMPARE(logins[0].json.value("userPassword").toString(), QString("wrong password"));
    QCOMPARE(logins[1].json.value("userPassword").toString(), password);
    // No log line carries either password.
    for (const QString& line : LogCapture::lines()) {
        QVERIFY2(!line.contains("wrong password") && !line.contains("battery"), qPrintable(line));
    }
}

void TestMainWindowLogin::unreachableServiceSaysSo()
{
    // A port nothing listens on.
    const quint16 closed = NelvoTest::refusingPort();
    QVERIFY(closed > 0);
    // The program and the action library each keep the address, read from the settings when
    // the client and the window are made: both name the closed port.
    const QString server = g_sServer;
    CIniConfig::getInstance()->setValueServer(QStringLiteral("http://127.0.0.1:%1").arg(closed));
    AppTest::deleteHub();
    g_actupdatemgr = new CActUpdateMangr;
    g_actupdatemgr->SetUserID(-1);
    m_service->clearRequests();
    build();

    QString error;
    CModalRunner::setDialogAnswer([&](QDialog& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>("lineEditUserName"), "nelvo-user");
        QTest::keyClicks(dialog.findChild<QLineEdit*>("lineEditPassword"), "whatever");
        QTest::mouseClick(dialog.findChild<QPushButton*>("pbLogin"), Qt::LeftButton);
        error = dialog.findChild<QLabel*>("labelLoginError")->text();
        return dialog.result();
    });
    QTest::mouseClick(button("pBUserLogin"), Qt::LeftButton);
    QCOMPARE(m_service->requestCount("/vex/user/login"), 0);
    const QString loginText = button("pBUserLogin")->text();
    const int userId = g_actupdatemgr->GetUserID();
    delete m_window;
    m_window = nullptr;
    CIniConfig::getInstance()->setValueServer(server);
    AppTest::deleteHub();
    g_actupdatemgr = new CActUpdateMangr;
    g_actupdatemgr->SetUserID(-1);
    g_sServer = server;

    QCOMPARE(error, kUnreachableText);
    QVERIFY(!g_userinfo.m_bLogin);
    QCOMPARE(userId, -1);
    QCOMPARE(loginText, QString("Login/Register"));
}

// A service that takes the login and never answers: the dialog says so once the idle
// time-out has passed, and nobody is logged in.
void TestMainWindowLogin::silentServiceEndsTheLogin()
{
    const int timeoutMs = 1500;
    CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", QString::number(timeoutMs));
    LoopbackWebService::Reply held;
    held.body = R"({"status":true,"models":[{"userId":4711}]})";
    held.hold = true;
    m_service->scriptReply("/vex/user/login", held, 1);
    // A safety net should the dialog wait for good: the service then lets the user in,
    // a minute after the login was asked for, far past the idle time-out on any machine.
    const int safetyNetMs = 60000;
    QTimer safetyNet; // goes with this function: it releases no later function's answers
    safetyNet.setSingleShot(true);
    connect(&safetyNet, &QTimer::timeout, this, [this] { m_service->releaseHeld(); });
    build();

    QString error;
    qint64 waited = -1;
    CModalRunner::setDialogAnswer([&](QDialog& dialog) {
        dialog.show();
        QTest::keyClicks(dialog.findChild<QLineEdit*>("lineEditUserName"), "nelvo-user");
        QTest::keyClicks(dialog.findChild<QLineEdit*>("lineEditPassword"), "whatever");
        safetyNet.start(safetyNetMs);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(dialog.findChild<QPushButton*>("pbLogin"), Qt::LeftButton);
        waited = clock.elapsed();
        auto* label = dialog.findChild<QLabel*>("labelLoginError");
        error = label->isVisible() ? label->text() : QString();
        NelvoTest::saveArtifact(dialog.grab().toImage(), "login_dialog_silent_service.png");
        return dialog.result();
    });
    QTest::mouseClick(button("pBUserLogin"), Qt::LeftButton);
    m_service->releaseHeld();
    CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", QString());

    // Ended by the idle time-out, long before the safety net.
    QVERIFY2(waited >= timeoutMs * 9 / 10 && waited < safetyNetMs / 2, qPrintable(QString::number(waited)));
    QCOMPARE(error, kUnreachableText);
    QVERIFY(!g_userinfo.m_bLogin);
    QCOMPARE(g_actupdatemgr->GetUserID(), -1);
    QCOMPARE(button("pBUserLogin")->text(), QString("Login/Register"));
}

void TestMainWindowLogin::failedLoginSaysWhy_data()
{
    const QByteArray refusal = R"({"status":false,"models":[]})";
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("encoding"); // Content-Encoding; empty: none
    QTest::addColumn<QString>("text");
    QTest::newRow("refused by the service") << 200 << refusal << QByteArray() << kRefusedText;
    QTest::newRow("an error status") << 500 << refusal << QByteArray() << kUnreachableText;
    QTest::newRow("not JSON") << 200 << QByteArray("<html>maintenance</html>") << QByteArray() << kUnreachableText;
    QTest::newRow("JSON without a verdict") << 200 << QByteArray(R"({"info":"0000"})") << QByteArray() << kUnreachableText;
    QTest::newRow("an answer over the byte limit")
        << 200 << QByteArray(R"({"status":false,"pad":")" + QByteArray(5 << 20, 'x') + R"("})") << QByteArray()
        << kUnreachableText;
    QTest::newRow("an encoded answer") << 200 << qCompress(refusal).mid(4) << QByteArray("deflate") << kUnreachableText;
}

// Only the service's own refusal blames the user name or password; anything else that ends
// a login without one says the service was not reached.
void TestMainWindowLogin::failedLoginSaysWhy()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, text);
    LoopbackWebService::Reply reply;
    reply.status = status;
    reply.body = body;
    if (!encoding.isEmpty())
        reply.headers.insert("Content-Encoding", encoding);
    m_service->scriptReply("/vex/user/login", reply, 1);
    m_service->clearRequests();
    build();

    QString error;
    CModalRunner::setDialogAnswer([&](QDialog& dialog) {
        dialog.show();
        QTest::keyClicks(dialog.findChild<QLineEdit*>("lineEditUserName"), "nelvo-user");
        QTest::keyClicks(dialog.findChild<QLineEdit*>("lineEditPassword"), "whatever");
        QTest::mouseClick(dialog.findChild<QPushButton*>("pbLogin"), Qt::LeftButton);
        auto* label = dialog.findChild<QLabel*>("labelLoginError");
        error = label->isVisible() ? label->text() : QString();
        if (!qstrcmp(QTest::currentDataTag(), "an error status"))
            NelvoTest::saveArtifact(dialog.grab().toImage(), "login_dialog_unreachable.png");
        return dialog.result();
    });
    QTest::mouseClick(button("pBUserLogin"), Qt::LeftButton);

    QCOMPARE(m_service->requestCount("/vex/user/login"), 1);
    QCOMPARE(error, text);
    QVERIFY(!g_userinfo.m_bLogin);
    QCOMPARE(g_actupdatemgr->GetUserID(), -1);
}

void TestMainWindowLogin::waitingLoginEndsWithTheUser_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel clicked") << "cancel";
    QTest::newRow("Esc pressed") << "escape";
    QTest::newRow("dialog closed") << "close dialog";
}

// A login whose answer the service holds (it would let the user in): once the request is
// out the user gives up, and the login's wait ends there, with nobody logged in. The answer
// is let go only once the user has moved, and a minute later: a wait that the move does not
// end is ended by it.
void TestMainWindowLogin::waitingLoginEndsWithTheUser()
{
    QFETCH(QString, how);
    // Nothing but the user or the answer ends this wait, however slow the machine.
    CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", QStringLiteral("3600000"));
    CIniConfig::getInstance()->storeValue("Replies/requestTimeoutMs", QStringLiteral("3600000"));
    LoopbackWebService::Reply held;
    held.body = R"({"status":true,"models":[{"userId":4711}]})";
    held.hold = true;
    m_service->scriptReply("/vex/user/login", held, 1);
    m_service->clearRequests();
    const int answerAfterMoveMs = 60000;
    bool answered = false;
    QTimer answer; // goes with this function: it releases no later function's answers
    answer.setSingleShot(true);
    connect(&answer, &QTimer::timeout, this, [&] {
        answered = true;
        m_service->releaseHeld();
    });
    build();
    m_window->show();

    bool moved = false, cancelEnabled = false, loginEnabled = true;
    bool shownAfter = true, errorAfter = true, loginEnabledAfter = false, answeredBeforeEnd = true;
    QElapsedTimer sinceMove;
    qint64 endedAfterMs = -1;
    CModalRunner::setDialogAnswer([&](QDialog& dialog) {
        dialog.show();
        QTest::keyClicks(dialog.findChild<QLineEdit*>("lineEditUserName"), "nelvo-user");
        QTest::keyClicks(dialog.findChild<QLineEdit*>("lineEditPassword"), "whatever");
        auto* login = dialog.findChild<QPushButton*>("pbLogin");
        auto* cancel = dialog.findChild<QPushButton*>("pbCancel");
        // The user's move, polled from within the login's wait until the service holds the
        // request's answer and Cancel can be clicked.
        QTimer user;
        user.setInterval(10);
        connect(&user, &QTimer::timeout, this, [&] {
            if (m_service->heldCount() < 1 || !cancel->isEnabled())
                return;
            user.stop();
            moved = true;
            sinceMove.start();
            answer.start(answerAfterMoveMs);
            cancelEnabled = cancel->isEnabled();
            loginEnabled = login->isEnabled();
            if (how == "cancel") {
                NelvoTest::saveArtifact(dialog.grab().toImage(), "login_dialog_waiting_for_the_service.png");
                QTest::mouseClick(cancel, Qt::LeftButton);
            } else if (how == "escape") {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialog.close();
            }
        });
        user.start();
        QTest::mouseClick(login, Qt::LeftButton);
        user.stop();
        answeredBeforeEnd = answered;
        endedAfterMs = sinceMove.isValid() ? sinceMove.elapsed() : -1;
        shownAfter = dialog.isVisible();
        errorAfter = dialog.findChild<QLabel*>("labelLoginError")->isVisible();
        loginEnabledAfter = login->isEnabled();
        return dialog.result();
    });
    QTest::mouseClick(button("pBUserLogin"), Qt::LeftButton);
    answer.stop();
    m_service->releaseHeld();
    CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", QString());
    CIniConfig::getInstance()->storeValue("Replies/requestTimeoutMs", QString());

    QVERIFY2(moved, "Cancel was never offered while the login waited");
    // The wait ended with the move, while the service still held the answer.
    qInfo("the login ended %lld ms after the move", endedAfterMs);
    QVERIFY2(!answeredBeforeEnd, "the login waited past the move, until its answer came");
    QVERIFY(cancelEnabled);
    QVERIFY(!loginEnabled);
    QVERIFY(!shownAfter);
    QVERIFY(!errorAfter);
    QVERIFY(loginEnabledAfter);
    QVERIFY(!g_userinfo.m_bLogin);
    QCOMPARE(g_actupdatemgr->GetUserID(), -1);
    QCOMPARE(button("pBUserLogin")->text(), QString("Login/Register"));
}

NELVO_TEST_MAIN(TestMainWindowLogin)
#include "tst_mainwindowlogin.moc"
