// Replies from the loopback service through the hub: conversion of action objects,
// the signal sequences of lists, favourites and details, preview pictures, and the
// dispatch of complete replies (pieces, chunked, empty, error pages).
#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "LocalFileName.h"
#include "NelvoTest.h"
#include "ServiceTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <ctime>

namespace {

QByteArray listReply(const QJsonArray& models, const QJsonObject& extra = {})
{
    QJsonObject object = extra;
    object.insert("info", "0000");
    object.insert("models", models);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

using ServiceTest::itemsOf;

// Scans every recorded emission and compares argument 1 with the request id, so the spy can be
// shared by several requests; it returns true at the first match and false when the spy is empty.
bool finishedWithId(const QSignalSpy& spy, int id)
{
    for (const QList<QVariant>& call : spy) {
        if (call.at(1).toInt() == id)
            return true;
    }
    return false;
}

} // namespace

class TestReplyDispatch : public QObject
{
    Q_OBJECT
private:
    // Shared by all test functions. init() runs ServiceTest::startAfresh on it before each one,
    // and replies are scripted per path before the request is made.
    LoopbackWebService m_service;
    // Created once in initTestCase and kept for the whole run, so records a test leaves in the hub
    // are still there in later tests, as aDetailForAHeldActionReportsTheHeldRecord relies on.
    CActUpdateMangr* m_hub = nullptr;
    const QString kList = "/vex/action/getListByPageForPc";

    // Wraps a body in a Reply with every other setting at its default; tests that need pieces,
    // chunking, trickling or holding set them on the returned value.
    LoopbackWebService::Reply reply(const QByteArray& body)
    {
        LoopbackWebService::Reply r;
        r.body = body;
        return r;
    }
    QString image(const QString& name) const { return m_service.baseUrl() + "/img/" + name; }
    // Where the client keeps the preview picture image(name).
    QString previewPath(const QString& name) const
    {
        return CConfigs::getLocalPreviewImgPath(localFileNameForUrl(image(name)));
    }

private slots:
    // TZ is set and tzset is called before the hub exists, so every local-time conversion uses a
    // fixed +8 hours. The date rows depend on this: 0 ms reads 1970-01-01 08:00:00.
    void initTestCase()
    {
        qputenv("TZ", "Asia/Shanghai"); // eight hours ahead of UTC, no daylight saving
        tzset();
        // If the service cannot start, the whole test case stops here and the service's error text
        // is printed.
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        m_hub = new CActUpdateMangr;
    }

    void cleanupTestCase() { delete m_hub; }

    void init() { ServiceTest::startAfresh(m_service); }

    // Each row sends one action with a single field and reads one converted field back. Size and
    // resource are read only when sent as text; type only when sent as a number. Counts clamp
    // below at 0, fractions truncate, and dates are in milliseconds with the remainder dropped.
    // For example, 1500000000999 ms is 1500000000 s, which is 2017-07-14 02:40:00 UTC and 10:40:00
    // at +8.
    void actionObjectsConvertByTheirRules_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("size as text") << R"({"actionSize":"2048"})" << "actionSize" << "2048";
        QTest::newRow("size as a number reads 0") << R"({"actionSize":2048})" << "actionSize" << "0";
        QTest::newRow("resource as text") << R"({"actionResource":"1"})" << "actionResource" << "1";
        QTest::newRow("resource as a number reads 0") << R"({"actionResource":1})" << "actionResource" << "0";
        QTest::newRow("a negative count is 0") << R"({"actionDownloadTime":-3})" << "actionDownloadTime" << "0";
        QTest::newRow("a fractional count is truncated") << R"({"actionDownloadTime":12.9})" << "actionDownloadTime" << "12";
        QTest::newRow("date 0 is the epoch in local time") << R"({"actionDate":0})" << "actionDate" << "1970-01-01 08:00:00";
        QTest::newRow("date in milliseconds") << R"({"actionDate":1500000000999})" << "actionDate" << "2017-07-14 10:40:00";
        QTest::newRow("an absent date stays empty") << R"({"actionName":"x"})" << "actionDate" << "";
        QTest::newRow("a type sent as text reads 0") << R"({"actionSonType":"4"})" << "actionSonType" << "0";
        QTest::newRow("duration truncated") << R"({"actionTime":35.7})" << "actionTime" << "35";
        QTest::newRow("a name that is no text is empty") << R"({"actionName":5})" << "actionName" << "";
        QTest::newRow("the user id stays -1 when absent") << R"({"actionName":"x"})" << "userId" << "-1";
        QTest::newRow("hot value") << R"({"hostSum":77})" << "hostSum" << "77";
    }

    void actionObjectsConvertByTheirRules()
    {
        QFETCH(QString, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // The row's JSON becomes the only model, with actionId 400 added so every row describes a
        // listable action.
        QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
        object.insert("actionId", 400);
        m_service.scriptReply(kList, reply(listReply(QJsonArray{object})), 1);
        QSignalSpy items(m_hub, &CActUpdateMangr::SigItemDate);
        // The returned request id is what itemsOf uses to pick this query's SigItemDate emissions
        // out of the spy.
        const int id = m_hub->QueryActList(0, 0, 1, 24, -1, 0);
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(items, id).size(), 1, 10000);
        const ActItemData item = itemsOf(items, id).first();
        // Every field is rendered as text so one string column can check any of them; a field
        // missing from this map reads as an empty string.
        const QMap<QString, QString> fields{
            {"actionSize", QString::number(item.actionSize)},
            {"actionResource", QString::number(item.actionResource)},
            {"actionDownloadTime", QString::number(item.actionDownloadTime)},
            {"actionDate", item.actionDate},
            {"actionSonType", QString::number(item.actionSonType)},
            {"actionTime", QString::number(item.actionTime)},
            {"actionName", item.actionName},
            {"userId", QString::number(item.userId)},
            {"hostSum", QString::number(item.hostSum)}};
        QCOMPARE(fields.value(field), expected);
    }

    // count -1 means sigRecordCount must not be emitted. Items counts the models that survive: in
    // the row [3, {actionId:2}, "x", null] only the object is kept, so 1 item.
    void listTotalsComeFirst_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("totalPage");
        QTest::addColumn<int>("count"); // -1: no record count signalled
        QTest::addColumn<int>("items");
        QTest::newRow("no totalPage reads 0, no count") << R"({"models":[{"actionId":1}]})" << 0 << -1 << 1;
        QTest::newRow("count present") << R"({"totalPage":3,"count":57,"models":[]})" << 3 << 57 << 0;
        QTest::newRow("elements that are no objects are skipped")
            << R"({"totalPage":1,"models":[3,{"actionId":2},"x",null]})" << 1 << -1 << 1;
        QTest::newRow("models that are no array") << R"({"totalPage":2,"models":{"actionId":2}})" << 2 << -1 << 0;
    }

    void listTotalsComeFirst()
    {
        QFETCH(QString, json);
        QFETCH(int, totalPage);
        QFETCH(int, count);
        QFETCH(int, items);
        m_service.scriptReply(kList, reply(json.toUtf8()), 1);
        QList<QString> order;
        QList<int> totals;
        // One list records the interleaving of three different signals, which separate spies could
        // not show. The lambdas capture locals by reference, so all three are disconnected before
        // the function returns.
        QMetaObject::Connection c1 = connect(m_hub, &CActUpdateMangr::SigTotalPage, this, [&](int, int pages) {
            order << "total";
            totals << pages;
        });
        QMetaObject::Connection c2 = connect(m_hub, &CActUpdateMangr::sigRecordCount, this, [&](int, int records) {
            order << QString("count %1").arg(records);
        });
        QMetaObject::Connection c3 = connect(m_hub, &CActUpdateMangr::SigItemDate, this,
                                             [&](int, ActItemData, int pages) { order << QString("item %1").arg(pages); });
        QSignalSpy finished(m_hub, &CActUpdateMangr::sigUploadActionResponse);
        const int id = m_hub->QueryActList(0, 0, 1, 24, -1, 0);
        // After this request's finish signal, processEvents delivers any signals still queued, so
        // late emissions are counted before comparing.
        QTRY_VERIFY_WITH_TIMEOUT(finishedWithId(finished, id), 10000);
        QCoreApplication::processEvents();
        disconnect(c1);
        disconnect(c2);
        disconnect(c3);
        // The expected order is "total" first, then the record count if any, then one entry per
        // kept model, each carrying totalPage as its third argument. For the "count present" row
        // this is [total, count 57].
        QStringList expected{"total"};
        if (count >= 0)
            expected << QString("count %1").arg(count);
        for (int i = 0; i < items; ++i)
            expected << QString("item %1").arg(totalPage);
        QCOMPARE(QStringList(order), expected);
        QCOMPARE(totals, QList<int>{totalPage});
    }

    // The first picture is already on disk with "OLD"; the second is only served by the service.
    // Both items must report the local preview path instead of the URL. Only the missing one is
    // fetched, and its arrival is awaited as the single SigItemUpdate.
    void previewPicturesAreFetchedOnlyWhenMissing()
    {
        const QString onDisk = image("on-disk.png");
        const QString missing = image("missing.png");
        QVERIFY(NelvoTest::writeFile(previewPath("on-disk.png"), "OLD"));
        m_service.serveFile("/img/missing.png", "NEW-PICTURE");
        m_service.scriptReply(kList, reply(listReply({QJsonObject{{"actionId", 1}, {"actionHeadUrl", onDisk}},
                                                      QJsonObject{{"actionId", 2}, {"actionHeadUrl", missing}}})),
                              1);
        QSignalSpy items(m_hub, &CActUpdateMangr::SigItemDate);
        QSignalSpy updates(m_hub, &CActUpdateMangr::SigItemUpdate);
        const int id = m_hub->QueryActList(0, 0, 1, 24, -1, 0);
        QTRY_COMPARE_WITH_TIMEOUT(updates.size(), 1, 10000);
        const QList<ActItemData> reported = itemsOf(items, id);
        QCOMPARE(reported.size(), 2);
        QCOMPARE(reported[0].actionHeadUrl, previewPath("on-disk.png"));
        QCOMPARE(reported[1].actionHeadUrl, previewPath("missing.png"));
        QCOMPARE(m_service.requestCount("/img/on-disk.png"), 0);
        QCOMPARE(NelvoTest::readFile(previewPath("missing.png")), QByteArray("NEW-PICTURE"));
        QCOMPARE(NelvoTest::readFile(previewPath("on-disk.png")), QByteArray("OLD"));
    }

    void favouritesReportTheirTotalFirstThenEachEntry()
    {
        // The catalogue answers detail requests for 21 and 22. Entry 20 carries its action inline,
        // so it needs no detail request.
        m_service.withCatalogue([](LoopbackCatalogue& c) {
            c.actions = {QJsonObject{{"actionId", 21}, {"actionName", "fetched 21"}},
                         QJsonObject{{"actionId", 22}, {"actionName", "fetched 22"}}};
        });
        const QByteArray favourites = listReply(
            {QJsonObject{{"collectRelationId", 20}, {"actionInfo", QJsonObject{{"actionId", 20}, {"actionName", "inline"}}}},
             QJsonObject{{"collectRelationId", 21}}, QJsonObject{{"collectRelationId", 22}}});
        m_service.scriptReply("/vex/collect/find", reply(favourites), 1);
        QStringList order;
        QMetaObject::Connection c1 = connect(m_hub, &CActUpdateMangr::SigTotalFavorites, this,
                                             [&](int, int total) { order << QString("total %1").arg(total); });
        QMetaObject::Connection c2 = connect(m_hub, &CActUpdateMangr::SigItemDate, this,
                                             [&](int, ActItemData item, int) { order << item.actionName; });
        m_hub->SetUserID(9);
        m_hub->QueryFavorites(-1);
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 4, 10000);
        disconnect(c1);
        disconnect(c2);
        // The total and the inline entry come first and in order. The two fetched entries are
        // compared as a set because their detail replies may arrive in either order.
        QCOMPARE(order.mid(0, 2), QStringList({"total 3", "inline"}));
        QCOMPARE(QSet<QString>(order.begin() + 2, order.end()), QSet<QString>({"fetched 21", "fetched 22"}));
        // Exactly two detail requests are expected, one per entry without inline data, and each
        // must carry a valid request key.
        const QList<LoopbackWebService::Request> details = m_service.requestsTo("/vex/action/detail");
        QCOMPARE(details.size(), 2);
        for (const LoopbackWebService::Request& request : details)
            QVERIFY(request.keyValid);
    }

    // A favourite without collectRelationId still leads to a detail request. Its body must parse
    // as JSON, still end with the closing quote and brace, and must hold no actionId key. QVERIFY2
    // prints the body when parsing fails.
    void aDetailRequestWithoutAnIdIsValidJson()
    {
        m_service.scriptReply("/vex/collect/find", reply(listReply({QJsonObject{{"note", "no id"}}})), 1);
        m_hub->QueryFavorites(-1);
        QVERIFY(m_service.waitForRequests("/vex/action/detail", 1, 10000));
        const LoopbackWebService::Request detail = m_service.requestsTo("/vex/action/detail").first();
        QVERIFY2(detail.isJson, detail.body.constData());
        QVERIFY(detail.body.endsWith("\"}"));
        QVERIFY(!detail.json.contains("actionId"));
    }

    // The list query first puts action 55 into the hub. After that the catalogue renames it, yet
    // the favourite's detail must report the listed name, not the catalogue's.
    void aDetailForAHeldActionReportsTheHeldRecord()
    {
        // Its preview is on disk, so the listed record stays held.
        QVERIFY(NelvoTest::writeFile(previewPath("held.png"), "P"));
        m_service.scriptReply(kList, reply(listReply({QJsonObject{{"actionId", 55}, {"actionName", "as listed"},
                                                                  {"actionHeadUrl", image("held.png")}}})),
                              1);
        QSignalSpy items(m_hub, &CActUpdateMangr::SigItemDate);
        const int listId = m_hub->QueryActList(0, 0, 1, 24, -1, 0);
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(items, listId).size(), 1, 10000);
        m_service.withCatalogue([](LoopbackCatalogue& c) {
            c.actions = {QJsonObject{{"actionId", 55}, {"actionName", "as detailed"}}};
        });
        m_service.scriptReply("/vex/collect/find", reply(listReply({QJsonObject{{"collectRelationId", 55}}})), 1);
        const int favouritesId = m_hub->QueryFavorites(-1);
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(items, favouritesId).size(), 1, 10000);
        QCOMPARE(itemsOf(items, favouritesId).first().actionName, QString("as listed"));
    }

    // Every favourite announced is answered, also when the service's detail names
    // another action than the one asked; the foreign action does not stand for it.
    void aDetailNamingAnotherActionIsStillAnswered()
    {
        m_service.scriptReply("/vex/collect/find",
                              reply(listReply({QJsonObject{{"collectRelationId", 31}}, QJsonObject{{"collectRelationId", 32}}})),
                              1);
        // Both detail requests get the same scripted answer naming action 99. The test then
        // expects a total of (id, 2), two items for this id, and neither of them taken from the
        // foreign action.
        m_service.scriptReply("/vex/action/detail",
                              reply(R"({"info":"0000","models":{"actionId":99,"actionName":"another"}})"), 2);
        QSignalSpy totals(m_hub, &CActUpdateMangr::SigTotalFavorites);
        QSignalSpy items(m_hub, &CActUpdateMangr::SigItemDate);
        const int id = m_hub->QueryFavorites(-1);
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(items, id).size(), 2, 10000);
        QCOMPARE(totals.size(), 1);
        QCOMPARE(totals.first(), (QList<QVariant>{id, 2}));
        for (const ActItemData& item : itemsOf(items, id))
            QVERIFY(item.actionId != 99 && item.actionName != "another");
    }

    // The same large reply is sent in three pieces with a known length, or in four chunks without
    // a length.
    void completeRepliesAreDispatchedOnce_data()
    {
        QTest::addColumn<int>("pieces");
        QTest::addColumn<bool>("chunked");
        QTest::newRow("three pieces with a length") << 3 << false;
        QTest::newRow("chunked without a length") << 4 << true;
    }

    void completeRepliesAreDispatchedOnce()
    {
        QFETCH(int, pieces);
        QFETCH(bool, chunked);
        QJsonArray models;
        // Thirty models with 200-character names make a body of several kilobytes. Each name
        // repeats the letter 'a' + i % 26; for the last, i = 30 gives 30 % 26 = 4, which is 'e'.
        for (int i = 1; i <= 30; ++i)
            models.append(QJsonObject{{"actionId", i}, {"actionName", QString(200, QLatin1Char('a' + i % 26))}});
        LoopbackWebService::Reply r = reply(listReply(models, QJsonObject{{"totalPage", 6}}));
        r.pieces = pieces;
        r.chunked = chunked;
        r.trickleMs = 20;
        m_service.scriptReply(kList, r, 1);
        QSignalSpy totals(m_hub, &CActUpdateMangr::SigTotalPage);
        QSignalSpy items(m_hub, &CActUpdateMangr::SigItemDate);
        QSignalSpy finished(m_hub, &CActUpdateMangr::sigUploadActionResponse);
        const int id = m_hub->QueryActList(0, 0, 1, 30, -1, 0);
        QTRY_VERIFY_WITH_TIMEOUT(finishedWithId(finished, id), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(items, id).size(), 30, 10000);
        // A single SigTotalPage shows the reply was handled once as a whole, not once per piece.
        // The last name checks that the final piece arrived intact.
        QCOMPARE(totals.size(), 1);
        QCOMPARE(itemsOf(items, id).last().actionName, QString(200, QLatin1Char('a' + 30 % 26)));
    }

    void repliesThatReachNoHandler()
    {
        // An empty body, and an add-comment answer (collected, never dispatched).
        m_service.scriptReply(kList, reply(QByteArray()), 1);
        m_service.scriptReply("/vex/comment/addNew", reply(R"({"info":"0000","totalPage":9,"models":[{"actionId":1}]})"), 1);
        QSignalSpy totals(m_hub, &CActUpdateMangr::SigTotalPage);
        QSignalSpy items(m_hub, &CActUpdateMangr::SigItemDate);
        QSignalSpy comments(m_hub, &CActUpdateMangr::sigOnHttpRequestFinished);
        QSignalSpy finished(m_hub, &CActUpdateMangr::sigUploadActionResponse);
        const int list = m_hub->QueryActList(0, 0, 1, 24, -1, 0);
        // The comment reply carries totalPage and models, yet it must not feed the list handlers.
        // Only sigOnHttpRequestFinished passes it on, with the raw body as argument 1.
        const int comment = m_hub->addActionComment(1, 2, 0, "hello", Constants::eCommentOnAction, -1);
        QTRY_VERIFY_WITH_TIMEOUT(finishedWithId(finished, list) && finishedWithId(finished, comment), 10000);
        // Its answer is sent after its end, from the worker thread: it may come later.
        QTRY_COMPARE_WITH_TIMEOUT(comments.size(), 1, 10000);
        // Neither the empty list body nor the comment reply may produce list totals or items.
        QCOMPARE(totals.size(), 0);
        QCOMPARE(items.size(), 0);
        QCOMPARE(comments.first().at(1).toByteArray(), QByteArray(R"({"info":"0000","totalPage":9,"models":[{"actionId":1}]})"));
    }

    // The service answers the picture with an HTML 404. The download must emit no done signal and
    // leave the target folder empty.
    void anErrorPageIsNeverStoredAsAPicture()
    {
        QTemporaryDir folder;
        m_service.serveFile("/img/gone.png", "unused", LoopbackWebService::Html404);
        QSignalSpy done(m_hub, &CActUpdateMangr::sigOndownLoadImageDone);
        QSignalSpy finished(m_hub, &CActUpdateMangr::sigUploadActionResponse);
        const int id = m_hub->queryDownloadImage(image("gone.png"), folder.path(), -1);
        QTRY_VERIFY_WITH_TIMEOUT(finishedWithId(finished, id), 10000);
        // processEvents lets any queued done signal arrive before its absence is checked.
        QCoreApplication::processEvents();
        QCOMPARE(done.size(), 0);
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());

        // A preview picture that fails reports its action again, without storing anything.
        m_service.scriptReply(kList, reply(listReply({QJsonObject{{"actionId", 66}, {"actionHeadUrl", image("gone.png")}}})), 1);
        QSignalSpy items(m_hub, &CActUpdateMangr::SigItemDate);
        const int listId = m_hub->QueryActList(0, 0, 1, 24, -1, 0);
        // Two items are expected for action 66: the first from the listing, the second after the
        // picture fetch fails. No preview file may be created.
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(items, listId).size(), 2, 10000);
        QVERIFY(!QFileInfo::exists(previewPath("gone.png")));
    }

    // The first list reply is held by the service. The second query passes the first request's id
    // as its fifth argument, and its first argument of 1 sends it to getListByPageHost, which
    // answers at once.
    void aNewListNamingTheOpenOneAbortsIt()
    {
        LoopbackWebService::Reply held = reply(listReply({QJsonObject{{"actionId", 1}}}, QJsonObject{{"totalPage", 1}}));
        held.hold = true;
        m_service.scriptReply(kList, held, 1);
        m_service.scriptReply("/vex/action/getListByPageHost", reply(listReply({QJsonObject{{"actionId", 2}}})), 1);
        QSignalSpy items(m_hub, &CActUpdateMangr::SigItemDate);
        QSignalSpy finished(m_hub, &CActUpdateMangr::sigUploadActionResponse);
        const int first = m_hub->QueryActList(0, 0, 1, 24, -1, 0);
        QVERIFY(m_service.waitForRequests(kList, 1, 10000));
        const int second = m_hub->QueryActList(1, 0, 1, 24, first, 0);
        QTRY_VERIFY_WITH_TIMEOUT(finishedWithId(finished, first) && finishedWithId(finished, second), 10000);
        // The held reply is released only after both requests have finished. The qWait then gives
        // it time to arrive, so the zero count for the first request is meaningful.
        m_service.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(items, second).size(), 1, 10000);
        QTest::qWait(100);
        QCOMPARE(itemsOf(items, first).size(), 0);
    }

    // With no favourites in the catalogue, two favour requests are sent without waiting between
    // them. Results are keyed by request id (argument 0), because their order is not fixed. Each
    // must report its own action and 1.
    void twoFavoursBackToBackBothComplete()
    {
        m_service.withCatalogue([](LoopbackCatalogue& c) { c.favourites.clear(); });
        QSignalSpy results(m_hub, &CActUpdateMangr::SigIsCollectResult);
        const int a = m_hub->FavourAction(5, 101);
        const int b = m_hub->FavourAction(5, 102);
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 10000);
        QMap<int, QPair<int, int>> byId;
        for (const QList<QVariant>& call : results)
            byId.insert(call.at(0).toInt(), qMakePair(call.at(1).toInt(), call.at(2).toInt()));
        QCOMPARE(byId.value(a), qMakePair(101, 1));
        QCOMPARE(byId.value(b), qMakePair(102, 1));
    }
};

NELVO_TEST_MAIN(TestReplyDispatch)
#include "tst_replydispatch.moc"
