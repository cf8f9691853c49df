// The frame/group/layer data model: its bytes are the project records, byte for byte, it
// refuses malformed records without reading past them, and its time queries.
#include "NelvoTest.h"
#include "ProjectBytes.h"

#include "ActionBlockDataManager.h"
#include "AesParser.h"
#include "Util.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace ProjectBytes;

namespace {

// GetData allocates the buffer it returns and the caller owns it, so it is copied into the
// QByteArray and then freed with delete[].
QByteArray modelBytes(const CActionBlockDataManager& model)
{
    char* data = nullptr;
    int length = 0;
    model.GetData(&data, length);
    QByteArray out(data, length);
    delete[] data;
    return out;
}

// Feeds the bytes from an exact-size heap buffer, so that AddressSanitizer sees any read
// past the end (QByteArray keeps spare bytes behind its data).
bool setExact(CActionBlockDataManager& model, const QByteArray& bytes)
{
    std::vector<char> exact(bytes.begin(), bytes.end());
    // Empty input reaches SetData as a null pointer with length 0, which the "empty" row expects
    // to be refused.
    return model.SetData(exact.empty() ? nullptr : exact.data(), int(exact.size()));
}

// A frame of the given all time and id, without pose.
QByteArray plainFrame(int id, float all)
{
    // Run time equals all time, so the frame fills its whole slot.
    return frame(id, all, all, QStringLiteral("Action"), {});
}

// Groups [0,100) {30, 70}, [100,250) {50, 50, 50} and [300,400) {60}: a gap at 250-300 and
// a group whose frames end before the group does.
QByteArray queryLayer()
{
    // The group ids 7, 9 and 4 are out of order on purpose, so lookups by id cannot lean on index
    // order. G4's single frame ends at 360, 40 units before the group does.
    return layer({group(7, 0, 100, "G7", {plainFrame(1, 30), plainFrame(2, 70)}),
                  group(9, 100, 250, "G9", {plainFrame(1, 50), plainFrame(2, 50), plainFrame(3, 50)}),
                  group(4, 300, 400, "G4", {plainFrame(1, 60)})});
}

QVector<ushort> units(const QString& text)
{
    // Sized to the 30 units a description holds; units past the text stay 0.
    QVector<ushort> out(30, 0);
    QStringToWCHAR(out.data(), text.left(30));
    return out;
}

} // namespace

class TestActionBlockModel : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void keepsGroupsInTimeOrder();
    void refusesMalformed_data();
    void refusesMalformed();
    void truncationAndLengthCorruptionSweep();
    void outOfRangeTimesAreClamped_data();
    void outOfRangeTimesAreClamped();
    void writtenDataReadsBackThroughAesParser();
    void selectionQueries_data();
    void selectionQueries();
    void walkFromFirstGroupReachingTime();
    void frameEditingKeepsIdsUnique();
    void motorAngleLooksUpPoseById_data();
    void motorAngleLooksUpPoseById();
};

void TestActionBlockModel::roundTrip_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("empty layer") << layer({});
    QTest::newRow("groups with poses") << sampleMotionLayer();
    QTest::newRow("group without frames") << layer({group(3, 5.5f, 5.5f, "Empty", {})});
    QTest::newRow("30-unit name, no terminator")
        << layer({group(1, 0, 10, QString(30, QChar('x')), {plainFrame(1, 10)})});
    QTest::newRow("analysisRecoup marker, odd pose tail")
        << layer({group(1, 0, 10, "A", {frame(1, 2, 10, "F", {{1, 2}, {3, 4}})}, "analysisRecoup")});
    QTest::newRow("group without marker") << layer({group(1, 0, 10, "A", {plainFrame(1, 10)}, "")});
}

void TestActionBlockModel::roundTrip()
{
    QFETCH(QByteArray, payload);
    CActionBlockDataManager model;
    QVERIFY(setExact(model, payload));
    // Byte equality requires every field to survive a read and a write, unknown markers and names
    // without a terminator included.
    QCOMPARE(modelBytes(model), payload);
}

void TestActionBlockModel::keepsGroupsInTimeOrder()
{
    CActionBlockDataManager model;
    // The groups arrive with starts 100, 0 and 100 and must come out sorted as A, B, C.
    QVERIFY(setExact(model, layer({group(2, 100, 200, "B", {}), group(1, 0, 100, "A", {}),
                                   group(3, 100, 150, "C", {})})));
    QCOMPARE(model.GetCount(), 3);
    // Equal starts keep the order they came in.
    QCOMPARE(model.GetAt(0)->GetID(), 1);
    QCOMPARE(model.GetAt(1)->GetID(), 2);
    QCOMPARE(model.GetAt(2)->GetID(), 3);

    auto* early = new CActionBlockGroupManager;
    early->SetID(10);
    early->SetStartTime(50);
    model.AddBlockData(early);
    // Start 50 falls between A (0) and B (100), so AddBlockData puts the new group at index 1
    // rather than at the end.
    QCOMPARE(model.getIndex(early), 1);
}

void TestActionBlockModel::refusesMalformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = sampleMotionLayer();

    QByteArray longer = good;
    // Offset 0 holds the layer's outer length and offset 4 its group count. One extra claimed byte
    // points past the end of the data.
    writeI32(longer, 0, good.size() + 1);
    QTest::newRow("payload length one more") << longer;
    QByteArray moreGroups = good;
    // The sample has two groups, so a count of 3 demands a group that the data does not hold.
    writeI32(moreGroups, 4, 3);
    QTest::newRow("group count beyond the data") << moreGroups;
    QByteArray negative = good;
    writeI32(negative, 4, -1);
    QTest::newRow("negative group count") << negative;
    QByteArray trailing = good + QByteArray(4, '\0');
    // The outer length is set to the new size so that it agrees with the data; only the leftover
    // bytes after the last group are wrong.
    writeI32(trailing, 0, trailing.size());
    QTest::newRow("bytes after the last group") << trailing;

    QByteArray badPose = frame(1, 1, 1, "F", {{1, 2}});
    // Offset 80 is the pose's own length field. A one-motor pose is 12 bytes, so the frame's
    // extension length says 12 while the pose now claims 4.
    writeI32(badPose, 80, 4); // the pose claims fewer bytes than the frame gave it
    QTest::newRow("pose length differs from the frame's") << layer({group(1, 0, 1, "G", {badPose})});
    QByteArray shortPose = frame(1, 1, 1, "F", {});
    // left(76) keeps the frame's length, id, times and name and drops its extension length. The
    // new extension is 2 bytes, too short even for the pose's four-byte length field.
    shortPose = shortPose.left(76) + i32(2) + QByteArray(2, '\0');
    writeI32(shortPose, 0, shortPose.size());
    QTest::newRow("pose shorter than its own length") << layer({group(1, 0, 1, "G", {shortPose})});
    QByteArray zeroFrame = i32(0);
    // Built by hand because frame() never writes a length under 80; the frame entry claims 0 bytes
    // and the final i32(0) is an empty marker.
    QByteArray groupBody = i32(1) + f32(0) + f32(1) + name60("G") + i32(1) + zeroFrame + i32(0);
    QTest::newRow("zero-length frame entry") << layer({i32(4 + groupBody.size()) + groupBody});
    QTest::newRow("empty") << QByteArray();
    // A layer that claims only its length field, with no room left for the group count.
    QTest::newRow("length only") << i32(4);
}

void TestActionBlockModel::refusesMalformed()
{
    QFETCH(QByteArray, bytes);
    CActionBlockDataManager model;
    // Loading good data first lets the last check show that a refused SetData leaves the previous
    // contents in place.
    QVERIFY(setExact(model, sampleMotionLayer()));
    QVERIFY(!setExact(model, bytes));
    QCOMPARE(modelBytes(model), sampleMotionLayer());
}

// Times from outside that are no time at all (NaN, infinities, negative values) read as 0
// and stay 0 when written back; every other time, however long the project, is kept as it is.
void TestActionBlockModel::outOfRangeTimesAreClamped_data()
{
    // Infinities and NaN are built from numeric_limits because literals cannot spell them.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float most = std::numeric_limits<float>::max();
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("NaN everywhere")
        << layer({group(1, nan, nan, "G", {frame(1, nan, nan, "F", {})})})
        << layer({group(1, 0, 0, "G", {frame(1, 0, 0, "F", {})})});
    QTest::newRow("infinities")
        << layer({group(1, -inf, inf, "G", {frame(1, inf, -inf, "F", {})})})
        << layer({group(1, 0, 0, "G", {frame(1, 0, 0, "F", {})})});
    // 3e30 and 1e38 are finite and kept; -7 and -1 become 0.
    QTest::newRow("negative, huge kept")
        << layer({group(1, 3e30f, -7, "G", {frame(1, -1, 1e38f, "F", {})})})
        << layer({group(1, 3e30f, 0, "G", {frame(1, 0, 1e38f, "F", {})})});
    const QByteArray longOnes =
        layer({group(1, 0, 1200000, "G", {plainFrame(1, 600000), plainFrame(2, 600000)}),
               group(2, 1000050.5f, 1000100.5f, "past a million", {plainFrame(1, 50)}),
               group(3, 12345678, 312345680, "past ten million", {plainFrame(1, 300000000)}),
               group(4, most, most, "largest", {frame(1, most, most, "F", {}), plainFrame(2, 0)})});
    // Payload and expectation are the same bytes, so any rounding, clamping or recalculation of
    // these large times shows up as a difference.
    QTest::newRow("long projects: unchanged") << longOnes << longOnes;
    // -0.0 differs from +0.0 only in its sign bit, so the byte comparison requires the model to
    // keep it rather than rewrite it as +0.
    QTest::newRow("negative zero is a time") << layer({group(1, -0.0f, 5, "G", {plainFrame(1, -0.0f)})})
                                             << layer({group(1, -0.0f, 5, "G", {plainFrame(1, -0.0f)})});
    QTest::newRow("in range: unchanged") << sampleMotionLayer() << sampleMotionLayer();
}

void TestActionBlockModel::outOfRangeTimesAreClamped()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, expected);
    CActionBlockDataManager model;
    QVERIFY(setExact(model, payload));
    const QByteArray written = modelBytes(model);
    // The written bytes must be exactly the clamped form, with no other field moved.
    QCOMPARE(written, expected);
    // What was zeroed reads back as it was written.
    CActionBlockDataManager again;
    QVERIFY(setExact(again, written));
    // Reading the clamped output again must return it unchanged, so the clamped form is stable.
    QCOMPARE(modelBytes(again), written);
}

void TestActionBlockModel::truncationAndLengthCorruptionSweep()
{
    // The sweep feeds every proper prefix and every four-byte window with corrupted values,
    // expecting each either to be refused cleanly or to be accepted whole.
    const QByteArray good = sampleMotionLayer();
    CActionBlockDataManager model;
    QVERIFY(setExact(model, good));

    auto check = [&](const QByteArray& bytes) {
        if (setExact(model, bytes)) {
            // Accepted data are written back whole; a corrupted start time may reorder the
            // groups, so the bytes are compared after one more read.
            const QByteArray back = modelBytes(model);
            // Corruption changes values, not the amount of data, so accepted bytes must be written
            // back at their full length.
            QCOMPARE(back.size(), bytes.size());
            QVERIFY(setExact(model, back));
            QCOMPARE(modelBytes(model), back);
            // Reloading the good layer gives the next refused input a known state to compare
            // against.
            QVERIFY(setExact(model, good));
        } else {
            // A refused input must leave the model holding the last good data.
            QCOMPARE(modelBytes(model), good);
        }
    };

    for (int n = 0; n < good.size(); ++n) {
        // Prefixes run from 0 bytes up to one byte short of the full layer.
        QByteArray cut = good.left(n);
        check(cut);
        if (n >= 4) {
            writeI32(cut, 0, n); // the outer length agrees: the inner records must stop it
            check(cut);
        }
    }
    // Every byte offset is tried, not only four-byte-aligned ones, so windows also straddle two
    // fields.
    for (int offset = 0; offset + 4 <= good.size(); ++offset) {
        const int v = readI32(good, offset);
        // These cover off-by-one, a negative value, a sign flip, the int extremes that can
        // overflow offset sums, and a large but plausible size. When v is 0, -v writes the same
        // value back, which takes the accepted path.
        for (int corrupt : {v + 1, v - 1, -1, -v, INT_MIN, INT_MAX, 1 << 20}) {
            QByteArray bad = good;
            writeI32(bad, offset, corrupt);
            check(bad);
        }
    }
}

void TestActionBlockModel::writtenDataReadsBackThroughAesParser()
{
    // Built through the model's API, written by the model, read by the project reader.
    CActionBlockDataManager model;
    const float allTimes[2][2] = {{30.0f, 70.5f}, {12.25f, 40.0f}};
    for (int g = 0; g < 2; ++g) {
        auto* group = new CActionBlockGroupManager;
        group->SetID(g + 1);
        // The groups start at 0 and 100.5, so the second start is fractional.
        group->SetStartTime(g * 100.5f);
        group->SetDescription(units(QStringLiteral("Group%1").arg(g)).constData());
        // The marker is given as its 6 characters, without a terminator.
        group->SetExtBlockData("motion", 6);
        for (int f = 0; f < 2; ++f) {
            auto* frame = new CActionBlockData;
            frame->SetRunTime(allTimes[g][f] / 2);
            frame->SetAllTime(allTimes[g][f]);
            frame->SetDescription(units(QStringLiteral("Action")).constData());
            const QByteArray poseBytes = pose({{1, 10 * g + f}, {2, -5}, {16, 180}});
            frame->SetExtBlockData(poseBytes.constData(), poseBytes.size());
            group->InsertAfterId(-1, frame);
        }
        group->RecalculateTime();
        // AddBlockData places each group by its start time.
        model.AddBlockData(group);
    }
    const int scale = 20;
    // The model's layer goes in as the third block, after a time block that gives scale 20 and an
    // empty layer block.
    QByteArray project = ProjectBytes::project(
        {block(0, timePayload(scale, 30)), block(4, layer({})), block(1, modelBytes(model))});

    _MYTABDATA parsed;
    CAesParser parser;
    // ParseHeader fills parsed with one entry per group and per frame, which the loops below
    // compare with the model.
    QVERIFY(parser.ParseHeader(reinterpret_cast<unsigned char*>(project.data()), project.size(),
                               &parsed));
    QCOMPARE(int(parsed.m_grouplist.size()), model.GetCount());
    for (int g = 0; g < model.GetCount(); ++g) {
        const CActionBlockGroupManager* group = model.GetAt(g);
        const _MYGROUPDATA* read = parsed.m_grouplist[size_t(g)];
        QCOMPARE(read->m_strName, QStringLiteral("Group%1").arg(g));
        QCOMPARE(int(read->m_actionlist.size()), group->GetActionCount());
        for (int f = 0; f < group->GetActionCount(); ++f) {
            const CActionBlockData* frame = group->GetAt(f);
            const _MYACTIONDATA* action = read->m_actionlist[size_t(f)];
            // The parser stores times multiplied by the scale and rounded up: 12.25 / 2 = 6.125,
            // and 6.125 × 20 = 122.5, which is read back as 123.
            QCOMPARE(action->m_fRunTime, std::ceil(frame->GetRunTime() * float(scale)));
            QCOMPARE(action->m_fAllTime, std::ceil(frame->GetAllTime() * float(scale)));
            QCOMPARE(int(action->m_motorlist.size()), 3);
            for (const __stMotorInfo* motor : action->m_motorlist)
                QCOMPARE(motor->nAngle, frame->GetMotorAngle(motor->nID));
        }
    }
}

void TestActionBlockModel::selectionQueries_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<int>("frameIndex");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("groupId");
    QTest::addColumn<int>("frameId");
    QTest::addColumn<float>("frameStart");
    //                          col  gi  fi off  gid fid  start
    QTest::newRow("before all") << -5 << -1 << -1 << 0 << -1 << -1 << -1.0f;
    QTest::newRow("first frame start") << 0 << 0 << 0 << 0 << 7 << 1 << 0.0f;
    QTest::newRow("first frame last unit") << 29 << 0 << 0 << 29 << 7 << 1 << 0.0f;
    QTest::newRow("second frame start") << 30 << 0 << 1 << 0 << 7 << 2 << 30.0f;
    // 100 is G7's end, which is excluded, and G9's start, which is included.
    QTest::newRow("group end belongs to next") << 100 << 1 << 0 << 0 << 9 << 1 << 100.0f;
    QTest::newRow("middle frame") << 199 << 1 << 1 << 49 << 9 << 2 << 150.0f;
    QTest::newRow("last frame") << 249 << 1 << 2 << 49 << 9 << 3 << 200.0f;
    QTest::newRow("gap") << 250 << -1 << -1 << 0 << -1 << -1 << -1.0f;
    QTest::newRow("third group") << 359 << 2 << 0 << 59 << 4 << 1 << 300.0f;
    // 360 lies inside G4 but after its only frame (300 to 360), so the group is found and the
    // frame is not.
    QTest::newRow("past the group's frames") << 360 << 2 << -1 << 0 << 4 << -1 << -1.0f;
    QTest::newRow("after all") << 400 << -1 << -1 << 0 << -1 << -1 << -1.0f;
}

void TestActionBlockModel::selectionQueries()
{
    QFETCH(int, column);
    QFETCH(int, groupIndex);
    QFETCH(int, frameIndex);
    QFETCH(int, offset);
    QFETCH(int, groupId);
    QFETCH(int, frameId);
    QFETCH(float, frameStart);

    CActionBlockDataManager model;
    QVERIFY(setExact(model, queryLayer()));
    // 99 shows that each output is overwritten, also to -1 on a miss.
    int g = 99, f = 99, o = 99;
    model.getSelectGroupFrameArrayIndex(column, g, f, o);
    QCOMPARE(g, groupIndex);
    QCOMPARE(f, frameIndex);
    QCOMPARE(o, offset);

    int gid = 99, fid = 99;
    o = 99;
    model.getSelectGroupFrameID(column, gid, fid, o);
    QCOMPARE(gid, groupId);
    QCOMPARE(fid, frameId);
    QCOMPARE(o, offset);
    // The ids found above go back in, so a miss asks for frame (-1, -1) and must get -1.
    QCOMPARE(model.getActionFrameStartTime(gid, fid), frameStart);

    // The view time passed beside the column does not move the answer.
    model.getSelectGroupFrameArrayIndex(column, float(column) + 1000.0f, g, f, o);
    QCOMPARE(g, groupIndex);
    QCOMPARE(f, frameIndex);
    QCOMPARE(o, offset);
}

void TestActionBlockModel::walkFromFirstGroupReachingTime()
{
    CActionBlockDataManager model;
    QVERIFY(setExact(model, queryLayer()));
    // The answer is the first group whose end lies after the time: 100 is not before G7's end of
    // 100, so the answer is 1. 260, in the gap, goes to G4. 400 is past every end and gives
    // EndIndex.
    QCOMPARE(model.FirstGroupIndex(-1), 0);
    QCOMPARE(model.FirstGroupIndex(99.9f), 0);
    QCOMPARE(model.FirstGroupIndex(100), 1);
    QCOMPARE(model.FirstGroupIndex(260), 2);
    QCOMPARE(model.FirstGroupIndex(400), model.EndIndex());

    // Moving G9 by 10 also shifts G4 and leaves G7 alone. G9's third frame moves from 200 to 210.
    model.MoveGroup(model.GetAt(1), 10);
    QCOMPARE(model.GetAt(0)->GetStartTime(), 0.0f);
    QCOMPARE(model.GetAt(1)->GetStartTime(), 110.0f);
    QCOMPARE(model.GetAt(2)->GetEndTime(), 410.0f);
    QCOMPARE(model.GetAt(1)->GetActionStartTimeByIndex(2), 210.0f);
}

void TestActionBlockModel::frameEditingKeepsIdsUnique()
{
    CActionBlockDataManager model;
    QVERIFY(setExact(model, queryLayer()));
    // The ids are 7, 9 and 4, so the first unused id is 9 + 1 = 10.
    QCOMPARE(model.GetUnUserID(), 10);
    CActionBlockGroupManager* target = model.FindBlockData(9);
    QVERIFY(target);

    auto* before = new CActionBlockData; // id -1: the group gives one
    // Frame id 2 sits at index 1, so the new frame lands there and pushes id 2 to index 2.
    target->InsertBeforeId(2, before);
    auto* after = new CActionBlockData;
    target->InsertAfterId(42, after); // no such frame: appended
    // G9 had 3 frames and two were added, giving 5.
    QCOMPARE(target->GetActionCount(), 5);
    QCOMPARE(target->GetIndexByID(before->GetID()), 1);
    QCOMPARE(target->GetAt(4), after);
    QVERIFY(before->GetID() != after->GetID());
    // G9's existing frame ids are 1 to 3, so new ids must be greater.
    QVERIFY(before->GetID() > 3 && after->GetID() > 3);

    // Frame 1 is gone after the first call, so the second call finds nothing. G9's end drops from
    // 250 to 200.
    QVERIFY(target->DeleteBlockData(1, 50));
    QVERIFY(!target->DeleteBlockData(1, 50));
    QCOMPARE(target->GetEndTime(), 200.0f);
    QVERIFY(model.DeleteBlockData(7));
    // With group 7 deleted, group 9 moves up to index 0.
    QCOMPARE(model.GetIndexByID(9), 0);

    // A new default group's description is one no group uses.
    CActionBlockDataManager names;
    QVERIFY(setExact(names, layer({group(1, 0, 1, "Group1", {}), group(2, 1, 2, "Group3", {})})));
    std::unique_ptr<CActionBlockGroupManager> made(names.createDefaultGroupMgr());
    // Group1 and Group3 are taken, so the lowest free number gives Group2, and the id is 2 + 1 =
    // 3.
    QCOMPARE(WCHARToQString(made->GetDescription(), 60), QStringLiteral("Group2"));
    QCOMPARE(made->GetID(), 3);
    // The default group is handed to the caller, here held in the unique_ptr, and is not added to
    // the model.
    QCOMPARE(names.GetCount(), 2);
}

void TestActionBlockModel::motorAngleLooksUpPoseById_data()
{
    QTest::addColumn<int>("motorId");
    QTest::addColumn<int>("angle");
    QTest::newRow("first") << 3 << 90;
    QTest::newRow("last") << 16 << -45;
    // A motor id that is not in the pose gives 0.
    QTest::newRow("not in the pose") << 2 << 0;
}

void TestActionBlockModel::motorAngleLooksUpPoseById()
{
    QFETCH(int, motorId);
    QFETCH(int, angle);
    CActionBlockData frame;
    const QByteArray bytes = ProjectBytes::frame(5, 1, 2, "F", {{3, 90}, {7, 0}, {16, -45}});
    // SetData also reads a single frame record, pose included.
    QVERIFY(frame.SetData(bytes.constData(), bytes.size()));
    QCOMPARE(frame.GetMotorAngle(motorId), angle);
}

NELVO_TEST_MAIN(TestActionBlockModel)
#include "tst_actionblockmodel.moc"
