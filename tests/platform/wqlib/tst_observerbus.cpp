/*
 * Tests the wqLib message bus, where observers subscribe to message ids and the global
 * NotifyObservers calls OnNotify on each observer that is subscribed and enabled. PostingObserver
 * turns each call into a wqEvent posted to itself, so it is recorded in customEvent on the GUI
 * thread. CountingObserver counts direct calls and can run a callback inside them.
 * FollowingObserver follows one wqObserverSubjectBase instead of the global bus. Each observer
 * subscribes, then turns receiving on in its constructor, and turns receiving off in its
 * destructor.
 */
#include "NelvoTest.h"
#include "VEXBase.h"
#include "wqEvent.h"
#include "wqObserver.h"

#include <QThread>
#include <atomic>
#include <thread>

namespace {

const int MSG_A = QEvent::User + 501;
const int MSG_B = QEvent::User + 502;

// Receives bus messages the way the editor's panels do: wraps them into a wqEvent and
// posts it to itself, so the work happens on the GUI thread.
class PostingObserver : public QObject, public wqLib::wqObserverBaseEx
{
public:
    explicit PostingObserver(const std::set<int>& ids)
    {
        AddSubscribe(ids);
        // Subscriptions are in place before this call, so the first message delivered is already
        // filtered.
        EnableRecvNotify(1);
    }
    // Receiving is turned off in the destructor body, while seen and the QObject base still exist.
    ~PostingObserver() override { EnableRecvNotify(0); }

    // This can run on a worker thread, so it only builds a heap event and posts it; Qt's queue
    // owns the event and delivers it on the receiver's thread.
    void OnNotify(int msg, uint context, uint wParam, long lParam) override
    {
        auto* e = new wqLib::wqEvent(msg);
        e->receiver = this;
        e->msgId = msg;
        e->context = context;
        e->wParam = wParam;
        e->lParam = lParam;
        QCoreApplication::postEvent(this, e, Qt::NormalEventPriority);
    }

    // onGuiThread records whether customEvent ran on the application's main thread rather than the
    // sender's thread.
    struct Seen { int type; int msgId; uint context; uint wParam; long lParam; bool onGuiThread; };
    QVector<Seen> seen;

protected:
    void customEvent(QEvent* event) override
    {
        // Other event types that reach this object are ignored.
        auto* e = dynamic_cast<wqLib::wqEvent*>(event);
        if (!e)
            return;
        seen.append({int(e->type()), e->msgId, e->context, e->wParam, e->lParam,
                     QThread::currentThread() == qApp->thread()});
    }
};

// Counts direct calls; may run code on each call.
class CountingObserver : public wqLib::wqObserverBaseEx
{
public:
    // onCall is set before receiving starts: another thread may notify at once.
    explicit CountingObserver(const std::set<int>& ids, std::function<void()> call = {})
        : onCall(std::move(call))
    {
        AddSubscribe(ids);
        EnableRecvNotify(1);
    }
    ~CountingObserver() override { EnableRecvNotify(0); }
    void OnNotify(int msg, uint, uint, long) override
    {
        ++calls;
        lastMsg = msg;
        if (onCall)
            onCall();
    }
    std::function<void()> onCall;
    // The count is atomic because the bus may call OnNotify from a sender thread.
    std::atomic<int> calls{0};
    int lastMsg = 0;
};

// Receives the subject that sent each message, so a test can tell which subject reached it.
class FollowingObserver : public wqLib::wqObserverBase
{
public:
    void OnNotify(wqLib::wqObserverSubjectBase* subject, int msg, uint, uint, long) override
    {
        lastSubject = subject;
        received.append(msg);
    }
    wqLib::wqObserverSubjectBase* lastSubject = nullptr;
    QList<int> received;
};

} // namespace

class TestObserverBus : public QObject
{
    Q_OBJECT
private slots:
    void thousandMessagesFromWorkerArriveInOrderOnGuiThread()
    {
        // Events arrive in posting order because all of them go to one receiver at the same
        // priority.
        PostingObserver receiver({MSG_A});
        const int count = 1000;
        std::thread worker([&] {
            for (int i = 0; i < count; ++i)
                wqLib::NotifyObservers(MSG_A, uint(i), uint(i * 2), long(i) * 3);
        });
        // The worker is joined first, so all 1000 events are already queued; QTRY then runs the
        // event loop for up to 10 s until they are handled.
        worker.join();
        QTRY_COMPARE_WITH_TIMEOUT(receiver.seen.size(), count, 10000);
        for (int i = 0; i < count; ++i) {
            const auto& s = receiver.seen[i];
            QCOMPARE(s.type, MSG_A);
            QCOMPARE(s.msgId, MSG_A);
            // Each message carries i, 2i and 3i (for example 5, 10 and 15 for i = 5), so any
            // reordering or mix-up of fields shows here.
            QCOMPARE(s.context, uint(i));
            QCOMPARE(s.wParam, uint(i * 2));
            QCOMPARE(s.lParam, long(i) * 3);
            QVERIFY(s.onGuiThread);
        }
    }

    void deliversOnlySubscribedAndEnabled()
    {
        CountingObserver a({MSG_A});
        CountingObserver b({MSG_B});
        wqLib::NotifyObservers(MSG_A, 0, 0, 0);
        QCOMPARE(a.calls.load(), 1);
        QCOMPARE(b.calls.load(), 0);

        // A disabled observer keeps its subscription but gets no calls.
        a.EnableRecvNotify(0);
        wqLib::NotifyObservers(MSG_A, 0, 0, 0);
        QCOMPARE(a.calls.load(), 1);

        // Even when enabled, an observer that has dropped its subscription gets no calls.
        a.EnableRecvNotify(1);
        a.RemoveSubscribe({MSG_A});
        wqLib::NotifyObservers(MSG_A, 0, 0, 0);
        QCOMPARE(a.calls.load(), 1);
    }

    void observerDestroyedDuringNotificationIsNotCalled()
    {
        // Whichever observer is called first deletes the other two.
        std::vector<CountingObserver*> all{new CountingObserver({MSG_A}), new CountingObserver({MSG_A}),
                                           new CountingObserver({MSG_A})};
        CountingObserver* survivor = nullptr;
        int callsAfterDelete = 0;
        for (CountingObserver* o : all) {
            // o is captured by value, so each callback knows which observer it belongs to.
            o->onCall = [o, &all, &survivor, &callsAfterDelete] {
                if (survivor) {
                    ++callsAfterDelete;
                    return;
                }
                survivor = o;
                for (CountingObserver* other : all)
                    if (other != o)
                        delete other;
            };
        }
        wqLib::NotifyObservers(MSG_A, 0, 0, 0);
        QVERIFY(survivor);
        // Neither deleted observer may be called once the first callback has deleted it.
        QCOMPARE(callsAfterDelete, 0);
        QCOMPARE(survivor->calls.load(), 1);
        delete survivor;
    }

    // This test has no checks of its own; it fails only by crashing or hanging. The yield in each
    // call lengthens the time during which a delete can overlap a call in progress.
    void destroyingWhileAnotherThreadNotifiesIsSafe()
    {
        std::atomic<bool> stop{false};
        std::thread sender([&] {
            while (!stop)
                wqLib::NotifyObservers(MSG_B, 1, 2, 3);
        });
        for (int i = 0; i < 300; ++i) {
            auto* o = new CountingObserver({MSG_B}, [] { std::this_thread::yield(); });
            QThread::usleep(50);
            delete o; // waits for a call in progress; no call reaches the deleted object
        }
        stop = true;
        sender.join();
    }

    void subjectReachesItsFollowersOnly()
    {
        wqLib::wqObserverSubjectBase subject;
        FollowingObserver all;
        FollowingObserver onlyB;
        // A message id of 0 follows every message from the subject, as the MSG_A and MSG_B checks
        // show.
        all.AddSubscribe(&subject, 0, 1);
        onlyB.AddSubscribe(&subject, MSG_B, 1);

        subject.NotifyObservers(MSG_A, 0, 0, 0);
        subject.NotifyObservers(MSG_B, 0, 0, 0);
        QCOMPARE(all.received, (QList<int>{MSG_A, MSG_B}));
        QCOMPARE(onlyB.received, (QList<int>{MSG_B}));
        QCOMPARE(all.lastSubject, &subject);

        onlyB.RemoveSubscribe();
        subject.NotifyObservers(MSG_B, 0, 0, 0);
        QCOMPARE(onlyB.received.size(), 1);
        {
            FollowingObserver shortLived;
            shortLived.AddSubscribe(&subject, 0, 1);
        }
        subject.NotifyObservers(MSG_A, 0, 0, 0); // the dead follower is skipped
        // all has received MSG_A, MSG_B, MSG_B and MSG_A, which makes 4.
        QCOMPARE(all.received.size(), 4);
    }

    void staticOnNotifyPostsEventToReceiver()
    {
        // The subscription set is empty, so the one event seen can only come from the static call.
        PostingObserver receiver({});
        wqLib::wqObserverBase::OnNotify(&receiver, nullptr, 1, MSG_B, 7, 8, 9);
        QTRY_COMPARE(receiver.seen.size(), 1);
        QCOMPARE(receiver.seen[0].msgId, MSG_B);
        QCOMPARE(receiver.seen[0].context, 7u);
        QCOMPARE(receiver.seen[0].wParam, 8u);
        QCOMPARE(receiver.seen[0].lParam, 9L);
    }

    void playbackIdsAreDistinctCustomEventTypes()
    {
        const QList<int> ids{NOTIFY_MSG_PLAY_MOTION, NOTIFY_MSG_PLAY_MUSIC, NOTIFY_MSG_UNITED_PLAY,
                             NOTIFY_MSG_STOP_PLAY};
        for (int id : ids) {
            // These ids become QEvent types, so they must lie in the user range and each must be
            // distinct.
            QVERIFY(id >= QEvent::User && id <= QEvent::MaxUser);
            QCOMPARE(ids.count(id), 1);
        }
    }
};

NELVO_TEST_MAIN(TestObserverBus)
#include "tst_observerbus.moc"
