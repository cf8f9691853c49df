// The bounded queue the robot action manager page keeps its folders and deletions in: first
// in first out, a full queue refuses without waiting, an empty one gives nothing, each
// change logged with the new size; one thread filling and another draining lose nothing and
// keep the order (run under ThreadSanitizer too).
#include "NelvoTest.h"

#include "CWQQueue.h"
#include "LogCapture.h"

#include <atomic>
#include <thread>
#include <vector>

class TestWQQueue : public QObject
{
    Q_OBJECT
private slots:
    void firstInFirstOutWithinCapacity();
    void fullQueueRefusesEmptyQueueGivesNothing();
    void clearEmptiesAndFreesRoom();
    void twoThreadsLoseNothingAndKeepOrder();
};

void TestWQQueue::firstInFirstOutWithinCapacity()
{
    LogCapture log;
    LogCapture::clear();
    CWQQueue<QString> queue(3);
    QVERIFY(queue.push("a"));
    QVERIFY(queue.push("b"));
    QVERIFY(queue.push("c"));
    QCOMPARE(queue.size(), 3);
    QString item;
    QVERIFY(queue.pop(item));
    QCOMPARE(item, QString("a"));
    QVERIFY(queue.push("d"));
    QStringList rest;
    while (queue.pop(item))
        rest << item;
    QCOMPARE(rest, QStringList({"b", "c", "d"}));
    QCOMPARE(LogCapture::debugLog(),
             QStringList({"Push data: current size = 1", "Push data: current size = 2",
                          "Push data: current size = 3", "Pop data: current size = 2",
                          "Push data: current size = 3", "Pop data: current size = 2",
                          "Pop data: current size = 1", "Pop data: current size = 0"}));
}

void TestWQQueue::fullQueueRefusesEmptyQueueGivesNothing()
{
    CWQQueue<int> queue(2);
    QVERIFY(queue.push(1));
    QVERIFY(queue.push(2));
    LogCapture log;
    LogCapture::clear();
    QVERIFY(!queue.push(3));
    QCOMPARE(queue.size(), 2);
    QVERIFY(LogCapture::debugLog().isEmpty());

    int item = -1;
    QVERIFY(queue.pop(item) && item == 1);
    QVERIFY(queue.pop(item) && item == 2);
    item = -7;
    QVERIFY(!queue.pop(item));
    QCOMPARE(item, -7);
    QCOMPARE(queue.size(), 0);

    // A capacity set later applies to later pushes.
    queue.setCapacity(1);
    QVERIFY(queue.push(4));
    QVERIFY(!queue.push(5));
}

void TestWQQueue::clearEmptiesAndFreesRoom()
{
    CWQQueue<QString> queue(2);
    queue.push("x");
    queue.push("y");
    queue.clear();
    QVERIFY(queue.isEmpty());
    QString item = "kept";
    QVERIFY(!queue.pop(item));
    QCOMPARE(item, QString("kept"));
    QVERIFY(queue.push("z"));
    QVERIFY(queue.push("w"));
    QVERIFY(queue.pop(item));
    QCOMPARE(item, QString("z"));
}

void TestWQQueue::twoThreadsLoseNothingAndKeepOrder()
{
    // Thousands of log lines: dropped here, printing them is not what is tested.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const int total = 2000;
    CWQQueue<int> queue(16);
    std::atomic<int> refused{0};
    std::thread producer([&] {
        for (int i = 0; i < total; ++i) {
            // A refused push comes back at once; the producer tries again.
            while (!queue.push(i)) {
                ++refused;
                std::this_thread::yield();
            }
        }
    });
    std::vector<int> received;
    received.reserve(total);
    std::thread consumer([&] {
        while (int(received.size()) < total) {
            int item = 0;
            if (queue.pop(item))
                received.push_back(item);
            else
                std::this_thread::yield();
        }
    });
    producer.join();
    consumer.join();
    qInstallMessageHandler(previous);
    QCOMPARE(int(received.size()), total);
    for (int i = 0; i < total; ++i)
        QCOMPARE(received[size_t(i)], i);
    QVERIFY(queue.isEmpty());
}

NELVO_TEST_MAIN(TestWQQueue)
#include "tst_wqqueue.moc"
