// A promotion with its ranking from the real client on the loopback web service: the
// scheme, its pictures and its ranking arrive and the page shows ten rows with their
// uploaders' pictures; an answer for another scheme changes nothing on the page; a page
// deleted, or a scheme released, while a ranking answer is still on its way is never
// touched; and ranking answers arriving while the page empties and reads the ranking
// always show whole answers (this test also runs under ThreadSanitizer).
#include "ActUpdateMangr.h"
#include "ActionRowRoles.h"
#include "BusinessPromoteWidget.h"
#include "CActionLibDataPool.h"
#include "CConfigs.h"
#include "ListTestSupport.h"
#include "PromotionTestSupport.h"
#include "NelvoTest.h"
#include "UserRankItemDelegate.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMap>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>

namespace {

using Pool = wqLib::wqSingletonT<CActionLibDataPool>;
constexpr int kRankedActions = 12;

using ListTest::pngOf;

const QColor kCoverColour(Qt::darkBlue);
const QColor kDetailColour(QStringLiteral("#8f2d6a"));

QColor uploaderColour(int place)
{
    return QColor(QColor::fromHsv((place * 29) % 360, 200, 220).rgb());
}

void emptyFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        QFile::remove(entry.absoluteFilePath());
}

// The schemes the client announces through one of its signals, in order.
class Announcements : public QObject
{
public:
    Announcements(void (CActUpdateMangr::*signal)(BusinessPromoteData*))
    {
        connect(g_actupdatemgr, signal, this, [this](BusinessPromoteData* scheme) { schemes << scheme; });
    }
    bool waitFor(int count) const
    {
        return QTest::qWaitFor([&] { return schemes.size() >= count; }, 15000);
    }
    QList<BusinessPromoteData*> schemes;
};

QTableWidget* rankTable(BusinessPromoteWidget& page)
{
    return page.findChild<QTableWidget*>(QStringLiteral("tableWidgetRankList"));
}

// The colour at the centre of each uploader's picture that the shown ranking paints, by
// row; rows scrolled out of the viewport are left out.
QMap<int, QColor> uploaderPicturesShown(BusinessPromoteWidget& page)
{
    QTableWidget* table = rankTable(page);
    auto* delegate = qobject_cast<UserRankItemDelegate*>(table->itemDelegate());
    QMap<int, QColor> shown;
    if (!delegate)
        return shown;
    table->scrollToTop();
    const QImage shot = table->viewport()->grab().toImage();
    for (int row = 0; row < table->rowCount(); ++row) {
        const QModelIndex index = table->model()->index(row, 0);
        const QPoint centre = delegate->getRectUserIcon(PromotionTest::cellOption(table, row, 0), index).center();
        if (shot.rect().contains(centre))
            shown.insert(row, shot.pixelColor(centre));
    }
    return shown;
}

QColor detailedPictureShown(BusinessPromoteWidget& page)
{
    const QPixmap* shown = page.findChild<QLabel*>(QStringLiteral("labelImage"))->pixmap();
    return shown ? shown->toImage().pixelColor(10, 10) : QColor();
}

} // namespace

class TestPromotionRanking : public QObject
{
    Q_OBJECT
private:
    LoopbackWebService m_service;
    QByteArray m_rankingReply; // the service's ranking answer

    QString url(const QString& path) const { return m_service.baseUrl() + path; }

    // The service's schemes: one with the given id, cover and detailed picture (at the
    // given paths, else at paths of the scheme's own).
    void publishScheme(int schemeId, QString cover = QString(), QString detail = QString())
    {
        if (cover.isEmpty())
            cover = QStringLiteral("/img/scheme%1-cover.png").arg(schemeId);
        if (detail.isEmpty())
            detail = QStringLiteral("/img/scheme%1-detail.png").arg(schemeId);
        m_service.serveFile(cover, pngOf(kCoverColour, QSize(320, 200)));
        m_service.serveFile(detail, pngOf(kDetailColour, QSize(960, 300)));
        const QJsonObject scheme{{"schemeId", schemeId},
                                 {"schemeType", 1},
                                 {"schemeName", QStringLiteral("Dance cup %1").arg(schemeId)},
                                 {"schemeIcon", url(cover)},
                                 {"schemeImage", url(detail)},
                                 {"schemeDate", 1767225600000.0},
                                 {"schemeContext", QStringLiteral("Join the dance cup %1!").arg(schemeId)}};
        m_service.withCatalogue([scheme](LoopbackCatalogue& c) { c.schemes = {scheme}; });
    }

    // Asks the client for the schemes and waits for the announcement of schemeId; the
    // pool takes it as the home page does.
    BusinessPromoteData* receiveScheme(int schemeId, const QString& cover = QString(),
                                       const QString& detail = QString())
    {
        publishScheme(schemeId, cover, detail);
        Announcements announced(&CActUpdateMangr::sigOnAddPromoteItem);
        g_actupdatemgr->queryBusinessPromoteData(-1);
        if (!announced.waitFor(1))
            return nullptr;
        BusinessPromoteData* scheme = announced.schemes.first();
        if (!scheme || scheme->schemeId != schemeId)
            return nullptr;
        Pool::getInstance()->addBusinessPromoteData(scheme);
        // The detailed picture is fetched beside the cover.
        if (!QTest::qWaitFor([scheme] { return QFileInfo::exists(scheme->detailedImage); }, 10000))
            return nullptr;
        return scheme;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        QList<QJsonObject> rows;
        for (int place = 1; place <= kRankedActions; ++place) {
            const QString picture = QStringLiteral("/img/uploader%1.png").arg(place);
            m_service.serveFile(picture, pngOf(uploaderColour(place), QSize(64, 64)));
            rows << QJsonObject{{"actionId", 7000 + place},
                                {"actionName", QStringLiteral("Cup dance %1").arg(place)},
                                {"actionSonType", 1 + place % 5},
                                {"actionResource", "1"},
                                {"hostSum", 10000 - place * 111},
                                {"userId", 300 + place},
                                {"userName", QStringLiteral("dancer%1").arg(place)},
                                {"userImage", url(picture)}};
        }
        m_service.withCatalogue([rows](LoopbackCatalogue& c) { c.ranking = rows; });
        QJsonArray models;
        for (const QJsonObject& row : rows)
            models.append(row);
        m_rankingReply = QJsonDocument(QJsonObject{{"info", "0000"}, {"Status", true}, {"models", models}}).toJson();
        g_actupdatemgr = new CActUpdateMangr;
    }

    void cleanupTestCase()
    {
        Pool::Release();
        delete g_actupdatemgr;
        g_actupdatemgr = nullptr;
    }

    void init()
    {
        emptyFolder(CConfigs::getLocalPreviewImgDir());
        m_service.clearScripts();
    }

    void schemeAndRankingArrive()
    {
        BusinessPromoteData* scheme = receiveScheme(31);
        QVERIFY(scheme);
        BusinessPromoteWidget page;
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnUpdatePromoteData, &page, &BusinessPromoteWidget::slotUpdateData);
        page.resize(1130, 1200);
        Announcements updated(&CActUpdateMangr::sigOnUpdatePromoteData);
        page.slotUpdateData(scheme);
        QVERIFY(page.requestRankActionList() >= 0);
        QVERIFY(updated.waitFor(1));

        QCOMPARE(scheme->rankActionList.size(), kRankedActions);
        QCOMPARE(rankTable(page)->rowCount(), 10);
        for (int i = 0; i < kRankedActions; ++i)
            QCOMPARE(scheme->rankActionList.at(i).rankOrder, i + 1);
        QCOMPARE(detailedPictureShown(page), kDetailColour);
        QCOMPARE(page.findChild<QTextEdit*>(QStringLiteral("textEditDescription"))->toPlainText(),
                 QStringLiteral("Join the dance cup 31!"));

        // The uploaders' pictures are stored meanwhile and show at the next paint.
        for (int i = 0; i < 10; ++i) {
            const QString picture = scheme->rankActionList.at(i).actItemData.userImage;
            QVERIFY2(QTest::qWaitFor([picture] { return QFileInfo::exists(picture); }, 10000), qPrintable(picture));
        }
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QMap<int, QColor> pictures = uploaderPicturesShown(page);
        QVERIFY(!pictures.isEmpty());
        for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it) {
            const int row = it.key();
            const UserRankItem shown =
                rankTable(page)->item(row, 0)->data(ActionRow::RankRole).value<UserRankItem>();
            QCOMPARE(shown.actItemData.userName, QStringLiteral("dancer%1").arg(row + 1));
            QCOMPARE(it.value(), uploaderColour(row + 1));
        }
        QVERIFY(NelvoTest::saveArtifact(page.grab().toImage(), "promotion_page_loopback.png"));
    }

    // The scheme's cover, its detailed picture and the first uploader's picture all end in
    // "1.png", in different folders of the service, with different pixels: each is shown
    // as itself.
    void picturesOfOneNameShowTheirOwn()
    {
        const QString avatar = QStringLiteral("/avatars/b/1.png");
        m_service.serveFile(avatar, pngOf(uploaderColour(1), QSize(64, 64)));
        QList<QJsonObject> ranking;
        m_service.withCatalogue([&](LoopbackCatalogue& c) {
            ranking = c.ranking;
            c.ranking[0]["userImage"] = url(avatar);
        });
        BusinessPromoteData* scheme = receiveScheme(71, QStringLiteral("/banners/c/1.png"),
                                                    QStringLiteral("/banners/a/1.png"));
        QVERIFY(scheme);
        BusinessPromoteWidget page;
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnUpdatePromoteData, &page, &BusinessPromoteWidget::slotUpdateData);
        page.resize(1130, 900);
        Announcements updated(&CActUpdateMangr::sigOnUpdatePromoteData);
        page.slotUpdateData(scheme);
        QVERIFY(page.requestRankActionList() >= 0);
        QVERIFY(updated.waitFor(1));
        m_service.withCatalogue([&](LoopbackCatalogue& c) { c.ranking = ranking; });
        const QString picture = scheme->rankActionList.value(0).actItemData.userImage;
        QVERIFY2(QTest::qWaitFor([picture] { return QFileInfo::exists(picture); }, 10000), qPrintable(picture));

        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(NelvoTest::saveArtifact(page.grab().toImage(), "promotion_page_pictures_of_one_name.png"));
        QCOMPARE(QImage(scheme->coverImage).pixelColor(0, 0), kCoverColour);
        QCOMPARE(detailedPictureShown(page), kDetailColour);
        QCOMPARE(uploaderPicturesShown(page).value(0), uploaderColour(1));
    }

    // While scheme A is shown, the client answers a ranking query of scheme B: the page
    // stays on A with A's rows, and B's rows are not numbered.
    void answerForAnotherSchemeChangesNothing()
    {
        BusinessPromoteData* shown = receiveScheme(41);
        BusinessPromoteData* other = receiveScheme(42);
        QVERIFY(shown && other && shown != other);
        BusinessPromoteWidget page;
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnUpdatePromoteData, &page, &BusinessPromoteWidget::slotUpdateData);
        Announcements updated(&CActUpdateMangr::sigOnUpdatePromoteData);
        page.slotUpdateData(shown);
        page.requestRankActionList();
        QVERIFY(updated.waitFor(1));
        QCOMPARE(rankTable(page)->rowCount(), 10);
        const QString firstShown = rankTable(page)->item(0, 0)->data(ActionRow::RankRole).value<UserRankItem>().actItemData.userName;

        other->clearRankActionList();
        g_actupdatemgr->queryRankActionData(-1, other->schemeId);
        QVERIFY(updated.waitFor(2));
        QCOMPARE(updated.schemes.at(1), other);
        QCOMPARE(page.shownScheme(), shown);
        QCOMPARE(page.findChild<QTextEdit*>(QStringLiteral("textEditDescription"))->toPlainText(),
                 QStringLiteral("Join the dance cup 41!"));
        QCOMPARE(other->rankActionList.size(), kRankedActions);
        for (const UserRankItem& row : other->rankActionList)
            QCOMPARE(row.rankOrder, 0);
        QCOMPARE(shown->rankActionList.size(), kRankedActions);
        QCOMPARE(rankTable(page)->item(0, 0)->data(ActionRow::RankRole).value<UserRankItem>().actItemData.userName,
                 firstShown);
    }

    // A page deleted while its ranking answer is held by the service is never called;
    // nor is a scheme the pool has released.
    void lateAnswersReachNothingDeleted_data()
    {
        QTest::addColumn<bool>("releasePool");
        QTest::newRow("page deleted") << false;
        QTest::newRow("page deleted and pool released") << true;
    }

    void lateAnswersReachNothingDeleted()
    {
        QFETCH(bool, releasePool);
        BusinessPromoteData* scheme = receiveScheme(releasePool ? 52 : 51);
        QVERIFY(scheme);
        auto* page = new BusinessPromoteWidget;
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnUpdatePromoteData, page, &BusinessPromoteWidget::slotUpdateData);
        page->slotUpdateData(scheme);
        // The ranking answer waits in the service until the page is gone.
        LoopbackWebService::Reply held;
        held.hold = true;
        held.body = m_rankingReply;
        m_service.scriptReply(QStringLiteral("/vex/action/host"), held, 1);
        Announcements updated(&CActUpdateMangr::sigOnUpdatePromoteData);
        QVERIFY(page->requestRankActionList() >= 0);
        QVERIFY(QTest::qWaitFor([this] { return m_service.heldCount() == 1; }, 10000));
        delete page;
        if (releasePool)
            Pool::Release();
        m_service.releaseHeld();
        // The answer arrives and is handled; nothing it reaches is deleted (AddressSanitizer
        // aborts on a use after free). A released scheme is not announced at all.
        QTest::qWait(releasePool ? 500 : 0);
        if (!releasePool) {
            QVERIFY(updated.waitFor(1));
            QCOMPARE(scheme->rankActionList.size(), kRankedActions);
        } else {
            QCOMPARE(updated.schemes.size(), 0);
        }
    }

    // The page empties the ranking and asks again many times over while earlier answers
    // are still being built on the client's worker thread: every answer the service sent
    // is announced once, every announced ranking holds whole answers, and the table shows
    // the first rows of the last one. A request that fails on its way (on a loaded machine
    // the connection to the loopback has been seen to fail, logged as "Http Error: ...")
    // has no answer to announce.
    void rankingAnswersWhilePageEmptiesAndReads()
    {
        BusinessPromoteData* scheme = receiveScheme(61);
        QVERIFY(scheme);
        BusinessPromoteWidget page;
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnUpdatePromoteData, &page, &BusinessPromoteWidget::slotUpdateData);
        page.slotUpdateData(scheme);
        QList<int> sizes;
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnUpdatePromoteData, &page,
                [&sizes, scheme](BusinessPromoteData* announced) {
                    if (announced == scheme)
                        sizes << scheme->rankActionList.size();
                });
        // Every reply's end, answered or failed, comes after its answer's announcement.
        QSet<int> ended;
        connect(g_actupdatemgr, &CActUpdateMangr::sigUploadActionResponse, &page,
                [&ended](const QString&, int requestId, qlonglong, const QByteArray&) { ended << requestId; });
        const QString rankingPath = QStringLiteral("/vex/action/host");
        const int servedBefore = m_service.requestCount(rankingPath);
        constexpr int kRequests = 24;
        QSet<int> asked;
        for (int i = 0; i < kRequests; ++i) {
            const int id = page.requestRankActionList();
            QVERIFY(id >= 0);
            asked << id;
            QCoreApplication::processEvents();
            QCOMPARE(rankTable(page)->rowCount() <= 10, true);
        }
        QVERIFY2(QTest::qWaitFor([&] { return ended.contains(asked); }, 60000),
                 qPrintable(QStringLiteral("%1 of %2 requests ended").arg((ended & asked).size()).arg(kRequests)));
        const int served = m_service.requestCount(rankingPath) - servedBefore;
        QVERIFY2(sizes.size() == served, qPrintable(QStringLiteral("%1 answers announced, %2 of %3 requests served")
                                                        .arg(sizes.size())
                                                        .arg(served)
                                                        .arg(kRequests)));
        for (int size : sizes)
            QVERIFY2(size > 0 && size % kRankedActions == 0, qPrintable(QString::number(size)));
        QCOMPARE(rankTable(page)->rowCount(), 10);
        for (int row = 0; row < 10; ++row)
            QCOMPARE(rankTable(page)->item(row, 0)->data(ActionRow::RankRole).value<UserRankItem>().rankOrder, row + 1);
    }
};

NELVO_TEST_MAIN(TestPromotionRanking)
#include "tst_promotionranking.moc"
