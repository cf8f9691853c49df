// The comment section against the real client and the loopback web service: comment answers
// and their log lines, a page read only up to the comments it asked for, paging one page at
// a time, no comment of an earlier action under the next one, author pictures stored under
// the client's own names, posting comments and replies with their results, the login check
// and the timeout with a late answer.
#include "CCommentTreeView.h"
#include "CCommentWidget.h"
#include "CConfigs.h"
#include "CMessageBox.h"
#include "CommentTestSupport.h"
#include "CommentItemDelegate.h"
#include "HttpTransfer.h"
#include "ListTestSupport.h"
#include "LocalFileName.h"
#include "NelvoTest.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

const QString kList = QStringLiteral("/vex/comment/findNew");
const QString kAdd = QStringLiteral("/vex/comment/addNew");

// The section as the detail page holds it: wired to the client, shown at a height that
// lets a page of comments scroll.
struct Section
{
    ActionCommentWidget widget;
    Section()
    {
        CommentTest::connectAsTheDetailPage(widget);
        widget.resize(640, 420);
    }
    void show()
    {
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
    }
    QString count() const { return widget.findChild<QLabel*>("labelCommentCnt")->text(); }
    QStringList texts() const { return CommentTest::texts(widget.model()); }
    QTextEdit* edit() const { return widget.commentBox()->findChild<QTextEdit*>("textEditComment"); }
    QPushButton* send() const { return widget.commentBox()->findChild<QPushButton*>("pushButtonComment"); }
    // Posts text as the user does, who waits for the answer however long a busy machine
    // takes to bring it: the widget's own time-out (5 s) stands back.
    void post(const QString& text)
    {
        edit()->setPlainText(text);
        send()->click();
        auto* timer = widget.findChild<QTimer*>("submitTimer");
        if (timer && timer->isActive())
            timer->start(3600000);
    }
    // Shows an action as the detail page does.
    void showAction(int actionId)
    {
        widget.resetUI();
        widget.requestActionComment(actionId, 1);
    }
};

QJsonArray comments(const QString& prefix, int count, int firstId)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(CommentTest::comment(firstId + i, QStringLiteral("user%1").arg(i), prefix + QString::number(i)));
    return list;
}

LoopbackWebService::Reply replyOf(const QByteArray& body, bool hold = false)
{
    LoopbackWebService::Reply reply;
    reply.body = body;
    reply.hold = hold;
    return reply;
}

} // namespace

class TestActionCommentWidget : public QObject
{
    Q_OBJECT

private:
    LoopbackWebService m_service;

    // The pages asked of an action's comments, in order.
    QList<int> pagesAsked(int actionId) const
    {
        QList<int> pages;
        for (const LoopbackWebService::Request& r : m_service.requestsTo(kList)) {
            if (LoopbackCatalogue::intValue(r.json, "actionId") == actionId)
                pages << LoopbackCatalogue::intValue(r.json, "page");
        }
        return pages;
    }

    void setComments(int actionId, const QJsonArray& list)
    {
        m_service.withCatalogue([&](LoopbackCatalogue& c) {
            c.comments[actionId].clear();
            for (const QJsonValue& v : list)
                c.comments[actionId] << v.toObject();
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        g_actupdatemgr = new CActUpdateMangr;
    }

    void cleanupTestCase()
    {
        m_service.releaseHeld();
        delete g_actupdatemgr;
        g_actupdatemgr = nullptr;
    }

    void init()
    {
        m_service.clearScripts();
        m_service.clearRequests();
        CMessageBox::clearShown();
        g_userinfo.m_bLogin = true;
        g_actupdatemgr->SetUserID(7);
        LoginStandIn::reset();
    }

    void commentAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("logLine");
        const QJsonObject c1 = CommentTest::comment(1, "Ann", "c1");
        const QJsonObject c3 = CommentTest::comment(3, "Cid", "c3");
        QJsonObject r1 = CommentTest::comment(21, "Dan", "r1");
        r1.insert("replyTo", "Bob");
        r1.insert("upReplyId", 2);
        const QJsonObject r2 = CommentTest::comment(22, "Eve", "r2");
        const QJsonObject c2 = CommentTest::comment(2, "Bob", "c2", QJsonArray{r1, r2});

        QTest::newRow("three comments, one with two replies")
            << CommentTest::answer(12, 2, {c1, c2, c3}) << QStringList{"c1", "c2", "c2 > r1", "c2 > r2", "c3"} << "12"
            << QString();
        QJsonObject stringReplies = c2;
        stringReplies.insert("replyList", "r1, r2");
        QTest::newRow("replyList a string: that comment goes, its siblings stay")
            << CommentTest::answer(12, 2, {c1, stringReplies, c3}) << QStringList{"c1", "c3"} << "12"
            << "ERROR parseCommentItem: [replyList] is not array";
        QTest::newRow("an element that is no object is skipped")
            << CommentTest::answer(3, 1, {c1, 5, c3}) << QStringList{"c1", "c3"} << "3"
            << "ERROR parseCommentData: json value valueComment is not object";
        QJsonObject oddReply = c2;
        oddReply.insert("replyList", QJsonArray{r1, "r2"});
        QTest::newRow("a reply that is no object is skipped")
            << CommentTest::answer(3, 1, {oddReply}) << QStringList{"c2", "c2 > r1"} << "3"
            << "ERROR parseCommentItem: json value valueComment is not object";
        QTest::newRow("a missing key changes nothing on screen")
            << QJsonDocument(QJsonObject{{"count", 4}, {"models", QJsonArray{c1}}}).toJson() << QStringList() << "0"
            << "ERROR parseCommentData: Not contains [totalPage]";
        QTest::newRow("models that are no array")
            << QJsonDocument(QJsonObject{{"count", 4}, {"totalPage", 1}, {"models", "c1"}}).toJson() << QStringList()
            << "0" << "ERROR parseCommentData: [models] is not array";
        QTest::newRow("a document that is no object")
            << QByteArray("[1,2]") << QStringList() << "0" << "ERROR parseCommentData: json doc is not object";
        QJsonParseError error;
        QJsonDocument::fromJson("{comments", &error);
        QTest::newRow("not JSON")
            << QByteArray("{comments") << QStringList() << "0"
            << QStringLiteral("ERROR parseCommentData: Parse json string error.  \u3010%1\u3011%2")
                   .arg(int(error.error))
                   .arg(error.errorString());
    }
    void commentAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, texts);
        QFETCH(QString, count);
        QFETCH(QString, logLine);
        ServiceTest::LogCapture log;
        Section section;
        m_service.scriptReply(kList, replyOf(body), 1);
        section.showAction(5);
        if (logLine.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(section.count(), count, 10000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(log.lines().contains(logLine), 10000);
        QCOMPARE(section.count(), count);
        QCOMPARE(section.texts(), texts);
        for (const QString& line : log.lines())
            QVERIFY2(!line.startsWith("ERROR") || line == logLine, qPrintable(line));

        // Every row with replies is open, and a reply keeps what it answers.
        QStandardItemModel* model = section.widget.model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (model->rowCount(index) > 0)
                QVERIFY(section.widget.treeView()->isExpanded(index));
            // The count of the answer's list, also of entries that got no row.
            if (CommentTest::record(index).getReplierName() == "Bob")
                QCOMPARE(CommentTest::record(index).getReplyCount(), quint64(2));
        }
        if (texts.contains("c2 > r2")) {
            const UserCommentItem reply = CommentTest::record(model->index(0, 0, model->index(1, 0)));
            QCOMPARE(reply.getReplyId(), quint64(21));
            QCOMPARE(reply.getReplierName(), QStringLiteral("Dan"));
            QCOMPARE(reply.getReplyToWho(), QStringLiteral("Bob"));
            QCOMPARE(reply.getRepliedCommentId(), quint64(2));
            QCOMPARE(reply.getReplyTime(), QStringLiteral("2021-03-04 10:00:00"));
        }
    }

    void pagesAreAskedOneAtATimeAtTheEndOfTheTree()
    {
        setComments(8, comments("comment ", 25, 100));
        Section section;
        section.show();
        section.showAction(8);
        QTRY_COMPARE_WITH_TIMEOUT(section.texts().size(), 10, 10000);
        QCOMPARE(section.count(), QStringLiteral("25"));
        QScrollBar* bar = section.widget.treeView()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);

        // Above the end nothing is asked; at the end the next page, once, however often the
        // end is reached before it arrives.
        bar->setValue(bar->maximum() - 1);
        bar->setValue(bar->maximum());
        bar->setValue(bar->maximum() - 1);
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(section.texts().size(), 20, 10000);
        QCOMPARE(pagesAsked(8), QList<int>({1, 2}));

        QTRY_VERIFY(bar->maximum() > bar->value());
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(section.texts().size(), 25, 10000);
        // The last page is in: the end asks nothing more.
        QTRY_VERIFY(bar->maximum() > bar->value());
        bar->setValue(bar->maximum());
        QTest::qWait(200);
        QCOMPARE(pagesAsked(8), QList<int>({1, 2, 3}));
        QStringList expected;
        for (int i = 0; i < 25; ++i)
            expected << QStringLiteral("comment %1").arg(i);
        QCOMPARE(section.texts(), expected);
    }

    // A page of ten answered with 22,000 comments (under the reply byte limit), each author
    // with a picture of their own: the first ten are read, the rest are told in one line.
    // Those beyond the ten hold their author's picture alone, and the first of them 300,000
    // empty replies: a few bytes each to send and to parse, but a row each when read, so
    // that reading past the ten costs many times the memory the page itself does.
    void anOversizedPageReadsOnlyTheCommentsItAskedFor()
    {
        const QString base = m_service.baseUrl();
        QJsonArray emptyReplies;
        for (int i = 0; i < 300000; ++i)
            emptyReplies.append(QJsonObject());
        QJsonArray list;
        for (int i = 0; i < 22000; ++i) {
            const QString icon = QStringLiteral("%1/crowd/u%2.png").arg(base).arg(i);
            if (i < CActUpdateMangr::kCommentsPerPage) {
                list.append(CommentTest::comment(i + 1, QStringLiteral("user%1").arg(i),
                                                 QStringLiteral("comment %1").arg(i), {}, icon));
            } else {
                QJsonObject beyond{{"hostIcon", icon}};
                if (i == CActUpdateMangr::kCommentsPerPage)
                    beyond.insert("replyList", emptyReplies);
                list.append(beyond);
            }
        }
        const QByteArray body = CommentTest::answer(22000, 2200, list);
        QVERIFY(body.size() < HttpTransfer::kDefaultJsonReplyLimit);
        // Shared with the observer: a check that fails returns before the observer is taken off.
        const auto iconRequests = std::make_shared<std::atomic<int>>(0);
        m_service.setObserver([iconRequests](const LoopbackWebService::Request& request, int) {
            if (request.path.startsWith("/crowd/"))
                ++*iconRequests;
        });
        Section section;
        section.show();
        long grownKiB = 0;
        QStringList logged;
        {
            ServiceTest::LogCapture log;
            const long peakBefore = NelvoTest::peakResidentKiB();
            m_service.scriptReply(kList, replyOf(body), 1);
            section.showAction(44);
            QTRY_COMPARE_WITH_TIMEOUT(section.count(), QStringLiteral("22000"), 30000);
            grownKiB = NelvoTest::peakResidentKiB() - peakBefore;
            logged = log.lines();
        }
        qInfo("peak resident size grew by %ld KiB while the page was read", grownKiB);
        // The reply itself, its parse and ten rows: some 18 MiB in a plain build, 40 MiB in a
        // sanitizer build; every comment and reply read took 240 and 640 MiB.
        QVERIFY2(grownKiB < 96 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grownKiB)));
        QVERIFY(logged.contains("ERROR parseCommentData: 21990 comments beyond the 10 asked for were ignored"));

        QStringList expected;
        for (int i = 0; i < CActUpdateMangr::kCommentsPerPage; ++i)
            expected << QStringLiteral("comment %1").arg(i);
        QCOMPARE(section.texts(), expected);
        // One picture asked per comment read, and no more once they are all answered.
        QTRY_COMPARE_WITH_TIMEOUT(iconRequests->load(), CActUpdateMangr::kCommentsPerPage, 10000);
        QTest::qWait(300);
        QCOMPARE(iconRequests->load(), CActUpdateMangr::kCommentsPerPage);
        QVERIFY(NelvoTest::saveArtifact(section.widget.grab().toImage(), "actionlib_comments_oversized_page.png"));
        m_service.setObserver({});
    }

    void anEmptiedTreeAsksNoFurtherPage()
    {
        setComments(28, comments("comment ", 25, 400));
        {
            Section section;
            section.show();
            section.showAction(28);
            QTRY_COMPARE_WITH_TIMEOUT(section.texts().size(), 10, 10000);
            QScrollBar* bar = section.widget.treeView()->verticalScrollBar();
            QTRY_VERIFY(bar->maximum() > 1);
            bar->setValue(bar->maximum() - 1);
            // Emptied as when another action is shown, or a post reloads the list: the bar
            // falls back to 0, its new end.
            section.widget.resetUI();
            QCOMPARE(bar->value(), 0);
            QTest::qWait(200);
            QCOMPARE(pagesAsked(28), QList<int>({1}));
            section.showAction(28);
            QTRY_COMPARE_WITH_TIMEOUT(section.texts().size(), 10, 10000);
            QTRY_VERIFY(bar->maximum() > 1);
            bar->setValue(bar->maximum() - 1);
        }
        // Nor when the section goes.
        QTest::qWait(200);
        QCOMPARE(pagesAsked(28), QList<int>({1, 1}));
    }

    void aPageThatFailsMayBeAskedAgain()
    {
        ServiceTest::LogCapture log;
        setComments(18, comments("comment ", 25, 300));
        Section section;
        section.show();
        section.showAction(18);
        QTRY_COMPARE_WITH_TIMEOUT(section.texts().size(), 10, 10000);
        QScrollBar* bar = section.widget.treeView()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        LoopbackWebService::Reply failure;
        failure.status = 500;
        failure.body = "";
        m_service.scriptReply(kList, failure, 1);
        bar->setValue(bar->maximum());
        QVERIFY(m_service.waitForRequests(kList, 2, 10000));
        // The failed page 2 ends without an answer; the end asks page 2 again.
        auto asked = [&log](int page) {
            return log.lines().filter(QStringLiteral("\"actionId\":18,\"page\":%1}").arg(page)).size();
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                if (asked(2) < 2) {
                    bar->setValue(bar->maximum() - 1);
                    bar->setValue(bar->maximum());
                }
                return asked(2) == 2;
            }(),
            10000);
        QVERIFY(m_service.waitForRequests(kList, 3, 10000));
        QCOMPARE(pagesAsked(18), QList<int>({1, 2, 2}));
        QTRY_COMPARE_WITH_TIMEOUT(section.texts().size(), 20, 10000);
        QCOMPARE(section.texts().last(), QStringLiteral("comment 19"));
    }

    void noCommentOfTheEarlierActionUnderTheNext_data()
    {
        QTest::addColumn<bool>("answerOnItsWay"); // A's answer already queued when B is shown
        QTest::newRow("the service still holds A's comments") << false;
        QTest::newRow("A's comments already on their way") << true;
    }
    void noCommentOfTheEarlierActionUnderTheNext()
    {
        QFETCH(bool, answerOnItsWay);
        ServiceTest::LogCapture log;
        setComments(31, comments("of A ", 4, 500));
        setComments(32, comments("of B ", 2, 600));
        int answers = 0;
        QObject counter;
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnReceivedActionComment, &counter, [&answers] { ++answers; });
        Section section;
        if (!answerOnItsWay)
            m_service.scriptReply(kList, replyOf(CommentTest::answer(4, 1, comments("of A ", 4, 500)), true), 1);
        section.showAction(31);
        QVERIFY(m_service.waitForRequests(kList, 1, 10000));
        if (!answerOnItsWay)
            QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(), 1, 10000);
        if (answerOnItsWay)
            QVERIFY(CommentTest::waitForAnswerQueued(log));
        section.showAction(32);
        m_service.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(section.count(), QStringLiteral("2"), 10000);
        QTest::qWait(300);
        QCOMPARE(section.texts(), QStringList({"of B 0", "of B 1"}));
        QCOMPARE(section.count(), QStringLiteral("2"));
        // When on its way, A's answer did arrive, and was dropped.
        QCOMPARE(answers, answerOnItsWay ? 2 : 1);
    }

    void authorPicturesAreStoredUnderTheClientsOwnNames()
    {
        const QString base = m_service.baseUrl();
        m_service.serveFile("/icons/ann.png", ListTest::pngOf(Qt::red));
        QJsonArray list{CommentTest::comment(1, "Ann", "with a picture", {}, base + "/icons/ann.png"),
                        CommentTest::comment(2, "Bob", "without a picture"),
                        CommentTest::comment(3, "Cid", "a name that is no file", {}, base + "/icons/..")};
        setComments(41, list);
        QFile::remove(CConfigs::getLocalPreviewImgPath(localFileNameForUrl(base + "/icons/ann.png")));
        Section section;
        QSignalSpy stored(g_actupdatemgr, &CActUpdateMangr::sigOnDownloadCommentReplierIconDone);
        section.showAction(41);
        QTRY_COMPARE_WITH_TIMEOUT(section.texts().size(), 3, 10000);
        QStandardItemModel* model = section.widget.model();
        const QString folder = CConfigs::getLocalPreviewImgDir();
        QCOMPARE(CommentTest::record(model->index(0, 0)).getReplierIcon(),
                 CConfigs::getFilePath(folder, localFileNameForUrl(base + "/icons/ann.png")));
        QCOMPARE(CommentTest::record(model->index(1, 0)).getReplierIcon(), QString());
        const QString odd = CommentTest::record(model->index(2, 0)).getReplierIcon();
        QCOMPARE(QFileInfo(odd).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QVERIFY(!QFileInfo(odd).isDir());
        QTRY_VERIFY_WITH_TIMEOUT(stored.count() >= 1, 10000);
        QVERIFY(QImage(CommentTest::record(model->index(0, 0)).getReplierIcon()).pixel(5, 5) == qRgb(255, 0, 0));
        QCOMPARE(m_service.requestCount("/icons/ann.png"), 1);
    }

    void postResults_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("box"); // empty: the post counts as done
        const QString failed = QStringLiteral("Commit comment failed!");
        QTest::newRow("0000") << QByteArray(R"({"info":"0000","models":[]})") << QString();
        QTest::newRow("4001") << QByteArray(R"({"info":"4001"})")
                              << QStringLiteral("Commit comment failed, illegal word is not allowed!");
        QTest::newRow("5000") << QByteArray(R"({"info":"5000"})") << failed;
        QTest::newRow("an object without info") << QByteArray("{}") << failed;
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << failed;
        QTest::newRow("an empty body") << QByteArray() << failed;
        QTest::newRow("info a number") << QByteArray(R"({"info":0})") << failed;
        QTest::newRow("info no code") << QByteArray(R"({"info":"ok"})") << failed;
    }
    void postResults()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, box);
        setComments(51, comments("earlier ", 1, 700));
        Section section;
        section.showAction(51);
        QTRY_COMPARE_WITH_TIMEOUT(section.texts().size(), 1, 10000);
        m_service.scriptReply(kAdd, replyOf(body), 1);
        section.post(QStringLiteral("Nice one"));
        QVERIFY(!section.send()->isEnabled());
        if (box.isEmpty()) {
            // Done: the box is emptied and the list loaded again from page 1.
            QTRY_COMPARE_WITH_TIMEOUT(pagesAsked(51), QList<int>({1, 1}), 10000);
            QCOMPARE(section.edit()->toPlainText(), QString());
            QTRY_COMPARE_WITH_TIMEOUT(section.texts(), QStringList({"earlier 0"}), 10000);
            QVERIFY(section.send()->isEnabled());
            QVERIFY(CMessageBox::shown().isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(CMessageBox::shown().size(), 1, 10000);
        const CMessageBox::Shown shown = CMessageBox::lastShown();
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.title, QStringLiteral("Error"));
        QCOMPARE(shown.text, box);
        // The text stays for another try, which the send button allows.
        QCOMPARE(section.edit()->toPlainText(), QStringLiteral("Nice one"));
        QVERIFY(section.send()->isEnabled());
        QTest::qWait(100);
        QCOMPARE(pagesAsked(51), QList<int>({1}));
        QCOMPARE(section.texts(), QStringList({"earlier 0"}));
    }

    void commentsAndRepliesArePostedAndReadBack()
    {
        setComments(61, {});
        Section section;
        section.show();
        // The empty list answered before the post: an answer that came after it would list
        // the comment while the post is still under way, its send button still off.
        QSignalSpy answers(g_actupdatemgr, &CActUpdateMangr::sigOnReceivedActionComment);
        section.showAction(61);
        QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 1, 10000);
        QCOMPARE(section.count(), QStringLiteral("0"));

        section.post(QStringLiteral("First \"quoted\" comment"));
        QTRY_COMPARE_WITH_TIMEOUT(section.texts(), QStringList({"First \"quoted\" comment"}), 10000);
        const QJsonObject comment = m_service.requestsTo(kAdd).last().json;
        QCOMPARE(LoopbackCatalogue::intValue(comment, "commentType"), 1);
        QCOMPARE(LoopbackCatalogue::intValue(comment, "replyCommentId", -1), 0);
        QCOMPARE(LoopbackCatalogue::intValue(comment, "actionId"), 61);
        QCOMPARE(LoopbackCatalogue::intValue(comment, "commentUserId"), 7);

        // The reply icon of that comment makes the next text a reply to it.
        const QModelIndex index = section.widget.model()->index(0, 0);
        const quint64 commentId = CommentTest::record(index).getReplyId();
        QStyleOptionViewItem option;
        option.rect = section.widget.treeView()->visualRect(index);
        auto* delegate = static_cast<CommentItemDelegate*>(section.widget.treeView()->itemDelegate());
        QSignalSpy replyClicks(&section.widget, &ActionCommentWidget::sigOnReplyClicked);
        QTest::mousePress(section.widget.treeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          delegate->getRectReplyIcon(option, index).center());
        QCOMPARE(replyClicks.count(), 1);
        section.post(QStringLiteral("Thanks"));
        QTRY_COMPARE_WITH_TIMEOUT(section.texts(),
                                  QStringList({"First \"quoted\" comment", "First \"quoted\" comment > Thanks"}), 10000);
        const QJsonObject reply = m_service.requestsTo(kAdd).last().json;
        QCOMPARE(LoopbackCatalogue::intValue(reply, "commentType"), 2);
        QCOMPARE(LoopbackCatalogue::intValue(reply, "replyCommentId"), int(commentId));
        QVERIFY(section.widget.treeView()->isExpanded(section.widget.model()->index(0, 0)));
        QCOMPARE(section.count(), QStringLiteral("1"));

        // After the reload the box is back to comments on the action.
        section.post(QStringLiteral("Second"));
        QTRY_COMPARE_WITH_TIMEOUT(section.texts().value(0), QStringLiteral("Second"), 10000);
        QCOMPARE(LoopbackCatalogue::intValue(m_service.requestsTo(kAdd).last().json, "commentType"), 1);
    }

    void theLoginIsCheckedBeforeAndAfterAsking_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("loginYields"); // the user the login dialog yields, -1: none
        QTest::addColumn<bool>("client");
        QTest::addColumn<bool>("posted");
        QTest::newRow("logged out, the login refused") << false << -1 << true << false;
        QTest::newRow("logged out, then logged in") << false << 7 << true << true;
        QTest::newRow("no client") << true << -1 << false << false;
    }
    void theLoginIsCheckedBeforeAndAfterAsking()
    {
        QFETCH(bool, loggedIn);
        QFETCH(int, loginYields);
        QFETCH(bool, client);
        QFETCH(bool, posted);
        ServiceTest::LogCapture log;
        g_userinfo.m_bLogin = loggedIn;
        g_actupdatemgr->SetUserID(loggedIn ? 7 : -1);
        ListTest::LoginAnswer login;
        ListTest::LoginAnswer::scriptUser(loginYields);
        Section section;
        CActUpdateMangr* hub = g_actupdatemgr;
        if (!client)
            g_actupdatemgr = nullptr;
        section.post(QStringLiteral("Hello"));
        g_actupdatemgr = hub;
        QCOMPARE(login.requests, loggedIn ? 0 : 1);
        QCOMPARE(log.contains("request add action comment"), posted);
        // Whatever stopped the post, the send button works again.
        QCOMPARE(section.send()->isEnabled(), !posted);
        if (posted) // the reload after the post
            QTRY_COMPARE_WITH_TIMEOUT(section.texts().value(0), QStringLiteral("Hello"), 10000);
    }

    void aTimeoutFollowedByALateAnswer()
    {
        setComments(71, {});
        Section section;
        section.showAction(71);
        QTRY_COMPARE_WITH_TIMEOUT(section.count(), QStringLiteral("0"), 10000);
        setComments(71, {CommentTest::comment(800, "Ann", "Slow")});
        m_service.scriptReply(kAdd, replyOf(R"({"info":"0000"})", true), 1);
        section.edit()->setPlainText(QStringLiteral("Slow"));
        section.send()->click();
        auto* timer = section.widget.findChild<QTimer*>("submitTimer");
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 5000);
        QVERIFY(m_service.waitForRequests(kAdd, 1, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(), 1, 10000);
        timer->setInterval(20); // the rest of the wait, shortened
        QTRY_COMPARE_WITH_TIMEOUT(CMessageBox::shown().size(), 1, 10000);
        QCOMPARE(CMessageBox::lastShown().title, QStringLiteral("Error"));
        QCOMPARE(CMessageBox::lastShown().text, QStringLiteral("Commit comment timeout!"));
        QVERIFY(section.send()->isEnabled());
        QCOMPARE(section.edit()->toPlainText(), QStringLiteral("Slow"));

        // The post was not withdrawn: its answer, when it comes, reloads the list.
        m_service.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(pagesAsked(71), QList<int>({1, 1}), 10000);
        QCOMPARE(section.edit()->toPlainText(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(section.texts(), QStringList({"Slow"}), 10000);
        QCOMPARE(CMessageBox::shown().size(), 1);
    }
};

NELVO_TEST_MAIN(TestActionCommentWidget)
#include "tst_actioncommentwidget.moc"
