// Recommendation banners, promotion schemes and rankings through the hub, against the
// loopback service: how replies become records, when records are announced, and that
// records the pages delete are never touched by late replies (run under ASan and TSan).
#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "HttpTransfer.h"
#include "LocalFileName.h"
#include "NelvoTest.h"
#include "ServiceTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <mutex>

namespace {

// Serializes compactly, so a scripted reply body is one line of JSON text.
QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A text that is not a JSON object gives an empty object, because the document parsed from it
// holds no object.
QJsonObject fromText(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

// The transport with a look at its table of reply bytes, read on its own thread and handed
// back under a standard mutex (which ThreadSanitizer sees, unlike Qt's event queue).
class ProbedTransfer : public HttpTransfer
{
    Q_OBJECT
public:
    // Must be called from a thread other than the transfer's, since a blocking queued call into
    // the caller's own thread never returns; it returns only after probe has run there, so the
    // value read under the mutex is the table's size at that moment.
    int heldReplyBytes()
    {
        QMetaObject::invokeMethod(this, "probe", Qt::BlockingQueuedConnection);
        std::lock_guard<std::mutex> lock(m_probeMutex);
        return m_probed;
    }

private slots:
    // Runs on the transfer's thread, where its table of reply bytes is used, so the size is read
    // without racing the transport's own work.
    void probe()
    {
        std::lock_guard<std::mutex> lock(m_probeMutex);
        // Counts the entries still held in the table, not their bytes; zero means every reply's
        // data has been let go.
        m_probed = m_mapResponseData.size();
    }

private:
    std::mutex m_probeMutex;
    // Stays -1 until the first probe, so a -1 result would mean probe never ran.
    int m_probed = -1;
};

// One hub serves every test; its announcements are recorded by connections made once in
// initTestCase, and the records it hands out are deleted by this class, as the pages would delete
// them.
class TestPromotions : public QObject
{
    Q_OBJECT
private:
    LoopbackWebService m_service;
    // Created in initTestCase and deleted in cleanupTestCase; each test reuses it, so state the
    // hub keeps between queries (schemes it still holds, for one) carries from test to test.
    CActUpdateMangr* m_hub = nullptr;
    // Everything announced, in order, as the pages receive it on the GUI thread.
    QList<RecommendActItemData*> m_banners;
    QList<BusinessPromoteData*> m_schemes;
    // Holds the same pointers as m_schemes and owns nothing; it only counts and orders rank
    // updates.
    QList<BusinessPromoteData*> m_updated;
    // Records the test deletes at the end, as the pages do.
    QSet<RecommendActItemData*> m_ownedBanners;
    // Sets, because one record can be announced more than once: scheme 20 appears twice in
    // m_schemes after a second reply, yet has one entry here and is deleted once.
    QSet<BusinessPromoteData*> m_ownedSchemes;

    // For example "b4.png" gives the service's base address followed by "/img/b4.png".
    QString image(const QString& name) const { return m_service.baseUrl() + "/img/" + name; }
    // Where the client keeps the picture image(name).
    QString previewPath(const QString& name) const
    {
        // The kept file is named from the whole address, so the same picture name under another
        // base address would give another path.
        return CConfigs::getLocalPreviewImgPath(localFileNameForUrl(image(name)));
    }
    // The name of the service's picture that path is the kept file of (the name follows
    // the address's hash in the file's name), or path itself when it is none.
    QString cachedName(const QString& path) const
    {
        // section(…, 1) keeps everything after the first dash: a kept file "H-c20-new.png" gives
        // "c20-new.png", and recomputing previewPath for that name must give back the same path,
        // or the path is returned unchanged; a name with no dash yields an empty name and also
        // falls back to the path.
        const QString name = QFileInfo(path).fileName().section(QLatin1Char('-'), 1);
        return !name.isEmpty() && path == previewPath(name) ? name : path;
    }

    // Scripts one reply for path; with hold set the service keeps it back until the test calls
    // releaseHeld, which is how late replies are staged.
    void answer(const QString& path, const QByteArray& body, bool hold = false)
    {
        LoopbackWebService::Reply reply;
        reply.body = body;
        reply.hold = hold;
        m_service.scriptReply(path, reply, 1);
    }

    // Waiting before processing events lets late replies and the queued announcements they cause
    // reach the lists, so a later check that nothing more came has meaning.
    void settle(int ms = 150)
    {
        QTest::qWait(ms);
        QCoreApplication::processEvents();
    }

    // Taking the record out of the owned set first keeps cleanupTestCase from deleting it a second
    // time.
    void release(RecommendActItemData* banner)
    {
        m_ownedBanners.remove(banner);
        delete banner;
    }
    void release(BusinessPromoteData* scheme)
    {
        m_ownedSchemes.remove(scheme);
        delete scheme;
    }

    // The spy records sigUploadActionResponse, whose second argument is the request id returned by
    // the query; the first is the request's type name, used by finishedOfType.
    bool finished(const QSignalSpy& spy, int id) const
    {
        for (const QList<QVariant>& call : spy) {
            if (call.at(1).toInt() == id)
                return true;
        }
        return false;
    }
    // How many requests of that type the spy saw end.
    int finishedOfType(const QSignalSpy& spy, const QString& type) const
    {
        int count = 0;
        for (const QList<QVariant>& call : spy)
            count += call.at(0).toString() == type ? 1 : 0;
        return count;
    }

    // A scheme the pages hold: announced at once (its cover is on disk).
    BusinessPromoteData* announcedScheme(int schemeId)
    {
        // Scheme 20, for example, uses the picture "cover-20.png".
        const QString cover = QString("cover-%1.png").arg(schemeId);
        // Writing the cover before the reply arrives makes the hub announce the scheme without
        // waiting for a fetch.
        NelvoTest::writeFile(previewPath(cover), "C");
        answer("/vex/action/getScheme",
               json({{"info", "0000"},
                     {"models", QJsonObject{{"schemeInfo", QJsonArray{QJsonObject{{"schemeId", schemeId},
                                                                                  {"schemeIcon", image(cover)}}}}}}}));
        // Comparing with the count before the query lets this be called after other schemes were
        // already announced in the same test.
        const int before = m_schemes.size();
        m_hub->queryBusinessPromoteData(-1);
        // Returns null after ten seconds with no new announcement; each caller checks with QVERIFY
        // before using the result.
        if (!QTest::qWaitFor([&] { return m_schemes.size() > before; }, 10000))
            return nullptr;
        // The newest announcement is taken to be this scheme; the scripted reply carries only this
        // one element.
        return m_schemes.last();
    }

private slots:
    void initTestCase()
    {
        // With the zone at UTC+8, a schemeDate of 0 is expected to show as "1970-01-01 08:00:00"
        // in schemes_data.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        // Connections made here live as long as the hub, so every announcement in every test is
        // recorded and put in the owned sets.
        m_hub = new CActUpdateMangr;
        connect(m_hub, &CActUpdateMangr::sigAddRecommendAction, this, [this](RecommendActItemData* banner) {
            m_banners << banner;
            m_ownedBanners << banner;
        });
        connect(m_hub, &CActUpdateMangr::sigOnAddPromoteItem, this, [this](BusinessPromoteData* scheme) {
            m_schemes << scheme;
            m_ownedSchemes << scheme;
        });
        connect(m_hub, &CActUpdateMangr::sigOnUpdatePromoteData, this,
                [this](BusinessPromoteData* scheme) { m_updated << scheme; });
    }

    // The hub is deleted before the records it announced, so they outlive it.
    void cleanupTestCase()
    {
        delete m_hub;
        // Owned by the pages: every announced record is deleted once.
        qDeleteAll(m_ownedBanners);
        qDeleteAll(m_ownedSchemes);
    }

    // The owned sets are left as they are, so records from earlier tests stay owned until
    // cleanupTestCase, while the lists only show this test's announcements.
    void init()
    {
        m_service.clearRequests();
        m_service.clearScripts();
        m_banners.clear();
        m_schemes.clear();
        m_updated.clear();
        // Wiping the preview folder means every row starts with no kept pictures; a row that wants
        // one on disk writes it itself.
        QDir(CConfigs::getLocalPreviewImgDir()).removeRecursively();
        QDir().mkpath(CConfigs::getLocalPreviewImgDir());
    }

    // In the models text "@" stands for the service's base address plus "/img", substituted in
    // banners() before parsing.
    void banners_data()
    {
        QTest::addColumn<QString>("models");
        QTest::addColumn<QStringList>("onDisk");
        // Each announcement as "id order type forward image actions"; image is the name of
        // the service's picture whose kept file in the preview folder the banner names.
        QTest::addColumn<QStringList>("announced");
        QTest::addColumn<QStringList>("fetched");
        // Banner 4's picture is fetched, so it is announced once without a stored image and once
        // more when the picture is stored, with the same fields both times.
        QTest::newRow("an image not on disk: announced at once and again when stored")
            << R"([{"recommendId":4,"recommendOrder":2,"recommendType":3,"recommendForwardType":4,"recommendImage":"@/b4.png"}])"
            << QStringList() << QStringList({"4 2 3 4 b4.png 0", "4 2 3 4 b4.png 0"}) << QStringList({"/img/b4.png"});
        QTest::newRow("an image on disk: announced once, nothing fetched")
            << R"([{"recommendId":5,"recommendImage":"@/b5.png"}])" << QStringList({"b5.png"})
            << QStringList({"5 -1 -1 -1 b5.png 0"}) << QStringList();
        // A banner without a picture key is dropped whole, so its action's head picture is never
        // asked for either.
        QTest::newRow("no image key: skipped with its actions")
            << R"([{"recommendId":6,"clickForward":[{"actionId":61,"actionHeadUrl":"@/a61.png"}]}])"
            << QStringList() << QStringList() << QStringList();
        QTest::newRow("no id: kept under -1")
            << R"([{"recommendImage":"@/b7.png"}])" << QStringList({"b7.png"}) << QStringList({"-1 -1 -1 -1 b7.png 0"})
            << QStringList();
        // Of the three click elements the number 7 is dropped and the action without a head
        // picture is kept, which gives the count of 2.
        QTest::newRow("the topic's actions are in the first announcement")
            << R"([{"recommendId":8,"recommendImage":"@/b8.png","clickForward":[{"actionId":81,"actionHeadUrl":"@/a81.png"},7,{"actionId":82}]}])"
            << QStringList({"b8.png", "a81.png"}) << QStringList({"8 -1 -1 -1 b8.png 2"}) << QStringList();
        // The second asks for the image while it is on its way: fetched once, both answered.
        QTest::newRow("two banners of one id: both announced, the image goes to the second")
            << R"([{"recommendId":9,"recommendOrder":1,"recommendImage":"@/b9.png"},{"recommendId":9,"recommendOrder":2,"recommendImage":"@/b9.png"}])"
            << QStringList()
            << QStringList({"9 1 -1 -1 b9.png 0", "9 2 -1 -1 b9.png 0", "9 2 -1 -1 b9.png 0", "9 2 -1 -1 b9.png 0"})
            << QStringList({"/img/b9.png"});
    }

    void banners()
    {
        QFETCH(QString, models);
        QFETCH(QStringList, onDisk);
        QFETCH(QStringList, announced);
        QFETCH(QStringList, fetched);
        // A picture written beforehand makes the client use the kept file instead of fetching it.
        for (const QString& name : onDisk)
            QVERIFY(NelvoTest::writeFile(previewPath(name), "ON DISK"));
        // Only these two pictures are served; the rows that keep a file on disk must not ask for
        // theirs.
        for (const QString& name : {"b4.png", "b9.png"})
            m_service.serveFile("/img/" + QString(name), "FETCHED");
        // The fetched copy of models is changed in place, so "@/b4.png" becomes the full picture
        // address on the loopback service.
        const QJsonArray array = QJsonDocument::fromJson(models.replace("@", m_service.baseUrl() + "/img").toUtf8()).array();
        answer("/vex/recommend/find", json({{"info", "0000"}, {"models", array}}));
        QStringList seen;
        // A second connection, separate from the fixture's, gathers this row's announcements as
        // text and is disconnected before the checks.
        QMetaObject::Connection c = connect(m_hub, &CActUpdateMangr::sigAddRecommendAction, this,
                                            [this, &seen](RecommendActItemData* b) {
                                                seen << QString("%1 %2 %3 %4 %5 %6")
                                                            .arg(b->recommendId)
                                                            .arg(b->recommendOrder)
                                                            .arg(b->recommendType)
                                                            .arg(b->recommendForwardType)
                                                            .arg(cachedName(b->image))
                                                            .arg(b->clickForward.size());
                                                // A failure here only ends this slot call, but it is
                                                // still recorded and fails the row; every banner
                                                // must name a file in the preview folder.
                                                QCOMPARE(QFileInfo(b->image).absolutePath(),
                                                         QFileInfo(previewPath("x")).absolutePath());
                                            });
        m_hub->QueryRecommendList(3, 86, -1, "CN");
        // Waiting for the expected count, then settling, lets an extra announcement show up before
        // the exact comparison below.
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), announced.size(), 10000);
        settle();
        disconnect(c);
        QCOMPARE(seen, announced);
        QStringList requested;
        // Only picture requests are kept, in the order the service saw them, so a picture asked
        // for twice would show up twice.
        for (const LoopbackWebService::Request& request : m_service.requests()) {
            if (request.path.startsWith("/img/"))
                requested << request.path;
        }
        QCOMPARE(requested, fetched);
        // A fetched picture's kept file holds the served bytes, not the "ON DISK" bytes written by
        // a row.
        for (const QString& path : fetched)
            QCOMPARE(NelvoTest::readFile(previewPath(QFileInfo(path).fileName())), QByteArray("FETCHED"));
    }

    // The banner's own picture is on disk, so it is announced at once, while its action's head
    // picture still has to be fetched.
    void bannerActionsGetLocalPreviews()
    {
        QVERIFY(NelvoTest::writeFile(previewPath("b10.png"), "B"));
        m_service.serveFile("/img/a101.png", "PREVIEW");
        // This reply has no "info" key, and the banner is still announced.
        answer("/vex/recommend/find",
               json({{"models", QJsonArray{QJsonObject{{"recommendId", 10},
                                                       {"recommendImage", image("b10.png")},
                                                       {"clickForward", QJsonArray{QJsonObject{
                                                                            {"actionId", 101},
                                                                            {"actionName", "topic action"},
                                                                            {"actionHeadUrl", image("a101.png")}}}}}}}}));
        QSignalSpy stored(m_hub, &CActUpdateMangr::SigItemUpdate);
        m_hub->QueryRecommendList(3, 0, -1, "EN");
        QTRY_COMPARE_WITH_TIMEOUT(m_banners.size(), 1, 10000);
        const RecommendActItemData* banner = m_banners.first();
        QCOMPARE(banner->clickForward.size(), 1);
        QCOMPARE(banner->clickForward.first()->actionName, QString("topic action"));
        // The head picture's address is already replaced by the local preview path when the banner
        // is announced, before the file exists.
        QCOMPARE(banner->clickForward.first()->actionHeadUrl, previewPath("a101.png"));
        // SigItemUpdate comes once, when the fetched head picture has been stored.
        QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 10000);
        QCOMPARE(NelvoTest::readFile(previewPath("a101.png")), QByteArray("PREVIEW"));
    }

    void schemes_data()
    {
        // Same "@" substitution as in banners_data.
        QTest::addColumn<QString>("info");
        QTest::addColumn<QStringList>("onDisk");
        // "id type name date cover detailed content" of the scheme announced, or nothing.
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QStringList>("fetched");
        // Even with the cover on disk, the detailed picture d3 is still fetched.
        QTest::newRow("the cover on disk: announced at once with both pictures named")
            << R"([{"schemeId":3,"schemeType":1,"schemeName":"Dance","schemeIcon":"@/c3.png","schemeImage":"@/d3.png","schemeDate":0,"schemeContext":"join"}])"
            << QStringList({"c3.png"}) << "3|1|Dance|1970-01-01 08:00:00|c3.png|d3.png|join"
            << QStringList({"/img/d3.png"});
        QTest::newRow("the cover fetched: announced when it is stored")
            << R"([{"schemeId":4,"schemeIcon":"@/c4.png"}])" << QStringList() << "4|-1|||c4.png||"
            << QStringList({"/img/c4.png"});
        // Scheme 5's cover is never asked for: the announced scheme takes id 6, name and cover
        // from the second element and content "kept" from the first.
        QTest::newRow("elements merge: the second wins, missing keys keep the first's")
            << R"([{"schemeId":5,"schemeName":"first","schemeContext":"kept","schemeIcon":"@/c5a.png"},{"schemeId":6,"schemeName":"second","schemeIcon":"@/c6.png"}])"
            << QStringList({"c6.png"}) << "6|-1|second||c6.png||kept" << QStringList();
        // An empty list produces no announcement and no fetch.
        QTest::newRow("an empty list: a scheme of id -1, nothing fetched or announced")
            << "[]" << QStringList() << "" << QStringList();
        // Without a cover the scheme is never announced, yet its detailed picture is still
        // requested.
        QTest::newRow("no cover: never announced, the detailed picture is fetched")
            << R"([{"schemeId":7,"schemeImage":"@/d7.png"}])" << QStringList() << "" << QStringList({"/img/d7.png"});
        // One non-object element drops the whole reply, so scheme 8 is not announced although its
        // cover is on disk.
        QTest::newRow("a non-object element: no scheme")
            << R"([{"schemeId":8,"schemeIcon":"@/c8.png"},3])" << QStringList({"c8.png"}) << "" << QStringList();
    }

    void schemes()
    {
        QFETCH(QString, info);
        QFETCH(QStringList, onDisk);
        QFETCH(QString, announced);
        QFETCH(QStringList, fetched);
        for (const QString& name : onDisk)
            QVERIFY(NelvoTest::writeFile(previewPath(name), "ON DISK"));
        // Only these pictures are served; the others must not be asked for in any row.
        for (const QString& name : {"c4.png", "d3.png", "d7.png"})
            m_service.serveFile("/img/" + QString(name), "FETCHED");
        const QJsonArray array = QJsonDocument::fromJson(info.replace("@", m_service.baseUrl() + "/img").toUtf8()).array();
        answer("/vex/action/getScheme", json({{"info", "0000"}, {"models", QJsonObject{{"schemeInfo", array}}}}));
        QSignalSpy done(m_hub, &CActUpdateMangr::sigUploadActionResponse);
        // The returned id is matched against the second argument of sigUploadActionResponse.
        const int id = m_hub->queryBusinessPromoteData(-1);
        QTRY_VERIFY_WITH_TIMEOUT(finished(done, id), 10000);
        // The reply asked for its pictures before it ended; they are counted once they have
        // ended too, and none of them is left to reach the next row.
        QTRY_COMPARE_WITH_TIMEOUT(finishedOfType(done, "HttpRequestPromoteImage"), fetched.size(), 10000);
        // Rows that expect no scheme do not wait; settle below still lets a wrong announcement
        // arrive.
        if (!announced.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(m_schemes.size(), 1, 10000);
        settle();
        QStringList seen;
        for (const BusinessPromoteData* s : m_schemes) {
            seen << QStringList({QString::number(s->schemeId), QString::number(s->schemeType), s->schemeName,
                                 s->schemeDate, cachedName(s->coverImage), cachedName(s->detailedImage),
                                 s->schemeContent})
                        .join('|');
            // An announced scheme's cover must already be stored in the preview folder.
            QCOMPARE(QFileInfo(s->coverImage).absolutePath(), QFileInfo(previewPath("x")).absolutePath());
            QVERIFY(QFileInfo::exists(s->coverImage));
        }
        QCOMPARE(seen, announced.isEmpty() ? QStringList() : QStringList{announced});
        QStringList requested;
        for (const LoopbackWebService::Request& request : m_service.requests()) {
            if (request.path.startsWith("/img/"))
                requested << request.path;
        }
        // The order of picture requests is not fixed, so both lists are compared sorted; each
        // row's expected list is given in sorted order.
        requested.sort();
        QCOMPARE(requested, fetched);
    }

    void malformedPromotionRepliesAreLogged_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("line");
        // The expected text is the exact log line the hub writes for each kind of malformed reply.
        QTest::newRow("no models") << R"({"info":"0000"})" << "handleBusinessPromoteData: Not contains [models]";
        QTest::newRow("models not an object") << R"({"models":[]})" << "handleBusinessPromoteData: [models] is not object";
        QTest::newRow("no schemeInfo") << R"({"models":{}})" << "handleBusinessPromoteData: Not contains [schemeInfo]";
        QTest::newRow("schemeInfo not an array")
            << R"({"models":{"schemeInfo":{}}})" << "handleBusinessPromoteData: [schemeInfo] is not array";
        QTest::newRow("an element not an object")
            << R"({"models":{"schemeInfo":["x"]}})" << "handleBusinessPromoteData:array item is not object";
    }

    void malformedPromotionRepliesAreLogged()
    {
        QFETCH(QString, reply);
        QFETCH(QString, line);
        // Created before the query, so the line logged while the reply is handled is captured.
        ServiceTest::LogCapture log;
        answer("/vex/action/getScheme", reply.toUtf8());
        m_hub->queryBusinessPromoteData(-1);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(line), 10000);
        settle(50);
        // A malformed reply must not announce anything, checked after a short settle.
        QVERIFY(m_schemes.isEmpty());
    }

    void aSecondReplyKeepsTheHeldSchemeAndFetchesItsNewPictures()
    {
        // Scheme 20 is already held by the hub when the second reply arrives.
        BusinessPromoteData* scheme = announcedScheme(20);
        QVERIFY(scheme);
        // The page's own edit must survive the second reply, which brings the name "renamed".
        scheme->schemeName = "as the page keeps it";
        m_service.serveFile("/img/c20-new.png", "NEW COVER");
        answer("/vex/action/getScheme",
               json({{"models", QJsonObject{{"schemeInfo", QJsonArray{QJsonObject{{"schemeId", 20},
                                                                                  {"schemeName", "renamed"},
                                                                                  {"schemeIcon", image("c20-new.png")}}}}}}}));
        m_hub->queryBusinessPromoteData(-1);
        QTRY_COMPARE_WITH_TIMEOUT(m_schemes.size(), 2, 10000);
        // The second announcement hands back the same record, not a new one.
        QCOMPARE(m_schemes.at(1), scheme);
        QCOMPARE(scheme->schemeName, QString("as the page keeps it"));
        // Only the cover is taken from the second reply, and its new picture is fetched and stored
        // under its own preview path.
        QCOMPARE(scheme->coverImage, previewPath("c20-new.png"));
        QCOMPARE(NelvoTest::readFile(scheme->coverImage), QByteArray("NEW COVER"));
    }

    void rankings_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("errorLine");
        // A row without a user picture shows an empty field, which is why "32 bob  70" has two
        // spaces.
        QTest::addColumn<QStringList>("rows"); // "actionId userName icon hot" of the rows after the reply
        const QString two = R"("models":[{"actionId":31,"userName":"ann","userImage":"@/u31.png","hostSum":90,"actionHeadUrl":"@/p31.png"},{"actionId":32,"userName":"bob","hostSum":70}])";
        QTest::newRow("Status true") << "{\"Status\":true," + two + "}" << "" << QStringList({"31 ann u31.png 90", "32 bob  70"});
        QTest::newRow("no Status counts as success") << "{" + two + "}" << "" << QStringList({"31 ann u31.png 90", "32 bob  70"});
        // Status must be the boolean true or absent; false, or the text "true", makes the reply an
        // error with no rows.
        QTest::newRow("Status false") << "{\"Status\":false," + two + "}" << "handleRankActionData: HTTP Error" << QStringList();
        QTest::newRow("Status as text") << "{\"Status\":\"true\"," + two + "}" << "handleRankActionData: HTTP Error"
                                       << QStringList();
        // The key is matched with its capital S, so a lower-case status false is ignored and the
        // rows are kept.
        QTest::newRow("lower-case status is not read") << "{\"status\":false," + two + "}" << ""
                                                      << QStringList({"31 ann u31.png 90", "32 bob  70"});
        QTest::newRow("no models") << R"({"Status":true})" << "handleRankActionData: Not contains [models]" << QStringList();
        QTest::newRow("models not an array") << R"({"models":{}})" << "handleRankActionData: [models] is not Array"
                                             << QStringList();
        // The non-object row is logged and skipped while the other row is kept, with a hostSum of
        // 0 when none is given.
        QTest::newRow("a non-object row is skipped")
            << R"({"models":[1,{"actionId":33,"userName":"cy"}]})" << "handleRankActionData: action item is not object"
            << QStringList({"33 cy  0"});
    }

    void rankings()
    {
        QFETCH(QString, reply);
        QFETCH(QString, errorLine);
        QFETCH(QStringList, rows);
        // The rows of the reply go to scheme 30 because its id is passed to queryRankActionData
        // below.
        BusinessPromoteData* scheme = announcedScheme(30);
        QVERIFY(scheme);
        scheme->clearRankActionList(); // as the promotion page does before it asks
        // Both pictures of row 31 are served, so the checks at the end can see them stored.
        m_service.serveFile("/img/u31.png", "ICON");
        m_service.serveFile("/img/p31.png", "PREVIEW");
        ServiceTest::LogCapture log;
        answer("/vex/action/host", reply.replace("@", m_service.baseUrl() + "/img").toUtf8());
        QSignalSpy done(m_hub, &CActUpdateMangr::sigUploadActionResponse);
        const int id = m_hub->queryRankActionData(-1, 30);
        QTRY_VERIFY_WITH_TIMEOUT(finished(done, id), 10000);
        // Exactly one update when rows are expected and none otherwise; the count is checked again
        // after settling.
        if (!rows.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(m_updated.size(), 1, 10000);
        settle(50);
        QCOMPARE(m_updated.size(), rows.isEmpty() ? 0 : 1);
        if (!errorLine.isEmpty())
            QVERIFY(log.contains(errorLine));
        QStringList seen;
        for (const UserRankItem& row : scheme->rankActionList) {
            seen << QString("%1 %2 %3 %4")
                        .arg(row.actItemData.actionId)
                        .arg(row.actItemData.userName, cachedName(row.actItemData.userImage))
                        .arg(row.actItemData.hostSum);
            // The reply's hostSum (90 for ann) is read into the action data, while rankOrder and
            // the hot value stay 0.
            QCOMPARE(row.rankOrder, 0);
            QCOMPARE(row.getActionHotValue(), 0);
            if (!row.actItemData.userImage.isEmpty())
                QCOMPARE(row.actItemData.userImage, previewPath("u31.png"));
        }
        QCOMPARE(seen, rows);
        // Only the row with pictures waits for both the user icon and the action preview to be
        // stored.
        if (rows.contains("31 ann u31.png 90")) {
            QTRY_COMPARE_WITH_TIMEOUT(NelvoTest::readFile(previewPath("u31.png")), QByteArray("ICON"), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(NelvoTest::readFile(previewPath("p31.png")), QByteArray("PREVIEW"), 10000);
        }
    }

    void rankingRowsAccumulateAndUnknownSchemesAreIgnored()
    {
        BusinessPromoteData* scheme = announcedScheme(40);
        QVERIFY(scheme);
        // Each round scripts one reply and waits for one more update, so two rounds leave two rows
        // in the list.
        for (int round = 0; round < 2; ++round) {
            answer("/vex/action/host", R"({"models":[{"actionId":41}]})");
            m_hub->queryRankActionData(-1, 40);
            QTRY_COMPARE_WITH_TIMEOUT(m_updated.size(), round + 1, 10000);
        }
        // Rows are appended to the held scheme, not put in place of the earlier ones.
        QCOMPARE(scheme->rankActionList.size(), 2);
        answer("/vex/action/host", R"({"models":[{"actionId":42}]})");
        QSignalSpy done(m_hub, &CActUpdateMangr::sigUploadActionResponse);
        // Scheme 999 was never announced: the reply is handled, but no update is sent and scheme
        // 40's rows stay as they were.
        const int id = m_hub->queryRankActionData(-1, 999);
        QTRY_VERIFY_WITH_TIMEOUT(finished(done, id), 10000);
        settle(50);
        QCOMPARE(m_updated.size(), 2);
        QCOMPARE(scheme->rankActionList.size(), 2);
    }

    void aFailedQueryAnnouncesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("recommendations") << "/vex/recommend/find";
        QTest::newRow("promotions") << "/vex/action/getScheme";
    }

    void aFailedQueryAnnouncesNothing()
    {
        QFETCH(QString, path);
        // Records held under id 0, which a failed query's missing id would read as.
        QVERIFY(NelvoTest::writeFile(previewPath("b0.png"), "B"));
        answer("/vex/recommend/find",
               json({{"models", QJsonArray{QJsonObject{{"recommendId", 0}, {"recommendImage", image("b0.png")}}}}}));
        m_hub->QueryRecommendList(3, 0, -1, "CN");
        // Writes cover-0.png first, so scheme 0 is announced at once.
        QVERIFY(announcedScheme(0));
        QTRY_COMPARE_WITH_TIMEOUT(m_banners.size(), 1, 10000);

        LoopbackWebService::Reply broken;
        broken.body = R"({"info":"0000","models":[]})";
        // The connection is cut before the body is complete, so the query fails instead of reading
        // an empty list.
        broken.resetMidStream = true;
        m_service.scriptReply(path, broken, 1);
        QSignalSpy done(m_hub, &CActUpdateMangr::sigUploadActionResponse);
        // The same query whose address was broken is sent again, so its id can be waited for.
        const int id = path.contains("recommend") ? m_hub->QueryRecommendList(3, 0, -1, "CN")
                                                  : m_hub->queryBusinessPromoteData(-1);
        QTRY_VERIFY_WITH_TIMEOUT(finished(done, id), 10000);
        settle();
        // Neither record held under id 0 is announced again by the failed query.
        QCOMPARE(m_banners.size(), 1);
        QCOMPARE(m_schemes.size(), 1);
    }

    // Each row leaves a held reply on its way while the record it would touch is deleted; the run
    // under ASan shows any later use of the deleted record.
    void recordsDeletedByThePagesAreNeverTouched_data()
    {
        QTest::addColumn<QString>("late");
        QTest::newRow("a banner's image") << "banner image";
        QTest::newRow("a ranking") << "ranking";
        QTest::newRow("a scheme's new cover") << "scheme cover";
    }

    void recordsDeletedByThePagesAreNeverTouched()
    {
        QFETCH(QString, late);
        LoopbackWebService::Reply held;
        // Used as picture bytes; the ranking row replaces it with a ranking reply.
        held.body = "LATE PICTURE";
        held.hold = true;
        if (late == "banner image") {
            m_service.scriptReply("/img/late-banner.png", held, 1);
            answer("/vex/recommend/find",
                   json({{"models", QJsonArray{QJsonObject{{"recommendId", 50}, {"recommendImage", image("late-banner.png")}}}}}));
            m_hub->QueryRecommendList(3, 0, -1, "CN");
            QTRY_COMPARE_WITH_TIMEOUT(m_banners.size(), 1, 10000);
            // takeFirst also drops the pointer from the list, so the emptiness check at the end
            // only sees announcements made after the delete.
            release(m_banners.takeFirst());
        } else {
            BusinessPromoteData* scheme = announcedScheme(51);
            QVERIFY(scheme);
            if (late == "ranking") {
                held.body = R"({"models":[{"actionId":52,"userName":"late"}]})";
                m_service.scriptReply("/vex/action/host", held, 1);
                m_hub->queryRankActionData(-1, 51);
            } else {
                m_service.scriptReply("/img/late-cover.png", held, 1);
                answer("/vex/action/getScheme",
                       json({{"models", QJsonObject{{"schemeInfo", QJsonArray{QJsonObject{
                                                                        {"schemeId", 51},
                                                                        {"schemeIcon", image("late-cover.png")},
                                                                        {"schemeImage", image("late-detail.png")}}}}}}}));
                // The detailed picture is served at once, so the only reply left held is the
                // cover's.
                m_service.serveFile("/img/late-detail.png", "D");
                m_hub->queryBusinessPromoteData(-1);
            }
            // The delete must happen only once the late reply is really held at the service.
            QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(), 1, 10000);
            // The promotion page's pool is released while the reply is still on its way.
            m_schemes.clear();
            release(scheme);
        }
        // In the banner row this waits for the held picture request; in the other rows it has
        // already been met above.
        QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(), 1, 10000);
        m_service.releaseHeld();
        // A longer settle gives the released reply time to be handled before the checks.
        settle(300);
        QVERIFY(m_banners.isEmpty());
        QVERIFY(m_schemes.isEmpty());
        QVERIFY(m_updated.isEmpty());
    }

    void stoppedHandlersTouchNothingAndRequestsRestartThem()
    {
        // Scheme 60's rows are the target of a held ranking reply that arrives only after the
        // handlers are stopped.
        BusinessPromoteData* scheme = announcedScheme(60);
        QVERIFY(scheme);
        LoopbackWebService::Reply held;
        held.body = R"({"models":[{"actionId":61}]})";
        held.hold = true;
        m_service.scriptReply("/vex/action/host", held, 1);
        m_hub->queryRankActionData(-1, 60);
        QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(), 1, 10000);

        // As the shell does at the end: stop the handlers, then the pages delete the records.
        // A busy machine can keep the worker past the stop's bounded wait: the request below
        // is to start it again, so the stop is waited for until the worker has ended.
        QVERIFY(QTest::qWaitFor([this] { return m_hub->stopReplyHandlers(); }, 120000));
        m_schemes.clear();
        release(scheme);
        // The reply is let go only after the record is deleted, so a handler still working would
        // use freed memory.
        m_service.releaseHeld();
        settle(200);
        // The stopped handlers must not report an update for the deleted scheme.
        QVERIFY(m_updated.isEmpty());

        // A request afterwards is carried out; the forgotten scheme's id is unknown now.
        answer("/vex/action/host", R"({"models":[{"actionId":62}]})");
        QSignalSpy done(m_hub, &CActUpdateMangr::sigUploadActionResponse);
        // The handlers take requests again after the stop, but scheme 60 is now unknown, so no
        // update follows.
        const int id = m_hub->queryRankActionData(-1, 60);
        QTRY_VERIFY_WITH_TIMEOUT(finished(done, id), 10000);
        settle(50);
        QVERIFY(m_updated.isEmpty());
        // Schemes are still announced after the stop, and a new id is used so it does not meet the
        // forgotten one.
        QVERIFY(announcedScheme(61));
    }

    // Drives the transport directly, without the hub, so the test itself owns the announced scheme
    // and must delete it.
    void pictureBytesLeaveTheTransportOnceStored()
    {
        QList<BusinessPromoteData*> announced;
        int updates = 0;
        QObject receiver; // outlives the transport: drops what is still queued for it
        ProbedTransfer transfer;
        connect(&transfer, &HttpTransfer::sigOnAddPromoteItem, &receiver, [&](BusinessPromoteData* s) { announced << s; });
        connect(&transfer, &HttpTransfer::sigOnUpdatePromoteData, &receiver, [&](BusinessPromoteData*) { ++updates; });
        // Three pictures of 64 KiB each, filled with 'a', 'b' and 'c'.
        for (int i = 0; i < 3; ++i)
            m_service.serveFile(QString("/img/pic%1.png").arg(i), QByteArray(64 * 1024, char('a' + i)));
        answer("/vex/getScheme", json({{"models", QJsonObject{{"schemeInfo", QJsonArray{QJsonObject{
                                                                             {"schemeId", 70},
                                                                             {"schemeIcon", image("pic0.png")},
                                                                             {"schemeImage", image("pic1.png")}}}}}}}));
        // Sent to the full address with an empty JSON object as body; the scheme's two pictures
        // are pic0 and pic1.
        transfer.postQueryBusinessPromoteData(m_service.baseUrl() + "/vex/getScheme", "{}", -1);
        QTRY_COMPARE_WITH_TIMEOUT(announced.size(), 1, 10000);
        answer("/vex/host", json({{"models", QJsonArray{QJsonObject{{"actionId", 71}, {"userImage", image("pic2.png")}}}}}));
        // The ranking row for scheme 70 brings the third picture as its user icon.
        transfer.postQueryRankActionData(m_service.baseUrl() + "/vex/host", "{}", -1, 70);
        QTRY_COMPARE_WITH_TIMEOUT(updates, 1, 10000);
        // Waiting for the full 64 KiB of the detailed picture and the user icon makes sure every
        // fetched picture was stored before the table is probed.
        QTRY_COMPARE_WITH_TIMEOUT(NelvoTest::readFile(previewPath("pic1.png")).size(), 64 * 1024, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(NelvoTest::readFile(previewPath("pic2.png")).size(), 64 * 1024, 10000);
        // Once all pictures are stored, the transport's table of reply bytes must be empty.
        QCOMPARE(transfer.heldReplyBytes(), 0);
        transfer.shutdown();
        delete announced.first();
    }

    void recordsKeepTheirShape()
    {
        // A default scheme has ids of -1 and no pictures or rows.
        const BusinessPromoteData scheme;
        QCOMPARE(scheme.schemeId, -1);
        QCOMPARE(scheme.schemeType, -1);
        QVERIFY(scheme.coverImage.isEmpty() && scheme.detailedImage.isEmpty() && scheme.rankActionList.isEmpty());

        UserRankItem row;
        QCOMPARE(row.rankOrder, 0);
        QCOMPARE(row.getActionHotValue(), 0);
        QCOMPARE(row.actItemData.userId, -1);
        row.actItemData.actionName = "ranked";
        row.setActionHotValue(5);
        BusinessPromoteData filled;
        // addUserRankItem stores a copy: the name changed after adding is not seen in the list.
        filled.addUserRankItem(row);
        row.actItemData.actionName = "changed after adding";
        QCOMPARE(filled.rankActionList.size(), 1);
        QCOMPARE(filled.rankActionList.first().actItemData.actionName, QString("ranked"));
        filled.clearRankActionList();
        QVERIFY(filled.rankActionList.isEmpty());

        // A copy in a QVariant under the name the pages use.
        const QVariant held = QVariant::fromValue(row);
        QCOMPARE(QByteArray(held.typeName()), QByteArray("UserRankItem"));
        QCOMPARE(held.value<UserRankItem>().getActionHotValue(), 5);
    }
};

NELVO_TEST_MAIN(TestPromotions)
#include "tst_promotions.moc"
