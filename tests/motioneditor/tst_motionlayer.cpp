// The motion layer in a real layer manager with recording panels: clicks keep the motion
// panel and the music timeline on the group and frame under the pointer, a frame picked in
// the panel moves the cursor to its start, a double click plays the frame, and the
// timeline's menu codes reach the right commands (editing ones refused while a playback
// runs).
#include "NelvoTest.h"

#include "ActionBlockDataManager.h"
#include "LayerTestDoubles.h"
#include "LayerTypes.h"
#include "PlaybackDoubles.h"
#include "UILayerManager.h"
#include "UIMotionLayer.h"
#include "VEXUndoRedoManager.h"

#include <memory>

using LayerTestDoubles::LayerRig;

namespace {

// What the playback was asked to do; shared with the test, since the manager owns the
// player.
struct PlayerLog
{
    QStringList calls;
    bool playing = false;
};

class RecordingPlayer : public IGroupDataPlay
{
public:
    explicit RecordingPlayer(std::shared_ptr<PlayerLog> log) : m_log(std::move(log)) {}
    bool Connect(ILayerUI*, int mode, int, IGroupDataPlayEvent*) override
    {
        m_log->calls << QStringLiteral("connect %1").arg(mode);
        return true;
    }
    void ReleaseConnection() override { delete this; }
    void StartPlay(CActionBlockGroupManager* group, IVEXRobot3DView*) override
    {
        m_log->calls << QStringLiteral("group %1").arg(group ? group->GetID() : -1);
    }
    void StartBlockPlay(CActionBlockData* frame, IVEXRobot3DView*) override
    {
        m_log->calls << QStringLiteral("frame %1").arg(frame->GetID());
    }
    void PausePlay() override {}
    void StopPlay() override { m_log->calls << QStringLiteral("stop"); }
    void SetCurrentPos(int, int, int) override {}
    bool IsPlaying() override { return m_log->playing; }

private:
    std::shared_ptr<PlayerLog> m_log;
};

// Group 1 [0, 60) with frames of all time 20, 15, 10, 15; group 2 [100, 250) with three
// frames of all time 50.
struct Rig : LayerRig
{
    Rig() : LayerRig(QByteArray())
    {
        add(1, 0, {{20, 20, {}}, {10, 15, {}}, {10, 10, {}}, {15, 15, {}}});
        add(2, 100, {{50, 50, {}}, {50, 50, {}}, {50, 50, {}}});
        static_cast<CUILayerManager*>(manager)->setGroupDataPlayer(new RecordingPlayer(player));
    }
    void add(int id, float start, const QVector<PlaybackDoubles::FrameData>& frames)
    {
        CActionBlockGroupManager* group = PlaybackDoubles::newGroup(id, start, frames);
        for (int i = 0; i < group->GetActionCount(); ++i)
            group->GetAt(i)->SetID(i + 1);
        group->SetExtBlockData("motion", 6);
        model()->AddBlockData(group);
    }
    QList<int> selection() const { return motionLayer->selectedGroups(); }

    std::shared_ptr<PlayerLog> player = std::make_shared<PlayerLog>();
};

} // namespace

class TestMotionLayer : public QObject
{
    Q_OBJECT
private slots:
    void panelsFollowThePointer_data();
    void panelsFollowThePointer();
    void frameSelectedInPanel_data();
    void frameSelectedInPanel();
    void doubleClickPlaysTheFrame();
    void menuCommands_data();
    void menuCommands();
    void cutWithNothingSelected();
    void editingCommandsRefusedWhilePlaying();
};

// A click, a right click, a selection by another module and a playback position: the group
// under the column is selected and both panels are told.
void TestMotionLayer::panelsFollowThePointer_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("frame");
    for (const char* how : {"left", "right", "others", "playback"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 in group 2").arg(how))) << how << 210 << 2 << 2;
        QTest::newRow(qPrintable(QStringLiteral("%1 at group 1's second frame").arg(how))) << how << 25 << 1 << 1;
        QTest::newRow(qPrintable(QStringLiteral("%1 at a group's end").arg(how))) << how << 60 << -1 << -1;
    }
}

void TestMotionLayer::panelsFollowThePointer()
{
    QFETCH(QString, how);
    QFETCH(int, column);
    QFETCH(int, group);
    QFETCH(int, frame);
    Rig rig;
    if (how == "left")
        rig.motionLayer->OnLButtonDown(column, QPoint(), 0.0f);
    else if (how == "right")
        rig.motionLayer->OnRButtonDdown(column);
    else if (how == "others")
        rig.motionLayer->SetSelectGroupByOthers(column);
    else
        rig.motionLayer->PlayEvent_OnSetPosChangeToOptions(0, column);

    QCOMPARE(rig.selection(), group == -1 ? QList<int>() : QList<int>{group});
    QVERIFY(!rig.layout.shown.isEmpty());
    QCOMPARE(rig.layout.shown.last().first, group);
    if (group != -1)
        QCOMPARE(rig.layout.shown.last().second, frame);
    if (how == "left" || how == "right") {
        // The music timeline's cursor follows the click.
        QCOMPARE(rig.music.cursor, (QList<QPair<int, float>>{{group, float(column)}}));
        QVERIFY(rig.motionLayer->blockState());
    } else {
        // The music timeline shows the same group and frame.
        QVERIFY(rig.music.cursor.isEmpty());
        QCOMPARE(rig.music.shown.last(), rig.layout.shown.last());
    }
    QVERIFY(!g_IsUpdateUIByData);
}

// A frame picked in the panel: the cursor goes to the frame's start.
void TestMotionLayer::frameSelectedInPanel_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("frame");
    QTest::addColumn<float>("time"); // -1: the cursor does not move
    QTest::newRow("third frame") << 2 << 2 << 200.0f;
    QTest::newRow("first frame") << 2 << 0 << 100.0f;
    QTest::newRow("past the end") << 2 << 7 << 250.0f;
    QTest::newRow("group 1, frame 3") << 1 << 3 << 45.0f;
    QTest::newRow("group id 0") << 0 << 1 << -1.0f;
    QTest::newRow("negative frame") << 2 << -1 << -1.0f;
}

void TestMotionLayer::frameSelectedInPanel()
{
    QFETCH(int, group);
    QFETCH(int, frame);
    QFETCH(float, time);
    Rig rig;
    rig.motionLayer->ILayerOptionHandler_SetSelectGroupBlock(10);
    rig.motionLayer->ILayerOptionHandler_OnSelectActionManageChange(group, frame);
    QVERIFY(rig.motionLayer->blockState());
    if (time < 0) {
        QVERIFY(rig.music.cursor.isEmpty());
        QCOMPARE(rig.selection(), QList<int>{1});
        return;
    }
    QCOMPARE(rig.selection(), QList<int>{group});
    QCOMPARE(rig.music.cursor.last(), qMakePair(group, time));
}

void TestMotionLayer::doubleClickPlaysTheFrame()
{
    Rig rig;
    rig.motionLayer->OnLButtonDBClick(160);
    QCOMPARE(rig.selection(), QList<int>{2});
    QVERIFY(rig.player->calls.contains(QStringLiteral("frame 2")));

    // While a group of the layer plays, a double click only selects.
    rig.player->calls.clear();
    rig.motionLayer->SetLayerMenuState(true);
    rig.motionLayer->OnLButtonDBClick(30);
    QCOMPARE(rig.selection(), QList<int>{1});
    QVERIFY(rig.player->calls.isEmpty());

    // A gap: nothing to play.
    rig.motionLayer->SetLayerMenuState(false);
    rig.motionLayer->OnLButtonDBClick(80);
    QVERIFY(rig.selection().isEmpty());
    QVERIFY(rig.player->calls.isEmpty());
}

// Each menu code at column 120 (group 2): the panel command it calls, the groups left and
// the group selected afterwards.
void TestMotionLayer::menuCommands_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<QStringList>("player");
    const QList<int> both{1, 2};
    QTest::newRow("1 modify") << 1u << QStringList{"modify"} << both << QStringList();
    QTest::newRow("2 insert") << 2u << QStringList{"insert"} << both << QStringList();
    QTest::newRow("3 split") << 3u << QStringList{"split"} << both << QStringList();
    QTest::newRow("4 frame mark") << 4u << QStringList() << both << QStringList();
    QTest::newRow("5 copy") << 5u << QStringList{"copy"} << both << QStringList();
    QTest::newRow("6 paste") << 6u << QStringList{"paste"} << both << QStringList();
    QTest::newRow("8 delete") << 8u << QStringList{"delete"} << both << QStringList();
    QTest::newRow("9 group mark") << 9u << QStringList() << both << QStringList();
    QTest::newRow("10 add to last") << 10u << QStringList{"addToLast"} << both << QStringList();
    QTest::newRow("11 new group") << 11u << QStringList{"newGroup"} << both << QStringList();
    QTest::newRow("12 copy group") << 12u << QStringList() << both << QStringList();
    QTest::newRow("13 paste group (nothing copied)") << 13u << QStringList() << both << QStringList();
    QTest::newRow("14 cut group") << 14u << QStringList() << QList<int>{1} << QStringList();
    QTest::newRow("15 delete group") << 15u << QStringList() << QList<int>{1} << QStringList();
    QTest::newRow("16 play group") << 16u << QStringList() << both << QStringList{"connect 1", "group 2"};
    QTest::newRow("17 cancel play") << 17u << QStringList() << both << QStringList();
    QTest::newRow("18 insert pose group") << 18u << QStringList() << QList<int>{1, 3, 2} << QStringList();
    QTest::newRow("0") << 0u << QStringList() << both << QStringList();
    QTest::newRow("99") << 99u << QStringList() << both << QStringList();
}

void TestMotionLayer::menuCommands()
{
    QFETCH(uint, code);
    QFETCH(QStringList, commands);
    QFETCH(QList<int>, groups);
    QFETCH(QStringList, player);
    Rig rig;
    rig.motionLayer->DoMenuCommand(code, 120);
    QCOMPARE(rig.motion.commands, commands);
    QList<int> ids;
    for (int i = 0; i < rig.model()->GetCount(); ++i)
        ids << rig.model()->GetAt(i)->GetID();
    QCOMPARE(ids, groups);
    // A start first stops what may still play.
    QStringList started = rig.player->calls;
    started.removeAll(QStringLiteral("stop"));
    QCOMPARE(started, player);
    if (code <= 13 || code == 16)
        QCOMPARE(rig.selection(), QList<int>{2});
}

void TestMotionLayer::cutWithNothingSelected()
{
    Rig rig;
    const int before = VEXUndoRedoManager::getInstance()->getUndoListSize();
    rig.motionLayer->DoMenuCommand(CUIMotionLayer::CmdCutGroup, 80); // a gap
    QCOMPARE(rig.model()->GetCount(), 2);
    QCOMPARE(VEXUndoRedoManager::getInstance()->getUndoListSize(), before + 1);
    // Nothing was copied: a paste adds nothing.
    rig.motionLayer->DoMenuCommand(CUIMotionLayer::CmdPasteGroup, 80);
    QCOMPARE(rig.model()->GetCount(), 2);

    // Copy and paste group 2 after the last group.
    rig.motionLayer->DoMenuCommand(CUIMotionLayer::CmdCopyGroup, 120);
    rig.motionLayer->DoMenuCommand(CUIMotionLayer::CmdPasteGroup, 300);
    QCOMPARE(rig.model()->GetCount(), 3);
    QCOMPARE(rig.model()->GetAt(2)->GetStartTime(), 250.0f);
    QCOMPARE(rig.model()->GetAt(2)->GetEndTime(), 400.0f);
}

// While a playback reads the data the editing codes do nothing; copying still works.
void TestMotionLayer::editingCommandsRefusedWhilePlaying()
{
    Rig rig;
    rig.player->playing = true;
    const int before = VEXUndoRedoManager::getInstance()->getUndoListSize();
    for (uint code = 1; code <= 20; ++code) {
        if (code == 16 || code == 17 || code == 19)
            continue; // play, cancel and save as template change no data
        rig.motionLayer->DoMenuCommand(code, 120);
        QCOMPARE(rig.model()->GetCount(), 2);
    }
    QCOMPARE(rig.motion.commands, QStringList{"copy"});
    QCOMPARE(VEXUndoRedoManager::getInstance()->getUndoListSize(), before);
    QVERIFY(!rig.motionLayer->groupClipboard()->data(CUILayerCommonImpl::groupClipboardMimeType()).isEmpty());
    rig.player->playing = false;
}

NELVO_TEST_MAIN(TestMotionLayer)
#include "tst_motionlayer.moc"
