// Upload step 2's form against the loopback web service and cloud store: what "上传"
// refuses before anything is sent, the size limits of the cover and the description (in
// whole MiB, sparse files), which descriptions are pictures and which videos, when "上传"
// is usable, the busy cloud store, the percentages shown in the picture areas, the still
// of a video, the progress reports taken, and a screenshot of the dialog.
#include "../service/ServiceTestSupport.h"
#include "CFont.h"
#include "CVideoCapture.h"
#include "GlobalConfig.h"
#include "UploadShareFixture.h"

#include <QTcpServer>

using namespace UploadShareTest;

namespace {

// The size-limit rows use whole multiples of this, written as sparse files so they take little
// real disk space.
const qint64 kMiB = 1024 * 1024;
// The request types that SigUploadProgress and sigUploadActionResponse carry for the cover and
// description picture uploads. The progress test tells the two replies apart by these types.
const QString kCoverType = QStringLiteral("HttpRequestUploadActionHeadImg");
const QString kDescType = QStringLiteral("HttpRequestUploadActionDescImg");

} // namespace

class TestUploadDetails : public QObject
{
    Q_OBJECT
private:
    // Rebuilt for every test by init(); the loopback service is started once in initTestCase().
    ShareFixture m_share;

    // The cover and description picture chosen and answered.
    void choosePictures(ChooserScript& choosers, QSignalSpy& replies)
    {
        // Each call writes a PNG of its own colour and queues it for that area's chooser.
        m_share.chooseCover(choosers, m_share.writeFile("cover.png", pngBytes(Qt::darkCyan)));
        m_share.chooseDescription(choosers, m_share.writeFile("desc.jpg", pngBytes(Qt::darkYellow)));
        // Both replies are awaited, so the upload button's state has settled before the caller
        // goes on.
        QVERIFY(m_share.waitForImageReplies(replies, 2));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_share.startService(), qPrintable(m_share.service.errorString()));
    }

    void init()
    {
        m_share.build();
        // The test videos are no videos: no decoder would read them before its time limit.
        CVideoCapture::setScript([](const QString&, const QString&, int, int) { return false; });
    }

    void cleanup()
    {
        // Cleared before the dialogs go, so this test's script does not outlast it.
        CVideoCapture::setScript(nullptr);
        m_share.tearDown();
    }

    void uploadRefuses_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("warning"); // empty: the record goes out

        // Each row leaves out or spoils just one field, with every other field filled, so the
        // warning must be that field's.
        QTest::newRow("no cover") << "cover" << "action cover image does not exist";
        QTest::newRow("blank title") << "title" << "action name does not exist";
        QTest::newRow("no category") << "category" << "action type does not exist";
        QTest::newRow("no description") << "description" << "action desc file does not exist";
        QTest::newRow("blank introduction") << "introduction" << "Action info is empty";
        // The limit is 200 characters: 200 goes through and 201 is refused. The 300 row shows that
        // the box takes the whole text and the refusal comes only on upload.
        QTest::newRow("introduction of 201 characters")
            << "201" << "Action Introduction is larger than 200 character!";
        QTest::newRow("introduction of 300 characters: typed, refused")
            << "300" << "Action Introduction is larger than 200 character!";
        QTest::newRow("introduction of 200 characters") << "200" << "";
    }

    void uploadRefuses()
    {
        QFETCH(QString, missing);
        QFETCH(QString, warning);

        ChooserScript choosers;
        QSignalSpy replies(m_share.hub.get(), &CActUpdateMangr::sigUploadActionResponse);
        m_share.startShare(choosers);
        if (missing != "cover")
            m_share.chooseCover(choosers, m_share.writeFile("cover.png", pngBytes(Qt::darkCyan)));
        if (missing != "description")
            m_share.chooseDescription(choosers, m_share.writeFile("desc.png", pngBytes(Qt::darkYellow)));
        // One picture reply is expected when either picture is left out, two otherwise.
        QVERIFY(m_share.waitForImageReplies(replies, (missing == "cover" || missing == "description") ? 1 : 2));

        // Numeric rows give the introduction's length. Other rows get 0 from toInt and use a fixed
        // text.
        const int length = missing.toInt();
        // A whitespace-only introduction counts as blank, just as a title of spaces does.
        const QString introduction = length > 0 ? QString(length, QChar(0x821e)) // CJK: one code unit each
                                                : missing == "introduction" ? QStringLiteral("  \n\t ")
                                                                            : QStringLiteral("Both arms up");
        m_share.fill(missing == "title" ? QStringLiteral("   ") : QStringLiteral("Robot dance"), introduction);
        // The text box keeps every character given, so any length limit comes from the upload's
        // checks, not from input.
        QCOMPARE(m_share.child2<QTextEdit>("textEdit_actintro")->toPlainText().length(), introduction.length());
        if (missing == "category") {
            // Auto-exclusive radio buttons cannot be unchecked while they are the checked one of
            // their group. Exclusivity is turned off first, so that no category is left chosen.
            for (QRadioButton* radio : m_share.step2->findChildren<QRadioButton*>()) {
                radio->setAutoExclusive(false);
                radio->setChecked(false);
            }
        }
        // Upload is usable in every row; the refusals come from the checks the click runs.
        QVERIFY(m_share.uploadButton()->isEnabled());
        m_share.uploadButton()->click();

        if (warning.isEmpty()) {
            QVERIFY(m_share.service.waitForRequests(kRecordPath, 1, kWait));
            // The 200-character introduction goes out unchanged, as UTF-8 in the record's
            // actionDesciber field.
            QCOMPARE(m_share.records().first().value("actionDesciber"), introduction.toUtf8());
            QTRY_COMPARE_WITH_TIMEOUT(m_share.lastBoxText(), QString("Upload Success"), kWait);
            return;
        }
        QCOMPARE(m_share.lastBoxText(), warning);
        QCOMPARE(CMessageBox::lastShown().icon, QMessageBox::Warning);
        QVERIFY(m_share.step2->isEnabled());
        QVERIFY(m_share.step2->isVisible());
        QVERIFY(!m_share.hint()->isVisible());
        // A short wait gives a record sent by mistake time to arrive before its count is checked
        // as 0.
        QTest::qWait(50);
        QCOMPARE(m_share.service.requestCount(kRecordPath), 0);
    }

    void sizeLimits_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("warning"); // empty: accepted

        // Pictures are refused from exactly 3 MiB, and 3 MiB less one byte passes. Videos are
        // refused from 16 MiB. Each warning is checked in the words the dialog shows.
        QTest::newRow("cover one byte under 3 MiB") << "label_coverpic" << "big.png" << 3 * kMiB - 1 << "";
        QTest::newRow("cover of 3 MiB") << "label_coverpic" << "big.png" << 3 * kMiB
                                        << "File size must be smaller than 2MB";
        QTest::newRow("description picture of 3 MiB")
            << "label_descpic" << "big.jpg" << 3 * kMiB << "File size must be smaller than 2MB";
        QTest::newRow("video one byte under 16 MiB") << "label_descpic" << "big.mp4" << 16 * kMiB - 1 << "";
        QTest::newRow("video of 16 MiB") << "label_descpic" << "big.mp4" << 16 * kMiB
                                         << "File size must be smaller than 15MB";
    }

    void sizeLimits()
    {
        QFETCH(QString, area);
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, warning);

        ChooserScript choosers;
        m_share.startShare(choosers);
        const QString path = m_share.file(name);
        // Sparse, so a file of several MiB costs almost no disk.
        QVERIFY(writeSparse(path, size));
        // Counted before the choice, so only replies the choice causes are compared.
        const int imagesBefore = m_share.imageReplies();
        choosers.answers << path;
        m_share.pressArea(area.toLatin1().constData());

        const bool video = name.endsWith(".mp4");
        if (warning.isEmpty()) {
            QCOMPARE(CMessageBox::shown().size(), 0);
            if (video) {
                QTRY_COMPARE_WITH_TIMEOUT(m_share.cloudFinished->size(), 1, kWait);
                QCOMPARE(m_share.cloudFinished->first().at(1).toBool(), true);
                // An accepted video is stored in the cloud store under 45/<share id>.mp4, with no
                // picture request.
                QVERIFY(m_share.store->hasObject(QStringLiteral("45/%1.mp4").arg(m_share.step1->getActionID())
                                                     .toStdString()));
            } else {
                QVERIFY(m_share.service.waitForRequests(kImagePath, imagesBefore + 1, kWait));
            }
            return;
        }
        QCOMPARE(m_share.lastBoxText(), warning);
        QTest::qWait(50);
        QCOMPARE(m_share.imageReplies(), imagesBefore);
        QCOMPARE(m_share.cloudFinished->size(), 0);
        // A refused choice must leave the cloud upload handle free for the next upload.
        QVERIFY(CQiniuUpoadHandle::isEnableUpload());
    }

    void descriptionKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // picture, video or none

        // The kind follows the file's last suffix in any letter case, so clip.mp4.png is a
        // picture. Partial suffixes, a name with no dot and a name ending in a dot are taken as
        // neither.
        QTest::newRow("clip.MP4") << "clip.MP4" << "video";
        QTest::newRow("photo.JPG") << "photo.JPG" << "picture";
        QTest::newRow("shot.Png") << "shot.Png" << "picture";
        QTest::newRow("clip.mp4.png") << "clip.mp4.png" << "picture";
        QTest::newRow("a part of a suffix: a.pn") << "a.pn" << "none";
        QTest::newRow("a part of a suffix: a.mp") << "a.mp" << "none";
        QTest::newRow("no suffix") << "png" << "none";
        QTest::newRow("a dot alone") << "photo." << "none";
    }

    void descriptionKinds()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);

        ChooserScript choosers;
        QSignalSpy replies(m_share.hub.get(), &CActUpdateMangr::sigUploadActionResponse);
        m_share.startShare(choosers);
        // Videos are plain filler bytes, which the failing capture script lets through. Pictures
        // are real PNG data.
        const QString path = m_share.writeFile(name, kind == "video" ? QByteArray(1000, 'v') : pngBytes(Qt::gray));
        const int imagesBefore = m_share.imageReplies();
        m_share.chooseDescription(choosers, path);
        // The one chooser names both kinds with their three patterns.
        QCOMPARE(choosers.asked.last(), (QStringList{"Open File", "/", "Video File/Image File(*.mp4 *.png *.jpg)"}));
        QCOMPARE(CMessageBox::shown().size(), 0);

        if (kind == "video") {
            QTRY_COMPARE_WITH_TIMEOUT(m_share.cloudFinished->size(), 1, kWait);
            QCOMPARE(m_share.imageReplies(), imagesBefore);
        } else if (kind == "picture") {
            QVERIFY(m_share.waitForImageReplies(replies, 1));
            const LoopbackWebService::Request request = m_share.service.requestsTo(kImagePath).last();
            // Description pictures are sent with imageType 2 under the file's own name.
            QCOMPARE(request.form.value("imageType"), QByteArray("2"));
            QCOMPARE(request.fileNames.value("file"), name);
        } else {
            QTest::qWait(50);
            QCOMPARE(m_share.imageReplies(), imagesBefore);
            QCOMPARE(m_share.cloudFinished->size(), 0);
        }
        // Usable again once the description has answered, or when it was not taken.
        QTRY_VERIFY_WITH_TIMEOUT(m_share.uploadButton()->isEnabled(), kWait);
    }

    void uploadButtonFollowsTheDescription()
    {
        ChooserScript choosers;
        QSignalSpy replies(m_share.hub.get(), &CActUpdateMangr::sigUploadActionResponse);
        m_share.startShare(choosers);
        // A new share with no description chosen starts with upload usable.
        QVERIFY(m_share.uploadButton()->isEnabled());

        // A description under way: not usable until it has answered.
        LoopbackWebService::Reply held;
        // The service keeps this reply until releaseHeld(), so the description stays under way.
        // Its body carries an image address, so once released it completes the description.
        held.hold = true;
        held.body = R"({"info":"0000","models":{"imageType":"2","imageUrl":"/img/held.png"}})";
        m_share.service.scriptReply(kImagePath, held, 1);
        m_share.chooseDescription(choosers, m_share.writeFile("desc.png", pngBytes(Qt::gray)));
        // Waits until the service really holds the request, so the button is checked while the
        // upload is in flight.
        QTRY_COMPARE_WITH_TIMEOUT(m_share.service.heldCount(), 1, kWait);
        QVERIFY(!m_share.uploadButton()->isEnabled());
        // Cancelling another choice meanwhile keeps it so.
        m_share.chooseDescription(choosers, QString());
        QVERIFY(!m_share.uploadButton()->isEnabled());
        m_share.service.releaseHeld();
        QVERIFY(m_share.waitForImageReplies(replies, 1));
        QVERIFY(m_share.uploadButton()->isEnabled());

        // A complete description held: a cancelled or refused choice leaves it usable.
        m_share.chooseDescription(choosers, QString());
        QVERIFY(m_share.uploadButton()->isEnabled());
        // A sparse 5 MiB picture is over the picture limit and is refused at once.
        QVERIFY(writeSparse(m_share.file("huge.png"), 5 * kMiB));
        m_share.chooseDescription(choosers, m_share.file("huge.png"));
        QCOMPARE(m_share.lastBoxText(), QString("File size must be smaller than 2MB"));
        QVERIFY(m_share.uploadButton()->isEnabled());

        // A description whose reply brings no address is no description: choose again.
        LoopbackWebService::Reply refused;
        // A 500 reply with an HTML body brings no image address. The description is not taken, and
        // upload stays disabled until a new choice succeeds.
        refused.status = 500;
        refused.body = "<html>Internal error</html>";
        refused.contentType = "text/html";
        m_share.service.scriptReply(kImagePath, refused, 1);
        m_share.chooseDescription(choosers, m_share.file("desc.png"));
        QVERIFY(m_share.waitForImageReplies(replies, 2));
        QVERIFY(!m_share.uploadButton()->isEnabled());
        // This choice gets the service's normal reply, which brings an address and makes upload
        // usable again.
        m_share.chooseDescription(choosers, m_share.file("desc.png"));
        QVERIFY(m_share.waitForImageReplies(replies, 3));
        QVERIFY(m_share.uploadButton()->isEnabled());
    }

    void busyCloudStoreRefusesEvenPictures()
    {
        ChooserScript choosers;
        m_share.startShare(choosers);
        const QString video = m_share.writeFile("other.mp4", QByteArray(2000, 'v'));
        // Holding blocks keeps both direct video uploads running, so the cloud store is busy when
        // the picture is chosen.
        m_share.store->holdBlocks();
        QString url;
        QVERIFY(m_share.hub->UploadActionDescVideo(video, 901, kUserId, -1, url, nullptr) >= 0);
        QVERIFY(m_share.hub->UploadActionDescVideo(video, 902, kUserId, -1, url, nullptr) >= 0);
        QVERIFY(m_share.store->waitForHeldBlocks(2, kWait));
        const int imagesBefore = m_share.imageReplies();

        m_share.chooseDescription(choosers, m_share.writeFile("desc.png", pngBytes(Qt::gray)));
        // While the store is busy, even a picture, which goes to the web service rather than the
        // store, is refused with the busy warning and nothing is sent.
        QCOMPARE(m_share.lastBoxText(), QString("Upload file is busy. please try again later."));
        m_share.store->release();
        QTRY_COMPARE_WITH_TIMEOUT(m_share.cloudFinished->size(), 2, kWait);
        QCOMPARE(m_share.imageReplies(), imagesBefore);
        QVERIFY(m_share.uploadButton()->isEnabled()); // nothing was held before
        // Free again: the same choice goes.
        m_share.chooseDescription(choosers, m_share.file("desc.png"));
        // Once the store has finished, the same file is accepted and sent.
        QVERIFY(m_share.service.waitForRequests(kImagePath, imagesBefore + 1, kWait));
    }

    void percentagesShown_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QStringList>("texts");

        // Traced for the cover: 1 shows 1%, and 0 is lower so 1% stays. 50 shows, 49 keeps 50%, 99
        // shows, 100 blanks the area as complete and 150 keeps it blank. For the description, 120
        // blanks it and the later 99 brings no figure back.
        QTest::newRow("cover") << "label_coverpic" << QList<int>{1, 0, 50, 49, 99, 100, 150}
                               << QStringList{"1%", "1%", "50%", "50%", "99%", "", ""};
        QTest::newRow("description") << "label_descpic" << QList<int>{7, 120, 99}
                                     << QStringList{"7%", "", ""};
    }

    void percentagesShown()
    {
        QFETCH(QString, area);
        QFETCH(QList<int>, values);
        QFETCH(QStringList, texts);

        QLabel* label = m_share.child2<QLabel>(area.toLatin1().constData());
        // Before any progress, each area shows its translated prompt below two blank lines.
        QCOMPARE(label->text(), area == "label_coverpic" ? "\n\n" + WidgetUpload::tr("add cover")
                                                          : "\n\n" + WidgetUpload::tr("picture/video"));
        // Each text must use the bold font CFont::getFont gives for the dialog's font. It is
        // compared by point size and pixel size, since a QFont sets only one of them and reports
        // the other as -1.
        const QFont bold = CFont::getFont(m_share.step2->font(), 6, true);
        for (int i = 0; i < values.size(); ++i) {
            if (area == "label_coverpic")
                m_share.step2->repainUploadPercentCover(values.at(i));
            else
                m_share.step2->repainUploadPercentDesc(values.at(i));
            QCOMPARE(label->text(), texts.at(i));
            QVERIFY(label->font().bold());
            QCOMPARE(label->font().pointSizeF(), bold.pointSizeF());
            QCOMPARE(label->font().pixelSize(), bold.pixelSize());
        }
    }

    void videoStillShownAndNothingLeft()
    {
        ChooserScript choosers;
        m_share.startShare(choosers);
        QStringList asked;
        // Records what the dialog asks for and writes a 64 by 48 magenta still where asked, so the
        // test can see that still reach the area.
        CVideoCapture::setScript([&asked](const QString& video, const QString& image, int second, int timeoutMs) {
            asked << video << image << QString::number(second) << QString::number(timeoutMs);
            QImage still(64, 48, QImage::Format_RGB32);
            still.fill(Qt::magenta);
            return still.save(image);
        });
        const QString video = m_share.writeFile("clip.mp4", QByteArray(3000, 'v'));
        m_share.chooseDescription(choosers, video);

        const QString still = CConfigs::getLocalTempPath("captureImg.png");
        // The capture is asked for the video's native path, the temporary captureImg.png, second 1
        // and a 5,000 ms limit.
        QCOMPARE(asked, (QStringList{QDir::toNativeSeparators(video), still, "1", "5000"}));
        auto* area = m_share.child2<CImageLabel>("label_descpic");
        QCOMPARE(area->picture().size(), QSize(64, 48));
        QCOMPARE(area->picture().toImage().pixelColor(10, 10), QColor(Qt::magenta));
        // 1% is shown while the video is still going to the cloud store.
        QCOMPARE(area->text(), QString("1%"));
        // No grabber and no still outlive the choice.
        QCOMPARE(CVideoCapture::liveCount(), 0);
        QVERIFY(!QFileInfo::exists(still));
        QTRY_COMPARE_WITH_TIMEOUT(m_share.cloudFinished->size(), 1, kWait);
        QCOMPARE(area->text(), QString()); // complete
    }

    // Only the reports of the dialog's own picture uploads move their areas: another
    // request's, another kind's under the same id, one without a total or one below the
    // value shown change nothing; the record's type under a picture's id is no record.
    void progressOfItsOwnUploadsOnly()
    {
        ChooserScript choosers;
        m_share.startShare(choosers);
        // The service unreachable: both picture uploads end without progress of their own,
        // so their areas stay at 1 %.
        QTcpServer closed;
        // Listening and then closing yields a port nothing listens on, so requests to it fail at
        // once instead of waiting.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString unreachable = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        const QString server = g_sServer;
        // Swapped only for these two uploads and restored before the QVERIFY. A failed wait then
        // cannot leave later tests pointed at the closed port.
        g_sServer = unreachable;
        QSignalSpy replies(m_share.hub.get(), &CActUpdateMangr::sigUploadActionResponse);
        m_share.chooseCover(choosers, m_share.writeFile("cover.png", pngBytes(Qt::darkCyan)));
        m_share.chooseDescription(choosers, m_share.writeFile("desc.jpg", pngBytes(Qt::darkYellow)));
        const bool ended = m_share.waitForImageReplies(replies, 2);
        g_sServer = server;
        QVERIFY(ended);
        // No picture request reached the loopback service.
        QCOMPARE(m_share.service.requestCount(kImagePath), 0);
        int coverId = -1;
        int descId = -1;
        for (const QList<QVariant>& reply : replies)
            (reply.at(0).toString() == kCoverType ? coverId : descId) = reply.at(1).toInt();
        QVERIFY(coverId != -1 && descId != -1 && coverId != descId);
        QLabel* cover = m_share.child2<QLabel>("label_coverpic");
        QLabel* desc = m_share.child2<QLabel>("label_descpic");
        QCOMPARE(cover->text(), QStringLiteral("1%"));
        QCOMPARE(desc->text(), QStringLiteral("1%"));

        const qlonglong shareId = m_share.step1->getActionID();
        // Larger than both ids, so no upload of this dialog uses it.
        const int foreign = qMax(coverId, descId) + 1000;
        const QString info = QStringLiteral("HttpRequestUploadActionInfo");
        struct Report {
            QString type;
            int id;
            qlonglong sent;
            qlonglong total;
            QString cover;
            QString desc;
            int logged; // the percentage logged; -1: nothing
        };
        // Only a report whose type and id belong to the same upload and whose total is above 0 is
        // taken. Taken reports are logged, and 509 of 1000 truncates to 50. The later 40 is
        // logged, but the area keeps 50%. 100 of 100 blanks the description.
        const Report reports[] = {
            {kCoverType, foreign, 90, 100, "1%", "1%", -1},  // another request
            {kCoverType, descId, 90, 100, "1%", "1%", -1},   // the description's id
            {kDescType, coverId, 90, 100, "1%", "1%", -1},   // the cover's id as a description
            {kCoverType, coverId, 50, 0, "1%", "1%", -1},    // no total
            {kCoverType, coverId, 50, -1, "1%", "1%", -1},
            {kCoverType, coverId, 509, 1000, "50%", "1%", 50}, // truncated
            {kCoverType, coverId, 40, 100, "50%", "1%", 40},   // lower: logged, not shown
            {info, coverId, 100, 100, "50%", "1%", -1},        // no record was sent
            {kDescType, descId, 7, 100, "50%", "7%", 7},
            {kDescType, descId, 100, 100, "50%", "", 100},     // complete: no figure
        };
        ServiceTest::LogCapture log;
        QStringList expectedLog;
        for (const Report& report : reports) {
            emit m_share.hub->SigUploadProgress(report.type, report.id, shareId, report.sent, report.total);
            QCOMPARE(cover->text(), report.cover);
            QCOMPARE(desc->text(), report.desc);
            if (report.logged >= 0)
                expectedLog << QStringLiteral("UploadType:%1, ActionID:%2, Percent:%3%")
                                   .arg(report.type)
                                   .arg(shareId)
                                   .arg(report.logged);
        }
        // The log holds one line per taken report, in the order sent, including the lower value
        // that was not shown.
        QCOMPARE(log.lines().filter("UploadType:"), expectedLog);
        // Neither the failed uploads nor the scripted reports raise a message box.
        QVERIFY(CMessageBox::shown().isEmpty());
    }

    void screenshot()
    {
        ChooserScript choosers;
        QSignalSpy replies(m_share.hub.get(), &CActUpdateMangr::sigUploadActionResponse);
        m_share.startShare(choosers);
        QVERIFY(QTest::qWaitForWindowExposed(m_share.step2.get()));
        // The first shot shows the empty form.
        QVERIFY(NelvoTest::saveArtifact(m_share.step2->grab().toImage(), "upload_step2_new.png"));
        choosePictures(choosers, replies);
        m_share.fill(QStringLiteral("Robot dance"), QString::fromUtf8("两只手臂举起, 然后转圈。"));
        // Reports the description complete, so the area shows the picture without a figure.
        m_share.step2->repainUploadPercentDesc(100);
        QVERIFY(QTest::qWaitForWindowExposed(m_share.step2.get()));
        // The dialog has a fixed 663 by 587 size.
        QCOMPARE(m_share.step2->size(), QSize(663, 587));
        QVERIFY(!m_share.child2<QPushButton>("pbClose_Win")->isVisible());
        QVERIFY(m_share.child2<QRadioButton>("radioButton_dance")->isChecked());
        QVERIFY(NelvoTest::saveArtifact(m_share.step2->grab().toImage(), "upload_step2.png"));
    }
};

NELVO_TEST_MAIN(TestUploadDetails)
#include "tst_uploaddetails.moc"
