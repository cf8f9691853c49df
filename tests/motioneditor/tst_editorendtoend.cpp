// The complete editor as the shell drives it (IVEXMotionEditor with the real layer
// manager, motion panel, music panel and robot view): a project with an MP3 in the music
// folder shows its groups over the waveform, is not modified by its music and saves
// unchanged; motion, music and united play run, pause and stop; deleting and replacing the
// music undo and redo through the editor; and a screenshot of the whole editor is left
// under <build>/artifacts/.
#include "NelvoTest.h"
#include "PlayMessageRecorder.h"
#include "LayerTestDoubles.h"
#include "Mp3Fixtures.h"
#include "PlaybackDoubles.h"
#include "ProjectBytes.h"
#include "ScriptedBackend.h"

#include "ActionBlockDataManager.h"
#include "CConfigs.h"
#include "CMessageBox.h"
#include "IVEXMotionEditor.h"
#include "IVEXRobot3DView.h"
#include "MP3Player.h"
#include "MP3Widget.h"
#include "MainWidget.h"
#include "MotionDataPlay.h"
#include "RobotModel.h"
#include "CModalRunner.h"
#include "UILayerManager.h"
#include "VEXRobot3DContainerWidget.h"
#include "VEXUndoRedoManager.h"
#include "wqObserver.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

using namespace ProjectBytes;

namespace {

// Answers the robot view's callbacks: a loaded model needs no action, and the view is always told
// that no robot debugging is under way.
class ViewHost : public IVEXRobot3DViewEvent
{
public:
    void IVEXRobot3DViewEvent_On3DModelLoaded() override {}
    bool IVEXRobot3DViewEvent_IsRobotDebuging() override { return false; }
};

// The project used by most tests. Block 4 is the music layer and holds no groups here, so the only
// music comes from the song copied into the music folder. Tests that save compare the saved bytes
// against this value.
QByteArray sampleProject()
{
    return project({block(0, timePayload(10, 300)), block(4, layer({})), block(1, sampleMotionLayer())});
}

// Only plain files, so the tests can compare the folder against one song name, or against an empty
// list after the music is released.
QStringList musicFolderEntries()
{
    return QDir(CConfigs::getLocalMusicDir()).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

} // namespace

// Each test builds the whole editor in a real window via openProjectWithMusic, drives it through
// its own buttons, and checks panel state, recorded play messages, the scripted audio backend and
// the music folder.
class TestEditorEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void projectWithMusicShowsGroupsOverWave_data();
    void projectWithMusicShowsGroupsOverWave();
    void motionPlayRunsPausesStops();
    void musicPlayRunsPausesStops();
    void unitedPlayRunsPausesStops();
    void musicUndoRedoThroughEditor();
    void screenshotOfWholeEditor();

private:
    // Starts the editor as the shell does, puts the song into the music folder and opens
    // the project (the sample project unless given); false when the music did not load.
    bool openProjectWithMusic(const QByteArray& project = sampleProject());
    QPushButton* musicButton(const char* name) const;
    QPushButton* motionButton(const char* name) const;
    bool waitLoaded();
    bool waitReleased();

    // Set by initTestCase when the audio tools are missing; REQUIRE_FIXTURES then fails every test
    // with this text rather than skipping it.
    QString m_skipReason;
    // Holds the synthesized WAV and MP3 files for the whole run.
    QTemporaryDir m_dir;
    // openProjectWithMusic copies it into the music folder as dance.mp3; its length is the 4 that
    // the wave layer reports.
    QString m_song;  // 4 s
    // Handed out by the file dialog answer in musicUndoRedoThroughEditor as the replacing song.
    QString m_other; // 3 s
    // The top-level window, with the editor on the left and the robot view on the right;
    // destroying it also destroys the view's container.
    std::unique_ptr<QWidget> m_host;
    ViewHost m_viewHost;
    IVEXRobot3DView* m_view = nullptr;
    LayerTestDoubles::RecordingTree m_tree;
    IVEXMotionEditor* m_editor = nullptr;
    CUILayerManager* m_manager = nullptr;
    MainWidget* m_musicPanel = nullptr;
    QWidget* m_motionPanel = nullptr;
    // Owned by the MP3Player it was handed to, so the test keeps only a raw pointer and resets it
    // in cleanup.
    ScriptedBackend* m_backend = nullptr;
    // Shared with the CMotionDataPlay that runs on it, so the test can count and await the
    // worker's held waits.
    std::shared_ptr<PlaybackDoubles::FakeClock> m_clock;
    // Remade in init, so each test sees only the play messages of its own run. Across these tests
    // play is reported as 1, pause as 2 and stop as 3.
    std::unique_ptr<PlayMessageRecorder> m_recorder;
};

// A fixture that cannot be made fails the test: the install script provides the tools.
#define REQUIRE_FIXTURES()                                                                 \
    do {                                                                                   \
        if (!m_skipReason.isEmpty())                                                       \
            QFAIL(qPrintable(m_skipReason));                                               \
    } while (0)

// Runs once. It installs the shipped robot model, then builds the two MP3 fixtures.
void TestEditorEndToEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The robot model the program ships: the frame table shows its servos, the robot view
    // its figure.
    const QString model = CConfigs::getLocalRobotPath(QStringLiteral("Nelvix.xml"));
    QFile::remove(model);
    QVERIFY(QFile::copy(CConfigs::getResDir() + QStringLiteral("/Robot/Nelvix.xml"), model));
    // Sixteen servos: the same count handed to CMotionDataPlay and used by the frame table's
    // column check.
    QCOMPARE(getMotorCount(), 16);
    // Missing tools do not abort the run. The reason is stored, and each test then fails through
    // REQUIRE_FIXTURES.
    m_skipReason = Mp3Fixtures::missingTools();
    if (!m_skipReason.isEmpty())
        return;
    QString error;
    // A 4 s mono tone at 22050 Hz; those 4 seconds are what the wave layer must report later.
    const QString wav = m_dir.filePath("tone.wav");
    QVERIFY2(Mp3Fixtures::synthesize(wav, 22050, 1, {"4", "sine", "220", "sine", "660", "tremolo", "3", "90"}, &error),
             qPrintable(error));
    m_song = m_dir.filePath("dance.mp3");
    // Encoded at a constant bitrate, so the decoded duration comes out exactly.
    QVERIFY2(Mp3Fixtures::encode(wav, m_song, {"--cbr", "-b", "64"}, &error), qPrintable(error));
    const QString wavB = m_dir.filePath("other.wav");
    // A different 3 s tone, so that a replaced song can be told apart from the original.
    QVERIFY2(Mp3Fixtures::synthesize(wavB, 22050, 1, {"3", "sine", "440"}, &error), qPrintable(error));
    m_other = m_dir.filePath("other.mp3");
    QVERIFY2(Mp3Fixtures::encode(wavB, m_other, {"--cbr", "-b", "64"}, &error), qPrintable(error));
}

void TestEditorEndToEnd::init()
{
    // The undo manager is a process-wide singleton, so one test's history must not leak into the
    // next.
    VEXUndoRedoManager::getInstance()->clearAllList();
    CMessageBox::clearShown();
    // An empty music folder makes musicFolderEntries show only what the current test put there.
    QDir(CConfigs::getLocalMusicDir()).removeRecursively();
    QVERIFY(QDir().mkpath(CConfigs::getLocalMusicDir()));
    m_recorder = std::make_unique<PlayMessageRecorder>();
}

void TestEditorEndToEnd::cleanup()
{
    // The editor is disconnected while its host widget still exists; the host is reset only
    // afterwards.
    if (m_editor)
        m_editor->Disconnect();
    m_editor = nullptr;
    m_manager = nullptr;
    m_musicPanel = nullptr;
    m_motionPanel = nullptr;
    m_backend = nullptr;
    m_host.reset(); // the view's container goes with it
    m_view = nullptr;
    m_recorder.reset();
    // Clears the dialog answer set by the undo test, so no later test is handed m_other.
    CModalRunner::setFileAnswer({});
    VEXUndoRedoManager::getInstance()->clearAllList();
}

bool TestEditorEndToEnd::openProjectWithMusic(const QByteArray& project)
{
    // The song must already be in the music folder when the project is opened, so that the music
    // layer loads it.
    if (!QFile::copy(m_song, CConfigs::getLocalMusicDir() + "/dance.mp3"))
        return false;
    m_host = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(m_host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    if (!CreateVEXRobot3DView(&m_view) || !m_view->Connect(m_host.get(), &m_viewHost))
        return false;

    // The view is created and connected first, because the editor is handed the view's interface
    // right after it connects.
    if (!CreateVEXMotionEditor(&m_editor) || !m_editor->Connect(m_host.get()))
        return false;
    m_editor->VEXMotionEditor_Set3DRobotViewInterface(m_view);
    // The editor is given an empty project before the tree view is attached; the real project
    // bytes follow once the layout is complete.
    m_editor->SetData(nullptr, 0);
    m_editor->VEXMotionEditor_SetTreeView(&m_tree);
    layout->addWidget(m_editor->GetWidget(), 10);
    layout->addWidget(m_view->GetContainerWidget(), 4);

    QByteArray bytes = project;
    m_editor->SetData(bytes.data(), bytes.size());
    // Both panels are found by type among the editor's children; without either one, the tests
    // cannot proceed.
    m_manager = m_editor->GetWidget()->findChild<CUILayerManager*>();
    m_musicPanel = m_editor->GetWidget()->findChild<MainWidget*>();
    if (!m_manager || !m_musicPanel)
        return false;
    ILayerOptionHandler* motionHandler = m_manager->FindLayer(ACTION_LAYER_MOTION)->GetOptionHandler();
    m_motionPanel = motionHandler ? motionHandler->GetWidget() : nullptr;
    if (!m_motionPanel)
        return false;
    // The music loads on later turns of the event loop.
    if (!waitLoaded())
        return false;

    // Nothing is heard and the playback thread runs on a virtual clock that holds every
    // step until the run is paused or stopped.
    m_backend = new ScriptedBackend;
    // Installed after the song has loaded. From here on, every play, pause and stop reaches
    // m_backend instead of an audio device.
    m_musicPanel->GetMP3Widget()->SetMP3Player(new MP3Player(m_backend));
    m_clock = std::make_shared<PlaybackDoubles::FakeClock>();
    // With hold on, each step of the worker blocks until a pause, stop or start wakes it.
    m_clock->setHold(true);
    m_manager->setGroupDataPlayer(new CMotionDataPlay(m_clock, 16));

    // This size is the one the screenshot test checks on the grabbed image.
    m_host->resize(1400, 700);
    m_host->show();
    return QTest::qWaitForWindowExposed(m_host.get());
}

// Waits up to 60 s for the panel to report loaded music. The following processEvents lets the
// handlers queued behind that signal run before the caller checks any state.
bool TestEditorEndToEnd::waitLoaded()
{
    QSignalSpy loaded(m_musicPanel->GetMP3Widget(), &MP3Widget::SigNotifyLoadedMusic);
    if (!loaded.wait(60000))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// The same as waitLoaded, for the release of the music, with a 10 s limit.
bool TestEditorEndToEnd::waitReleased()
{
    QSignalSpy released(m_musicPanel->GetMP3Widget(), &MP3Widget::SigNotifyReleasedMusic);
    if (!released.wait(10000))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// Looks the button up by object name; findChild gives null when no child has that name.
QPushButton* TestEditorEndToEnd::musicButton(const char* name) const
{
    return m_musicPanel->findChild<QPushButton*>(QLatin1String(name));
}

QPushButton* TestEditorEndToEnd::motionButton(const char* name) const
{
    return m_motionPanel->findChild<QPushButton*>(QLatin1String(name));
}

// Two project rows: the first has no music group, the second has one music group named for the
// song. Both must open unmodified and save byte for byte.
void TestEditorEndToEnd::projectWithMusicShowsGroupsOverWave_data()
{
    QTest::addColumn<QByteArray>("project");
    QTest::newRow("empty music layer") << sampleProject();
    const QByteArray musicGroup = group(1, 0.0f, 400.0f, QStringLiteral("dance.mp3"),
                                        {frame(1, 400.0f, 400.0f, QStringLiteral("dance.mp3"), {})}, "music");
    QTest::newRow("a music group") << project({block(0, timePayload(10, 300)), block(4, layer({musicGroup})),
                                               block(1, sampleMotionLayer())});
}

void TestEditorEndToEnd::projectWithMusicShowsGroupsOverWave()
{
    REQUIRE_FIXTURES();
    QFETCH(QByteArray, project);
    QVERIFY(openProjectWithMusic(project));
    // Laying the project's own track in changes nothing: a project just opened is not
    // modified.
    QVERIFY(!m_editor->VEXMotionEditor_IsProjectModity());
    QVERIFY(!m_editor->VEXMotionEditor_IsMusicModity());

    ILayerOptionHandler* panel = m_manager->FindLayer(ACTION_LAYER_MUSIC)->GetOptionHandler();
    QVERIFY(panel->IsMusicLoaded());
    MP3Widget* timeline = m_musicPanel->GetMP3Widget();
    // 4 seconds: the length of m_song as synthesized in initTestCase.
    QCOMPARE(timeline->GetWaveLayer().GetTime(), 4);
    // The timeline draws the motion layer's groups over the waveform.
    CActionBlockDataManager* motionModel = m_manager->FindLayer(ACTION_LAYER_MOTION)->GetActionBlockDataManager();
    QCOMPARE(timeline->GetActionLayer().GetActionBlockDataManager(), motionModel);
    // The motion layer of the sample project holds two groups.
    QCOMPARE(motionModel->GetCount(), 2);
    QVERIFY(musicButton("btnDeleteMusic")->isEnabled());
    QVERIFY(musicButton("playMP3")->isEnabled());
    QVERIFY(musicButton("playMotion")->isEnabled());
    QCOMPARE(musicFolderEntries(), QStringList{"dance.mp3"});

    char* data = nullptr;
    int length = 0;
    QVERIFY(m_editor->GetData(&data, length));
    const QByteArray saved(data, length);
    delete[] data;
    // A save right after opening returns the input exactly, whichever row is used.
    QCOMPARE(saved, project);
}

void TestEditorEndToEnd::motionPlayRunsPausesStops()
{
    REQUIRE_FIXTURES();
    QVERIFY(openProjectWithMusic());
    m_recorder->messages.clear();

    musicButton("playMotion")->click();
    // The held clock stops the worker at its first wait. Once this returns, the run is in the
    // middle of a step.
    QVERIFY(m_clock->awaitHeldWaits(1)); // the playback thread is stepping the frames
    QCoreApplication::processEvents(); // the panels take the play reports from the bus
    QVERIFY(m_manager->IUILayerManager_IsRobotDebuging());
    QCOMPARE(m_recorder->messages, QStringList({"STOP:0", "MOTION:3", "MOTION:1"}));
    QVERIFY(musicButton("pauseMotion")->isVisible());
    QVERIFY(!musicButton("playMP3")->isEnabled());

    m_recorder->messages.clear();
    musicButton("pauseMotion")->click();
    QCoreApplication::processEvents();
    QVERIFY(!m_manager->IUILayerManager_IsRobotDebuging());
    QCOMPARE(m_recorder->messages.last(), QString("MOTION:2"));
    QVERIFY(musicButton("playMotion")->isVisible());

    // After the pause, play resumes without a stop first.
    m_recorder->messages.clear();
    // The count is taken before resuming, so waits from the first run cannot satisfy the next
    // await.
    const int held = m_clock->heldWaits();
    musicButton("playMotion")->click();
    QVERIFY(m_clock->awaitHeldWaits(held + 1));
    QCOMPARE(m_recorder->messages.last(), QString("MOTION:1"));
    // Resuming after a pause reports no stop first.
    QVERIFY(!m_recorder->messages.contains("MOTION:3"));

    m_recorder->messages.clear();
    musicButton("stopMotion")->click();
    QCoreApplication::processEvents();
    QVERIFY(!m_manager->IUILayerManager_IsPlaybackRunning());
    // A stop re-enables the music controls that stayed disabled while the motion played.
    QCOMPARE(m_recorder->messages.last(), QString("MOTION:3"));
    QVERIFY(musicButton("playMP3")->isEnabled());
    QVERIFY(musicButton("btnDeleteMusic")->isEnabled());
}

void TestEditorEndToEnd::musicPlayRunsPausesStops()
{
    REQUIRE_FIXTURES();
    QVERIFY(openProjectWithMusic());
    m_recorder->messages.clear();

    musicButton("playMP3")->click();
    QCoreApplication::processEvents();
    // The music has no worker thread: the scripted backend's flag shows directly whether it is
    // playing.
    QVERIFY(m_backend->playing);
    QCOMPARE(m_recorder->messages, QStringList({"STOP:0", "MUSIC:1"}));
    QVERIFY(!musicButton("btnDeleteMusic")->isEnabled());
    QVERIFY(!musicButton("playMotion")->isEnabled());
    // The motion panel follows the music's position.
    m_backend->report(1500);
    QCoreApplication::processEvents();

    musicButton("pauseMP3")->click();
    QVERIFY(!m_backend->playing);
    QCOMPARE(m_recorder->messages.last(), QString("MUSIC:2"));

    musicButton("playMP3")->click();
    QVERIFY(m_backend->playing);
    // Resuming after a pause ends with a play call to the backend, not with a reload of the song.
    QCOMPARE(m_backend->calls.last(), QString("play"));

    m_recorder->messages.clear();
    musicButton("stopMP3")->click();
    QCoreApplication::processEvents();
    QVERIFY(!m_backend->playing);
    // The end of the music finishes the motion panel's strip (a united stop) first.
    QCOMPARE(m_recorder->messages, QStringList({"UNITED:3", "MUSIC:3"}));
    QVERIFY(musicButton("btnDeleteMusic")->isEnabled());
    QVERIFY(musicButton("playMotion")->isEnabled());
    QVERIFY(!m_manager->IUILayerManager_IsSimulating());
}

void TestEditorEndToEnd::unitedPlayRunsPausesStops()
{
    REQUIRE_FIXTURES();
    QVERIFY(openProjectWithMusic());
    QPushButton* united = motionButton("btnUnitedSimulation");
    QVERIFY(united);
    QVERIFY(united->isEnabled());
    m_recorder->messages.clear();

    united->click();
    // United play starts both the motion worker, held on the clock, and the backend; the checks
    // below expect both to be running.
    QVERIFY(m_clock->awaitHeldWaits(1));
    QCoreApplication::processEvents();
    QVERIFY(m_backend->playing);
    QVERIFY(m_manager->IUILayerManager_IsRobotDebuging());
    QCOMPARE(m_recorder->messages.last(), QString("UNITED:1"));
    QCOMPARE(m_manager->IUILayerManager_GetCurPlayType(), int(ePlayTypeUnited));
    // Nothing else may start meanwhile.
    QVERIFY(!musicButton("playMP3")->isEnabled());
    QVERIFY(!musicButton("playMotion")->isEnabled());
    QVERIFY(!musicButton("btnAddMusic")->isEnabled());

    // The pause comes from the motion panel's own button, yet it must also stop the music.
    motionButton("btnPause")->click();
    QCoreApplication::processEvents();
    QVERIFY(!m_backend->playing);
    QVERIFY(!m_manager->IUILayerManager_IsRobotDebuging());
    QCOMPARE(m_recorder->messages.last(), QString("UNITED:2"));

    // Counted before the restart, as in motionPlayRunsPausesStops.
    const int held = m_clock->heldWaits();
    united->click();
    QVERIFY(m_clock->awaitHeldWaits(held + 1));
    QVERIFY(m_backend->playing);
    QCOMPARE(m_recorder->messages.last(), QString("UNITED:1"));

    motionButton("btnStop")->click();
    QCoreApplication::processEvents();
    QVERIFY(!m_backend->playing);
    QVERIFY(!m_manager->IUILayerManager_IsPlaybackRunning());
    QCOMPARE(m_recorder->messages.last(), QString("UNITED:3"));
    QVERIFY(musicButton("playMP3")->isEnabled());
    QVERIFY(musicButton("btnAddMusic")->isEnabled());
}

void TestEditorEndToEnd::musicUndoRedoThroughEditor()
{
    REQUIRE_FIXTURES();
    QVERIFY(openProjectWithMusic());
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    const QByteArray song = NelvoTest::readFile(m_song);
    const QString inFolder = CConfigs::getLocalMusicDir() + "/dance.mp3";

    // Deleting the music removes the file from the folder and marks only the music as modified.
    musicButton("btnDeleteMusic")->click();
    QVERIFY(waitReleased());
    QVERIFY(musicFolderEntries().isEmpty());
    QVERIFY(m_editor->VEXMotionEditor_IsMusicModity());

    // Undo restores the file byte for byte and reloads it; the following redo releases it again.
    QVERIFY(undo->executeUndoOperation());
    QVERIFY(waitLoaded());
    QCOMPARE(musicFolderEntries(), QStringList{"dance.mp3"});
    QCOMPARE(NelvoTest::readFile(inFolder), song);

    QVERIFY(undo->executeRedoOperation());
    QVERIFY(waitReleased());
    QVERIFY(musicFolderEntries().isEmpty());
    QVERIFY(undo->executeUndoOperation());
    QVERIFY(waitLoaded());

    // Replacing the music, then undoing, brings the project's own music back.
    CModalRunner::setFileAnswer([this](const QString&, const QString&, const QString&) {
        return m_other;
    });
    musicButton("btnAddMusic")->click();
    QVERIFY(waitLoaded());
    QCOMPARE(musicFolderEntries(), QStringList{"other.mp3"});
    QVERIFY(undo->executeUndoOperation());
    QVERIFY(waitLoaded());
    QCOMPARE(musicFolderEntries(), QStringList{"dance.mp3"});
    QCOMPARE(NelvoTest::readFile(inFolder), song);
    // A wave length of 4 rather than 3 shows that the undo loaded the original song, not just its
    // file name.
    QCOMPARE(m_musicPanel->GetMP3Widget()->GetWaveLayer().GetTime(), 4);
    QVERIFY(CMessageBox::shown().isEmpty());

    // The motion data never took part.
    char* data = nullptr;
    int length = 0;
    QVERIFY(m_editor->GetData(&data, length));
    const QByteArray saved(data, length);
    delete[] data;
    // None of the music operations above altered the motion data, so a save still gives the sample
    // project.
    QCOMPARE(saved, sampleProject());
}

void TestEditorEndToEnd::screenshotOfWholeEditor()
{
    REQUIRE_FIXTURES();
    QVERIFY(openProjectWithMusic());
    // A group selected and the cursor inside it, as a user would leave them.
    m_manager->FindLayer(ACTION_LAYER_MOTION)->OnLButtonDown(150, QPoint(0, 0), 0);
    m_musicPanel->GetMP3Widget()->update();
    QCoreApplication::processEvents();

    // The frame table shows the shipped robot's servos, and every header reads in full at
    // the width the table gives its columns.
    auto* table = m_motionPanel->findChild<QTableWidget*>(QStringLiteral("twActionList"));
    QVERIFY(table);
    // One column per servo of the shipped model, plus two more.
    QCOMPARE(table->columnCount(), 16 + 2);
    const QHeaderView* header = table->horizontalHeader();
    for (int column = 0; column < table->columnCount(); ++column) {
        const QString text = table->horizontalHeaderItem(column) ? table->horizontalHeaderItem(column)->text()
                                                                 : QString();
        QVERIFY2(!text.isEmpty(), qPrintable(QString::number(column)));
        // Each header section must be at least as wide as its text in the header's font.
        QVERIFY2(header->sectionSize(column) >= header->fontMetrics().horizontalAdvance(text),
                 qPrintable(text));
    }

    const QImage shot = m_host->grab().toImage();
    QCOMPARE(shot.size(), QSize(1400, 700));
    // Samples every fifth pixel in both directions. Any pixel that differs from the top-left one
    // shows that the grab is not blank.
    bool varied = false;
    for (int y = 0; y < shot.height() && !varied; y += 5)
        for (int x = 0; x < shot.width() && !varied; x += 5)
            varied = shot.pixel(x, y) != shot.pixel(0, 0);
    QVERIFY(varied);

    QVERIFY(NelvoTest::saveArtifact(shot, "editor_with_project_and_music.png"));
    // The artifact is read back from <build>/artifacts to confirm it was written at full size.
    QVERIFY(QImage(NelvoTest::binaryDir() + "/artifacts/editor_with_project_and_music.png").size() == shot.size());
}

NELVO_TEST_MAIN(TestEditorEndToEnd)
#include "tst_editorendtoend.moc"
