// The Save As dialog over the real editor: its form, the input checks, the folder choice,
// Cancel, the title bar's close, Escape and the window's close giving the record back, the static save with zero, one
// and two tracks in the music folder, failed saves, the login request of a logged-out
// upload, and a screenshot.
#include "NelvoTest.h"

#include "AppTestSupport.h"
#include "CConfigs.h"
#include "CFilesSaveAsUI.h"
#include "CMessageBox.h"
#include "CModalRunner.h"
#include "FileDirHandle.h"
#include "IVEXMotionEditor.h"
#include "MyTitleBar.h"
#include "VEXLogin.h"
#include "wqObserver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

// Registering the enum as a metatype lets the Buttons lists of scripted message-box answers travel
// through QTest::addColumn and QFETCH as row data.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

using Buttons = QList<QMessageBox::StandardButton>;

// Sets every field to a value unlike the default, so sameRecord notices a change to any one of
// them. The music path lies inside the given folder.
SFileSaveAsDatas sampleRecord(const QString& folder)
{
    SFileSaveAsDatas record;
    record.nActionID = 1234;
    record.nSaveType = 2;
    record.strFileName = QStringLiteral("tune");
    record.strFilePath = folder;
    record.strMusicPath = folder + QStringLiteral("/tune.mp3");
    record.strReserved1 = QStringLiteral("r1");
    record.strReserved2 = QStringLiteral("r2");
    return record;
}

// Compares all seven fields one by one. The tests use it to check that a cancelled dialog restored
// the caller's record, and that a logged-out upload left a default record untouched.
bool sameRecord(const SFileSaveAsDatas& a, const SFileSaveAsDatas& b)
{
    return a.nActionID == b.nActionID && a.nSaveType == b.nSaveType && a.strFileName == b.strFileName
           && a.strFilePath == b.strFilePath && a.strMusicPath == b.strMusicPath && a.strReserved1 == b.strReserved1
           && a.strReserved2 == b.strReserved2;
}

// Counts NOTIFY_MSG_LOGIN_REQUEST notifications for as long as it lives. Reception is switched on
// in the constructor and off again in the destructor, so only requests raised during its lifetime
// are counted.
class LoginRequests : public wqLib::wqObserverBaseEx
{
public:
    LoginRequests()
    {
        AddSubscribe({NOTIFY_MSG_LOGIN_REQUEST});
        EnableRecvNotify(1);
    }
    ~LoginRequests() override { EnableRecvNotify(0); }
    // Every argument is ignored: the subscription alone decides which notifications arrive here,
    // and each one adds one to count.
    void OnNotify(int, uint, uint, long) override { ++count; }
    std::atomic<int> count{0};
};

} // namespace

// One editor fixture serves the whole test case, while each test gets a fresh temporary folder, an
// emptied music folder and reset message-box state.
class TestFilesSaveAsUI : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void formAsBuilt();
    void inputChecks_data();
    void inputChecks();
    void selectFolder();
    void cancelGivesTheRecordBack_data();
    void cancelGivesTheRecordBack();
    void staticSave_data();
    void staticSave();
    void savedBesideItsOwnTrack();
    void failedSaves_data();
    void failedSaves();
    void failedLocalSaveKeepsTheDialog();
    void loggedOutUploadAsksForLogin();
    void screenshot();

private:
    // Resolves names inside the current test's temporary folder. This is only meaningful between
    // init and cleanup, because cleanup resets m_dir.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // These are the bytes of the fixture's project; a successful save must write them unchanged.
    QByteArray projectBytes() const { return m_fixture->project(); }
    // Looks up a named child widget and warns with its name when there is none, so a renamed
    // widget shows up by name in the log.
    template <typename T>
    T* part(CFilesSaveAsUI& dialog, const char* name)
    {
        T* found = dialog.findChild<T*>(QLatin1String(name));
        if (!found)
            qWarning("no %s", name);
        return found;
    }

    // m_editor is borrowed from this fixture and becomes invalid once cleanupTestCase resets it.
    std::unique_ptr<AppTest::EditorOnFixture> m_fixture;
    IVEXMotionEditor* m_editor = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFilesSaveAsUI::initTestCase()
{
    // The project is loaded once and edited by no test, so every save must reproduce
    // projectBytes().
    m_fixture = std::make_unique<AppTest::EditorOnFixture>("project_v2_model16.aesx");
    QVERIFY(m_fixture->isValid());
    m_editor = m_fixture->editor();
}

void TestFilesSaveAsUI::cleanupTestCase()
{
    m_fixture.reset();
}

void TestFilesSaveAsUI::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // "blocked" is a plain file. Any path below it cannot be created as a folder, which gives the
    // tests a save that is sure to fail (ENOTDIR).
    QVERIFY(NelvoTest::writeFile(path("blocked"), "a file where a folder is expected"));
    // The music folder is shared between tests. Emptying it keeps tracks written by an earlier
    // test from changing the track count staticSave depends on.
    CFileDirHandle::clearDir(CConfigs::getLocalMusicDir(), false);
    CMessageBox::clearShown();
    CMessageBox::scriptAnswers({});
    // Logged out, so the upload button takes the login-request path.
    g_userinfo.m_bLogin = false;
}

void TestFilesSaveAsUI::cleanup()
{
    // The chooser stubs capture test locals by reference. Clearing the stub here keeps a later
    // test from calling into a finished test's stack.
    CModalRunner::setFileAnswer({});
    CMessageBox::scriptAnswers({});
    m_dir.reset();
}

void TestFilesSaveAsUI::formAsBuilt()
{
    SFileSaveAsDatas record = sampleRecord(path("songs"));
    // The dialog is handed a pointer to the caller's record and writes its choices straight back
    // into it.
    CFilesSaveAsUI dialog(&record, nullptr);
    QCOMPARE(dialog.windowTitle(), QString("Save File"));
    QCOMPARE(dialog.size(), QSize(537, 354));
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(part<MyTitleBar>(dialog, "myTitleBar")->getTitleLabel()->text(), QString("Save File"));
    QCOMPARE(part<QLineEdit>(dialog, "lineEditFileName")->text(), QString("tune"));
    QCOMPARE(part<QLineEdit>(dialog, "lineEditFilePath")->text(), path("songs"));
    QCOMPARE(part<QLabel>(dialog, "labelFileName")->text(), QString("File name"));
    QCOMPARE(part<QLabel>(dialog, "labelFilePath")->text(), QString("File path"));
    QCOMPARE(part<QPushButton>(dialog, "pushButtonFilePath")->text(), QString("Select"));
    QCOMPARE(part<QPushButton>(dialog, "pushButtonSaveAndUpLoad")->text(), QString("Save and upload"));
    QCOMPARE(part<QPushButton>(dialog, "pushButtonSaveLocal")->text(), QString("Save to local"));
    QCOMPARE(part<QPushButton>(dialog, "pushButtonCancel")->text(), QString("Cancel"));
    QCOMPARE(part<QLabel>(dialog, "labelNotice")->text(),
             QString("Uploading to server can synchronize to <My creations> of App"));

    // A record without a folder proposes the download folder.
    SFileSaveAsDatas unnamed;
    CFilesSaveAsUI second(&unnamed, nullptr);
    QCOMPARE(part<QLineEdit>(second, "lineEditFilePath")->text(), CConfigs::getLocalDownloadDir());
    QVERIFY(unnamed.strFilePath.isEmpty());
}

void TestFilesSaveAsUI::inputChecks_data()
{
    // name and folder are typed into the form, with folder taken relative to the temporary folder
    // unless it is blank. exists pre-creates out/tune.aesx, answers scripts the message boxes, box
    // is the expected warning text (empty for none) and saved is the expected outcome.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<Buttons>("answers");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("saved");

    QTest::newRow("empty name") << "" << "out" << false << Buttons{} << "File name is empty" << false;
    QTest::newRow("blank name") << "   " << "out" << false << Buttons{} << "File name is empty" << false;
    QTest::newRow("empty folder") << "tune" << "" << false << Buttons{} << "File path is empty" << false;
    QTest::newRow("blank folder") << "tune" << "  " << false << Buttons{} << "File path is empty" << false;
    // An existing file triggers a Save/Cancel warning. Answering Cancel must leave "an older
    // project" on disk.
    QTest::newRow("file exists, Cancel") << "tune" << "out" << true << Buttons{QMessageBox::Cancel} << "File exists"
                                         << false;
    QTest::newRow("file exists, Save") << "tune" << "out" << true << Buttons{QMessageBox::Save} << "File exists"
                                       << true;
    // The spaces around the name are trimmed, so the file written is tune.aesx, the same target as
    // every other row.
    QTest::newRow("new file, name trimmed") << "  tune  " << "out" << false << Buttons{} << "" << true;
}

void TestFilesSaveAsUI::inputChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(bool, exists);
    QFETCH(Buttons, answers);
    QFETCH(QString, box);
    QFETCH(bool, saved);

    const QString target = path("out/tune.aesx");
    if (exists) {
        QVERIFY(QDir().mkpath(path("out")));
        QVERIFY(NelvoTest::writeFile(target, "an older project"));
    }
    SFileSaveAsDatas record;
    const auto shown = AppTest::shownSaveAs(record, m_editor);
    CFilesSaveAsUI& dialog = *shown;
    CMessageBox::scriptAnswers(answers);
    // A blank folder is passed as it stands so the empty-path check sees it. For example "  "
    // produces "File path is empty", while "out" becomes <tmp>/out.
    AppTest::fillAndPress(dialog, name, folder.trimmed().isEmpty() ? folder : path(folder), "pushButtonSaveLocal");

    // At most one box is expected: an empty box column means none may have been shown.
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), box.isEmpty() ? QStringList{} : QStringList{box});
    if (!box.isEmpty()) {
        const CMessageBox::Shown warning = CMessageBox::lastShown();
        QCOMPARE(warning.title, QString("Warning"));
        QCOMPARE(warning.icon, QMessageBox::Warning);
        if (exists) {
            QCOMPARE(warning.buttons, QMessageBox::Save | QMessageBox::Cancel);
            QCOMPARE(warning.defaultButton, QMessageBox::Save);
        }
    }
    // Only a completed save closes the dialog; a failed check keeps it open for correction.
    QCOMPARE(dialog.isVisible(), !saved);
    QCOMPARE(dialog.hasSaved(), saved);
    if (saved) {
        QCOMPARE(NelvoTest::readFile(target), projectBytes());
        QCOMPARE(record.strFileName, QString("tune"));
        QCOMPARE(record.strFilePath, path("out"));
        // A local save sets nSaveType to 1, whatever the record held before.
        QCOMPARE(record.nSaveType, 1);
    } else if (exists) {
        QCOMPARE(NelvoTest::readFile(target), QByteArray("an older project"));
    } else {
        QVERIFY(!QFileInfo::exists(target));
    }
}

void TestFilesSaveAsUI::selectFolder()
{
    SFileSaveAsDatas record = sampleRecord(path("songs"));
    CFilesSaveAsUI dialog(&record, nullptr);
    QString caption;
    QString start;
    QString answer = path("chosen");
    // Stands in for the folder chooser: it records the caption and start folder and returns
    // answer, where an empty answer acts as a cancelled choice.
    CModalRunner::setFileAnswer([&](const QString& c, const QString& folder, const QString&) {
        caption = c;
        start = folder;
        return answer;
    });
    // Choosing a folder also trims the typed name and copies it into the record and back into the
    // field.
    part<QLineEdit>(dialog, "lineEditFileName")->setText("  renamed ");
    part<QPushButton>(dialog, "pushButtonFilePath")->click();
    QCOMPARE(caption, QString("Save Project"));
    QCOMPARE(start, path("songs"));
    // The record follows at once, with the name typed so far.
    QCOMPARE(record.strFilePath, path("chosen"));
    QCOMPARE(record.strFileName, QString("renamed"));
    QCOMPARE(part<QLineEdit>(dialog, "lineEditFilePath")->text(), path("chosen"));
    QCOMPARE(part<QLineEdit>(dialog, "lineEditFileName")->text(), QString("renamed"));

    // A cancelled choice changes nothing.
    answer.clear();
    part<QLineEdit>(dialog, "lineEditFileName")->setText("other");
    part<QPushButton>(dialog, "pushButtonFilePath")->click();
    QCOMPARE(start, path("chosen"));
    QCOMPARE(record.strFilePath, path("chosen"));
    QCOMPARE(record.strFileName, QString("renamed"));
}

void TestFilesSaveAsUI::cancelGivesTheRecordBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "cancel";
    QTest::newRow("title bar's close") << "titleBar";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("window's close") << "window";
}

void TestFilesSaveAsUI::cancelGivesTheRecordBack()
{
    QFETCH(QString, how);
    // The untouched copy is what each way of closing must restore.
    const SFileSaveAsDatas original = sampleRecord(path("songs"));
    SFileSaveAsDatas record = original;
    const auto shown = AppTest::shownSaveAs(record, m_editor);
    CFilesSaveAsUI& dialog = *shown;
    // Choosing a folder and then failing a save into "blocked" both write into the record before
    // it is abandoned.
    CModalRunner::setFileAnswer([&](const QString&, const QString&, const QString&) { return path("elsewhere"); });
    part<QPushButton>(dialog, "pushButtonFilePath")->click();
    // A failed save changes the record too (name, folder, kind).
    AppTest::fillAndPress(dialog, "changed", path("blocked"), "pushButtonSaveLocal");
    QVERIFY(!sameRecord(record, original));

    // Each of the four rows closes the dialog a different way. All must restore the record, hide
    // the dialog and end Rejected.
    if (how == QLatin1String("titleBar"))
        emit part<MyTitleBar>(dialog, "myTitleBar")->sigClose();
    else if (how == QLatin1String("escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else if (how == QLatin1String("window"))
        QVERIFY(dialog.close());
    else
        part<QPushButton>(dialog, "pushButtonCancel")->click();
    QVERIFY(sameRecord(record, original));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.hasSaved());
}

void TestFilesSaveAsUI::staticSave_data()
{
    // tracks are written into the shared music folder; copied says whether the save puts an .mp3
    // beside the project.
    QTest::addColumn<QStringList>("tracks"); // files in the music folder
    QTest::addColumn<bool>("copied");
    QTest::newRow("no track") << QStringList{} << false;
    QTest::newRow("one track") << QStringList{"dance.mp3"} << true;
    QTest::newRow("two tracks") << QStringList{"a.mp3", "b.mp3"} << false;
    // Only an .mp3 counts as a track, so a single .wav leads to no copy, just as none or two
    // tracks do.
    QTest::newRow("a wave file is no track") << QStringList{"dance.wav"} << false;
}

void TestFilesSaveAsUI::staticSave()
{
    QFETCH(QStringList, tracks);
    QFETCH(bool, copied);
    for (const QString& track : tracks)
        QVERIFY(NelvoTest::writeFile(CConfigs::getLocalMusicDir() + "/" + track, "music of " + track.toUtf8()));

    SFileSaveAsDatas record;
    record.strFileName = QStringLiteral("my.song");
    record.strFilePath = path("out");
    // A copy an earlier save made: it is not the project's music any more.
    record.strMusicPath = path("earlier/my.song.mp3");
    // The static save runs without any dialog, which isolates the file work.
    QVERIFY(CFilesSaveAsUI::saveFile(m_editor, record));

    QCOMPARE(NelvoTest::readFile(path("out/my.song.aesx")), projectBytes());
    if (copied) {
        // The copy takes the project's name, dots included: "my.song" gives my.song.mp3.
        QCOMPARE(AppTest::fileNames(path("out")), (QStringList{"my.song.aesx", "my.song.mp3"}));
        QCOMPARE(NelvoTest::readFile(path("out/my.song.mp3")), QByteArray("music of dance.mp3"));
        QCOMPARE(record.strMusicPath, path("out/my.song.mp3"));
    } else {
        QCOMPARE(AppTest::fileNames(path("out")), QStringList{"my.song.aesx"});
        QVERIFY(record.strMusicPath.isEmpty());
    }

    // Saved again over the first save, the music copy is replaced.
    if (copied) {
        // Saving again must overwrite the earlier copy rather than keep it.
        QVERIFY(NelvoTest::writeFile(CConfigs::getLocalMusicDir() + "/dance.mp3", "new music"));
        QVERIFY(CFilesSaveAsUI::saveFile(m_editor, record));
        QCOMPARE(NelvoTest::readFile(path("out/my.song.mp3")), QByteArray("new music"));
    }
}

// A project saved into the music folder under its track's name has its music beside it
// already: the save succeeds and the track is left as it is.
void TestFilesSaveAsUI::savedBesideItsOwnTrack()
{
    const QString musicDir = CConfigs::getLocalMusicDir();
    QVERIFY(NelvoTest::writeFile(musicDir + "/dance.mp3", "the project's track"));
    SFileSaveAsDatas record;
    record.strFileName = QStringLiteral("dance");
    record.strFilePath = musicDir;
    QString reason;
    // On failure saveFile fills reason, which becomes the failure message here.
    QVERIFY2(CFilesSaveAsUI::saveFile(m_editor, record, &reason), qPrintable(reason));
    QCOMPARE(NelvoTest::readFile(musicDir + "/dance.mp3"), QByteArray("the project's track"));
    // The record's music path is given in native separators.
    QCOMPARE(record.strMusicPath, QDir::toNativeSeparators(musicDir + "/dance.mp3"));
}

void TestFilesSaveAsUI::failedSaves_data()
{
    // "none" passes a null editor, "unconnected" a newly created editor holding no layout, and
    // "real" the fixture's editor aimed at a folder under the "blocked" file.
    QTest::addColumn<QString>("editorKind");
    QTest::addColumn<QString>("folder");
    QTest::newRow("no editor") << "none" << "out";
    QTest::newRow("editor without a layout") << "unconnected" << "out";
    QTest::newRow("folder unwritable") << "real" << "blocked/out";
}

void TestFilesSaveAsUI::failedSaves()
{
    QFETCH(QString, editorKind);
    QFETCH(QString, folder);
    // A single track is present, so any .mp3 found afterwards would be a copy the failed save
    // made.
    QVERIFY(NelvoTest::writeFile(CConfigs::getLocalMusicDir() + "/dance.mp3", "music"));
    IVEXMotionEditor* unconnected = nullptr;
    IVEXMotionEditor* editor = nullptr;
    if (editorKind == QLatin1String("unconnected")) {
        QVERIFY(CreateVEXMotionEditor(&unconnected));
        editor = unconnected;
    } else if (editorKind == QLatin1String("real")) {
        editor = m_editor;
    }
    SFileSaveAsDatas record;
    record.strFileName = QStringLiteral("tune");
    record.strFilePath = path(folder);
    QVERIFY(!CFilesSaveAsUI::saveFile(editor, record));
    QVERIFY(!QFileInfo::exists(path(folder + "/tune.aesx")));
    QVERIFY(!QFileInfo::exists(path(folder + "/tune.mp3")));
    // Only the editor created here is disconnected; m_editor belongs to the fixture.
    if (unconnected)
        unconnected->Disconnect();
}

void TestFilesSaveAsUI::failedLocalSaveKeepsTheDialog()
{
    SFileSaveAsDatas record;
    const auto shown = AppTest::shownSaveAs(record, m_editor);
    CFilesSaveAsUI& dialog = *shown;
    // The reason is the system's text for ENOTDIR, read through fromLocal8Bit, appended on a new
    // line after the failure message.
    AppTest::fillAndPress(dialog, "tune", path("blocked"), "pushButtonSaveLocal");
    // The reason follows: "blocked" is a plain file, not a folder.
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()),
             QStringList{"Save the file failed\n" + QString::fromLocal8Bit(std::strerror(ENOTDIR))});
    QCOMPARE(CMessageBox::lastShown().title, QString("Warning"));
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.hasSaved());

    // Another folder then saves.
    AppTest::fillAndPress(dialog, "tune", path("fine"), "pushButtonSaveLocal");
    QVERIFY(dialog.hasSaved());
    QVERIFY(!dialog.isVisible());
    // Closed as saved: the record names the file written.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Closed as saved, the record names the folder written and a local save type.
    QCOMPARE(record.strFilePath, path("fine"));
    QCOMPARE(record.nSaveType, 1);
    QCOMPARE(NelvoTest::readFile(path("fine/tune.aesx")), projectBytes());
}

void TestFilesSaveAsUI::loggedOutUploadAsksForLogin()
{
    // Created before the press so the request is counted, and destroyed when the test ends.
    LoginRequests requests;
    SFileSaveAsDatas record;
    const auto shown = AppTest::shownSaveAs(record, m_editor);
    CFilesSaveAsUI& dialog = *shown;
    // The login request comes before any work: nothing is written, no box appears, the dialog
    // stays open and no field reaches the record.
    AppTest::fillAndPress(dialog, "tune", path("up"), "pushButtonSaveAndUpLoad");
    QCOMPARE(requests.count.load(), 1);
    QVERIFY(!QFileInfo::exists(path("up")));
    QVERIFY(CMessageBox::shown().isEmpty());
    QVERIFY(dialog.isVisible());
    QVERIFY(sameRecord(record, SFileSaveAsDatas()));
}

void TestFilesSaveAsUI::screenshot()
{
    SFileSaveAsDatas record;
    record.strFileName = QStringLiteral("Robot dance");
    // A fixed path keeps the temporary folder's random name out of the screenshot.
    record.strFilePath = QStringLiteral("/home/user/Nelvotron/projects");
    CFilesSaveAsUI dialog(&record, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = dialog.grab().toImage();
    // The dialog's fixed size is exactly the size of the grab.
    QCOMPARE(shot.size(), QSize(537, 354));
    QVERIFY(NelvoTest::saveArtifact(shot, QStringLiteral("filessaveasui.png")));
    // The form is drawn: the button row differs from the empty band below it.
    const QRect buttons = part<QPushButton>(dialog, "pushButtonSaveLocal")->geometry().translated(
        part<QWidget>(dialog, "layoutWidget")->pos());
    QVERIFY(shot.pixel(buttons.center()) != shot.pixel(QPoint(buttons.center().x(), 280)));
}

NELVO_TEST_MAIN(TestFilesSaveAsUI)
#include "tst_filessaveasui.moc"
