// The action detail page against the real client and the loopback web service: its layout,
// the show sequence, the preview picture and description, the video decision and the
// description picture, favour answers and the favourite and download buttons, "More...",
// plain server texts, the reply click, an action opened from You May Like, the whole page
// with comments and suggestions (screenshot), and the page deleted while answers are on
// their way.
#include "ActionDetailWidget.h"
#include "ActionPackagePath.h"
#include "ActionListItemPreview.h"
#include "ActionYouMayLikeWidget.h"
#include "CCommentTreeView.h"
#include "CCommentWidget.h"
#include "CConfigs.h"
#include "CMessageBox.h"
#include "CommentItemDelegate.h"
#include "CommentTestSupport.h"
#include "CommonConstants.h"
#include "FileSystemFixtures.h"
#include "GlobalConfig.h"
#include "ListTestSupport.h"
#include "LocalFileName.h"
#include "NelvoTest.h"
#include "VEXVideoPlayer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

// Drives a real ActionDetailWidget against a LoopbackWebService. Each test builds a page and feeds
// it an ActItemData through slotOnActionPreviewClicked. It then reads widgets found by object
// name, the video player's call log and the request bodies the service recorded. The class keeps
// the service, a login answer and a scratch folder for the whole run. initTestCase creates the
// global g_actupdatemgr before any page exists, and init clears scripts, held replies, requests,
// favourites, login and local folders before every test function. Replies arrive later, so most
// checks poll with the QTRY macros or wait for request counts.
const QString kComments = QStringLiteral("/vex/comment/findNew");
// Path of the You May Like list requests; tests count these before a second show, so that waiting
// for one more proves the page asked again.
const QString kSuggestions = QStringLiteral("/vex/action/getListByPageHost");

// Builds an action with every figure the page shows filled in, so tests can compare exact label
// texts. Name and author carry the id, so id 514 gives "Action 514" and "author514". Type and
// resource default to a users' dance; the More test varies the resource to pick the suggestion
// group.
ActItemData action(int id, int type = eTypeDance, int resource = 1)
{
    ActItemData item;
    item.actionId = id;
    item.actionSonType = type;
    item.actionResource = resource;
    item.actionName = QStringLiteral("Action %1").arg(id);
    item.actionDesciber = QStringLiteral("About action %1").arg(id);
    item.actionDate = QStringLiteral("2021-05-06 07:08:09");
    item.userName = QStringLiteral("author%1").arg(id);
    // 3 MiB plus 512 KiB is 3,670,016 bytes, which theFiguresOfTheAction expects to see as
    // "3.5MB".
    item.actionSize = 3 * 1024 * 1024 + 512 * 1024;
    item.actionCollectTime = 4;
    item.actionDownloadTime = 1234;
    item.actionCommentTime = 3;
    return item;
}

// Local resource the page hands the player when no stored description picture exists; the picture
// tests compare the player's setImage argument to it.
QString fallbackPicture()
{
    return CConfigs::getLocalResPath(QStringLiteral("display/display1.png"));
}

// Writes a solid-colour PNG and returns the same path, so it can be used inline as an action
// field. The 60x60 default differs from the 70 and 140 pixel sizes the preview test expects, so
// those sizes must come from the page's own scaling.
QString writePng(const QString& path, const QColor& colour, QSize size = QSize(60, 60))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

// Looks up a named descendant of type T. A missing name aborts the whole run with qFatal instead
// of returning null, so every later dereference in the tests can assume the widget exists.
template <typename T>
T* child(const QWidget& page, const char* name)
{
    T* found = page.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no %s on the page", name);
    return found;
}

// The page shows the favourite state only through the button's pressed image, so the style sheet
// is read. Any sheet without that image counts as not favoured.
QString favourLook(const ActionDetailWidget& page)
{
    return child<QPushButton>(page, "pbFavInDetail")->styleSheet().contains("btn_collection_press.png") ? "favoured"
                                                                                                       : "not favoured";
}

// Same reading for the download button: only the pressed download image counts as downloaded.
QString downloadLook(const ActionDetailWidget& page)
{
    return child<QPushButton>(page, "pbDownloadInDetail")->styleSheet().contains("btn_download_press.png")
        ? "downloaded"
        : "not downloaded";
}

} // namespace

// Qt Test calls initTestCase once, init before each private slot, and cleanupTestCase at the end.
// The fields live across all tests, so anything a test changes on them must be undone in init or
// by the test itself.
class TestActionDetailWidget : public QObject
{
    Q_OBJECT

private:
    // One service for the whole run. Its catalogue (actions, comments, favourites) and scripted
    // replies decide what every page gets back, and it records every request so tests can inspect
    // the bodies.
    LoopbackWebService m_service;
    // Created in initTestCase and deleted in cleanupTestCase; its requests counter tells how often
    // a page asked for the login and is set back to zero in init.
    ListTest::LoginAnswer* m_login = nullptr;
    // Scratch folder for the preview pictures; thePreviewPicture also makes it the working folder
    // for a moment.
    QTemporaryDir m_files;

    // Sets the login flag, the user id and the update manager's user together, with -1 meaning
    // logged out. The favourite and download tests set only one of these by hand afterwards, to
    // put them out of step on purpose.
    void logIn(int userId)
    {
        g_userinfo.m_bLogin = userId != -1;
        g_userinfo.m_nUserID = userId;
        g_actupdatemgr->SetUserID(userId);
    }

    // Replaces the comments the service answers for one action id.
    void setComments(int actionId, const QList<QJsonObject>& list)
    {
        m_service.withCatalogue([&](LoopbackCatalogue& c) { c.comments[actionId] = list; });
    }

    // The request bodies sent to a path, newest last.
    QList<QJsonObject> bodies(const QString& path) const
    {
        QList<QJsonObject> out;
        for (const LoopbackWebService::Request& r : m_service.requestsTo(path))
            out << r.json;
        return out;
    }

    // The request bodies sent to a path about the given actions (their id under key), oldest
    // first. A page's requests may reach the service well after it asked - after the next
    // test function has begun, too - so a check reads only those about its own actions.
    QList<QJsonObject> bodiesAbout(const QString& path, const QString& key, const QList<int>& actionIds) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& body : bodies(path)) {
            // A body without the key reads as -1, which is not among the ids callers pass (0, 570,
            // 600), so such bodies are dropped.
            if (actionIds.contains(LoopbackCatalogue::intValue(body, key, -1)))
                out << body;
        }
        return out;
    }

    // Suggestions of the catalogue: users' dances 601 to 610 with thumbnails.
    void fillCatalogue()
    {
        const QString base = m_service.baseUrl();
        QList<QJsonObject> actions;
        for (int id = 601; id <= 610; ++id) {
            const QString thumb = QStringLiteral("/thumbs/%1.png").arg(id);
            // Each of the ten actions points its thumbnail at a file served by the same service,
            // so You May Like loads real pictures.
            actions << ListTest::catalogueAction(id, "1", eTypeDance, 1.62e12, base + thumb);
            // hostSum falls as the id rises, from 99 for 601 down to 90 for 610, which gives the
            // list a fixed hottest order.
            actions.last().insert("hostSum", 700 - id);
            // The hue moves 47 degrees per id modulo 360, so neighbouring thumbnails differ; for
            // 601, 601*47 = 28247 and 28247 mod 360 = 167.
            m_service.serveFile(thumb, ListTest::pngOf(QColor::fromHsv((id * 47) % 360, 140, 210)));
        }
        // Replaces the whole action list, so the catalogue holds only these ten.
        m_service.withCatalogue([&](LoopbackCatalogue& c) { c.actions = actions; });
    }

private slots:
    // Runs once before any test. It starts the service with image plugins, failing with the reason
    // given, and checks the scratch folder. It creates the global update manager that every page
    // uses and turns real video playback off. Finally it fills the suggestions.
    void initTestCase()
    {
        QString why;
        QVERIFY2(ListTest::startServiceWithImagePlugins(m_service, why), qPrintable(why));
        QVERIFY(m_files.isValid());
        g_actupdatemgr = new CActUpdateMangr;
        m_login = new ListTest::LoginAnswer;
        // With playback off, the tests read what the player was told through its callLog, such as
        // loadVideoFile or setImage.
        VEXVideoPlayer::setPlaybackEnabled(false);
        fillCatalogue();
    }

    // Releases held replies before deleting the login answer and the manager. The global pointer
    // is set back to null, so nothing later sees a deleted manager.
    void cleanupTestCase()
    {
        m_service.releaseHeld();
        delete m_login;
        delete g_actupdatemgr;
        g_actupdatemgr = nullptr;
    }

    // Runs before each test function, so that one test's scripts, held replies, recorded requests
    // and favourites do not carry into the next. It also logs the user out and clears the local
    // folders and the record of shown message boxes.
    void init()
    {
        m_service.releaseHeld();
        m_service.clearScripts();
        m_service.clearRequests();
        m_service.withCatalogue([](LoopbackCatalogue& c) { c.favourites.clear(); });
        logIn(-1);
        LoginStandIn::reset();
        m_login->requests = 0;
        ListTest::clearLocalFolders();
        CMessageBox::clearShown();
    }

    // Checks the fixed size and widths before show. After a resize to 1400x900, You May Like
    // widens from 355 to 400 while the comment widget stays at its fixed 748 height. No video
    // player exists until an action is shown.
    void theLayoutOfThePage()
    {
        ActionDetailWidget page;
        QCOMPARE(page.size(), QSize(1243, 748));
        QCOMPARE(page.youMayLikeWidget()->objectName(), QStringLiteral("m_pActionYouMayLikeWidget"));
        QCOMPARE(page.youMayLikeWidget()->width(), 355);
        QCOMPARE(page.commentWidget()->minimumHeight(), 748);
        QCOMPARE(page.commentWidget()->maximumHeight(), 748);
        QCOMPARE(favourLook(page), QStringLiteral("not favoured"));
        QCOMPARE(downloadLook(page), QStringLiteral("not downloaded"));
        QVERIFY(!page.videoPlayer());
        page.resize(1400, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.youMayLikeWidget()->width(), 400);
        QCOMPARE(page.commentWidget()->height(), 748);
        QCOMPARE(child<QScrollArea>(page, "scrollAreaActionPreview")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The library's looks reach You May Like under the name the page gives it.
        QPushButton* more = child<QPushButton>(*page.youMayLikeWidget(), "pbMore");
        QCOMPARE(more->font().pixelSize(), 16);
        QCOMPARE(more->palette().color(QPalette::ButtonText), QColor("#b4b4b4"));
    }

    // Shows two actions in turn and checks that the second replaces the first completely. The old
    // player is deleted and the new one is the only item in its row. The comment list, count and
    // suggestions are emptied at once, and fresh comment and suggestion requests are sent for 502.
    void theShowSequence()
    {
        setComments(501, {CommentTest::comment(1, "Ann", "about 501")});
        setComments(502, {CommentTest::comment(2, "Bob", "about 502")});
        ActionDetailWidget page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.slotOnActionPreviewClicked(action(501, eTypeDance));
        // A QPointer turns null when its object is deleted, which is how the replacement of the
        // player is detected below.
        QPointer<VEXVideoPlayer> first = page.videoPlayer();
        QVERIFY(first);
        QTRY_COMPARE_WITH_TIMEOUT(CommentTest::texts(page.commentWidget()->model()), QStringList({"about 501"}), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page.youMayLikeWidget()->listPreview()->GetTableWidget()->rowCount() > 0, 10000);
        // Counted only after the first list has arrived, so waiting for one more request below
        // proves the second show asked again.
        const int listRequests = m_service.requestCount(kSuggestions);

        // An official story: You May Like still asks the users' hottest of its type.
        page.slotOnActionPreviewClicked(action(502, eTypeStory, 0));
        QVERIFY(!first);
        QVERIFY(page.videoPlayer());
        auto* playerRow = page.findChild<QHBoxLayout*>("horizontalLayoutVideoPlayer");
        QVERIFY(playerRow && playerRow->indexOf(page.videoPlayer()) != -1);
        QCOMPARE(playerRow->count(), 1);
        QCOMPARE(CommentTest::texts(page.commentWidget()->model()), QStringList());
        QCOMPARE(child<QLabel>(*page.commentWidget(), "labelCommentCnt")->text(), QStringLiteral("0"));
        QCOMPARE(page.youMayLikeWidget()->listPreview()->GetTableWidget()->rowCount(), 0);
        QCOMPARE(page.shownAction().actionId, 502);

        QVERIFY(m_service.waitForRequests(kSuggestions, listRequests + 1, 10000));
        const QJsonObject suggestions = bodies(kSuggestions).last();
        // Resource "1" although 502 is official (resource 0): the suggestions come from users'
        // actions, with the shown action's type, starting at page 1.
        QCOMPARE(suggestions.value("actionResource").toString(), QStringLiteral("1"));
        QCOMPARE(suggestions.value("actionSonType").toString(), QStringLiteral("2"));
        QCOMPARE(suggestions.value("page").toString(), QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(CommentTest::texts(page.commentWidget()->model()), QStringList({"about 502"}), 10000);
        // last() is the newest comment request, which must be about 502 and its first page.
        const QJsonObject comments = bodies(kComments).last();
        QCOMPARE(LoopbackCatalogue::intValue(comments, "actionId"), 502);
        QCOMPARE(LoopbackCatalogue::intValue(comments, "page"), 1);
    }

    // Rows for the choice between playing the video and showing the description picture. Only an
    // http or https address ending in lower-case .mp4 is played. Other http addresses log the
    // format error, and anything else, empty included, logs the URL error; the picture is shown in
    // both cases.
    void theVideoDecision_data()
    {
        QTest::addColumn<QString>("video");
        QTest::addColumn<bool>("played");
        QTest::addColumn<QString>("logLine"); // empty: nothing logged
        const QString format = QStringLiteral("ERROR Invalid video format: %1. Video format only support mp4.");
        const QString url = QStringLiteral("ERROR Invalid Url: %1");
        QTest::newRow("an mp4 address") << "http://video.example/a/b.mp4" << true << QString();
        QTest::newRow("over https") << "https://video.example/b.mp4" << true << QString();
        QTest::newRow("MP4 in capitals") << "http://video.example/b.MP4" << false
                                         << format.arg("http://video.example/b.MP4");
        QTest::newRow("another format") << "http://video.example/b.avi" << false
                                        << format.arg("http://video.example/b.avi");
        // The address must end in .mp4, so a query after the suffix fails the format check.
        QTest::newRow("a query after the suffix") << "http://video.example/b.mp4?t=1" << false
                                                  << format.arg("http://video.example/b.mp4?t=1");
        // An empty address fails the URL check, not the format check.
        QTest::newRow("no video") << "" << false << url.arg("");
        QTest::newRow("a local file") << "file:///etc/b.mp4" << false << url.arg("file:///etc/b.mp4");
        QTest::newRow("a bare path") << "/tmp/b.mp4" << false << url.arg("/tmp/b.mp4");
        QTest::newRow("another scheme") << "ftp://video.example/b.mp4" << false << url.arg("ftp://video.example/b.mp4");
    }
    // Stores the description picture before showing, so a refused video leaves setImage with that
    // stored file as the player's only call. A played video leaves loadVideoFile with the address
    // as given.
    void theVideoDecision()
    {
        QFETCH(QString, video);
        QFETCH(bool, played);
        QFETCH(QString, logLine);
        const QString image = m_service.baseUrl() + "/desc/777.png";
        // Written under the local name the page derives through localFileNameForUrl, so the page
        // finds it without any download.
        const QString stored = writePng(
            CConfigs::getFilePath(CConfigs::getLocalDetailedImageDir(), localFileNameForUrl(image)), Qt::darkCyan);
        // Captures log lines while the test runs; only those starting "ERROR Invalid" are
        // compared, so other log output does not matter.
        ServiceTest::LogCapture log;
        ActionDetailWidget page;
        ActItemData item = action(510);
        item.actionVideoPath = video;
        item.actionImagePath = image;
        page.slotOnActionPreviewClicked(item);
        const QStringList calls = page.videoPlayer()->callLog();
        QCOMPARE(calls, QStringList(played ? QStringLiteral("loadVideoFile(%1)").arg(video)
                                           : QStringLiteral("setImage(%1)").arg(stored)));
        QStringList errors = log.lines().filter(QRegularExpression("^ERROR Invalid"));
        QCOMPARE(errors, logLine.isEmpty() ? QStringList() : QStringList(logLine));
    }

    // The stored picture is shown only when the address has a usable file name and that file
    // already exists locally; otherwise the fallback resource is shown. The rows for '.', '..' and
    // an empty name all expect the fallback.
    void theDescriptionPicture_data()
    {
        QTest::addColumn<QString>("address"); // relative to the service; "" for none
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("shown");       // the stored picture, else the fallback
        QTest::newRow("stored") << "/desc/a.png" << true << true;
        QTest::newRow("not stored yet") << "/desc/b.png" << false << false;
        QTest::newRow("no address") << "" << false << false;
        QTest::newRow("a name that is the parent folder") << "/desc/.." << false << false;
        QTest::newRow("a name that is the folder itself") << "/desc/." << false << false;
        QTest::newRow("no name") << "/desc/" << false << false;
    }
    // Computes the local name the same way the page does and writes it only for the stored row. It
    // then takes the shown path from the player's first call by cutting off "setImage(" and the
    // closing bracket. Whichever picture is shown must be an existing file.
    void theDescriptionPicture()
    {
        QFETCH(QString, address);
        QFETCH(bool, stored);
        QFETCH(bool, shown);
        // An empty address stays a null string rather than the bare service base.
        const QString url = address.isEmpty() ? QString() : m_service.baseUrl() + address;
        const QString local = CConfigs::getFilePath(CConfigs::getLocalDetailedImageDir(), localFileNameForUrl(url));
        if (stored)
            writePng(local, Qt::darkYellow);
        ActionDetailWidget page;
        ActItemData item = action(511);
        item.actionImagePath = url;
        page.slotOnActionPreviewClicked(item);
        const QString picture = page.videoPlayer()->callLog().value(0).mid(QStringLiteral("setImage(").size()).chopped(1);
        QCOMPARE(picture, shown ? local : fallbackPicture());
        QVERIFY(QFileInfo(picture).isFile());
    }

    // A page with no stored picture first gets the fallback and ignores a download notice with an
    // id it did not ask for. It swaps in the stored picture only after its own
    // requestForDescriptionImage download finishes. An action with a playable video makes no
    // picture request at all.
    void theOwnDescriptionPictureDownload()
    {
        m_service.serveFile("/desc/own.png", ListTest::pngOf(Qt::darkGreen));
        ActionDetailWidget page;
        ActItemData item = action(516);
        item.actionImagePath = m_service.baseUrl() + "/desc/own.png";
        page.slotOnActionPreviewClicked(item);
        QCOMPARE(page.videoPlayer()->callLog(), QStringList("setImage(" + fallbackPicture() + ")"));
        // Another download's notice is not the page's.
        emit g_actupdatemgr->sigOndownLoadImageDone(424242);
        QCOMPARE(page.videoPlayer()->callLog().size(), 1);
        page.requestForDescriptionImage(item);
        const QString stored =
            CConfigs::getFilePath(CConfigs::getLocalDetailedImageDir(), localFileNameForUrl(item.actionImagePath));
        // value(1) is the second call: the fallback stays first and the downloaded file comes
        // next.
        QTRY_COMPARE_WITH_TIMEOUT(page.videoPlayer()->callLog().value(1), "setImage(" + stored + ")", 10000);
        // A playable video needs no picture: nothing is fetched.
        item.actionVideoPath = "http://video.example/own.mp4";
        item.actionImagePath = m_service.baseUrl() + "/desc/other.png";
        page.requestForDescriptionImage(item);
        // A fixed wait, because the check is that a request does not happen; 200 ms gives one time
        // to reach the service.
        QTest::qWait(200);
        QCOMPARE(m_service.requestCount("/desc/other.png"), 0);
    }

    // A name containing @2x shows at 140 pixels instead of 70, even when @2x is the whole base
    // name. A plain picture shows at 70. A missing file leaves the label without a picture, while
    // an empty name shows the default picture at 70.
    void thePreviewPicture_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size"); // of the label's pixmap; empty: no picture
        QTest::newRow("a double-density picture") << "thumb@2x.png" << QSize(140, 140);
        QTest::newRow("@2x at the very start") << "@2x.png" << QSize(70, 70);
        QTest::newRow("a plain picture") << "thumb.png" << QSize(70, 70);
        QTest::newRow("a missing file shows nothing") << "gone.png" << QSize();
        QTest::newRow("no file name: the default picture") << "" << QSize(70, 70);
    }
    // All three files are written at 60x60, so the expected 70 and 140 come from the page's
    // scaling, not from the files.
    void thePreviewPicture()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        writePng(m_files.filePath("thumb@2x.png"), Qt::red);
        writePng(m_files.filePath("@2x.png"), Qt::red);
        writePng(m_files.filePath("thumb.png"), Qt::red);
        // "@2x.png" is named relative to the working folder, so that the path starts with "@2x".
        const QString previous = QDir::currentPath();
        QDir::setCurrent(m_files.path());
        ActionDetailWidget page;
        ActItemData item = action(512);
        // Names starting with @ and the empty name are passed as they are; the others get the
        // scratch folder's full path.
        item.actionHeadUrl = path.isEmpty() || path.startsWith('@') ? path : m_files.filePath(path);
        page.slotOnActionPreviewClicked(item);
        // Restored right after showing and before any check, because a failing check returns early
        // and would leave the working folder changed.
        QDir::setCurrent(previous);
        const QPixmap* pixmap = child<QLabel>(page, "labelActionImage")->pixmap();
        if (size.isEmpty()) {
            // Either no pixmap or a null one counts as nothing shown.
            QVERIFY(!pixmap || pixmap->isNull());
            return;
        }
        QVERIFY(pixmap && !pixmap->isNull());
        QCOMPARE(pixmap->size(), size);
    }

    // At 500 pixels the text is longer than the 350 pixel limit and must be elided; at 100 it fits
    // and is shown whole.
    void theDescriptionIsElidedToItsWidthUpTo350_data()
    {
        QTest::addColumn<int>("textWidth");
        QTest::addColumn<bool>("elided");
        QTest::newRow("500 pixels wide") << 500 << true;
        QTest::newRow("100 pixels wide") << 100 << false;
    }
    // Builds a description of repeated "wide " words up to the given width in the label's own
    // font. The short label must then keep it whole or end it with an ellipsis within 350 pixels.
    // The full-description label always keeps all of it.
    void theDescriptionIsElidedToItsWidthUpTo350()
    {
        QFETCH(int, textWidth);
        QFETCH(bool, elided);
        ActionDetailWidget page;
        QLabel* label = child<QLabel>(page, "labelActionDes");
        // Polishing applies the style sheet first, so the 16 pixel font is in effect before the
        // text is measured.
        label->ensurePolished();
        const QFontMetrics metrics(label->font());
        QCOMPARE(label->font().pixelSize(), 16);
        QString text;
        // Adds whole words only while the next one still fits, so the text is at most textWidth
        // wide; at 100 it stays well under 350.
        while (metrics.horizontalAdvance(text + QStringLiteral("wide ")) <= textWidth)
            text += QStringLiteral("wide ");
        ActItemData item = action(513);
        item.actionDesciber = text;
        page.slotOnActionPreviewClicked(item);
        QCOMPARE(label->text() != text, elided);
        if (elided) {
            QVERIFY(label->text().endsWith(QChar(0x2026)));
            QVERIFY(metrics.horizontalAdvance(label->text()) <= 350);
        }
        // The whole description below.
        QCOMPARE(child<QLabel>(page, "labelActAllDes")->text(), text);
    }

    // Compares each figure label with action(514). The 3,670,016 bytes show as "3.5MB", and the
    // favour, download and comment counts show as plain numbers.
    void theFiguresOfTheAction()
    {
        ActionDetailWidget page;
        page.slotOnActionPreviewClicked(action(514));
        QCOMPARE(child<QLabel>(page, "labelActionTitle")->text(), QStringLiteral("Action 514"));
        QCOMPARE(child<QLabel>(page, "labelActionDate")->text(), QStringLiteral("2021-05-06 07:08:09"));
        QCOMPARE(child<QLabel>(page, "labelActionByWho")->text(), QStringLiteral("author514"));
        QCOMPARE(child<QLabel>(page, "labelActionSize")->text(), QStringLiteral("3.5MB"));
        QCOMPARE(child<QPushButton>(page, "pbFavorNum")->text(), QStringLiteral("4"));
        QCOMPARE(child<QPushButton>(page, "pbDownloadNum")->text(), QStringLiteral("1234"));
        QCOMPARE(child<QPushButton>(page, "pbCommentNum")->text(), QStringLiteral("3"));
    }

    // Feeds markup-like texts and expects every label in plain text format, so the tags are shown
    // and not interpreted. The size-hint check confirms a label is measured over its full text,
    // tags included.
    void serverTextsAreShownAsTheyAre()
    {
        ActionDetailWidget page;
        ActItemData item = action(515);
        item.actionName = QStringLiteral("<b>Bold</b> name");
        item.userName = QStringLiteral("<img src=\"/etc/x.png\">someone");
        item.actionDate = QStringLiteral("<font color=red>today</font>");
        item.actionDesciber = QStringLiteral("<a href=\"http://x\">link</a>");
        page.slotOnActionPreviewClicked(item);
        for (const char* name : {"labelActionTitle", "labelActionByWho", "labelActionDate"}) {
            QLabel* label = child<QLabel>(page, name);
            // The tags are text: the label is as wide as the whole text.
            QVERIFY2(label->sizeHint().width() >= QFontMetrics(label->font()).horizontalAdvance(label->text()), name);
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QCOMPARE(child<QLabel>(page, "labelActionDes")->textFormat(), Qt::PlainText);
        QCOMPARE(child<QLabel>(page, "labelActAllDes")->textFormat(), Qt::PlainText);
        QCOMPARE(child<QLabel>(page, "labelActAllDes")->text(), item.actionDesciber);
    }

    // The first column is the action an answer is about, the second its result. Only 1 means
    // favoured. An answer about another action (521) leaves the earlier favoured state and the
    // disabled button as they were.
    void favourAnswersAreMatchedByActionAlone_data()
    {
        QTest::addColumn<int>("actionId");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("look");
        QTest::newRow("favoured") << 520 << 1 << "favoured";
        QTest::newRow("not favoured (4200)") << 520 << 0 << "not favoured";
        QTest::newRow("a failed request") << 520 << -1 << "not favoured";
        QTest::newRow("unfavoured") << 520 << -2 << "not favoured";
        QTest::newRow("another action's answer changes nothing") << 521 << 0 << "favoured";
    }
    // One answer sets the favoured state, and then the button is disabled. A second answer with an
    // unrelated request id follows. The page must take it only if it is about the shown action,
    // and only then re-enable the button.
    void favourAnswersAreMatchedByActionAlone()
    {
        QFETCH(int, actionId);
        QFETCH(int, result);
        QFETCH(QString, look);
        ActionDetailWidget page;
        page.slotOnActionPreviewClicked(action(520));
        // Any page's answer about the shown action counts, whatever its request id.
        emit g_actupdatemgr->SigIsCollectResult(9999, 520, 1);
        QCOMPARE(favourLook(page), QStringLiteral("favoured"));
        // Disabled by hand, so that re-enabling shows whether the second answer was taken.
        child<QPushButton>(page, "pbFavInDetail")->setEnabled(false);
        emit g_actupdatemgr->SigIsCollectResult(12345, actionId, result);
        QCOMPARE(favourLook(page), look);
        QCOMPARE(page.isFavoured(), look == "favoured");
        QCOMPARE(child<QPushButton>(page, "pbFavInDetail")->isEnabled(), actionId == 520);
    }

    // Walks the favourite button through logged out, add and cancel. While a request is out the
    // button is disabled, and the look changes when the answer comes. The add request carries the
    // action and user ids as strings.
    void theFavouriteButton()
    {
        ActionDetailWidget page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.slotOnActionPreviewClicked(action(530));
        QPushButton* favourite = child<QPushButton>(page, "pbFavInDetail");

        // Logged out (the login flag): only the login is asked for, also when the client
        // has a user.
        g_actupdatemgr->SetUserID(5);
        // The login answer gives no user, so the click ends with the login asked for once and
        // nothing sent.
        ListTest::LoginAnswer::scriptUser(-1);
        favourite->click();
        QCOMPARE(m_login->requests, 1);
        QVERIFY(favourite->isEnabled());

        logIn(5);
        favourite->click();
        // Checked at once, before the service has answered.
        QVERIFY(!favourite->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(favourLook(page), QStringLiteral("favoured"), 10000);
        QVERIFY(favourite->isEnabled());
        const QJsonObject add = bodies("/vex/collect/add").value(0);
        QCOMPARE(add.value("collectRelationId").toString(), QStringLiteral("530"));
        QCOMPARE(add.value("collectUserId").toString(), QStringLiteral("5"));

        favourite->click();
        QVERIFY(!favourite->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(favourite->isEnabled(), 10000);
        QCOMPARE(favourLook(page), QStringLiteral("not favoured"));
        // Exactly one cancel request, and no second login request, since the user is now logged
        // in.
        QCOMPARE(m_service.requestCount("/vex/collect/cancel"), 1);
        QCOMPARE(m_login->requests, 1);

        // A logged-in user sees the stored state of the next action shown.
        m_service.withCatalogue([](LoopbackCatalogue& c) { c.favourites[5] << 531; });
        page.slotOnActionPreviewClicked(action(531));
        QTRY_COMPARE_WITH_TIMEOUT(favourLook(page), QStringLiteral("favoured"), 10000);
    }

    // Holds the package reply, so a started download stays running. Then it checks that a click
    // needs a client user id and that a started download changes the look at once. Showing the
    // action again keeps that look. An action already recorded as downloaded looks downloaded and
    // starts nothing more.
    void theDownloadButton()
    {
        const QString package = m_service.baseUrl() + "/pkg/540.zip";
        // The package stays on its way, so the download has started and not finished.
        LoopbackWebService::Reply held;
        held.hold = true;
        held.contentType = "application/zip";
        held.body = "PK";
        m_service.scriptReply("/pkg/540.zip", held, -1);
        ActItemData item = action(540);
        item.actionPath = package;
        ActionDetailWidget page;
        page.slotOnActionPreviewClicked(item);
        QPushButton* download = child<QPushButton>(page, "pbDownloadInDetail");
        // Made before the clicks, so every SigStartDownload is counted.
        QSignalSpy started(g_actupdatemgr, &CActUpdateMangr::SigStartDownload);

        // The login flag alone does not do: the client's user id decides.
        g_userinfo.m_bLogin = true;
        ListTest::LoginAnswer::scriptUser(-1);
        download->click();
        QCOMPARE(m_login->requests, 1);
        QCOMPARE(started.count(), 0);
        QCOMPARE(downloadLook(page), QStringLiteral("not downloaded"));

        logIn(5);
        download->click();
        QCOMPARE(started.count(), 1);
        // Argument 1 of the signal is the action item, whose id must be the shown action's.
        QCOMPARE(started.first().at(1).value<ActItemData>().actionId, 540);
        QCOMPARE(downloadLook(page), QStringLiteral("downloaded"));
        // The pressed style also gives the icon a 20x14 size.
        QVERIFY(download->styleSheet().contains("width:20px;height:14px;"));

        // Shown again while it runs: the records say it has started.
        page.slotOnActionPreviewClicked(item);
        QCOMPARE(downloadLook(page), QStringLiteral("downloaded"));
        g_actupdatemgr->PauseDownload(540);

        // An action already downloaded: its look at once, and a press the client refuses
        // still looks downloaded.
        ActItemData stored = action(541);
        stored.actionPath = m_service.baseUrl() + "/pkg/541.zip";
        // Built with the same helper the client uses for the package location, so the stored file
        // lies where the records point.
        const ActionPackagePath location = actionPackagePath(g_sActPath, stored.actionPath, stored.actionId);
        QVERIFY(QDir().mkpath(location.folder) && NelvoTest::writeFile(location.file, "PK"));
        QVERIFY(CActUpdateMangr::AddDownloadedActInfo(stored));
        page.slotOnActionPreviewClicked(stored);
        QCOMPARE(downloadLook(page), QStringLiteral("downloaded"));
        download->click();
        // Still one: the click on an already downloaded action started nothing.
        QCOMPARE(started.count(), 1);
        QCOMPARE(downloadLook(page), QStringLiteral("downloaded"));
        m_service.clearScripts();
        m_service.releaseHeld();
    }

    // Two reasons a download cannot start: a package address without the service base, and an
    // action folder on a small, full file system. Each row gives the exact warning text and the
    // file name for its picture.
    void aDownloadThatCannotStartIsTold_data()
    {
        QTest::addColumn<bool>("fetchable"); // a package address the client can fetch
        QTest::addColumn<bool>("fullDisk");  // the action folder is a full disk
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("artifact");
        // One given relative to a service, as an upload was once announced.
        QTest::newRow("no address the client can fetch")
            << false << false
            << "\"Action 545\" cannot be downloaded: the action library gives no address for its package."
            << "actiondetail_download_cannot_start.png";
        QTest::newRow("no room to record the download")
            << true << true
            << "\"Action 545\" cannot be downloaded: its download could not be recorded in the action folder "
               "(No space left on device)."
            << "actiondetail_download_not_recorded.png";
    }

    // The user is told why, and the button keeps its look; once there is room, the same
    // click starts the download.
    void aDownloadThatCannotStartIsTold()
    {
        QFETCH(bool, fetchable);
        QFETCH(bool, fullDisk);
        QFETCH(QString, told);
        QFETCH(QString, artifact);
        logIn(5);
        ActItemData item = action(545);
        // Not a zip: stored as it comes.
        item.actionPath = (fetchable ? m_service.baseUrl() : QString()) + QStringLiteral("/packages/545.bin");
        m_service.serveFile("/packages/545.bin", "545");
        // Stays empty unless the row wants a full disk. The small file system lives only for this
        // test and goes when disk is destroyed.
        std::unique_ptr<NelvoTest::SmallFileSystem> disk;
        if (fullDisk) {
            // Mounted at g_sActPath, so the action folder is the one that runs out of room.
            disk.reset(new NelvoTest::SmallFileSystem(g_sActPath, 64));
            QVERIFY2(disk->isMounted(), qPrintable(disk->error()));
            QVERIFY(disk->fill());
        }
        ActionDetailWidget page;
        page.resize(1243, 748);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.slotOnActionPreviewClicked(item);
        QSignalSpy started(g_actupdatemgr, &CActUpdateMangr::SigStartDownload);
        // Rendering is on only around the click, so the warning it raises is captured as a picture
        // and saved as an artifact below.
        CMessageBox::setRenderShown(true);
        child<QPushButton>(page, "pbDownloadInDetail")->click();
        CMessageBox::setRenderShown(false);
        QCOMPARE(started.count(), 0);
        QCOMPARE(downloadLook(page), QStringLiteral("not downloaded"));
        QCOMPARE(CMessageBox::shown().size(), 1);
        const CMessageBox::Shown box = CMessageBox::lastShown();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.text, told);
        QCOMPARE(box.buttons, CMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(!box.picture.isNull());
        QVERIFY(NelvoTest::saveArtifact(box.picture, artifact));
        // The failed start must leave no entry in the manager's downloading list.
        std::vector<ActItemData> downloading;
        CActUpdateMangr::GetDownloadingActList(downloading);
        QVERIFY(downloading.empty());
        // Only the full-disk row goes on: with room again, the same click must succeed.
        if (!disk)
            return;

        QVERIFY(disk->unfill());
        QSignalSpy finished(g_actupdatemgr, &CActUpdateMangr::sigOnDownloadFinish);
        child<QPushButton>(page, "pbDownloadInDetail")->click();
        QCOMPARE(started.count(), 1);
        QCOMPARE(downloadLook(page), QStringLiteral("downloaded"));
        // Still one box: the successful start shows no warning.
        QCOMPARE(CMessageBox::shown().size(), 1);
        // Done before the small disk goes.
        QVERIFY(finished.wait(60000));
    }

    // With the favourite add and find answers held, 551 is shown as favoured with a request still
    // out. Showing 552 must reset the favoured look and re-enable the button at once. It must also
    // take the download look from the records: 552 was recorded as downloaded, 553 was not.
    void eachShownActionStartsAfresh()
    {
        logIn(5);
        QVERIFY(CActUpdateMangr::AddDownloadedActInfo(action(552)));
        LoopbackWebService::Reply held;
        held.hold = true;
        held.body = R"({"info":"0000"})";
        // Both answers are held, so the states checked below come from the page alone and not from
        // a reply.
        m_service.scriptReply("/vex/collect/add", held, 1);
        m_service.scriptReply("/vex/collect/find", held, -1);
        ActionDetailWidget page;
        page.slotOnActionPreviewClicked(action(551));
        // Request id 1 does not matter, because favour answers are matched by action only.
        emit g_actupdatemgr->SigIsCollectResult(1, 551, 1);
        child<QPushButton>(page, "pbFavInDetail")->click();
        QVERIFY(!child<QPushButton>(page, "pbFavInDetail")->isEnabled());
        QCOMPARE(favourLook(page), QStringLiteral("favoured"));

        // The next action, before any answer about it: not favoured, the button usable,
        // and its download look from the records at once.
        page.slotOnActionPreviewClicked(action(552));
        QCOMPARE(favourLook(page), QStringLiteral("not favoured"));
        QVERIFY(!page.isFavoured());
        QVERIFY(child<QPushButton>(page, "pbFavInDetail")->isEnabled());
        QCOMPARE(downloadLook(page), QStringLiteral("downloaded"));
        page.slotOnActionPreviewClicked(action(553));
        QCOMPARE(downloadLook(page), QStringLiteral("not downloaded"));
        m_service.clearScripts();
        m_service.releaseHeld();
    }

    // Resource 1 (users) leads to the users' hottest group; 0 and any other value lead to the
    // official hottest group. The type sent is always the shown action's.
    void moreLeadsToTheListOfTheKind_data()
    {
        QTest::addColumn<int>("resource");
        QTest::addColumn<int>("group");
        QTest::newRow("a users' action") << 1 << int(eGroupShowHottest);
        QTest::newRow("an official action") << 0 << int(eGroupOfficialHottest);
        QTest::newRow("any other source") << 2 << int(eGroupOfficialHottest);
    }
    // Connects to the page's More signal and clicks the button inside You May Like, expecting
    // exactly one signal with the group and type.
    void moreLeadsToTheListOfTheKind()
    {
        QFETCH(int, resource);
        QFETCH(int, group);
        ActionDetailWidget page;
        page.slotOnActionPreviewClicked(action(560, eTypeEducation, resource));
        QList<QPair<int, int>> more;
        // The page is the context object, so the connection goes away with the page.
        connect(&page, &ActionDetailWidget::sigOnDetailedWidgetMoreClicked, &page,
                [&more](emActionGroup g, emActionType t) { more << qMakePair(int(g), int(t)); });
        child<QPushButton>(*page.youMayLikeWidget(), "pbMore")->click();
        QCOMPARE(more, (QList<QPair<int, int>>{{group, int(eTypeEducation)}}));
    }

    // A click on pbBack emits SigGoBack exactly once.
    void theBackButton()
    {
        ActionDetailWidget page;
        QSignalSpy back(&page, &ActionDetailWidget::SigGoBack);
        child<QPushButton>(page, "pbBack")->click();
        QCOMPARE(back.count(), 1);
    }

    // SetUserLogIn makes the page ask for the favourite state of the action it shows. Before any
    // action that is action 0 with user -1. After 570 is shown, even SetUserLogIn(false) sends a
    // find, and its answer marks 570 as favoured for the manager's user 5.
    void theLoginStateAsksAboutTheShownAction()
    {
        // A fresh page shows action 0, then action 570.
        const auto questions = [this] { return bodiesAbout("/vex/collect/find", "collectRelationId", {0, 570}); };
        ActionDetailWidget page;
        page.SetUserLogIn(true);
        QTRY_VERIFY_WITH_TIMEOUT(!questions().isEmpty(), 10000);
        QCOMPARE(questions().last().value("collectRelationId").toString(), QStringLiteral("0"));
        QCOMPARE(questions().last().value("collectUserId").toString(), QStringLiteral("-1"));
        page.slotOnActionPreviewClicked(action(570));
        // Set after the show and before the call, so the find carries user 5.
        g_actupdatemgr->SetUserID(5);
        m_service.withCatalogue([](LoopbackCatalogue& c) { c.favourites[5] << 570; });
        page.SetUserLogIn(false);
        QTRY_COMPARE_WITH_TIMEOUT(favourLook(page), QStringLiteral("favoured"), 10000);
        QCOMPARE(questions().last().value("collectRelationId").toString(), QStringLiteral("570"));
    }

    // Scrolls the page to its bottom, past the top of the comment frame, then presses the first
    // comment's reply icon. The page must scroll up so that the frame's top is in view, and the
    // comment box must address Ann.
    void aReplyClickBringsTheCommentBoxIntoView()
    {
        setComments(580, {CommentTest::comment(41, "Ann", "reply to me")});
        ActionDetailWidget page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.slotOnActionPreviewClicked(action(580));
        QTRY_COMPARE_WITH_TIMEOUT(CommentTest::texts(page.commentWidget()->model()), QStringList({"reply to me"}), 10000);
        auto* area = child<QScrollArea>(page, "scrollAreaActionPreview");
        QScrollBar* bar = area->verticalScrollBar();
        // Waits until layout gives the scroll area a range, meaning the page is taller than its
        // view.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        const int frameTop = child<QFrame>(page, "frameCommentContainer")->y();
        // Proves the comment frame starts above the visible part before the click.
        QVERIFY(frameTop < bar->value());

        CCommentTreeView* tree = page.commentWidget()->treeView();
        const QModelIndex index = page.commentWidget()->model()->index(0, 0);
        QStyleOptionViewItem option;
        option.rect = tree->visualRect(index);
        // The icon's rectangle comes from the delegate's own geometry for the item's visual
        // rectangle, so the press lands on the icon.
        const QRect icon = static_cast<CommentItemDelegate*>(tree->itemDelegate())->getRectReplyIcon(option, index);
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());
        QVERIFY(bar->value() <= frameTop);
        QCOMPARE(child<QTextEdit>(*page.commentWidget(), "textEditComment")->placeholderText(),
                 QStringLiteral("Reply to Ann:"));
    }

    // Clicks the second suggestion and expects the page to show that action in place. The old
    // player is deleted and a comment request for the new id goes out. The reloaded suggestions
    // leave out the action now shown.
    void anActionOfYouMayLikeShowsOnThisPage()
    {
        ActionDetailWidget page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.slotOnActionPreviewClicked(action(600, eTypeDance));
        QTableWidget* table = page.youMayLikeWidget()->listPreview()->GetTableWidget();
        QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() >= 2, 10000);
        QPointer<VEXVideoPlayer> player = page.videoPlayer();
        const int clicked = ListTest::rowAction(page.youMayLikeWidget()->listPreview(), 1).actionId;
        // The question about 600's comments has arrived before the count is taken.
        QTRY_VERIFY_WITH_TIMEOUT(!bodiesAbout(kComments, "actionId", {600}).isEmpty(), 10000);
        // Counted only after 600's request has arrived, so the next request must be the clicked
        // action's.
        const int comments = m_service.requestCount(kComments);
        const QRect cell = table->visualItemRect(table->item(1, 1));
        // Clicks a point inside the second row's cell, 38 pixels in from its top-left corner each
        // way.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.topLeft() + QPoint(38, 38));
        QCOMPARE(page.shownAction().actionId, clicked);
        QVERIFY(!player);
        QVERIFY(m_service.waitForRequests(kComments, comments + 1, 10000));
        QCOMPARE(LoopbackCatalogue::intValue(bodies(kComments).last(), "actionId"), clicked);
        // The new list leaves the action now shown out.
        QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() >= 2, 10000);
        QVERIFY(!ListTest::rowIds(page.youMayLikeWidget()->listPreview()).contains(clicked));
    }

    // The page's own wiring keeps an earlier action's comments from the next one: comment
    // answers carry no request id.
    void theNextActionShowsNoneOfTheEarlierComments_data()
    {
        QTest::addColumn<bool>("answerOnItsWay"); // A's answer already queued when B is shown
        QTest::newRow("the service still holds A's comments") << false;
        QTest::newRow("A's comments already on their way") << true;
    }
    // Shows A and makes sure A's comment answer is either held at the service or already queued in
    // the client. Then it shows B and lets everything go. Only B's comment and a count of 1 may
    // appear, and showing A again must still load A's two comments with a count of 2.
    void theNextActionShowsNoneOfTheEarlierComments()
    {
        QFETCH(bool, answerOnItsWay);
        ServiceTest::LogCapture log;
        const QList<QJsonObject> ofA{CommentTest::comment(31, "Ann", "of A 0"), CommentTest::comment(32, "Bob", "of A 1")};
        setComments(681, ofA);
        setComments(682, {CommentTest::comment(33, "Cid", "of B 0")});
        if (!answerOnItsWay) {
            LoopbackWebService::Reply held;
            held.hold = true;
            // The held body is A's two-comment answer, so a late delivery would show up as A's
            // texts on B.
            held.body = CommentTest::answer(2, 1, QJsonArray{ofA.at(0), ofA.at(1)});
            m_service.scriptReply(kComments, held, 1);
        }
        ActionDetailWidget page;
        page.slotOnActionPreviewClicked(action(681));
        QVERIFY(m_service.waitForRequests(kComments, 1, 10000));
        if (answerOnItsWay) {
            QVERIFY(CommentTest::waitForAnswerQueued(log));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(), 1, 10000);
        }

        page.slotOnActionPreviewClicked(action(682));
        m_service.releaseHeld();
        auto* count = child<QLabel>(*page.commentWidget(), "labelCommentCnt");
        QTRY_COMPARE_WITH_TIMEOUT(CommentTest::texts(page.commentWidget()->model()), QStringList({"of B 0"}), 10000);
        // A fixed wait after B's list appears, giving a late answer about A time to overwrite it
        // if it could.
        QTest::qWait(300);
        QCOMPARE(CommentTest::texts(page.commentWidget()->model()), QStringList({"of B 0"}));
        QCOMPARE(count->text(), QStringLiteral("1"));

        // The page goes on taking answers: A shown again brings A's comments.
        page.slotOnActionPreviewClicked(action(681));
        QTRY_COMPARE_WITH_TIMEOUT(CommentTest::texts(page.commentWidget()->model()),
                                  QStringList({"of A 0", "of A 1"}), 10000);
        QCOMPARE(count->text(), QStringLiteral("2"));
    }

    // Builds a full page for a screenshot. It serves three comment icons and sets up a thread with
    // two replies plus two single comments. A stored preview and description picture and a
    // logged-in user complete it. It then posts a comment, waits for the reload and saves the
    // grabbed page.
    void anActionWithCommentsAndSuggestions()
    {
        const QString base = m_service.baseUrl();
        m_service.serveFile("/icons/ann.png", ListTest::pngOf(QColor("#e07a5f")));
        m_service.serveFile("/icons/bob.png", ListTest::pngOf(QColor("#3d85c6")));
        m_service.serveFile("/icons/cid.png", ListTest::pngOf(QColor("#81b29a")));
        QJsonObject reply1 = CommentTest::comment(12, "Bob", "Thanks! The arms took me a whole evening.", {},
                                                  base + "/icons/bob.png");
        reply1.insert("replyTo", "Ann");
        QJsonObject reply2 = CommentTest::comment(13, "Cid", "Same here, worth it.", {}, base + "/icons/cid.png");
        reply2.insert("replyTo", "Ann");
        setComments(650, {CommentTest::comment(11, "Ann", "Lovely moves, my robot dances it all day long.",
                                               QJsonArray{reply1, reply2}, base + "/icons/ann.png"),
                          CommentTest::comment(14, "Dee", "Could the music start a beat later?"),
                          CommentTest::comment(15, "Eli", "Great for the school show!", {}, base + "/icons/cid.png")});
        ActItemData item = action(650);
        item.actionName = QStringLiteral("Robot Salsa");
        item.actionDesciber = QStringLiteral("A lively salsa for the whole body: steps, turns and a bow at the end.");
        item.actionHeadUrl = writePng(CConfigs::getLocalPreviewImgPath("salsa.png"), QColor("#f2a65a"), QSize(70, 70));
        item.actionImagePath = base + "/desc/salsa.png";
        const QString description =
            CConfigs::getFilePath(CConfigs::getLocalDetailedImageDir(), localFileNameForUrl(item.actionImagePath));
        writePng(description, QColor("#5b8e7d"), QSize(400, 260));
        logIn(5);

        ActionDetailWidget page;
        page.resize(1243, 748);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.slotOnActionPreviewClicked(item);
        // Five rows: three top comments plus the two replies to Ann.
        QTRY_COMPARE_WITH_TIMEOUT(CommentTest::texts(page.commentWidget()->model()).size(), 5, 10000);
        // Eight of the ten catalogue actions end up in the list.
        QTRY_COMPARE_WITH_TIMEOUT(page.youMayLikeWidget()->listPreview()->GetTableWidget()->rowCount(), 8, 10000);
        // Only three icon files are served, since Eli reuses Cid's, so waiting on these three
        // covers every icon shown.
        for (const char* icon : {"/icons/cid.png", "/icons/bob.png", "/icons/ann.png"}) {
            const QString kept = CConfigs::getLocalPreviewImgPath(localFileNameForUrl(base + icon));
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(kept), 10000);
        }
        // The description picture was stored before showing and there is no video, so setImage
        // with that file is the only call.
        QCOMPARE(page.videoPlayer()->callLog(), QStringList("setImage(" + description + ")"));

        // A comment posted here appears after the reload.
        auto* box = child<QTextEdit>(*page.commentWidget(), "textEditComment");
        box->setPlainText(QStringLiteral("Posted from the detail page"));
        child<QPushButton>(*page.commentWidget(), "pushButtonComment")->click();
        QTRY_COMPARE_WITH_TIMEOUT(CommentTest::texts(page.commentWidget()->model()).value(0),
                                  QStringLiteral("Posted from the detail page"), 10000);
        // Six rows after posting, while the count label says 4: it counts top-level comments, 3
        // before and 4 now.
        QTRY_COMPARE_WITH_TIMEOUT(CommentTest::texts(page.commentWidget()->model()).size(), 6, 10000);
        QCOMPARE(child<QLabel>(*page.commentWidget(), "labelCommentCnt")->text(), QStringLiteral("4"));
        // Scrolled down to the comments, as after a reply click.
        auto* area = child<QScrollArea>(page, "scrollAreaActionPreview");
        // Places the view 20 pixels above the comment frame.
        area->verticalScrollBar()->setValue(child<QFrame>(page, "frameCommentContainer")->y() - 20);
        // Lets the scroll repaint before the grab.
        QTest::qWait(200);
        QVERIFY(NelvoTest::saveArtifact(page.grab().toImage(), "actionlib_detailpage.png"));
    }

    // Holds four replies the page waits for: an icon, the favourite find, the posted comment and a
    // second comment list. It then deletes the page and releases them. The client must survive the
    // late answers, still store the icon, and serve a new page for the same action.
    void deletedWhileAnswersAreOnTheirWay()
    {
        const QString base = m_service.baseUrl();
        setComments(660, {CommentTest::comment(21, "Ann", "first", {}, base + "/icons/late.png")});
        LoopbackWebService::Reply held;
        held.hold = true;
        held.contentType = "image/png";
        held.body = ListTest::pngOf(Qt::magenta);
        // One Reply value is reused; only the content type and body change between the scripts
        // below.
        m_service.scriptReply("/icons/late.png", held, -1);
        held.contentType = "application/json";
        held.body = R"({"info":"0000","models":[{"collectRelationId":660}]})";
        m_service.scriptReply("/vex/collect/find", held, -1);
        held.body = R"({"info":"0000"})";
        m_service.scriptReply("/vex/comment/addNew", held, -1);
        logIn(5);

        auto* page = new ActionDetailWidget;
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        page->slotOnActionPreviewClicked(action(660));
        QTRY_COMPARE_WITH_TIMEOUT(CommentTest::texts(page->commentWidget()->model()), QStringList({"first"}), 10000);
        child<QTextEdit>(*page->commentWidget(), "textEditComment")->setPlainText("on its way");
        child<QPushButton>(*page->commentWidget(), "pushButtonComment")->click();
        QVERIFY(m_service.waitForRequests("/icons/late.png", 1, 10000));
        QVERIFY(m_service.waitForRequests("/vex/collect/find", 1, 10000));
        QVERIFY(m_service.waitForRequests("/vex/comment/addNew", 1, 10000));
        // And the comment list asked again, held too.
        m_service.scriptReply(kComments, held, -1);
        page->commentWidget()->requestActionComment(660, 1);
        QVERIFY(m_service.waitForRequests(kComments, 2, 10000));
        // Four held: the icon, the find, the posted comment and the second comment list.
        QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(), 4, 10000);

        delete page;
        m_service.releaseHeld();
        const QString icon = CConfigs::getLocalPreviewImgPath(localFileNameForUrl(base + "/icons/late.png"));
        // The icon download still completes and is stored with its page gone.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(icon), 10000);
        // A short wait lets the other released answers arrive with no page to take them.
        QTest::qWait(300);
        // Scripts cleared, so the next page's requests are answered at once.
        m_service.clearScripts();
        // The client goes on serving a new page.
        ActionDetailWidget next;
        next.slotOnActionPreviewClicked(action(660));
        QTRY_COMPARE_WITH_TIMEOUT(CommentTest::texts(next.commentWidget()->model()), QStringList({"first"}), 10000);
    }
};

// Builds the test program's main for this class; the moc include below is needed because Q_OBJECT
// is declared in a .cpp file.
NELVO_TEST_MAIN(TestActionDetailWidget)
#include "tst_actiondetailwidget.moc"
