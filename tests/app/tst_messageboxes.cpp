// The message boxes of the Save As dialog and of the two upload steps, each opened from its
// real dialog while the main window runs (the upload steps are the window's own), against
// the loopback web service and cloud store: every box is rendered as it would show, and its
// text must stand out from its background (contrast ratio 4.5 or more, sampled from the
// picture). The pictures go to <build>/artifacts/.
#include "../actionlib/transfers/UploadShareFixture.h"

#include "AppTestSupport.h"
#include "CFilesSaveAsUI.h"
#include "IVEXMotionEditor.h"
#include "MainWindowWidget.h"
#include "RobotController.h"
#include "VEXLogin.h"

#include <QDialog>
#include <QRegularExpression>

using namespace UploadShareTest;

namespace {

const QString kCoverType = QStringLiteral("HttpRequestUploadActionHeadImg");

// The Save As dialog's button a row presses.
const char* const kSaveLocal = "pushButtonSaveLocal";
// Pressed in the "File upload failed" and "Upload completed" rows; every other Save As row presses
// kSaveLocal.
const char* const kSaveAndUpload = "pushButtonSaveAndUpLoad";

} // namespace

// Each data row names a dialog and the start of a box's text. openBox drives that dialog until the
// box shows, and readableWhereverOpened then checks that exactly one box was shown and measures
// its contrast.
class TestMessageBoxes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void readableWhereverOpened_data();
    void readableWhereverOpened();

private:
    // Runs the window's own Save As command, typing name and folder into its dialog and
    // pressing button.
    void saveAs(const QString& name, const QString& folder, const char* button);
    // Opens the box of the row in its dialog.
    void openBox(const QString& dialog, const QString& text);

    // Holds the loopback service, the hub and both upload steps. initTestCase starts and builds
    // it, and cleanupTestCase disowns the steps before the window is deleted, then tears it down.
    ShareFixture m_share;
    // These three are made afresh in init and reset in cleanup, so every row starts with new
    // choosers, an empty reply spy and a new temporary folder.
    std::unique_ptr<ChooserScript> m_choosers;
    std::unique_ptr<QSignalSpy> m_replies;
    std::unique_ptr<QTemporaryDir> m_dir;
    MainWindowWidget* m_window = nullptr;
};

void TestMessageBoxes::initTestCase()
{
    QVERIFY2(m_share.startService(), qPrintable(m_share.service.errorString()));
    m_share.build();
    // The upload steps run as a logged-in user with the fixture's kUserId; cleanupTestCase puts
    // g_userinfo back to a default USERINFO.
    g_userinfo.m_bLogin = true;
    g_userinfo.m_nUserID = kUserId;
    QVERIFY(CreateRobotController(nullptr));

    m_window = MainWindowWidget::instance();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    auto* step1 = m_window->findChild<WidgetUploadAddAction*>();
    auto* step2 = m_window->findChild<WidgetUpload*>();
    // Both steps must be children of the window itself, so the boxes come from the window's own
    // steps.
    QVERIFY(step1 && step2 && step1->parentWidget() == m_window && step2->parentWidget() == m_window);
    m_share.adopt(step1, step2);

    // The window's project: frames a robot file can be made of.
    const QByteArray project = NelvoTest::readFile(NelvoTest::fixturePath("actionfiles/project_v2_model16.aesx"));
    QVERIFY(!project.isEmpty());
    // SetData is given a writable copy's data and size, and project itself is left as read.
    QByteArray copy = project;
    m_window->motionEditor()->SetData(copy.data(), copy.size());
    // Turns on rendering of shown boxes; the picture and rectangles checked in
    // readableWhereverOpened come from it, and cleanupTestCase turns it off.
    CMessageBox::setRenderShown(true);
}

void TestMessageBoxes::cleanupTestCase()
{
    CMessageBox::setRenderShown(false);
    m_share.disown();
    delete m_window;
    m_window = nullptr;
    m_share.tearDown();
    g_userinfo = USERINFO();
}

void TestMessageBoxes::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_choosers = std::make_unique<ChooserScript>();
    m_replies = std::make_unique<QSignalSpy>(m_share.hub.get(), &CActUpdateMangr::sigUploadActionResponse);
    m_share.service.clearScripts();
    m_share.service.clearRequests();
    CMessageBox::clearShown();
}

void TestMessageBoxes::cleanup()
{
    // Drops any answer a failed row left behind, so no later modal dialog is answered by this
    // row's script.
    CModalRunner::setDialogAnswer({});
    // Held replies are released and waited for, up to kWait, so none of them lands in the next
    // row.
    m_share.service.releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(m_share.service.heldCount(), 0, kWait);
    // Both steps back to their start, as their close leaves them.
    m_share.step2->hide();
    m_share.step2->ClearContents();
    m_share.step2->initUI();
    m_share.step1->ClearContents();
    m_share.step1->hide();
    m_share.step2->setEnabled(true);
    m_replies.reset();
    m_choosers.reset();
    m_dir.reset();
}

// The answer lambda captures name, folder and button by reference, so it is cleared right after
// slotSaveAs returns and never outlives them. It returns Rejected once the button has been
// pressed.
void TestMessageBoxes::saveAs(const QString& name, const QString& folder, const char* button)
{
    CModalRunner::setDialogAnswer([&](QDialog& dialog) {
        dialog.show();
        AppTest::fillAndPress(static_cast<CFilesSaveAsUI&>(dialog), name, folder, button);
        return int(QDialog::Rejected);
    });
    m_window->slotSaveAs();
    CModalRunner::setDialogAnswer({});
}

// For Save As rows the text must match one of openBox's branches exactly; otherwise no box opens
// and the check for one shown box fails.
void TestMessageBoxes::readableWhereverOpened_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("text"); // the box's text, or its start
    const QString saveAs = QStringLiteral("Save As");
    QTest::newRow("Save As: no name") << saveAs << "File name is empty";
    QTest::newRow("Save As: no folder") << saveAs << "File path is empty";
    QTest::newRow("Save As: file exists") << saveAs << "File exists";
    QTest::newRow("Save As: not written") << saveAs << "Save the file failed";
    QTest::newRow("Save As: upload failed") << saveAs << "File upload failed";
    QTest::newRow("Save As: upload completed") << saveAs << "Upload completed";
    const QString step1 = QStringLiteral("step 1");
    QTest::newRow("step 1: no action file") << step1 << "action file does not exist";
    QTest::newRow("step 1: no audio file") << step1 << "audio file does not exist";
    const QString step2 = QStringLiteral("step 2");
    QTest::newRow("step 2: no cover") << step2 << "action cover image does not exist";
    QTest::newRow("step 2: cover too large") << step2 << "File size must be smaller than";
    QTest::newRow("step 2: no title") << step2 << "action name does not exist";
    QTest::newRow("step 2: no description") << step2 << "action desc file does not exist";
    QTest::newRow("step 2: no introduction") << step2 << "Action info is empty";
    QTest::newRow("step 2: introduction too long") << step2 << "Action Introduction is larger than";
    QTest::newRow("step 2: record refused") << step2 << "File upload failed";
    QTest::newRow("step 2: upload success") << step2 << "Upload Success";
}

void TestMessageBoxes::openBox(const QString& dialog, const QString& text)
{
    // Neither path exists yet. "projects" is made only by the File exists row, and "blocked" is
    // written as a plain file so nothing can be made beneath it.
    const QString folder = m_dir->filePath("projects");
    const QString blocked = m_dir->filePath("blocked");
    if (dialog == "Save As") {
        if (text == "File name is empty") {
            saveAs(QString(), folder, kSaveLocal);
        } else if (text == "File path is empty") {
            saveAs("tune", QString(), kSaveLocal);
        } else if (text == "File exists") {
            QVERIFY(QDir().mkpath(folder) && NelvoTest::writeFile(folder + "/tune.aesx", "an older project"));
            // The overwrite question is answered Cancel, so the save stops at that box and the
            // older file stays.
            CMessageBox::scriptAnswers({QMessageBox::Cancel});
            saveAs("tune", folder, kSaveLocal);
        } else if (text == "Save the file failed" || text == "File upload failed") {
            // A file stands where the folder would be made.
            QVERIFY(NelvoTest::writeFile(blocked, "a file"));
            // The only difference between the two rows is pressing kSaveAndUpload instead of
            // kSaveLocal.
            saveAs("tune", blocked + "/inner", text == "File upload failed" ? kSaveAndUpload : kSaveLocal);
        } else if (text == "Upload completed") {
            // A reply with info "0000" is scripted for the package upload; its box comes later, so
            // it is waited for.
            m_share.service.scriptReply(kPackagePath, LoopbackWebService::Reply{200, R"({"info":"0000"})"});
            saveAs("tune", folder, kSaveAndUpload);
            QTRY_VERIFY_WITH_TIMEOUT(!CMessageBox::shown().isEmpty(), kWait);
        }
        return;
    }

    // Every step row starts at step 1; the first two rows fail there, before startShare moves on
    // to step 2.
    m_share.step1->show();
    if (text == "action file does not exist") {
        m_share.child1<QPushButton>("pushButton_nextstep")->click();
        return;
    }
    if (text == "audio file does not exist") {
        // The action file exists but the audio file does not, so the check fails on the audio.
        m_share.chooseAndNext(*m_choosers, m_share.writeFile("dance.hts", htsBytes(12)), m_share.file("gone.mp3"));
        return;
    }

    m_share.startShare(*m_choosers);
    QVERIFY(m_share.step2->isVisible());
    if (text == "action cover image does not exist") {
        m_share.uploadButton()->click();
        return;
    }
    if (text == "File size must be smaller than") {
        const QString huge = m_share.file("huge.png");
        // Sparse, so no bytes are written: with a limit of 2 MiB, for example, the file is 3 *
        // 1024 * 1024 = 3145728 bytes long.
        QVERIFY(writeSparse(huge, qint64(WidgetUpload::kPictureLimitMiB + 1) * 1024 * 1024));
        m_share.chooseCover(*m_choosers, huge);
        return;
    }
    m_share.chooseCover(*m_choosers, m_share.writeFile("cover.png", pngBytes(Qt::darkCyan)));
    // The cover's upload reply must come first; after the description the count to wait for
    // becomes 2.
    QVERIFY(m_share.waitForImageReplies(*m_replies, 1));
    if (text == "action name does not exist") {
        m_share.fill(QString(), QString()); // step 1 proposed the action file's name
        m_share.uploadButton()->click();
        return;
    }
    m_share.fill("Robot dance", QString());
    if (text == "action desc file does not exist") {
        m_share.uploadButton()->click();
        return;
    }
    m_share.chooseDescription(*m_choosers, m_share.writeFile("desc.png", pngBytes(Qt::darkYellow)));
    QVERIFY(m_share.waitForImageReplies(*m_replies, 2));
    if (text == "Action info is empty") {
        m_share.uploadButton()->click();
        return;
    }
    if (text == "Action Introduction is larger than") {
        // One character over the limit: with a limit of 200, for example, this is 201 'a's.
        m_share.fill("Robot dance", QString(WidgetUpload::kIntroductionLimit + 1, 'a'));
        m_share.uploadButton()->click();
        return;
    }
    m_share.fill("Robot dance", "Both arms up");
    if (text == "File upload failed")
        m_share.service.scriptReply(kRecordPath, LoopbackWebService::Reply{200, R"({"info":"0001"})"});
    m_share.uploadButton()->click();
    // The box comes only after the service replies, so it is waited for up to kWait.
    QTRY_VERIFY_WITH_TIMEOUT(!CMessageBox::shown().isEmpty(), kWait);
}

void TestMessageBoxes::readableWhereverOpened()
{
    QFETCH(QString, dialog);
    QFETCH(QString, text);
    openBox(dialog, text);
    // A failed QVERIFY inside openBox returns only from openBox, so the failure is checked here
    // before any box is read.
    if (QTest::currentTestFailed())
        return;

    const QList<CMessageBox::Shown> shown = CMessageBox::shown();
    // Exactly one box: a second box, such as a stray earlier one, fails the row.
    QCOMPARE(shown.size(), 1);
    const CMessageBox::Shown& box = shown.first();
    // Matched with startsWith, since some texts go on past the row's part, for example with a size
    // limit.
    QVERIFY2(box.text.startsWith(text), qPrintable(box.text));
    QVERIFY(!box.picture.isNull());
    QVERIFY(!box.textRect.isEmpty());
    // The text on the box, and each button's label on the button.
    QList<QRect> areas{box.textRect};
    areas << box.buttonRects;
    // There must be at least one button label next to the text.
    QVERIFY(areas.size() > 1);
    for (const QRect& area : areas) {
        QColor ink;
        QColor background;
        // Each area is shrunk by 3 pixels on every side, keeping frames and edges out of the
        // sample: 100x20 at (10,10) becomes 94x14 at (13,13).
        const double contrast = NelvoTest::textContrast(box.picture, area.adjusted(3, 3, -3, -3), &ink, &background);
        // On failure the message gives the ink and background colours, the area's position and the
        // ratio found.
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 on %2 in %3, %4: %5")
                                                 .arg(ink.name(), background.name())
                                                 .arg(area.x())
                                                 .arg(area.y())
                                                 .arg(contrast)));
    }

    // The data tag is lowercased and each run of other characters becomes one underscore: "Save
    // As: no name" becomes "save_as_no_name".
    QString file = QString::fromLatin1(QTest::currentDataTag()).toLower();
    file.replace(QRegularExpression("[^a-z0-9]+"), "_");
    QVERIFY(NelvoTest::saveArtifact(box.picture, "messagebox_" + file + ".png"));
}

NELVO_TEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
