// ".hts" robot files: byte layout, time bytes and carries, limits, the total-time reader
// and CRC-32.
#include "ActionTestSupport.h"
#include "Crc32.h"
#include "FixtureSet.h"
#include "HtsParser.h"
#include "NelvoTest.h"
#include "TabConvertor.h"

#include <QtTest>

using ActionTest::makeFrame;

namespace {

// Decodes a hex string after dropping its spaces, so expected bytes can be written grouped by
// field.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Builds one 33-byte frame record: the head bytes, 20 angle bytes of 0x5A (90, the angle each
// worked-example motor gets) and the tail. In the rows, head byte 3 is 03 on the last frame and 01
// before it. Bytes 4-5 hold the frame count and bytes 6-7 the 1-based frame number, both
// little-endian. Tail byte 28 is run / 20 ms (500 gives 0x19), and byte 31 is the checksum.
QByteArray frameRecord(const char* head, const char* tail)
{
    return hex(head) + QByteArray(20, char(0x5A)) + hex(tail);
}

// Builds the closing 33-byte record: 29 zeros, the total all time in ms as three little-endian
// bytes (E8 03 00 is 1000, 0C 08 00 is 2060), and one zero.
QByteArray trailer(const char* timeBytes)
{
    return QByteArray(29, '\0') + hex(timeBytes) + QByteArray(1, '\0');
}

struct HtsResult
{
    bool ok = false;
    QByteArray bytes;
    bool hasBuffer = false;
};

// len starts at -1. The bytes are copied only when out was set, and the buffer is then released
// with delete[].
HtsResult writeHts(const _MYTABDATA& tab)
{
    CTabConvertor convertor;
    char* out = nullptr;
    int len = -1;
    HtsResult r;
    r.ok = convertor.CreateHtsData(&tab, out, len);
    r.hasBuffer = out != nullptr;
    if (out)
        r.bytes = QByteArray(out, len);
    delete[] out;
    return r;
}

} // namespace

class TestHtsFile : public QObject
{
    Q_OBJECT

private slots:
    void workedExamples_data()
    {
        QTest::addColumn<QList<float>>("allTimes");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray zero(33, '\0');
        // One frame of 1000 ms: time byte 30 is 0x30, because 1000 - 40 = 960 ms makes 48 steps of
        // 20 ms.
        QTest::newRow("one frame") << QList<float>{1000}
                                   << zero + frameRecord("FBBF01 03 0100 0100", "19 00 30 57 ED")
                                          + trailer("E8 03 00");
        // The first frame has 1030 - 40 = 990 ms, which is 49 steps (0x31) with 10 ms left over.
        // The second frame adds that 10 ms carry to its own 10 ms remainder and writes 50 steps
        // (0x32).
        QTest::newRow("two frames, carry") << QList<float>{1030, 1030}
                                           << zero + frameRecord("FBBF01 01 0200 0100", "19 00 31 57 ED")
                                                  + frameRecord("FBBF01 03 0200 0200", "19 00 32 5B ED")
                                                  + trailer("0C 08 00");
    }
    void workedExamples()
    {
        QFETCH(QList<float>, allTimes);
        QFETCH(QByteArray, expected);
        _MYTABDATA tab;
        auto* group = new _MYGROUPDATA(QStringLiteral("g"));
        tab.m_grouplist.push_back(group);
        for (float all : allTimes)
            group->m_actionlist.push_back(makeFrame(500, all, 20, 90));
        const HtsResult r = writeHts(tab);
        QVERIFY(r.ok);
        // A leading zero record and the closing record surround the frame records, giving 33 ×
        // (frames + 2) bytes.
        QCOMPARE(r.bytes.size(), 33 * (allTimes.size() + 2));
        QCOMPARE(r.bytes.toHex(' '), expected.toHex(' '));
    }

    // Byte 29/30 of a frame for an all time, starting from given carries.
    void timeBytes_data()
    {
        QTest::addColumn<int>("allMs");
        QTest::addColumn<int>("lowIn");
        QTest::addColumn<int>("highIn");
        QTest::addColumn<int>("byte29");
        QTest::addColumn<int>("byte30");
        QTest::addColumn<int>("lowOut");
        QTest::addColumn<int>("highOut");
        QTest::addColumn<int>("adjusted");
        QTest::newRow("10 ms forced to one step") << 10 << 0 << 0 << 0 << 1 << 10 << 0 << 10;
        // 59 ms is below 60 and stays 59: two steps (40 ms), with 19 ms kept in the low carry.
        QTest::newRow("59 ms not reduced") << 59 << 0 << 0 << 0 << 2 << 19 << 0 << 59;
        // In these rows, times of 60 ms and more come back 40 ms less, so 60 ms becomes 20 ms, one
        // step.
        QTest::newRow("60 ms becomes 20") << 60 << 0 << 0 << 0 << 1 << 0 << 0 << 20;
        QTest::newRow("1000 ms") << 1000 << 0 << 0 << 0 << 0x30 << 0 << 0 << 960;
        // 990 ms is 49 steps plus 10 ms. With 10 ms already carried in, that makes one more step,
        // 0x32, and the carry empties.
        QTest::newRow("low carry pays a step") << 1030 << 10 << 0 << 0 << 0x32 << 0 << 0 << 990;
        QTest::newRow("5160 ms: 01 01") << 5160 << 0 << 0 << 1 << 1 << 0 << 0 << 5120;
        QTest::newRow("high carry pays a step") << 5215 << 7 << 5 << 1 << 3 << 7 << 0 << 5175;
        QTest::newRow("long frame feeds high carry") << 5179 << 0 << 0 << 1 << 1 << 0 << 19 << 5139;
        QTest::newRow("byte 30 wraps, never into 29") << 5159 << 1 << 0 << 0 << 1 << 0 << 0 << 5119;
    }
    void timeBytes()
    {
        QFETCH(int, allMs);
        QFETCH(int, lowIn);
        QFETCH(int, highIn);
        CTabConvertor convertor;
        // The frame values are 20 angles, then run, then all. values[21] is written back as the
        // adjusted time.
        int values[22];
        for (int k = 0; k < 20; ++k)
            values[k] = 90;
        values[20] = 500;
        values[21] = allMs;
        int carry[2] = {lowIn, highIn};
        convertor.GetHtsFrameData(2, 5, 3, values, 22, carry);
        const unsigned char* b = convertor.HtsFrameBytes();
        QTEST(int(b[29]), "byte29");
        QTEST(int(b[30]), "byte30");
        QTEST(carry[0], "lowOut");
        QTEST(carry[1], "highOut");
        QTEST(values[21], "adjusted");
        // Byte 31 must equal the low byte of the sum of bytes 2 to 30, and byte 28 is 500 / 20 =
        // 25.
        unsigned sum = 0;
        for (int i = 2; i <= 30; ++i)
            sum += b[i];
        QCOMPARE(int(b[31]), int(sum & 0xFF));
        QCOMPARE(int(b[28]), 25);
    }

    void anglesComeFromTheFirstTwentyRecords_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("16 records, 90 after") << 16;
        QTest::newRow("22 records, first 20") << 22;
    }
    void anglesComeFromTheFirstTwentyRecords()
    {
        QFETCH(int, records);
        _MYTABDATA tab;
        auto* group = new _MYGROUPDATA;
        tab.m_grouplist.push_back(group);
        auto* frame = makeFrame(500, 1000, records);
        // Angles 300 and up exceed a byte, so 300 is stored as 44.
        for (int k = 0; k < records; ++k)
            frame->m_motorlist[size_t(k)]->nAngle = 300 + k; // low 8 bits stored
        group->m_actionlist.push_back(frame);
        const HtsResult r = writeHts(tab);
        QVERIFY(r.ok);
        for (int k = 0; k < 20; ++k) {
            // Records past the twentieth are left out, and missing ones are written as 90.
            const int expected = k < records ? ((300 + k) & 0xFF) : 90;
            QCOMPARE(int(uchar(r.bytes[33 + 8 + k])), expected);
        }
    }

    void frameLimit()
    {
        _MYTABDATA tab;
        auto* group = new _MYGROUPDATA;
        tab.m_grouplist.push_back(group);
        // 65,535 frames is the most that the two-byte count and frame number can hold.
        group->m_actionlist.reserve(65536);
        for (int i = 0; i < 65535; ++i)
            group->m_actionlist.push_back(makeFrame(20, 20, 0));

        HtsResult r = writeHts(tab);
        QVERIFY(r.ok);
        // 33 × (65,535 + 2) = 2,162,721 bytes.
        QCOMPARE(r.bytes.size(), 2162721);
        // The last frame record starts after the zero record and 65,534 other frames, at 33 ×
        // 65,535.
        const int last = 33 * 65535;
        // The last frame's byte 3 is 03, and its count and number both read FFFF.
        QCOMPARE(r.bytes.mid(last + 3, 5).toHex(), QByteArray("03ffffffff"));

        // A 65,536th frame is refused, and out and len keep the values they had.
        group->m_actionlist.push_back(makeFrame(20, 20, 0));
        CTabConvertor convertor;
        char* out = nullptr;
        int len = -7;
        QVERIFY(!convertor.CreateHtsData(&tab, out, len));
        QVERIFY(out == nullptr);
        QCOMPARE(len, -7);
    }

    void fromProject_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("totalMs");
        QTest::newRow("written by CreateAesData") << "project_v2_model16.aesx" << 3 << 1870;
        QTest::newRow("version 1, scale 10") << "project_v1.aes" << 2 << 120;
    }
    void fromProject()
    {
        QFETCH(QString, fixture);
        QFETCH(int, frames);
        QFETCH(int, totalMs);
        // ExactBuffer holds a writable heap copy of exactly the file. The project reader changes
        // version-1 data in place, which the last check of this test shows.
        ActionTest::ExactBuffer data(NelvoTest::readFile(FixtureSet::path(fixture)));
        QVERIFY(data.size > 0);
        CTabConvertor convertor;
        char* out = nullptr;
        int len = 0;
        QVERIFY(convertor.CreateHtsDataFromAes(data.chars(), (unsigned long long)data.size, out, len));
        const QByteArray hts(out, len);
        delete[] out;
        QCOMPARE(hts.size(), 33 * (frames + 2));
        int seconds = 0;
        // The total-time reader gives whole seconds: 1870 ms gives 1 and 120 ms gives 0. The exact
        // milliseconds are in the low three of the last four bytes.
        QVERIFY(CHtsParser::getActTotalTime(hts.constData(), hts.size(), seconds));
        QCOMPARE(seconds, totalMs / 1000);
        const QByteArray t = hts.right(4);
        QCOMPARE(int(uchar(t[0])) | (int(uchar(t[1])) << 8) | (int(uchar(t[2])) << 16), totalMs);
        // Version-1 data is upgraded while it is read.
        QCOMPARE(int(data.get()[13]), 2);
    }

    void versionOneRunTimeBecomesAllTime()
    {
        ActionTest::ExactBuffer data(NelvoTest::readFile(FixtureSet::path("project_v1.aes")));
        CTabConvertor convertor;
        char* out = nullptr;
        int len = 0;
        QVERIFY(convertor.CreateHtsDataFromAes(data.chars(), (unsigned long long)data.size, out, len));
        // Frame 1: run 3.0, all 8.0 units at 10 ms: run becomes 80 ms -> byte 28 = 4.
        QCOMPARE(int(uchar(out[33 + 28])), 4);
        QCOMPARE(int(uchar(out[33 + 30])), 2); // 80 - 40 = 40 ms
        delete[] out;
    }

    void fromProjectFailures()
    {
        CTabConvertor convertor;
        char sentinel[1];
        char* out = sentinel;
        int len = 5;
        // A null buffer with a non-zero size is refused, and out keeps the sentinel.
        QVERIFY(!convertor.CreateHtsDataFromAes(nullptr, 10, out, len));
        QVERIFY(out == sentinel);

        ActionTest::ExactBuffer garbage(QByteArray("not a project at all, not at all"));
        QVERIFY(!convertor.CreateHtsDataFromAes(garbage.chars(), (unsigned long long)garbage.size, out, len));
        QVERIFY(out == sentinel);
        QCOMPARE(len, 5);

        // Parses, but no group has a frame: nothing to write.
        _MYTABDATA empty;
        empty.m_grouplist.push_back(new _MYGROUPDATA(QStringLiteral("a")));
        empty.m_grouplist.push_back(new _MYGROUPDATA(QStringLiteral("b")));
        char* project = nullptr;
        int projectLen = 0;
        QVERIFY(convertor.CreateAesData(&empty, project, projectLen));
        out = nullptr;
        len = 99;
        // Unlike the refusals above, a project that parses but has no frame sets out to null and
        // len to 0.
        QVERIFY(!convertor.CreateHtsDataFromAes(project, (unsigned long long)projectLen, out, len));
        QVERIFY(out == nullptr);
        QCOMPARE(len, 0);
        delete[] project;

        // The path overload refuses a missing file.
        QVERIFY(!convertor.CreateHtsDataFromAes(QStringLiteral("/nonexistent/x.aesx"), out, len));
    }

    void totalTime_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("seconds");
        // The reader takes the last four bytes as a little-endian ms count and divides it by 1000.
        QTest::newRow("33 bytes, 1000 ms") << QByteArray(29, '\0') + hex("E8030000") << true << 1;
        // Fewer than 33 bytes is refused, and seconds is set to -1.
        QTest::newRow("32 bytes") << QByteArray(28, '\0') + hex("E8030000") << false << -1;
        // All four bytes set give 0 seconds, not a negative count.
        QTest::newRow("ends in -1") << QByteArray(29, '\0') + hex("FFFFFFFF") << true << 0;
        // 66 bytes make two records, and 0x3039 = 12,345 ms gives 12 s.
        QTest::newRow("12.345 s") << QByteArray(62, '\0') + hex("39300000") << true << 12;
    }
    void totalTime()
    {
        QFETCH(QByteArray, bytes);
        ActionTest::ExactBuffer data(bytes);
        // 77 is overwritten in every row, so the reader sets seconds both on success and on
        // refusal.
        int seconds = 77;
        QTEST(CHtsParser::getActTotalTime(data.chars(), data.size, seconds), "ok");
        QTEST(seconds, "seconds");
    }
    void totalTimeOfNull()
    {
        int seconds = 77;
        QVERIFY(!CHtsParser::getActTotalTime(nullptr, 100, seconds));
        QCOMPARE(seconds, -1);
    }

    void crc32()
    {
        QByteArray check("123456789");
        auto* p = reinterpret_cast<unsigned char*>(check.data());
        // 0xCBF43926 is the well-known CRC-32 check value for "123456789".
        QCOMPARE(crc32_standard(p, 9), 0xCBF43926u);
        // Chained custom runs equal the standard value once inverted.
        const unsigned part = crc32_custom(0xFFFFFFFFu, p, 4);
        QCOMPARE(crc32_custom(part, p + 4, 5) ^ 0xFFFFFFFFu, 0xCBF43926u);
        // Empty input gives 0 from the standard form, and the custom form returns its seed
        // unchanged.
        QCOMPARE(crc32_standard(p, 0), 0u);
        QCOMPARE(crc32_custom(0x1234u, p, 0), 0x1234u);
        // Building the table again does not change the result.
        init_crc_table();
        QCOMPARE(crc32_standard(p, 9), 0xCBF43926u);
    }
};

NELVO_TEST_MAIN(TestHtsFile)
#include "tst_htsfile.moc"
