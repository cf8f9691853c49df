// The playback thread against a recording robot view and receiver, timed by a virtual
// clock: cutting of long moves, interpolated poses, the steps and waits of the three
// modes, reported positions, the end of a run, pause and stop (and on which thread each
// call comes), restarts, many start/stop/pause cycles, and one short run in real time.
#include "NelvoTest.h"
#include "PlaybackDoubles.h"

#include "ActionBlockDataManager.h"
#include "MotionDataPlay.h"
#include "UIMotionLayer.h"
#include "Util.h"

#include <limits>
#include <memory>

using namespace PlaybackDoubles;

namespace {

using Ints = QVector<int>;

// A player with a virtual clock and one motor, released at the end of the test.
struct Fixture
{
    explicit Fixture(int motors = 1)
        : clock(std::make_shared<FakeClock>()), player(new CMotionDataPlay(clock, motors))
    {
        view.clock = clock.get();
    }
    ~Fixture()
    {
        player->ReleaseConnection();
        if (layer) {
            layer->ReleaseConnection();
            delete layer;
        }
    }

    // A motion layer holding these groups (owned by the layer).
    CUIMotionLayer* makeLayer(const QVector<CActionBlockGroupManager*>& groups)
    {
        layer = new CUIMotionLayer;
        layer->Connect(nullptr);
        for (CActionBlockGroupManager* g : groups)
            layer->GetActionBlockDataManager()->AddBlockData(g);
        return layer;
    }

    // Runs a frame / group / layer to its end on the virtual clock.
    void playFrame(CActionBlockData* frame, int scale = 10)
    {
        player->Connect(nullptr, CMotionDataPlay::ModeFrame, scale, &receiver);
        player->StartBlockPlay(frame, &view);
        player->wait();
    }
    void playGroup(CActionBlockGroupManager* group, int scale = 10)
    {
        player->Connect(nullptr, CMotionDataPlay::ModeGroup, scale, &receiver);
        player->StartPlay(group, &view);
        player->wait();
    }
    void playLayer(int groupIndex, int frameIndex, int offsetMs, int scale = 10)
    {
        player->Connect(layer, CMotionDataPlay::ModeLayer, scale, &receiver);
        player->SetCurrentPos(groupIndex, frameIndex, offsetMs);
        player->StartPlay(nullptr, &view);
        player->wait();
    }

    QVector<Ints> timedMoves()
    {
        QVector<Ints> out;
        for (const Call& c : view.log.named("MoveToPoseTimed"))
            out << c.args;
        return out;
    }
    QVector<Angles> sentAngles()
    {
        QVector<Angles> out;
        for (const Call& c : view.log.named("MoveToPoseTimed"))
            out << anglesOf(c.pose);
        return out;
    }
    Ints waits()
    {
        Ints out;
        for (qint64 w : clock->waits())
            out << int(w);
        return out;
    }

    std::shared_ptr<FakeClock> clock;
    CMotionDataPlay* player;
    RecordingView view;
    RecordingReceiver receiver;
    CUIMotionLayer* layer = nullptr;
};

// The calls a whole run makes, start and end sequences included.
QStringList runOf(const QStringList& steps)
{
    return QStringList{"EnableInteraction", "SetPlayingState", "GetCurrentPose"} + steps
           + QStringList{"SetPlayingState", "EnableInteraction"};
}

QStringList moves(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << "MoveToPoseTimed" << "MoveToPose";
    return out;
}

} // namespace

class TestMotionDataPlay : public QObject
{
    Q_OBJECT
private slots:
    void factory();
    void cutIntoSegments_data();
    void cutIntoSegments();
    void interpolation_data();
    void interpolation();
    void interpolationKeepsIdsAndStaysInTheBuffer();
    void frameModeCutsALongMove();
    void shortStepsAreNotSent_data();
    void shortStepsAreNotSent();
    void layerModeSteps_data();
    void layerModeSteps();
    void groupModePositions();
    void groupModeWithDefaultReceiverReportsNoPositions();
    void waitsDoNotDrift();
    void nothingToPlay_data();
    void nothingToPlay();
    void pauseAndStopMidStep_data();
    void pauseAndStopMidStep();
    void startWhileRunningEndsTheRunningOne();
    void hostileTimes_data();
    void hostileTimes();
    void manyStartStopPauseCycles();
    void realTimeRun();
};

void TestMotionDataPlay::factory()
{
    QVERIFY(!CreateGroupDataPlayer(nullptr));
    IGroupDataPlay* player = nullptr;
    QVERIFY(CreateGroupDataPlayer(&player));
    QVERIFY(player);
    QVERIFY(!player->IsPlaying());
    player->ReleaseConnection();
}

void TestMotionDataPlay::cutIntoSegments_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<Ints>("segments");
    QTest::newRow("12000") << 12000 << Ints{5000, 3500, 3500};
    QTest::newRow("10000") << 10000 << Ints{5000, 5000};
    QTest::newRow("7001") << 7001 << Ints{3500, 3501};
    QTest::newRow("5001") << 5001 << Ints{2500, 2501};
    QTest::newRow("5000") << 5000 << Ints{5000};
    QTest::newRow("4000") << 4000 << Ints{4000};
    QTest::newRow("15001") << 15001 << Ints{5000, 5000, 2500, 2501};
    QTest::newRow("1") << 1 << Ints{1};
    QTest::newRow("0") << 0 << Ints{};
    QTest::newRow("negative") << -7 << Ints{};
}

void TestMotionDataPlay::cutIntoSegments()
{
    QFETCH(int, total);
    QFETCH(Ints, segments);
    const std::vector<int> got = CMotionDataPlay::cutIntoSegments(total);
    QCOMPARE(Ints(got.begin(), got.end()), segments);
}

void TestMotionDataPlay::interpolation_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("elapsed"); // of a 12000 ms run
    QTest::addColumn<int>("angle");
    QTest::newRow("10 -> 15 half way") << 10 << 15 << 6000 << 13;
    QTest::newRow("15 -> 10 half way") << 15 << 10 << 6000 << 13;
    QTest::newRow("0 -> 90 at 5000") << 0 << 90 << 5000 << 38;
    QTest::newRow("0 -> 90 at 8500") << 0 << 90 << 8500 << 64;
    QTest::newRow("at the start") << 40 << 90 << 0 << 40;
    QTest::newRow("past the run: the target") << 0 << 90 << 20000 << 90;
    QTest::newRow("downwards past zero") << 10 << -30 << 9000 << -19;
}

void TestMotionDataPlay::interpolation()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, elapsed);
    QFETCH(int, angle);
    Fixture f;
    f.player->Connect(nullptr, CMotionDataPlay::ModeFrame, 10, nullptr);
    std::unique_ptr<CActionBlockData> previous(newFrame(0, 0, {from}));
    std::unique_ptr<CActionBlockData> target(newFrame(1200, 1500, {to}));
    std::unique_ptr<CActionBlockData> step(f.player->CaculateActionData(previous.get(), target.get(), elapsed));
    QVERIFY(step);
    QCOMPARE(step->GetID(), -1);
    QCOMPARE(WCHARToQString(step->GetDescription(), CActionBlockData::DescriptionBytes),
             QStringLiteral("Action"));
    QCOMPARE(step->GetMotorAngle(1), angle);

    QVERIFY(!f.player->CaculateActionData(previous.get(), target.get(), -1));
    QVERIFY(!f.player->CaculateActionData(nullptr, target.get(), 0));
    QVERIFY(!f.player->CaculateActionData(previous.get(), nullptr, 0));
}

void TestMotionDataPlay::interpolationKeepsIdsAndStaysInTheBuffer()
{
    Fixture f(3);
    f.player->Connect(nullptr, CMotionDataPlay::ModeFrame, 10, nullptr);
    std::unique_ptr<CActionBlockData> target(newFrame(100, 100, {100, 100, 100}));

    // Motor ids are kept as they stand in the previous pose; the angle is looked up by
    // motor number.
    QByteArray odd = poseBytes({0, 0, 0});
    qToLittleEndian<qint32>(7, reinterpret_cast<uchar*>(odd.data()) + 4);
    std::unique_ptr<CActionBlockData> previous(new CActionBlockData);
    previous->SetExtBlockData(odd.constData(), odd.size());
    std::unique_ptr<CActionBlockData> step(f.player->CaculateActionData(previous.get(), target.get(), 500));
    char* bytes = nullptr;
    int length = 0;
    QVERIFY(step->GetExtBlockData(&bytes, length));
    const QByteArray got(bytes, length);
    delete[] bytes;
    QCOMPARE(qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(got.constData()) + 4), 7);
    QCOMPARE(step->GetMotorAngle(2), 50);
    QCOMPARE(step->GetMotorAngle(3), 50);

    // A pose shorter than the motor count, one that claims more bytes than it has, and
    // one cut inside an entry: only whole entries present are written, nothing beyond.
    for (const QByteArray& shortPose : {poseBytes({0}), poseBytes({0}).left(10),
                                        QByteArray(poseBytes({0})).replace(0, 4, QByteArray("\xff\x00\x00\x00", 4))}) {
        previous->SetExtBlockData(shortPose.constData(), shortPose.size());
        step.reset(f.player->CaculateActionData(previous.get(), target.get(), 500));
        QVERIFY(step->GetExtBlockData(&bytes, length));
        QCOMPARE(length, shortPose.size());
        delete[] bytes;
    }
}

void TestMotionDataPlay::frameModeCutsALongMove()
{
    Fixture f;
    std::unique_ptr<CActionBlockData> frame(newFrame(1200, 1500, {90}));
    f.playFrame(frame.get());

    QCOMPARE(f.view.log.names(), runOf(moves(3)));
    QCOMPARE(f.timedMoves(), (QVector<Ints>{{5000, 5000}, {3500, 3500}, {3500, 6500}}));
    QCOMPARE(f.sentAngles(), (QVector<Angles>{{38}, {64}, {90}}));
    const std::vector<Call> direct = f.view.log.named("MoveToPose");
    QCOMPARE(direct.size(), size_t(3));
    QCOMPARE(direct[2].args, Ints{3500});
    QCOMPARE(direct[2].pose, poseBytes({90}));
    // Each segment's own length; the hold after the last segment is not waited.
    QCOMPARE(f.waits(), (Ints{5000, 3500, 3500}));

    // No positions in frame mode; the controls go off and on around the run; all of it
    // from the playback thread.
    QCOMPARE(f.receiver.log.names(),
             (QStringList{"OnEnableCtrl", "OnEnableCtrl", "SetDebugType", "OnDebugStop"}));
    const std::vector<Call> calls = f.receiver.log.calls();
    QCOMPARE(calls[0].args, (Ints{1, 0}));
    QCOMPARE(calls[1].args, (Ints{1, 1}));
    QCOMPARE(calls[2].args, Ints{1});
    QCOMPARE(calls[3].args, (Ints{1, 4}));
    for (const Call& c : calls)
        QCOMPARE(c.thread, static_cast<QThread*>(f.player));
    for (const Call& c : f.view.log.calls())
        QCOMPARE(c.thread, static_cast<QThread*>(f.player));
}

void TestMotionDataPlay::shortStepsAreNotSent_data()
{
    QTest::addColumn<float>("run");
    QTest::addColumn<bool>("sent");
    QTest::newRow("2.0 units = 20 ms") << 2.0f << false;
    QTest::newRow("2.1 units = 21 ms") << 2.1f << true;
    QTest::newRow("0 units") << 0.0f << false;
}

void TestMotionDataPlay::shortStepsAreNotSent()
{
    QFETCH(float, run);
    QFETCH(bool, sent);
    Fixture f;
    std::unique_ptr<CActionBlockGroupManager> group(newGroup(1, 0, {{run, 30, {45}}}));
    f.playGroup(group.get());
    QCOMPARE(f.timedMoves(), (sent ? QVector<Ints>{{21, 300}} : QVector<Ints>{}));
    // The step's time is waited either way.
    QCOMPARE(f.waits(), Ints{300});
}

void TestMotionDataPlay::layerModeSteps_data()
{
    QTest::addColumn<int>("startGroup");
    QTest::addColumn<int>("startFrame");
    QTest::addColumn<int>("offsetMs");
    QTest::addColumn<QVector<Ints>>("moves");
    QTest::addColumn<Ints>("waits");
    QTest::addColumn<Ints>("positions");
    QTest::addColumn<Ints>("replayPositions"); // of a second run without a new position
    // Layer: group 0 at column 0 with frames (run 30, all 50) and (run 20, all 30);
    // group 1 at column 200 with one frame (run 1200, all 1300). Positions count the
    // plan from the start column; the gap between the groups is not waited.
    const Ints fromStart{51, 81, 1379};
    QTest::newRow("from the start")
        << 0 << 0 << 0 << QVector<Ints>{{300, 500}, {200, 300}, {5000, 5000}, {3500, 3500}, {3500, 4500}}
        << Ints{500, 300, 5000, 3500, 4500} << fromStart << fromStart;
    QTest::newRow("100 ms into the first frame")
        << 0 << 0 << 100 << QVector<Ints>{{200, 400}, {200, 300}, {5000, 5000}, {3500, 3500}, {3500, 4500}}
        << Ints{400, 300, 5000, 3500, 4500} << fromStart << fromStart;
    QTest::newRow("second frame") << 0 << 1 << 0
                                  << QVector<Ints>{{200, 300}, {5000, 5000}, {3500, 3500}, {3500, 4500}}
                                  << Ints{300, 5000, 3500, 4500} << Ints{81, 1379} << fromStart;
    // 2000 ms into the long frame: the rest, 10000 ms, in two segments; the groups before it
    // are not played.
    QTest::newRow("inside the long frame")
        << 1 << 0 << 2000 << QVector<Ints>{{5000, 5000}, {5000, 6000}} << Ints{5000, 6000}
        << Ints{1499} << fromStart;
    // The start frame is never reached, so the start position stays.
    QTest::newRow("start frame past its group: next group")
        << 0 << 5 << 0 << QVector<Ints>{{5000, 5000}, {3500, 3500}, {3500, 4500}}
        << Ints{5000, 3500, 4500} << Ints{1299} << Ints{1299};
}

void TestMotionDataPlay::layerModeSteps()
{
    QFETCH(int, startGroup);
    QFETCH(int, startFrame);
    QFETCH(int, offsetMs);
    QFETCH(QVector<Ints>, moves);
    QFETCH(Ints, waits);
    QFETCH(Ints, positions);
    QFETCH(Ints, replayPositions);
    Fixture f;
    f.makeLayer({newGroup(1, 0, {{30, 50, {10}}, {20, 30, {20}}}), newGroup(2, 200, {{1200, 1300, {90}}})});
    f.playLayer(startGroup, startFrame, offsetMs);
    QCOMPARE(f.timedMoves(), moves);
    QCOMPARE(f.waits(), waits);
    QCOMPARE(f.receiver.positions(), positions);
    QCOMPARE(f.receiver.log.named("OnDebugStop").back().args, (Ints{1, 4}));
    QVERIFY(f.receiver.log.named("OnEnableCtrl").empty());
    // The long frame lands exactly on its target pose.
    QCOMPARE(f.sentAngles().back(), Angles{90});

    f.receiver.log.clear();
    f.player->Connect(f.layer, CMotionDataPlay::ModeLayer, 10, &f.receiver);
    f.player->StartPlay(nullptr, &f.view);
    f.player->wait();
    QCOMPARE(f.receiver.positions(), replayPositions);
}

void TestMotionDataPlay::groupModePositions()
{
    Fixture f;
    // A group at column 100: its start is part of the plan but never waited for.
    std::unique_ptr<CActionBlockGroupManager> group(newGroup(1, 100, {{30, 50, {10}}, {20, 30, {20}}}));
    f.playGroup(group.get());
    QCOMPARE(f.waits(), (Ints{500, 300}));
    QCOMPARE(f.receiver.positions(), (Ints{151, 179}));
    QCOMPARE(f.receiver.log.names(),
             (QStringList{"OnEnableCtrl", "OnSetPos", "OnSetPos", "OnEnableCtrl", "SetDebugType", "OnDebugStop"}));

    // Positions only while the receiver's debug type is 1.
    f.receiver.log.clear();
    f.receiver.debugType = 2;
    f.playGroup(group.get());
    QVERIFY(f.receiver.positions().isEmpty());
}

void TestMotionDataPlay::groupModeWithDefaultReceiverReportsNoPositions()
{
    DefaultReceiver receiver; // outlives the player, which reports to it until released
    Fixture f;
    std::unique_ptr<CActionBlockGroupManager> group(newGroup(1, 0, {{30, 50, {10}}}));
    f.player->Connect(nullptr, CMotionDataPlay::ModeGroup, 10, &receiver);
    f.player->StartPlay(group.get(), &f.view);
    f.player->wait();
    QCOMPARE(f.timedMoves(), (QVector<Ints>{{300, 500}}));
    QCOMPARE(receiver.log.names(), QStringList{"OnDebugStop"});
}

void TestMotionDataPlay::waitsDoNotDrift()
{
    // Each timed move costs 7 ms of the clock: layer and group modes take it off the next
    // wait, frame mode waits each segment in full.
    Fixture f;
    f.view.msPerMove = 7;
    f.makeLayer({newGroup(1, 0, {{30, 50, {10}}, {20, 30, {20}}, {1200, 1200, {30}}})});
    f.playLayer(0, 0, 0);
    QCOMPARE(f.waits(), (Ints{493, 293, 4993, 3493, 3493}));

    f.clock->clearWaits();
    f.playGroup(f.layer->GetActionBlockDataManager()->GetAt(0));
    QCOMPARE(f.waits(), (Ints{493, 293, 4993, 3493, 3493}));

    f.clock->clearWaits();
    std::unique_ptr<CActionBlockData> frame(newFrame(1200, 1200, {90}));
    f.playFrame(frame.get());
    QCOMPARE(f.waits(), (Ints{5000, 3500, 3500}));
}

void TestMotionDataPlay::nothingToPlay_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("startGroup");
    QTest::addColumn<int>("startFrame");
    QTest::addColumn<QByteArray>("currentPose");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("withView");
    const QByteArray pose = poseBytes({0});
    QTest::newRow("start group -1") << 0 << -1 << 0 << pose << 10 << true;
    QTest::newRow("start frame -1") << 0 << 0 << -1 << pose << 10 << true;
    QTest::newRow("start group past the last") << 0 << 1 << 0 << pose << 10 << true;
    QTest::newRow("view shows no pose") << 0 << 0 << 0 << QByteArray() << 10 << true;
    QTest::newRow("group mode, no pose") << 1 << 0 << 0 << QByteArray() << 10 << true;
    QTest::newRow("no view") << 0 << 0 << 0 << pose << 10 << false;
    QTest::newRow("unknown mode") << 5 << 0 << 0 << pose << 10 << true;
    QTest::newRow("time scale 0") << 2 << 0 << 0 << pose << 0 << true;
    QTest::newRow("negative time scale") << 0 << 0 << 0 << pose << -10 << true;
}

void TestMotionDataPlay::nothingToPlay()
{
    QFETCH(int, mode);
    QFETCH(int, startGroup);
    QFETCH(int, startFrame);
    QFETCH(QByteArray, currentPose);
    QFETCH(int, scale);
    QFETCH(bool, withView);
    Fixture f;
    f.view.setPose(currentPose);
    f.view.giveEmptyBuffer = true; // a buffer of length 0 is freed all the same
    f.makeLayer({newGroup(1, 0, {{30, 50, {10}}})});
    std::unique_ptr<CActionBlockData> frame(newFrame(30, 50, {10}));
    f.player->Connect(f.layer, mode, scale, &f.receiver);
    f.player->SetCurrentPos(startGroup, startFrame, 0);
    if (mode == CMotionDataPlay::ModeFrame)
        f.player->StartBlockPlay(frame.get(), withView ? &f.view : nullptr);
    else
        f.player->StartPlay(mode == CMotionDataPlay::ModeGroup ? f.layer->GetActionBlockDataManager()->GetAt(0) : nullptr,
                            withView ? &f.view : nullptr);
    f.player->wait();

    QVERIFY(f.timedMoves().isEmpty());
    QVERIFY(f.waits().isEmpty());
    QVERIFY(f.receiver.positions().isEmpty());
    const std::vector<Call> end = f.receiver.log.named("OnDebugStop");
    QCOMPARE(end.size(), size_t(1));
    QCOMPARE(end[0].args, (Ints{1, 4}));
    QCOMPARE(f.receiver.log.named("SetDebugType").size(), size_t(1));
    if (!withView)
        QVERIFY(f.view.log.calls().empty());
}

void TestMotionDataPlay::pauseAndStopMidStep_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("pause");
    QTest::newRow("group, pause") << 1 << true;
    QTest::newRow("group, stop") << 1 << false;
    QTest::newRow("layer, pause") << 0 << true;
    QTest::newRow("frame, stop") << 2 << false;
}

void TestMotionDataPlay::pauseAndStopMidStep()
{
    QFETCH(int, mode);
    QFETCH(bool, pause);
    Fixture f;
    f.makeLayer({newGroup(1, 0, {{1200, 1500, {90}}, {30, 30, {10}}})});
    CActionBlockGroupManager* group = f.layer->GetActionBlockDataManager()->GetAt(0);
    auto start = [&] {
        f.player->Connect(f.layer, mode, 10, &f.receiver);
        f.player->SetCurrentPos(0, 0, 0);
        if (mode == CMotionDataPlay::ModeFrame)
            f.player->StartBlockPlay(group->GetAt(0), &f.view);
        else
            f.player->StartPlay(group, &f.view);
    };

    // The worker waits in the first 5000 ms segment of the long frame when the caller acts.
    f.clock->setHold(true);
    start();
    QVERIFY(f.clock->awaitHeldWaits(1));
    QVERIFY(f.player->IsPlaying());
    if (pause)
        f.player->PausePlay();
    else
        f.player->StopPlay();
    QVERIFY(!f.player->IsPlaying());

    QCOMPARE(f.timedMoves().size(), 1);
    const std::vector<Call> calls = f.receiver.log.calls();
    QVERIFY(calls.size() >= 3);
    // The end of the run comes from the worker, then the caller's own debug type reset.
    const Call& stop = calls[calls.size() - 2];
    const Call& reset = calls.back();
    QCOMPARE(stop.name, QStringLiteral("OnDebugStop"));
    QCOMPARE(stop.args, (Ints{1, pause ? 2 : 3}));
    QCOMPARE(stop.thread, static_cast<QThread*>(f.player));
    QCOMPARE(reset.name, QStringLiteral("SetDebugType"));
    QCOMPARE(reset.args, Ints{1});
    QCOMPARE(reset.thread, QThread::currentThread());
    QCOMPARE(f.view.log.names().mid(f.view.log.names().size() - 2),
             (QStringList{"SetPlayingState", "EnableInteraction"}));

    // The next start begins anew and plays through.
    f.clock->setHold(false);
    f.view.log.clear();
    f.receiver.log.clear();
    start();
    f.player->wait();
    QCOMPARE(f.timedMoves().size(), mode == CMotionDataPlay::ModeFrame ? 3 : 4);
    QCOMPARE(f.receiver.log.named("OnDebugStop").back().args, (Ints{1, 4}));
}

void TestMotionDataPlay::startWhileRunningEndsTheRunningOne()
{
    Fixture f;
    std::unique_ptr<CActionBlockGroupManager> group(newGroup(1, 0, {{1200, 1200, {90}}}));
    f.player->Connect(nullptr, CMotionDataPlay::ModeGroup, 10, &f.receiver);
    f.clock->setHold(true);
    f.player->StartPlay(group.get(), &f.view);
    QVERIFY(f.clock->awaitHeldWaits(1));

    // A new start, and a Connect, end the running run first; it reports "ended" (4).
    f.clock->setHold(false);
    f.player->Connect(nullptr, CMotionDataPlay::ModeGroup, 10, &f.receiver);
    QVERIFY(!f.player->IsPlaying());
    f.player->StartPlay(group.get(), &f.view);
    f.player->wait();
    const std::vector<Call> ends = f.receiver.log.named("OnDebugStop");
    QCOMPARE(ends.size(), size_t(2));
    QCOMPARE(ends[0].args, (Ints{1, 4}));
    QCOMPARE(ends[1].args, (Ints{1, 4}));
    QCOMPARE(f.timedMoves().size(), 1 + 3);
}

void TestMotionDataPlay::hostileTimes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("run");
    QTest::addColumn<float>("all");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int mode : {0, 1, 2}) {
        const QByteArray m = QByteArray::number(mode);
        QTest::newRow("NaN run, mode " + m) << mode << nan << 50.0f;
        QTest::newRow("NaN all, mode " + m) << mode << 30.0f << nan;
        QTest::newRow("negative, mode " + m) << mode << -50.0f << -80.0f;
        QTest::newRow("huge run, mode " + m) << mode << 1e30f << 1e30f;
        QTest::newRow("infinite all, mode " + m) << mode << 30.0f << inf;
        QTest::newRow("-infinite run, mode " + m) << mode << -inf << 10.0f;
    }
}

void TestMotionDataPlay::hostileTimes()
{
    // Times out of any sensible range (a damaged project) play as far as they go without
    // crashing; a run that would last for ages is stopped in its first wait.
    QFETCH(int, mode);
    QFETCH(float, run);
    QFETCH(float, all);
    Fixture f;
    f.makeLayer({newGroup(1, 0, {{run, all, {90}}, {30, 30, {10}}})});
    CActionBlockGroupManager* group = f.layer->GetActionBlockDataManager()->GetAt(0);
    f.clock->setHold(true);
    f.player->Connect(f.layer, mode, 10, &f.receiver);
    f.player->SetCurrentPos(0, 0, 0);
    if (mode == CMotionDataPlay::ModeFrame)
        f.player->StartBlockPlay(group->GetAt(0), &f.view);
    else
        f.player->StartPlay(group, &f.view);
    bool stopped = false;
    while (!f.player->wait(5)) {
        if (f.clock->heldWaits() > 0) {
            f.player->StopPlay();
            stopped = true;
        }
    }
    const std::vector<Call> ends = f.receiver.log.named("OnDebugStop");
    QCOMPARE(ends.size(), size_t(1));
    QCOMPARE(ends[0].args, (Ints{1, stopped ? 3 : 4}));
    for (const Ints& move : f.timedMoves())
        QVERIFY(move.value(0) > 20);
}

void TestMotionDataPlay::manyStartStopPauseCycles()
{
    // Real time and long moves: the worker is somewhere in its run (starting, sending, or
    // waiting) whenever the caller acts. Every run must end exactly once, with the status
    // of what ended it, and no call may hang.
    auto* player = new CMotionDataPlay(nullptr, 2);
    RecordingView view;
    RecordingReceiver receiver;
    CUIMotionLayer layer;
    layer.Connect(nullptr);
    layer.GetActionBlockDataManager()->AddBlockData(newGroup(1, 0, {{600, 700, {10, 20}}, {3, 3, {30, 40}}}));
    CActionBlockGroupManager* group = layer.GetActionBlockDataManager()->GetAt(0);

    Ints expected;
    bool running = false;
    for (int i = 0; i < 200; ++i) {
        const int mode = i % 3;
        player->Connect(&layer, mode, 10, &receiver);
        if (running)
            expected << 4; // the Connect ended the run that was still going
        player->SetCurrentPos(0, 0, (i % 2) * 1000);
        if (mode == CMotionDataPlay::ModeFrame)
            player->StartBlockPlay(group->GetAt(0), &view);
        else
            player->StartPlay(group, &view);
        running = true;
        switch (i % 4) {
        case 0: player->PausePlay(); expected << 2; running = false; break;
        case 1: player->StopPlay(); expected << 3; running = false; break;
        case 2: break; // ended by the next Connect
        case 3:
            QThread::yieldCurrentThread();
            player->StopPlay();
            expected << 3;
            running = false;
            break;
        }
    }
    player->ReleaseConnection();
    Ints statuses;
    for (const Call& c : receiver.log.named("OnDebugStop"))
        statuses << c.args.value(1);
    QCOMPARE(statuses, expected);
    layer.ReleaseConnection();
}

void TestMotionDataPlay::realTimeRun()
{
    // Two frames of 30 and 20 ms on the real clock: the run ends by itself.
    auto* player = new CMotionDataPlay(nullptr, 1);
    RecordingView view;
    RecordingReceiver receiver;
    std::unique_ptr<CActionBlockGroupManager> group(newGroup(1, 0, {{3, 3, {10}}, {2.5f, 2, {20}}}));
    player->Connect(nullptr, CMotionDataPlay::ModeGroup, 10, &receiver);
    player->StartPlay(group.get(), &view);
    QVERIFY(player->wait(60000)); // a bound only a hang reaches
    QCOMPARE(receiver.positions(), (Ints{4, 4}));
    QCOMPARE(receiver.log.named("OnDebugStop").back().args, (Ints{1, 4}));
    QCOMPARE(view.log.named("MoveToPoseTimed").size(), size_t(2));
    player->ReleaseConnection();
}

NELVO_TEST_MAIN(TestMotionDataPlay)
#include "tst_motiondataplay.moc"
