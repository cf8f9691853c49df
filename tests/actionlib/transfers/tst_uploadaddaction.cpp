// Upload step 1 against the loopback web service: what "Next" refuses (each warning, nothing
// uploaded, no copy left behind), the package it builds and uploads under the share id
// (exactly <id>.hts and <id>.mp3, whatever the chosen files were called), the title and
// scheme it hands to step 2, the package's end (going back, closing), the progress it
// takes, the action's running time, and a screenshot of the dialog.
#include "../service/DiskFull.h"
#include "../service/ServiceTestSupport.h"
#include "UploadShareFixture.h"

using namespace UploadShareTest;

// Each test gets freshly built dialogs from init(). The service is started once for the whole
// case. The temporary folder is emptied before each test, so tempFiles() sees only what that test
// left.
class TestUploadAddAction : public QObject
{
    Q_OBJECT
private:
    // Holds the loopback service, both upload steps and the chooser, message-box and file helpers
    // that every test uses. build() and tearDown() bracket each test.
    ShareFixture m_share;

    // The field that shows the chosen action file's name. The screenshot test shows it is
    // disabled, so only the chooser fills it.
    QLineEdit* actionField() const { return m_share.child1<QLineEdit>("lineEdit_uploadact"); }

    // The package upload's request id, once the client has reported on it.
    int packageRequestId(QSignalSpy& progress) const
    {
        // Argument 1 of the first SigUploadProgress report is the request id. With no report it
        // returns -2, so the callers' check for a non-negative id fails.
        return progress.isEmpty() ? -2 : progress.first().at(1).toInt();
    }

private slots:
    void initTestCase()
    {
        // On failure the service's own error text is the message.
        QVERIFY2(m_share.startService(), qPrintable(m_share.service.errorString()));
    }

    void init()
    {
        m_share.build();
        m_share.step1->show();
        // Emptied after the dialogs are built, so leftovers from earlier tests cannot show up in
        // this test's tempFiles() checks.
        QDir(CConfigs::getLocalTempDir()).removeRecursively();
    }

    void cleanup() { m_share.tearDown(); }

    void nextRefuses_data()
    {
        QTest::addColumn<QString>("action"); // "" cancels the chooser; "cancel again" cancels a second one
        QTest::addColumn<QString>("audio");  // a null text: no audio chosen
        QTest::addColumn<QString>("spoil");  // what goes wrong after the choice
        QTest::addColumn<QString>("warning");

        // Each row picks the files to choose, then spoils one thing after the choice. The warning
        // must name the step that failed first.
        QTest::newRow("no action file") << "" << QString() << "" << "action file does not exist";
        QTest::newRow("action chooser cancelled after a choice")
            << "cancel again" << QString() << "" << "action file does not exist";
        QTest::newRow("action file gone") << "dance.hts" << QString() << "remove action"
                                          << "action file does not exist";
        QTest::newRow("audio file gone") << "dance.hts" << "music.mp3" << "remove audio"
                                         << "audio file does not exist";
        QTest::newRow("action file is a folder") << "folder.hts" << QString() << "" << "action file copy failed";
        QTest::newRow("audio file is a folder: the action copy goes too")
            << "dance.hts" << "folder.mp3" << "" << "audio file copy failed";
        QTest::newRow("temporary folder unusable") << "dance.hts" << "music.mp3" << "temp is a file"
                                                   << "action file copy failed";
        QTest::newRow("package cannot be written: both copies go")
            << "noise.hts" << "music.mp3" << "disk full" << "file package failed";
    }

    void nextRefuses()
    {
        QFETCH(QString, action);
        QFETCH(QString, audio);
        QFETCH(QString, spoil);
        QFETCH(QString, warning);

        // Every row writes the same files and picks which of them to choose.
        QVERIFY(!m_share.writeFile("dance.hts", htsBytes(35)).isEmpty());
        QVERIFY(!m_share.writeFile("music.mp3", QByteArray(3000, 'm')).isEmpty());
        // Incompressible, so its package is larger than the file.
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        // Fills 64 KiB from a linear congruential sequence seeded with 7, keeping the top byte of
        // each state. The bytes are the same on every run but do not compress.
        quint32 seed = 7;
        for (char& c : noise)
            c = char((seed = seed * 1103515245u + 12345u) >> 24);
        QVERIFY(!m_share.writeFile("noise.hts", noise).isEmpty());
        QDir(m_share.files.path()).mkpath("folder.hts");
        QDir(m_share.files.path()).mkpath("folder.mp3");

        ChooserScript choosers;
        // Chooses dance.hts and then cancels a second chooser. The cancel drops the choice even
        // though the field keeps showing the name, so Next still warns that the action is missing.
        if (action == "cancel again") {
            choosers.answers << m_share.file("dance.hts") << QString();
            m_share.child1<QPushButton>("pushButton_actsel")->click();
            m_share.child1<QPushButton>("pushButton_actsel")->click();
            QCOMPARE(actionField()->text(), QString("dance.hts")); // the name still shows
        } else {
            // An empty answer cancels the chooser.
            choosers.answers << (action.isEmpty() ? QString() : m_share.file(action));
            m_share.child1<QPushButton>("pushButton_actsel")->click();
        }
        if (!audio.isNull()) {
            choosers.answers << m_share.file(audio);
            m_share.child1<QPushButton>("pushButton_audiosel")->click();
        }

        // Read before the spoils, because one of them deletes this folder.
        const QString tempDir = CConfigs::getLocalTempDir();
        std::unique_ptr<DiskFull::FileSizeLimit> diskFull;
        // Each spoil comes after the choice and before Next, so the dialog holds a path that no
        // longer works.
        if (spoil == "remove action")
            QVERIFY(QFile::remove(m_share.file(action)));
        if (spoil == "remove audio")
            QVERIFY(QFile::remove(m_share.file(audio)));
        // A plain file in the folder's place makes every copy into it fail.
        if (spoil == "temp is a file") {
            QVERIFY(QDir(tempDir).removeRecursively());
            QVERIFY(NelvoTest::writeFile(tempDir, "not a folder"));
        }
        if (spoil == "disk full") {
            // The limit is the file's size plus 16 bytes, 65,536 + 16 = 65,552. The copies of
            // noise.hts and music.mp3 fit under it, but the package of incompressible data is
            // larger and cannot be written.
            diskFull = std::make_unique<DiskFull::FileSizeLimit>(noise.size() + 16);
            if (!diskFull->isActive())
                QFAIL("the file size limit could not be set");
        }

        m_share.child1<QPushButton>("pushButton_nextstep")->click();
        // Lifted right after Next, so the checks and cleanup can write freely again.
        diskFull.reset();

        // Exactly one warning box with an empty title. Step 1 stays shown, step 2 hidden, and
        // nothing reaches the package path.
        QCOMPARE(CMessageBox::shown().size(), 1);
        QCOMPARE(CMessageBox::lastShown().icon, QMessageBox::Warning);
        QCOMPARE(CMessageBox::lastShown().title, QString());
        QCOMPARE(m_share.lastBoxText(), warning);
        QVERIFY(m_share.step1->isVisible());
        QVERIFY(!m_share.step2->isVisible());
        QCOMPARE(m_share.service.requestCount(kPackagePath), 0);
        // Here the temporary path is a file rather than a folder, so it is removed instead of
        // listed. That also leaves the next test a usable path.
        if (spoil == "temp is a file") {
            QVERIFY(QFile::remove(tempDir));
        } else {
            // No copy is left behind, even when the action copy had already succeeded before the
            // audio copy or the package failed.
            QCOMPARE(tempFiles(), QStringList());
        }
    }

    void nextPacksAndHandsOver_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("audio"); // null: the audio chooser is cancelled after a choice
        QTest::addColumn<QString>("title");

        // The title is the action file's name up to its first dot, so dance.final.hts gives dance.
        // The package names both files by the share id, not by their own names.
        QTest::newRow("action and music of other names") << "dance.final.hts" << "other tune.mp3" << "dance";
        QTest::newRow("action alone") << QString::fromUtf8("机器人.hts") << QString() << QString::fromUtf8("机器人");
    }

    void nextPacksAndHandsOver()
    {
        QFETCH(QString, action);
        QFETCH(QString, audio);
        QFETCH(QString, title);

        const QByteArray hts = htsBytes(35);
        const QByteArray mp3 = QByteArray("ID3\x03") + QByteArray(5000, '\x7f');
        QVERIFY(!m_share.writeFile(action, hts).isEmpty());
        QVERIFY(!m_share.writeFile("other tune.mp3", mp3).isEmpty());
        QSignalSpy progress(m_share.hub.get(), &CActUpdateMangr::SigUploadProgress);

        ChooserScript choosers;
        // Set before Next so the test can check that step 2 receives the same scheme id.
        m_share.step1->setSchemId(12);
        // For the audio-less row, an audio file is chosen and then a second chooser is cancelled.
        // The cancel must drop the earlier choice, so the package carries only the .hts.
        if (audio.isNull()) {
            choosers.answers << m_share.file("other tune.mp3") << QString();
            m_share.child1<QPushButton>("pushButton_audiosel")->click();
            m_share.child1<QPushButton>("pushButton_audiosel")->click();
        }
        m_share.chooseAndNext(choosers, m_share.file(action), audio.isNull() ? QString() : m_share.file(audio));

        // Each chooser: "Open File" from "/", its one kind offered twice.
        QVERIFY(choosers.asked.contains(QStringList{"Open File", "/", "Action File(*.hts);;Action File(*.hts)"}));
        QVERIFY(choosers.asked.contains(QStringList{"Open File", "/", "Audio File(*.mp3);;Audio File(*.mp3)"}));

        // Handed over: step 2 shown and usable with the title and the scheme.
        QVERIFY(!m_share.step1->isVisible());
        QVERIFY(m_share.step2->isVisible());
        QVERIFY(m_share.step2->isEnabled());
        QCOMPARE(m_share.child2<QLineEdit>("lineEdit_actname")->text(), title);
        QCOMPARE(m_share.step2->m_nSchemId, 12);
        QCOMPARE(CMessageBox::shown().size(), 0);

        // One package in the temporary folder, named by the share id; the copies are gone.
        const qint64 id = m_share.step1->getActionID();
        // The share id is a millisecond time since the epoch, so it must lie within a minute of
        // now.
        QVERIFY(qAbs(QDateTime::currentMSecsSinceEpoch() - id) < 60000);
        const QString zipName = QString::number(id) + ".zip";
        QCOMPARE(tempFiles(), QStringList{zipName});
        QCOMPARE(m_share.step1->getZipPath(),
                 QDir::toNativeSeparators(CConfigs::getLocalTempDir() + "/" + zipName));
        // htsBytes(35) encodes a 35-second action, read back in whole seconds.
        QCOMPARE(m_share.step1->getActTotalTime(), qint64(35));

        // The service has it under the share id, holding the two files under that id.
        QVERIFY(m_share.service.waitForRequests(kPackagePath, 1, kWait));
        const LoopbackWebService::Request request = m_share.service.requestsTo(kPackagePath).first();
        // The form carries the share id and user id as decimal text, next to the package file
        // named <id>.zip.
        QCOMPARE(request.form.value("actionOriginalId"), QByteArray::number(id));
        QCOMPARE(request.form.value("actionUserId"), QByteArray::number(kUserId));
        QCOMPARE(request.fileNames.value("file"), zipName);
        QMap<QString, QByteArray> expected{{QString::number(id) + ".hts", hts}};
        if (!audio.isNull())
            expected.insert(QString::number(id) + ".mp3", mp3);
        // The unpacked archive must hold exactly the renamed files: <id>.hts always, and <id>.mp3
        // only when audio stayed chosen.
        QCOMPARE(unpack(request.form.value("file")), expected);

        // Progress reaches 100 only through SigUploadProgress reports. The first report names the
        // request, so both the percentage and a valid request id are checked.
        QTRY_COMPARE_WITH_TIMEOUT(m_share.step1->m_nUploadPercent, 100, kWait);
        QVERIFY(packageRequestId(progress) >= 0);
    }

    void packageEndsWithTheShare()
    {
        QVERIFY(!m_share.writeFile("dance.hts", htsBytes(12)).isEmpty());
        ChooserScript choosers;
        m_share.chooseAndNext(choosers, m_share.file("dance.hts"), QString());
        const QString first = m_share.step1->getZipPath();
        const qint64 firstId = m_share.step1->getActionID();
        // Remembered so the test can check that going back deletes exactly this package.
        QVERIFY(QFileInfo::exists(first));

        // Back from step 2: the package built last goes; the files stay chosen.
        m_share.child2<QPushButton>("pushButton_prestep")->click();
        QVERIFY(m_share.step1->isVisible());
        QVERIFY(!m_share.step2->isVisible());
        QVERIFY(!QFileInfo::exists(first));
        QCOMPARE(actionField()->text(), QString("dance.hts"));

        // "Next" again: a new share id and package.
        QTest::qWait(2);
        m_share.child1<QPushButton>("pushButton_nextstep")->click();
        QVERIFY(m_share.step2->isVisible());
        QVERIFY(m_share.step1->getActionID() != firstId);
        const QString second = m_share.step1->getZipPath();
        // Only the new package is left; the first went when the test went back.
        QCOMPARE(tempFiles(), QStringList{QFileInfo(second).fileName()});

        // Closing step 2 ends the share: the package goes and step 1 is cleared.
        m_share.child2<QPushButton>("pbClose")->click();
        QVERIFY(!m_share.step2->isVisible());
        QCOMPARE(tempFiles(), QStringList());
        // Closing resets the share id to 0 and clears the chosen action, so the next share starts
        // from nothing.
        QCOMPARE(m_share.step1->getActionID(), qint64(0));
        QCOMPARE(actionField()->text(), QString());

        // A share still under way when the dialogs go: its package goes with them.
        m_share.step1->show();
        m_share.chooseAndNext(choosers, m_share.file("dance.hts"), QString());
        QCOMPARE(tempFiles().size(), 1);
        // Destroying the dialogs mid-share must delete the package too. cleanup() calls tearDown
        // once more afterwards.
        m_share.tearDown();
        QCOMPARE(tempFiles(), QStringList());
    }

    void progressOfItsOwnPackageOnly()
    {
        QVERIFY(!m_share.writeFile("dance.hts", htsBytes(12)).isEmpty());
        QSignalSpy progress(m_share.hub.get(), &CActUpdateMangr::SigUploadProgress);
        ChooserScript choosers;
        m_share.chooseAndNext(choosers, m_share.file("dance.hts"), QString());
        // Waits for the real upload to end, so no late report from it can change the percentage
        // during the scripted reports.
        QTRY_COMPARE_WITH_TIMEOUT(m_share.step1->m_nUploadPercent, 100, kWait);
        const int id = packageRequestId(progress);
        const qlonglong actionId = m_share.step1->getActionID();
        const QString type = QStringLiteral("HttpRequestUploadActionFile");

        // Lowered by hand: an applied report shows as a change, and an ignored one leaves 10.
        m_share.step1->m_nUploadPercent = 10;
        ServiceTest::LogCapture log;
        struct Report {
            int id;
            qlonglong sent;
            qlonglong total;
            int expected;
        };
        // Only the last report counts: 609 of 1000 is 60.9 %, shown as 60 because the division
        // truncates. Another request's id, a total of 0 or -1, and a value below the one shown all
        // leave 10.
        const Report reports[] = {
            {id + 1, 90, 100, 10}, // another request
            {id, 50, 0, 10},       // no total
            {id, 50, -1, 10},
            {id, 5, 100, 10},      // lower
            {id, 609, 1000, 60},   // truncated
        };
        for (const Report& report : reports) {
            emit m_share.hub->SigUploadProgress(type, report.id, actionId, report.sent, report.total);
            QCOMPARE(m_share.step1->m_nUploadPercent, report.expected);
        }
        // Only the applied report is logged; the ignored ones write no log line.
        QCOMPARE(log.lines().filter("UploadType:"), QStringList{QStringLiteral("UploadType:HttpRequestUploadActionFile, ActionID:%1, Percent:60%")
                                              .arg(actionId)});
    }

    void actionRunningTime_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<qint64>("seconds");

        // A 32-byte file has no room for the time and gives -1, as does an empty file. A file
        // removed after it was chosen gives 0.
        QTest::newRow("35 s") << htsBytes(35) << true << qint64(35);
        // The four bytes at offset 32 are replaced with the time the row comment gives, 1,999 ms.
        // It must come back as 1 s, because the time is truncated to whole seconds.
        QTest::newRow("whole seconds, truncated") << htsBytes(2).replace(32, 4, QByteArray("\xcf\x07\0\0", 4)) << true
                                                  << qint64(1); // 1,999 ms
        QTest::newRow("too short to carry a time") << QByteArray(32, '\x11') << true << qint64(-1);
        QTest::newRow("empty") << QByteArray() << true << qint64(-1);
        QTest::newRow("missing") << QByteArray() << false << qint64(0);
    }

    void actionRunningTime()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        QFETCH(qint64, seconds);

        const QString path = m_share.file("timed.hts");
        QVERIFY(NelvoTest::writeFile(path, bytes));
        ChooserScript choosers;
        choosers.answers << path;
        m_share.child1<QPushButton>("pushButton_actsel")->click();
        // Removed after the choice, so the time is read from a path that no longer exists.
        if (!exists)
            QVERIFY(QFile::remove(path));
        QCOMPARE(m_share.step1->getActTotalTime(), seconds);
    }

    void nextWithoutStep2DoesNothing()
    {
        // With no step 2 to hand over to, Next must do nothing at all: no warning, no package, no
        // share id and no upload.
        m_share.step1->m_pWidgetUpload = nullptr;
        QVERIFY(!m_share.writeFile("dance.hts", htsBytes(12)).isEmpty());
        ChooserScript choosers;
        m_share.chooseAndNext(choosers, m_share.file("dance.hts"), QString());
        QVERIFY(m_share.step1->isVisible());
        QCOMPARE(CMessageBox::shown().size(), 0);
        QCOMPARE(tempFiles(), QStringList());
        QCOMPARE(m_share.step1->getActionID(), qint64(0));
        QCOMPARE(m_share.service.requestCount(kPackagePath), 0);
    }

    void screenshot()
    {
        QVERIFY(!m_share.writeFile("dance.final.hts", htsBytes(35)).isEmpty());
        QVERIFY(!m_share.writeFile("summer tune.mp3", QByteArray(100, 'm')).isEmpty());
        ChooserScript choosers;
        // The two answers are taken in order by the two buttons clicked below.
        choosers.answers << m_share.file("dance.final.hts") << m_share.file("summer tune.mp3");
        m_share.child1<QPushButton>("pushButton_actsel")->click();
        m_share.child1<QPushButton>("pushButton_audiosel")->click();
        QVERIFY(QTest::qWaitForWindowExposed(m_share.step1.get()));
        // The remark row stays hidden.
        QVERIFY(!m_share.child1<QLabel>("label_remark")->isVisible());
        QVERIFY(!m_share.child1<QLabel>("label_remarktext")->isVisible());
        QVERIFY(!m_share.child1<QPushButton>("pbClose_Win")->isVisible());
        // The name field stays disabled while filled.
        QVERIFY(!actionField()->isEnabled());
        // The dialog has a fixed 663 by 409 size.
        QCOMPARE(m_share.step1->size(), QSize(663, 409));
        QVERIFY(NelvoTest::saveArtifact(m_share.step1->grab().toImage(), "upload_step1.png"));
    }
};

NELVO_TEST_MAIN(TestUploadAddAction)
#include "tst_uploadaddaction.moc"
