// The hub's blocking login, registration and praise-count queries against the loopback
// service: what each answer gives, whether a failed login or registration was the service's
// refusal, what goes on the wire, that no log line carries the password, that answers of a
// gigabyte or without end, encoded answers, an answer that trickles in, error statuses and a
// service that never answers end the call with nobody logged in and the heap small, and that
// a cancelled wait ends at once.
#include "ActUpdateMangr.h"
#include "NelvoTest.h"
#include "PeakAllocation.h"
#include "ServiceTestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <thread>

namespace {

// The idle time-out of the unusable answers: a silent service is given up after it.
constexpr int kIdleTimeoutMs = 1500;
// The most a request with an unusable answer may take, however its answer trickles in.
constexpr int kRequestTimeoutMs = 4 * kIdleTimeoutMs;
// Past any of this test's waits: what is left to end a silent login when its idle time-out
// does not.
constexpr int kSafetyNetMs = 60000;
// An answer of a gigabyte that costs neither memory nor disk: a sparse file of zeros.
constexpr qint64 kGigabyte = 1LL << 30;
// Far more of an answer without end than a bounded reader lets the service send.
constexpr qint64 kFlood = 64LL << 20;

} // namespace

class TestAccountQueries : public QObject
{
    Q_OBJECT
private:
    LoopbackWebService m_service;
    CActUpdateMangr* m_hub = nullptr;

    void answer(const QString& path, const QByteArray& body)
    {
        LoopbackWebService::Reply reply;
        reply.body = body;
        m_service.scriptReply(path, reply, 1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        m_hub = new CActUpdateMangr;
    }

    void cleanupTestCase()
    {
        delete m_hub;
        CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", QString());
        CIniConfig::getInstance()->storeValue("Replies/requestTimeoutMs", QString());
    }

    void init()
    {
        m_service.clearScripts();
        m_service.clearRequests();
    }

    void cleanup()
    {
        m_service.releaseHeld();
        // The answers that must be taken keep the program's own time-outs: a busy machine
        // can keep an answer from its first byte for a second or more.
        CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", QString());
        CIniConfig::getInstance()->storeValue("Replies/requestTimeoutMs", QString());
    }

    void login_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("userId"); // after the call; 777 going in
        QTest::addColumn<bool>("refused"); // the service's own verdict said no
        QTest::newRow("status true with no models: id unchanged") << QByteArray(R"({"status":true,"models":[]})") << true << 777 << false;
        QTest::newRow("status true with an id") << QByteArray(R"({"status":true,"models":[{"userId":45}]})") << true << 45 << false;
        QTest::newRow("status false with an id") << QByteArray(R"({"status":false,"models":[{"userId":45}]})") << false << 777 << true;
        QTest::newRow("status 0") << QByteArray(R"({"status":0})") << false << 777 << true;
        QTest::newRow("the capital Status is not read") << QByteArray(R"({"Status":true,"models":[{"userId":45}]})") << false << 777 << false;
        QTest::newRow("status as text") << QByteArray(R"({"status":"true","models":[{"userId":45}]})") << false << 777 << false;
        QTest::newRow("an id as text is no id") << QByteArray(R"({"status":true,"models":[{"userId":"45"}]})") << true << 777 << false;
        QTest::newRow("models not an array") << QByteArray(R"({"status":true,"models":{"userId":45}})") << true << 777 << false;
        QTest::newRow("an empty object") << QByteArray("{}") << false << 777 << false;
        QTest::newRow("an array") << QByteArray(R"([{"status":false}])") << false << 777 << false;
        QTest::newRow("not JSON") << QByteArray("<html>maintenance</html>") << false << 777 << false;
    }

    void login()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        QFETCH(int, userId);
        QFETCH(bool, refused);
        answer("/vex/user/login", reply);
        int id = 777;
        QCOMPARE(m_hub->ActUserLogin("ann", "secret", id), accepted);
        QCOMPARE(id, userId);
        QCOMPARE(m_hub->LastAccountQueryRefused(), refused);
        QCOMPARE(m_service.requestCount("/vex/user/login"), 1);
    }

    void aFailedRequestLogsInNobody()
    {
        LoopbackWebService::Reply broken;
        broken.body = R"({"status":true,"models":[{"userId":45}]})";
        broken.resetMidStream = true;
        m_service.scriptReply("/vex/user/login", broken, 1);
        int id = 777;
        QVERIFY(!m_hub->ActUserLogin("ann", "secret", id));
        QCOMPARE(id, 777);
        QVERIFY(!m_hub->LastAccountQueryRefused());
    }

    void unusableAnswersLogInNobody_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("answer");
        QTest::newRow("a login answer of 1 GiB") << "/vex/user/login" << "gigabyte";
        QTest::newRow("a login answer of 1 GiB without a length") << "/vex/user/login" << "gigabyte chunked";
        QTest::newRow("a registration answer of 1 GiB") << "/vex/user/register" << "gigabyte";
        QTest::newRow("a registration answer of 1 GiB without a length") << "/vex/user/register"
                                                                         << "gigabyte chunked";
        QTest::newRow("a praise count answer without end or length") << "/vex/action/detail" << "endless";
        QTest::newRow("a login answer without end while the caller is held up") << "/vex/user/login"
                                                                                << "endless, caller held up";
        QTest::newRow("a login answer sent deflate encoded") << "/vex/user/login" << "encoded";
        QTest::newRow("a service that never answers a login") << "/vex/user/login" << "silent";
        QTest::newRow("a refusal with an error status") << "/vex/user/login" << "error status";
        QTest::newRow("a refused registration with an error status") << "/vex/user/register" << "error status";
        QTest::newRow("a login answer that drips in a byte at a time") << "/vex/user/login" << "dripping";
    }

    // Each fails as a request without a connection does: false, the id (or count)
    // unchanged, no refusal of the service, within the idle or the request time-out, and
    // the answer is never held whole.
    void unusableAnswersLogInNobody()
    {
        QFETCH(QString, path);
        QFETCH(QString, answer);
        QVERIFY2(PeakAllocation::isAvailable(), "this build cannot count its allocations");
        // A silent login ends by its idle time-out alone: the request time-out stays the
        // program's (2 min), past the safety net below.
        CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", QString::number(kIdleTimeoutMs));
        if (answer != "silent")
            CIniConfig::getInstance()->storeValue("Replies/requestTimeoutMs", QString::number(kRequestTimeoutMs));
        const QByteArray accepting = R"({"status":true,"models":[{"userId":45}]})";
        QTimer safetyNet; // goes with this function: it releases no later function's answers
        safetyNet.setSingleShot(true);
        connect(&safetyNet, &QTimer::timeout, this, [this] { m_service.releaseHeld(); });
        LoopbackWebService::Reply reply;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        if (answer.startsWith("gigabyte")) {
            QFile zeros(folder.filePath("answer.bin"));
            QVERIFY(zeros.open(QIODevice::WriteOnly) && zeros.resize(kGigabyte));
            zeros.close();
            reply.bodyFile = zeros.fileName();
            reply.chunked = answer.endsWith("chunked");
        } else if (answer.startsWith("endless")) {
            reply.body = QByteArray(64 * 1024, ' ');
            reply.endless = true;
            if (answer.endsWith("held up")) {
                // Begun a moment after the request, by when the caller is held up (by a long
                // GUI event, say) until the service has sent a flood or cannot send any more:
                // no more than the read-ahead bound is taken in meanwhile.
                reply.delayMs = 200;
                auto* holdUp = new QTimer(this);
                connect(holdUp, &QTimer::timeout, this, [this, path, holdUp] {
                    if (m_service.requestCount(path) == 0)
                        return;
                    holdUp->stop();
                    holdUp->deleteLater();
                    while (m_service.endlessSent(path).bytes < kFlood && m_service.endlessSent(path).ended == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                });
                holdUp->start(5);
            }
        } else if (answer == "dripping") {
            // A good login, a byte every quarter second: never idle, yet some 20 s long.
            reply.body = accepting + QByteArray(80 - accepting.size(), ' ');
            reply.chunked = true;
            reply.pieces = reply.body.size();
            reply.trickleMs = 250;
        } else if (answer == "encoded") {
            reply.body = qCompress(accepting).mid(4); // a zlib stream: HTTP's "deflate"
            reply.headers.insert("Content-Encoding", "deflate");
        } else if (answer == "error status") {
            reply.status = 500;
            reply.body = R"({"status":false})";
        } else {
            // Held until the service is told to answer: a safety net, should the client
            // wait for good, that answers with a login.
            reply.body = accepting;
            reply.hold = true;
            safetyNet.start(kSafetyNetMs);
        }
        m_service.scriptReply(path, reply, 1);

        PeakAllocation peak;
        QElapsedTimer clock;
        clock.start();
        int id = 777; // the user id, or the praise count
        const bool accepted = path.endsWith("login")  ? m_hub->ActUserLogin("ann", "secret", id)
                            : path.endsWith("detail") ? m_hub->QueryActParise(17, id)
                                                      : m_hub->ActUserReg("ann", "secret", 1);
        const qint64 waited = clock.elapsed();
        const long long grown = peak.stop();
        qInfo("%s: peak heap above the start %lld KiB, answered after %lld ms", QTest::currentDataTag(),
              grown >> 10, waited);
        QVERIFY(!accepted);
        QCOMPARE(id, 777);
        QVERIFY(!m_hub->LastAccountQueryRefused());
        QVERIFY2(grown < 16LL << 20, qPrintable(QStringLiteral("peak %1 KiB").arg(grown >> 10)));
        if (answer == "silent") // ended by the idle time-out, long before anything else would end it
            QVERIFY2(waited >= kIdleTimeoutMs * 9 / 10 && waited < kSafetyNetMs / 2, qPrintable(QString::number(waited)));
        if (answer.startsWith("endless")) { // the client hung up, having taken in little
            QTRY_COMPARE_WITH_TIMEOUT(m_service.endlessSent(path).ended, 1, 30000);
            QVERIFY2(m_service.endlessSent(path).bytes < kFlood,
                     qPrintable(QStringLiteral("%1 MiB sent").arg(m_service.endlessSent(path).bytes >> 20)));
        }
        const QList<LoopbackWebService::Request> asked = m_service.requestsTo(path);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().header("accept-encoding"), QByteArray("identity"));
    }

    void accountTextsAreEscapedAndNeverLogged()
    {
        const QString name = QString::fromUtf8("ann \"the\" \\ 安");
        const QString password = QString::fromUtf8("p\"w\\d\n\t安-secret-9");
        m_service.withCatalogue([&](LoopbackCatalogue& c) { c.users.insert(name, qMakePair(password, 4242)); });
        ServiceTest::LogCapture log;
        int id = -1;
        QVERIFY(m_hub->ActUserLogin(name, password, id));
        QCOMPARE(id, 4242);
        QVERIFY(m_hub->ActUserReg(QStringLiteral("new \"one\""), password, 3));
        QVERIFY(!m_hub->ActUserReg(QStringLiteral("new \"one\""), password, 3)); // taken now

        const QList<LoopbackWebService::Request> logins = m_service.requestsTo("/vex/user/login");
        QCOMPARE(logins.size(), 1);
        QVERIFY2(logins.first().isJson, logins.first().body.constData());
        QVERIFY(logins.first().keyValid);
        QCOMPARE(logins.first().json.value("userName").toString(), name);
        QCOMPARE(logins.first().json.value("userPassword").toString(), password);
        const LoopbackWebService::Request registration = m_service.requestsTo("/vex/user/register").first();
        QCOMPARE(registration.json.value("userPassword").toString(), password);
        QVERIFY(registration.body.contains("\"type\":\"3\""));
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains("secret"), qPrintable(line));
            QVERIFY2(!line.contains(RequestEnvelope::jsonEscaped(password)), qPrintable(line));
        }
    }

    void registration_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("refused"); // the service's own verdict said no
        QTest::newRow("status true") << QByteArray(R"({"status":true})") << true << false;
        QTest::newRow("status false") << QByteArray(R"({"status":false})") << false << true;
        QTest::newRow("no status") << QByteArray(R"({"info":"0000"})") << false << false;
        QTest::newRow("not JSON") << QByteArray("busy") << false << false;
    }

    void registration()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        QFETCH(bool, refused);
        answer("/vex/user/register", reply);
        QCOMPARE(m_hub->ActUserReg("bob", "pw", 1), accepted);
        QCOMPARE(m_hub->LastAccountQueryRefused(), refused);
    }

    // A login answer that comes a few bytes a second keeps the wait alive past the idle
    // time-out; the user gives up once the request is out: the call ends then, with nobody
    // logged in, long before the answer would have.
    void aCancelledLoginEndsAtOnce()
    {
        LoopbackWebService::Reply drip;
        drip.body = R"({"status":true,"models":[{"userId":45}]})";
        drip.pieces = drip.body.size();
        drip.trickleMs = kIdleTimeoutMs / 6;
        const qint64 dripMs = qint64(drip.pieces) * drip.trickleMs;
        m_service.scriptReply("/vex/user/login", drip, 1);

        QElapsedTimer sinceCancel;
        QTimer user;
        user.setInterval(10);
        connect(&user, &QTimer::timeout, this, [&] {
            if (m_service.requestCount("/vex/user/login") < 1)
                return;
            user.stop();
            sinceCancel.start();
            m_hub->CancelBlockingQuery();
        });
        user.start();
        int id = 777;
        const bool accepted = m_hub->ActUserLogin("ann", "secret", id);
        user.stop();
        QVERIFY2(sinceCancel.isValid(), "the request never reached the service");
        const qint64 waited = sinceCancel.elapsed();
        qInfo("the call ended %lld ms after the cancel; the answer takes %lld ms", waited, dripMs);
        QVERIFY(!accepted);
        QCOMPARE(id, 777);
        QVERIFY(!m_hub->LastAccountQueryRefused());
        QVERIFY2(waited < dripMs / 2, qPrintable(QString::number(waited)));
    }

    void praiseCount_data()
    {
        QTest::addColumn<int>("actionId");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("count"); // after the call; -5 going in
        QTest::newRow("a count, truncated") << 17 << QByteArray(R"({"models":{"actionPraiseTime":12.9}})") << true << 12;
        QTest::newRow("a whole count") << 17 << QByteArray(R"({"status":true,"models":{"actionPraiseTime":40}})") << true << 40;
        QTest::newRow("no count: unchanged") << 17 << QByteArray(R"({"models":{"actionId":17}})") << true << -5;
        QTest::newRow("a count as text: unchanged") << 17 << QByteArray(R"({"models":{"actionPraiseTime":"7"}})") << true << -5;
        QTest::newRow("models an array: unchanged") << 17 << QByteArray(R"({"models":[{"actionPraiseTime":7}]})") << true << -5;
        QTest::newRow("an answer that is no object") << 17 << QByteArray("[1,2]") << true << -5;
        QTest::newRow("not JSON") << 17 << QByteArray("<html/>") << false << -5;
        QTest::newRow("without an action id") << -1 << QByteArray(R"({"models":{"actionPraiseTime":3}})") << true << 3;
    }

    void praiseCount()
    {
        QFETCH(int, actionId);
        QFETCH(QByteArray, reply);
        QFETCH(bool, answered);
        QFETCH(int, count);
        answer("/vex/action/detail", reply);
        int praise = -5;
        QCOMPARE(m_hub->QueryActParise(actionId, praise), answered);
        QCOMPARE(praise, count);
        const LoopbackWebService::Request request = m_service.requestsTo("/vex/action/detail").first();
        QVERIFY(request.keyValid);
        if (actionId == -1)
            QVERIFY2(!request.json.contains("actionId") && request.body.endsWith("\"}"), request.body.constData());
        else
            QCOMPARE(request.json.value("actionId").toString(), QString::number(actionId));
    }
};

NELVO_TEST_MAIN(TestAccountQueries)
#include "tst_accountqueries.moc"
