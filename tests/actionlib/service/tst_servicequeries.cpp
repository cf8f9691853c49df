// Every query and state operation of the hub, checked on the loopback service: its path
// and the exact fragments after the signed header, in order.
#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "NelvoTest.h"
#include "NelvotronLog.h"
#include "ServiceTestSupport.h"

#include <QJsonDocument>
#include <QThread>

#include <thread>

namespace {

// The body after the header's requestTime member ("...","requestTime":"yyyy-MM-dd hh:mm:ss").
QString tailAfterHeader(const QByteArray& body)
{
    const QString text = QString::fromUtf8(body);
    const QString marker = "\"requestTime\":\"";
    const int at = text.indexOf(marker);
    // The timestamp "yyyy-MM-dd hh:mm:ss" is 19 characters, and its closing quote makes 20. The
    // tail therefore starts at the comma or brace after the quote. Without the marker an empty
    // string is returned, and the row's comparison fails.
    return at < 0 ? QString() : text.mid(at + marker.size() + 20);
}

} // namespace

// Checks the JSON body each CActUpdateMangr query posts. One hub and one loopback service are
// shared by all rows, and each row sends one request whose body is compared after the signed
// header.
class TestServiceQueries : public QObject
{
    Q_OBJECT
private:
    LoopbackWebService m_service;
    // Shared by every row. SetUserID calls in run change its user for all later rows.
    CActUpdateMangr* m_hub = nullptr;

    // Maps an operation name to one hub call with fixed arguments and returns its request id, or
    // -1 for an unknown name. A list name gives the first four arguments and the last: "list
    // 4/1/2/24/86" calls QueryActList(4, 1, 2, 24, 7, 86).
    int run(const QString& operation)
    {
        CActUpdateMangr& hub = *m_hub;
        if (operation == "list 5/0/1/-1/0") return hub.QueryActList(5, 0, 1, -1, -1, 0);
        if (operation == "list 4/1/2/24/86") return hub.QueryActList(4, 1, 2, 24, 7, 86);
        if (operation == "list 0/5/3/24/1") return hub.QueryActList(0, 5, 3, 24, -1, 1);
        if (operation == "list 2/0/1/10/0") return hub.QueryActList(2, 0, 1, 10, -1, 0);
        if (operation == "list 9/0/1/24/0") return hub.QueryActList(9, 0, 1, 24, -1, 0);
        if (operation == "list -1/0/1/24/0") return hub.QueryActList(-1, 0, 1, 24, -1, 0);
        // The hub's user set here decides actionUser. 42 is sent as "42", while -1 leaves
        // actionUser out of the body.
        if (operation == "my uploads of 42") { hub.SetUserID(42); return hub.QueryCreateActions(-1, 3, 1, 24); }
        if (operation == "my uploads logged out") { hub.SetUserID(-1); return hub.QueryCreateActions(-1, 0, 2, 24); }
        if (operation == "recommend") return hub.QueryRecommendList(3, 86, -1, "CN");
        if (operation == "recommend without zone") return hub.QueryRecommendList(3, 0, -1, "EN");
        if (operation == "promotions") return hub.queryBusinessPromoteData(-1);
        if (operation == "ranking") return hub.queryRankActionData(-1, 12);
        if (operation == "comments") return hub.queryActionComment(17, 2, -1);
        if (operation == "comment") return hub.addActionComment(17, 5, 0, "nice", Constants::eCommentOnAction, -1);
        if (operation == "reply") return hub.addActionComment(17, 5, 33, "ok", Constants::eCommentReply, -1);
        // Sets user 5 so collectUserId becomes "5". The favour, state and praise calls pass 5
        // explicitly.
        if (operation == "favourites") { hub.SetUserID(5); return hub.QueryFavorites(-1); }
        if (operation == "favour 17") return hub.FavourAction(5, 17);
        if (operation == "favour -1") return hub.FavourAction(5, -1);
        if (operation == "unfavour 17") return hub.UnfavourAction(5, 17);
        if (operation == "state 17") return hub.QueryActFavour(5, 17);
        if (operation == "state -1") return hub.QueryActFavour(5, -1);
        if (operation == "count 17") return hub.AddDownLoadCount(17);
        if (operation == "count -1") return hub.AddDownLoadCount(-1);
        if (operation == "delete 17") return hub.DeleteCreateActions(17);
        if (operation == "delete -1") return hub.DeleteCreateActions(-1);
        if (operation == "praise") return hub.pariseAction(5, 17);
        return -1;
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
    }

    // Only recorded requests are cleared, since no replies are scripted in this file.
    void init() { m_service.clearRequests(); }

    // Each row names the path its operation must post to and the exact body after the timestamp.
    // Traced from the rows: group 4 posts to getListByPageHost with actionResource "0", groups 0
    // and 2 carry actionResource "1", and groups 9 and -1 fall back to getListByPage without it. A
    // page size of -1, a son type of 0, a zone of 0 and an id of -1 are each left out, so "count
    // -1" leaves just "}".
    void bodiesAsTheServiceReceivesThem_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tail");
        QTest::newRow("official comments, no type, no size, no zone")
            << "list 5/0/1/-1/0" << "/vex/action/getListByPageComment" << R"(,"actionResource":"0","countryCode":"","page":"1"})";
        QTest::newRow("official hottest with every fragment")
            << "list 4/1/2/24/86" << "/vex/action/getListByPageHost"
            << R"(,"actionResource":"0","actionSonType":"1","countryCode":"86","page":"2","pageSize":"24"})";
        QTest::newRow("users' latest")
            << "list 0/5/3/24/1" << "/vex/action/getListByPageForPc"
            << R"(,"actionResource":"1","actionSonType":"5","countryCode":"1","page":"3","pageSize":"24"})";
        QTest::newRow("users' most commented")
            << "list 2/0/1/10/0" << "/vex/action/getListByPageComment"
            << R"(,"actionResource":"1","countryCode":"","page":"1","pageSize":"10"})";
        QTest::newRow("a group beyond 5") << "list 9/0/1/24/0" << "/vex/action/getListByPage"
                                          << R"(,"countryCode":"","page":"1","pageSize":"24"})";
        QTest::newRow("a negative group") << "list -1/0/1/24/0" << "/vex/action/getListByPage"
                                          << R"(,"countryCode":"","page":"1","pageSize":"24"})";
        QTest::newRow("my uploads of user 42")
            << "my uploads of 42" << "/vex/action/getListByPageForPc"
            << R"(,"actionSonType":"3","countryCode":"","page":"1","pageSize":"24","actionUser":"42"})";
        QTest::newRow("my uploads logged out") << "my uploads logged out" << "/vex/action/getListByPageForPc"
                                               << R"(,"countryCode":"","page":"2","pageSize":"24"})";
        QTest::newRow("recommendations") << "recommend" << "/vex/recommend/find"
                                         << R"(,"recommendType":"3","systemLanguage":"CN","countryCode":"86"})";
        QTest::newRow("recommendations without a zone") << "recommend without zone" << "/vex/recommend/find"
                                                        << R"(,"recommendType":"3","systemLanguage":"EN","countryCode":""})";
        QTest::newRow("promotions: the header alone") << "promotions" << "/vex/action/getScheme" << "}";
        QTest::newRow("ranking: no scheme id in the body") << "ranking" << "/vex/action/host" << "}";
        // Comment and praise bodies carry bare numbers, while the other operations send quoted
        // strings.
        QTest::newRow("comments: bare numbers") << "comments" << "/vex/comment/findNew" << R"(,"actionId":17,"page":2})";
        QTest::newRow("a comment: type, action, user, text, reply target")
            << "comment" << "/vex/comment/addNew"
            << R"(,"commentType":1,"actionId":17,"commentUserId":5,"commentContext":"nice","replyCommentId":0})";
        QTest::newRow("a reply") << "reply" << "/vex/comment/addNew"
                                 << R"(,"commentType":2,"actionId":17,"commentUserId":5,"commentContext":"ok","replyCommentId":33})";
        QTest::newRow("favourites of the hub's user") << "favourites" << "/vex/collect/find" << R"(,"collectUserId":"5"})";
        QTest::newRow("favour 17 for user 5") << "favour 17" << "/vex/collect/add"
                                              << R"(,"collectRelationId":"17","collectUserId":"5","collectType":"1"})";
        QTest::newRow("favour -1 leaves the action out") << "favour -1" << "/vex/collect/add"
                                                         << R"(,"collectUserId":"5","collectType":"1"})";
        QTest::newRow("unfavour 17") << "unfavour 17" << "/vex/collect/cancel"
                                     << R"(,"collectRelationId":"17","collectUserId":"5","collectType":"1"})";
        QTest::newRow("favourite state of 17") << "state 17" << "/vex/collect/find"
                                               << R"(,"collectRelationId":"17","collectUserId":"5"})";
        QTest::newRow("favourite state of -1") << "state -1" << "/vex/collect/find" << R"(,"collectUserId":"5"})";
        QTest::newRow("download count of 17") << "count 17" << "/vex/action/addDownload" << R"(,"actionId":"17"})";
        QTest::newRow("download count of -1") << "count -1" << "/vex/action/addDownload" << "}";
        QTest::newRow("delete 17") << "delete 17" << "/vex/action/delete" << R"(,"actionIds":"17"})";
        QTest::newRow("delete -1") << "delete -1" << "/vex/action/delete" << "}";
        QTest::newRow("praise: bare numbers") << "praise" << "/vex/action/praise"
                                              << R"(,"praiseObjectId":17,"praiseType":1,"praiseUserId":5})";
    }

    void bodiesAsTheServiceReceivesThem()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, tail);
        // run returns -1 only for an unknown name, so a negative id here means the row names no
        // operation.
        QVERIFY(run(operation) >= 0);
        QVERIFY(m_service.waitForRequests(path, 1, 10000));
        const LoopbackWebService::Request request = m_service.requestsTo(path).first();
        // The raw body is printed if the service could not parse it as JSON.
        QVERIFY2(request.isJson, request.body.constData());
        QVERIFY(request.keyValid);
        // Every body must open with the signed header's members. tailAfterHeader then skips past
        // its timestamp.
        QVERIFY(request.body.startsWith("{\"appType\":\"1\",\"serviceVersion\":\""));
        QCOMPARE(tailAfterHeader(request.body), tail);
        // The count over all paths shows the operation sent exactly one request.
        QCOMPARE(m_service.requestCount(), 1);
    }

    void typedCommentTextArrivesAsValidJson()
    {
        // A quote, a backslash, a newline, two control characters, non-ASCII text and a closing
        // brace each need escaping. A body built by joining strings would break or change this
        // text.
        const QString text = QString::fromUtf8("She said \"wow\" \\ then\nleft\x01\x1f 好极了 }");
        m_hub->addActionComment(3, 4, 0, text, Constants::eCommentOnAction, -1);
        QVERIFY(m_service.waitForRequests("/vex/comment/addNew", 1, 10000));
        const LoopbackWebService::Request request = m_service.requestsTo("/vex/comment/addNew").first();
        QVERIFY(request.isJson);
        QCOMPARE(request.json.value("commentContext").toString(), text);
        QCOMPARE(request.json.value("replyCommentId").toInt(), 0);
        // actionId must arrive as a JSON number, not as a string.
        QVERIFY(request.json.value("actionId").isDouble());
    }

    void debugLinesCarryTheirTextsAndNeverTheConstant()
    {
        // The in-house log file receives every line the client writes through the logger.
        const QString logPath = CConfigs::getLocalLogDir() + "/nelvotron.log";
        // Removing the file first leaves only the lines this test causes.
        QFile::remove(logPath);
        NelvotronLog::getInstance()->setFileLogging(true);
        m_hub->SetUserID(5);
        m_hub->QueryFavorites(-1);
        // Group 1 posts to getListByPageHost, the path the log check below expects.
        m_hub->QueryActList(1, 0, 1, 24, -1, 0);
        m_hub->addActionComment(2, 5, 0, "logged", Constants::eCommentOnAction, -1);
        QVERIFY(m_service.waitForRequests("/vex/comment/addNew", 1, 10000));
        QVERIFY(m_service.waitForRequests("/vex/collect/find", 1, 10000));
        // File logging stays on until the list reply's handler line has reached the file.
        QTRY_VERIFY_WITH_TIMEOUT(NelvoTest::readFile(logPath).contains("HandleActionListData:"), 10000);
        NelvotronLog::getInstance()->setFileLogging(false);
        const QString log = QString::fromUtf8(NelvoTest::readFile(logPath));
        const LoopbackWebService::Request favourites = m_service.requestsTo("/vex/collect/find").first();
        // The favourites line must hold the full address immediately followed by the exact body
        // the service received.
        QVERIFY(log.contains("requeset for favourite actions: " + m_service.baseUrl() + "/vex/collect/find"
                             + QString::fromUtf8(favourites.body)));
        QVERIFY(log.contains("QueryActListProc Url: " + m_service.baseUrl() + "/vex/action/getListByPageHost\n parameter: {"));
        QVERIFY(log.contains("request add action comment: [url->" + m_service.baseUrl() + "/vex/comment/addNew] [para->{"));
        const QString constant = QString::fromUtf8(RequestEnvelope::signingConstant());
        // An empty constant is contained in any string, so the check below could never pass. It
        // must be non-empty for that check to mean anything.
        QVERIFY(!constant.isEmpty());
        QVERIFY2(!log.contains(constant), "a log line holds the signing constant");
    }

    void downloadCountFromAnotherThread()
    {
        // In each emission, argument 1 is the action id and argument 2 the result code, as counted
        // reads them.
        QSignalSpy results(m_hub, &CActUpdateMangr::SigIsAddDownLoadResult);
        // With action 31 in the catalogue, each of the five calls is expected to report code 1.
        m_service.withCatalogue([](LoopbackCatalogue& c) { c.actions = {QJsonObject{{"actionId", 31}}}; });
        // The five calls run on a thread other than the test's and are joined before waiting.
        // Their results are then collected by the QTRY loop below, which processes events.
        std::thread downloader([this] {
            for (int i = 0; i < 5; ++i)
                m_hub->AddDownLoadCount(31);
        });
        downloader.join();
        // Results of earlier rows may still arrive: only action 31's are counted.
        auto counted = [&results] {
            QList<int> codes;
            for (const QList<QVariant>& call : results) {
                if (call.at(1).toInt() == 31)
                    codes << call.at(2).toInt();
            }
            return codes;
        };
        QTRY_COMPARE_WITH_TIMEOUT(counted().size(), 5, 10000);
        QCOMPARE(counted(), QList<int>({1, 1, 1, 1, 1}));
    }
};

NELVO_TEST_MAIN(TestServiceQueries)
#include "tst_servicequeries.moc"
