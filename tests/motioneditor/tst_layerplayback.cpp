// The layer manager's playback control: starts of a layer, group or frame and of united
// play, the playing flags, pause, stop and the end of the music, the end-of-run reports,
// the play type kept from the observer bus, the reports of the playback thread reaching
// the panels queued and in order, the query the editing commands use,
// and many start/stop cycles against the real playback thread.
#include "NelvoTest.h"
#include "PlaybackDoubles.h"
#include "ProjectBytes.h"

#include "ActionBlockDataManager.h"
#include "ILayerOptionHandler.h"
#include "LayerTypes.h"
#include "UILayerManager.h"
#include "UIMotionLayer.h"
#include "UIMusicLayer.h"
#include "VEXBase.h"
#include "VEXUndoRedoManager.h"
#include "wqObserver.h"

#include <memory>
#include <thread>

using namespace ProjectBytes;

namespace {

// What a panel was told, as call texts; it outlives the panel.
struct PanelLog
{
    // Formatted calls, in the order the PlaybackPanel methods append them.
    QStringList calls;
    QList<QPair<int, int>> shown; // group id, frame index of the data model pushed to it
    // The answer to IsMusicLoaded; tests set it to false to start without music.
    bool musicLoaded = true;
    // The answer to GetCurrentSelectCol, which the manager takes as the cursor column.
    int column = 0;
};

class PlaybackPanel : public ILayerOptionHandler
{
public:
    // The panel writes into a log it does not own; the log lives in the Rig and so outlives the
    // panel.
    explicit PlaybackPanel(PanelLog* log) : m_log(log) {}
    bool Connect(QWidget*, ILayerOptionHandler_Event*) override { return true; }
    // The panel frees itself when its layer releases the connection, so nothing else deletes it.
    void ReleaseConnection() override { delete this; }
    QWidget* GetWidget() override { return nullptr; }
    void SetActionBlockDataManager(CActionBlockDataManager*, int groupId, int frameIndex) override
    {
        m_log->shown << qMakePair(groupId, frameIndex);
    }
    int GetCurrentSelectCol() override { return m_log->column; }
    bool IsMusicLoaded() override { return m_log->musicLoaded; }
    void UpdateMP3Action(int column) override { add(QString("Pos(%1)").arg(column)); }
    void MotionPlayStop(int status) override { add(QString("MotionPlayStop(%1)").arg(status)); }
    void FinishPlayingMusic() override { add("FinishPlayingMusic"); }
    void PlayMusic(int column, int end, int status) override
    {
        add(QString("PlayMusic(%1,%2,%3)").arg(column).arg(end).arg(status));
    }
    void SetControlState(bool enabled, int type) override
    {
        add(QString("SetControlState(%1,%2)").arg(int(enabled)).arg(type));
    }

private:
    void add(const QString& call) { m_log->calls << call; }
    PanelLog* m_log;
};

template <class Layer>
class WithPanel : public Layer
{
public:
    explicit WithPanel(PanelLog* log) : m_log(log) {}
    // Replaces the layer's own panel creation, so the real music or motion layer gets a recording
    // panel instead.
    void CreateOptionHandler() override { this->m_pOptionHandler = new PlaybackPanel(m_log); }

private:
    PanelLog* m_log;
};

// An event sink for the layout that ignores every event except two: pushes of the model to the
// editing view and enable changes of the play controls.
class Layout : public IUILayerManager_Event
{
public:
    void LayerUIEvent_SelectChanger(int, int) override {}
    void LayerUIEvent_AddLayerControl(int) override {}
    void LayerUIEvent_SetLayOptionHandler(ILayerOptionHandler*) override {}
    void LayerUIEvent_SetMusicLayerSourceHandler(ILayerOptionHandler*, int, void*, int, int) override {}
    void LayerUIEvent_SetScaleValue(int) override {}
    void LayerUIEvent_DeleteMusciFile(ILayerOptionHandler*) override {}
    void LayerUIEvent_SetActionBlockDataManager(CActionBlockDataManager*, int groupId, int frameIndex) override
    {
        shown << qMakePair(groupId, frameIndex);
    }
    void LayerUIEvent_UpdateScrollBar() override {}
    void LayerUIEvent_SetScrollBarPos(int) override {}
    void LayerUIEvent_OnDeletOptionHandler(ILayerOptionHandler*) override {}
    void LayerDebugStop(int) override {}
    // Kept in order as (type, enable) pairs.
    void EnablePlay(int type, bool enable) override { enables << qMakePair(type, enable); }
    ILayerOptionHandler* LayerUIEvent_GetOptionHandler() override { return nullptr; }

    QList<QPair<int, int>> shown;
    QList<QPair<int, bool>> enables;
};

// Records how the manager drives its player.
struct PlayerLog
{
    QStringList calls;
    // The layer and the event sink given to the last Connect.
    ILayerUI* layer = nullptr;
    IGroupDataPlayEvent* event = nullptr;
    IVEXRobot3DView* view = nullptr;
    // What IsPlaying reports; tests set it to true to pose as a thread that is still running.
    bool playing = false;
};

class RecordingPlayer : public IGroupDataPlay
{
public:
    explicit RecordingPlayer(PlayerLog* log) : m_log(log) {}
    // Logs mode and scale; the mode is 0 for a layer, 1 for a group and 2 for a frame, as the
    // start rows show.
    bool Connect(ILayerUI* layer, int mode, int scale, IGroupDataPlayEvent* event) override
    {
        m_log->layer = layer;
        m_log->event = event;
        add(QString("Connect(%1,%2)").arg(mode).arg(scale));
        return true;
    }
    // The player frees itself when the manager releases it.
    void ReleaseConnection() override { delete this; }
    void StartPlay(CActionBlockGroupManager* group, IVEXRobot3DView* view) override
    {
        m_log->view = view;
        // "StartPlay(null)" is a whole-layer start with no group given.
        add(group ? "StartPlay(group)" : "StartPlay(null)");
    }
    void StartBlockPlay(CActionBlockData*, IVEXRobot3DView* view) override
    {
        m_log->view = view;
        add("StartBlockPlay");
    }
    void PausePlay() override { add("PausePlay"); }
    void StopPlay() override { add("StopPlay"); }
    void SetCurrentPos(int group, int frame, int offset) override
    {
        add(QString("SetCurrentPos(%1,%2,%3)").arg(group).arg(frame).arg(offset));
    }
    bool IsPlaying() override { return m_log->playing; }

private:
    void add(const QString& call) { m_log->calls << call; }
    PlayerLog* m_log;
};

// A manager with time scale 10, the sample motion layer (groups 0-100 and 100-250), a
// music group 0-300, and recording panels; with a recording player unless told not to.
struct Rig
{
    // By default the rig uses a recording player and the sample motion layer; passing false keeps
    // the manager's own player and its real playback thread.
    explicit Rig(bool recordingPlayer = true, const QByteArray& motionPayload = sampleMotionLayer())
    {
        IUILayerManager* created = nullptr;
        // The manager comes from the factory and is cast to the concrete class that the tests call
        // into; the cast result is not checked.
        CreateUILayerManager(&created);
        manager = dynamic_cast<CUILayerManager*>(created);
        manager->Connect(nullptr, &layout);
        // Empties the project, then removes the default music and motion layers so that the
        // recording ones below take their place.
        manager->SetData(nullptr, 0);
        manager->DeleteActionLayer(ACTION_LAYER_MUSIC);
        manager->DeleteActionLayer(ACTION_LAYER_MOTION);
        // One music group 0-300 with a single frame; united play stops its music at the group's
        // end, 300.
        QByteArray music = layer({group(1, 0, 300, "song", {frame(1, 300, 300, "track", {})}, "music")});
        add(new WithPanel<CUIMusicLayer>(&musicPanel), music);
        add(new WithPanel<CUIMotionLayer>(&motionPanel), motionPayload);
        manager->Set3DRobotViewInterface(&view);
        if (recordingPlayer)
            manager->setGroupDataPlayer(new RecordingPlayer(&player));
        // Forgets what setup told the panels and layout, so each test sees only its own calls.
        musicPanel.calls.clear();
        motionPanel.calls.clear();
        musicPanel.shown.clear();
        layout.shown.clear();
    }
    ~Rig() { manager->ReleaseConnection(); }

    ILayerUI* motion() const { return manager->FindLayer(ACTION_LAYER_MOTION); }
    // The first group of the motion model, used for group and frame starts.
    CActionBlockGroupManager* group0() const { return motion()->GetActionBlockDataManager()->GetAt(0); }
    void clearLogs()
    {
        player.calls.clear();
        musicPanel.calls.clear();
        motionPanel.calls.clear();
    }
    // The layer is given the manager, connected, loaded from the payload and only then added to
    // the manager.
    void add(ILayerUI* layer, QByteArray payload)
    {
        layer->SetLayerManager(manager);
        layer->Connect(manager);
        layer->SetData(payload.data(), payload.size());
        manager->AddActionLayer(layer);
    }

    Layout layout;
    PanelLog musicPanel;
    PanelLog motionPanel;
    PlayerLog player;
    PlaybackDoubles::RecordingView view;
    CUILayerManager* manager = nullptr;
};

void start(Rig& rig, int type, int mode)
{
    switch (mode) {
    // Mode 0 plays the whole layer, 1 its first group and 2 that group's first frame.
    case 0: rig.manager->LayerPlaying(type, nullptr); break;
    case 1: rig.manager->IUILayerManager_SingleGroupPlaying(type, rig.group0()); break;
    case 2: rig.manager->IUILayerManager_SingleBlockPlaying(type, rig.group0()->GetAt(0)); break;
    }
}

// Runs a report on a thread of its own, as the playback thread does, and waits for that
// thread: a report that blocked on the GUI thread would hang here.
template <typename Report>
void fromOtherThread(Report report)
{
    std::thread worker(report);
    // Joining on the GUI thread keeps the captured references valid, and the GUI thread processes
    // no events until the report returns.
    worker.join();
}

} // namespace

class TestLayerPlayback : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void layerStartsAtTheCursor_data();
    void layerStartsAtTheCursor();
    void starts_data();
    void starts();
    void unitedPlay_data();
    void unitedPlay();
    void endOfRun_data();
    void endOfRun();
    void pauseStopAndEndOfMusic_data();
    void pauseStopAndEndOfMusic();
    void playTypeFollowsTheBus_data();
    void playTypeFollowsTheBus();
    void reportsAreQueuedInOrder();
    void endOfARunLandsBeforeTheNextStart();
    void playbackRunningQuery();
    void undoGivesBothPanelsTheModelAtTheCursor();
    void dataChangesEndThePlaybackFirst_data();
    void dataChangesEndThePlaybackFirst();
    void cyclesWithThePlaybackThread();
};

void TestLayerPlayback::init()
{
    // Clears the undo manager singleton so that each test's undo steps start from an empty list.
    VEXUndoRedoManager::getInstance()->clearAllList();
    QCoreApplication::processEvents();
}

void TestLayerPlayback::layerStartsAtTheCursor_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("position");
    // Frames: group 0 (0-30, 30-100), group 1 (100-150, 150-250); scale 10.
    QTest::newRow("at 0") << 0 << "SetCurrentPos(0,0,0)";
    // Column 45 lies in the frame 30-100, 15 units in, so the offset is 15 × 10 = 150.
    QTest::newRow("inside the second frame") << 45 << "SetCurrentPos(0,1,150)";
    // Column 160 lies in the second group's frame 150-250, 10 units in, which gives an offset of
    // 100.
    QTest::newRow("middle of the second group") << 160 << "SetCurrentPos(1,1,100)";
    // Past 250 there is no frame, so both indices are -1.
    QTest::newRow("past the last group") << 300 << "SetCurrentPos(-1,-1,0)";
}

void TestLayerPlayback::layerStartsAtTheCursor()
{
    QFETCH(int, column);
    QFETCH(QString, position);
    Rig rig;
    // The cursor column comes from the music panel.
    rig.musicPanel.column = column;
    rig.manager->LayerPlaying(ACTION_LAYER_MOTION, nullptr);
    // Any earlier run is stopped before the new connection is made, and the position is set before
    // play starts.
    QCOMPARE(rig.player.calls, (QStringList{"StopPlay", "Connect(0,10)", position, "StartPlay(null)"}));
    QCOMPARE(rig.player.layer, rig.motion());
    QCOMPARE(rig.player.event, static_cast<IGroupDataPlayEvent*>(rig.manager));
    QCOMPARE(rig.player.view, static_cast<IVEXRobot3DView*>(&rig.view));
    QVERIFY(rig.manager->IUILayerManager_IsRobotDebuging());
    // Debug type 1 is a motion-only run; unitedPlay expects 2 when music joins.
    QCOMPARE(rig.manager->PlayEvent_GetDebugType(), 1);
}

void TestLayerPlayback::starts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("musicLoaded");
    QTest::addColumn<QStringList>("player");
    QTest::addColumn<bool>("motionPlaying");
    QTest::addColumn<bool>("musicPlaying");
    QTest::addColumn<QStringList>("motionPanel");
    QTest::addColumn<QStringList>("musicPanel");
    const QStringList off{"SetControlState(0,1)"};
    // Type 1 is motion and 4 is music; the modes are those of start(). off is the panel's controls
    // of type 1 being disabled.
    QTest::newRow("motion group") << 1 << 1 << true
                                  << QStringList{"StopPlay", "Connect(1,10)", "StartPlay(group)"}
                                  << true << false << off << off;
    // An unloaded music makes no difference to a motion start.
    QTest::newRow("motion frame") << 1 << 2 << false
                                  << QStringList{"StopPlay", "Connect(2,10)", "StartBlockPlay"}
                                  << true << false << off << off;
    // A music-layer start only stops the player and disables the music panel's controls twice;
    // motion stays idle.
    QTest::newRow("music layer, loaded") << 4 << 0 << true << QStringList{"StopPlay"} << false << true
                                         << QStringList{} << off + off;
    // Without music, the music layer and group starts do nothing at all.
    QTest::newRow("music layer, not loaded") << 4 << 0 << false << QStringList{} << false << false
                                             << QStringList{} << QStringList{};
    QTest::newRow("music group, not loaded") << 4 << 1 << false << QStringList{} << false << false
                                             << QStringList{} << QStringList{};
    // A frame of the music layer goes on without music, but stops no motion.
    QTest::newRow("music frame, not loaded") << 4 << 2 << false << QStringList{} << false << false
                                             << QStringList{} << off + off;
    // Type 0 has no panel and type 7 no layer, so nothing is started or told.
    QTest::newRow("time layer: no panel") << 0 << 0 << true << QStringList{} << false << false
                                          << QStringList{} << QStringList{};
    QTest::newRow("no such layer") << 7 << 1 << true << QStringList{} << false << false
                                   << QStringList{} << QStringList{};
}

void TestLayerPlayback::starts()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(bool, musicLoaded);
    QFETCH(QStringList, player);
    QFETCH(bool, motionPlaying);
    QFETCH(bool, musicPlaying);
    QFETCH(QStringList, motionPanel);
    QFETCH(QStringList, musicPanel);
    Rig rig;
    rig.musicPanel.musicLoaded = musicLoaded;
    start(rig, type, mode);
    QCOMPARE(rig.player.calls, player);
    QCOMPARE(rig.manager->IUILayerManager_IsRobotDebuging(), motionPlaying);
    // IsSimulating is true while either motion or music plays.
    QCOMPARE(rig.manager->IUILayerManager_IsSimulating(), motionPlaying || musicPlaying);
    QCOMPARE(rig.motionPanel.calls, motionPanel);
    QCOMPARE(rig.musicPanel.calls, musicPanel);
}

void TestLayerPlayback::unitedPlay_data()
{
    QTest::addColumn<bool>("musicLoaded");
    QTest::addColumn<int>("debugType");
    QTest::newRow("music loaded") << true << 2;
    QTest::newRow("no music: motion only, debug type kept") << false << 1;
}

void TestLayerPlayback::unitedPlay()
{
    QFETCH(bool, musicLoaded);
    QFETCH(int, debugType);
    Rig rig;
    rig.musicPanel.musicLoaded = musicLoaded;
    // 160 puts the motion start at group 1, frame 1, offset 100, as in layerStartsAtTheCursor.
    rig.musicPanel.column = 160;
    rig.manager->TotalLayerPlaying();
    QCOMPARE(rig.player.calls, (QStringList{"StopPlay", "Connect(0,10)", "SetCurrentPos(1,1,100)", "StartPlay(null)"}));
    // The debug type is 2 only when music joins the run.
    QCOMPARE(rig.manager->PlayEvent_GetDebugType(), debugType);
    QVERIFY(rig.manager->IUILayerManager_IsRobotDebuging());
    QCOMPARE(rig.motionPanel.calls, QStringList{"SetControlState(0,1)"});
    // The music panel is told to play in any case, up to the end of the music group.
    QCOMPARE(rig.musicPanel.calls, (QStringList{"PlayMusic(160,300,1)", "SetControlState(0,5)"}));
}

void TestLayerPlayback::endOfRun_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("layerType");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("motionPlaying");
    QTest::addColumn<bool>("musicPlaying");
    QTest::addColumn<QStringList>("motionPanel");
    QTest::addColumn<QStringList>("musicPanel");
    // before names the start: "united", "motion" or "music". Status 2 pauses, 3 stops and 4 ends a
    // run, as the panel texts show.
    QTest::newRow("pause after united play")
        << "united" << 1 << 2 << false << false
        << QStringList{"SetControlState(1,1)", "MotionPlayStop(2)"} << QStringList{"MotionPlayStop(2)"};
    // When only the motion ends in united play, the music plays on: the motion panel gets its
    // controls back, and only the music panel hears of the end.
    QTest::newRow("motion ended while music plays")
        << "united" << 1 << 4 << false << true << QStringList{"SetControlState(1,1)"}
        << QStringList{"MotionPlayStop(4)"};
    QTest::newRow("motion stopped")
        << "motion" << 1 << 3 << false << false
        << QStringList{"SetControlState(1,1)", "MotionPlayStop(3)"} << QStringList{"MotionPlayStop(3)"};
    // For the music layer the roles swap, and the music panel gets its controls back.
    QTest::newRow("music layer ended")
        << "music" << 4 << 4 << false << false << QStringList{"MotionPlayStop(4)"}
        << QStringList{"SetControlState(1,1)", "MotionPlayStop(4)"};
}

void TestLayerPlayback::endOfRun()
{
    QFETCH(QString, before);
    QFETCH(int, layerType);
    QFETCH(int, status);
    QFETCH(bool, motionPlaying);
    QFETCH(bool, musicPlaying);
    QFETCH(QStringList, motionPanel);
    QFETCH(QStringList, musicPanel);
    Rig rig;
    if (before == "united")
        rig.manager->TotalLayerPlaying();
    else
        rig.manager->LayerPlaying(before == "motion" ? ACTION_LAYER_MOTION : ACTION_LAYER_MUSIC, nullptr);
    // Only the calls made by the end report are compared.
    rig.clearLogs();
    // Sent from another thread and delivered by the processEvents that follows.
    fromOtherThread([&] { rig.manager->PlayEvent_OnDebugStop(layerType, status); });
    QCoreApplication::processEvents();
    QCOMPARE(rig.manager->IUILayerManager_IsRobotDebuging(), motionPlaying);
    QCOMPARE(rig.manager->IUILayerManager_IsSimulating(), motionPlaying || musicPlaying);
    QCOMPARE(rig.motionPanel.calls, motionPanel);
    QCOMPARE(rig.musicPanel.calls, musicPanel);
}

void TestLayerPlayback::pauseStopAndEndOfMusic_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("player");
    QTest::addColumn<bool>("motionPlaying");
    QTest::addColumn<bool>("musicPlaying");
    QTest::addColumn<QStringList>("motionPanel");
    QTest::addColumn<QStringList>("musicPanel");
    // Every row starts from united play. A pause stops the player and pauses the music but leaves
    // the music flag set.
    QTest::newRow("pause united") << "PauseTotalLayerDebug" << QStringList{"PausePlay"} << false << true
                                  << QStringList{} << QStringList{"PlayMusic(0,0,2)"};
    // A stop also ends the music and rewinds the music panel to 0.
    QTest::newRow("stop united") << "StopTotalLayerDebug" << QStringList{"StopPlay"} << false << true
                                 << QStringList{"FinishPlayingMusic"}
                                 << QStringList{"PlayMusic(0,0,3)", "Pos(0)"};
    // Pausing the motion alone leaves the music panel untouched.
    QTest::newRow("pause motion") << "PauseLayerDebug" << QStringList{"PausePlay"} << false << true
                                  << QStringList{} << QStringList{};
    // LayerStop rewinds the music panel as well.
    QTest::newRow("stop motion, rewind") << "LayerStop" << QStringList{"StopPlay"} << false << true
                                         << QStringList{} << QStringList{"Pos(0)"};
    // The end of the music rewinds the music panel but leaves the motion running.
    QTest::newRow("music ends, motion plays on") << "FinishMusicPlaying" << QStringList{} << true << false
                                                 << QStringList{} << QStringList{"Pos(0)"};
    // The motion ends first, by its own report, and then the music ends, so both flags drop.
    QTest::newRow("music ends after the motion")
        << "motion ended, FinishMusicPlaying" << QStringList{} << false << false
        << QStringList{"SetControlState(1,1)", "MotionPlayStop(4)", "FinishPlayingMusic"}
        << QStringList{"MotionPlayStop(4)", "Pos(0)"};
}

void TestLayerPlayback::pauseStopAndEndOfMusic()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, player);
    QFETCH(bool, motionPlaying);
    QFETCH(bool, musicPlaying);
    QFETCH(QStringList, motionPanel);
    QFETCH(QStringList, musicPanel);
    Rig rig;
    rig.manager->TotalLayerPlaying();
    rig.clearLogs();
    CUILayerManager* m = rig.manager;
    if (operation == "PauseTotalLayerDebug")
        m->PauseTotalLayerDebug();
    else if (operation == "StopTotalLayerDebug")
        m->StopTotalLayerDebug();
    else if (operation == "PauseLayerDebug")
        m->PauseLayerDebug();
    else if (operation == "LayerStop")
        m->LayerStop();
    else if (operation == "FinishMusicPlaying")
        m->FinishMusicPlaying();
    else {
        // ePlayStatusFinished reaches the panels as status 4.
        m->PlayEvent_OnDebugStop(ACTION_LAYER_MOTION, ePlayStatusFinished);
        m->FinishMusicPlaying();
    }
    QCoreApplication::processEvents();
    QCOMPARE(rig.player.calls, player);
    QCOMPARE(m->IUILayerManager_IsRobotDebuging(), motionPlaying);
    QCOMPARE(m->IUILayerManager_IsSimulating(), motionPlaying || musicPlaying);
    QCOMPARE(rig.motionPanel.calls, motionPanel);
    QCOMPARE(rig.musicPanel.calls, musicPanel);
}

void TestLayerPlayback::playTypeFollowsTheBus_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("playType");
    // Each row sends one message with one status. The play type becomes 1 for music paused, 2 for
    // motion playing, 3 for united playing, and 0 for a stop, an end or an unknown status.
    QTest::newRow("music paused") << int(NOTIFY_MSG_PLAY_MUSIC) << 2 << 1;
    QTest::newRow("music stopped") << int(NOTIFY_MSG_PLAY_MUSIC) << 3 << 0;
    QTest::newRow("motion plays") << int(NOTIFY_MSG_PLAY_MOTION) << 1 << 2;
    QTest::newRow("motion ended") << int(NOTIFY_MSG_PLAY_MOTION) << 4 << 0;
    QTest::newRow("united plays") << int(NOTIFY_MSG_UNITED_PLAY) << 1 << 3;
    QTest::newRow("unknown status") << int(NOTIFY_MSG_UNITED_PLAY) << 9 << 0;
    // A stop request leaves the play type as it was before.
    QTest::newRow("stop request: unchanged") << int(NOTIFY_MSG_STOP_PLAY) << 3 << 2;
}

void TestLayerPlayback::playTypeFollowsTheBus()
{
    QFETCH(int, message);
    QFETCH(int, status);
    QFETCH(int, playType);
    Rig rig;
    // Sets motion as the play type first, so that the unchanged row can tell a kept value from a
    // reset one.
    wqLib::NotifyObservers(NOTIFY_MSG_PLAY_MOTION, 0, 0, ePlayStatusPlaying);
    QCoreApplication::processEvents();
    QCOMPARE(rig.manager->IUILayerManager_GetCurPlayType(), int(ePlayTypeMotion));
    // Sent from another thread: it takes effect on the GUI thread.
    fromOtherThread([&] { wqLib::NotifyObservers(message, 0, 0, status); });
    QCoreApplication::processEvents();
    QCOMPARE(rig.manager->IUILayerManager_GetCurPlayType(), playType);
}

void TestLayerPlayback::reportsAreQueuedInOrder()
{
    Rig rig;
    rig.manager->LayerPlaying(ACTION_LAYER_MOTION, nullptr);
    rig.clearLogs();
    fromOtherThread([&] {
        rig.manager->PlayEvent_OnEnableCtrl(1, false);
        rig.manager->PlayEvent_OnSetPos(5);
        rig.manager->PlayEvent_OnSetPos(160);
        // ePlayStatusStop reaches the panels as status 3.
        rig.manager->PlayEvent_OnDebugStop(ACTION_LAYER_MOTION, ePlayStatusStop);
    });
    // Nothing touched the panels from the other thread.
    QVERIFY(rig.musicPanel.calls.isEmpty());
    // The enable change is held back too.
    QVERIFY(rig.layout.enables.isEmpty());
    // The stop has not taken effect yet.
    QVERIFY(rig.manager->IUILayerManager_IsRobotDebuging());
    // A rewind on the GUI thread waits behind the reports still queued.
    rig.manager->SetOriginPos(0);
    // Still nothing: the rewind did not overtake the reports from the worker.
    QVERIFY(rig.musicPanel.calls.isEmpty());

    QCoreApplication::processEvents();
    QCOMPARE(rig.layout.enables, (QList<QPair<int, bool>>{{1, false}}));
    // Delivered in order, with the GUI thread's rewind last.
    QCOMPARE(rig.musicPanel.calls, (QStringList{"Pos(5)", "Pos(160)", "MotionPlayStop(3)", "Pos(0)"}));
    QVERIFY(!rig.manager->IUILayerManager_IsRobotDebuging());
    // Each position selected the group and frame being played in the motion panel.
    QCoreApplication::processEvents();
    // The selections are posted by the delivered reports, hence the second processEvents. 5 lies
    // in group 1's first frame, 160 in group 2's second, and 0 is back in group 1's first.
    QCOMPARE(rig.layout.shown, (QList<QPair<int, int>>{{1, 0}, {2, 1}, {1, 0}}));

    // With nothing queued, a report made on the GUI thread acts at once.
    rig.clearLogs();
    rig.manager->SetOriginPos(45);
    // With an empty queue, the rewind arrives without any processEvents.
    QCOMPARE(rig.musicPanel.calls, QStringList{"Pos(45)"});
}

void TestLayerPlayback::endOfARunLandsBeforeTheNextStart()
{
    Rig rig;
    rig.manager->LayerPlaying(ACTION_LAYER_MOTION, nullptr);
    rig.clearLogs();
    // The run ends by itself; its reports are still queued when the user starts again.
    fromOtherThread([&] {
        rig.manager->PlayEvent_OnSetPos(40);
        rig.manager->PlayEvent_OnDebugStop(ACTION_LAYER_MOTION, ePlayStatusFinished);
    });
    // The start delivers the queued reports before it starts the new run.
    rig.manager->IUILayerManager_SingleGroupPlaying(ACTION_LAYER_MOTION, rig.group0());
    // They were delivered first, in order, and did not end the new run.
    QCOMPARE(rig.musicPanel.calls, (QStringList{"Pos(40)", "MotionPlayStop(4)", "SetControlState(0,1)"}));
    QCOMPARE(rig.motionPanel.calls,
             (QStringList{"SetControlState(1,1)", "MotionPlayStop(4)", "SetControlState(0,1)"}));
    // The old run's end did not clear the new run's flag.
    QVERIFY(rig.manager->IUILayerManager_IsRobotDebuging());
    QCoreApplication::processEvents();
    // Nothing was left queued to repeat the calls.
    QCOMPARE(rig.musicPanel.calls.size(), 3);

    // A stop delivers the stopped run's last reports before it returns, then rewinds.
    fromOtherThread([&] {
        rig.manager->PlayEvent_OnSetPos(70);
        rig.manager->PlayEvent_OnDebugStop(ACTION_LAYER_MOTION, ePlayStatusStop);
    });
    // Cleared while those reports still wait, so they show up in the logs below.
    rig.clearLogs();
    // LayerStop delivers the queued Pos(70) and the stop before its own rewind.
    rig.manager->LayerStop();
    QCOMPARE(rig.musicPanel.calls, (QStringList{"Pos(70)", "MotionPlayStop(3)", "Pos(0)"}));
    QCOMPARE(rig.player.calls, QStringList{"StopPlay"});
    QVERIFY(!rig.manager->IUILayerManager_IsRobotDebuging());
}

void TestLayerPlayback::playbackRunningQuery()
{
    Rig rig;
    IUILayerManager* manager = rig.manager;
    QVERIFY(!manager->IUILayerManager_IsPlaybackRunning());
    manager->LayerPlaying(ACTION_LAYER_MOTION, nullptr);
    QVERIFY(manager->IUILayerManager_IsPlaybackRunning());
    // StopLayerDebug clears the running state.
    manager->StopLayerDebug();
    QVERIFY(!manager->IUILayerManager_IsPlaybackRunning());
    // Whatever the flags say, a thread that still runs is reading the data.
    rig.player.playing = true;
    QVERIFY(manager->IUILayerManager_IsPlaybackRunning());
    rig.player.playing = false;
    // Music alone reads no motion data.
    manager->LayerPlaying(ACTION_LAYER_MUSIC, nullptr);
    QVERIFY(manager->IUILayerManager_IsSimulating());
    // The music flag is set, but the query looks only at motion.
    QVERIFY(!manager->IUILayerManager_IsPlaybackRunning());
}

void TestLayerPlayback::undoGivesBothPanelsTheModelAtTheCursor()
{
    Rig rig;
    rig.musicPanel.column = 160;
    CActionBlockDataManager* model = rig.motion()->GetActionBlockDataManager();
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    IOperation* step = undo->createOperation(Constants::eOperateMotionData);
    // Both snapshots are taken at column 160.
    QVERIFY(step->cloneDataBeforeChanged(model, 160));
    const QByteArray after = layer({group(5, 0, 10, "New", {frame(1, 10, 10, "F", {{1, 1}})})});
    // The model now holds one group, so the undo has something to restore.
    QVERIFY(model->SetData(after.constData(), after.size()));
    QVERIFY(step->cloneDataAfterChanged(model, 160));

    QVERIFY(undo->executeUndoOperation());
    QCoreApplication::processEvents();
    // Undo brings back the two sample groups.
    QCOMPARE(rig.motion()->GetActionBlockDataManager()->GetCount(), 2);
    // Column 160 lies in the group with id 2, at frame index 1; both the layout and the music
    // panel first received the model there.
    QCOMPARE(rig.layout.shown.value(0), qMakePair(2, 1));
    QCOMPARE(rig.musicPanel.shown.value(0), qMakePair(2, 1));
}

void TestLayerPlayback::dataChangesEndThePlaybackFirst_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("undo") << "undo";
    QTest::newRow("new project data") << "SetData";
    QTest::newRow("motion layer deleted") << "DeleteActionLayer";
}

void TestLayerPlayback::dataChangesEndThePlaybackFirst()
{
    // The playback thread reads the groups and frames without a lock: whatever replaces
    // or frees them ends the playback first.
    QFETCH(QString, change);
    Rig rig;
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    CActionBlockDataManager* model = rig.motion()->GetActionBlockDataManager();
    IOperation* step = undo->createOperation(Constants::eOperateMotionData);
    QVERIFY(step->cloneDataBeforeChanged(model, 0));
    // Before and after hold the same data; the step exists only so that an undo can run during
    // playback.
    QVERIFY(step->cloneDataAfterChanged(model, 0));

    rig.manager->LayerPlaying(ACTION_LAYER_MOTION, nullptr);
    // Poses as a running thread, so the manager must stop it.
    rig.player.playing = true;
    rig.player.calls.clear();
    if (change == "undo") {
        QVERIFY(undo->executeUndoOperation());
        QCoreApplication::processEvents();
    } else if (change == "SetData") {
        rig.manager->SetData(nullptr, 0);
    } else {
        rig.manager->DeleteActionLayer(ACTION_LAYER_MOTION);
    }
    // Each change stops the player exactly once.
    QCOMPARE(rig.player.calls, QStringList{"StopPlay"});
    QVERIFY(!rig.manager->IUILayerManager_IsRobotDebuging());

    // With the real thread, in the middle of a run.
    Rig real(false);
    // Starts the real thread and replaces the data at once.
    real.manager->LayerPlaying(ACTION_LAYER_MOTION, nullptr);
    real.manager->SetData(nullptr, 0);
    // The thread no longer runs by the time SetData returns.
    QVERIFY(!real.manager->IUILayerManager_IsPlaybackRunning());
}

void TestLayerPlayback::cyclesWithThePlaybackThread()
{
    // The real playback thread, moves of seconds: every stop and pause joins a thread that
    // is starting, sending or waiting and reporting into the manager meanwhile.
    Rig rig(false);
    // 200 runs with four ways to start and five to end; since 4 and 5 share no factor, every
    // pairing occurs within each 20 runs.
    for (int i = 0; i < 200; ++i) {
        switch (i % 4) {
        case 0: start(rig, ACTION_LAYER_MOTION, 0); break;
        case 1: start(rig, ACTION_LAYER_MOTION, 1); break;
        case 2: start(rig, ACTION_LAYER_MOTION, 2); break;
        case 3: rig.manager->TotalLayerPlaying(); break;
        }
        // Each start leaves playback running, whatever the previous run left behind.
        QVERIFY(rig.manager->IUILayerManager_IsPlaybackRunning());
        switch (i % 5) {
        case 0: rig.manager->StopLayerDebug(); break;
        case 1: rig.manager->PauseLayerDebug(); break;
        case 2: rig.manager->LayerStop(); break;
        case 3: rig.manager->PauseTotalLayerDebug(); break;
        case 4: break; // the next start ends it
        }
        // Events are processed only every third run, so reports pile up across several starts and
        // stops.
        if (i % 3 == 0)
            QCoreApplication::processEvents();
    }
    // A final stop ends whatever the last run left.
    rig.manager->StopTotalLayerDebug();
    QCoreApplication::processEvents();
    QVERIFY(!rig.manager->IUILayerManager_IsPlaybackRunning());
    QVERIFY(!rig.manager->IUILayerManager_IsRobotDebuging());

    // A short run to its end in real time: its positions and its end reach the panels.
    Rig shortRun(false, layer({group(1, 0, 5, "G", {frame(1, 3, 3, "A", {{1, 10}}),
                                                    frame(2, 2.5f, 2, "B", {{1, 20}})})}));
    // A five-unit group of two frames, played to its end on the real thread.
    shortRun.manager->IUILayerManager_SingleGroupPlaying(ACTION_LAYER_MOTION, shortRun.group0());
    // Waits up to 60000 ms for the end report to clear the flag.
    QTRY_VERIFY_WITH_TIMEOUT(!shortRun.manager->IUILayerManager_IsRobotDebuging(), 60000);
    // The music panel sees the controls disabled, the positions and then the end with status 4.
    QCOMPARE(shortRun.musicPanel.calls, (QStringList{"SetControlState(0,1)", "Pos(4)", "Pos(4)", "MotionPlayStop(4)"}));
    QCOMPARE(shortRun.motionPanel.calls, (QStringList{"SetControlState(0,1)", "SetControlState(1,1)", "MotionPlayStop(4)"}));
    // The layout sees the controls of type 1 disabled at the start and enabled at the end.
    QCOMPARE(shortRun.layout.enables, (QList<QPair<int, bool>>{{1, false}, {1, true}}));
}

NELVO_TEST_MAIN(TestLayerPlayback)
#include "tst_layerplayback.moc"
