// The main window's project commands on the real editor: the format test of Open over the
// action-file fixtures (boxes, converted files, what the editor holds), the save prompt of
// New, Open and the close, the music offer (an accepted track leaves the project
// unmodified; one that cannot be copied is told), what a cancelled or refused Open leaves
// alone, a name with two dots, the tab titles, Save As closed without saving, Save, and the
// ".hts" export. Saving never destroys the user's other files: music that cannot be copied
// on a full disk leaves the old track beside the project and in the music folder, and Save
// As and Export ask before replacing any file they would write.
#include "NelvoTest.h"

#include "ActUpdateMangr.h"
#include "AppTestSupport.h"
#include "ActionBlockDataManager.h"
#include "ActionBlockGroupManager.h"
#include "CConfigs.h"
#include "CFilesSaveAsUI.h"
#include "CIniConfig.h"
#include "CMessageBox.h"
#include "CModalRunner.h"
#include "FileDirHandle.h"
#include "FileSystemFixtures.h"
#include "HtsParser.h"
#include "ILayerUI.h"
#include "IOperation.h"
#include "IVEXMotionEditor.h"
#include "LayerTypes.h"
#include "LoopbackWebService.h"
#include "MP3Widget.h"
#include "MainWindowWidget.h"
#include "Mp3Fixtures.h"
#include "ProjectBytes.h"
#include "RobotController.h"
#include "UILayerManager.h"
#include "Util.h"
#include "VEXUndoRedoManager.h"
#include "VEXUpdateAdministrator.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <memory>
#include <numeric>

// Registered so that musicOffer_data can put a QMessageBox::StandardButton into a QTest column and
// QFETCH can take it back out. Both go through QVariant, which only accepts declared metatypes.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

using Buttons = QList<QMessageBox::StandardButton>;

// One file-dialog request, as caught by the hook that init installs. Tests compare all three
// fields with what each command is expected to ask.
struct FileCall
{
    QString caption;
    // The start location the command passes. Depending on the command this is a folder, a proposed
    // file path such as the converted ".aesx" name, or a bare proposal such as "dance".
    QString folder;
    QString filter;
};

// Reads one file from the fixture tree's actionfiles folder. The data functions build every
// project row from these bytes.
QByteArray actionFixture(const QString& name)
{
    return NelvoTest::readFile(NelvoTest::fixturePath(QStringLiteral("actionfiles/") + name));
}

// Takes the bytes by value and overwrites the four bytes at offset 13 with version, lowest byte
// first. Version 3 becomes 03 00 00 00 and -1 becomes ff ff ff ff. The input must be at least 17
// bytes long; the fixtures and the 900 random bytes are.
QByteArray withVersion(QByteArray bytes, qint32 version)
{
    for (int i = 0; i < 4; ++i)
        bytes[13 + i] = char((quint32(version) >> (8 * i)) & 0xff);
    return bytes;
}

// What a failed save says where a plain file stands in for the project's folder.
const QString kNotADirectory = "Save the file failed\n" + QString::fromLocal8Bit(std::strerror(ENOTDIR));

// Reads a signed little-endian 32-bit value with no bounds check. Callers must keep offset + 4
// inside the array.
qint32 int32At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// Copies the bytes and writes value little-endian at offset. Rows use it on the length at offset 0
// and on the inner length of a block.
QByteArray withInt32(QByteArray bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
    return bytes;
}

// The project with the motion layer's own length one too large; its block stays whole.
QByteArray withMotionLayerLengthOff(const QByteArray& bytes)
{
    // Walks blocks starting at offset 21. Each block is read as a tag int32, a length int32 and a
    // body of that length, so the next block starts 8 + length further on: a block at 21 with
    // length 100 is followed by one at 129. The bound offset + 12 keeps all three reads (tag,
    // length, first body int32) inside the array.
    for (int offset = 21; offset + 12 <= bytes.size(); offset += 8 + int32At(bytes, offset + 4)) {
        // In the first block tagged 1, only the int32 at the start of its body is raised by one.
        // The block's own length stays right, so the outer walk still lines up while the inner
        // length is wrong.
        if (int32At(bytes, offset) == 1)
            return withInt32(bytes, offset + 8, int32At(bytes, offset + 8) + 1);
    }
    // No block tagged 1 gives an empty array. The row would then write no file at all and would
    // test a missing file instead, which also expects "open file failed".
    return QByteArray();
}

// Seed 31 is fixed, so every run writes the same noise and a failing row can be repeated exactly.
// bounded(256) yields values 0 to 255.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(31);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Reads back what withVersion writes. -100 means too short to hold the field, which is the same
// value the writtenVersion column uses for "no file written".
qint32 versionOf(const QByteArray& bytes)
{
    if (bytes.size() < 17)
        return -100;
    // The bytes are joined as unsigned and then cast, so ff ff ff ff reads back as -1 rather than
    // overflowing a signed shift.
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(bytes[13 + i])) << (8 * i);
    return qint32(v);
}

} // namespace

// Qt Test calls initTestCase once, then init before and cleanup after every test function and
// every data row. Each row therefore starts from a new temporary folder, empty music and wave
// folders, the window from MainWindowWidget::instance(), and scripted file, dialog and message-box
// answers.
class TestProjectCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void openFormatTable_data();
    void openFormatTable();
    void savePrompt_data();
    void savePrompt();
    void musicOffer_data();
    void musicOffer();
    void cancelledOrRefusedOpenChangesNothing_data();
    void cancelledOrRefusedOpenChangesNothing();
    void nameWithTwoDotsIsSavedBack();
    void tabTitles();
    void saveAsClosedWithoutSaving_data();
    void saveAsClosedWithoutSaving();
    void saveWritesTheKnownLocation();
    void failedSaveKeepsTheModifiedFlags();
    void failedSaveKeepsTheOldProject_data();
    void failedSaveKeepsTheOldProject();
    void failedMusicCopyKeepsTheOldMusic_data();
    void failedMusicCopyKeepsTheOldMusic();
    void musicThatCannotBeCopiedLeavesTheOldTrack();
    void saveAsAsksBeforeReplacingTheMusic_data();
    void saveAsAsksBeforeReplacingTheMusic();
    void exportHts_data();
    void exportHts();
    void exportAsksAboutTheFileItWrites_data();
    void exportAsksAboutTheFileItWrites();
    void longProjectsSaveAndReopenUnchanged_data();
    void longProjectsSaveAndReopenUnchanged();

private:
    // Resolves a name inside the current row's temporary folder. It is valid only between init and
    // cleanup.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    bool put(const QString& name, const QByteArray& bytes) const;
    void open(const QString& file);
    void setModified(bool project, bool music);
    bool isModified() const;
    QList<int> editorFrames() const;
    QString tabToolTip() const;
    // Presses the Save As dialog's buttons as the user would: fills name and folder and
    // saves to local, or cancels when name is empty.
    void answerSaveAs(const QString& name, const QString& folder);
    MP3Widget* timeline() const;
    // Opens a project with the track beside it accepted, and waits until it is laid in.
    void openWithMusic(const QString& project, const QString& music);
    // Music > Add with the track chosen.
    void addMusic(const QString& track);
    // The box as it was shown (rendering is on in the tests that save one).
    static void saveBoxShot(const CMessageBox::Shown& box, const QString& fileName);

    // Started once with the hub in initTestCase and kept for the whole run.
    std::unique_ptr<LoopbackWebService> m_service;
    // Recreated in init and reset in cleanup, which deletes the folder with everything the row
    // wrote in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Deleted and set to null in cleanup.
    MainWindowWidget* m_window = nullptr;
    // Every file-dialog request since the last clear, in the order made. Several tests read
    // first() or last(), so they clear it just before the command under test.
    QList<FileCall> m_fileCalls;
    // A caption with no entry yields an empty answer. The commands treat that as a cancelled
    // dialog.
    QMap<QString, QString> m_fileAnswers; // caption to answer
    // Counts every run of the dialog hook, including dialogs that are not Save As dialogs, because
    // the count goes up before the type check.
    int m_saveAsRuns = 0;
    // Empty when the tools are missing or making the track failed.
    QString m_mp3;
    QString m_longMp3; // 12 s, larger than the room a nearly full disk has left
    // Holds the reason the tracks could not be made. Every test that needs a track hands it to
    // REQUIRE_MP3_FIXTURES.
    QString m_mp3Error;
};

void TestProjectCommands::initTestCase()
{
    m_service = std::make_unique<LoopbackWebService>();
    QString error;
    // Without the service and the hub running, no later step is attempted.
    QVERIFY2(AppTest::startServiceAndHub(*m_service, -1, &error), qPrintable(error));
    QVERIFY(CreateRobotController(nullptr));
    // Closing the window in a test must not end the test's own event loops.
    QApplication::setQuitOnLastWindowClosed(false);

    // Static, so the folder and the tracks made in it outlive this function and last for every
    // test in the run.
    static QTemporaryDir music;
    m_mp3Error = Mp3Fixtures::missingTools();
    if (m_mp3Error.isEmpty()) {
        const QString wav = music.filePath("tone.wav");
        m_mp3 = music.filePath("tone.mp3");
        // If either step fails, m_mp3 is cleared and m_mp3Error keeps the tool's message.
        if (!Mp3Fixtures::synthesize(wav, 22050, 1, {"1", "sine", "440"}, &m_mp3Error)
            || !Mp3Fixtures::encode(wav, m_mp3, {"--cbr", "-b", "64"}, &m_mp3Error))
            m_mp3.clear();
        const QString longWav = music.filePath("long.wav");
        m_longMp3 = music.filePath("long.mp3");
        // The long track is only made when the short one succeeded, because the condition checks
        // m_mp3Error first. It uses the same tone settings except for its first argument, 12
        // instead of 1.
        if (m_mp3Error.isEmpty()
            && (!Mp3Fixtures::synthesize(longWav, 22050, 1, {"12", "sine", "330"}, &m_mp3Error)
                || !Mp3Fixtures::encode(longWav, m_longMp3, {"--cbr", "-b", "64"}, &m_mp3Error)))
            m_longMp3.clear();
    }
}

void TestProjectCommands::cleanupTestCase()
{
    AppTest::deleteHub();
}

void TestProjectCommands::init()
{
    // A fresh folder per row, so one row's files never reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A plain file where a folder is expected: nothing can be written below it, whoever runs.
    QVERIFY(put("blocked", "not a folder"));
    // Tests compare the music and wave folders with exact file lists, so anything left from the
    // previous row would break those comparisons.
    CFileDirHandle::clearDir(CConfigs::getLocalMusicDir(), false);
    CFileDirHandle::clearDir(CConfigs::getLocalWaveDir(), false);
    // Makes the temporary folder the remembered project folder, so the commands propose paths
    // inside it.
    CIniConfig::getInstance()->setPath(eFilePathProject, m_dir->path());

    m_fileCalls.clear();
    m_fileAnswers.clear();
    // Every file dialog a command opens goes through this hook. It records the request and answers
    // with the path scripted for its caption, or with an empty answer when none is scripted.
    CModalRunner::setFileAnswer([this](const QString& caption, const QString& folder, const QString& filter) {
        m_fileCalls.append({caption, folder, filter});
        return m_fileAnswers.value(caption);
    });
    m_saveAsRuns = 0;
    // The default dialog answer cancels the Save As dialog, so a row that does not plan for Save
    // As never writes a project by accident.
    answerSaveAs(QString(), QString());

    // cleanup deletes the window, so each row works with the window instance() returns after the
    // previous one is gone.
    m_window = MainWindowWidget::instance();
    QVERIFY(m_window->motionEditor());
    // Counts and scripted answers start at zero for every row.
    CMessageBox::clearShown();
    CMessageBox::scriptAnswers({});
}

void TestProjectCommands::cleanup()
{
    // The window goes first, while the hooks are still installed. The hooks, box state and undo
    // history are reset after it, and the temporary folder last.
    delete m_window;
    m_window = nullptr;
    CModalRunner::setFileAnswer({});
    CModalRunner::setDialogAnswer({});
    CMessageBox::scriptAnswers({});
    CMessageBox::clearShown();
    // Rows that save a picture of a box turn rendering on; this turns it off again for the next
    // row.
    CMessageBox::setRenderShown(false);
    // cancelledOrRefusedOpenChangesNothing expects exactly one undo step after adding one, which
    // holds only if every row starts with empty lists.
    VEXUndoRedoManager::getInstance()->clearAllList();
    m_dir.reset();
}

bool TestProjectCommands::put(const QString& name, const QByteArray& bytes) const
{
    // Makes the parent folders first, so names like "work/song.aesx" can be written directly. The
    // result is the write's success.
    QDir().mkpath(QFileInfo(path(name)).path());
    return NelvoTest::writeFile(path(name), bytes);
}

void TestProjectCommands::open(const QString& file)
{
    // The answer exists only while slotOpen runs. A later Open with no scripted file therefore
    // gets an empty answer, and an empty file here is how the tests cancel the Open dialog.
    m_fileAnswers.insert(QStringLiteral("Open Project"), file);
    m_window->slotOpen();
    m_fileAnswers.remove(QStringLiteral("Open Project"));
}

void TestProjectCommands::setModified(bool project, bool music)
{
    // Sets both flags directly, without editing anything, so the save prompt and Save can be
    // driven from a known state.
    m_window->motionEditor()->VEXMotionEditor_SetProjectModity(project);
    m_window->motionEditor()->VEXMotionEditor_SetMusicModity(music);
}

bool TestProjectCommands::isModified() const
{
    IVEXMotionEditor* editor = m_window->motionEditor();
    // Either flag counts as modified. savePrompt relies on this when New runs with only the music
    // flag set.
    return editor->VEXMotionEditor_IsProjectModity() || editor->VEXMotionEditor_IsMusicModity();
}

// Lists the frame count of each group in the motion layer, in order. project_v2_model16.aesx gives
// {2, 1}: two groups with two frames and one frame.
QList<int> TestProjectCommands::editorFrames() const
{
    QList<int> frames;
    auto* layers = m_window->motionEditor()->GetWidget()->findChild<CUILayerManager*>();
    // {-1} marks a missing layer manager or motion layer. This keeps it apart from the empty list
    // of a new project, which tabTitles expects.
    if (!layers || !layers->FindLayer(ACTION_LAYER_MOTION))
        return {-1};
    CActionBlockDataManager* motion = layers->FindLayer(ACTION_LAYER_MOTION)->GetActionBlockDataManager();
    for (int i = 0; motion && i < motion->GetCount(); ++i)
        frames << motion->GetAt(i)->GetActionCount();
    return frames;
}

QString TestProjectCommands::tabToolTip() const
{
    auto* tabs = m_window->motionEditor()->GetWidget()->findChild<QTabWidget*>("tabWidgetManager");
    // Joins the first tab's tooltip and text with '|', for example
    // ".../titles/first.aesx|first.aesx". Tests take section('|', 1) when only the text matters.
    // No tab gives an empty string.
    return tabs && tabs->count() > 0 ? tabs->tabToolTip(0) + QLatin1Char('|') + tabs->tabText(0) : QString();
}

void TestProjectCommands::answerSaveAs(const QString& name, const QString& folder)
{
    // The hook applies to every modal dialog run through CModalRunner, not only Save As. name and
    // folder are captured by value, so the hook stays valid after this call returns.
    CModalRunner::setDialogAnswer([this, name, folder](QDialog& dialog) {
        ++m_saveAsRuns;
        // Any other dialog is rejected without being touched, and still counts as a run.
        if (!qobject_cast<CFilesSaveAsUI*>(&dialog))
            return int(QDialog::Rejected);
        if (name.isEmpty())
            dialog.findChild<QPushButton*>("pushButtonCancel")->click();
        else
            AppTest::fillAndPress(static_cast<CFilesSaveAsUI&>(dialog), name, folder, "pushButtonSaveLocal");
        // The command sees the result the pressed button left, so a cancel reads as rejected.
        return dialog.result();
    });
}

MP3Widget* TestProjectCommands::timeline() const
{
    // The first MP3Widget under the editor's widget. It is null when the editor has none, which
    // callers check before waiting on it.
    return m_window->motionEditor()->GetWidget()->findChild<MP3Widget*>();
}

void TestProjectCommands::openWithMusic(const QString& project, const QString& music)
{
    m_fileAnswers.insert(QStringLiteral("Choose a music file"), music);
    // The scripted Yes answers the offer to open the music found beside the project; the file
    // answer picks the track.
    CMessageBox::scriptAnswers({QMessageBox::Yes});
    open(project);
    QVERIFY(timeline());
    // Loading finishes on later turns of the event loop; 60 s allows for slow decoding.
    // processEvents then lets queued work settle before the boxes are cleared, so the caller
    // counts only its own boxes.
    QTRY_VERIFY_WITH_TIMEOUT(timeline()->IsMusicLoaded(), 60000);
    QCoreApplication::processEvents();
    CMessageBox::clearShown();
}

void TestProjectCommands::addMusic(const QString& track)
{
    // The answer stays in m_fileAnswers after the click. The caller waits for the result itself,
    // because loading is not finished when click() returns.
    m_fileAnswers.insert(QStringLiteral("Choose a music file"), track);
    auto* add = m_window->motionEditor()->GetWidget()->findChild<QPushButton*>(QStringLiteral("btnAddMusic"));
    QVERIFY(add && add->isEnabled());
    add->click();
}

void TestProjectCommands::saveBoxShot(const CMessageBox::Shown& box, const QString& fileName)
{
    // QVERIFY inside a helper returns only from the helper. The failure is recorded, but the
    // calling test goes on after the call.
    QVERIFY(!box.picture.isNull());
    QVERIFY(NelvoTest::saveArtifact(box.picture, fileName));
}

// --- Open's format test ------------------------------------------------------------------------

void TestProjectCommands::openFormatTable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Buttons>("answers");
    // Rows with no target leave the Save New Format Project dialog unanswered, so it reads as
    // cancelled.
    QTest::addColumn<QString>("convertTo");   // answer of "Save New Format Project"; "" cancels
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QList<int>>("frames");   // frames per group in the editor afterwards
    QTest::addColumn<int>("writtenVersion");  // of the converted file; -100: none written

    const QByteArray v2 = actionFixture("project_v2_model16.aesx");
    const QByteArray v1 = actionFixture("project_v1.aes");
    // Every row opens the marker first. A row that must not open shows this single one-frame group
    // and the marker's title afterwards.
    const QList<int> marker{1};       // project_time4.aesx, opened before each row
    const QList<int> v2Frames{2, 1};
    const QList<int> v1Frames{2};
    const QString ask = QStringLiteral("Convert to new format or not?");
    QByteArray wrongTag = v2;
    // The nine bytes just before the version field are replaced while the version is kept, so this
    // row fails on those bytes alone.
    wrongTag.replace(4, 9, "vex-nelvx");
    QVERIFY(!v2.isEmpty() && !v1.isEmpty());

    // A version above 2 is refused with its own box, and the marker stays open.
    QTest::newRow("version 3 refused") << "p.aesx" << withVersion(v2, 3) << Buttons{} << ""
                                       << QStringList{"Can't open the high version of the file"} << false << marker
                                       << -100;
    // The ".aes" suffix alone does not trigger the conversion question; bytes already at version 2
    // open as they are.
    QTest::newRow("version 2 .aes opens unchanged") << "p.aes" << v2 << Buttons{} << "" << QStringList{} << true
                                                     << v2Frames << -100;
    // Yes converts: old.aesx is written with version 2 and the editor shows the version 1
    // project's single two-frame group.
    QTest::newRow("version 1, Yes") << "old.aes" << v1 << Buttons{QMessageBox::Yes} << "old.aesx"
                                    << QStringList{ask} << true << v1Frames << 2;
    // The conversion target is the source file itself. It is replaced with version 2 bytes, which
    // is why the byte check on the source only runs when nothing was written.
    QTest::newRow("version 1 .aesx over itself") << "old.aesx" << v1 << Buttons{QMessageBox::Yes} << "old.aesx"
                                                  << QStringList{ask} << true << v1Frames << 2;
    QTest::newRow("version 1, No") << "old.aes" << v1 << Buttons{QMessageBox::No} << "old.aesx" << QStringList{ask}
                                   << false << marker << -100;
    // Yes to the question, but the file dialog returns nothing because the target is empty.
    // Nothing is written and nothing opens.
    QTest::newRow("version 1, file dialog cancelled") << "old.aes" << v1 << Buttons{QMessageBox::Yes} << ""
                                                       << QStringList{ask} << false << marker << -100;
    // "blocked" is a plain file, so nothing below it can be created. An ".aes" source reports
    // "Convert format write file failed" here, while a ".tab" source reports "Save the file
    // failed".
    QTest::newRow("version 1, folder unwritable")
        << "old.aes" << v1 << Buttons{QMessageBox::Yes} << "blocked/old.aesx"
        << QStringList{ask, "Convert format write file failed"} << false << marker << -100;
    // Versions 0 and -1 are handled like version 1: the question comes, and Yes writes a version 2
    // file.
    QTest::newRow("version 0") << "zero.aes" << withVersion(v1, 0) << Buttons{QMessageBox::Yes} << "zero.aesx"
                               << QStringList{ask} << true << v1Frames << 2;
    QTest::newRow("version -1") << "minus.aes" << withVersion(v1, -1) << Buttons{QMessageBox::Yes} << "minus.aesx"
                                << QStringList{ask} << true << v1Frames << 2;
    // The script converts into one group holding one frame.
    QTest::newRow(".tab, Yes") << "script.tab" << actionFixture("move_in_main.tab") << Buttons{QMessageBox::Yes}
                               << "script.aesx" << QStringList{ask} << true << QList<int>{1} << 2;
    QTest::newRow(".tab, No") << "script.tab" << actionFixture("move_in_main.tab") << Buttons{QMessageBox::No}
                              << "script.aesx" << QStringList{ask} << false << marker << -100;
    QTest::newRow(".tab, file dialog cancelled") << "script.tab" << actionFixture("move_in_main.tab")
                                                  << Buttons{QMessageBox::Yes} << "" << QStringList{ask} << false
                                                  << marker << -100;
    // A script whose conversion fails gives a second box and opens nothing, and no target file is
    // left.
    QTest::newRow(".tab that does not convert") << "cycle.tab" << actionFixture("cycle.tab") << Buttons{QMessageBox::Yes}
                                                 << "cycle.aesx" << QStringList{ask, "Convert format failed"} << false
                                                 << marker << -100;
    QTest::newRow(".tab, folder unwritable") << "script.tab" << actionFixture("move_in_main.tab")
                                              << Buttons{QMessageBox::Yes} << "blocked/script.aesx"
                                              << QStringList{ask, "Save the file failed"} << false << marker << -100;
    // An upper-case suffix brings no box and no project: the marker is still the open one.
    QTest::newRow(".AESX passes and is not read") << "p.AESX" << v2 << Buttons{} << "" << QStringList{} << false
                                                  << marker << -100;
    // Ten bytes end before the version field at offsets 13 to 16.
    QTest::newRow("10 bytes") << "short.aesx" << v2.left(10) << Buttons{} << "" << QStringList{"open file failed"}
                              << false << marker << -100;
    QTest::newRow("wrong tag refused") << "tag.aesx" << wrongTag << Buttons{} << ""
                                       << QStringList{"open file failed"} << false << marker << -100;
}

void TestProjectCommands::openFormatTable()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(Buttons, answers);
    QFETCH(QString, convertTo);
    QFETCH(QStringList, boxes);
    QFETCH(bool, opened);
    QFETCH(QList<int>, frames);
    QFETCH(int, writtenVersion);

    // The marker lives in its own subfolder, so the top of the temporary folder holds only the
    // files the rows write.
    QVERIFY(put("marker/marker.aesx", actionFixture("project_time4.aesx")));
    open(path("marker/marker.aesx"));
    QCOMPARE(editorFrames(), QList<int>{1});
    const QString markerTitle = tabToolTip();
    // Only boxes and file requests made by the second Open are checked below.
    CMessageBox::clearShown();
    m_fileCalls.clear();

    QVERIFY(put(file, bytes));
    if (!convertTo.isEmpty())
        m_fileAnswers.insert(QStringLiteral("Save New Format Project"), path(convertTo));
    CMessageBox::scriptAnswers(answers);
    open(path(file));

    // The exact boxes in the order shown, so an extra or missing box fails the row.
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), boxes);
    // Every box in this table is untitled. The conversion question offers only Yes and No, with
    // Yes as the default.
    for (const CMessageBox::Shown& box : CMessageBox::shown()) {
        QVERIFY(box.title.isEmpty());
        if (box.text == QLatin1String("Convert to new format or not?")) {
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
            QCOMPARE(box.defaultButton, QMessageBox::Yes);
        }
    }
    QCOMPARE(editorFrames(), frames);

    // The conversion proposes the file's own name with ".aesx".
    for (const FileCall& call : m_fileCalls) {
        if (call.caption == QLatin1String("Save New Format Project")) {
            // The proposal is the chosen file with its suffix replaced: ".../old.aes" becomes
            // ".../old.aesx".
            QCOMPARE(call.folder, CUtil::ReplaceFileExt(path(file), ".aesx"));
            QCOMPARE(call.filter, QString("Action File(*.aesx);;Action File(*.aesx)"));
        }
    }
    const QString converted = convertTo.isEmpty() ? QString() : path(convertTo);
    // A written file must carry the version listed. When nothing was written, a target other than
    // the source must not exist at all.
    if (writtenVersion != -100) {
        const QByteArray written = NelvoTest::readFile(converted);
        QCOMPARE(versionOf(written), writtenVersion);
    } else if (!converted.isEmpty() && converted != path(file)) {
        QVERIFY(!QFileInfo::exists(converted));
    }
    // A refused or failed conversion leaves the chosen file byte for byte as it was.
    if (writtenVersion == -100)
        QCOMPARE(NelvoTest::readFile(path(file)), bytes); // the chosen file is left as it was

    // After a conversion the project is read from the converted file, so the record and the title
    // name that file rather than the source.
    const QString read = writtenVersion != -100 ? converted : path(file);
    if (opened) {
        // The record keeps the complete base name, "old" for old.aesx, and the absolute folder.
        // The tab shows the full path and the file name, and opening leaves nothing modified.
        QCOMPARE(m_window->projectDatas().strFileName, QFileInfo(read).completeBaseName());
        QCOMPARE(m_window->projectDatas().strFilePath, QFileInfo(read).absolutePath());
        QCOMPARE(tabToolTip(), read + "|" + QFileInfo(read).fileName());
        QVERIFY(!isModified());
    } else {
        // A file that did not open leaves the marker's record and title in place.
        QCOMPARE(m_window->projectDatas().strFileName, QString("marker"));
        QCOMPARE(tabToolTip(), markerTitle);
    }
}

// --- the save prompt ------------------------------------------------------------------------------

void TestProjectCommands::savePrompt_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("located");     // the project was opened from a file
    QTest::addColumn<QString>("saveAsName"); // what the Save As dialog is given ("" cancels it)
    QTest::addColumn<Buttons>("answers");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QString>("written");  // the project file that must exist afterwards

    // The same seven rows run for each of New, Open and closing the window, 21 rows in all.
    for (const char* command : {"New", "Open", "close"}) {
        const QString c = QString::fromLatin1(command);
        // Nothing modified: no prompt, and the command proceeds.
        QTest::addRow("%s: nothing modified", command) << c << "clean" << false << true << "" << Buttons{} << true << "";
        // The located project was removed from disk beforehand, so work/song.aesx existing
        // afterwards proves the prompt saved it.
        QTest::addRow("%s: Yes with a location", command)
            << c << "located" << true << true << "" << Buttons{QMessageBox::Yes} << true << "work/song.aesx";
        // With no location, Yes runs Save As. The dialog is given "fresh" and the temporary
        // folder, so fresh.aesx is written there.
        QTest::addRow("%s: Yes, Save As saves", command)
            << c << "unlocated" << true << false << "fresh" << Buttons{QMessageBox::Yes} << true << "fresh.aesx";
        // Cancelling the Save As stops the command as a whole.
        QTest::addRow("%s: Yes, Save As cancelled", command)
            << c << "unlocated" << true << false << "" << Buttons{QMessageBox::Yes} << false << "";
        // "work" is replaced by a plain file, so saving fails with the not-a-directory box and the
        // command stops.
        QTest::addRow("%s: Yes, folder unwritable", command)
            << c << "unwritable" << true << true << "" << Buttons{QMessageBox::Yes} << false << "";
        // No goes on without writing anything.
        QTest::addRow("%s: No", command) << c << "located" << true << true << "" << Buttons{QMessageBox::No} << true
                                         << "";
        // Cancel stops the command and writes nothing.
        QTest::addRow("%s: Cancel", command) << c << "located" << true << true << "" << Buttons{QMessageBox::Cancel}
                                             << false << "";
    }
}

void TestProjectCommands::savePrompt()
{
    QFETCH(QString, command);
    QFETCH(QString, situation);
    QFETCH(bool, modified);
    QFETCH(bool, located);
    QFETCH(QString, saveAsName);
    QFETCH(Buttons, answers);
    QFETCH(bool, goesOn);
    QFETCH(QString, written);

    if (located) {
        // Opening gives the project a file name and folder, so the prompt's Yes can save without
        // asking where.
        QVERIFY(put("work/song.aesx", actionFixture("project_v2_model16.aesx")));
        open(path("work/song.aesx"));
        QCOMPARE(editorFrames(), (QList<int>{2, 1}));
        // The prompt must write the file anew.
        QVERIFY(QFile::remove(path("work/song.aesx")));
        if (situation == QLatin1String("unwritable")) {
            QVERIFY(QDir(path("work")).removeRecursively());
            QVERIFY(put("work", "a file where the project's folder was"));
        }
    } else {
        // A new project has no file name, so the prompt's Yes must ask for one through Save As.
        m_window->slotNew();
    }
    QCOMPARE(m_window->projectDatas().strFileName.isEmpty(), !located);
    // An empty saveAsName makes the hook press Cancel in the Save As dialog.
    answerSaveAs(saveAsName, m_dir->path());
    // Either flag counts: New runs with modified music, the others with modified motions.
    if (modified)
        setModified(command != QLatin1String("New"), command == QLatin1String("New"));
    CMessageBox::clearShown();
    CMessageBox::scriptAnswers(answers);
    m_fileCalls.clear();
    m_saveAsRuns = 0;
    // Kept to tell whether New replaced the editor or left it in place.
    const IVEXMotionEditor* editorBefore = m_window->motionEditor();

    bool closed = false;
    // QPointer becomes null once the update widget is deleted. This is how the close rows observe
    // whether the update module was told the program ends.
    QPointer<QWidget> firmware = VEXUpdateAdministrator::getInstance()->getSysEmbedUpdateWidget();
    if (command == QLatin1String("New"))
        m_window->slotNew();
    else if (command == QLatin1String("Open"))
        m_window->slotOpen();
    else
        closed = m_window->close();

    // The prompt comes when something changed, and only then.
    const QStringList expectedBoxes =
        !modified ? QStringList{}
        : situation == QLatin1String("unwritable")
            ? QStringList{"The project has been modified, would you like to save it?", kNotADirectory}
            : QStringList{"The project has been modified, would you like to save it?"};
    // The unwritable rows show a second box: the ENOTDIR message, because "work" is now a file.
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), expectedBoxes);
    // The prompt is untitled, offers Yes, No and Cancel, and has Yes as the default.
    if (modified) {
        const CMessageBox::Shown prompt = CMessageBox::shown().first();
        QVERIFY(prompt.title.isEmpty());
        QCOMPARE(prompt.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(prompt.defaultButton, QMessageBox::Yes);
    }
    // Save As runs only for an unlocated project answered Yes; a located project is saved straight
    // from the prompt. The "Yes, Save As cancelled" rows count one run and the "Cancel" rows none.
    QCOMPARE(m_saveAsRuns, situation == QLatin1String("unlocated") && answers == Buttons{QMessageBox::Yes} ? 1 : 0);
    // Rows that expect no file check that work/song.aesx is absent. The unlocated rows never had
    // it, and the located rows removed it.
    if (!written.isEmpty())
        QVERIFY2(QFileInfo::exists(path(written)), qPrintable(written));
    else
        QVERIFY(!QFileInfo::exists(path("work/song.aesx")));

    if (command == QLatin1String("New")) {
        // A New that goes on brings a new editor and an empty file name. A stopped New keeps the
        // editor, and a located project keeps its name.
        QCOMPARE(m_window->motionEditor() != editorBefore, goesOn);
        QCOMPARE(m_window->projectDatas().strFileName.isEmpty(), goesOn || !located);
    } else if (command == QLatin1String("Open")) {
        // An Open that goes on asks for exactly one file, captioned "Open Project". No answer is
        // scripted, so that dialog is cancelled.
        QCOMPARE(m_fileCalls.size() == 1 && m_fileCalls.first().caption == QLatin1String("Open Project"), goesOn);
    } else {
        QCOMPARE(closed, goesOn);
        // The update module is told the program ends only when it does.
        QCOMPARE(firmware.isNull(), goesOn);
    }
    // Work that was not saved stays marked as modified: a stopped command keeps it, and so
    // does an Open whose file choice is then cancelled, unless the prompt saved it.
    const bool kept = command == QLatin1String("Open") ? written.isEmpty() : !goesOn;
    // Open "No": the row goes on and writes nothing, so the flags stay set. Open "Yes with a
    // location": the prompt saved, so nothing stays modified.
    QCOMPARE(isModified(), modified && kept);
    // The update widget is deleted here when it survived, so it does not outlive the row.
    if (firmware)
        delete firmware.data();
}

// --- the music offer -------------------------------------------------------------------------------

void TestProjectCommands::musicOffer_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("fullMusicFolder"); // the pick (the long track) does not fit there
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QStringList>("boxes");
    const QString offer = "Found music file exist, Open it?";
    QTest::newRow("Yes copies the pick under the project's name")
        << QMessageBox::Yes << false << true << QStringList{offer};
    QTest::newRow("No leaves the folder empty") << QMessageBox::No << false << false << QStringList{offer};
    // The music folder is a small file system; the long track does not fit, and the box carries
    // the ENOSPC message.
    QTest::newRow("Yes with no room in the music folder says why")
        << QMessageBox::Yes << true << false
        << QStringList{offer, "Copy the music file failed\n" + QString::fromLocal8Bit(std::strerror(ENOSPC))};
}

void TestProjectCommands::musicOffer()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, fullMusicFolder);
    QFETCH(bool, copied);
    QFETCH(QStringList, boxes);
    REQUIRE_MP3_FIXTURES(m_mp3Error);

    std::unique_ptr<NelvoTest::SmallFileSystem> small;
    if (fullMusicFolder) {
        // A small file system is mounted over the music folder for this row only.
        small = std::make_unique<NelvoTest::SmallFileSystem>(CConfigs::getLocalMusicDir(), 64);
        QVERIFY2(small->isMounted(), qPrintable(small->error()));
        // Guards the row's premise: the picked track must be larger than the room the small music
        // folder has.
        QVERIFY(QFileInfo(m_longMp3).size() > 80 * 1024);
        // Rendering is needed so the failure box's picture can be saved below.
        CMessageBox::setRenderShown(true);
    }
    QVERIFY(put("song/dance.aesx", actionFixture("project_v2_model16.aesx")));
    // Only its presence matters: the user then picks another track of the folder, and that
    // one is copied under the project's name.
    QVERIFY(put("song/dance.mp3", "not the track the user picks"));
    // The full-folder row picks the long track; the others pick the short one.
    QVERIFY(QFile::copy(fullMusicFolder ? m_longMp3 : m_mp3, path("song/other track.mp3")));
    // A track left by an earlier project. The expected listings hold only dance.mp3, or nothing at
    // all, so opening must clear it whatever the answer.
    QVERIFY(NelvoTest::writeFile(CConfigs::getLocalMusicDir() + "/previous.mp3", "left by the last project"));
    m_fileAnswers.insert(QStringLiteral("Choose a music file"), path("song/other track.mp3"));
    CMessageBox::scriptAnswers({answer});
    open(path("song/dance.aesx"));

    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), boxes);
    if (fullMusicFolder)
        saveBoxShot(CMessageBox::lastShown(), "open_music_copy_failed.png");
    // The offer's default button is Yes in every row.
    QCOMPARE(CMessageBox::shown().first().defaultButton, QMessageBox::Yes);
    QCOMPARE(AppTest::fileNames(CConfigs::getLocalMusicDir()), copied ? QStringList{"dance.mp3"} : QStringList{});
    if (copied) {
        // The copy holds the picked track's bytes under the project's name. The pick proposed the
        // project's folder and listed only mp3 files.
        QCOMPARE(NelvoTest::readFile(CConfigs::getLocalMusicDir() + "/dance.mp3"), NelvoTest::readFile(m_mp3));
        const FileCall pick = m_fileCalls.last();
        QCOMPARE(pick.caption, QString("Choose a music file"));
        QCOMPARE(pick.folder, path("song"));
        QCOMPARE(pick.filter, QString("Music File(*.mp3);;Music File(*.mp3)"));
    }
    // The project itself opens whatever the answer, and opening leaves it unmodified.
    QCOMPARE(editorFrames(), (QList<int>{2, 1}));
    QVERIFY(!isModified());
    if (!copied)
        return;

    // The editor lays the project's track in on a later turn of the event loop; that
    // changes nothing in the project, and closing asks nothing.
    auto* timeline = m_window->motionEditor()->GetWidget()->findChild<MP3Widget*>();
    QVERIFY(timeline);
    QTRY_VERIFY_WITH_TIMEOUT(timeline->IsMusicLoaded(), 60000);
    QCoreApplication::processEvents();
    // The loaded track is the copy in the music folder, reported with native separators.
    QCOMPARE(timeline->getMP3File(), QDir::toNativeSeparators(CConfigs::getLocalMusicDir() + "/dance.mp3"));
    QVERIFY(!m_window->motionEditor()->VEXMotionEditor_IsProjectModity());
    QVERIFY(!m_window->motionEditor()->VEXMotionEditor_IsMusicModity());
    // The tab text has no trailing '*'. A modified project shows "untitled*" in
    // saveAsClosedWithoutSaving.
    QCOMPARE(tabToolTip().section('|', 1), QString("dance.aesx"));
    CMessageBox::clearShown();
    // Closing succeeds without a prompt, because nothing is modified.
    QVERIFY(m_window->close());
    QVERIFY(CMessageBox::shown().isEmpty());
}

// --- Open that does not open -------------------------------------------------------------------------

void TestProjectCommands::cancelledOrRefusedOpenChangesNothing_data()
{
    QTest::addColumn<QString>("answer"); // the Open dialog's answer
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("box");    // the message shown; "" none
    const QByteArray v2 = actionFixture("project_v2_model16.aesx");
    const QString unreadable = QStringLiteral("open file failed");
    // Guards the cut rows: cutting at 500 must fall inside the project, short of its end.
    QVERIFY(v2.size() > 600);
    // The Open dialog is cancelled: no file, no box.
    QTest::newRow("Open dialog cancelled") << "" << QByteArray() << "";
    QTest::newRow("high version refused") << "new.aesx" << withVersion(actionFixture("project_v2_nomodel.aesx"), 7)
                                          << "Can't open the high version of the file";
    // No bytes are given, so the file is never written and the Open names a missing file.
    QTest::newRow("unreadable") << "missing.aesx" << QByteArray() << unreadable;
    // A suffix the table does not know opens nothing and shows no box.
    QTest::newRow("not a project suffix") << "notes.txt" << QByteArray("text") << "";
    // Damaged projects: the editor would not load them, so they do not open at all.
    QTest::newRow("cut to the header") << "cut.aesx" << v2.left(21) << unreadable;
    QTest::newRow("cut mid-group") << "cut.aesx" << v2.left(500) << unreadable;
    QTest::newRow("one byte short") << "cut.aesx" << v2.left(v2.size() - 1) << unreadable;
    // The length at offset 0 is set to the cut size of 500, so only the content is short.
    QTest::newRow("cut, length field fixed") << "cut.aesx" << withInt32(v2.left(500), 0, 500) << unreadable;
    // The recorded length is one more than the file's real size.
    QTest::newRow("wrong recorded length") << "long.aesx" << withInt32(v2, 0, v2.size() + 1) << unreadable;
    QTest::newRow("layer length wrong") << "layer.aesx" << withMotionLayerLengthOff(v2) << unreadable;
    QTest::newRow("random bytes") << "noise.aesx" << randomBytes(900) << unreadable;
    // Even with the version field set to 3, or to 1 under ".aes", noise brings "open file failed"
    // rather than the high-version refusal or the conversion question.
    QTest::newRow("random bytes, version field 3") << "noise.aesx" << withVersion(randomBytes(900), 3) << unreadable;
    QTest::newRow("random bytes, version field 1") << "noise.aes" << withVersion(randomBytes(900), 1) << unreadable;
}

void TestProjectCommands::cancelledOrRefusedOpenChangesNothing()
{
    QFETCH(QString, answer);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, box);

    // The state to protect: an open project, its title, one file in each of the music and wave
    // folders, and one undo step.
    QVERIFY(put("keep/keep.aesx", actionFixture("project_v2_model16.aesx")));
    open(path("keep/keep.aesx"));
    const SFileSaveAsDatas record = m_window->projectDatas();
    const QString title = tabToolTip();
    QVERIFY(NelvoTest::writeFile(CConfigs::getLocalMusicDir() + "/keep.mp3", "music"));
    QVERIFY(NelvoTest::writeFile(CConfigs::getLocalWaveDir() + "/keep.wav", "wave"));
    // One frame-time step, recorded as going from 10 to 20, so the undo list holds exactly one
    // entry.
    IOperation* step = VEXUndoRedoManager::getInstance()->createOperation(Constants::eOperateFrameTime);
    QVERIFY(step->cloneDataBeforeChanged(IOperation::intPayload(10), 0));
    QVERIFY(step->cloneDataAfterChanged(IOperation::intPayload(20), 0));
    QCOMPARE(VEXUndoRedoManager::getInstance()->getUndoListSize(), 1);

    // Only rows with bytes write a candidate; "missing.aesx" and the cancelled row stay absent.
    if (!bytes.isEmpty())
        QVERIFY(put(answer, bytes));
    CMessageBox::clearShown();
    // An empty answer cancels the Open dialog.
    open(answer.isEmpty() ? QString() : path(answer));

    // At most one box, then the project, undo list, folders, record and title all checked
    // unchanged.
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), box.isEmpty() ? QStringList{} : QStringList{box});
    QCOMPARE(editorFrames(), (QList<int>{2, 1}));
    QCOMPARE(VEXUndoRedoManager::getInstance()->getUndoListSize(), 1);
    QCOMPARE(AppTest::fileNames(CConfigs::getLocalMusicDir()), QStringList{"keep.mp3"});
    QCOMPARE(AppTest::fileNames(CConfigs::getLocalWaveDir()), QStringList{"keep.wav"});
    QCOMPARE(m_window->projectDatas().strFileName, record.strFileName);
    QCOMPARE(m_window->projectDatas().strFilePath, record.strFilePath);
    QCOMPARE(tabToolTip(), title);

    // Nothing was written, and Save still writes the project that stayed open.
    QStringList files{"blocked", "keep"};
    if (!bytes.isEmpty())
        files << answer;
    std::sort(files.begin(), files.end());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), files);
    QCOMPARE(AppTest::fileNames(path("keep")), QStringList{"keep.aesx"});
    // Removing the project first makes its reappearance prove that Save wrote the project that
    // stayed open.
    QVERIFY(QFile::remove(path("keep/keep.aesx")));
    m_window->slotSave();
    QVERIFY(QFileInfo::exists(path("keep/keep.aesx")));
    // The refused file is left byte for byte as it was.
    if (!bytes.isEmpty())
        QCOMPARE(NelvoTest::readFile(path(answer)), bytes);
}

// --- names, titles, Save -------------------------------------------------------------------------

void TestProjectCommands::nameWithTwoDotsIsSavedBack()
{
    QVERIFY(put("dots/a.b.aesx", actionFixture("project_v2_model16.aesx")));
    // A sibling whose name is "a.b" cut at its first dot. Save must not touch it.
    QVERIFY(put("dots/a.aesx", "another project that must stay"));
    open(path("dots/a.b.aesx"));
    // completeBaseName cuts at the last dot, giving "a.b". baseName would give "a".
    QCOMPARE(m_window->projectDatas().strFileName, QString("a.b"));

    QVERIFY(QFile::remove(path("dots/a.b.aesx")));
    m_window->slotSave();
    QVERIFY(QFileInfo::exists(path("dots/a.b.aesx")));
    QCOMPARE(NelvoTest::readFile(path("dots/a.aesx")), QByteArray("another project that must stay"));
    // The folder holds exactly the two files, so Save wrote the project under its full name and
    // nowhere else.
    QCOMPARE(AppTest::fileNames(path("dots")), (QStringList{"a.aesx", "a.b.aesx"}));
}

void TestProjectCommands::tabTitles()
{
    QVERIFY(put("titles/first.aesx", actionFixture("project_v2_model16.aesx")));
    open(path("titles/first.aesx"));
    QCOMPARE(tabToolTip(), path("titles/first.aesx") + "|first.aesx");
    // The remembered folder is the opened file's.
    QCOMPARE(CIniConfig::getInstance()->getPath(eFilePathProject), path("titles"));
    m_fileCalls.clear();
    // The Open dialog is cancelled, but its request still shows the proposed folder and the three
    // suffixes it lists.
    open(QString());
    QCOMPARE(m_fileCalls.first().folder, path("titles"));
    QCOMPARE(m_fileCalls.first().filter,
             QString("Action File(*.aesx *.aes *.tab);;Action File(*.aesx *.aes *.tab)"));

    // Save over a known location keeps the title.
    m_window->slotSave();
    QCOMPARE(tabToolTip(), path("titles/first.aesx") + "|first.aesx");

    // titles/other does not exist yet; the Save As creates it and retitles the tab with the new
    // path and name.
    answerSaveAs("second", path("titles/other"));
    m_window->slotSaveAs();
    QCOMPARE(tabToolTip(), path("titles/other/second.aesx") + "|second.aesx");
    QVERIFY(QFileInfo::exists(path("titles/other/second.aesx")));
    // After the local save button the record's nSaveType is 1.
    QCOMPARE(m_window->projectDatas().nSaveType, 1);

    // A cancelled Save As leaves the title and the record as they were.
    answerSaveAs(QString(), QString());
    m_window->slotSaveAs();
    QCOMPARE(tabToolTip(), path("titles/other/second.aesx") + "|second.aesx");
    QCOMPARE(m_window->projectDatas().strFileName, QString("second"));

    m_window->slotNew();
    // A new project's tab reads "untitled". Its motion layer exists but holds no groups, giving {}
    // rather than {-1}.
    QCOMPARE(tabToolTip().section('|', 1), QString("untitled"));
    QCOMPARE(editorFrames(), QList<int>{});
    // The new editor sits where the old one did, between the tree and the robot view.
    auto* edit = m_window->findChild<QHBoxLayout*>("mainHL");
    QCOMPARE(edit->count(), 3);
    QCOMPARE(edit->itemAt(1)->widget(), m_window->motionEditor()->GetWidget());
    QCOMPARE(edit->stretch(1), 10);
    QVERIFY(m_window->projectDatas().strFilePath.isEmpty());
    // An unknown location makes Save ask for one.
    m_saveAsRuns = 0;
    m_window->slotSave();
    QCOMPARE(m_saveAsRuns, 1);
}

void TestProjectCommands::saveAsClosedWithoutSaving_data()
{
    QTest::addColumn<bool>("escape"); // else the window's close
    QTest::newRow("Escape") << true;
    QTest::newRow("window's close") << false;
}

void TestProjectCommands::saveAsClosedWithoutSaving()
{
    QFETCH(bool, escape);
    m_window->slotNew();
    setModified(true, false);
    // The user picks a folder with Select, then leaves the dialog without saving.
    m_fileAnswers.insert(QStringLiteral("Save Project"), path("picked"));
    QVERIFY(QDir().mkpath(path("picked")));
    // This hook replaces the one answerSaveAs installed. It is shown so the key event reaches the
    // name field, types a name, presses Select, then leaves by Escape or by closing. The capture
    // by reference is used only while this test runs the command.
    CModalRunner::setDialogAnswer([&](QDialog& dialog) {
        ++m_saveAsRuns;
        dialog.show();
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("lineEditFileName"));
        name->setText(QStringLiteral("tune"));
        dialog.findChild<QPushButton*>(QStringLiteral("pushButtonFilePath"))->click();
        if (escape)
            QTest::keyClick(name, Qt::Key_Escape);
        else
            dialog.close();
        return dialog.result();
    });
    m_saveAsRuns = 0;
    m_window->slotSaveAs();
    // One Save As dialog and one folder request: the Select.
    QCOMPARE(m_saveAsRuns, 1);
    QCOMPARE(m_fileCalls.size(), 1);
    QCOMPARE(m_fileCalls.first().caption, QString("Save Project"));

    // Nothing was saved and the project has no place yet: Save asks for one again.
    QVERIFY(m_window->projectDatas().strFilePath.isEmpty());
    QVERIFY(m_window->projectDatas().strFileName.isEmpty());
    // The '*' marks a project still modified.
    QCOMPARE(tabToolTip().section('|', 1), QString("untitled*"));
    m_window->slotSave();
    // The second run leaves the same way, so nothing lands in the picked folder and the flags stay
    // set.
    QCOMPARE(m_saveAsRuns, 2);
    QVERIFY(AppTest::fileNames(path("picked")).isEmpty());
    QVERIFY(isModified());
}

void TestProjectCommands::saveWritesTheKnownLocation()
{
    REQUIRE_MP3_FIXTURES(m_mp3Error);
    QVERIFY(put("known/tune.aesx", actionFixture("project_v2_model16.aesx")));
    // The track beside the project is accepted by the offer and copied into the music folder as
    // tune.mp3.
    QVERIFY(QFile::copy(m_mp3, path("known/tune.mp3")));
    m_fileAnswers.insert(QStringLiteral("Choose a music file"), path("known/tune.mp3"));
    CMessageBox::scriptAnswers({QMessageBox::Yes});
    open(path("known/tune.aesx"));
    QCOMPARE(AppTest::fileNames(CConfigs::getLocalMusicDir()), QStringList{"tune.mp3"});

    // Both files are removed and both flags set, so Save must write the project and the music
    // anew.
    QVERIFY(QFile::remove(path("known/tune.aesx")));
    QVERIFY(QFile::remove(path("known/tune.mp3")));
    setModified(true, true);
    m_saveAsRuns = 0;
    m_window->slotSave();
    // A known location means Save never runs the Save As dialog.
    QCOMPARE(m_saveAsRuns, 0);
    QVERIFY(!isModified());
    // The project and its music, without a question.
    char* data = nullptr;
    int length = 0;
    // GetData fills a new buffer that this test frees with delete[]. The saved file must equal the
    // editor's current bytes.
    QVERIFY(m_window->motionEditor()->GetData(&data, length));
    const QByteArray project(data, length);
    delete[] data;
    QCOMPARE(NelvoTest::readFile(path("known/tune.aesx")), project);
    // The music is written back beside the project under its name and recorded in strMusicPath.
    QCOMPARE(NelvoTest::readFile(path("known/tune.mp3")), NelvoTest::readFile(m_mp3));
    QCOMPARE(m_window->projectDatas().strMusicPath, path("known/tune.mp3"));
    QCOMPARE(CMessageBox::shown().size(), 1); // the music offer only
}

void TestProjectCommands::failedSaveKeepsTheModifiedFlags()
{
    QVERIFY(put("gone/p.aesx", actionFixture("project_v2_model16.aesx")));
    open(path("gone/p.aesx"));
    // The project's folder becomes a plain file after opening, so Save fails with ENOTDIR.
    QVERIFY(QDir(path("gone")).removeRecursively());
    QVERIFY(put("gone", "a file now"));
    setModified(true, false);
    m_window->slotSave();
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), QStringList{kNotADirectory});
    QVERIFY(isModified());

    // A Save As that fails to write keeps them too, and the dialog says why.
    CMessageBox::clearShown();
    // Save As into "blocked", a plain file, fails the same way.
    answerSaveAs("p", path("blocked"));
    m_window->slotSaveAs();
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), QStringList{kNotADirectory});
    QVERIFY(isModified());
}

// Save and Save As over a project whose file cannot be replaced, because the disk is full
// or because no new file may be made in its folder (while the file itself may be written):
// the file keeps its old bytes, the user learns why, and the project stays modified.
void TestProjectCommands::failedSaveKeepsTheOldProject_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("full"); // else the folder is not writable
    QTest::addColumn<QString>("reason");
    for (const char* command : {"Save", "Save As"}) {
        // Each reason is the C library's message for the error the row causes: ENOSPC when the
        // disk is full, EACCES when the folder is read-only.
        QTest::addRow("%s, full file system", command) << command << true << QString::fromLocal8Bit(std::strerror(ENOSPC));
        QTest::addRow("%s, folder not writable", command)
            << command << false << QString::fromLocal8Bit(std::strerror(EACCES));
    }
}

void TestProjectCommands::failedSaveKeepsTheOldProject()
{
    QFETCH(QString, command);
    QFETCH(bool, full);
    QFETCH(QString, reason);

    const QString folder = path("disk");
    // Only a full disk needs a file system of its own.
    std::unique_ptr<NelvoTest::SmallFileSystem> small;
    if (full) {
        small = std::make_unique<NelvoTest::SmallFileSystem>(folder, 64);
        QVERIFY2(small->isMounted(), qPrintable(small->error()));
    }
    // Makes the folder for the read-only rows; in the full rows the mount point already exists.
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/song.aesx";
    QVERIFY(NelvoTest::writeFile(file, actionFixture("project_v2_model16.aesx")));
    open(file);
    QCOMPARE(editorFrames(), (QList<int>{2, 1}));
    // The bytes on disk differ from what a save would write.
    const QByteArray old = actionFixture("project_time4.aesx");
    QVERIFY(NelvoTest::writeFile(file, old));
    setModified(true, false);
    // Kept so the folder can be made writable again before cleanup removes it.
    const QFile::Permissions writable = QFile::permissions(folder);
    // The full rows fill the small disk. The others leave the owner only read and search rights on
    // the folder, so no new file can be made there.
    if (full)
        QVERIFY(small->fill());
    else
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    CMessageBox::clearShown();
    {
        // Held only while the command runs; ok() is checked first.
        NelvoTest::PermissionsEnforced enforced;
        QVERIFY(enforced.ok());
        if (command == QLatin1String("Save")) {
            m_window->slotSave();
        } else {
            // Save As under the same name and folder brings the "File exists" box before the
            // failure.
            answerSaveAs("song", folder);
            m_window->slotSaveAs();
        }
    }
    QVERIFY(QFile::setPermissions(folder, writable));

    // The old bytes survive, and no other file is left beside the project. The full rows' "filler"
    // is dropped from the listing first.
    QCOMPARE(NelvoTest::readFile(file), old);
    QStringList left = AppTest::fileNames(folder);
    left.removeOne("filler");
    QCOMPARE(left, QStringList{"song.aesx"});
    QStringList told{"Save the file failed\n" + reason};
    if (command != QLatin1String("Save"))
        told.prepend("File exists");
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), told);
    QVERIFY(isModified());

    // The warning as the user sees it, built from what was shown.
    const CMessageBox::Shown warning = CMessageBox::lastShown();
    // The warning is rebuilt as a real message box from its recorded icon, title, text and
    // buttons, shown, and grabbed once exposed. Example file name: save_failed_saveas_full.png.
    QMessageBox box(warning.icon, warning.title, warning.text, warning.buttons, m_window);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QString shot = QStringLiteral("save_failed_%1_%2.png")
                             .arg(command == QLatin1String("Save") ? "save" : "saveas", full ? "full" : "readonly");
    QVERIFY(NelvoTest::saveArtifact(box.grab().toImage(), shot));
}

// The music beside a project on a disk with room for the project file but not for the new
// music: the old track stays byte for byte, the save fails with its reason, and the project
// stays modified. No part of the copy is left behind.
void TestProjectCommands::failedMusicCopyKeepsTheOldMusic_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("boxes");
    const QString failed = "Save the file failed\n" + QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("Save") << "Save" << QStringList{failed};
    // Save As over the project's own name first asks "File exists", then fails the same way.
    QTest::newRow("Save As over the project") << "Save As" << QStringList{"File exists", failed};
}

void TestProjectCommands::failedMusicCopyKeepsTheOldMusic()
{
    QFETCH(QString, command);
    QFETCH(QStringList, boxes);
    REQUIRE_MP3_FIXTURES(m_mp3Error);

    // A small file system mounted at "disk" holds both the project and its music.
    NelvoTest::SmallFileSystem disk(path("disk"), 512);
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    const QString project = disk.path() + "/pm.aesx";
    const QString music = disk.path() + "/pm.mp3";
    QVERIFY(NelvoTest::writeFile(project, actionFixture("project_v2_model16.aesx")));
    QVERIFY(QFile::copy(m_mp3, music));
    const QByteArray oldMusic = NelvoTest::readFile(music);
    openWithMusic(project, music);
    // The long track replaces the music. Once it is laid in, the music flag is set, the title
    // reads long.mp3, and the music folder holds only that track.
    addMusic(m_longMp3);
    // Laid in once the music folder holds it alone.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->motionEditor()->VEXMotionEditor_IsMusicModity(), 60000);
    QCOMPARE(timeline()->GetWaveLayer().GetMusicTitle(), QString("long.mp3"));
    QCOMPARE(AppTest::fileNames(CConfigs::getLocalMusicDir()), QStringList{"long.mp3"});

    // Room for the project file, not for the new music.
    QVERIFY(disk.fill());
    QFile filler(disk.path() + "/filler");
    QVERIFY(filler.resize(filler.size() - 60 * 1024));
    QVERIFY(QFileInfo(m_longMp3).size() > 80 * 1024);

    CMessageBox::clearShown();
    CMessageBox::setRenderShown(true);
    if (command == QLatin1String("Save")) {
        m_window->slotSave();
    } else {
        // Save As under the same name and folder, so it asks "File exists" before the failure.
        answerSaveAs("pm", disk.path());
        m_window->slotSaveAs();
    }

    QCOMPARE(NelvoTest::readFile(music), oldMusic);
    // Exactly filler, pm.aesx and pm.mp3: no partial copy of the new music is left.
    QCOMPARE(AppTest::fileNames(disk.path()), (QStringList{"filler", "pm.aesx", "pm.mp3"}));
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), boxes);
    QVERIFY(isModified());
    saveBoxShot(CMessageBox::lastShown(),
                command == QLatin1String("Save") ? "music_copy_failed_save.png" : "music_copy_failed_saveas.png");
}

// A chosen track that cannot be copied into a full music folder: the track there before stays
// in the folder and is loaded again, the user learns why, and the choice records no undo step
// and leaves the project unmodified.
void TestProjectCommands::musicThatCannotBeCopiedLeavesTheOldTrack()
{
    REQUIRE_MP3_FIXTURES(m_mp3Error);
    const QString musicDir = CConfigs::getLocalMusicDir();
    // The small file system is mounted over the music folder itself.
    NelvoTest::SmallFileSystem disk(musicDir, 64);
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    QVERIFY(put("pm/pm.aesx", actionFixture("project_v2_model16.aesx")));
    QVERIFY(QFile::copy(m_mp3, path("pm/pm.mp3")));
    openWithMusic(path("pm/pm.aesx"), path("pm/pm.mp3"));
    // After opening, the music folder's copy under the project's name is the loaded track.
    const QString kept = QDir::toNativeSeparators(musicDir + "/pm.mp3");
    QCOMPARE(timeline()->getMP3File(), kept);
    // The undo count before the choice, compared after it.
    const int steps = VEXUndoRedoManager::getInstance()->getUndoListSize();
    QVERIFY(disk.fill());

    CMessageBox::setRenderShown(true);
    addMusic(m_longMp3);
    // The box comes after the click returns, so the test waits for it. Its text ends with the
    // ENOSPC message.
    QTRY_COMPARE_WITH_TIMEOUT(CMessageBox::shown().size(), 1, 60000);
    QCOMPARE(CMessageBox::lastShown().text,
             "The music file could not be copied into the music folder, please select another music!\n"
                 + QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QTRY_VERIFY_WITH_TIMEOUT(timeline()->IsMusicLoaded(), 60000);
    QCoreApplication::processEvents();

    QCOMPARE(timeline()->getMP3File(), kept);
    QCOMPARE(timeline()->GetWaveLayer().GetMusicTitle(), QString("pm.mp3"));
    QCOMPARE(timeline()->GetWaveLayer().GetTime(), 1);
    // The folder still holds pm.mp3 beside the filler, with the short track's bytes.
    QCOMPARE(AppTest::fileNames(musicDir), (QStringList{"filler", "pm.mp3"}));
    QCOMPARE(NelvoTest::readFile(kept), NelvoTest::readFile(m_mp3));
    QCOMPARE(VEXUndoRedoManager::getInstance()->getUndoListSize(), steps);
    QVERIFY(!isModified());
    saveBoxShot(CMessageBox::lastShown(), "music_folder_copy_failed.png");
}

// Save As into a folder holding a file of the name it would give the project's music: the
// "File exists" question comes; Cancel writes nothing, Save replaces it.
void TestProjectCommands::saveAsAsksBeforeReplacingTheMusic_data()
{
    QTest::addColumn<bool>("projectMusic"); // the music folder holds a track
    QTest::addColumn<bool>("projectThere"); // song.aesx lies in the folder too
    QTest::addColumn<Buttons>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Cancel keeps song.mp3") << true << false << Buttons{QMessageBox::Cancel} << true << false;
    QTest::newRow("Cancel keeps song.aesx and song.mp3")
        << true << true << Buttons{QMessageBox::Cancel} << true << false;
    QTest::newRow("Save replaces song.mp3") << true << false << Buttons{QMessageBox::Save} << true << true;
    QTest::newRow("no music to write: nothing asked") << false << false << Buttons{} << false << true;
}

void TestProjectCommands::saveAsAsksBeforeReplacingTheMusic()
{
    QFETCH(bool, projectMusic);
    QFETCH(bool, projectThere);
    QFETCH(Buttons, answers);
    QFETCH(bool, asked);
    QFETCH(bool, saved);

    // No track lies beside the project, so opening brings no offer.
    QVERIFY(put("work/tune.aesx", actionFixture("project_v2_model16.aesx")));
    open(path("work/tune.aesx"));
    // The music folder gets the project's track only in rows that have music to write.
    if (projectMusic)
        QVERIFY(NelvoTest::writeFile(CConfigs::getLocalMusicDir() + "/tune.mp3", "the project's track"));
    QVERIFY(put("dest/song.mp3", "the user's own song"));
    if (projectThere)
        QVERIFY(put("dest/song.aesx", "the user's own project"));
    setModified(true, false);

    CMessageBox::setRenderShown(true);
    CMessageBox::scriptAnswers(answers);
    // Save As named "song" into "dest" would write song.aesx and song.mp3 there.
    answerSaveAs("song", path("dest"));
    m_window->slotSaveAs();

    // One "File exists" question, even when both song.aesx and song.mp3 already exist.
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), asked ? QStringList{"File exists"} : QStringList{});
    // song.mp3 changes only when the save went ahead and there was project music to write.
    const bool replaced = saved && projectMusic;
    QCOMPARE(NelvoTest::readFile(path("dest/song.mp3")),
             QByteArray(replaced ? "the project's track" : "the user's own song"));
    // A user's song.aesx survives a Cancel. Otherwise song.aesx exists exactly when the save went
    // ahead.
    if (projectThere)
        QCOMPARE(NelvoTest::readFile(path("dest/song.aesx")), QByteArray("the user's own project"));
    else
        QCOMPARE(QFileInfo::exists(path("dest/song.aesx")), saved);
    QCOMPARE(isModified(), !saved);
    if (asked) {
        const CMessageBox::Shown question = CMessageBox::lastShown();
        // This question is titled "Warning" and defaults to Save, unlike the untitled export
        // question that defaults to No.
        QCOMPARE(question.title, QString("Warning"));
        QCOMPARE(question.buttons, QMessageBox::Save | QMessageBox::Cancel);
        QCOMPARE(question.defaultButton, QMessageBox::Save);
        if (!projectThere && !saved)
            saveBoxShot(question, "saveas_music_exists.png");
    }
}

// --- export ------------------------------------------------------------------------------------

void TestProjectCommands::exportHts_data()
{
    QTest::addColumn<QString>("project"); // fixture opened first; "" keeps the empty project
    // The request's proposal: the project's name without suffix, or "default" for a new project.
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("written"); // the file in out/, "" when none

    // A name typed without a suffix gets ".hts", so that the upload's chooser lists it.
    QTest::newRow("name without suffix") << "project_v2_model16.aesx" << "dance" << "out/FirstDance"
                                         << QStringList{} << "FirstDance.hts";
    // A trailing dot is dropped before ".hts" is added.
    QTest::newRow("name ending in a dot") << "project_v2_model16.aesx" << "dance" << "out/FirstDance."
                                          << QStringList{} << "FirstDance.hts";
    QTest::newRow("suffix typed") << "project_v2_model16.aesx" << "dance" << "out/FirstDance.hts"
                                  << QStringList{} << "FirstDance.hts";
    // An upper-case suffix is kept as typed, so the file stays Dance.HTS.
    QTest::newRow("suffix typed in capitals") << "project_v2_model16.aesx" << "dance" << "out/Dance.HTS"
                                              << QStringList{} << "Dance.HTS";
    QTest::newRow("another suffix kept") << "project_v2_model16.aesx" << "dance" << "out/robot.bin"
                                         << QStringList{} << "robot.bin";
    QTest::newRow("cancelled") << "project_v2_model16.aesx" << "dance" << "" << QStringList{} << "";
    // The empty project has nothing to export, so the box comes and no file is written.
    QTest::newRow("nothing to export") << "" << "default" << "out/empty.hts"
                                       << QStringList{"create hts file failed."} << "";
    QTest::newRow("folder unwritable") << "project_v2_model16.aesx" << "dance" << "blocked/x.hts"
                                       << QStringList{"create hts file failed."} << "";
}

void TestProjectCommands::exportHts()
{
    QFETCH(QString, project);
    QFETCH(QString, proposal);
    QFETCH(QString, answer);
    QFETCH(QStringList, boxes);
    QFETCH(QString, written);

    if (!project.isEmpty()) {
        QVERIFY(put("dance.aesx", actionFixture(project)));
        open(path("dance.aesx"));
    }
    // Export must leave the project's record alone; its file name is compared at the end.
    const SFileSaveAsDatas before = m_window->projectDatas();
    m_fileCalls.clear();
    // The cancelled row scripts no answer, so the Export dialog returns nothing.
    if (!answer.isEmpty())
        m_fileAnswers.insert(QStringLiteral("Export Hts"), path(answer));
    m_window->slotExportToHts();

    // One request only, with the expected proposal and the hts filter, even for the rows that
    // fail.
    QCOMPARE(m_fileCalls.size(), 1);
    QCOMPARE(m_fileCalls.first().caption, QString("Export Hts"));
    QCOMPARE(m_fileCalls.first().folder, proposal);
    QCOMPARE(m_fileCalls.first().filter, QString("Action File(*.hts);;Action File(*.hts)"));
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), boxes);
    if (!written.isEmpty()) {
        // The one file, a robot file of the project's frames.
        QCOMPARE(AppTest::fileNames(path("out")), QStringList{written});
        const QByteArray hts = NelvoTest::readFile(path("out/" + written));
        QVERIFY(hts.size() >= 33);
        int seconds = -1;
        QVERIFY(CHtsParser::getActTotalTime(hts.constData(), hts.size(), seconds));
    } else if (!answer.isEmpty()) {
        QVERIFY(!QFileInfo::exists(path(answer)));
        QVERIFY(!QFileInfo::exists(path(answer + ".hts")));
    }
    QCOMPARE(m_window->projectDatas().strFileName, before.strFileName);
}

// A name typed without a suffix is written with ".hts": when that file exists, the user is
// asked about it by its name; No writes nothing. A name written as typed was asked about by
// the file dialog itself.
void TestProjectCommands::exportAsksAboutTheFileItWrites_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing"); // a file of the user's in out/ before the export
    QTest::addColumn<Buttons>("answers");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("replaced");    // the export was written over the existing file
    QTest::addColumn<QStringList>("files"); // in out/ afterwards

    // The question names the file it would write, keep.hts, not the name typed.
    const QString keepExists = "keep.hts already exists.\nDo you want to replace it?";
    const QStringList keepHts{"keep.hts"};
    // No keeps the user's file; Yes replaces it. A trailing dot asks in the same way as no suffix.
    QTest::newRow("keep over keep.hts, No") << "keep" << "keep.hts" << Buttons{QMessageBox::No}
                                            << QStringList{keepExists} << false << keepHts;
    QTest::newRow("keep over keep.hts, Yes") << "keep" << "keep.hts" << Buttons{QMessageBox::Yes}
                                             << QStringList{keepExists} << true << keepHts;
    QTest::newRow("keep. over keep.hts, No") << "keep." << "keep.hts" << Buttons{QMessageBox::No}
                                             << QStringList{keepExists} << false << keepHts;
    // Typed with its suffix, the file is written as typed and nothing more is asked.
    QTest::newRow("keep.hts as typed: the file dialog asked")
        << "keep.hts" << "keep.hts" << Buttons{} << QStringList{} << true << keepHts;
    // A file named "keep" is not the one written, so nothing is asked and keep.hts is added beside
    // it.
    QTest::newRow("keep beside a file named keep: nothing to ask")
        << "keep" << "keep" << Buttons{} << QStringList{} << false << QStringList{"keep", "keep.hts"};
}

void TestProjectCommands::exportAsksAboutTheFileItWrites()
{
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(Buttons, answers);
    QFETCH(QStringList, boxes);
    QFETCH(bool, replaced);
    QFETCH(QStringList, files);

    QVERIFY(put("dance.aesx", actionFixture("project_v2_model16.aesx")));
    open(path("dance.aesx"));
    // 5000 bytes of 'u', so the user's file cannot pass as an export.
    const QByteArray users(5000, 'u');
    QVERIFY(put("out/" + existing, users));
    CMessageBox::clearShown();
    CMessageBox::setRenderShown(true);
    CMessageBox::scriptAnswers(answers);
    m_fileAnswers.insert(QStringLiteral("Export Hts"), path("out/" + typed));
    m_window->slotExportToHts();

    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), boxes);
    QCOMPARE(AppTest::fileNames(path("out")), files);
    const QByteArray after = NelvoTest::readFile(path("out/" + existing));
    // A replaced file must parse as a robot file and differ from the user's bytes. A kept one must
    // be unchanged.
    if (replaced) {
        int seconds = -1;
        QVERIFY(CHtsParser::getActTotalTime(after.constData(), after.size(), seconds));
        QVERIFY(after != users);
    } else {
        QCOMPARE(after, users);
    }
    if (!boxes.isEmpty()) {
        const CMessageBox::Shown question = CMessageBox::lastShown();
        QVERIFY(question.title.isEmpty());
        // The question is an untitled warning with Yes and No, defaulting to No.
        QCOMPARE(question.icon, QMessageBox::Warning);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(question.defaultButton, QMessageBox::No);
        if (!replaced && typed == QLatin1String("keep"))
            saveBoxShot(question, "export_hts_exists.png");
    }
}

// Long projects open, save and reopen byte for byte: groups starting past a million and
// past ten million time units, and a 3.3-hour script of 60,000 frames of 200 ms that is
// converted on opening. The groups are laid end to end, as opening lays them.
void TestProjectCommands::longProjectsSaveAndReopenUnchanged_data()
{
    using namespace ProjectBytes;
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("frames"); // per group in the editor
    QTest::addColumn<float>("lastEnd");    // of the last group in the editor
    QTest::addColumn<int>("htsSeconds");   // of the robot file exported; -1: past its trailer

    // Builds a group whose frames each take "all" as both of their time arguments. It ends at
    // start plus the sum: motion(1, 0, {1000000, 50}) ends at 1000050, where group 2 starts. Group
    // 2 ends at 10000100, where group 3 starts, and group 3 ends at 10000300, the expected
    // lastEnd.
    const auto motion = [](int id, float start, const QList<float>& alls) {
        QList<QByteArray> frames;
        float end = start;
        for (float all : alls) {
            frames << frame(frames.size() + 1, all, all, "Action", {{1, 90}, {2, 45}});
            end += all;
        }
        return group(id, start, end, "Group" + QString::number(id), frames);
    };
    // The project has blocks tagged 0, 4 and 1. Frames per group are {2, 1, 2}.
    QTest::newRow("groups past 10^6 and 10^7 units")
        << "long.aesx"
        << project({block(0, timePayload(10, 100008)), block(4, layer({})),
                    block(1, layer({motion(1, 0, {1000000, 50}), motion(2, 1000050, {9000050}),
                                    motion(3, 10000100, {100, 100})}))})
        << QList<int>{2, 1, 2} << 10000300.0f << -1;

    // A script of 60,000 Move lines inside Main. It converts into one group of 60,000 frames.
    QByteArray script = "Function Main()\n";
    for (int i = 0; i < 60000; ++i)
        script += "    Move(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 200, 200)\n";
    script += "end\n";
    // 60,000 frames give a last end of 1,200,000 in the editor, 20 units each, and 12,000 s in the
    // robot file, that is 60,000 × 0.2 s.
    QTest::newRow("60,000 frames of 200 ms") << "long.tab" << script << QList<int>{60000} << 1200000.0f << 12000;
}

void TestProjectCommands::longProjectsSaveAndReopenUnchanged()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, frames);
    QFETCH(float, lastEnd);
    QFETCH(int, htsSeconds);
    QVERIFY(put(file, bytes));
    // long.aesx is both the project row's file and the script row's conversion target, so both
    // rows save to the same path.
    const QString project = path("long.aesx");
    if (file.endsWith(".tab")) {
        // Only the script asks to convert: Yes, into long.aesx.
        m_fileAnswers.insert(QStringLiteral("Save New Format Project"), project);
        CMessageBox::scriptAnswers({QMessageBox::Yes});
    }
    open(path(file));
    // The bytes every save must reproduce: the input for the project row, the converted file for
    // the script row.
    const QByteArray opened = NelvoTest::readFile(project);
    QCOMPARE(editorFrames(), frames);
    auto* layers = m_window->motionEditor()->GetWidget()->findChild<CUILayerManager*>();
    const CActionBlockDataManager* motion = layers->FindLayer(ACTION_LAYER_MOTION)->GetActionBlockDataManager();
    // The last group ends where the groups, laid end to end, reach.
    QCOMPARE(motion->GetFinalBlockData()->GetEndTime(), lastEnd);

    // Saved as opened, then reopened and saved again: the same bytes both times. A script's
    // project was already reopened, from the file its conversion wrote: it is saved once.
    // The robot file below is exported from the reopened project.
    const int rounds = file.endsWith(".tab") ? 1 : 2;
    for (int round = 0; round < rounds; ++round) {
        if (round > 0)
            open(project);
        // Each round marks the project modified so Save really writes, then checks the flags are
        // cleared and the bytes are unchanged.
        setModified(true, false);
        m_window->slotSave();
        QVERIFY(!isModified());
        QCOMPARE(NelvoTest::readFile(project), opened);
    }
    // Only the script row asks anything: the conversion question.
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()),
             file.endsWith(".tab") ? QStringList{"Convert to new format or not?"} : QStringList{});

    m_fileAnswers.insert(QStringLiteral("Export Hts"), path("long.hts"));
    m_window->slotExportToHts();
    const QByteArray hts = NelvoTest::readFile(path("long.hts"));
    // Every frame is in it.
    QCOMPARE(editorFrames(), frames);
    // Each robot file is 33 bytes per frame plus two more records of 33. The project row's 5
    // frames give 231 bytes; the script row's 60,000 give 1,980,066.
    QCOMPARE(hts.size(), 33 * (std::accumulate(frames.begin(), frames.end(), 0) + 2));
    int seconds = -1;
    QVERIFY(CHtsParser::getActTotalTime(hts.constData(), hts.size(), seconds));
    if (htsSeconds >= 0)
        QCOMPARE(seconds, htsSeconds);
}

// The test's entry point. The .moc include that follows is needed because the Q_OBJECT class is
// declared in this source file.
NELVO_TEST_MAIN(TestProjectCommands)
#include "tst_projectcommands.moc"
