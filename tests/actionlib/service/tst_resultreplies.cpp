// Result replies of the transport against the loopback service: the code each of the six
// result handlers derives from a reply, the end of failed requests, and the pictures whose
// "done" signal needs a written file.
#include "HttpTransfer.h"
#include "NelvoTest.h"
#include "ServiceTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// One reported result: request id to (action id, code).
using Results = QMap<int, QPair<int, int>>;

} // namespace

class TestResultReplies : public QObject
{
    Q_OBJECT
private:
    LoopbackWebService m_service;
    HttpTransfer* m_transfer = nullptr;
    Results m_results;
    QMap<int, QByteArray> m_finished; // request id to the answer sigUploadActionResponse reported
    QList<int> m_imagesDone;

    QString url(const QString& path) const { return m_service.baseUrl() + path; }

    int send(const QString& handler, const QString& path, int actionId)
    {
        if (handler == "collect")
            return m_transfer->postCollectAction(url(path), "{}", actionId);
        if (handler == "cancel collect")
            return m_transfer->postCancelCollect(url(path), "{}", actionId);
        if (handler == "is collected")
            return m_transfer->postQueryIsCollected(url(path), "{}", actionId);
        if (handler == "add download")
            return m_transfer->postAddDownLoadCount(url(path), "{}", actionId);
        if (handler == "delete mine")
            return m_transfer->postDeleteCreateActions(url(path), "{}", actionId);
        if (handler == "praise")
            return m_transfer->postPraiseAction(url(path), "{}");
        return -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        m_transfer = new HttpTransfer;
        auto record = [this](int id, int actionId, int code) { m_results.insert(id, qMakePair(actionId, code)); };
        connect(m_transfer, &HttpTransfer::SigIsCollectResult, this, record);
        connect(m_transfer, &HttpTransfer::SigIsAddDownLoadResult, this, record);
        connect(m_transfer, &HttpTransfer::SigCancelMyUpload, this, record);
        connect(m_transfer, &HttpTransfer::sigPraiseActionResult, this, [record](int id, int code) { record(id, -1, code); });
        connect(m_transfer, &HttpTransfer::sigUploadActionResponse, this,
                [this](const QString&, int id, qlonglong, const QByteArray& bytes) { m_finished.insert(id, bytes); });
        connect(m_transfer, &HttpTransfer::sigOndownLoadImageDone, this, [this](int id) { m_imagesDone << id; });
    }

    void cleanupTestCase() { delete m_transfer; }

    void init()
    {
        m_service.clearScripts();
        m_service.clearRequests();
    }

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
        m_service.scriptReply("/vex/result", answer, 1);
        const int id = send(handler, "/vex/result", 4711);
        QTRY_VERIFY_WITH_TIMEOUT(m_results.contains(id), 10000);
        QCOMPARE(m_results.value(id).second, expected);
        if (handler != "praise")
            QCOMPARE(m_results.value(id).first, 4711);
    }

    void aFailedRequestIsLoggedAndReportsNoResult()
    {
        ServiceTest::LogCapture log;
        LoopbackWebService::Reply broken;
        broken.body = R"({"info":"0000","models":[{"actionId":3}]})";
        broken.resetMidStream = true;
        m_service.scriptReply("/vex/broken", broken, 1);
        const int id = send("is collected", "/vex/broken", 5);
        QTRY_VERIFY_WITH_TIMEOUT(m_finished.contains(id), 10000);
        QCoreApplication::processEvents();
        QVERIFY(!m_results.contains(id));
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
        QVERIFY(log.contains(QString("[Httptransfer OnFinished] RequestType: HttpAddActionComment, Http response: ")
                             + answer.body));
        QCOMPARE(m_finished.value(id), answer.body);
    }

    void aPictureIsDoneOnlyWhenItsFileWasWritten_data()
    {
        QTest::addColumn<bool>("folderIsAFile");
        QTest::newRow("a folder that can be made") << false;
        QTest::newRow("the folder's path names a file") << true;
    }

    void aPictureIsDoneOnlyWhenItsFileWasWritten()
    {
        QFETCH(bool, folderIsAFile);
        QTemporaryDir root;
        const QString folder = root.filePath("pictures");
        if (folderIsAFile)
            QVERIFY(NelvoTest::writeFile(folder, "not a folder"));
        m_service.serveFile("/img/detail.png", "PICTURE");
        const int id = m_transfer->postDownloadImage(url("/img/detail.png"), folder, -1);
        QTRY_VERIFY_WITH_TIMEOUT(m_finished.contains(id), 10000);
        QCoreApplication::processEvents();
        QCOMPARE(m_imagesDone.contains(id), !folderIsAFile);
        QCOMPARE(NelvoTest::readFile(folder + "/detail.png"), folderIsAFile ? QByteArray() : QByteArray("PICTURE"));
    }
};

NELVO_TEST_MAIN(TestResultReplies)
#include "tst_resultreplies.moc"
