// The pose buffer codec and the pose state, on a clock the tests drive by hand.
#include "NelvoTest.h"
#include "RobotPoseBuffer.h"
#include "RobotPoseState.h"

#include <QtEndian>
#include <climits>
#include <memory>

namespace {

// Packs each value as four little-endian bytes in order, so {28, 1} gives eight bytes; the tests
// build the expected and hand-made pose buffers with it.
QByteArray int32Bytes(const QVector<qint32>& values)
{
    QByteArray bytes(values.size() * 4, '\0');
    for (int i = 0; i < values.size(); ++i)
        qToLittleEndian<qint32>(values[i], bytes.data() + 4 * i);
    return bytes;
}

// Three motors with ids 5, 9 and 11 at 10, 20 and 30 degrees; the hand-edit tests reach them by
// the indices 0, 1 and 2.
CRobotModelInfo threeServoModel()
{
    CRobotModelInfo model;
    model.motorIds = {5, 9, 11};
    model.initAngles = {10, 20, 30};
    return model;
}

} // namespace

class TestRobotPoseState : public QObject
{
    Q_OBJECT
private slots:
    void bufferRoundTrip()
    {
        int len = 0;
        char* data = CRobotPoseBuffer::build({1, 2, 300}, {0, 90, -7}, &len);
        // A four-byte header plus eight bytes for each (id, angle) pair: 4 + 3 * 8 = 28.
        QCOMPARE(len, 4 + 3 * 8);
        const QByteArray bytes(data, len);
        delete[] data;
        // The header holds the total length, 28, counting itself; each motor id is followed by its
        // angle, in the order given.
        QCOMPARE(bytes, int32Bytes({28, 1, 0, 2, 90, 300, -7}));

        RobotPosePairs pairs;
        QVERIFY(CRobotPoseBuffer::parse(bytes.constData(), bytes.size(), &pairs));
        QCOMPARE(pairs, (RobotPosePairs{{1, 0}, {2, 90}, {300, -7}}));
    }

    void bufferParsing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("len"); // the length the caller claims; -1: the byte count
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("pairCount");

        // The length field counts its own four bytes, so 4 means a pose with no pairs.
        QTest::newRow("empty pose") << int32Bytes({4}) << -1 << true << 0;
        // The field 17 is 4 + 8 + 5: one whole pair and a five-byte tail, which is too short for a
        // pair and is dropped.
        QTest::newRow("trailing partial pair ignored")
            << int32Bytes({4 + 8 + 5, 1, 45}) + QByteArray(5, 'x') << -1 << true << 1;
        // The field 12 covers only the first pair, so the second pair is ignored even though its
        // bytes are present.
        QTest::newRow("length field shorter than buffer")
            << int32Bytes({12, 1, 45, 2, 50}) << -1 << true << 1;
        QTest::newRow("length field beyond buffer") << int32Bytes({20, 1, 45}) << -1 << false << 0;
        // The field 8004 claims 1000 pairs, but only 20 bytes exist, so the buffer is rejected
        // rather than read past its end.
        QTest::newRow("too many motors for the bytes")
            << int32Bytes({4 + 8 * 1000, 1, 45, 2, 50}) << -1 << false << 0;
        QTest::newRow("negative length field") << int32Bytes({-12, 1, 45}) << -1 << false << 0;
        QTest::newRow("length field below header") << int32Bytes({3, 1, 45}) << -1 << false << 0;
        QTest::newRow("shorter than header") << QByteArray("\x04\x00", 2) << -1 << false << 0;
        // The field claims 12 bytes while the caller passes only 8, so parsing fails.
        QTest::newRow("caller length shorter than field") << int32Bytes({12, 1, 45}) << 8 << false << 0;
        QTest::newRow("negative caller length") << int32Bytes({12, 1, 45}) << -5 << false << 0;
    }
    void bufferParsing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, len);
        QFETCH(bool, valid);
        QFETCH(int, pairCount);
        // A heap copy of exactly the claimed size lets the sanitizer catch any over-read.
        const int given = len == -1 ? bytes.size() : len;
        // qMax keeps the allocation at least one byte when the claimed length is zero or negative.
        std::unique_ptr<char[]> exact(new char[size_t(qMax(given, 1))]);
        // qBound copies no more than the row holds, and nothing for a negative length such as -5.
        memcpy(exact.get(), bytes.constData(), size_t(qBound(0, given, bytes.size())));
        RobotPosePairs pairs;
        QCOMPARE(CRobotPoseBuffer::parse(exact.get(), given, &pairs), valid);
        QCOMPARE(pairs.size(), pairCount);
        if (pairCount > 0)
            QCOMPARE(pairs.first(), qMakePair(1, 45));
        // Null data fails whatever length is claimed.
        QVERIFY(!CRobotPoseBuffer::parse(nullptr, 12, &pairs));
    }

    void moveToAppliesKnownMotorsClamped_data()
    {
        QTest::addColumn<RobotPosePairs>("pairs");
        QTest::addColumn<QVector<int>>("expected");
        QTest::newRow("all motors") << RobotPosePairs{{5, 100}, {9, 110}, {11, 120}} << QVector<int>{100, 110, 120};
        QTest::newRow("subset keeps the others") << RobotPosePairs{{9, 77}} << QVector<int>{10, 77, 30};
        QTest::newRow("unknown ids ignored") << RobotPosePairs{{1, 77}, {11, 99}, {-3, 5}} << QVector<int>{10, 20, 99};
        // Angles are kept within 0..180, so -40 becomes 0, and both 181 and INT_MAX become 180.
        QTest::newRow("angles clamped") << RobotPosePairs{{5, -40}, {9, 181}, {11, INT_MAX}} << QVector<int>{0, 180, 180};
        QTest::newRow("duplicate id: last wins") << RobotPosePairs{{5, 1}, {5, 2}} << QVector<int>{2, 20, 30};
    }
    void moveToAppliesKnownMotorsClamped()
    {
        QFETCH(RobotPosePairs, pairs);
        QFETCH(QVector<int>, expected);
        // With a clock stuck at 0 and a duration of 0, each move lands at once.
        CRobotPoseState state(threeServoModel(), [] { return qint64(0); });
        QCOMPARE(state.currentAngles(), (QVector<int>{10, 20, 30}));
        state.moveTo(pairs, 0);
        QCOMPARE(state.currentAngles(), expected);
        QVERIFY(!state.isMoving());
    }

    void timedMoveInterpolatesAndRetargetsFromShownPose()
    {
        qint64 now = 1000;
        CRobotPoseState state(threeServoModel(), [&now] { return now; });
        state.moveTo({{5, 110}, {9, 20}, {11, 0}}, 400);
        QVERIFY(state.isMoving());
        QCOMPARE(state.currentAngles(), (QVector<int>{10, 20, 30}));
        now += 100;
        // Linear in time: 100 of 400 ms is a quarter, so 10 + 100/4 = 35, and 30 - 30/4 = 22.5
        // shows as 23.
        QCOMPARE(state.currentAngles(), (QVector<int>{35, 20, 23})); // a quarter of the way
        now += 300;
        QCOMPARE(state.currentAngles(), (QVector<int>{110, 20, 0}));
        QVERIFY(!state.isMoving());

        // A new move mid-way starts where the figure stands, not where the last one began.
        state.moveTo({{5, 10}}, 200);
        now += 100;
        // Starts from 110 at t=1400; halfway through 200 ms toward 10 gives 60.
        QCOMPARE(state.currentAngles(), (QVector<int>{60, 20, 0}));
        state.moveTo({{9, 120}}, 100); // motor 5 keeps heading for its target
        now += 100;
        // At t=1600, motor 5's 200 ms move has ended at 10, and motor 9's 100 ms move has reached
        // 120.
        QCOMPARE(state.currentAngles(), (QVector<int>{10, 120, 0}));
    }

    void sameTargetMoveIsNotRestartedWhenAsked()
    {
        qint64 now = 0;
        CRobotPoseState state(threeServoModel(), [&now] { return now; });
        state.moveTo({{5, 110}}, 100);
        now += 50;
        // The target is unchanged and the flag is true, so the running move continues: 50 of 100
        // ms from 10 to 110 gives 60.
        state.moveTo({{5, 110}}, 100, true); // the second call of one playback step
        QCOMPARE(state.currentAngles()[0], 60);
        now += 50;
        QCOMPARE(state.currentAngles()[0], 110);

        state.moveTo({{5, 10}}, 100);
        now += 50;
        // This starts again from 60 toward 10, so after 50 of 100 ms the angle is 35.
        state.moveTo({{5, 10}}, 100, false); // an explicit restart begins at the shown pose
        QCOMPARE(state.currentAngles()[0], 60);
        now += 50;
        QCOMPARE(state.currentAngles()[0], 35);
        // The target differs, so the move starts from 35 despite the flag and reaches 170 after
        // the full 100 ms.
        state.moveTo({{5, 170}}, 100, true); // a different target always starts anew
        now += 100;
        QCOMPARE(state.currentAngles()[0], 170);
    }

    void handEditsNeedInteraction()
    {
        qint64 now = 0;
        CRobotPoseState state(threeServoModel(), [&now] { return now; });
        // Index 1 is motor 9; the 200 is clamped to 180.
        QVERIFY(state.setAngleByHand(1, 200));
        QCOMPARE(state.currentAngles(), (QVector<int>{10, 180, 30}));
        // Only the indices 0..2 exist; both 3 and -1 are refused.
        QVERIFY(!state.setAngleByHand(3, 40));
        QVERIFY(!state.setAngleByHand(-1, 40));

        // A hand edit during a move settles the others where they stand.
        state.moveTo({{5, 110}}, 100);
        now += 50;
        // Motor 5 is halfway from 10 to 110, so it settles at 60.
        QVERIFY(state.setAngleByHand(2, 90));
        QVERIFY(!state.isMoving());
        QCOMPARE(state.currentAngles(), (QVector<int>{60, 180, 90}));

        state.setInteractionEnabled(false);
        QVERIFY(!state.setAngleByHand(0, 0));
        // Resetting by hand is refused while interaction is off, and the pose stays as it was.
        QVERIFY(!state.resetByHand());
        QCOMPARE(state.currentAngles(), (QVector<int>{60, 180, 90}));
        state.moveTo({{5, 0}}, 0); // playback still drives the pose
        QCOMPARE(state.currentAngles()[0], 0);

        state.setInteractionEnabled(true);
        // A reset by hand returns every motor to the model's initial angles.
        QVERIFY(state.resetByHand());
        QCOMPARE(state.currentAngles(), (QVector<int>{10, 20, 30}));
    }
};

NELVO_TEST_MAIN(TestRobotPoseState)
#include "tst_robotposestate.moc"
