// The music panel: its factory and connection, the playback messages it sends and obeys,
// its buttons through every playback, adding and deleting music under undo, and a
// screenshot of the panel with groups and music for a person to look at.
#include "CConfigs.h"
#include "CIniConfig.h"
#include "CMessageBox.h"
#include "FakeLayerEvent.h"
#include "MP3Player.h"
#include "MP3Widget.h"
#include "MainWidget.h"
#include "Mp3Fixtures.h"
#include "MusicUndoStore.h"
#include "NelvoTest.h"
#include "PlayMessageRecorder.h"
#include "ScriptedBackend.h"
#include "CModalRunner.h"
#include "TimelineModel.h"

#include "VEXUndoRedoManager.h"
#include "WaveLayer.h"
#include "wqObserver.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Lists only the files in a folder, sorted by name, so a comparison with a fixed list such as
// {"a.mp3"} does not depend on directory order. A folder that does not exist gives an empty list.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Each test gets a fresh panel from init() and loses it in cleanup(). The MP3 fixtures are made
// once in initTestCase() and shared by every test that needs them.
class TestMusicPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void factoryConnectAndRelease();
    void musicPlayMessages_data();
    void musicPlayMessages();
    void motionPlayMessages_data();
    void motionPlayMessages();
    void musicEndingByItselfReportsTwice();
    void motionRunEnd_data();
    void motionRunEnd();
    void motionRunEndFromPlaybackThread();
    void hasMotionData();
    void controlState_data();
    void controlState();
    void playReports_data();
    void playReports();
    void unitedPlayMusic();
    void doubleClickReachesLayer();

    void addMusicDialog();
    void undoRedoOfDeleteRestoresFile();
    void undoOfReplaceRestoresReleasedFile();
    void failedReloadIsReported();
    void refusedChoiceLeavesNoTrace_data();
    void refusedChoiceLeavesNoTrace();
    void screenshot();

private:
    // Builds the host, takes a handler from the factory, connects it to the host and the fake
    // layer, and keeps the widget the handler reports. It runs from init(), so every test starts
    // with a shown panel and no music.
    void makePanel();
    // Loads through the panel and waits for the timeline's answer.
    bool loadAndWait(const QString& path);
    // Waits up to 10 s for the timeline to report that its music was released, then lets queued
    // work run.
    bool waitForRelease();
    // A scripted player, so that nothing is heard and playing can be told.
    ScriptedBackend* scriptPlayer();
    // Looks a panel button up by object name.
    QPushButton* button(const char* name) const;
    QString enabledButtons() const;

    // Why the MP3 files could not be made (sox or lame missing); empty when they were.
    QString m_fixtureError;
    // Holds the generated WAV and MP3 files; they are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_songA; // 4 s
    QString m_songB; // 3 s
    QString m_loud;  // 160 kbit/s: refused
    QString m_broken; // not an MP3: refused
    // The local music folder. init() empties it, and the panel keeps its copy of the loaded music
    // there.
    QString m_musicDir;
    // Records the play messages on the bus in arrival order, as strings such as "MUSIC:1".
    std::unique_ptr<PlayMessageRecorder> m_recorder;
    // Connected as the panel's layer: each call the panel makes on it is recorded in calls, and
    // tests set its fields, such as playType, before acting.
    FakeLayerEvent m_layer;
    // Parent of the panel. It is reset in cleanup() only after the handler has been released.
    std::unique_ptr<QWidget> m_host;
    // Set back to null once released, so cleanup() releases at most once.
    ILayerOptionHandler* m_handler = nullptr;
    // Not owned: the handler's widget, which the release deletes.
    MainWidget* m_panel = nullptr;
};

// Tests that need the MP3 files begin with this, passing the reason recorded in initTestCase().
#define REQUIRE_FIXTURES() REQUIRE_MP3_FIXTURES(m_fixtureError)

// Makes two 64 kbit/s CBR songs of 4 s and 3 s at 22050 Hz mono, a 160 kbit/s encoding of the
// second, and a text file with an .mp3 name. A missing tool fails the whole run here and reports
// its reason.
void TestMusicPanel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fixtureError = Mp3Fixtures::missingTools();
    QVERIFY2(m_fixtureError.isEmpty(), qPrintable(m_fixtureError));
    QString error;
    const QString wav = m_dir.filePath("tone.wav");
    QVERIFY2(Mp3Fixtures::synthesize(wav, 22050, 1, {"4", "sine", "220", "sine", "660", "vol", "0.6"}, &error), qPrintable(error));
    m_songA = m_dir.filePath("a.mp3");
    QVERIFY2(Mp3Fixtures::encode(wav, m_songA, {"--cbr", "-b", "64"}, &error), qPrintable(error));
    const QString wavB = m_dir.filePath("toneB.wav");
    QVERIFY2(Mp3Fixtures::synthesize(wavB, 22050, 1, {"3", "sine", "440"}, &error), qPrintable(error));
    m_songB = m_dir.filePath("b.mp3");
    QVERIFY2(Mp3Fixtures::encode(wavB, m_songB, {"--cbr", "-b", "64"}, &error), qPrintable(error));
    m_loud = m_dir.filePath("loud.mp3");
    // The same 3 s tone as b.mp3 at a higher bit rate, so the bit rate is the only thing that
    // makes the timeline refuse it.
    QVERIFY2(Mp3Fixtures::encode(wavB, m_loud, {"--cbr", "-b", "160"}, &error), qPrintable(error));
    m_broken = m_dir.filePath("broken.mp3");
    // 50 copies of a 17-byte line: 850 bytes of text under an .mp3 name.
    QVERIFY(NelvoTest::writeFile(m_broken, QByteArray("not music at all\n").repeated(50)));
}

// Resets the process-wide state the tests touch (undo lists, shown message boxes and the music
// folder) before a new panel is made, so no step, box or file carries over from an earlier test.
void TestMusicPanel::init()
{
    VEXUndoRedoManager::getInstance()->clearAllList();
    CMessageBox::clearShown();
    // Removing the whole folder makes entriesOf(m_musicDir) start empty in every test.
    QDir(CConfigs::getLocalMusicDir()).removeRecursively();
    m_musicDir = CConfigs::getLocalMusicDir();
    // Subscribed before the panel, so that a message is recorded before the panel's
    // reaction to it.
    m_recorder = std::make_unique<PlayMessageRecorder>();
    // A fresh layer with no recorded calls and default fields.
    m_layer = FakeLayerEvent();
    makePanel();
}

void TestMusicPanel::cleanup()
{
    // Release comes first because it deletes the panel, as factoryConnectAndRelease checks. The
    // host is reset afterwards, and m_panel is cleared because it now dangles.
    if (m_handler)
        m_handler->ReleaseConnection();
    m_handler = nullptr;
    m_panel = nullptr;
    m_host.reset();
    m_recorder.reset();
    // Drops any scripted file-dialog answer a test installed, so the next test starts with none.
    CModalRunner::setFileAnswer({});
}

void TestMusicPanel::makePanel()
{
    m_host = std::make_unique<QWidget>();
    // The host needs a layout: Connect() puts the panel into it, which factoryConnectAndRelease
    // checks with indexOf.
    new QVBoxLayout(m_host.get());
    QVERIFY(CreateMusicLayOptionHandler(&m_handler));
    QVERIFY(m_handler);
    QVERIFY(m_handler->Connect(m_host.get(), &m_layer));
    // qobject_cast gives null if the widget is not a MainWidget, and the next check turns that
    // into a failure.
    m_panel = qobject_cast<MainWidget*>(m_handler->GetWidget());
    QVERIFY(m_panel);
    // The panel is tested at this host size, and the screenshot shows the host at this size.
    m_host->resize(1100, 298);
    m_host->show();
    // Lets the show and layout events run before a test touches the buttons.
    QCoreApplication::processEvents();
}

bool TestMusicPanel::loadAndWait(const QString& path)
{
    // The spy exists before the load starts, so an emission during SetMusicResource is not missed.
    QSignalSpy loaded(m_panel->GetMP3Widget(), &MP3Widget::SigNotifyLoadedMusic);
    m_handler->SetMusicResource(path);
    // 60 s bounds the decoding. A false return leaves the failure to the caller's QVERIFY.
    if (!loaded.wait(60000))
        return false;
    // Lets the queued reactions to the loaded signal run before the caller checks state.
    QCoreApplication::processEvents();
    return true;
}

bool TestMusicPanel::waitForRelease()
{
    // The spy starts only here, after the caller's delete or redo. It therefore catches only a
    // release that arrives later through the event loop.
    QSignalSpy released(m_panel->GetMP3Widget(), &MP3Widget::SigNotifyReleasedMusic);
    if (!released.wait(10000))
        return false;
    QCoreApplication::processEvents();
    return true;
}

ScriptedBackend* TestMusicPanel::scriptPlayer()
{
    // The widget gets a player driving this backend. The returned pointer lets a test read
    // backend->playing and backend->calls.
    auto* backend = new ScriptedBackend;
    m_panel->GetMP3Widget()->SetMP3Player(new MP3Player(backend));
    return backend;
}

QPushButton* TestMusicPanel::button(const char* name) const
{
    return m_panel->findChild<QPushButton*>(name);
}

// The enabled buttons of the panel, in form order; "pause" buttons count when visible.
QString TestMusicPanel::enabledButtons() const
{
    // The order of the list below is fixed, so results compare as exact strings.
    QStringList names;
    for (const char* name : {"btnAddMusic", "btnDeleteMusic", "playMP3", "pauseMP3", "stopMP3",
                             "playMotion", "pauseMotion", "stopMotion"}) {
        QPushButton* b = button(name);
        // A hidden button counts as off even when enabled. With only motion data present, the
        // result is "btnAddMusic playMotion stopMotion".
        if (b->isEnabled() && !b->isHidden())
            names << name;
    }
    return names.join(' ');
}

// --- connection ------------------------------------------------------------------------------

void TestMusicPanel::factoryConnectAndRelease()
{
    // The factory refuses a null out-pointer.
    QVERIFY(!CreateMusicLayOptionHandler(nullptr));
    QCOMPARE(m_panel->parentWidget(), m_host.get());
    QVERIFY(m_host->layout()->indexOf(m_panel) >= 0);
    // Before any music or motion, only Add is usable; the pause buttons are hidden.
    QCOMPARE(enabledButtons(), QString("btnAddMusic"));
    QVERIFY(button("pauseMP3")->isHidden() && button("pauseMotion")->isHidden());
    // The module's style sheet from its resource file.
    QVERIFY(m_panel->styleSheet().contains("playMP3"));
    QVERIFY(!m_handler->IsMusicLoaded());

    // QPointer turns null when its object is destroyed, which proves the release deleted the
    // panel.
    QPointer<MainWidget> panel(m_panel);
    m_handler->ReleaseConnection();
    m_handler = nullptr;
    QVERIFY(panel.isNull());
    // A released panel hears nothing of the bus.
    wqLib::NotifyObservers(NOTIFY_MSG_STOP_PLAY, 0, 0, ePlayTypeMotion);
    QVERIFY(m_layer.calls.isEmpty());
}

// --- playback messages ------------------------------------------------------------------------

void TestMusicPanel::musicPlayMessages_data()
{
    // The play column is the recorder's whole list after one click on playMP3, in arrival order.
    // layerCalls is what the layer records for the same click.
    QTest::addColumn<int>("playType");
    QTest::addColumn<QStringList>("play");
    QTest::addColumn<QStringList>("layerCalls");

    // Even with nothing playing, a stop message goes out first, naming no play type.
    QTest::newRow("nothing plays: a stop of none first") << int(ePlayTypeNone)
                                                        << QStringList{"STOP:0", "MUSIC:1"}
                                                        << QStringList{};
    // A running motion is stopped first: the layer gets OnStopPlay, and the bus gets a stop and a
    // motion report before the music's own report.
    QTest::newRow("motion plays: it stops first") << int(ePlayTypeMotion)
                                                  << QStringList{"STOP:2", "MOTION:3", "MUSIC:1"}
                                                  << QStringList{"OnStopPlay"};
    QTest::newRow("music plays already: no stop") << int(ePlayTypeMusic)
                                                  << QStringList{"MUSIC:1"} << QStringList{};
}

void TestMusicPanel::musicPlayMessages()
{
    REQUIRE_FIXTURES();
    QFETCH(int, playType);
    QFETCH(QStringList, play);
    QFETCH(QStringList, layerCalls);

    QVERIFY(loadAndWait(m_songA));
    ScriptedBackend* backend = scriptPlayer();
    // Clears what loading recorded, so only the click's layer calls remain.
    m_layer.calls.clear();
    // The play type the layer reports during this row.
    m_layer.playType = playType;

    button("playMP3")->click();
    QCOMPARE(m_recorder->messages, play);
    QCOMPARE(m_layer.calls, layerCalls);
    QVERIFY(backend->playing);
    QVERIFY(button("pauseMP3")->isVisible() && button("playMP3")->isHidden());
    // While music plays, adding and deleting music are locked out.
    QVERIFY(!button("btnAddMusic")->isEnabled() && !button("btnDeleteMusic")->isEnabled());

    // Pause, then resume where it paused.
    m_recorder->messages.clear();
    button("pauseMP3")->click();
    QVERIFY(!backend->playing);
    // endsWith rather than equality, so only the last message of the pause is pinned.
    QVERIFY(m_recorder->messages.endsWith("MUSIC:2"));
    QVERIFY(button("btnAddMusic")->isEnabled() && button("btnDeleteMusic")->isEnabled());
    backend->calls.clear();
    button("playMP3")->click();
    // Resuming calls only play on the backend, with no seek or reload, so playback goes on from
    // where it paused.
    QCOMPARE(backend->calls, QStringList{"play"});
    QVERIFY(m_recorder->messages.endsWith("MUSIC:1"));

    m_recorder->messages.clear();
    button("stopMP3")->click();
    QVERIFY(!backend->playing);
    // A stop sends exactly one report.
    QCOMPARE(m_recorder->messages, QStringList{"MUSIC:3"});
    // endsWith, because the layer calls made by the earlier play are still in the list.
    QVERIFY(m_layer.calls.endsWith("FinishMusicPlaying"));
}

void TestMusicPanel::motionPlayMessages_data()
{
    // The three lists are the bus messages after the first play, after the pause and after the
    // resume. When nothing plays, each group is preceded by a stop naming no type.
    QTest::addColumn<int>("playType");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("pause");
    QTest::addColumn<QStringList>("resume");

    QTest::newRow("motion layer's own play type")
        << int(ePlayTypeMotion) << QStringList{"MOTION:3", "MOTION:1"} << QStringList{"MOTION:2"}
        << QStringList{"MOTION:1"};
    QTest::newRow("nothing playing") << int(ePlayTypeNone)
                                     << QStringList{"STOP:0", "MOTION:3", "MOTION:1"}
                                     << QStringList{"STOP:0", "MOTION:2"}
                                     << QStringList{"STOP:0", "MOTION:1"};
}

void TestMusicPanel::motionPlayMessages()
{
    // No MP3 is needed here, so this test does not require the fixtures.
    QFETCH(int, playType);
    QFETCH(QStringList, first);
    QFETCH(QStringList, pause);
    QFETCH(QStringList, resume);
    m_layer.playType = playType;
    // Motion data alone enables the motion buttons; Delete stays off without music.
    m_handler->HasMotionData(true);
    QCOMPARE(enabledButtons(), QString("btnAddMusic playMotion stopMotion"));

    // The first play stops any earlier run, then plays from the cursor.
    button("playMotion")->click();
    QCOMPARE(m_recorder->messages, first);
    // The order is pinned: the earlier run is stopped, then paused, then played from the cursor.
    QCOMPARE(m_layer.calls, (QStringList{"OnStopPlay", "LayerPause", "LayerPlaying"}));
    QVERIFY(button("pauseMotion")->isVisible() && button("playMotion")->isHidden());
    QVERIFY(m_panel->GetMP3Widget()->IsPlayingFlagSet());

    m_recorder->messages.clear();
    m_layer.calls.clear();
    button("pauseMotion")->click();
    QCOMPARE(m_recorder->messages, pause);
    // A pause touches only LayerPause on the layer.
    QCOMPARE(m_layer.calls, QStringList{"LayerPause"});
    // The layer reports the pause; the next play resumes without a stop.
    m_handler->MotionPlayStop(ePlayStatusPause);
    // After the layer's pause report, the resume below must not start with OnStopPlay.
    m_recorder->messages.clear();
    m_layer.calls.clear();
    button("playMotion")->click();
    QCOMPARE(m_recorder->messages, resume);
    QCOMPARE(m_layer.calls, (QStringList{"LayerPause", "LayerPlaying"}));

    // A stop request of another panel stops the motion here.
    m_recorder->messages.clear();
    m_layer.calls.clear();
    // A stop request from another panel arrives through the same bus. This panel stops its layer
    // and reports the stop.
    wqLib::NotifyObservers(NOTIFY_MSG_STOP_PLAY, 0, 0, ePlayTypeMotion);
    QCOMPARE(m_layer.calls, QStringList{"OnStopPlay"});
    QCOMPARE(m_recorder->messages, (QStringList{"STOP:2", "MOTION:3"}));
    // Play is shown again, ready for a fresh start.
    QVERIFY(button("playMotion")->isVisible());
}

void TestMusicPanel::musicEndingByItselfReportsTwice()
{
    REQUIRE_FIXTURES();
    QVERIFY(loadAndWait(m_songA));
    scriptPlayer();
    button("playMP3")->click();
    m_recorder->messages.clear();
    m_layer.calls.clear();

    // One end signal yields two stop reports and two FinishMusicPlaying calls; the test pins that
    // count.
    emit m_panel->GetMP3Widget()->SigFinishMusicPlaying();
    QCOMPARE(m_recorder->messages, (QStringList{"MUSIC:3", "MUSIC:3"}));
    QCOMPARE(m_layer.calls, (QStringList{"FinishMusicPlaying", "FinishMusicPlaying"}));
    // Lets queued work run before the buttons are read.
    QCoreApplication::processEvents();
    QCOMPARE(enabledButtons(), QString("btnAddMusic btnDeleteMusic playMP3 stopMP3"));
}

void TestMusicPanel::motionRunEnd_data()
{
    // The messages column is the whole bus list after MotionPlayStop. A pause sends nothing, and
    // neither does a motion end while music plays.
    QTest::addColumn<bool>("musicPlaying");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("ended by itself") << false << int(ePlayStatusFinished) << QStringList{"MOTION:4"};
    QTest::newRow("stopped") << false << int(ePlayStatusStop) << QStringList{"MOTION:3"};
    QTest::newRow("paused: no report") << false << int(ePlayStatusPause) << QStringList{};
    QTest::newRow("ended while music plays") << true << int(ePlayStatusFinished) << QStringList{};
}

void TestMusicPanel::motionRunEnd()
{
    QFETCH(bool, musicPlaying);
    QFETCH(int, status);
    QFETCH(QStringList, messages);
    // Only the last row starts music, so only that row needs the fixtures.
    if (musicPlaying) {
        REQUIRE_FIXTURES();
        QVERIFY(loadAndWait(m_songA));
        scriptPlayer();
        button("playMP3")->click();
    }
    m_handler->HasMotionData(true);
    // Marks a run of the motion layer, which sets the single-playing flag checked next.
    m_handler->SetControlState(false, 1); // the motion layer plays
    QVERIFY(m_panel->GetMP3Widget()->IsSinglePlayingFlagSet());
    m_recorder->messages.clear();

    m_handler->MotionPlayStop(status);
    QCOMPARE(m_recorder->messages, messages);
    // Every status, a pause included, clears the single-playing flag.
    QVERIFY(!m_panel->GetMP3Widget()->IsSinglePlayingFlagSet());
    // While music still plays, the motion play button stays hidden.
    QCOMPARE(button("playMotion")->isVisible(), !musicPlaying);
}

void TestMusicPanel::motionRunEndFromPlaybackThread()
{
    m_handler->HasMotionData(true);
    // MotionPlayStop runs on a worker thread rather than on the GUI thread.
    QThread* thread = QThread::create([this] { m_handler->MotionPlayStop(ePlayStatusFinished); });
    thread->start();
    QVERIFY(thread->wait(60000)); // a bound only a hang reaches
    // The thread has finished, so it can be deleted.
    delete thread;
    // Delivered on the GUI thread, by its event loop.
    QVERIFY(m_recorder->messages.isEmpty());
    // QTRY_COMPARE spins the event loop until the queued report arrives.
    QTRY_COMPARE(m_recorder->messages, QStringList{"MOTION:4"});
}

void TestMusicPanel::hasMotionData()
{
    m_handler->HasMotionData(true);
    QCOMPARE(enabledButtons(), QString("btnAddMusic playMotion stopMotion"));
    m_handler->HasMotionData(false);
    QCOMPARE(enabledButtons(), QString("btnAddMusic"));

    // While the motion plays, news of motion data leave the buttons alone.
    m_handler->SetControlState(false, 5);
    // Layer type 5, the united row of controlState_data, turns every button off.
    QCOMPARE(enabledButtons(), QString());
    m_handler->HasMotionData(true);
    // News of motion data during that playback re-enables nothing.
    QCOMPARE(enabledButtons(), QString());
}

void TestMusicPanel::controlState_data()
{
    // playing and singlePlaying are MP3Widget's two flags as read after SetControlState.
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("layerType");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("singlePlaying");

    // Type 5 turns off every button and sets the playing flag. Type 1 sets only the single-playing
    // flag and shows pauseMotion. Type 0 changes neither flag.
    QTest::newRow("united playback") << false << 5 << "" << true << false;
    QTest::newRow("motion layer plays") << false << 1
                                        << "btnAddMusic pauseMotion stopMotion" << false << true;
    QTest::newRow("another layer type") << false << 0 << "btnAddMusic playMotion stopMotion"
                                        << false << false;
    // enabled = true ends the playback whatever the layer type, bringing back the motion buttons
    // and clearing both flags.
    QTest::newRow("playback ended") << true << 5 << "btnAddMusic playMotion stopMotion" << false
                                    << false;
}

void TestMusicPanel::controlState()
{
    QFETCH(bool, enabled);
    QFETCH(int, layerType);
    QFETCH(QString, buttons);
    QFETCH(bool, playing);
    QFETCH(bool, singlePlaying);
    // Every row has motion data. No music is loaded, so the music buttons stay off in every row.
    m_handler->HasMotionData(true);
    m_handler->SetControlState(enabled, layerType);
    QCOMPARE(enabledButtons(), buttons);
    QCOMPARE(m_panel->GetMP3Widget()->IsPlayingFlagSet(), playing);
    QCOMPARE(m_panel->GetMP3Widget()->IsSinglePlayingFlagSet(), singlePlaying);
}

void TestMusicPanel::playReports_data()
{
    // Each row posts one bus message with a status, then reads the buttons with both music and
    // motion data present.
    QTest::addColumn<int>("msg");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("buttons");

    // The buttons enabled when nothing plays.
    const QString all = "btnAddMusic btnDeleteMusic playMP3 stopMP3 playMotion stopMotion";
    // A music report leaves the motion buttons off, and a motion report the music ones. A united
    // play turns both sets off.
    QTest::newRow("music plays") << int(NOTIFY_MSG_PLAY_MUSIC) << 1
                                 << "btnAddMusic btnDeleteMusic playMP3 stopMP3";
    QTest::newRow("motion plays") << int(NOTIFY_MSG_PLAY_MOTION) << 1
                                  << "btnAddMusic btnDeleteMusic playMotion stopMotion";
    QTest::newRow("united play") << int(NOTIFY_MSG_UNITED_PLAY) << 1 << "btnAddMusic btnDeleteMusic";
    QTest::newRow("united pause") << int(NOTIFY_MSG_UNITED_PLAY) << 2 << all;
    // The motion-ended status and an unknown status 7 both leave everything enabled.
    QTest::newRow("motion ended") << int(NOTIFY_MSG_PLAY_MOTION) << 4 << all;
    QTest::newRow("unknown status") << int(NOTIFY_MSG_UNITED_PLAY) << 7 << all;
}

void TestMusicPanel::playReports()
{
    REQUIRE_FIXTURES();
    QFETCH(int, msg);
    QFETCH(int, status);
    QFETCH(QString, buttons);
    QVERIFY(loadAndWait(m_songA));
    m_handler->HasMotionData(true);
    wqLib::NotifyObservers(msg, 0, 0, status);
    // Handled on the GUI thread's next turn.
    QCoreApplication::processEvents();
    QCOMPARE(enabledButtons(), buttons);
}

void TestMusicPanel::unitedPlayMusic()
{
    REQUIRE_FIXTURES();
    QVERIFY(loadAndWait(m_songA));
    ScriptedBackend* backend = scriptPlayer();
    m_handler->HasMotionData(true);
    m_layer.calls.clear();

    m_handler->PlayMusic(100, 0, ePlayStatusPlaying); // column 100: 1 s
    QVERIFY(backend->calls.contains("seek:1000"));
    QVERIFY(backend->playing);
    // United playback turns every button off.
    QCOMPARE(enabledButtons(), QString());
    QVERIFY(m_panel->GetMP3Widget()->IsPlayingFlagSet());

    // A stop status ends the united playback: the backend stops, and the layer hears
    // FinishMusicPlaying once.
    m_handler->PlayMusic(0, 0, ePlayStatusStop);
    QVERIFY(!backend->playing);
    QCOMPARE(m_layer.calls, QStringList{"FinishMusicPlaying"});
    QCOMPARE(enabledButtons(),
             QString("btnAddMusic btnDeleteMusic playMP3 stopMP3 playMotion stopMotion"));
    QVERIFY(!m_panel->GetMP3Widget()->IsPlayingFlagSet());
}

void TestMusicPanel::doubleClickReachesLayer()
{
    // The double-clicked column reaches the layer unchanged.
    emit m_panel->GetMP3Widget()->SigLButtonDoubleClick(42);
    QCOMPARE(m_layer.calls, QStringList{"LButtonDBClick(42)"});
}

// --- music under undo --------------------------------------------------------------------------

void TestMusicPanel::addMusicDialog()
{
    REQUIRE_FIXTURES();
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    // An empty remembered path makes the dialog start in the current directory, which the first
    // check expects.
    CIniConfig::getInstance()->setPath(eFilePathMusic, QString());
    QStringList asked;
    QString answer;
    // The lambda captures answer by reference, so a later assignment changes what the next dialog
    // returns. An empty answer acts as a cancel.
    CModalRunner::setFileAnswer(
        [&](const QString& caption, const QString& folder, const QString& filter) {
            asked << caption << folder << filter;
            return answer;
        });

    // Cancelled: nothing changes, no undo step.
    button("btnAddMusic")->click();
    // Caption, folder and filter are pinned exactly as passed, the doubled filter entry included.
    QCOMPARE(asked, (QStringList{"Choose a music file", QDir::currentPath(),
                                 "Music File(*.mp3);;Music File(*.mp3)"}));
    QCOMPARE(undo->getUndoListSize(), 0);
    QVERIFY(!m_handler->IsMusicLoaded());

    answer = m_songA;
    QSignalSpy loaded(m_panel->GetMP3Widget(), &MP3Widget::SigNotifyLoadedMusic);
    QSignalSpy info(m_panel, &MainWidget::sigOnUpdateMP3Info);
    button("btnAddMusic")->click();
    QVERIFY(loaded.wait(60000));
    QCoreApplication::processEvents();
    // The add is exactly one undo step.
    QCOMPARE(undo->getUndoListSize(), 1);
    QVERIFY(m_handler->IsMusicLoaded());
    QCOMPARE(info.count(), 1);
    // The chosen file is copied into the music folder under its own name.
    QCOMPARE(entriesOf(m_musicDir), QStringList{"a.mp3"});
    QCOMPARE(enabledButtons(), QString("btnAddMusic btnDeleteMusic playMP3 stopMP3"));
    // The folder is remembered for the next choice.
    QCOMPARE(CIniConfig::getInstance()->getPath(eFilePathMusic), m_dir.path());
    // The third click returns an empty answer and so cancels; only the folder it was offered is
    // checked.
    asked.clear();
    answer.clear();
    button("btnAddMusic")->click();
    QCOMPARE(asked.value(1), m_dir.path());
}

void TestMusicPanel::undoRedoOfDeleteRestoresFile()
{
    REQUIRE_FIXTURES();
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    // As the music layer loads a project's music: from the music folder itself.
    const QString inFolder = m_musicDir + "/a.mp3";
    // The load then uses this very file, so the delete below removes it from the music folder.
    QVERIFY(QFile::copy(m_songA, inFolder));
    QVERIFY(loadAndWait(inFolder));

    button("btnDeleteMusic")->click();
    QVERIFY(waitForRelease());
    QVERIFY(!m_handler->IsMusicLoaded());
    // The delete removes the file from the music folder, not only from the timeline.
    QVERIFY(entriesOf(m_musicDir).isEmpty());
    QCOMPARE(enabledButtons(), QString("btnAddMusic"));
    // The delete is a single undo step.
    QCOMPARE(undo->getUndoListSize(), 1);

    // The deleted file comes back into the music folder.
    QSignalSpy loaded(m_panel->GetMP3Widget(), &MP3Widget::SigNotifyLoadedMusic);
    QVERIFY(undo->executeUndoOperation());
    QVERIFY(loaded.wait(60000));
    QCoreApplication::processEvents();
    QVERIFY(m_handler->IsMusicLoaded());
    QCOMPARE(entriesOf(m_musicDir), QStringList{"a.mp3"});
    // The restored file matches a.mp3 byte for byte.
    QCOMPARE(NelvoTest::readFile(m_musicDir + "/a.mp3"), NelvoTest::readFile(m_songA));
    // Nothing went wrong during the restore that a message box would report.
    QVERIFY(CMessageBox::shown().isEmpty());

    // Redo deletes the file again and releases the music.
    QVERIFY(undo->executeRedoOperation());
    QVERIFY(waitForRelease());
    QVERIFY(!m_handler->IsMusicLoaded());
    QVERIFY(entriesOf(m_musicDir).isEmpty());

    // The kept copies go with the undo lists.
    undo->clearAllList();
    // QDir::isEmpty also holds when the folder does not exist.
    QVERIFY(QDir(CMusicUndoStore::folder()).isEmpty());
}

void TestMusicPanel::undoOfReplaceRestoresReleasedFile()
{
    REQUIRE_FIXTURES();
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    // The first music was chosen from a folder the user has since emptied.
    const QString chosen = m_dir.filePath("gone/a.mp3");
    QVERIFY(QDir().mkpath(m_dir.filePath("gone")));
    QVERIFY(QFile::copy(m_songA, chosen));
    QVERIFY(loadAndWait(chosen));

    // The lambda returns b.mp3 on every dialog.
    CModalRunner::setFileAnswer([this](const QString&, const QString&, const QString&) {
        return m_songB;
    });
    // One spy serves the add, the undo and the redo. Each wait() needs a new emission, so earlier
    // entries do not satisfy it.
    QSignalSpy loaded(m_panel->GetMP3Widget(), &MP3Widget::SigNotifyLoadedMusic);
    button("btnAddMusic")->click();
    QVERIFY(loaded.wait(60000));
    QCOMPARE(entriesOf(m_musicDir), QStringList{"b.mp3"});
    // With the chosen source gone, only a copy kept for undo can bring a.mp3 back.
    QVERIFY(QFile::remove(chosen));

    QVERIFY(undo->executeUndoOperation());
    QVERIFY(loaded.wait(60000));
    QCoreApplication::processEvents();
    QCOMPARE(entriesOf(m_musicDir), QStringList{"a.mp3"});
    QCOMPARE(NelvoTest::readFile(m_musicDir + "/a.mp3"), NelvoTest::readFile(m_songA));
    // A time of 4 matches the 4 s song A; after the redo, the 3 s b.mp3 gives 3.
    QCOMPARE(m_panel->GetMP3Widget()->GetWaveLayer().GetTime(), 4);

    QVERIFY(undo->executeRedoOperation());
    QVERIFY(loaded.wait(60000));
    QCoreApplication::processEvents();
    QCOMPARE(entriesOf(m_musicDir), QStringList{"b.mp3"});
    QCOMPARE(m_panel->GetMP3Widget()->GetWaveLayer().GetTime(), 3);
}

void TestMusicPanel::failedReloadIsReported()
{
    REQUIRE_FIXTURES();
    QVERIFY(loadAndWait(m_songB));
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    // Builds a music-file undo step by hand, so its before side names a file that was never
    // created.
    IOperation* operation = undo->createOperation(Constants::eOperateMusicFile);
    const QByteArray missing = m_dir.filePath("never/there.mp3").toUtf8();
    QVERIFY(operation->cloneDataBeforeChanged(missing.constData(), 0));
    QVERIFY(operation->cloneDataAfterChanged("", 0));

    // Undoing tries to load the missing file.
    QVERIFY(undo->executeUndoOperation());
    QCoreApplication::processEvents();
    // Exactly one message box is shown, and its text names the missing file.
    QCOMPARE(CMessageBox::shown().size(), 1);
    QVERIFY(CMessageBox::lastShown().text.contains("there.mp3"));
    // The music that was loaded stays.
    QVERIFY(m_handler->IsMusicLoaded());
    // The music folder keeps b.mp3 as well.
    QCOMPARE(entriesOf(m_musicDir), QStringList{"b.mp3"});
}

void TestMusicPanel::refusedChoiceLeavesNoTrace_data()
{
    // refused picks which fixture the dialog returns: "loud" or "broken".
    QTest::addColumn<QString>("refused");
    QTest::addColumn<bool>("loadedBefore"); // a track was chosen before
    QTest::newRow("not an MP3, nothing loaded") << "broken" << false;
    QTest::newRow("bit rate above 128 kbit/s, a track loaded") << "loud" << true;
}

// A file the timeline refuses changes nothing the user can undo: no undo step, and no copy
// of it kept for one.
void TestMusicPanel::refusedChoiceLeavesNoTrace()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, refused);
    QFETCH(bool, loadedBefore);
    const QString file = refused == QLatin1String("loud") ? m_loud : m_broken;
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    // The lambda reads answer by reference, so the assignment further down redirects the next
    // dialog.
    QString answer = m_songA;
    CModalRunner::setFileAnswer([&](const QString&, const QString&, const QString&) { return answer; });
    // In the second row a track is added first, giving one undo step and the store's files for it.
    if (loadedBefore) {
        QSignalSpy loaded(m_panel->GetMP3Widget(), &MP3Widget::SigNotifyLoadedMusic);
        button("btnAddMusic")->click();
        QVERIFY(loaded.wait(60000));
        QCoreApplication::processEvents();
        QCOMPARE(undo->getUndoListSize(), 1);
    }
    // Snapshots the undo store's files and the step count, to show the refused choice adds
    // neither.
    const QStringList keptBefore = NelvoTest::filesUnder(CMusicUndoStore::folder());
    const int stepsBefore = undo->getUndoListSize();

    answer = file;
    // GetWaveLayer yields a const object, and QSignalSpy needs a non-const one, hence the cast.
    QSignalSpy answered(const_cast<WaveLayer*>(&m_panel->GetMP3Widget()->GetWaveLayer()),
                        &WaveLayer::SigMusicLoaded);
    button("btnAddMusic")->click();
    // WaveLayer answers even for a refused file; the signal's first argument is then false.
    QVERIFY(answered.wait(60000));
    QCoreApplication::processEvents();
    QVERIFY(!answered.first().first().toBool());
    // Only the over-rate file brings a message box; the broken file is refused without one.
    QCOMPARE(CMessageBox::shown().size(), refused == QLatin1String("loud") ? 1 : 0);

    QCOMPARE(undo->getUndoListSize(), stepsBefore);
    // The refused choice also leaves nothing to redo.
    QCOMPARE(undo->getRedoListSize(), 0);
    QCOMPARE(NelvoTest::filesUnder(CMusicUndoStore::folder()), keptBefore);
    // The music as it was.
    QCOMPARE(m_handler->IsMusicLoaded(), loadedBefore);
    QCOMPARE(entriesOf(m_musicDir), loadedBefore ? QStringList{"a.mp3"} : QStringList{});
}

// --- for a person to look at ---------------------------------------------------------------------

void TestMusicPanel::screenshot()
{
    REQUIRE_FIXTURES();
    CActionBlockDataManager manager;
    // Two named groups, the second starting at column 220, so the picture shows both.
    TimelineModel::addGroup(manager, 1, 0, {40, 60, 50}, "Wave");
    TimelineModel::addGroup(manager, 2, 220, {80, 70}, "Bow");
    m_handler->HasMotionData(true);
    m_handler->SetActionBlockDataManager(&manager, 1, 1);
    QVERIFY(loadAndWait(m_songA));
    // Adds a group mark line at 2200 ms to the picture.
    m_panel->GetMP3Widget()->GetMarkLineAdm().createMarkLine(Constants::eMarkLineGroup, 2200, nullptr);
    // Asks for a full redraw before the grab.
    emit m_panel->GetMP3Widget()->SigReDrawAll();
    QCoreApplication::processEvents();

    // grab() renders the host and its children into a pixmap.
    const QImage image = m_host->grab().toImage();
    const QString folder = NelvoTest::binaryDir() + "/artifacts";
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/musicpanel.png";
    QVERIFY(image.save(path));
    qInfo("Screenshot of the music panel: %s", qPrintable(path));
    // Something was drawn: the waveform band is not one flat colour.
    const int y = m_panel->GetMP3Widget()->mapTo(m_host.get(), QPoint(0, 100)).y();
    QSet<QRgb> colours;
    // Samples every third pixel from x 200 along that row. A band of one flat colour would give a
    // single value.
    for (int x = 200; x < image.width(); x += 3)
        colours.insert(image.pixel(x, y));
    QVERIFY(colours.size() > 2);
}

NELVO_TEST_MAIN(TestMusicPanel)
#include "tst_musicpanel.moc"
