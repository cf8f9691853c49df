// The sample service's catalogue, generated into a temporary folder, served by the loopback
// web service and read through the real client: lists of every group, pictures, packages,
// the account's favourites and uploads, banners, the promotion's ranking, comments.
#include "ActUpdateMangr.h"
#include "CIniConfig.h"
#include "HtsParser.h"
#include "LoopbackWebService.h"
#include "NelvoTest.h"
#include "RequestEnvelope.h"
#include "SampleCatalogue.h"
#include "ZipFunctions.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Bounds only a hang reaches: a busy machine stretches a round trip to seconds.
constexpr int kWaitMs = 60000;

// Sends a GET when postBody is null and a POST otherwise, so an empty but non-null body still
// posts. It blocks in a local event loop until the reply finishes and returns the body only on
// success. Any network error yields an empty array, so a failed fetch compares unequal to the
// bytes a test expects.
QByteArray fetch(QNetworkAccessManager& manager, const QNetworkRequest& request, const QByteArray& postBody = {})
{
    QNetworkReply* reply = postBody.isNull() ? manager.get(request) : manager.post(request, postBody);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    // The body has already been copied out, so the reply can be freed before returning.
    delete reply;
    return bytes;
}

} // namespace

// Slots run in declaration order against one service and one hub, so later tests see what earlier
// ones changed. For example, the three uploads counted in theAccountsFavouritesAndUploads hold
// only because the shared action is uploaded in a later slot.
class TestSampleCatalogue : public QObject
{
    Q_OBJECT
private:
    // Holds the service's generated catalogue, the client's action folder and every file the tests
    // write. All of it goes when the fixture is destroyed.
    QTemporaryDir m_folder;
    LoopbackWebService m_service;
    // Created in initTestCase only after the server address, the action path and the catalogue are
    // set up, and deleted first in cleanupTestCase.
    CActUpdateMangr* m_hub = nullptr;
    // Banner records handed out through sigAddRecommendAction, kept here so cleanupTestCase can
    // free them after the hub is gone.
    QSet<RecommendActItemData*> m_banners;
    // Promotion records handed out through sigOnAddPromoteItem, freed in cleanupTestCase alongside
    // the banners.
    QSet<BusinessPromoteData*> m_schemes;

    // The actions one list query reports, in the order they arrive.
    QList<ActItemData> list(const std::function<int()>& query)
    {
        QList<ActItemData> items;
        // Starts at -2 so that no request id matches before query() returns the real one.
        int id = -2;
        // Stays -1 until a count signal for this request arrives. The wait below treats a negative
        // value as "total not known yet".
        int expected = -1;
        auto onItem = connect(m_hub, &CActUpdateMangr::SigItemDate, this, [&](int requestId, ActItemData item, int) {
            if (requestId == id)
                items << item;
        });
        auto onCount = connect(m_hub, &CActUpdateMangr::sigRecordCount, this, [&](int requestId, int count) {
            if (requestId == id)
                expected = count;
        });
        // Favourite queries report their total through SigTotalFavorites rather than
        // sigRecordCount, so either signal can set the expected size.
        auto onFavourites = connect(m_hub, &CActUpdateMangr::SigTotalFavorites, this, [&](int requestId, int count) {
            if (requestId == id)
                expected = count;
        });
        id = query();
        // Finishes once the total is known and that many items have arrived. With a total of 3 it
        // waits for three items; with a total of 0 it ends as soon as the count arrives.
        const bool complete = QTest::qWaitFor([&] { return expected >= 0 && items.size() >= expected; }, kWaitMs);
        // The lambdas capture this function's locals by reference. Disconnecting before returning
        // keeps later signals from writing into a finished frame.
        disconnect(onItem);
        disconnect(onCount);
        disconnect(onFavourites);
        // A list that arrives incomplete is still returned, so the caller's size checks report the
        // shortfall.
        if (!complete)
            qWarning("the list did not arrive whole: %d of %d actions", int(items.size()), expected);
        return items;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // No network bearer plugins: the loopback needs none.
        QCoreApplication::setLibraryPaths(QStringList());
        // The service checks request signatures with the same constant the client's envelopes use,
        // so signed client requests are accepted.
        m_service.setSigningConstant(RequestEnvelope::signingConstant());
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        CIniConfig::getInstance()->setValueServer(m_service.baseUrl());
        CIniConfig::getInstance()->setValueActPath(m_folder.filePath("actions"));
        QString error;
        // Writes the catalogue under "generated" and sets the service up with it. On failure,
        // error carries the reason shown by the check.
        QVERIFY2(SampleCatalogue::populate(m_service, m_folder.filePath("generated"), error), qPrintable(error));
        m_hub = new CActUpdateMangr;
    }

    void cleanupTestCase()
    {
        delete m_hub; // the transport is gone: the records it handed out are ours alone
        qDeleteAll(m_banners);
        qDeleteAll(m_schemes);
    }

    // Groups 0 to 2 must list only resource 1 and groups 3 to 5 only resource 0, each sorted by
    // its own key.
    void everyGroupListsItsSourceInItsOrder_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("resource");
        QTest::addColumn<QString>("order");
        QTest::newRow("users' newest") << 0 << 1 << "date";
        QTest::newRow("users' hottest") << 1 << 1 << "hot";
        QTest::newRow("users' most commented") << 2 << 1 << "comments";
        QTest::newRow("official newest") << 3 << 0 << "date";
        QTest::newRow("official hottest") << 4 << 0 << "hot";
        QTest::newRow("official most commented") << 5 << 0 << "comments";
    }

    void everyGroupListsItsSourceInItsOrder()
    {
        QFETCH(int, group);
        QFETCH(int, resource);
        QFETCH(QString, order);
        // Type 0 here lists every type, and the page size of 100 must exceed five types times
        // kActionsPerTypeAndSource for the whole group to fit on page 1.
        const QList<ActItemData> items = list([&] { return m_hub->QueryActList(group, 0, 1, 100, -1, 0); });
        QCOMPARE(items.size(), 5 * SampleCatalogue::kActionsPerTypeAndSource);
        QMap<int, int> perType;
        for (const ActItemData& item : items) {
            QCOMPARE(item.actionResource, resource);
            ++perType[item.actionSonType];
            QVERIFY(!item.actionName.isEmpty());
            QVERIFY(item.actionSize > 0);
            QVERIFY(item.actionPath.startsWith(m_service.baseUrl() + "/packages/"));
        }
        // The types present must be exactly 1 to 5, and the loop below checks that each holds
        // kActionsPerTypeAndSource actions.
        QCOMPARE(perType.keys(), QList<int>({1, 2, 3, 4, 5}));
        for (int count : perType)
            QCOMPARE(count, SampleCatalogue::kActionsPerTypeAndSource);
        for (int i = 1; i < items.size(); ++i) {
            const ActItemData& before = items.at(i - 1);
            const ActItemData& after = items.at(i);
            // Dates are compared as strings, so the descending check holds as text order. The
            // failure message shows the offending pair.
            if (order == "date")
                QVERIFY2(before.actionDate >= after.actionDate, qPrintable(before.actionDate + " < " + after.actionDate));
            else if (order == "hot")
                QVERIFY(before.hostSum >= after.hostSum);
            else
                QVERIFY(before.actionCommentTime >= after.actionCommentTime);
        }
        // A type filter narrows the list to that type.
        const QList<ActItemData> dances = list([&] { return m_hub->QueryActList(group, 1, 1, 100, -1, 0); });
        QCOMPARE(dances.size(), SampleCatalogue::kActionsPerTypeAndSource);
        for (const ActItemData& item : dances)
            QCOMPARE(item.actionSonType, 1);
    }

    void picturesAndPackagesArrive()
    {
        QSignalSpy pictures(m_hub, &CActUpdateMangr::SigItemUpdate);
        // Official newest (group 3) filtered to type 2.
        const QList<ActItemData> items = list([&] { return m_hub->QueryActList(3, 2, 1, 100, -1, 0); });
        QVERIFY(!items.isEmpty());
        // Cover pictures are fetched in the background to local files. The test waits for each one
        // rather than assuming they arrive in order.
        for (const ActItemData& item : items)
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(item.actionHeadUrl), kWaitMs);
        const QImage cover(items.first().actionHeadUrl);
        QCOMPARE(cover.size(), QSize(320, 240));

        // The package is a zip of one robot file whose length is the action's.
        QNetworkAccessManager manager;
        for (const ActItemData& item : items) {
            // The package's byte length must equal the actionSize the list announced.
            const QByteArray zip = fetch(manager, QNetworkRequest(QUrl(item.actionPath)));
            QCOMPARE(qint64(zip.size()), item.actionSize);
            // Each action gets its own folder, so unpacked robot files of different actions cannot
            // mix.
            const QString folder = m_folder.filePath(QStringLiteral("unpacked/%1").arg(item.actionId));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(NelvoTest::writeFile(folder + "/package.zip", zip));
            QVERIFY(UnZipFile(folder + "/package.zip", nullptr));
            const QStringList robotFiles = QDir(folder).entryList({"*.hts"}, QDir::Files);
            // The archive must hold exactly one .hts file, named after the action.
            QCOMPARE(robotFiles, QStringList{item.actionName + ".hts"});
            const QByteArray hts = NelvoTest::readFile(folder + "/" + robotFiles.first());
            int seconds = -1;
            // The robot file's parsed total time must match the action's listed time.
            QVERIFY(CHtsParser::getActTotalTime(hts.constData(), hts.size(), seconds));
            QCOMPARE(qint64(seconds), item.actionTime);
        }

        // What a user sees of them: covers, a banner, the promotion's cover, user icons.
        QImage sheet(960, 670, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        for (int i = 0; i < std::min(3, int(items.size())); ++i)
            painter.drawImage(QPoint(i * 320, 0), QImage(items.at(i).actionHeadUrl));
        painter.drawImage(QPoint(0, 250), QImage(m_folder.filePath("generated/img/banner/1.png")));
        // Four user icons, files 1001 to 1004, placed 110 pixels apart.
        for (int i = 0; i < 4; ++i)
            painter.drawImage(QPoint(i * 110, 565), QImage(m_folder.filePath(QStringLiteral("generated/img/user/100%1.png").arg(i + 1))));
        painter.drawImage(QPoint(480, 565), QImage(m_folder.filePath("generated/img/scheme/7-cover.png")).scaledToHeight(100));
        painter.end();
        // Saved as an artifact so the pictures can be inspected by eye.
        QVERIFY(NelvoTest::saveArtifact(sheet, "sample-service-pictures.png"));
    }

    void theAccountsFavouritesAndUploads()
    {
        const SampleAccount account = SampleCatalogue::account();
        // Favourite and upload queries answer for the user set here, and it is reset to -1 at the
        // end so later tests start without an account.
        m_hub->SetUserID(account.userId);
        QSignalSpy totals(m_hub, &CActUpdateMangr::SigTotalFavorites);
        const QList<ActItemData> favourites = list([&] { return m_hub->QueryFavorites(-1); });
        // The total must be announced exactly once, as 4. Four distinct ids then show the list has
        // no duplicates.
        QCOMPARE(totals.count(), 1);
        QCOMPARE(totals.first().at(1).toInt(), 4);
        QSet<int> ids;
        for (const ActItemData& item : favourites)
            ids << item.actionId;
        QCOMPARE(ids.size(), 4);

        const QList<ActItemData> uploads = list([&] { return m_hub->QueryCreateActions(-1, 0, 1, 24); });
        // Only the sample account's three uploads exist at this point, and each names that account
        // as its user.
        QCOMPARE(uploads.size(), 3);
        for (const ActItemData& item : uploads)
            QCOMPARE(item.actionUser, QString::number(account.userId));
        m_hub->SetUserID(-1);
    }

    void anUploadedCoverIsServedWhereItIsAnnounced()
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // The space and the accented letter in the file name test that names are carried through
        // upload and back.
        const QString path = m_folder.filePath(QString::fromUtf8("my cover é.png"));
        QVERIFY(picture.save(path, "PNG"));
        QSignalSpy answered(m_hub, &CActUpdateMangr::sigUploadActionResponse);
        QVERIFY(m_hub->UploadActionImage(eUploadHeadImg, path, 0, SampleCatalogue::account().userId, -1) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, kWaitMs);
        // The fourth argument of the response is the JSON answer, and its models.imageUrl is the
        // address where the picture is announced.
        const QString address = QJsonDocument::fromJson(answered.first().at(3).toByteArray())
                                    .object()
                                    .value("models")
                                    .toObject()
                                    .value("imageUrl")
                                    .toString();
        // Absolute, on the service itself, and served: what "My Uploads" then shows.
        QVERIFY2(address.startsWith(m_service.baseUrl() + "/"), qPrintable(address));
        QNetworkAccessManager manager;
        // Tolerant mode accepts the unencoded characters the name brings into the address. The
        // fetched bytes must equal the saved file.
        QCOMPARE(fetch(manager, QNetworkRequest(QUrl(address, QUrl::TolerantMode))), NelvoTest::readFile(path));
    }

    // An action shared in two steps (its package, then its details) is listed with an
    // absolute package address on the service, which serves the package there: the client
    // downloads it like any other.
    void anUploadedActionsPackageIsServedWhereItIsAnnounced()
    {
        const int user = SampleCatalogue::account().userId;
        // The id ties the uploaded package to the details sent afterwards and names the robot file
        // inside it.
        const qlonglong shareId = 1712345678901LL;
        const QString hts = m_folder.filePath(QStringLiteral("share/%1.hts").arg(shareId));
        const QString zip = m_folder.filePath(QStringLiteral("share/%1.zip").arg(shareId));
        QVERIFY(QDir().mkpath(m_folder.filePath("share")));
        QVERIFY(NelvoTest::writeFile(hts, QByteArray(640, 'u')));
        QVERIFY(ZipFile({hts}, zip));
        QSignalSpy answered(m_hub, &CActUpdateMangr::sigUploadActionResponse);
        // The file is uploaded first and the details second. The test waits for each answer before
        // moving on, so the service has the package when the details arrive.
        QVERIFY(m_hub->UploadActionFile(zip, shareId, user, -1) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, kWaitMs);
        ActItemData details;
        details.actionName = QStringLiteral("Shared Sway");
        details.actionSonType = 1;
        details.actionSize = QFileInfo(zip).size();
        QVERIFY(m_hub->UploadActionInfo(details, QString(), QString(), shareId, user, -1) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 2, kWaitMs);

        m_hub->SetUserID(user);
        ActItemData shared;
        // The shared action is found by name among the account's uploads. If it is missing, shared
        // stays empty and the address check below fails, printing the empty path.
        for (const ActItemData& item : list([&] { return m_hub->QueryCreateActions(-1, 0, 1, 24); })) {
            if (item.actionName == details.actionName)
                shared = item;
        }
        m_hub->SetUserID(-1);
        QVERIFY2(shared.actionPath.startsWith(m_service.baseUrl() + "/"), qPrintable(shared.actionPath));
        QNetworkAccessManager manager;
        QCOMPARE(fetch(manager, QNetworkRequest(QUrl(shared.actionPath))), NelvoTest::readFile(zip));

        QSignalSpy finished(m_hub, &CActUpdateMangr::sigOnDownloadFinish);
        QVERIFY(m_hub->DownloadAct(shared) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
        QMap<int, ActItemData> downloaded;
        // The downloaded list is keyed by action id, and the entry's local path locates the
        // unpacked folder, which must hold the shared robot file with its original 640 bytes.
        QVERIFY(CActUpdateMangr::GetDownloadedActList(downloaded));
        const QString folder = QFileInfo(downloaded.value(shared.actionId).localPath).path();
        QCOMPARE(NelvoTest::readFile(folder + QStringLiteral("/%1.hts").arg(shareId)), QByteArray(640, 'u'));
    }

    void bannersAndTheRankedPromotion()
    {
        QObject receiver; // ends the connections below with this function
        QMap<int, int> topics;
        connect(m_hub, &CActUpdateMangr::sigAddRecommendAction, &receiver, [&](RecommendActItemData* banner) {
            m_banners << banner;
            // Records each banner's id with its clickForward count. The wait below expects banners
            // 1 to 3 with four entries each.
            topics[banner->recommendId] = banner->clickForward.size();
        });
        m_hub->QueryRecommendList(3, 0, -1, "EN");
        QTRY_COMPARE_WITH_TIMEOUT(topics, (QMap<int, int>{{1, 4}, {2, 4}, {3, 4}}), kWaitMs);

        BusinessPromoteData* scheme = nullptr;
        connect(m_hub, &CActUpdateMangr::sigOnAddPromoteItem, &receiver, [&](BusinessPromoteData* announced) {
            // Kept for cleanupTestCase to free, while scheme points at the latest one for the
            // checks below.
            m_schemes << announced;
            scheme = announced;
        });
        m_hub->queryBusinessPromoteData(-1);
        QTRY_VERIFY_WITH_TIMEOUT(scheme, kWaitMs);
        QCOMPARE(scheme->schemeId, 7);
        // The promotion's cover has been fetched to a local file by the time the record is
        // announced.
        QVERIFY(QFileInfo::exists(scheme->coverImage));

        bool rankedNow = false;
        connect(m_hub, &CActUpdateMangr::sigOnUpdatePromoteData, &receiver,
                [&](BusinessPromoteData* updated) { rankedNow = rankedNow || updated == scheme; });
        m_hub->queryRankActionData(-1, scheme->schemeId);
        QTRY_VERIFY_WITH_TIMEOUT(rankedNow, kWaitMs);
        // The ranking holds twice kActionsPerTypeAndSource actions, sorted by hostSum from highest
        // to lowest.
        QCOMPARE(scheme->rankActionList.size(), 2 * SampleCatalogue::kActionsPerTypeAndSource);
        for (int i = 1; i < scheme->rankActionList.size(); ++i)
            QVERIFY(scheme->rankActionList.at(i - 1).actItemData.hostSum >= scheme->rankActionList.at(i).actItemData.hostSum);
    }

    void commentsAndRepliesAreKept()
    {
        QSignalSpy received(m_hub, &CActUpdateMangr::sigOnReceivedActionComment);
        // Clears the spy before each query so the first reply seen belongs to this query. On
        // timeout it returns an empty array, which fails the size checks.
        auto comments = [&] {
            received.clear();
            m_hub->queryActionComment(102, 1, -1);
            if (!QTest::qWaitFor([&] { return !received.isEmpty(); }, kWaitMs))
                return QJsonArray();
            return QJsonDocument::fromJson(received.first().first().toByteArray()).object().value("models").toArray();
        };
        // Action 102 has two comments, the older one with a reply.
        const QJsonArray before = comments();
        QCOMPARE(before.size(), 2);
        // Comments come newest first, so index 1 is the older one, which carries the reply.
        const QJsonObject answered = before.at(1).toObject();
        QCOMPARE(answered.value("replyList").toArray().size(), 1);

        QSignalSpy posted(m_hub, &CActUpdateMangr::sigOnHttpRequestFinished);
        // The reply goes to the older comment's replyId, and the quotes and Chinese text test
        // escaping in both directions.
        m_hub->addActionComment(102, SampleCatalogue::account().userId, answered.value("replyId").toInt(),
                                QString::fromUtf8("Thanks \"a lot\" - 谢谢"), Constants::eCommentReply, -1);
        // The second post waits for the first to finish, so the two arrive at the service in a
        // fixed order.
        QTRY_VERIFY_WITH_TIMEOUT(!posted.isEmpty(), kWaitMs);
        m_hub->addActionComment(102, SampleCatalogue::account().userId, 0, "First!", Constants::eCommentOnAction, -1);
        QTRY_COMPARE_WITH_TIMEOUT(posted.count(), 2, kWaitMs);

        const QJsonArray after = comments();
        QCOMPARE(after.size(), 3);
        // The new top-level comment is now first, carrying the account's name, and the older
        // comment has moved to index 2 with the new reply last among its two.
        QCOMPARE(after.at(0).toObject().value("replyDetail").toString(), QString("First!"));
        QCOMPARE(after.at(0).toObject().value("hostName").toString(), SampleCatalogue::account().userName);
        const QJsonArray replies = after.at(2).toObject().value("replyList").toArray();
        QCOMPARE(replies.size(), 2);
        QCOMPARE(replies.at(1).toObject().value("replyDetail").toString(), QString::fromUtf8("Thanks \"a lot\" - 谢谢"));
    }

    void theSignedLoginKnowsOnlyTheSampleAccount_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("its password") << SampleCatalogue::account().password << true;
        QTest::newRow("another password") << "demo12345" << false;
    }

    void theSignedLoginKnowsOnlyTheSampleAccount()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        const SampleAccount account = SampleCatalogue::account();
        const QString body = RequestEnvelope::body(
            {QStringLiteral("\"userName\":\"%1\"").arg(RequestEnvelope::jsonEscaped(account.userName)),
             QStringLiteral("\"userPassword\":\"%1\"").arg(RequestEnvelope::jsonEscaped(password))});
        // The login request is built by hand with a signed envelope, bypassing the hub, to test
        // the service's check directly.
        QNetworkRequest request(QUrl(m_service.baseUrl() + "/vex/user/login"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkAccessManager manager;
        const QJsonObject reply = QJsonDocument::fromJson(fetch(manager, request, body.toUtf8())).object();
        QCOMPARE(reply.value("status").toBool(), accepted);
        const QJsonArray models = reply.value("models").toArray();
        // A rejected login must carry no models, which reads here as -1.
        QCOMPARE(models.isEmpty() ? -1 : models.first().toObject().value("userId").toInt(),
                 accepted ? account.userId : -1);
    }
};

// The test class is declared in this source, so its meta-object code comes from the moc include
// below.
NELVO_TEST_MAIN(TestSampleCatalogue)
#include "tst_samplecatalogue.moc"
