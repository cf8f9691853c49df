// The shared records: ActItemData (defaults, copies, meta-type, containItem) and the
// posting of observer messages as wqLib::wqEvent (QtPostMessage).
#include "ActItemData.h"
#include "NelvoTest.h"
#include "wqEvent.h"

#include <QMap>
#include <QRegularExpression>
#include <QThread>
#include <QVector>

namespace {

// Every member, in declaration order, for member-by-member comparison.
QVariantList members(const ActItemData& d)
{
    // Thirty values with guid at index 0 and userId at index 27; defaults() skips by these
    // positions, so a change of order here must be carried over there.
    return {d.guid, d.actionId, d.actionOriginalId, d.actionHeadUrl, d.actionImagePath,
            d.actionVideoPath, d.actionName, d.actionDesciber, d.actionDate, d.actionSize,
            d.actionPath, d.schemeName, d.actionSonType, d.actionResource, d.schemeId,
            d.actionTime, d.actionDownloadTime, d.actionCommentTime, d.actionPraiseTime,
            d.actionCollectTime, d.actionStatus, d.actionUser, d.actionTitle, d.localPath,
            d.hasDownloaded, d.actionBrowseTime, d.hostSum, d.userId, d.userName, d.userImage};
}

// A record whose every member differs from the defaults and from the others.
ActItemData filledRecord()
{
    // Starting from a default record keeps its generated guid, so the copy tests also check that
    // the guid is carried over.
    ActItemData d;
    // 3000000000 lies above the signed 32-bit maximum of 2147483647, so the record also holds a
    // value that needs more than 32 bits.
    d.actionId = 2; d.actionOriginalId = 3000000000LL; d.actionHeadUrl = "head";
    d.actionImagePath = "image"; d.actionVideoPath = "video"; d.actionName = "name";
    d.actionDesciber = "desc"; d.actionDate = "2020-01-02 03:04:05"; d.actionSize = 10;
    d.actionPath = "path"; d.schemeName = "scheme"; d.actionSonType = 11; d.actionResource = 12;
    d.schemeId = 13; d.actionTime = 14; d.actionDownloadTime = 15; d.actionCommentTime = 16;
    d.actionPraiseTime = 17; d.actionCollectTime = 18; d.actionStatus = 19; d.actionUser = "user";
    d.actionTitle = "title"; d.localPath = "local"; d.hasDownloaded = 20; d.actionBrowseTime = 21;
    d.hostSum = 22; d.userId = 23; d.userName = "uname"; d.userImage = "uimage";
    return d;
}

// One delivered event flattened into plain values, so the checks can run after the event object is
// gone.
struct Received
{
    int type;
    int msgId;
    int flag;
    QObject* receiver;
    uint context;
    uint wParam;
    long lParam;
};

// Receiver that records every custom event in arrival order, together with the thread that
// delivered it.
class EventSink : public QObject
{
public:
    QVector<Received> received;
    QThread* deliveryThread = nullptr;

protected:
    void customEvent(QEvent* event) override
    {
        // static_cast takes every custom event reaching this object to be a wqEvent; the tests
        // post nothing else to it.
        auto* e = static_cast<wqLib::wqEvent*>(event);
        // Overwritten on each event, so once all have arrived it holds the thread of the last
        // delivery.
        deliveryThread = QThread::currentThread();
        received.push_back({int(e->type()), e->msgId, e->flag, e->receiver, e->context, e->wParam, e->lParam});
    }
};

} // namespace

class TestActItemData : public QObject
{
    Q_OBJECT

public slots:
    // Reached only through a queued invokeMethod; it stores the members of the copy it received,
    // so the test compares values, not identity.
    void takeRecord(const ActItemData& d) { m_queued << members(d); }
    // Keeps only the size; a value of -1 in m_queuedListSize means the slot never ran.
    void takeList(const std::vector<ActItemData>& list) { m_queuedListSize = int(list.size()); }

private slots:
    void defaults();
    void copiesKeepEveryMember();
    void travelsInVariantsAndQueuedCalls();
    void containItem_data();
    void containItem();
    void postedMessagesArriveInOrder();
    void postToNullReceiverIsIgnored();

private:
    QList<QVariantList> m_queued;
    int m_queuedListSize = -1;
};

void TestActItemData::defaults()
{
    // Two default records must get distinct guids, so the guid is generated for each construction.
    const ActItemData a, b;
    // 38 = 2 braces + 32 hex digits + 4 hyphens, as in the lower-case pattern below.
    QCOMPARE(a.guid.size(), 38);
    QVERIFY(QRegularExpression("^\\{[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\}$").match(a.guid).hasMatch());
    QVERIFY(a.guid != b.guid);
    QCOMPARE(a.userId, -1);

    const QVariantList all = members(a);
    // Starts at 1 to skip the guid; string members must be empty and every other member zero.
    for (int i = 1; i < all.size(); ++i) {
        const QVariant& v = all.at(i);
        // Index 27 of members() is userId, whose default of -1 is checked above.
        if (i == 27) // userId
            continue;
        if (v.type() == QVariant::String)
            QVERIFY2(v.toString().isEmpty(), qPrintable(QString::number(i)));
        else
            QVERIFY2(v.toLongLong() == 0, qPrintable(QString::number(i)));
    }
}

void TestActItemData::copiesKeepEveryMember()
{
    const ActItemData source = filledRecord();
    const ActItemData copy(source);
    QCOMPARE(members(copy), members(source));

    // Assignment goes to a record that already has a guid of its own, so an assignment that
    // skipped the guid fails the last compare.
    ActItemData assigned;
    assigned = source;
    QCOMPARE(members(assigned), members(source));
    QCOMPARE(assigned.guid, source.guid);
}

void TestActItemData::travelsInVariantsAndQueuedCalls()
{
    // Each name must already be registered with the meta-type system; queued calls that carry an
    // unknown type fail.
    QVERIFY(QMetaType::type("ActItemData") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("std::vector<ActItemData>") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("QVector<ActItemData>") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("QMap<int,ActItemData>") != QMetaType::UnknownType);

    const ActItemData source = filledRecord();
    const QVariant v = QVariant::fromValue(source);
    QCOMPARE(members(v.value<ActItemData>()), members(source));

    // A queued call copies the record through the meta-type system.
    QVERIFY(QMetaObject::invokeMethod(this, "takeRecord", Qt::QueuedConnection, Q_ARG(ActItemData, source)));
    // Three default records; only their count is checked on arrival.
    const std::vector<ActItemData> list(3);
    QVERIFY(QMetaObject::invokeMethod(this, "takeList", Qt::QueuedConnection,
                                      Q_ARG(std::vector<ActItemData>, list)));
    // Delivers the two queued calls now, in posting order; without this the slots would not have
    // run before the checks.
    QCoreApplication::sendPostedEvents(this);
    QCOMPARE(m_queued.size(), 1);
    QCOMPARE(m_queued.first(), members(source));
    QCOMPARE(m_queuedListSize, 3);
}

void TestActItemData::containItem_data()
{
    QTest::addColumn<int>("actionId");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<bool>("found");

    // The empty list must give false, and the last-element row catches a search that stops one
    // element early.
    QTest::newRow("empty list") << 5 << QList<int>() << false;
    QTest::newRow("present") << 5 << QList<int>{1, 5, 9} << true;
    QTest::newRow("absent") << 5 << QList<int>{1, 9} << false;
    QTest::newRow("last element") << 9 << QList<int>{1, 5, 9} << true;
}

void TestActItemData::containItem()
{
    QFETCH(int, actionId);
    QFETCH(QList<int>, ids);
    QFETCH(bool, found);

    ActItemData item;
    item.actionId = actionId;
    std::vector<ActItemData> items;
    for (int id : ids) {
        // Everything but the action id differs from item.
        ActItemData other = filledRecord();
        other.actionId = id;
        items.push_back(other);
    }
    // The global qualifier reaches the free function rather than this test slot of the same name.
    QCOMPARE(::containItem(item, items), found);
}

void TestActItemData::postedMessagesArriveInOrder()
{
    EventSink sink;
    // Two fresh event types alternate, so a reordered or lost message shows as a wrong type at
    // some index.
    const int first = QEvent::registerEventType();
    const int second = QEvent::registerEventType();
    const int count = 50;

    // Posts from a separate thread while sink lives in the test thread, so delivery must happen in
    // the test thread.
    QThread* sender = QThread::create([&] {
        for (int i = 0; i < count; ++i)
            QtPostMessage(&sink, uint(i % 2 ? second : first), uint(i), uint(i * 2), -long(i));
    });
    sender->start();
    QVERIFY(sender->wait(30000));
    delete sender;

    // QTRY_COMPARE runs the event loop until all 50 messages have arrived or its timeout expires.
    QTRY_COMPARE(sink.received.size(), count);
    QCOMPARE(sink.deliveryThread, QThread::currentThread());
    for (int i = 0; i < count; ++i) {
        const Received& r = sink.received.at(i);
        const int id = i % 2 ? second : first;
        QCOMPARE(r.type, id);
        // msgId repeats the event type, and flag is 1 for every posted message.
        QCOMPARE(r.msgId, id);
        QCOMPARE(r.flag, 1);
        QCOMPARE(r.receiver, static_cast<QObject*>(&sink));
        QCOMPARE(r.context, uint(i));
        QCOMPARE(r.wParam, uint(i * 2));
        // The negative lParam checks that the sign survives.
        QCOMPARE(r.lParam, -long(i));
    }
}

void TestActItemData::postToNullReceiverIsIgnored()
{
    // Passes as long as posting to a null receiver and then flushing the posted events does not
    // crash.
    QtPostMessage(nullptr, uint(QEvent::registerEventType()), 1, 2, 3);
    QCoreApplication::sendPostedEvents();
}

NELVO_TEST_MAIN(TestActItemData)
#include "tst_actitemdata.moc"
