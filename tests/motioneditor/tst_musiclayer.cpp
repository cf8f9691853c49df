// The music layer inside a real layer manager: which file of the music folder it loads,
// the timeline's events it forwards to the motion layer, the manager and the motion
// panel, and its own music groups (adding one for a chosen file, deleting them).
#include "NelvoTest.h"
#include "LayerTestDoubles.h"
#include "ProjectBytes.h"

#include "ActionBlockDataManager.h"
#include "CConfigs.h"
#include "CMessageBox.h"
#include "IGroupDataPlay.h"
#include "MP3Widget.h"
#include "MainWidget.h"
#include "UILayerManager.h"
#include "Util.h"

#include <QDir>
#include <QFile>

#include <climits>

using namespace ProjectBytes;

namespace {

// Everything the doubles below were told, as call texts, in order.
struct CallLog
{
    QStringList calls;
    // Each double appends one text per call it receives, in arrival order. The tests compare whole
    // lists, so an extra or reordered call fails a comparison as surely as a missing one.
    bool hasCopyFrame = false;
    // GetCurrentSelectCol returns this value. musicGroupOfChosenFile sets it to 300, so the music
    // frame added for a chosen file runs from 0 to 300.
    int column = 0; // the music panel's time cursor
};

// Stands in for the music panel (music layer) or the motion panel (motion layer).
class LoggingPanel : public ILayerOptionHandler
{
public:
    // The log belongs to the Rig, not to the panel, so the panel must not outlive the Rig that
    // made it.
    explicit LoggingPanel(CallLog* log) : m_log(log) {}
    bool Connect(QWidget*, ILayerOptionHandler_Event*) override { return true; }
    // The panel deletes itself on release, so whoever holds it must not delete it again or use it
    // afterwards.
    void ReleaseConnection() override { delete this; }
    // No widget is made, so these panels can run without any window being shown.
    QWidget* GetWidget() override { return nullptr; }
    void SetActionBlockDataManager(CActionBlockDataManager*, int, int) override {}
    int GetCurrentSelectCol() override { return m_log->column; }
    // The path is recorded as given. loadsFirstMp3OfMusicFolder can then compare it with the
    // expected native-separator path character for character.
    void SetMusicResource(QString path) override { m_log->calls << "SetMusicResource:" + path; }
    void MusicLoaded(const QString& title, int seconds) override
    {
        m_log->calls << QString("MusicLoaded:%1:%2").arg(title).arg(seconds);
    }
    void UpdateMusicPosition(unsigned long long position) override
    {
        m_log->calls << QString("UpdateMusicPosition:%1").arg(position);
    }
    void FinishPlayingMusic() override { m_log->calls << "FinishPlayingMusic"; }
    // This returns whatever the test put in the log. musicNewsReachMotionPanel flips it on the
    // motion panel's log to see whether the music layer passes that answer through.
    bool hasCopyFrame() override { return m_log->hasCopyFrame; }

private:
    CallLog* m_log;
};

// Only the panel is swapped: the real CUIMusicLayer code runs, and its calls to its own panel land
// in the music panel's log.
class MusicLayer : public CUIMusicLayer
{
public:
    explicit MusicLayer(CallLog* log) : m_log(log) {}
    void CreateOptionHandler() override { m_pOptionHandler = new LoggingPanel(m_log); }

private:
    CallLog* m_log;
};

// A motion layer that records the pointer, menu and drop events it receives.
class MotionLayer : public CUIMotionLayer
{
public:
    // There are two logs: m_log holds the events the layer itself receives through its overridden
    // handlers, and m_panelLog holds the calls that reach its panel. This keeps an event forwarded
    // to the motion layer apart from news forwarded to the motion panel.
    explicit MotionLayer(CallLog* log, CallLog* panelLog) : m_log(log), m_panelLog(panelLog) {}
    void CreateOptionHandler() override { m_pOptionHandler = new LoggingPanel(m_panelLog); }
    // The overridden handlers only log and do none of the real layer's work. Their texts separate
    // the fields with ':', so OnLButtonDown(12, QPoint(3, 4), 1.5) logs
    // "OnLButtonDown:12:3,4:1.5", as timelineEventsReachMotionLayer_data expects.
    void OnLButtonDown(int column, QPoint point, float time) override
    {
        m_log->calls << QString("OnLButtonDown:%1:%2,%3:%4").arg(column).arg(point.x()).arg(point.y()).arg(time);
    }
    void OnLButtonDBClick(int column) override { m_log->calls << QString("OnLButtonDBClick:%1").arg(column); }
    void OnRButtonDdown(int column) override { m_log->calls << QString("OnRButtonDdown:%1").arg(column); }
    void DoMenuCommand(unsigned int code, int column) override
    {
        m_log->calls << QString("DoMenuCommand:%1:%2").arg(code).arg(column);
    }
    void TreeToView(char* data, int length, int column, QString name) override
    {
        // fromLatin1 reads exactly length bytes, so the 3-byte "abc" buffer logs "abc" without its
        // terminating null.
        m_log->calls << QString("TreeToView:%1:%2:%3").arg(QString::fromLatin1(data, length)).arg(column).arg(name);
    }

private:
    CallLog* m_log;
    CallLog* m_panelLog;
};

// Records how the manager drives the playback thread.
class LoggingPlayer : public IGroupDataPlay
{
public:
    explicit LoggingPlayer(CallLog* log) : m_log(log) {}
    bool Connect(ILayerUI* layer, int mode, int, IGroupDataPlayEvent*) override
    {
        // A null layer is logged as type -1. playRequestsReachManager expects "Connect:type 1:mode
        // 0" when the music layer asks for a play.
        m_log->calls << QString("Connect:type %1:mode %2").arg(layer ? layer->GetType() : -1).arg(mode);
        return true;
    }
    void ReleaseConnection() override { delete this; }
    void StartPlay(CActionBlockGroupManager* group, IVEXRobot3DView*) override
    {
        // A null group means the whole layer is played, so the log tells "group" apart from
        // "layer".
        m_log->calls << (group ? "StartPlay:group" : "StartPlay:layer");
        // m_playing follows the last start, pause or stop, so IsPlaying reports what the manager
        // last asked for.
        m_playing = true;
    }
    void StartBlockPlay(CActionBlockData*, IVEXRobot3DView*) override { m_log->calls << "StartBlockPlay"; }
    void PausePlay() override { m_log->calls << "PausePlay"; m_playing = false; }
    void StopPlay() override { m_log->calls << "StopPlay"; m_playing = false; }
    void SetCurrentPos(int, int, int) override {}
    bool IsPlaying() override { return m_playing; }

private:
    CallLog* m_log;
    bool m_playing = false;
};

// A real layer manager whose music and motion layers carry logging panels; the motion
// layer holds the sample groups (0-100 and 100-250).
struct Rig
{
    // With withMotion false, no motion layer is added and motion stays null. Tests use this to
    // show that the music layer's forwards are dropped when it has no motion layer to reach.
    explicit Rig(bool withMotion = true)
    {
        IUILayerManager* created = nullptr;
        CreateUILayerManager(&created);
        manager = static_cast<CUILayerManager*>(created);
        manager->Connect(nullptr, &layout);
        layout.manager = manager;
        // An empty project makes the manager's own layers: realPanelIsMadeAndReleased finds its
        // music layer after this same call. The real music and motion layers are then deleted, so
        // the logging doubles can take their place.
        manager->SetData(nullptr, 0);
        manager->DeleteActionLayer(ACTION_LAYER_MUSIC);
        manager->DeleteActionLayer(ACTION_LAYER_MOTION);
        music = new MusicLayer(&musicPanel);
        add(music);
        if (withMotion) {
            motion = new MotionLayer(&motionEvents, &motionPanel);
            add(motion);
            // The sample payload gives the motion layer its two groups, 0-100 and 100-250, which
            // deleteMusic_data relies on for the timeline's length.
            QByteArray payload = sampleMotionLayer();
            motion->SetData(payload.data(), payload.size());
        }
        // The logging player is installed after both layers are in place.
        manager->setGroupDataPlayer(new LoggingPlayer(&player));
        // The flag is cleared so that a test reads only the modifications made by its own steps.
        manager->IUILayerManager_SetModifiedState(false);
    }
    // The destructor body runs before the members are destroyed, so the CallLog members are still
    // alive while the manager releases its layers and panels.
    ~Rig() { manager->ReleaseConnection(); }
    // Copies are deleted because each copy would release the same manager in its destructor.
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Each layer is given its manager and connected before the manager lists it, in the same order
    // for both doubles.
    void add(ILayerUI* layer)
    {
        layer->SetLayerManager(manager);
        layer->Connect(manager);
        manager->AddActionLayer(layer);
    }

    LayerTestDoubles::RecordingLayout layout;
    CallLog musicPanel;
    CallLog motionEvents;
    CallLog motionPanel;
    CallLog player;
    CUILayerManager* manager = nullptr;
    MusicLayer* music = nullptr;
    MotionLayer* motion = nullptr;
};

QString descriptionOf(const CActionBlockGroupManager* group)
{
    // Descriptions are stored as a fixed buffer of DescriptionBytes bytes of wide characters, and
    // the whole buffer is converted back to a QString.
    return WCHARToQString(group->GetDescription(), CActionBlockGroupManager::DescriptionBytes);
}

QByteArray marker(const CActionBlockGroupManager* group)
{
    char* data = nullptr;
    int length = 0;
    // GetExtBlockData hands out a new[] buffer that the caller owns. The bytes are copied into the
    // QByteArray before the buffer is deleted.
    group->GetExtBlockData(&data, length);
    QByteArray out(data, length);
    delete[] data;
    return out;
}

} // namespace

class TestMusicLayer : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void loadsFirstMp3OfMusicFolder_data();
    void loadsFirstMp3OfMusicFolder();
    void timelineEventsReachMotionLayer_data();
    void timelineEventsReachMotionLayer();
    void playRequestsReachManager();
    void musicNewsReachMotionPanel();
    void musicGroupOfChosenFile();
    void longMusicNameIsCutWithWarning();
    void deleteMusic_data();
    void deleteMusic();
    void realPanelIsMadeAndReleased();
    void hugeGroupTimesKeepTimelineWidthAnInt();
};

// QtTest runs init before each test function and before each data row. Removing the music folder
// means each row sees only the files it writes itself, and clearing the shown message boxes lets
// longMusicNameIsCutWithWarning count from zero.
void TestMusicLayer::init()
{
    QDir(CConfigs::getLocalMusicDir()).removeRecursively();
    CMessageBox::clearShown();
}

void TestMusicLayer::loadsFirstMp3OfMusicFolder_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("loaded"); // empty: nothing is loaded

    // Names are ordered by their first letter regardless of case, so "Asong" beats "bsong" and
    // "asong" beats "Bsong". The ".mp3" suffix matches in any case.
    QTest::newRow("capital first letter wins, upper-case suffix")
        << QStringList{"bsong.mp3", "Asong.MP3"} << QStringList{} << "Asong.MP3";
    QTest::newRow("small first letter wins, mixed-case suffix")
        << QStringList{"Bsong.mp3", "asong.Mp3"} << QStringList{} << "asong.Mp3";
    // "song.mp3.bak" does not end in ".mp3", and a file named just "mp3" has no suffix, so neither
    // is loaded.
    QTest::newRow("no mp3 file")
        << QStringList{"notes.txt", "song.mp3.bak", "mp3"} << QStringList{} << "";
    QTest::newRow("sub-folder ending in .mp3 skipped")
        << QStringList{"b.mp3"} << QStringList{"a.mp3"} << "b.mp3";
    QTest::newRow("empty folder") << QStringList{} << QStringList{} << "";
}

void TestMusicLayer::loadsFirstMp3OfMusicFolder()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QString, loaded);
    const QString dir = CConfigs::getLocalMusicDir();
    // init removed the folder, so it is made again before files go into it.
    QVERIFY(QDir().mkpath(dir));
    for (const QString& name : files)
        QVERIFY(NelvoTest::writeFile(dir + "/" + name, "x"));
    for (const QString& name : folders)
        QVERIFY(QDir(dir).mkpath(name));

    Rig rig;
    // AddMusicFromMusicDir returns false in every row, including the rows where it does hand a
    // file to the panel. The panel's log is what shows which file was chosen.
    QVERIFY(!rig.music->AddMusicFromMusicDir());
    const QStringList expected = loaded.isEmpty()
        ? QStringList()
        : QStringList{"SetMusicResource:" + QDir::toNativeSeparators(dir + "/" + loaded)};
    QCOMPARE(rig.musicPanel.calls, expected);
}

void TestMusicLayer::timelineEventsReachMotionLayer_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("expected");
    QTest::newRow("left press") << 0 << "OnLButtonDown:12:3,4:1.5";
    QTest::newRow("double click") << 1 << "OnLButtonDBClick:9";
    QTest::newRow("right click keeps the column") << 2 << "OnRButtonDdown:37";
    QTest::newRow("menu command keeps code and column") << 3 << "DoMenuCommand:15:42";
    QTest::newRow("template drop") << 4 << "TreeToView:abc:5:Jump";
}

void TestMusicLayer::timelineEventsReachMotionLayer()
{
    QFETCH(int, event);
    QFETCH(QString, expected);
    // Each row runs twice, once with a motion layer and once without, so the same event is checked
    // both for being forwarded and for being dropped.
    for (bool withMotion : {true, false}) {
        Rig rig(withMotion);
        // The buffer is a mutable array because Ilayeroptionhandler_TreeToView takes a char
        // pointer.
        char bytes[] = "abc";
        CUIMusicLayer* music = rig.music;
        switch (event) {
        case 0: music->ILayerOptionHandler_OnLButtonDown(12, QPoint(3, 4), 1.5f); break;
        case 1: music->ILayerOptinHandler_OnLButtonDBClick(9); break;
        case 2: music->ILayerOptionHandler_OnRButtonDown(37, QPoint(1, 1)); break;
        case 3: music->Ilayeroptionhandler_MotionlayerActionCommand(15, 42); break;
        case 4: music->Ilayeroptionhandler_TreeToView(bytes, 3, 5, "Jump"); break;
        }
        // Without a motion layer the event goes nowhere.
        QCOMPARE(rig.motionEvents.calls, withMotion ? QStringList{expected} : QStringList{});
    }
}

void TestMusicLayer::playRequestsReachManager()
{
    {
        Rig rig;
        rig.music->ILayerOptionHanlder_LayerPlaying();
        // The motion layer plays from the cursor (after the manager ended any earlier run).
        QCOMPARE(rig.player.calls.mid(rig.player.calls.size() - 2),
                 QStringList({"Connect:type 1:mode 0", "StartPlay:layer"}));
        // The manager reports the robot as debugging while the layer plays, and no longer after a
        // pause or a stop.
        QVERIFY(rig.manager->IUILayerManager_IsRobotDebuging());

        rig.player.calls.clear();
        rig.music->ILayerOptionHanlder_LayerPause();
        QCOMPARE(rig.player.calls, QStringList{"PausePlay"});
        QVERIFY(!rig.manager->IUILayerManager_IsRobotDebuging());

        // Play starts again so there is something to stop. The log is cleared afterwards so that
        // only the stop's calls are compared.
        rig.music->ILayerOptionHanlder_LayerPlaying();
        rig.player.calls.clear();
        rig.music->ILayerOptionHanlder_OnStopPlay();
        QCOMPARE(rig.player.calls, QStringList{"StopPlay"});
        QVERIFY(!rig.manager->IUILayerManager_IsRobotDebuging());

        // The end of the music, with the motion idle, finishes the motion panel's play.
        rig.motionPanel.calls.clear();
        rig.music->ILayerOptinHandler_FinishMusicPlaying();
        QVERIFY(rig.motionPanel.calls.contains("FinishPlayingMusic"));
    }
    {
        Rig rig(false);
        // With no motion layer there is nothing to play: the player is not even connected.
        rig.music->ILayerOptionHanlder_LayerPlaying();
        QCOMPARE(rig.player.calls, QStringList());
        QVERIFY(!rig.manager->IUILayerManager_IsRobotDebuging());
    }
}

void TestMusicLayer::musicNewsReachMotionPanel()
{
    Rig rig;
    // The path argument is not forwarded: the motion panel receives only the title and the
    // seconds.
    rig.music->ILayerOptionHandler_MusicLoaded("/m/dance.mp3", "dance", 42);
    rig.music->ILayerOptionHandler_UpdateMusicPosition(1234);
    QCOMPARE(rig.motionPanel.calls, QStringList({"MusicLoaded:dance:42", "UpdateMusicPosition:1234"}));

    QVERIFY(!rig.music->ILayerOptionHandler_hasCopyFrame());
    rig.motionPanel.hasCopyFrame = true;
    QVERIFY(rig.music->ILayerOptionHandler_hasCopyFrame());

    Rig alone(false);
    // Without a motion panel there is no copied frame to report.
    QVERIFY(!alone.music->ILayerOptionHandler_hasCopyFrame());
    alone.music->ILayerOptionHandler_MusicLoaded("/m/dance.mp3", "dance", 42);
    // The music layer's own panel hears nothing of this; the news goes only to the motion panel,
    // and here there is none.
    QCOMPARE(alone.musicPanel.calls, QStringList());
}

void TestMusicLayer::musicGroupOfChosenFile()
{
    Rig rig;
    rig.musicPanel.column = 300;
    rig.music->ILayerOptionHandler_SetBPMValue(120);
    // The non-ASCII character checks that the path survives the round trip through the group's
    // wide-character description.
    const QString path = QStringLiteral("/songs/d\u00e4nce.mp3");
    rig.music->IMusicChooseEvent_AddMusicLayerBlock(0, path, QString());

    CActionBlockDataManager* model = rig.music->GetActionBlockDataManager();
    QCOMPARE(model->GetCount(), 1);
    const CActionBlockGroupManager* group = model->GetAt(0);
    QCOMPARE(marker(group), QByteArray("music"));
    QCOMPARE(descriptionOf(group), path);
    QCOMPARE(group->GetActionCount(), 1);
    // The frame spans from the start of the timeline to the cursor.
    QCOMPARE(group->GetStartTime(), 0.0f);
    QCOMPARE(group->GetEndTime(), 300.0f);
    // A single frame spans the whole group, so its all time equals the cursor column, 300.
    QCOMPARE(group->GetAt(0)->GetAllTime(), 300.0f);
    QCOMPARE(rig.music->GetEndTime(), 300.0f);
    QCOMPARE(rig.music->GetActEndTime(), 300.0f);
    QVERIFY(rig.manager->IUILayerManager_GetModifiedState());

    QString song;
    rig.music->GetActionSongPath(0, 0, song);
    QCOMPARE(song, path);
    // Only one frame exists, so frame index 1 yields an empty path, and GetActionDescription with
    // a first index of 1 finds nothing.
    rig.music->GetActionSongPath(0, 1, song);
    QCOMPARE(song, QString());
    QVERIFY(!rig.music->GetActionDescription(1, 0));

    // AddMusicFromExtData hands the stored ".mp3" path to the panel as its music resource.
    QVERIFY(rig.music->AddMusicFromExtData(0, 0));
    QCOMPARE(rig.musicPanel.calls, QStringList{"SetMusicResource:" + path});

    // Choosing again replaces the selected music group.
    rig.music->ILayerOptionHandler_SetSelectGroupBlock(1);
    rig.music->IMusicChooseEvent_AddMusicLayerBlock(0, "/songs/notes.wav", QString());
    QCOMPARE(model->GetCount(), 1);
    // The replacing file ends in ".wav", so loading it from the group's data is refused.
    QVERIFY(!rig.music->AddMusicFromExtData(0, 0)); // not an ".mp3"
}

void TestMusicLayer::longMusicNameIsCutWithWarning()
{
    Rig rig;
    rig.musicPanel.column = 100;
    // The name is 31 characters, one over the 30 that are kept.
    const QString name = QString(31, QChar('n'));
    // The frame is handed to the layer and is not deleted by the test.
    auto* frame = new CActionBlockData;
    rig.music->ILayerOptionHandler_OnAddActionBlock(-1, frame, name, true);
    QCOMPARE(CMessageBox::shown().size(), 1);
    QCOMPARE(CMessageBox::lastShown().text, QString("action name too long"));
    QCOMPARE(descriptionOf(rig.music->GetActionBlockDataManager()->GetAt(0)), name.left(30));
}

void TestMusicLayer::deleteMusic_data()
{
    QTest::addColumn<QByteArray>("musicPayload");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("groupsLeft");
    QTest::addColumn<int>("cellCount");

    // Without groups only the scroll bar is updated: the cell count stays the manager's.
    QTest::newRow("no music group") << layer({}) << false << 0 << -1;
    // The motion layer ends at 250: 250 / 100 + 5, and one for the rest.
    QTest::newRow("only music group")
        << layer({group(1, 0, 900, "song", {frame(1, 900, 900, "track", {})}, "music")}) << true << 0 << 8;
    // After the first group (0-900) is deleted, the second group (900-1000) moves left to 0-100
    // and keeps its length of 100.
    QTest::newRow("second group moves left")
        << layer({group(1, 0, 900, "a", {frame(1, 900, 900, "t", {})}, "music"),
                  group(2, 900, 1000, "b", {frame(1, 100, 100, "t", {})}, "music")})
        << true << 1 << 8;
}

void TestMusicLayer::deleteMusic()
{
    QFETCH(QByteArray, musicPayload);
    QFETCH(bool, modified);
    QFETCH(int, groupsLeft);
    QFETCH(int, cellCount);

    Rig rig;
    // The music groups are loaded after the Rig is built. Cell count 77 is only a sentinel, and
    // the modified flag is cleared so that only the deletion can set it.
    rig.music->SetData(musicPayload.data(), musicPayload.size());
    rig.manager->SetCellCount(77);
    rig.manager->IUILayerManager_SetModifiedState(false);
    rig.music->ILayerOptionHandler_DeleteMusic();

    CActionBlockDataManager* model = rig.music->GetActionBlockDataManager();
    QCOMPARE(model->GetCount(), groupsLeft);
    QCOMPARE(rig.manager->IUILayerManager_GetModifiedState(), modified);
    // A row with -1 expects the sentinel 77 to remain untouched.
    QCOMPARE(rig.manager->GetCellCount(), cellCount == -1 ? 77 : cellCount);
    // The selection is emptied in every row, including the row with no music groups.
    QVERIFY(rig.music->selectedGroups().isEmpty());
    if (groupsLeft == 1) {
        QCOMPARE(model->GetAt(0)->GetStartTime(), 0.0f);
        QCOMPARE(model->GetAt(0)->GetEndTime(), 100.0f);
    }
}

// In the editor the music layer makes the real music panel, in the layer manager's widget.
void TestMusicLayer::realPanelIsMadeAndReleased()
{
    // A real manager is used here, without the Rig's doubles, so the music layer builds its real
    // panel.
    IUILayerManager* manager = nullptr;
    QVERIFY(CreateUILayerManager(&manager));
    LayerTestDoubles::RecordingLayout layout;
    manager->Connect(nullptr, &layout);
    manager->SetData(nullptr, 0);
    ILayerUI* music = manager->FindLayer(ACTION_LAYER_MUSIC);
    QVERIFY(music);
    ILayerOptionHandler* panel = music->GetOptionHandler();
    QVERIFY(panel);
    QPointer<QWidget> widget = panel->GetWidget();
    // The panel's widget is parented to the manager's widget.
    QCOMPARE(widget->parentWidget(), manager->GetWidget());
    QCOMPARE(music->GetType(), int(ACTION_LAYER_MUSIC));
    QCOMPARE(music->GetCellHeight(), 100);

    // A new project makes a new panel; the old one is gone.
    manager->SetData(nullptr, 0);
    // The QPointer becomes null once the first panel's widget is deleted by the second SetData.
    QVERIFY(widget.isNull());
    widget = manager->FindLayer(ACTION_LAYER_MUSIC)->GetOptionHandler()->GetWidget();
    manager->ReleaseConnection();
    // Releasing the manager deletes the second panel's widget as well.
    QVERIFY(widget.isNull());
}

// Project data may carry group times near the float range: the timeline reaches the group's
// end (100 units a second at 10 ms a unit), and its width in pixels fits its int scroll range.
void TestMusicLayer::hugeGroupTimesKeepTimelineWidthAnInt()
{
    IUILayerManager* manager = nullptr;
    QVERIFY(CreateUILayerManager(&manager));
    LayerTestDoubles::RecordingLayout layout;
    manager->Connect(nullptr, &layout);
    // As a float, 2147483647.0f rounds to 2^31. Both the group's end and the frame's times are
    // therefore that large value.
    QByteArray bytes = project({block(0, timePayload(10, 10)), block(4, layer({})),
                                block(1, layer({group(1, 0, 2147483647.0f, "G",
                                                      {frame(1, 2147483647.0f, 2147483647.0f, "F", {})})}))});
    manager->SetData(bytes.data(), bytes.size());
    // The real music panel is a MainWidget, which is the only way to reach its MP3Widget timeline.
    auto* panel = static_cast<MainWidget*>(manager->FindLayer(ACTION_LAYER_MUSIC)->GetOptionHandler());
    MP3Widget* timeline = panel->GetMP3Widget();
    QVERIFY(timeline->GetLength() * 100 >= qint64(INT_MAX));
    // The product is taken in qint64, so the check cannot overflow even when the timeline's own
    // width would.
    QVERIFY(qint64(timeline->GetCellCount()) * timeline->GetCellPitch() + timeline->width() <= INT_MAX);
    manager->ReleaseConnection();
}

NELVO_TEST_MAIN(TestMusicLayer)
#include "tst_musiclayer.moc"
