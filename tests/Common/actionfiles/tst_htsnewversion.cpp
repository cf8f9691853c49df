// Robot files of the second layout ("HTS" head, one bit-masked package per frame): exact
// bytes, write -> read round trips, what the writer refuses, the CRC, and a truncation and
// corruption sweep of the reader.
#include "ActionTestSupport.h"
#include "AesParser.h"
#include "Crc32.h"
#include "FixtureSet.h"
#include "NelvoTest.h"
#include "TabConvertor.h"
#include "Util.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace {

// Holds test input for one frame. Motors keep the given order and may hold duplicate, zero or
// out-of-range ids, so the writer's refusals can be reached.
struct FrameSpec
{
    float run = 0;
    float all = 0;
    QVector<QPair<int, int>> motors; // {id, angle}, in stored order
};
using ActionSpec = QVector<QVector<FrameSpec>>; // groups of frames

// The argument order is all, motors, run, and run defaults to 0.
FrameSpec frame(float all, QVector<QPair<int, int>> motors, float run = 0)
{
    return FrameSpec{run, all, std::move(motors)};
}

// ids first..last, angle from the id.
QVector<QPair<int, int>> motorRange(int first, int last, int angleOffset = 0)
{
    // (id × 7 + offset) % 241 keeps every angle within 0..240, so these motors fit one-byte
    // angles; id 10 gets 70.
    QVector<QPair<int, int>> motors;
    for (int id = first; id <= last; ++id)
        motors.append({id, (id * 7 + angleOffset) % 241});
    return motors;
}

std::unique_ptr<_MYTABDATA> build(const ActionSpec& spec)
{
    // Every group is named "g". Each spec frame and motor pair becomes a new frame and a new
    // motor, held by pointer in the lists of the returned data.
    auto tab = std::make_unique<_MYTABDATA>();
    for (const auto& groupSpec : spec) {
        auto* group = new _MYGROUPDATA(QStringLiteral("g"));
        tab->m_grouplist.push_back(group);
        for (const FrameSpec& f : groupSpec) {
            auto* fr = new _MYACTIONDATA;
            fr->m_fRunTime = f.run;
            fr->m_fAllTime = f.all;
            for (const auto& m : f.motors) {
                auto* motor = new __stMotorInfo;
                motor->nID = m.first;
                motor->nAngle = m.second;
                fr->m_motorlist.push_back(motor);
            }
            group->m_actionlist.push_back(fr);
        }
    }
    return tab;
}

// A non-null pointer the writer must never free: it has to replace it with null on failure.
char g_sentinel[1];

struct Written
{
    bool ok = false;
    QByteArray bytes;
    char* out = nullptr; // as left by the writer (freed already when it was a buffer)
    int len = -1;
};

// out starts at the sentinel so each test can see whether the writer replaced it. A successful
// buffer is copied and then released with std::free, not delete[].
Written writeNew(_MYTABDATA* tab, int first = 0, int second = 0, const QString& name = "a")
{
    CTabConvertor convertor;
    Written w;
    w.out = g_sentinel;
    w.ok = convertor.CreateHtsDataNewVersion(tab, first, second, name, w.out, w.len);
    if (w.ok) {
        w.bytes = QByteArray(w.out, w.len);
        std::free(w.out);
    }
    return w;
}

struct ReadBack
{
    bool ok = false;
    HTSFILEHEAD_NEWVERSION head;
    QString name;
    _MYTABDATA tab;
};

// Reads from a heap copy of exactly the bytes, so that ASan sees any read past them.
void readNew(const QByteArray& bytes, ReadBack& r)
{
    ActionTest::ExactBuffer data(bytes);
    CTabConvertor convertor;
    r.ok = convertor.ReadHtsDataNewVersion(data.chars(), data.size, r.head, r.name, r.tab);
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Offsets of the variable part of a written file.
struct Layout
{
    // m is the M byte after the name: the number of groups of eight motors. It also counts the
    // bytes that follow it in the head.
    int m = 0;
    int p = 0;             // the 8 reserved bytes
    int sField = 0;        // S
    int packagesStart = 0;
    // s is S, the length of the packages in bytes.
    int s = 0;
};

// s is -1 when the file is too short to hold the fields.
Layout layoutOf(const QByteArray& file)
{
    // Follows the head layout of layoutBytes. It has "HTS", the version at byte 3, the total time
    // at 4, the frame count at 8, the motor count at 10, two caller ints at 11 and 15, the name
    // length at 19 and the name from 20. After the name come M, M mask bytes, 8 reserved bytes, S,
    // the CRC, and then the packages.
    Layout l;
    l.s = -1;
    if (file.size() < 20)
        return l;
    const int nameLen = uchar(file[19]);
    if (file.size() <= 20 + nameLen)
        return l;
    l.m = uchar(file[20 + nameLen]);
    // For the name "ab" and M = 1: p = 21 + 2 + 1 = 24, S sits at 32, the CRC at 36 and the
    // packages at 40.
    l.p = 21 + nameLen + l.m;
    l.sField = l.p + 8;
    l.packagesStart = l.p + 16;
    if (file.size() >= l.packagesStart)
        l.s = int(qFromLittleEndian<qint32>(file.constData() + l.sField));
    return l;
}

void putInt32(QByteArray& file, int at, qint32 value)
{
    // Stores little-endian whatever the host order is, without a bounds check.
    qToLittleEndian<qint32>(value, file.data() + at);
}

// Stores the CRC that matches the current package bytes, where they lie inside the file.
void fixCrc(QByteArray& file, const Layout& l, int s)
{
    // Leaves the stored CRC alone when S is negative or when the packages or the CRC field would
    // run past the file. The "S negative" and "S past the end" faults hit this case.
    if (s < 0 || l.packagesStart + s > file.size() || l.sField + 8 > file.size())
        return;
    auto* p = reinterpret_cast<unsigned char*>(file.data() + l.packagesStart);
    // Computes crc32_custom from 0xFFFFFFFF over exactly S package bytes and stores it without the
    // final inversion at sField + 4.
    putInt32(file, l.sField + 4, qint32(crc32_custom(0xFFFFFFFFu, p, unsigned(s))));
}

// What a read gives back for an action: frames with motors only, motors by ascending id
// (ids outside 1..1024 dropped), run = all = whole milliseconds.
struct ExpectedFrame
{
    int allMs;
    std::vector<std::pair<int, int>> motors;
};

std::vector<ExpectedFrame> expectedFrames(const ActionSpec& spec)
{
    std::vector<ExpectedFrame> frames;
    for (const auto& g : spec) {
        for (const FrameSpec& f : g) {
            // int() truncates, so 1500.7 ms reads back as 1500.
            ExpectedFrame e{int(f.all), {}};
            for (const auto& m : f.motors) {
                if (m.first >= 1 && m.first <= 1024)
                    e.motors.emplace_back(m.first, m.second);
            }
            // A frame with no id in range writes no package, so it is left out of the expectation
            // too.
            if (e.motors.empty())
                continue;
            // The reader returns motors by ascending id, and pairs sort by id first.
            std::sort(e.motors.begin(), e.motors.end());
            frames.push_back(e);
        }
    }
    return frames;
}

void compareFrames(const _MYTABDATA& tab, const std::vector<ExpectedFrame>& expected)
{
    // The reader puts every frame of every group into a single group named "fromhts".
    QCOMPARE(int(tab.m_grouplist.size()), 1);
    const _MYGROUPDATA* group = tab.m_grouplist[0];
    QCOMPARE(group->m_strName, QStringLiteral("fromhts"));
    QCOMPARE(group->m_actionlist.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const _MYACTIONDATA* f = group->m_actionlist[i];
        QCOMPARE(f->m_fAllTime, float(expected[i].allMs));
        // The run time is not kept: both times read back as the all time.
        QCOMPARE(f->m_fRunTime, float(expected[i].allMs));
        std::vector<std::pair<int, int>> motors;
        for (const __stMotorInfo* m : f->m_motorlist)
            motors.emplace_back(m->nID, m->nAngle);
        QCOMPARE(motors, expected[i].motors);
    }
}

// A rich action for the sweeps: several groups, 16-bit angles, a frame without motors,
// two group-mask bytes (70 motors) and package padding.
ActionSpec sweepAction()
{
    // The first package holds ids 1 and 10 with angle 241, which needs 16-bit angles. 70 ids give
    // M = 9, so every package gets two group-mask bytes. The empty frame writes no package.
    return {{frame(1000, {{1, 90}, {10, 241}}), frame(40, {})},
            {frame(520, motorRange(1, 70)), frame(60, {{3, 5}})}};
}

} // namespace

Q_DECLARE_METATYPE(ActionSpec)

class TestHtsNewVersion : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files; // the scripts and projects the tests write

private slots:
    // Files worked out by hand from the layout (CRCs from zlib, not inverted).
    void layoutBytes_data()
    {
        QTest::addColumn<ActionSpec>("action");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("expected");
        // Every written file ends in 32 zero bytes after the packages.
        const QByteArray trailer(32, '\0');
        // The head holds total 20 + 1000 = 1020 (FC03), 2 frames, 2 motors, the caller ints, "ab"
        // and M = 1. The only package is frame 2. It has length 12, flags 0, time 1000, group mask
        // 03 (ids 1-8 and 9-16), motor masks 01 (id 1) and 02 (id 10), then angles 90 and 100 by
        // ascending id.
        QTest::newRow("frame 1 without motors, two motor groups")
            << ActionSpec{{frame(20, {}), frame(1000, {{10, 100}, {1, 90}}, 500)}}
            << 0x11223344 << -2 << "ab"
            << hex("485453 02 FC030000 0200 02 44332211 FEFFFFFF 02 6162 01 FF 0000000000000000"
                   "0C000000 0D1F1EEF"
                   "0C 0000 0200 E803 03 01 02 5A 64")
                   + trailer;
        // The empty name is stored as three zero bytes. Angle 300 needs flag 1 and two bytes, and
        // the 11-byte package gets one zero byte so that S = 12 is a multiple of four.
        QTest::newRow("16-bit angle, empty name, padding")
            << ActionSpec{{frame(60, {{3, 300}})}} << 0 << 0 << ""
            << hex("485453 02 3C000000 0100 01 00000000 00000000 03 000000 01 FF 0000000000000000"
                   "0C000000 19A9C0D6"
                   "0B 0100 0100 3C00 01 04 2C01 00")
                   + trailer;
    }
    void layoutBytes()
    {
        QFETCH(ActionSpec, action);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, name);
        QFETCH(QByteArray, expected);
        auto tab = build(action);
        const Written w = writeNew(tab.get(), first, second, name);
        QVERIFY(w.ok);
        QCOMPARE(w.len, expected.size());
        QCOMPARE(w.bytes.toHex(' '), expected.toHex(' '));
    }

    void roundTrip_data()
    {
        QTest::addColumn<ActionSpec>("action");
        QTest::newRow("one frame") << ActionSpec{{frame(1000, motorRange(1, 20), 500)}};
        QTest::newRow("several groups")
            << ActionSpec{{frame(800, {{1, 10}, {2, 20}}, 300), frame(1500.7f, {{1, 0}, {2, 240}})},
                          {frame(20, {{3, 33}})},
                          {frame(65535, {{1, 1}, {4, 4}}), frame(0, {{2, 2}})}};
        QTest::newRow("angles above 240: 16-bit")
            << ActionSpec{{frame(500, {{1, 241}, {2, 0}, {3, 65535}}), frame(500, {{1, 240}})}};
        QTest::newRow("ids across groups of eight")
            << ActionSpec{{frame(100, {{1, 1}, {8, 8}, {9, 9}, {17, 17}, {33, 33}, {64, 64}})}};
        QTest::newRow("70 motors: two group-mask bytes")
            << ActionSpec{{frame(100, motorRange(1, 70)), frame(200, motorRange(65, 70, 3))}};
        QTest::newRow("frames without motors")
            << ActionSpec{{}, {frame(100, {{1, 5}}), frame(200, {}), frame(300, {{2, 6}})}, {}};
        QTest::newRow("ids out of order") << ActionSpec{{frame(100, {{9, 1}, {2, 2}, {5, 3}})}};
        QTest::newRow("ids outside 1..1024 are not motors")
            << ActionSpec{{frame(100, {{0, 0}, {1, 5}, {1025, 7}, {-3, 1}}), frame(50, {{0, 0}, {0, 0}})}};
        // 961 motors in use make 121 groups of eight, so 16 group-mask bytes reach id 1024.
        ActionSpec wide{{}};
        // Twenty frames of 48 consecutive ids cover ids 1 to 960, and the last frame adds id 1024
        // as the 961st.
        for (int k = 0; k < 20; ++k)
            wide[0].append(frame(20 + k, motorRange(48 * k + 1, 48 * k + 48)));
        wide[0].append(frame(30, {{1024, 7}}));
        QTest::newRow("id 1024 with 961 motors") << wide;
        // A single group with no frames writes a file and reads back with zero frames.
        QTest::newRow("no frames") << ActionSpec{{}};
    }
    void roundTrip()
    {
        QFETCH(ActionSpec, action);
        auto tab = build(action);
        // Every row carries the caller ints and a non-ASCII name, so the head and the UTF-8 name
        // are checked with each action.
        const Written w = writeNew(tab.get(), 123456, -98765, QStringLiteral("Tänzchen 舞"));
        QVERIFY(w.ok);
        const Layout l = layoutOf(w.bytes);
        // The packages are padded to a multiple of 4, and the 32-byte trailer ends the file.
        QCOMPARE(l.s % 4, 0);
        QCOMPARE(w.bytes.size(), l.packagesStart + l.s + 32);

        ReadBack r;
        readNew(w.bytes, r);
        QVERIFY(r.ok);
        compareFrames(r.tab, expectedFrames(action));

        int frames = 0;
        int totalMs = 0;
        std::set<int> ids;
        for (const auto& g : action) {
            for (const FrameSpec& f : g) {
                ++frames;
                // The time is summed in float and truncated after each step, so 800 + 1500.7
                // becomes 2300.
                totalMs = int(float(float(totalMs) + f.all));
                for (const auto& m : f.motors) {
                    if (m.first >= 1 && m.first <= 1024)
                        ids.insert(m.first);
                }
            }
        }
        QCOMPARE(QByteArray(r.head.szTag, 3), QByteArray("HTS"));
        QCOMPARE(int(r.head.nVersion), 2);
        QCOMPARE(int(r.head.nFrameCount), frames);
        QCOMPARE(int(r.head.nTotalTime), totalMs);
        // The head keeps the motor count in one byte, so 961 ids are stored as 961 & 0xFF = 193.
        QCOMPARE(int(r.head.nMotorCount), int(ids.size()) & 0xFF);
        QCOMPARE(int(r.head.nFirst), 123456);
        QCOMPARE(int(r.head.nSecond), -98765);
        QCOMPARE(r.name, QStringLiteral("Tänzchen 舞"));
        // M counts the groups of eight ids in use: 70 ids give (70 - 1) / 8 + 1 = 9. An action
        // without motors still gets 1.
        QCOMPARE(l.m, ids.empty() ? 1 : (int(ids.size()) - 1) / 8 + 1);
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("readBack");
        // An empty name is written as three zero bytes with length 3, yet reads back empty.
        QTest::newRow("empty: three zero bytes") << "" << QByteArray(3, '\0') << "";
        // 255 is the most the one-byte length can hold.
        QTest::newRow("255 bytes kept") << QString(255, 'x') << QByteArray(255, 'x') << QString(255, 'x');
        // 100 × 3 = 300 bytes, so the cut keeps 85 whole characters, which is 255 bytes.
        const QString han = QString(100, QChar(0x821E)); // 3 UTF-8 bytes each
        QTest::newRow("cut at a character boundary")
            << han << han.left(85).toUtf8() << han.left(85);
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, stored);
        auto tab = build({{frame(100, {{1, 1}})}});
        const Written w = writeNew(tab.get(), 0, 0, name);
        QVERIFY(w.ok);
        // Byte 19 holds the stored length, and the name bytes follow from byte 20.
        QCOMPARE(int(uchar(w.bytes[19])), stored.size());
        QCOMPARE(w.bytes.mid(20, stored.size()), stored);
        ReadBack r;
        readNew(w.bytes, r);
        QVERIFY(r.ok);
        QTEST(r.name, "readBack");
    }

    void writerRefuses_data()
    {
        QTest::addColumn<ActionSpec>("action");
        // 2 motors in use: one group of eight, whose one mask byte reaches id 64 only.
        QTest::newRow("id beyond the motor groups") << ActionSpec{{frame(100, {{1, 1}, {65, 1}})}};
        // An id may appear only once in a frame.
        QTest::newRow("same id twice") << ActionSpec{{frame(100, {{4, 1}, {4, 2}})}};
        QTest::newRow("negative angle") << ActionSpec{{frame(100, {{1, -1}})}};
        // Angles must fit in 0..65535.
        QTest::newRow("angle over 16 bits") << ActionSpec{{frame(100, {{1, 65536}})}};
        QTest::newRow("negative all time") << ActionSpec{{frame(-20, {{1, 1}})}};
        // All times must fit in 0..65535; 65,535 itself is written in roundTrip.
        QTest::newRow("all time over 16 bits") << ActionSpec{{frame(65536, {{1, 1}})}};
        auto wideAngles = motorRange(1, 124);
        wideAngles[0].second = 241; // 7 + 2 + 16 + 2 x 124 = 273 bytes
        QTest::newRow("package over 255 bytes, 16-bit") << ActionSpec{{frame(100, wideAngles)}};
        // 230 ids with one-byte angles give M = 29. That means 4 group-mask bytes, 29 motor-mask
        // bytes and 230 angles: 7 + 4 + 29 + 230 = 270 bytes.
        QTest::newRow("package over 255 bytes") << ActionSpec{{frame(100, motorRange(1, 230))}};
        // A bad frame in a later group fails the whole write, even though the earlier groups were
        // valid.
        QTest::newRow("refusal in a later group")
            << ActionSpec{{frame(100, {{1, 1}})}, {frame(100, {{2, 2}}), frame(100, {{3, -5}})}};
    }
    void writerRefuses()
    {
        QFETCH(ActionSpec, action);
        auto tab = build(action);
        const Written w = writeNew(tab.get());
        // Unlike the readers, a refusing writer replaces the caller's pointer with null and sets
        // len to 0.
        QVERIFY(!w.ok);
        QVERIFY(w.out == nullptr);
        QCOMPARE(w.len, 0);
    }

    void writerRefusesNullData()
    {
        const Written w = writeNew(nullptr);
        QVERIFY(!w.ok);
        QVERIFY(w.out == nullptr);
        QCOMPARE(w.len, 0);
    }

    void framePackage()
    {
        CTabConvertor convertor;
        auto tab = build({{frame(1000.9f, {{12, 7}, {2, 241}}), frame(100, {{0, 9}})}});
        _MYACTIONDATA* withMotors = tab->m_grouplist[0]->m_actionlist[0];
        char* out = g_sentinel;
        int len = -1;
        // The arguments are M, the frame, its number and then the outputs. The package is released
        // with std::free.
        QVERIFY(convertor.CreateFramePkgData(1, withMotors, 513, out, len));
        const QByteArray pkg(out, len);
        std::free(out);
        // Flags 1 (16-bit angles), number 513, 1000 ms, groups 1 and 2, ids 2 and 12.
        QCOMPARE(pkg.toHex(' '), hex("0E 0100 0102 E803 03 02 08 F100 0700").toHex(' '));

        _MYACTIONDATA read;
        QVERIFY(convertor.ReadFramePkgData(1, pkg.constData(), pkg.size(), &read));
        QCOMPARE(int(read.m_motorlist.size()), 2);
        QCOMPARE(read.m_motorlist[0]->nID, 2);
        QCOMPARE(read.m_motorlist[0]->nAngle, 241);
        QCOMPARE(read.m_motorlist[1]->nID, 12);
        // The time is read back as the run time: 1000.9 was written as 1000.
        QCOMPARE(read.m_fRunTime, 1000.0f);

        const struct { int m; _MYACTIONDATA* frame; int number; } refused[] = {
            {1, tab->m_grouplist[0]->m_actionlist[1], 1}, // only id 0: no motors
            {1, nullptr, 1},
            {0, withMotors, 1},
            {129, withMotors, 1},
            {1, withMotors, 0},
            {1, withMotors, 65536},
        };
        // M must lie in 1..128 and the number in 1..65535. A null frame, or one without a real
        // motor, is refused too, and every refusal sets out to null.
        for (const auto& r : refused) {
            out = g_sentinel;
            len = -1;
            QVERIFY(!convertor.CreateFramePkgData(r.m, r.frame, r.number, out, len));
            QVERIFY(out == nullptr);
            QCOMPARE(len, 0);
        }
    }

    // Signed angles are never written (flag bit 1 stays clear) but are read.
    void readSignedAngles_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QList<int>>("angles");
        // Flag bit 0 selects 16-bit angles and bit 1 signed ones. Mask 03 means ids 1 and 2, so FF
        // reads as 255 or as -1.
        QTest::newRow("8-bit unsigned") << hex("0B 0000 0100 6400 01 03 FF 10") << QList<int>{255, 16};
        QTest::newRow("8-bit signed") << hex("0B 0200 0100 6400 01 03 FF 10") << QList<int>{-1, 16};
        QTest::newRow("16-bit signed") << hex("0D 0300 0100 6400 01 03 FEFF 1000") << QList<int>{-2, 16};
        QTest::newRow("16-bit unsigned") << hex("0D 0100 0100 6400 01 03 FEFF 1000") << QList<int>{65534, 16};
    }
    void readSignedAngles()
    {
        QFETCH(QByteArray, package);
        QFETCH(QList<int>, angles);
        ActionTest::ExactBuffer pkg(package);
        _MYACTIONDATA read;
        QVERIFY(CTabConvertor().ReadFramePkgData(1, pkg.chars(), pkg.size, &read));
        QList<int> got;
        for (const __stMotorInfo* m : read.m_motorlist)
            got.append(m->nAngle);
        QCOMPARE(got, angles);
        QCOMPARE(read.m_motorlist[1]->nID, 2);
    }

    void frameLimit()
    {
        _MYTABDATA tab;
        auto* group = new _MYGROUPDATA;
        tab.m_grouplist.push_back(group);
        group->m_actionlist.reserve(65536);
        // 65,534 frames without motors write no package but still use up frame numbers. Only the
        // last frame, which has a motor, is written.
        for (int i = 0; i < 65534; ++i)
            group->m_actionlist.push_back(ActionTest::makeFrame(0, 20, 0));
        group->m_actionlist.push_back(ActionTest::makeFrame(0, 20, 1));

        Written w = writeNew(&tab);
        QVERIFY(w.ok);
        // Bytes 8-9 hold the frame count, 65,535.
        QCOMPARE(w.bytes.mid(8, 2), hex("FFFF"));
        const Layout l = layoutOf(w.bytes);
        // The number follows the package's length byte and its two flag bytes.
        QCOMPARE(w.bytes.mid(l.packagesStart + 3, 2), hex("FFFF")); // the last frame's number
        ReadBack r;
        readNew(w.bytes, r);
        QVERIFY(r.ok);
        QCOMPARE(int(r.tab.m_grouplist[0]->m_actionlist.size()), 1);

        // A 65,536th frame is refused, even though it too has just one motor.
        group->m_actionlist.push_back(ActionTest::makeFrame(0, 20, 1));
        w = writeNew(&tab);
        QVERIFY(!w.ok);
        QVERIFY(w.out == nullptr);
        QCOMPARE(w.len, 0);
    }

    void checkNewVersion()
    {
        // The check compares the first three bytes with "HTS", case included.
        char hts[] = "HTS";
        char first[] = "\0\0\0";
        char almost[] = "HTs";
        QVERIFY(CTabConvertor::checkHtsIsNewVersion(hts));
        QVERIFY(!CTabConvertor::checkHtsIsNewVersion(first));
        QVERIFY(!CTabConvertor::checkHtsIsNewVersion(almost));
        QVERIFY(!CTabConvertor::checkHtsIsNewVersion(nullptr));
        // When a length is given, fewer than three bytes are refused.
        QVERIFY(CTabConvertor::checkHtsIsNewVersion(hts, 3));
        QVERIFY(!CTabConvertor::checkHtsIsNewVersion(hts, 2));

        // A first-layout file starts with its zero record; it is not read as the second.
        _MYTABDATA tab;
        tab.m_grouplist.push_back(new _MYGROUPDATA);
        tab.m_grouplist[0]->m_actionlist.push_back(ActionTest::makeFrame(500, 1000, 20));
        CTabConvertor convertor;
        char* out = nullptr;
        int len = 0;
        QVERIFY(convertor.CreateHtsData(&tab, out, len));
        // First-layout output begins with its zero record, so it fails the tag check, and reading
        // it leaves no groups.
        QVERIFY(!CTabConvertor::checkHtsIsNewVersion(out));
        ReadBack r;
        readNew(QByteArray(out, len), r);
        delete[] out;
        QVERIFY(!r.ok);
        QVERIFY(r.tab.m_grouplist.empty());
    }

    void crcMismatch_data()
    {
        QTest::addColumn<int>("fromPackages"); // offset from the packages; -1: the CRC itself
        // Offset 5 is the low byte of the first package's time.
        QTest::newRow("package byte changed") << 5;
        // -2 picks the last package byte, which is a padding zero.
        QTest::newRow("padding byte changed") << -2;
        QTest::newRow("stored CRC changed") << -1;
    }
    void crcMismatch()
    {
        QFETCH(int, fromPackages);
        auto tab = build(sweepAction());
        QByteArray file = writeNew(tab.get(), 1, 2, "x").bytes;
        const Layout l = layoutOf(file);
        const int at = fromPackages == -1 ? l.sField + 4
                       : fromPackages == -2 ? l.packagesStart + l.s - 1
                                            : l.packagesStart + fromPackages;
        QCOMPARE(int(uchar(file[l.packagesStart + l.s - 1])), 0); // there is padding
        // Flipping bit 4 changes the byte, and the CRC is not recomputed.
        file[at] = char(file[at] ^ 0x10);
        ReadBack r;
        readNew(file, r);
        QVERIFY(!r.ok);
        QVERIFY(r.tab.m_grouplist.empty());
        // The head and the name come before the packages and are still read.
        QCOMPARE(int(r.head.nFirst), 1);
        QCOMPARE(r.name, QStringLiteral("x"));
    }

    // Structural faults with a CRC that matches, so that only the structure is at fault.
    void malformed_data()
    {
        QTest::addColumn<QString>("fault");
        for (const char* fault : {"version 3", "S not a multiple of 4", "S negative",
                                  "S past the end", "M zero", "M over 128",
                                  "package length past S", "package length short",
                                  "empty motor mask", "no group bit", "padding not zero",
                                  "zero package before the end"})
            QTest::newRow(fault) << QString(fault);
    }
    void malformed()
    {
        QFETCH(QString, fault);
        auto tab = build(sweepAction());
        QByteArray file = writeNew(tab.get()).bytes;
        const Layout l = layoutOf(file);
        const int nameLen = uchar(file[19]);
        int s = l.s;
        const int pkg = l.packagesStart; // the first package: ids 1 and 10, 16-bit
        // The first package has two group-mask bytes at +7 and +8, so its first motor-mask byte is
        // at +9. "S past the end" puts the package end 28 bytes before the file end, 4 bytes short
        // of the trailer.
        if (fault == "version 3")
            file[3] = 3;
        else if (fault == "S not a multiple of 4")
            s -= 1;
        else if (fault == "S negative")
            s = -4;
        else if (fault == "S past the end")
            s = file.size() - l.packagesStart - 28;
        else if (fault == "M zero")
            file[20 + nameLen] = 0;
        else if (fault == "M over 128")
            file[20 + nameLen] = char(129);
        else if (fault == "package length past S")
            file[pkg] = char(255);
        else if (fault == "package length short")
            file[pkg] = char(file[pkg] - 1);
        else if (fault == "empty motor mask")
            file[pkg + 9] = 0;
        else if (fault == "no group bit")
            file[pkg + 7] = 0;
        else if (fault == "padding not zero")
            file[pkg + l.s - 1] = 1;
        else if (fault == "zero package before the end") {
            // Four zero bytes added after the packages read as a package of length 0.
            s += 4;
            file.insert(pkg + l.s, QByteArray(4, '\0'));
        }
        // S is written back for every fault. For "S negative" and "S past the end" the old CRC
        // stays.
        putInt32(file, l.sField, s);
        fixCrc(file, l, s);
        ReadBack r;
        readNew(file, r);
        QVERIFY(!r.ok);
    }

    // Every prefix of a file is refused, and no change of a byte makes the reader read
    // outside the file (ASan); whatever it accepts is made of real motors.
    void truncationAndCorruptionSweep()
    {
        auto tab = build(sweepAction());
        const QByteArray file = writeNew(tab.get()).bytes;
        // Every shorter prefix, down to the empty one, must be refused.
        for (int n = 0; n < file.size(); ++n) {
            ReadBack r;
            readNew(file.left(n), r);
            QVERIFY2(!r.ok, qPrintable(QString("prefix of %1 bytes").arg(n)));
        }

        int accepted = 0;
        for (int at = 0; at < file.size(); ++at) {
            const uchar original = uchar(file[at]);
            // Each byte takes 0, 0xFF and its lowest and highest bit flipped, skipping any value
            // equal to the original.
            for (uchar value : {uchar(0), uchar(0xFF), uchar(original ^ 0x01), uchar(original ^ 0x80)}) {
                if (value == original)
                    continue;
                for (bool withCrc : {false, true}) {
                    QByteArray bad = file;
                    bad[at] = char(value);
                    // With the CRC recomputed over the changed file, the reader gets past the CRC
                    // to its structural checks.
                    if (withCrc) {
                        const Layout now = layoutOf(bad);
                        fixCrc(bad, now, now.s);
                    }
                    ReadBack r;
                    readNew(bad, r);
                    if (!r.ok)
                        continue;
                    ++accepted;
                    // Any accepted file must still give non-empty frames, times in 0..65535 and
                    // strictly ascending ids within 1..1024.
                    for (const _MYACTIONDATA* f : r.tab.m_grouplist.at(0)->m_actionlist) {
                        QVERIFY(!f->m_motorlist.empty());
                        QVERIFY(f->m_fAllTime >= 0 && f->m_fAllTime <= 65535);
                        int previous = 0;
                        for (const __stMotorInfo* m : f->m_motorlist) {
                            QVERIFY(m->nID > previous && m->nID <= 1024);
                            previous = m->nID;
                        }
                    }
                }
            }
        }
        // Changes of the caller's values and of the times pass (the CRC guards packages only).
        QVERIFY(accepted > 0);
    }

    // A project file goes through the project reader into this layout.
    void fromProjectFile()
    {
        const QString path = FixtureSet::path(QStringLiteral("project_v2_model16.aesx"));
        ActionTest::ExactBuffer data(NelvoTest::readFile(path));
        QVERIFY(data.size > 0);
        _MYTABDATA parsed;
        // The expectation comes from the project reader itself, so the test follows whatever the
        // fixture holds.
        QVERIFY(CAesParser().ParseHeader(data.get(), data.size, &parsed));
        ActionSpec expected;
        for (const _MYGROUPDATA* g : parsed.m_grouplist) {
            expected.append(QVector<FrameSpec>());
            for (const _MYACTIONDATA* f : g->m_actionlist) {
                FrameSpec spec{f->m_fRunTime, f->m_fAllTime, {}};
                for (const __stMotorInfo* m : f->m_motorlist)
                    spec.motors.append({m->nID, m->nAngle});
                expected.last().append(spec);
            }
        }
        QVERIFY(!expectedFrames(expected).empty());

        CTabConvertor convertor;
        char* out = nullptr;
        int len = 0;
        // The path overload reads the project and writes the second layout with the given caller
        // ints and name. Its buffer is released with std::free.
        QVERIFY(convertor.CreateHtsDataFromAes(path, 5, 6, QStringLiteral("Wave"), out, len));
        const QByteArray file(out, len);
        std::free(out);
        ReadBack r;
        readNew(file, r);
        QVERIFY(r.ok);
        compareFrames(r.tab, expectedFrames(expected));
        QCOMPARE(int(r.head.nFirst), 5);
        QCOMPARE(r.name, QStringLiteral("Wave"));

        out = g_sentinel;
        len = 7;
        // Read failures leave out and len untouched.
        QVERIFY(!convertor.CreateHtsDataFromAes(QStringLiteral("/nonexistent/x.aesx"), 0, 0, "n", out, len));
        QVERIFY(out == g_sentinel);
        QCOMPARE(len, 7);
        const QString garbage = m_files.filePath("htsv2_garbage.aesx");
        QVERIFY(NelvoTest::writeFile(garbage, "not a project, not at all"));
        QVERIFY(!convertor.CreateHtsDataFromAes(garbage, 0, 0, "n", out, len));
        QVERIFY(out == g_sentinel);
        QFile::remove(garbage);
    }

    // A script goes through the script reader into this layout: frames in flattened order.
    void fromScriptFile()
    {
        // Writes one Move line with 20 angles of k × angleStep, then run and all.
        auto moveLine = [](int angleStep, int run, int all) {
            QStringList values;
            for (int k = 1; k <= 20; ++k)
                values << QString::number(k * angleStep);
            values << QString::number(run) << QString::number(all);
            return QStringLiteral("    Move(%1)\n").arg(values.join(QStringLiteral(", "))).toUtf8();
        };
        const QString path = m_files.filePath("htsv2_script.tab");
        // Main calls A before its own Move, so A's 400 ms frame comes first and Main's 600 ms
        // frame second, for 1000 ms in all.
        QVERIFY(NelvoTest::writeFile(path, "function Main()\n    A()\n" + moveLine(3, 200, 600)
                                               + "end\nfunction A()\n" + moveLine(11, 300, 400)
                                               + "end\n"));
        // motorRange supplies ids 1..20, and the loop below replaces their angles with k × 11.
        // Main's frame gets angles of k × 3.
        ActionSpec expected{{frame(400, motorRange(1, 20, 0), 300)}, {frame(600, {}, 200)}};
        for (int k = 1; k <= 20; ++k) {
            expected[0][0].motors[k - 1].second = k * 11;
            expected[1][0].motors.append({k, k * 3});
        }

        CTabConvertor convertor;
        char* out = nullptr;
        int len = 0;
        QVERIFY(convertor.CreateHtsDataFromTab(path, 7, 8, QStringLiteral("Dance"), out, len));
        const QByteArray file(out, len);
        std::free(out);
        ReadBack r;
        readNew(file, r);
        QVERIFY(r.ok);
        compareFrames(r.tab, expectedFrames(expected));
        QCOMPARE(int(r.head.nFirst), 7);
        QCOMPARE(int(r.head.nSecond), 8);
        QCOMPARE(int(r.head.nTotalTime), 1000);
        QCOMPARE(r.name, QStringLiteral("Dance"));

        // A script that does not read leaves out alone; one the writer refuses (an angle
        // below 0) gives no buffer.
        out = g_sentinel;
        len = 7;
        QVERIFY(!convertor.CreateHtsDataFromTab(QStringLiteral("/nonexistent/x.tab"), 0, 0, "n", out, len));
        QVERIFY(out == g_sentinel);
        QCOMPARE(len, 7);
        QVERIFY(NelvoTest::writeFile(path, "function Main()\n    Move(-5, 10)\nend\n"));
        QVERIFY(!convertor.CreateHtsDataFromTab(path, 0, 0, "n", out, len));
        QVERIFY(!out);
        QCOMPARE(len, 0);
        QFile::remove(path);
    }
};

NELVO_TEST_MAIN(TestHtsNewVersion)
#include "tst_htsnewversion.moc"
