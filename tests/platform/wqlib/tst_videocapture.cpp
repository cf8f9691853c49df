// The frame grabber on a real video decoded by the installed media plugins: the still of
// the second asked for, the last frame of a shorter video, refusals that write nothing,
// and the test script that replaces the decoding.
#include "AviFixture.h"
#include "CVideoCapture.h"
#include "NelvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// Colours far apart, so JPEG loss cannot blur one into another.
const QColor kRed(220, 30, 30);
// Each colour sits at least 170 away from the others on some channel, far beyond the tolerance of
// 40 used by near.
const QColor kGreen(30, 200, 40);
const QColor kBlue(30, 40, 210);

// The colour matches when every channel is within 40 of the expected value, which absorbs JPEG
// loss and colour conversion.
bool near(QRgb a, const QColor& b)
{
    return qAbs(qRed(a) - b.red()) < 40 && qAbs(qGreen(a) - b.green()) < 40
        && qAbs(qBlue(a) - b.blue()) < 40;
}
} // namespace

class TestVideoCapture : public QObject
{
    Q_OBJECT
private:
    // The folder lives as long as the test object, so the video written in initTestCase serves
    // every test.
    QTemporaryDir m_dir;
    QString m_video;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Three seconds at 4 frames a second: red, then green from 1 s, then blue from 2 s.
        QList<QColor> frames;
        for (const QColor& c : {kRed, kGreen, kBlue})
            for (int i = 0; i < 4; ++i)
                frames << c;
        m_video = m_dir.filePath("clip.avi");
        QVERIFY2(AviFixture::writeMjpegAvi(m_video, frames, 4, 64, 48), "cannot write the video");
    }

    void cleanup()
    {
        // The script is reset after each test so that it cannot replace decoding in later tests.
        CVideoCapture::setScript(nullptr);
    }

    void stillOfTheSecondAskedFor_data()
    {
        QTest::addColumn<int>("second");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("start") << 0 << kRed;
        QTest::newRow("one second in") << 1 << kGreen;
        QTest::newRow("two seconds in") << 2 << kBlue;
        // Second 9 is past the 3 second clip, and the grabber is expected to return the blue last
        // frame.
        QTest::newRow("past the end: the last frame") << 9 << kBlue;
    }
    void stillOfTheSecondAskedFor()
    {
        QFETCH(int, second);
        QFETCH(QColor, expected);
        const QString still = m_dir.filePath(QString("still%1.png").arg(second));
        CVideoCapture grabber;
        // A fixture the installed decoders cannot read fails here, never skips.
        QVERIFY2(grabber.captureFrame(m_video, still, second, 5000),
                 "the media plugins could not decode the Motion-JPEG fixture");
        const QImage image(still);
        QCOMPARE(image.size(), QSize(64, 48));
        // The colour is sampled at the centre pixel of the 64 by 48 still.
        QVERIFY2(near(image.pixel(32, 24), expected),
                 qPrintable(QColor(image.pixel(32, 24)).name() + " instead of " + expected.name()));
    }

    void unreadableInputWritesNothing_data()
    {
        QTest::addColumn<QString>("video");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing file") << "missing.avi" << QByteArray();
        QTest::newRow("text named like a video") << "notes.mp4" << QByteArray("just some text\n");
        // Only a 12 byte RIFF header with no chunks after it.
        QTest::newRow("truncated header") << "cut.avi" << QByteArray("RIFF\x10\0\0\0AVI ", 12);
    }
    void unreadableInputWritesNothing()
    {
        QFETCH(QString, video);
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(video);
        // The missing-file row writes nothing, so that path does not exist.
        if (!content.isEmpty())
            QVERIFY(NelvoTest::writeFile(path, content));
        const QString still = m_dir.filePath("refused.png");
        QFile::remove(still);
        CVideoCapture grabber;
        QVERIFY(!grabber.captureFrame(path, still, 1, 3000));
        QVERIFY(!QFileInfo::exists(still));
    }

    void unwritableStillIsAFailure()
    {
        CVideoCapture grabber;
        // The folder does not exist; the capture is expected to fail rather than create it.
        QVERIFY(!grabber.captureFrame(m_video, m_dir.filePath("no/such/folder/still.png"), 0, 5000));
    }

    void scriptReplacesDecodingAndGrabbersAreCounted()
    {
        QStringList calls;
        // The script receives the video, the image, the second and the timeout, and its return
        // value becomes captureFrame's result; here only second 1 succeeds.
        CVideoCapture::setScript([&](const QString& v, const QString& img, int s, int t) {
            calls << QString("%1|%2|%3|%4").arg(QFileInfo(v).fileName(), QFileInfo(img).fileName())
                         .arg(s).arg(t);
            return s == 1;
        });
        // The count is checked relative to its value here, so grabbers alive elsewhere do not
        // matter.
        const int before = CVideoCapture::liveCount();
        {
            CVideoCapture grabber;
            QCOMPARE(CVideoCapture::liveCount(), before + 1);
            QVERIFY(grabber.captureFrame("/videos/a.mp4", "/tmp/captureImg.png", 1, 5000));
            // The paths do not exist and the timeout of 10 is passed through unchanged, which
            // shows the script ran instead of decoding.
            QVERIFY(!grabber.captureFrame("/videos/a.mp4", "/tmp/captureImg.png", 2, 10));
        }
        QCOMPARE(CVideoCapture::liveCount(), before);
        QCOMPARE(calls, (QStringList{"a.mp4|captureImg.png|1|5000", "a.mp4|captureImg.png|2|10"}));
    }
};

NELVO_TEST_MAIN(TestVideoCapture)
#include "tst_videocapture.moc"
