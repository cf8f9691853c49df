// Sharing an action end to end, in the two upload dialogs, against the loopback web service
// with the cloud store mounted on it: the service ends up holding the package (exactly
// <id>.hts and <id>.mp3), both pictures and the record under one id, or the video in the
// store and its address in the record; the video's progress comes from the upload's own
// thread (run under ThreadSanitizer too); a video the store refuses is never published.
#include "../service/ServiceTestSupport.h"
#include "CloudFixtures.h"
#include "CVideoCapture.h"
#include "UploadShareFixture.h"

using namespace UploadShareTest;

namespace {

const QString kCoverType = QStringLiteral("HttpRequestUploadActionHeadImg");
const QString kDescType = QStringLiteral("HttpRequestUploadActionDescImg");
const int kMiB = 1024 * 1024;

} // namespace

class TestUploadShare : public QObject
{
    Q_OBJECT
private:
    ShareFixture m_share;

    // Step 1 with an action and music of names of their own, and step 2's title, category
    // and introduction; returns the share id.
    qint64 startShare(ChooserScript& choosers, QByteArray& hts, QByteArray& mp3)
    {
        hts = htsBytes(42);
        mp3 = QByteArray("ID3\x04") + QByteArray(20000, '\x55');
        const QString action = m_share.writeFile(QString::fromUtf8("大象舞.v2.hts"), hts);
        const QString music = m_share.writeFile("elephant walk.mp3", mp3);
        m_share.step1->setSchemId(-1);
        m_share.step1->show();
        m_share.chooseAndNext(choosers, action, music);
        if (!m_share.step2->isVisible())
            return 0;
        m_share.child2<QRadioButton>("radioButton_sport")->setChecked(true);
        m_share.child2<QTextEdit>("textEdit_actintro")->setPlainText(QString::fromUtf8("  大象走路, 然后鞠躬。 "));
        return m_share.step1->getActionID();
    }

    // The package the service received under id holds exactly the two files under that id.
    void verifyPackage(qint64 id, const QByteArray& hts, const QByteArray& mp3)
    {
        const QList<LoopbackWebService::Request> packages = m_share.service.requestsTo(kPackagePath);
        QCOMPARE(packages.size(), 1);
        QCOMPARE(packages.first().form.value("actionOriginalId"), QByteArray::number(id));
        QCOMPARE(unpack(packages.first().form.value("file")),
                 (QMap<QString, QByteArray>{{QString::number(id) + ".hts", hts}, {QString::number(id) + ".mp3", mp3}}));
    }

    // The record the service received, with the fields every share sends alike.
    QMap<QString, QByteArray> verifiedRecord(qint64 id)
    {
        const QList<QMap<QString, QByteArray>> records = m_share.records();
        if (records.size() != 1)
            return {};
        const QMap<QString, QByteArray> record = records.first();
        if (record.value("actionOriginalId") != QByteArray::number(id)
            || record.value("actionUserId") != QByteArray::number(kUserId)
            || record.value("actionName") != QString::fromUtf8("大象舞").toUtf8()
            || record.value("actionSonType") != "3" || record.value("schemeId") != "-1"
            || record.value("actionDesciber") != QString::fromUtf8("大象走路, 然后鞠躬。").toUtf8()
            || record.value("actionTime") != "42")
            return {};
        return record;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_share.startService(), qPrintable(m_share.service.errorString()));
    }

    void init()
    {
        m_share.build();
        QDir(CConfigs::getLocalTempDir()).removeRecursively();
    }

    void cleanup()
    {
        CVideoCapture::setScript(nullptr);
        m_share.store->rejectMakeFile(false);
        m_share.tearDown();
    }

    void shareWithPictures()
    {
        ChooserScript choosers;
        QSignalSpy replies(m_share.hub.get(), &CActUpdateMangr::sigUploadActionResponse);
        QByteArray hts, mp3;
        const qint64 id = startShare(choosers, hts, mp3);
        QVERIFY(id > 0);
        QCOMPARE(m_share.child2<QLineEdit>("lineEdit_actname")->text(), QString::fromUtf8("大象舞"));

        m_share.chooseCover(choosers, m_share.writeFile(QString::fromUtf8("couverture é.png"), pngBytes(Qt::darkCyan)));
        m_share.chooseDescription(choosers, m_share.writeFile("steps.jpg", pngBytes(Qt::darkYellow)));
        QVERIFY(m_share.waitForImageReplies(replies, 2));
        QTRY_COMPARE_WITH_TIMEOUT(m_share.step1->m_nUploadPercent, 100, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_share.uploadButton()->isEnabled(), kWait);
        m_share.uploadButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("Upload Success"), kWait);
        QCOMPARE(CMessageBox::shown().size(), 1);

        // Everything under the one id.
        verifyPackage(id, hts, mp3);
        const QList<LoopbackWebService::Request> images = m_share.service.requestsTo(kImagePath);
        QCOMPARE(images.size(), 2);
        QMap<QByteArray, QString> imageNames;
        for (const LoopbackWebService::Request& image : images) {
            QCOMPARE(image.form.value("actionOriginalId"), QByteArray::number(id));
            QCOMPARE(image.form.value("actionUserId"), QByteArray::number(kUserId));
            imageNames.insert(image.form.value("imageType"), image.fileNames.value("file"));
        }
        QCOMPARE(imageNames, (QMap<QByteArray, QString>{{"1", QString::fromUtf8("couverture é.png")}, {"2", "steps.jpg"}}));
        const QMap<QString, QByteArray> record = verifiedRecord(id);
        QVERIFY(!record.isEmpty());
        const QString coverUrl = ShareFixture::lastImageUrl(replies, kCoverType);
        QVERIFY(coverUrl.endsWith(QString::fromUtf8("couverture é.png")));
        QCOMPARE(QString::fromUtf8(record.value("actionHeadUrl")), coverUrl);
        QCOMPARE(QString::fromUtf8(record.value("actionImagePath")), ShareFixture::lastImageUrl(replies, kDescType));
        QCOMPARE(record.value("actionVideoPath"), QByteArray());
        // The package's size in bytes, as sent.
        QCOMPARE(record.value("actionSize"),
                 QByteArray::number(m_share.service.requestsTo(kPackagePath).first().form.value("file").size()));

        // Both steps cleared and hidden; nothing left in the temporary folder.
        QVERIFY(!m_share.step1->isVisible());
        QVERIFY(!m_share.step2->isVisible());
        QCOMPARE(m_share.step1->getActionID(), qint64(0));
        QCOMPARE(tempFiles(), QStringList());
    }

    void shareWithVideo_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("lastPercent"); // the last percentage the blocks report

        QTest::newRow("two blocks, the last one short") << 5 * kMiB + 123 << 100;
        // The block estimate counts one block more than a file of whole blocks has.
        QTest::newRow("one whole block") << 4 * kMiB << 50;
    }

    void shareWithVideo()
    {
        QFETCH(int, size);
        QFETCH(int, lastPercent);

        CVideoCapture::setScript([](const QString&, const QString& image, int, int) {
            QImage still(80, 60, QImage::Format_RGB32);
            still.fill(Qt::darkMagenta);
            return still.save(image);
        });
        ChooserScript choosers;
        QSignalSpy replies(m_share.hub.get(), &CActUpdateMangr::sigUploadActionResponse);
        QByteArray hts, mp3;
        const qint64 id = startShare(choosers, hts, mp3);
        QVERIFY(id > 0);
        m_share.chooseCover(choosers, m_share.writeFile("cover.png", pngBytes(Qt::darkCyan)));
        QVERIFY(m_share.waitForImageReplies(replies, 1));

        const QString video = m_share.file("dance.mp4");
        QVERIFY(CloudFixtures::writePatternFile(video, size, 11));
        ServiceTest::LogCapture log;
        QSignalSpy finished(&CQiniuUpoadHandle::getInstance(), &CQiniuUpoadHandle::sigUploadFinish);
        m_share.chooseDescription(choosers, video);
        QVERIFY(!m_share.uploadButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        QCOMPARE(finished.first().at(1).toBool(), true);
        // The block reports, made on the upload's thread, reached the dialog.
        QTRY_VERIFY_WITH_TIMEOUT(log.lines().contains(QStringLiteral("DEBUG qiniu upload percent: %1").arg(lastPercent)),
                                 kWait);
        QVERIFY(m_share.uploadButton()->isEnabled());
        QCOMPARE(m_share.child2<QLabel>("label_descpic")->text(), QString()); // complete

        m_share.uploadButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("Upload Success"), kWait);
        verifyPackage(id, hts, mp3);
        const QMap<QString, QByteArray> record = verifiedRecord(id);
        QVERIFY(!record.isEmpty());
        const QString videoUrl = QStringLiteral("%1/45/%2.mp4").arg(m_share.service.baseUrl()).arg(id);
        QCOMPARE(QString::fromUtf8(record.value("actionVideoPath")), videoUrl);
        QCOMPARE(record.value("actionImagePath"), QByteArray());
        QCOMPARE(QString::fromUtf8(record.value("actionHeadUrl")), ShareFixture::lastImageUrl(replies, kCoverType));
        // The store serves the video at the address the record carries.
        QVERIFY(m_share.store->object(QStringLiteral("45/%1.mp4").arg(id).toStdString())
                == NelvoTest::readFile(video).toStdString());
        QCOMPARE(m_share.service.servedFile(QStringLiteral("/45/%1.mp4").arg(id)), NelvoTest::readFile(video));
        QCOMPARE(CVideoCapture::liveCount(), 0);
        QCOMPARE(tempFiles(), QStringList());
    }

    void refusedVideoIsNeverPublished()
    {
        CVideoCapture::setScript([](const QString&, const QString&, int, int) { return false; });
        ChooserScript choosers;
        QSignalSpy replies(m_share.hub.get(), &CActUpdateMangr::sigUploadActionResponse);
        QByteArray hts, mp3;
        const qint64 id = startShare(choosers, hts, mp3);
        QVERIFY(id > 0);
        m_share.chooseCover(choosers, m_share.writeFile("cover.png", pngBytes(Qt::darkCyan)));
        QVERIFY(m_share.waitForImageReplies(replies, 1));

        m_share.store->rejectMakeFile(true);
        ServiceTest::LogCapture log;
        QSignalSpy finished(&CQiniuUpoadHandle::getInstance(), &CQiniuUpoadHandle::sigUploadFinish);
        const QString video = m_share.file("clip.mp4");
        QVERIFY(CloudFixtures::writePatternFile(video, 300000, 3));
        m_share.chooseDescription(choosers, video);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("video file upload err"), kWait);
        const int videoId = finished.first().at(0).toInt();
        QVERIFY(log.lines().contains(QStringLiteral("ERROR onQiniuUploadFinish: nRequestID=%1  false").arg(videoId)));

        // The share is over: nothing of it stays, and no record went out.
        QVERIFY(!m_share.step2->isVisible());
        QVERIFY(m_share.step2->isEnabled());
        QCOMPARE(m_share.step1->getActionID(), qint64(0));
        QCOMPARE(tempFiles(), QStringList());
        QTest::qWait(50);
        QCOMPARE(m_share.service.requestCount(kRecordPath), 0);
        QVERIFY(!m_share.store->hasObject(QStringLiteral("45/%1.mp4").arg(id).toStdString()));
    }
};

NELVO_TEST_MAIN(TestUploadShare)
#include "tst_uploadshare.moc"
