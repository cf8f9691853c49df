// INotify::getPercentage, the upload dialog's reading of a cloud upload's block steps.
#include "INotify.h"
#include "NelvoTest.h"

class TestUploadProgress : public QObject
{
    Q_OBJECT
private slots:
    void percentageOfBlockSteps_data()
    {
        const int MiB = 1024 * 1024;
        QTest::addColumn<int>("blockCount");
        QTest::addColumn<int>("blockIndex");
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("percent");
        // 10 MiB: three blocks of 4, 4 and 2 MiB.
        QTest::newRow("10 MiB, first block") << 3 << 0 << 4 * MiB << 4 * MiB << 33;
        QTest::newRow("10 MiB, second block") << 3 << 1 << 4 * MiB << 4 * MiB << 66;
        QTest::newRow("10 MiB, half the last block") << 3 << 2 << 2 * MiB << MiB << 83;
        QTest::newRow("10 MiB, last block") << 3 << 2 << 2 * MiB << 2 * MiB << 100;
        QTest::newRow("3 MiB, nothing stored yet") << 1 << 0 << 3 * MiB << 0 << 0;
        QTest::newRow("3 MiB, its one block") << 1 << 0 << 3 * MiB << 3 * MiB << 100;
        // 4 MiB + 1 byte is estimated at two blocks: the short last block ends it.
        QTest::newRow("4 MiB + 1, last byte") << 2 << 1 << 1 << 1 << 100;
        // 5 MiB: two blocks of 4 and 1 MiB.
        QTest::newRow("5 MiB, first block") << 2 << 0 << 4 * MiB << 4 * MiB << 50;
        QTest::newRow("5 MiB, last block") << 2 << 1 << MiB << MiB << 100;
        QTest::newRow("no estimate") << 0 << 0 << MiB << MiB << 0;
        QTest::newRow("offset past the block") << 3 << 0 << 4 * MiB << 9 * MiB << 33;
        QTest::newRow("negative offset") << 3 << 1 << 4 * MiB << -5 << 33;
        QTest::newRow("empty block") << 1 << 0 << 0 << 0 << 0;
    }
    void percentageOfBlockSteps()
    {
        QFETCH(int, blockCount);
        QFETCH(int, blockIndex);
        QFETCH(int, blockSize);
        QFETCH(int, offset);
        QFETCH(int, percent);
        QCOMPARE(INotify::getPercentage(blockCount, blockIndex, blockSize, offset), percent);
    }

    void neverPassesHundredBeforeTheEnd()
    {
        // Every step of a 21 MiB upload (six blocks, the estimate six) stays in 0..100 and
        // never goes back.
        const int MiB = 1024 * 1024;
        const int sizes[] = {4 * MiB, 4 * MiB, 4 * MiB, 4 * MiB, 4 * MiB, MiB};
        int last = 0;
        for (int i = 0; i < 6; ++i)
            for (int offset : {0, sizes[i] / 2, sizes[i]}) {
                const int p = INotify::getPercentage(6, i, sizes[i], offset);
                QVERIFY2(p >= last && p <= 100, qPrintable(QString("block %1 offset %2: %3").arg(i).arg(offset).arg(p)));
                QCOMPARE(p == 100, i == 5 && offset == sizes[i]);
                last = p;
            }
    }
};

NELVO_TEST_MAIN(TestUploadProgress)
#include "tst_uploadprogress.moc"
