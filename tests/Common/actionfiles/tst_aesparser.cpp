// Project reader: format test, header checks, block rules, records, names and upgrade.
#include "ActionTestSupport.h"
#include "AesParser.h"
#include "FixtureSet.h"
#include "NelvoTest.h"
#include "ProjectBuilder.h"

#include <QtTest>

#include <cstring>

using ProjectBuilder::Frame;
using ProjectBuilder::Group;

namespace {

// ok holds ParseHeader's result, and tab receives the parsed groups.
struct Parsed
{
    bool ok = false;
    _MYTABDATA tab;
};

// Parsing works on an exact-size heap copy, so any read past the end lands outside the allocation.
void parse(const QByteArray& bytes, Parsed& result)
{
    ActionTest::ExactBuffer data(bytes);
    CAesParser parser;
    result.ok = parser.ParseHeader(data.get(), data.size, &result.tab);
}

Frame frame(float run, float all, std::vector<std::pair<int, int>> motors = {})
{
    Frame f;
    f.run = run;
    f.all = all;
    f.motors = std::move(motors);
    return f;
}

// Header plus a single motion layer; block count 1 matches the one block written.
QByteArray oneLayer(const std::vector<Group>& groups, int version = 2)
{
    ProjectBuilder::Project p(version, 1);
    p.layerBlock(1, groups);
    return p.finish();
}

// Reads in host byte order, which matches the Writer's little-endian bytes on little-endian hosts.
// memcpy avoids an unaligned float read.
float readFloatAt(const QByteArray& b, int offset)
{
    float f;
    std::memcpy(&f, b.constData() + offset, 4);
    return f;
}

} // namespace

class TestAesParser : public QObject
{
    Q_OBJECT

private slots:
    // The header is a 4-byte length, the 9-byte tag, the version at bytes 13..16 and the block
    // count at bytes 17..20. So a 16-byte prefix gives 0, while 17 bytes are enough to read
    // version 3.
    void format_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("version");
        QTest::newRow("version 2") << oneLayer({}) << 2;
        QTest::newRow("version 1") << oneLayer({}, 1) << 1;
        QTest::newRow("version 7") << oneLayer({}, 7) << 7;
        QTest::newRow("16 bytes: no version field") << oneLayer({}).left(16) << 0;
        QTest::newRow("17 bytes") << oneLayer({}, 3).left(17) << 3;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void format()
    {
        QFETCH(QByteArray, bytes);
        ActionTest::ExactBuffer data(bytes);
        CAesParser parser;
        QTEST(parser.GetAesFormat(data.get(), data.size), "version");
    }
    // Passing nullptr gives 0, while a path that cannot be opened gives -1.
    void formatOfNullAndFiles()
    {
        CAesParser parser;
        QCOMPARE(parser.GetAesFormat(nullptr, 100), 0);
        QCOMPARE(parser.GetAesFormat(QStringLiteral("/nonexistent/p.aesx")), -1);
        QCOMPARE(parser.GetAesFormat(FixtureSet::path("project_v1.aes")), 1);
        QCOMPARE(parser.GetAesFormat(FixtureSet::path("project_v2_model16.aesx")), 2);

        // A project far larger than memory allows to read whole: only its head counts.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile big(dir.filePath(QStringLiteral("huge.aesx")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // 21 bytes is the complete header, up to and including the block count.
        const QByteArray head = NelvoTest::readFile(FixtureSet::path("project_v2_model16.aesx")).left(21);
        QCOMPARE(big.write(head), qint64(head.size()));
        QVERIFY(big.resize(qint64(3) << 30)); // sparse: no disk space is used
        big.close();
        QCOMPARE(parser.GetAesFormat(big.fileName()), 2);
    }

    // finish() stores the total size in the first field. Appending one byte therefore leaves it
    // one short, and dropping one byte leaves it one over. Byte 8 lies inside the tag, which spans
    // bytes 4..12.
    void header_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        const QByteArray good = oneLayer({Group{"G", {frame(1, 2)}}});
        QByteArray longer = good;
        longer.append('\0'); // total length now one short of the size
        QByteArray tag = good;
        tag[8] = 'X';
        // good is 219 bytes long, so setting only the low byte of the length to 21 and of the
        // count (at 17) to 0 is enough. negativeBlocks then sets the count to -1, and both are
        // accepted.
        QByteArray noBlocks = good.left(21);
        noBlocks[0] = 21;
        noBlocks[17] = 0;
        QByteArray negativeBlocks = noBlocks;
        negativeBlocks.replace(17, 4, QByteArray("\xff\xff\xff\xff", 4));
        QTest::newRow("valid") << good << true;
        QTest::newRow("size one more than the total length") << longer << false;
        QTest::newRow("size one less") << good.left(good.size() - 1) << false;
        QTest::newRow("tag differs in one byte") << tag << false;
        QTest::newRow("no blocks") << noBlocks << true;
        QTest::newRow("negative block count") << negativeBlocks << true;
        // 12 bytes end inside the tag, before the version field.
        QTest::newRow("shorter than the header") << good.left(12) << false;
    }
    void header()
    {
        QFETCH(QByteArray, bytes);
        Parsed r;
        parse(bytes, r);
        QTEST(r.ok, "ok");
    }

    // Milliseconds of a frame stored as run 2.5, all 7.01 under different time blocks.
    void timeScale_data()
    {
        // The expected values match 2.5 and 7.01 scaled and rounded up, for example 7.01 × 10 =
        // 70.1 → 71. When the time block follows the motion layer, they come out as 3 and 8.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<float>("runMs");
        QTest::addColumn<float>("allMs");
        QTest::newRow("4-byte block: scale 10") << "project_time4.aesx" << 25.f << 71.f;
        QTest::newRow("8-byte block {20, 300}") << "project_time8.aesx" << 50.f << 141.f;
        QTest::newRow("time block after the motion layer") << "project_time_after_motion.aesx" << 3.f << 8.f;
    }
    void timeScale()
    {
        QFETCH(QString, fixture);
        Parsed r;
        parse(NelvoTest::readFile(FixtureSet::path(fixture)), r);
        QVERIFY(r.ok);
        QCOMPARE(int(r.tab.m_grouplist.size()), 1);
        const _MYGROUPDATA* g = r.tab.m_grouplist[0];
        QCOMPARE(g->m_strName, QStringLiteral("Timed"));
        QCOMPARE(int(g->m_actionlist.size()), 1);
        QTEST(g->m_actionlist[0]->m_fRunTime, "runMs");
        QTEST(g->m_actionlist[0]->m_fAllTime, "allMs");
        QCOMPARE(int(g->m_actionlist[0]->m_motorlist.size()), 1);
    }

    // Six blocks: raw payloads of types 2, 3 and 4, an empty type 1 block, and an empty type 0
    // block. Only the final layer produces a group, and with no time block its times come out
    // unscaled.
    void otherBlocksAreSkipped()
    {
        ProjectBuilder::Project p(2, 6);
        p.rawBlock(2, QByteArray("\x01\x02\x03garbage", 10));
        p.rawBlock(3, QByteArray(13, '\xff'));
        p.rawBlock(4, QByteArray("not a layer"));
        p.rawBlock(1, QByteArray()); // L = 0: only its head
        p.rawBlock(0, QByteArray());
        p.layerBlock(1, {Group{"After", {frame(4, 9, {{3, 33}})}}});
        Parsed r;
        parse(p.finish(), r);
        QVERIFY(r.ok);
        QCOMPARE(int(r.tab.m_grouplist.size()), 1);
        QCOMPARE(r.tab.m_grouplist[0]->m_strName, QStringLiteral("After"));
        QCOMPARE(r.tab.m_grouplist[0]->m_actionlist[0]->m_fAllTime, 9.f); // scale 1
    }

    // Writes the layer's head by hand with a group count of 3. The block and layer lengths are
    // patched once all groups are appended.
    void emptyEntries()
    {
        // Group and frame entries of length 0, then a regular group after them.
        ProjectBuilder::Project p(2, 1);
        p.int32(1);
        const int lengthField = p.size();
        p.int32(0); // block length
        p.int32(0); // layer length
        p.int32(3);
        p.int32(0); // GL = 0
        // a group whose only frame entry has FL = 0
        ProjectBuilder::Writer g;
        // The group's first length is patched to g.size(), and the same value is written before it
        // as the entry length. So both fields equal the bytes after the first field, as
        // Writer::group writes them.
        g.int32(0);
        g.int32(7);
        g.real(0);
        g.real(0);
        g.name("Blank");
        // Frame count 1, then a frame entry whose length is 0, then the 6-byte marker.
        g.int32(1);
        g.int32(0);
        g.int32(6);
        g.bytes.append("motion");
        g.patch(0, g.size());
        p.int32(g.size());
        p.bytes.append(g.bytes);
        ProjectBuilder::Writer regular;
        int id = 1;
        regular.group(Group{"Regular", {frame(1, 2, {{1, 5}, {2, 6}})}}, id);
        p.bytes.append(regular.bytes);
        // The payload counts the bytes after the block length field. It is written to both the
        // block length and the layer length, as layerBlock does.
        const int payload = p.size() - lengthField - 4;
        p.patch(lengthField, payload);
        p.patch(lengthField + 4, payload);
        Parsed r;
        parse(p.finish(), r);
        QVERIFY(r.ok);
        QCOMPARE(int(r.tab.m_grouplist.size()), 3);
        QVERIFY(r.tab.m_grouplist[0]->m_strName.isEmpty());
        QVERIFY(r.tab.m_grouplist[0]->m_actionlist.empty());
        QCOMPARE(r.tab.m_grouplist[1]->m_strName, QStringLiteral("Blank"));
        QCOMPARE(int(r.tab.m_grouplist[1]->m_actionlist.size()), 1);
        const _MYACTIONDATA* blank = r.tab.m_grouplist[1]->m_actionlist[0];
        QVERIFY(blank->m_motorlist.empty());
        QCOMPARE(blank->m_fRunTime, 0.f);
        QCOMPARE(blank->m_fAllTime, 0.f);
        QCOMPARE(int(r.tab.m_grouplist[2]->m_actionlist[0]->m_motorlist.size()), 2);
    }

    // Covers a frame with no pose, a pose holding only its length field (N = 4), a full pose of 16
    // motors, and a pose whose own length is one byte off, which must be rejected.
    void poseBuffer_data()
    {
        QTest::addColumn<int>("motors");
        QTest::addColumn<bool>("withPose");
        QTest::addColumn<int>("ownLengthDelta");
        QTest::addColumn<bool>("ok");
        QTest::newRow("N = 0") << 0 << false << 0 << true;
        QTest::newRow("N = 4") << 0 << true << 0 << true;
        QTest::newRow("16 motors") << 16 << true << 0 << true;
        QTest::newRow("own length differs from N") << 2 << true << 1 << false;
    }
    void poseBuffer()
    {
        QFETCH(int, motors);
        QFETCH(bool, withPose);
        QFETCH(int, ownLengthDelta);
        std::vector<std::pair<int, int>> pairs;
        for (int k = 0; k < motors; ++k)
            pairs.push_back({k + 1, 10 * k});
        Frame f = frame(1, 2, pairs);
        f.withPose = withPose;
        QByteArray bytes = oneLayer({Group{"P", {f}}});
        if (ownLengthDelta) {
            // the pose buffer's own length is the last length field of the frame
            ProjectBuilder::Project probe(2, 1);
            probe.layerBlock(1, {Group{"P", {f}}});
            // The probe holds the same content as bytes, so its offsets apply to bytes. The last
            // entry is the group's marker length, so the one before it is the pose's own length.
            // That value is 20 here, so bumping its low byte needs no carry.
            const int at = probe.lengthFields[probe.lengthFields.size() - 2];
            bytes[at] = char(bytes[at] + ownLengthDelta);
        }
        Parsed r;
        parse(bytes, r);
        QTEST(r.ok, "ok");
        if (r.ok) {
            // Motor k must come back in order with id k + 1 and angle 10 × k.
            const auto& got = r.tab.m_grouplist[0]->m_actionlist[0]->m_motorlist;
            QCOMPARE(int(got.size()), motors);
            for (int k = 0; k < motors; ++k) {
                QCOMPARE(got[size_t(k)]->nID, k + 1);
                QCOMPARE(got[size_t(k)]->nAngle, 10 * k);
            }
        }
    }

    // A 15-byte extension whose own length is 15 and which holds one pair (5, -20) plus three
    // spare bytes. A size one short of that length fails, and so does a size of 2, which cannot
    // hold the length field. A null frame is accepted.
    void extendAlone()
    {
        CAesParser parser;
        _MYACTIONDATA frame;
        ProjectBuilder::Writer w;
        w.int32(4 + 8 + 3); // one pair and three spare bytes
        w.int32(5);
        w.int32(-20);
        w.bytes.append("xyz", 3);
        ActionTest::ExactBuffer data(w.bytes);
        QVERIFY(parser.ParseExtend(data.get(), data.size, &frame));
        QCOMPARE(int(frame.m_motorlist.size()), 1);
        QCOMPARE(frame.m_motorlist[0]->nAngle, -20);
        QVERIFY(!parser.ParseExtend(data.get(), data.size - 1, &frame));
        QVERIFY(parser.ParseExtend(data.get(), data.size, nullptr));
        QVERIFY(!parser.ParseExtend(data.get(), 2, &frame));
    }

    // Name fields hold 30 16-bit units. Only the low byte of each is kept and read as UTF-8.
    // 0x4E2D keeps 0x2D ('-'), and 0x4E00 keeps 0, which ends the name. A name filling all 30
    // units needs no terminator.
    void names_data()
    {
        QTest::addColumn<QVector<quint16>>("units");
        QTest::addColumn<QByteArray>("expectedUtf8");
        QVector<quint16> full;
        for (int i = 0; i < 30; ++i)
            full << quint16('a' + i % 26);
        QTest::newRow("30 units, no terminator") << full << QByteArray("abcdefghijklmnopqrstuvwxyzabcd");
        QTest::newRow("high half dropped") << QVector<quint16>{'A', 0x4E2D, 'B'} << QByteArray("A-B");
        QTest::newRow("zero low half ends the name") << QVector<quint16>{'A', 0x4E00, 'B'} << QByteArray("A");
        QTest::newRow("UTF-8 bytes") << QVector<quint16>{0xE4, 0xB8, 0xAD, 'x'} << QByteArray("\xe4\xb8\xad" "x");
    }
    // A bare group: length, id 1, two zero times, the name units, a frame count of 0 and a marker
    // length of 0.
    void names()
    {
        QFETCH(QVector<quint16>, units);
        QFETCH(QByteArray, expectedUtf8);
        ProjectBuilder::Writer g;
        g.int32(0);
        g.int32(1);
        g.real(0);
        g.real(0);
        g.units(std::vector<uint16_t>(units.begin(), units.end()));
        g.int32(0);
        g.int32(0);
        g.patch(0, g.size());
        ActionTest::ExactBuffer data(g.bytes);
        CAesParser parser;
        _MYGROUPDATA group;
        QVERIFY(parser.ParseGroup(data.get(), data.size, &group));
        QCOMPARE(group.m_strName, QString::fromUtf8(expectedUtf8));
    }

    // Any version below 2 is rewritten to 2, while versions 2 and above are left unchanged.
    void upgrade_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("upgraded");
        QTest::newRow("version 1") << 1 << true;
        QTest::newRow("version 0") << 0 << true;
        QTest::newRow("negative version") << -3 << true;
        QTest::newRow("version 2") << 2 << false;
        QTest::newRow("version 3") << 3 << false;
    }
    void upgrade()
    {
        QFETCH(int, version);
        QFETCH(bool, upgraded);
        ProjectBuilder::Project p(version, 3);
        p.timeBlock({10, 20});
        p.layerBlock(4, {Group{"Music", {frame(1, 5)}}});
        const int motionStart = p.size();
        p.layerBlock(1, {Group{"Old", {frame(3, 8, {{1, 90}}), frame(2, 6)}}});
        const QByteArray before = p.finish();
        ActionTest::ExactBuffer data(before);
        CAesParser parser;
        QVERIFY(parser.UpgradeAesFormat(data.get(), data.size));
        const QByteArray after = data.bytes();
        QCOMPARE(CAesParser().GetAesFormat(data.get(), data.size), upgraded ? 2 : version);

        // Only the version and the motion frames' run times may change.
        const int firstFrameRun = motionStart + 8 + 8 + 4 + 80 + 4 + 8;
        const int secondFrameRun = firstFrameRun + (80 + 12) + 4;
        // When upgraded, each motion frame's run time takes its all time, so 3 becomes 8 and 2
        // becomes 6. The music layer's frame keeps its values, which the masked comparison checks.
        QCOMPARE(readFloatAt(after, firstFrameRun), upgraded ? 8.f : 3.f);
        QCOMPARE(readFloatAt(after, firstFrameRun + 4), 8.f);
        QCOMPARE(readFloatAt(after, secondFrameRun), upgraded ? 6.f : 2.f);
        QByteArray masked = after;
        // Bytes 13..16 hold the version.
        masked.replace(13, 4, before.mid(13, 4));
        masked.replace(firstFrameRun, 4, before.mid(firstFrameRun, 4));
        masked.replace(secondFrameRun, 4, before.mid(secondFrameRun, 4));
        QCOMPARE(masked, before);
    }

    void upgradeRefusesBadData()
    {
        CAesParser parser;
        QVERIFY(!parser.UpgradeAesFormat(nullptr, 10));
        QByteArray bytes = NelvoTest::readFile(FixtureSet::path("project_v1.aes"));
        // Byte 4 is the first byte of the tag.
        bytes[4] = 'V';
        ActionTest::ExactBuffer data(bytes);
        QVERIFY(!parser.UpgradeAesFormat(data.get(), data.size));
        QCOMPARE(data.bytes(), bytes); // refused before anything was rewritten
    }
};

NELVO_TEST_MAIN(TestAesParser)
#include "tst_aesparser.moc"
