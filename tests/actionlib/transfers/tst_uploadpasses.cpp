// Upload step 2's wait and its answers, against the loopback web service: the passes of
// "上传" (the record at once when all is complete, giving up on the 11th counted pass when
// the package or the cover is late, the end of a wait in which nothing moves, no end while a
// slow video moves), the picture replies it takes (string values only, its own request
// only), the record's own answer as the only success, the categories as the record sends
// them, and the kinds of upload keeping their own requests and addresses.
#include "CActionLibDataPool.h"
#include "CVideoCapture.h"
#include "UploadShareFixture.h"

#include <QElapsedTimer>
#include <QHBoxLayout>

using namespace UploadShareTest;

namespace {

const QString kCoverType = QStringLiteral("HttpRequestUploadActionHeadImg");
const QString kDescType = QStringLiteral("HttpRequestUploadActionDescImg");
const QString kInfoType = QStringLiteral("HttpRequestUploadActionInfo");
const int kNever = 3600000;

LoopbackWebService::Reply heldReply()
{
    LoopbackWebService::Reply held;
    held.hold = true;
    held.body = R"({"info":"0000","models":{"imageType":"2","imageUrl":"/img/held.png"}})";
    return held;
}

} // namespace

class TestUploadPasses : public QObject
{
    Q_OBJECT
private:
    ShareFixture m_share;
    std::unique_ptr<QSignalSpy> m_replies;
    std::unique_ptr<ChooserScript> m_choosers;

    QString coverFile() const { return m_share.writeFile("cover.png", pngBytes(Qt::darkCyan)); }
    QString descFile() const { return m_share.writeFile("desc.png", pngBytes(Qt::darkYellow)); }

    // A share with both pictures answered, the title and the introduction filled in.
    void readyShare()
    {
        m_share.startShare(*m_choosers, 12);
        m_share.chooseDescription(*m_choosers, descFile());
        m_share.chooseCover(*m_choosers, coverFile());
        QVERIFY(m_share.waitForImageReplies(*m_replies, 2));
        m_share.fill(QStringLiteral("Robot dance"), QStringLiteral("Both arms up"));
    }

    // One pass of "上传", as its timer runs it.
    void pass() { QVERIFY(QMetaObject::invokeMethod(m_share.step2.get(), "onupload_clicked")); }

    void verifyGaveUp()
    {
        QCOMPARE(m_share.lastBoxText(), QString("action file upload unfinished"));
        QCOMPARE(CMessageBox::lastShown().icon, QMessageBox::Warning);
        // Both steps cleared, the package gone, the dialog usable for the next share.
        QVERIFY(!m_share.step2->isVisible());
        QVERIFY(m_share.step2->isEnabled());
        QCOMPARE(m_share.child2<QLineEdit>("lineEdit_actname")->text(), QString());
        QCOMPARE(m_share.step1->getActionID(), qint64(0));
        QCOMPARE(tempFiles(), QStringList());
        QCOMPARE(m_share.service.requestCount(kRecordPath), 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_share.startService(), qPrintable(m_share.service.errorString()));
        auto* scheme = new BusinessPromoteData;
        scheme->schemeId = 12;
        scheme->schemeName = QString::fromUtf8("夏日舞会");
        CActionLibDataPool::getInstance()->addBusinessPromoteData(scheme);
    }

    void init()
    {
        m_share.build();
        m_replies = std::make_unique<QSignalSpy>(m_share.hub.get(), &CActUpdateMangr::sigUploadActionResponse);
        m_choosers = std::make_unique<ChooserScript>();
        CVideoCapture::setScript([](const QString&, const QString&, int, int) { return false; });
    }

    void cleanup()
    {
        // A request of the test may reach the service only now: it finds nothing to hold it.
        m_share.service.clearScripts();
        m_share.service.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(m_share.service.heldCount(), 0, kWait);
        CVideoCapture::setScript(nullptr);
        m_choosers.reset();
        m_replies.reset();
        m_share.tearDown();
    }

    void recordAtOnceWhenAllIsComplete()
    {
        readyShare();
        m_share.step2->setPassTiming(kNever, kNever);
        m_share.uploadButton()->click();
        QVERIFY(!m_share.step2->isEnabled());
        QVERIFY(m_share.hint()->isVisible());
        QVERIFY(m_share.service.waitForRequests(kRecordPath, 1, kWait));
        const QMap<QString, QByteArray> record = m_share.records().first();
        const qint64 id = m_share.step1->getActionID();
        QCOMPARE(record.value("actionOriginalId"), QByteArray::number(id));
        QCOMPARE(record.value("actionUserId"), QByteArray::number(kUserId));
        QCOMPARE(record.value("actionName"), QByteArray("Robot dance"));
        QCOMPARE(record.value("actionSonType"), QByteArray("1"));
        QCOMPARE(record.value("schemeId"), QByteArray("12"));
        QCOMPARE(record.value("schemeName"), QString::fromUtf8("夏日舞会").toUtf8());
        QCOMPARE(record.value("actionDesciber"), QByteArray("Both arms up"));
        QCOMPARE(record.value("actionHeadUrl"), ShareFixture::lastImageUrl(*m_replies, kCoverType).toUtf8());
        QCOMPARE(record.value("actionImagePath"), ShareFixture::lastImageUrl(*m_replies, kDescType).toUtf8());
        QCOMPARE(record.value("actionVideoPath"), QByteArray());
        QCOMPARE(record.value("actionTime"), QByteArray("35"));
        QCOMPARE(record.value("actionSize"),
                 QByteArray::number(QFileInfo(m_share.step1->getZipPath()).size()));
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("Upload Success"), kWait);
        QCOMPARE(CMessageBox::lastShown().icon, QMessageBox::Information);
        QVERIFY(!m_share.step2->isVisible());
        QVERIFY(m_share.step2->isEnabled());
        QCOMPARE(tempFiles(), QStringList()); // the package went with the share
    }

    // Each category's button: its text, its place in the row and the value the record sends.
    void categoriesAreSentAsTheirValues_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("place");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("dance") << "radioButton_dance" << QString::fromUtf8("舞蹈") << 0 << QByteArray("1");
        QTest::newRow("sport") << "radioButton_sport" << QString::fromUtf8("运动") << 1 << QByteArray("3");
        QTest::newRow("story") << "radioButton_story" << QString::fromUtf8("故事") << 2 << QByteArray("2");
        QTest::newRow("science") << "radioButton_science" << QStringLiteral("Education") << 3 << QByteArray("5");
        QTest::newRow("children's song") << "radioButton_childsong" << QString::fromUtf8("儿歌") << 4
                                         << QByteArray("4");
    }
    void categoriesAreSentAsTheirValues()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        QFETCH(int, place);
        QFETCH(QByteArray, value);
        readyShare();
        auto* radio = m_share.child2<QRadioButton>(button.toLatin1().constData());
        QCOMPARE(radio->text(), text);
        auto* row = m_share.step2->findChild<QHBoxLayout*>("horizontalLayout_5");
        QVERIFY(row);
        QCOMPARE(row->indexOf(radio), place);
        radio->setChecked(true);
        m_share.step2->setPassTiming(kNever, kNever);
        m_share.uploadButton()->click();
        QVERIFY(m_share.service.waitForRequests(kRecordPath, 1, kWait));
        QCOMPARE(m_share.records().first().value("actionSonType"), value);
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("Upload Success"), kWait);
    }

    void lateGivesUpOnTheEleventhCountedPass_data()
    {
        QTest::addColumn<QString>("late");
        QTest::newRow("cover answer held") << "cover";
        QTest::newRow("package short of 100 %") << "package";
    }

    void lateGivesUpOnTheEleventhCountedPass()
    {
        QFETCH(QString, late);
        m_share.startShare(*m_choosers);
        m_share.chooseDescription(*m_choosers, descFile());
        QVERIFY(m_share.waitForImageReplies(*m_replies, 1));
        if (late == "cover")
            m_share.service.scriptReply(kImagePath, heldReply(), 1);
        m_share.chooseCover(*m_choosers, coverFile());
        if (late == "cover")
            QTRY_COMPARE_WITH_TIMEOUT(m_share.service.heldCount(), 1, kWait);
        else
            QVERIFY(m_share.waitForImageReplies(*m_replies, 2));
        if (late == "package")
            m_share.step1->m_nUploadPercent = 99;
        m_share.fill(QStringLiteral("Robot dance"), QStringLiteral("Both arms up"));
        m_share.step2->setPassTiming(kNever, kNever);

        m_share.uploadButton()->click();
        for (int counted = 1; counted <= 10; ++counted) {
            // The dots count the passes before this one.
            QCOMPARE(m_share.hint()->text(), "Uploading" + QString((counted - 1) % 4, '.'));
            QVERIFY(m_share.hint()->isVisible());
            QVERIFY(m_share.step2->isVisible());
            QVERIFY(!m_share.step2->isEnabled());
            QCOMPARE(CMessageBox::shown().size(), 0);
            if (counted < 10)
                pass();
        }
        pass(); // the 11th
        verifyGaveUp();
    }

    void timerRunsThePasses()
    {
        m_share.startShare(*m_choosers);
        m_share.chooseDescription(*m_choosers, descFile());
        QVERIFY(m_share.waitForImageReplies(*m_replies, 1));
        m_share.service.scriptReply(kImagePath, heldReply(), 1);
        m_share.chooseCover(*m_choosers, coverFile());
        m_share.fill(QStringLiteral("Robot dance"), QStringLiteral("Both arms up"));
        m_share.step2->setPassTiming(10, kNever);
        QElapsedTimer clock;
        clock.start();
        m_share.uploadButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("action file upload unfinished"), kWait);
        QVERIFY(clock.elapsed() >= 10 * 10); // ten timed passes
        verifyGaveUp();
    }

    void stalledDescriptionEndsTheWait()
    {
        m_share.startShare(*m_choosers);
        m_share.chooseCover(*m_choosers, coverFile());
        QVERIFY(m_share.waitForImageReplies(*m_replies, 1));
        m_share.service.scriptReply(kImagePath, heldReply(), 1);
        m_share.chooseDescription(*m_choosers, descFile());
        QTRY_COMPARE_WITH_TIMEOUT(m_share.service.heldCount(), 1, kWait);
        m_share.fill(QStringLiteral("Robot dance"), QStringLiteral("Both arms up"));
        m_share.step2->setPassTiming(kNever, kNever);
        // The button waits for the description, so a wait that finds it late starts only
        // from a button made usable regardless (as the earliest design of the dialog did).
        QVERIFY(!m_share.uploadButton()->isEnabled());
        m_share.uploadButton()->setEnabled(true);
        m_share.uploadButton()->click();
        for (int i = 0; i < 30; ++i) {
            pass(); // not counted: no dots, no end
            QCOMPARE(m_share.hint()->text(), QString("Uploading"));
        }
        QVERIFY(m_share.step2->isVisible());
        QCOMPARE(CMessageBox::shown().size(), 0);

        // Nothing moves for the stall time: the wait ends.
        m_share.step2->setPassTiming(10, 200);
        pass();
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("action file upload unfinished"), kWait);
        verifyGaveUp();
    }

    // A video on a slow uplink: the cloud upload reports its blocks as they go out, so the
    // wait sees movement all along and the share goes out once the video is stored. The
    // link and the stall limit are scaled down together from 50 KB/s and 30 s: each block's
    // slow part takes well over the stall limit, the whole upload over two.
    void slowVideoUploadIsNoStall()
    {
        // The last 2 MiB of a block come at once: what the loopback's buffers hold at a
        // block's end (about a megabyte, counted as sent) would otherwise drain at the slow
        // rate with nothing to report, a pause of over half the stall limit that a busy
        // machine stretches past it. So the first 2 MiB of each of the two blocks are slow,
        // and the longest pause left is that between two reports.
        constexpr int kStallMs = 5000;
        constexpr long long kFastTailBytes = 2 * 1024 * 1024;
        constexpr int kBytesPerSecond = 2 * 1024 * 1024 / 8; // a block's slow 2 MiB in 8 s
        constexpr qint64 kVideoBytes = 8 * 1024 * 1024;
        CloudStore store(kAccessKey, kSecretKey);
        CloudStoreServer slowStore(store);
        slowStore.narrowLink(kBytesPerSecond, kFastTailBytes);
        QVERIFY(slowStore.start());
        CIniConfig* config = CIniConfig::getInstance();
        config->storeValue(QLatin1String(CQiniuUpoadHandle::SETTING_UPLOAD_HOST), QString::fromStdString(slowStore.baseUrl()));
        config->storeValue(QLatin1String(CQiniuUpoadHandle::SETTING_VIDEO_HOST), QString::fromStdString(slowStore.hostAndPort()));

        m_share.startShare(*m_choosers);
        m_share.chooseCover(*m_choosers, coverFile());
        QVERIFY(m_share.waitForImageReplies(*m_replies, 1));
        const QString video = m_share.file("slow.mp4");
        QVERIFY(writeSparse(video, kVideoBytes));
        m_share.chooseDescription(*m_choosers, video);
        m_share.fill(QStringLiteral("Robot dance"), QStringLiteral("Both arms up"));
        m_share.step2->setPassTiming(100, kStallMs);
        // The button waits for the description; the wait is started regardless, as a click
        // made before the video was chosen would have started it.
        m_share.uploadButton()->setEnabled(true);
        m_share.uploadButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_share.cloudFinished->size(), 1, 4 * kWait);
        const bool stored = m_share.cloudFinished->first().at(1).toBool();
        QTRY_VERIFY_WITH_TIMEOUT(!m_share.lastBoxText().isEmpty(), kWait);
        useCloudStoreSettings(m_share.service, QString::fromLatin1(kAccessKey), QString::fromLatin1(kSecretKey));
        QVERIFY(stored);
        QCOMPARE(m_share.lastBoxText(), QString("Upload Success"));
        const QString videoUrl = QString::fromUtf8(m_share.records().first().value("actionVideoPath"));
        QCOMPARE(LoopbackWebService::fetch(videoUrl).size(), int(kVideoBytes));
        QCOMPARE(store.blockSizes(), (std::vector<size_t>{4 * 1024 * 1024, 4 * 1024 * 1024}));
        // The link was slow for every block: each one alone outlasted the stall limit.
        const std::vector<long long> intakeMs = slowStore.blockIntakeMs();
        QCOMPARE(intakeMs.size(), size_t(2));
        for (long long ms : intakeMs)
            QVERIFY2(ms > kStallMs, qPrintable(QStringLiteral("a block came in within %1 ms").arg(ms)));
    }

    void pictureReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("taken"); // the cover's address, or empty when the reply is not taken

        QTest::newRow("strings") << QString::fromUtf8(R"({"info":"0000","models":{"imageType":"1","imageUrl":"/img/封面 é.png"}})").toUtf8()
                                 << QString::fromUtf8("/img/封面 é.png");
        QTest::newRow("strings without a result code")
            << QByteArray(R"({"models":{"imageType":"1","imageUrl":"/img/c.png"}})") << "/img/c.png";
        QTest::newRow("type as a number") << QByteArray(R"({"models":{"imageType":1,"imageUrl":"/img/c.png"}})") << "";
        QTest::newRow("address as a number") << QByteArray(R"({"models":{"imageType":"1","imageUrl":7}})") << "";
        QTest::newRow("models an array")
            << QByteArray(R"({"models":[{"imageType":"1","imageUrl":"/img/c.png"}]})") << "";
        QTest::newRow("models a text") << QByteArray(R"({"models":"1"})") << "";
        QTest::newRow("no models") << QByteArray(R"({"info":"0000"})") << "";
        QTest::newRow("an array") << QByteArray(R"([{"imageType":"1"}])") << "";
        QTest::newRow("not JSON") << QByteArray("<html>Bad gateway</html>") << "";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("the description's type")
            << QByteArray(R"({"models":{"imageType":"2","imageUrl":"/img/c.png"}})") << "";
    }

    void pictureReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, taken);

        m_share.startShare(*m_choosers);
        m_share.chooseDescription(*m_choosers, descFile());
        QVERIFY(m_share.waitForImageReplies(*m_replies, 1));
        LoopbackWebService::Reply reply;
        reply.body = body;
        m_share.service.scriptReply(kImagePath, reply, 1);
        m_share.chooseCover(*m_choosers, coverFile());
        QVERIFY(m_share.waitForImageReplies(*m_replies, 2));
        m_share.fill(QStringLiteral("Robot dance"), QStringLiteral("Both arms up"));
        m_share.step2->setPassTiming(5, kNever);
        m_share.uploadButton()->click();

        if (taken.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("action file upload unfinished"), kWait);
            verifyGaveUp();
            return;
        }
        QVERIFY(m_share.service.waitForRequests(kRecordPath, 1, kWait));
        QCOMPARE(QString::fromUtf8(m_share.records().first().value("actionHeadUrl")), taken);
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("Upload Success"), kWait);
    }

    void anotherRequestsReplyIsNotTaken()
    {
        m_share.startShare(*m_choosers);
        m_share.chooseDescription(*m_choosers, descFile());
        QVERIFY(m_share.waitForImageReplies(*m_replies, 1));
        m_share.service.scriptReply(kImagePath, heldReply(), 1);
        m_share.chooseCover(*m_choosers, coverFile());
        QTRY_COMPARE_WITH_TIMEOUT(m_share.service.heldCount(), 1, kWait);
        // A cover upload of the same share that the dialog did not start answers fully.
        const int foreign = m_share.hub->UploadActionImage(eUploadHeadImg, coverFile(), m_share.step1->getActionID(),
                                                           kUserId, -1);
        QVERIFY(m_share.waitForImageReplies(*m_replies, 2));
        QCOMPARE(m_replies->last().at(1).toInt(), foreign);
        QVERIFY(!ShareFixture::lastImageUrl(*m_replies, kCoverType).isEmpty());

        m_share.fill(QStringLiteral("Robot dance"), QStringLiteral("Both arms up"));
        m_share.step2->setPassTiming(5, kNever);
        m_share.uploadButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("action file upload unfinished"), kWait);
        verifyGaveUp();
    }

    void recordReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");

        QTest::newRow("0000") << 200 << QByteArray(R"({"info":"0000","models":{"actionId":7}})") << true;
        QTest::newRow("another code") << 200 << QByteArray(R"({"info":"0001"})") << false;
        QTest::newRow("code as a number") << 200 << QByteArray(R"({"info":0})") << false;
        QTest::newRow("no code") << 200 << QByteArray(R"({"models":{}})") << false;
        QTest::newRow("not JSON") << 200 << QByteArray("OK") << false;
        QTest::newRow("server error") << 500 << QByteArray("<html>Internal error</html>") << false;
    }

    void recordReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);

        readyShare();
        LoopbackWebService::Reply reply;
        reply.status = status;
        reply.body = body;
        m_share.service.scriptReply(kRecordPath, reply, 1);
        m_share.uploadButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!CMessageBox::shown().isEmpty(), kWait);
        if (success) {
            QCOMPARE(m_share.lastBoxText(), QString("Upload Success"));
            QVERIFY(!m_share.step2->isVisible());
            return;
        }
        // Failed: said so, and the dialog is usable again with everything in place.
        QCOMPARE(m_share.lastBoxText(), QString("File upload failed"));
        QCOMPARE(CMessageBox::lastShown().icon, QMessageBox::Warning);
        QVERIFY(m_share.step2->isVisible());
        QVERIFY(m_share.step2->isEnabled());
        QVERIFY(!m_share.hint()->isVisible());
        QCOMPARE(m_share.child2<QLineEdit>("lineEdit_actname")->text(), QString("Robot dance"));
        // A second try that the service accepts.
        m_share.uploadButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("Upload Success"), kWait);
        QCOMPARE(m_share.service.requestCount(kRecordPath), 2);
        QCOMPARE(m_share.records().at(0), m_share.records().at(1));
    }

    void successOnlyAfterTheRecordsAnswer()
    {
        readyShare();
        QSignalSpy progress(m_share.hub.get(), &CActUpdateMangr::SigUploadProgress);
        LoopbackWebService::Reply held;
        held.hold = true;
        held.body = R"({"info":"0000"})";
        m_share.service.scriptReply(kRecordPath, held, 1);
        m_share.uploadButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_share.service.heldCount(), 1, kWait);
        // All of the record sent, no answer yet: still waiting.
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toString() == kInfoType
                                     && progress.last().at(3) == progress.last().at(4),
                                 kWait);
        QTest::qWait(100);
        QCOMPARE(CMessageBox::shown().size(), 0);
        QVERIFY(m_share.step2->isVisible());
        QVERIFY(!m_share.step2->isEnabled());
        m_share.service.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("Upload Success"), kWait);
    }

    void recordWithoutAnswerEnds()
    {
        readyShare();
        LoopbackWebService::Reply held;
        held.hold = true;
        held.body = R"({"info":"0000"})";
        m_share.service.scriptReply(kRecordPath, held, 1);
        m_share.step2->setPassTiming(10, 300);
        m_share.uploadButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("File upload failed"), kWait);
        QVERIFY(m_share.step2->isVisible());
        QVERIFY(m_share.step2->isEnabled());
    }

    void coverAndDescriptionKeepTheirOwnRequests()
    {
        m_share.startShare(*m_choosers);
        m_share.service.scriptReply(kImagePath, heldReply(), 1);
        m_share.chooseDescription(*m_choosers, descFile());
        QTRY_COMPARE_WITH_TIMEOUT(m_share.service.heldCount(), 1, kWait);
        // A cover chosen meanwhile goes beside the running description.
        m_share.chooseCover(*m_choosers, coverFile());
        QVERIFY(m_share.waitForImageReplies(*m_replies, 1));
        QVERIFY(!ShareFixture::lastImageUrl(*m_replies, kCoverType).isEmpty());
        QVERIFY(ShareFixture::lastImageUrl(*m_replies, kDescType).isEmpty());
        m_share.service.releaseHeld();
        QVERIFY(m_share.waitForImageReplies(*m_replies, 2));
        QCOMPARE(ShareFixture::lastImageUrl(*m_replies, kDescType), QString("/img/held.png")); // not aborted

        m_share.fill(QStringLiteral("Robot dance"), QStringLiteral("Both arms up"));
        m_share.uploadButton()->click();
        QVERIFY(m_share.service.waitForRequests(kRecordPath, 1, kWait));
        QCOMPARE(m_share.records().first().value("actionImagePath"), QByteArray("/img/held.png"));
        QCOMPARE(m_share.records().first().value("actionHeadUrl"),
                 ShareFixture::lastImageUrl(*m_replies, kCoverType).toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("Upload Success"), kWait);
    }

    void newDescriptionReplacesTheOtherKind_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("picture, then video") << "desc.png" << "clip.mp4";
        QTest::newRow("video, then picture") << "clip.mp4" << "desc.png";
        QTest::newRow("picture, then another picture") << "old.png" << "desc.png";
    }

    void newDescriptionReplacesTheOtherKind()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);

        m_share.startShare(*m_choosers);
        m_share.chooseCover(*m_choosers, coverFile());
        QVERIFY(m_share.waitForImageReplies(*m_replies, 1));
        for (const QString& name : {first, second}) {
            const bool video = name.endsWith(".mp4");
            const int cloudBefore = m_share.cloudFinished->size();
            const int imagesBefore = ShareFixture::imageReplyCount(*m_replies);
            m_share.chooseDescription(*m_choosers, m_share.writeFile(name, video ? QByteArray(1500, 'v')
                                                                              : pngBytes(Qt::gray)));
            if (video)
                QTRY_COMPARE_WITH_TIMEOUT(m_share.cloudFinished->size(), cloudBefore + 1, kWait);
            else
                QVERIFY(m_share.waitForImageReplies(*m_replies, imagesBefore + 1));
        }
        m_share.fill(QStringLiteral("Robot dance"), QStringLiteral("Both arms up"));
        m_share.uploadButton()->click();
        QVERIFY(m_share.service.waitForRequests(kRecordPath, 1, kWait));
        const QMap<QString, QByteArray> record = m_share.records().first();
        if (second.endsWith(".mp4")) {
            QCOMPARE(record.value("actionImagePath"), QByteArray());
            QCOMPARE(QString::fromUtf8(record.value("actionVideoPath")),
                     QStringLiteral("%1/45/%2.mp4").arg(m_share.service.baseUrl()).arg(m_share.step1->getActionID()));
        } else {
            QCOMPARE(record.value("actionVideoPath"), QByteArray());
            QVERIFY(record.value("actionImagePath").endsWith("-desc.png"));
            QCOMPARE(record.value("actionImagePath"), ShareFixture::lastImageUrl(*m_replies, kDescType).toUtf8());
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("Upload Success"), kWait);
    }
};

NELVO_TEST_MAIN(TestUploadPasses)
#include "tst_uploadpasses.moc"
