// The log of a worker thread while the test runner moves from one data row to the next: the
// transport's workers write through NelvotronLog at any moment, and the runner frees a
// row's name when the row ends.
#include "NelvoTest.h"
#include "NelvotronLog.h"

#include <QtTest>

#include <atomic>
#include <thread>

class TestWorkerLogging : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Another thread logs without a pause for as long as the rows run.
        m_worker = std::thread([this] {
            for (int i = 0; !m_stop.load(); ++i)
                NelvotronLog::getInstance()->printDebug(QStringLiteral("worker line %1").arg(i));
        });
    }

    void cleanupTestCase()
    {
        m_stop = true;
        m_worker.join();
    }

    void rowsEndWhileAWorkerLogs_data()
    {
        QTest::addColumn<int>("row");
        // Long, distinct names: each row's name is its own allocation, freed when it ends.
        for (int row = 0; row < 3000; ++row)
            QTest::newRow(qPrintable(QStringLiteral("a row with a name long enough to be allocated %1").arg(row))) << row;
    }

    void rowsEndWhileAWorkerLogs()
    {
        QFETCH(int, row);
        QVERIFY(row >= 0);
        if (row % 100 == 0)
            QCoreApplication::processEvents();
    }

private:
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
};

NELVO_TEST_MAIN(TestWorkerLogging)
#include "tst_workerlogging.moc"
