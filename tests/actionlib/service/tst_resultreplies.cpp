// Result replies of the transport against the loopback service: the code each of the six
// result handlers derives from a reply, the -1 of failed requests, and the pictures whose
// "done" signal needs a written file.
#include "HttpTransfer.h"
#include "NelvoTest.h"
#include "ServiceTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

namespace {

// One reported result: request id to (action id, code).
using Results = QMap<int, QPair<int, int>>;

} // namespace

// Drives HttpTransfer against a loopback service and records every signal it emits, keyed by the
// request id each post call returns, so each row waits on its own entry in these maps.
class TestResultReplies : public QObject
{
    Q_OBJECT
private:
    // Started once in initTestCase. Each row scripts its reply here before sending.
    LoopbackWebService m_service;
    // Created in initTestCase and deleted in cleanupTestCase, so all rows share one transport and
    // its sequence of request ids.
    HttpTransfer* m_transfer = nullptr;
    // Holds only the latest report per id. A duplicate report overwrites this entry, but m_answers
    // still counts it.
    Results m_results;
    QMap<int, QByteArray> m_finished; // request id to the answer sigUploadActionResponse reported
    // Ids for which sigOndownLoadImageDone fired.
    QList<int> m_imagesDone;
    QMap<int, int> m_answers; // request id to the number of results reported

    QString url(const QString& path) const { return m_service.baseUrl() + path; }

    // Resolves a path against the loopback service. sendTo takes a full address, so a row can
    // target a refusing host instead.
    int send(const QString& handler, const QString& path, int actionId)
    {
        return sendTo(handler, url(path), actionId);
    }

    // Maps a row's handler name to the matching post call, with an empty JSON object as body.
    // "praise" passes no action id, and an unknown name returns -1 without sending anything.
    int sendTo(const QString& handler, const QString& address, int actionId)
    {
        if (handler == "collect")
            return m_transfer->postCollectAction(address, "{}", actionId);
        if (handler == "cancel collect")
            return m_transfer->postCancelCollect(address, "{}", actionId);
        if (handler == "is collected")
            return m_transfer->postQueryIsCollected(address, "{}", actionId);
        if (handler == "add download")
            return m_transfer->postAddDownLoadCount(address, "{}", actionId);
        if (handler == "delete mine")
            return m_transfer->postDeleteCreateActions(address, "{}", actionId);
        if (handler == "praise")
            return m_transfer->postPraiseAction(address, "{}");
        return -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        m_transfer = new HttpTransfer;
        // One recorder serves all four result signals, so every handler's answer lands in the same
        // maps under its request id.
        auto record = [this](int id, int actionId, int code) {
            m_results.insert(id, qMakePair(actionId, code));
            ++m_answers[id];
        };
        connect(m_transfer, &HttpTransfer::SigIsCollectResult, this, record);
        connect(m_transfer, &HttpTransfer::SigIsAddDownLoadResult, this, record);
        connect(m_transfer, &HttpTransfer::SigCancelMyUpload, this, record);
        // The praise result carries no action id, so -1 is stored in its place. resultCodes skips
        // the action id check for this handler.
        connect(m_transfer, &HttpTransfer::sigPraiseActionResult, this, [record](int id, int code) { record(id, -1, code); });
        // Only the request id and raw body are kept. The rows treat this entry as the sign that
        // the transport finished the request, whatever its outcome.
        connect(m_transfer, &HttpTransfer::sigUploadActionResponse, this,
                [this](const QString&, int id, qlonglong, const QByteArray& bytes) { m_finished.insert(id, bytes); });
        connect(m_transfer, &HttpTransfer::sigOndownLoadImageDone, this, [this](int id) { m_imagesDone << id; });
    }

    void cleanupTestCase() { delete m_transfer; }

    void init()
    {
        // Scripts and recorded requests are cleared per row, while the result maps keep growing.
        // Rows look up only their own request id.
        m_service.clearScripts();
        m_service.clearRequests();
    }

    // Builds the cross product of six handlers and ten replies, which is 60 rows. Each handler's
    // code list is indexed by the reply's position, so both lists must keep the same order and
    // length. For example, "collect" with the "4200" reply expects 0, while "add download" gives 1
    // only for "0000" with a non-empty models array.
    void resultCodes_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("expected");
        const QList<QPair<QString, QByteArray>> replies{
            {"0000", R"({"info":"0000"})"},
            {"0000 with one model", R"({"info":"0000","models":[{"actionId":3}]})"},
            {"0000 with no model", R"({"info":"0000","models":[]})"},
            {"0000 with models not an array", R"({"info":"0000","models":{"actionId":3}})"},
            {"4200", R"({"info":"4200","models":[{"actionId":3}]})"},
            {"info a number", R"({"info":0})"},
            {"info with a space", R"({"info":"0000 "})"},
            {"no info", R"({"models":[{"actionId":3}]})"},
            {"not JSON", "<html>busy</html>"},
            {"an array", R"([{"info":"0000"}])"}};
        // Codes per reply above, in that order.
        const QMap<QString, QList<int>> codes{
            {"collect", {1, 1, 1, 1, 0, -1, -1, -1, -1, -1}},
            {"cancel collect", {-2, -2, -2, -2, -1, -1, -1, -1, -1, -1}},
            {"is collected", {-1, 1, -1, -1, 0, -1, -1, -1, -1, -1}},
            {"add download", {-1, 1, -1, -1, -1, -1, -1, -1, -1, -1}},
            {"delete mine", {-2, -2, -2, -2, -1, -1, -1, -1, -1, -1}},
            {"praise", {1, 1, 1, 1, -1, -1, -1, -1, -1, -1}}};
        // QMap iterates handlers in key order, so rows come out alphabetically by handler, not in
        // the order written above.
        for (auto handler = codes.constBegin(); handler != codes.constEnd(); ++handler) {
            for (int i = 0; i < replies.size(); ++i) {
                QTest::newRow(qPrintable(handler.key() + ": " + replies[i].first))
                    << handler.key() << replies[i].second << handler.value().at(i);
            }
        }
    }

    void resultCodes()
    {
        QFETCH(QString, handler);
        QFETCH(QByteArray, reply);
        QFETCH(int, expected);
        LoopbackWebService::Reply answer;
        answer.body = reply;
        // The scripted reply is served to one request on this path.
        m_service.scriptReply("/vex/result", answer, 1);
        // 4711 is used by no other row, so the check below shows the handler echoes the action id
        // it was given.
        const int id = send(handler, "/vex/result", 4711);
        QTRY_VERIFY_WITH_TIMEOUT(m_results.contains(id), 10000);
        QCOMPARE(m_results.value(id).second, expected);
        if (handler != "praise")
            QCOMPARE(m_results.value(id).first, 4711);
    }

    // Whoever asked waits for an answer: a request that fails in any way answers -1, once.
    void aFailedRequestAnswersMinusOne_data()
    {
        // Praise is left out. Five handlers times four failures make 20 rows.
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("failure");
        for (const char* handler : {"collect", "cancel collect", "is collected", "add download", "delete mine"}) {
            for (const char* failure : {"connection refused", "HTTP 500", "not JSON", "reset mid-stream"})
                QTest::newRow(qPrintable(QString("%1: %2").arg(handler, failure))) << handler << failure;
        }
    }

    void aFailedRequestAnswersMinusOne()
    {
        QFETCH(QString, handler);
        QFETCH(QString, failure);
        ServiceTest::LogCapture log;
        LoopbackWebService::Reply answer;
        // The default body is a success reply, so any -1 below comes only from the failure this
        // row injects.
        answer.body = R"({"info":"0000","models":[{"actionId":3}]})";
        if (failure == "HTTP 500") {
            answer.status = 500;
            answer.body = "Internal Server Error";
            answer.contentType = "text/plain";
        } else if (failure == "not JSON") {
            answer.body = "<html>busy</html>";
        } else if (failure == "reset mid-stream") {
            answer.resetMidStream = true;
        }
        m_service.scriptReply("/vex/failing", answer, 1);
        // A refused connection needs an address where nothing listens. The other failures come
        // from the scripted reply on the loopback service.
        const int id = failure == "connection refused"
            ? sendTo(handler, ServiceTest::refusingUrl() + "/vex/failing", 5)
            : send(handler, "/vex/failing", 5);
        QTRY_VERIFY_WITH_TIMEOUT(m_finished.contains(id), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_results.contains(id), 10000);
        QCOMPARE(m_results.value(id), qMakePair(5, -1));
        // Delivers anything still queued, so a second -1 for the same failure would be counted
        // before the check below.
        QCoreApplication::processEvents();
        QCOMPARE(m_answers.value(id), 1);
        // A non-JSON body arrives with a successful status, so only the three transport and status
        // failures are expected to log this line.
        if (failure != "not JSON")
            QVERIFY(log.contains("Http Error: "));
    }

    void anAddedCommentIsLoggedAndReportedWithItsAnswer()
    {
        ServiceTest::LogCapture log;
        LoopbackWebService::Reply answer;
        answer.body = R"({"info":"0000","models":[{"replyId":12}]})";
        m_service.scriptReply("/vex/comment", answer, 1);
        const int id = m_transfer->postAddActionComment(url("/vex/comment"), "{\"commentContext\":\"hi\"}", -1);
        QTRY_VERIFY_WITH_TIMEOUT(m_finished.contains(id), 10000);
        // Logged after the answer is reported, on the transport's thread.
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QString("[Httptransfer OnFinished] RequestType: HttpAddActionComment, "
                                                      "Http response: ")
                                              + answer.body),
                                 10000);
        // The reported answer equals the scripted body byte for byte.
        QCOMPARE(m_finished.value(id), answer.body);
    }

    void aPictureIsDoneOnlyWhenItsFileWasWritten_data()
    {
        // True makes the picture folder's path an existing file, so the folder cannot be created.
        QTest::addColumn<bool>("folderIsAFile");
        QTest::newRow("a folder that can be made") << false;
        QTest::newRow("the folder's path names a file") << true;
    }

    void aPictureIsDoneOnlyWhenItsFileWasWritten()
    {
        QFETCH(bool, folderIsAFile);
        QTemporaryDir root;
        const QString folder = root.filePath("pictures");
        // Occupying the folder's path with a file keeps the transport from creating the folder
        // there.
        if (folderIsAFile)
            QVERIFY(NelvoTest::writeFile(folder, "not a folder"));
        m_service.serveFile("/img/detail.png", "PICTURE");
        const int id = m_transfer->postDownloadImage(url("/img/detail.png"), folder, -1);
        QTRY_VERIFY_WITH_TIMEOUT(m_finished.contains(id), 10000);
        // Lets a done signal queued after the finished report arrive before its absence is
        // asserted.
        QCoreApplication::processEvents();
        QCOMPARE(m_imagesDone.contains(id), !folderIsAFile);
        // Stored under the hex SHA-1 of the whole address, then "-" and its last segment.
        const QString address = url("/img/detail.png");
        const QString stored =
            QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex())
            + "-detail.png";
        // When the path is a file, the listing under it is expected to be empty.
        QCOMPARE(QDir(folder).entryList(QDir::Files), folderIsAFile ? QStringList() : QStringList{stored});
        QCOMPARE(NelvoTest::readFile(folder + "/" + stored), folderIsAFile ? QByteArray() : QByteArray("PICTURE"));
    }
};

NELVO_TEST_MAIN(TestResultReplies)
#include "tst_resultreplies.moc"
