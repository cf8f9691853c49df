// Project writer: the worked examples, ids and times, robot model sizes, 60-byte names,
// the round trip through the reader, and the committed fixtures.
#include "ActionTestSupport.h"
#include "AesParser.h"
#include "FixtureSet.h"
#include "NelvoTest.h"
#include "TabConvertor.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using ActionTest::makeFrame;

namespace {

// Copies four bytes with memcpy, so odd offsets such as 13 or 21 read without an unaligned access.
// The value comes out in host byte order, and nothing checks that offset + 4 stays inside b.
int int32At(const QByteArray& b, int offset)
{
    int v;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

// Makes the same four-byte copy as int32At, read as a float. The group and frame times below are
// stored this way, in units of 10 ms.
float floatAt(const QByteArray& b, int offset)
{
    float v;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

// Low halves of the 60-byte name field, checking that every high half is zero.
QByteArray nameAt(const QByteArray& b, int offset, int* terminatorAt = nullptr)
{
    // Builds the name from the even bytes of 30 two-byte units. For "Main" the units hold M, a, i,
    // n and then zeros, so end becomes 4 and the result is "Main". A non-zero odd byte, or a
    // non-zero even byte after the first zero, returns a marker string instead, and that string
    // fails the comparison.
    QByteArray name;
    int end = -1;
    for (int i = 0; i < 30; ++i) {
        if (b[offset + 2 * i + 1] != '\0')
            return QByteArray("<high half set>");
        const char low = b[offset + 2 * i];
        if (low == '\0' && end < 0)
            end = i;
        if (end < 0)
            name += low;
        else if (low != '\0')
            return QByteArray("<bytes after the terminator>");
    }
    // terminatorAt receives the index of the first zero unit. It gets -1 when all 30 units hold
    // characters, as they do for a 30-byte name.
    if (terminatorAt)
        *terminatorAt = end;
    return name;
}

// Converts a script on disk and copies the buffer before releasing it with delete[]. When no
// buffer comes back, out stays null and the result is an empty array; ok carries the converter's
// own result.
QByteArray convertScript(const QString& path, bool* ok = nullptr)
{
    CTabConvertor convertor;
    char* out = nullptr;
    int len = 0;
    const bool done = convertor.CreateAesData(path, out, len);
    if (ok)
        *ok = done;
    const QByteArray bytes = out ? QByteArray(out, len) : QByteArray();
    delete[] out;
    return bytes;
}

// Converts groups held in memory. Returns an empty array on failure, so tests can check isEmpty().
QByteArray convertRecords(const _MYTABDATA& tab)
{
    CTabConvertor convertor;
    char* out = nullptr;
    int len = 0;
    if (!convertor.CreateAesData(&tab, out, len))
        return QByteArray();
    const QByteArray bytes(out, len);
    delete[] out;
    return bytes;
}

// Offsets of the first group record and its first frame record in converter output.
constexpr int kGroup = 73;
// Each record starts with its own length and is preceded by a four-byte copy of that length. The
// group's fixed fields end at kGroup + 80, where the frame's length prefix sits, so kFrame = 73 +
// 84 = 157.
constexpr int kFrame = 157;

} // namespace

class TestAesWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files; // the scripts the tests write

private slots:
    // Resets to model 0, the "no model" case, after every test, so pose sizes in one test never
    // depend on the test before it.
    void cleanup() { ActionTest::setRobotModel(0); }

    void scriptWorkedExample_data()
    {
        QTest::addColumn<int>("motors");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("poseLen");
        QTest::addColumn<int>("frameLen");
        QTest::addColumn<int>("groupLen");
        QTest::addColumn<int>("blockLen");
        // Each of the six values in the first row is 128 bytes larger than in the second: 16
        // motors × 8 bytes (id and angle). The 4-byte pose length remains even with no model.
        QTest::newRow("16-motor model") << 16 << 379 << 132 << 212 << 306 << 318;
        QTest::newRow("no model") << 0 << 251 << 4 << 84 << 178 << 190;
    }
    void scriptWorkedExample()
    {
        QFETCH(int, motors);
        QFETCH(int, total);
        QFETCH(int, poseLen);
        QFETCH(int, frameLen);
        QFETCH(int, groupLen);
        QFETCH(int, blockLen);
        QVERIFY(ActionTest::setRobotModel(motors));
        bool ok = false;
        const QByteArray b = convertScript(FixtureSet::path("move_in_main.tab"), &ok);
        QVERIFY(ok);
        QCOMPARE(b.size(), total);
        QCOMPARE(int32At(b, 0), total);
        // The nine-byte tag follows the total length. Offset 13 holds the version, which the
        // writer sets to 2.
        QCOMPARE(b.mid(4, 9), QByteArray("vex-nelvo"));
        QCOMPARE(int32At(b, 13), 2);
        QCOMPARE(int32At(b, 17), 3);
        // time block {10, C = 6}, empty music block
        const int expectedHead[] = {0, 8, 10, 6, 4, 8, 8, 0, 1, blockLen, blockLen, 1, groupLen, groupLen, 1};
        // The fifteen ints from offset 21 run up to the group record. Entries 9 and 10 are the
        // block length and its copy, entries 12 and 13 are the group length and its copy (entry 13
        // is at kGroup), and entry 14, at kGroup + 4, is group id 1.
        for (int i = 0; i < 15; ++i)
            QCOMPARE(int32At(b, 21 + 4 * i), expectedHead[i]);
        // Group start and end are in 10 ms units: 0 to 100, which is the single frame's all time
        // of 1000 ms.
        QCOMPARE(floatAt(b, kGroup + 8), 0.f);
        QCOMPARE(floatAt(b, kGroup + 12), 100.f);
        QCOMPARE(nameAt(b, kGroup + 16), QByteArray("Main"));
        QCOMPARE(int32At(b, kGroup + 76), 1);
        QCOMPARE(int32At(b, kFrame - 4), frameLen);
        QCOMPARE(int32At(b, kFrame), frameLen);
        QCOMPARE(int32At(b, kFrame + 4), 2);
        QCOMPARE(floatAt(b, kFrame + 8), 50.f);
        QCOMPARE(floatAt(b, kFrame + 12), 100.f);
        QCOMPARE(nameAt(b, kFrame + 16), QByteArray("Action"));
        // The pose length is written twice, at +76 and +80, and the pose entries start at +84.
        QCOMPARE(int32At(b, kFrame + 76), poseLen);
        QCOMPARE(int32At(b, kFrame + 80), poseLen);
        // Each pose entry is 8 bytes, id then angle. The script's motors carry id k + 1 and angle
        // k + 1.
        for (int k = 0; k < motors; ++k) {
            QCOMPARE(int32At(b, kFrame + 84 + 8 * k), k + 1);
            QCOMPARE(int32At(b, kFrame + 88 + 8 * k), k + 1);
        }
        // The frame record ends at kFrame + frameLen. A length-prefixed string follows it and ends
        // the file: 157 + 212 + 4 + 6 = 379 with 16 motors, and 157 + 84 + 10 = 251 without a
        // model.
        const int ext = kFrame + frameLen;
        QCOMPARE(int32At(b, ext), 6);
        QCOMPARE(b.mid(ext + 4), QByteArray("motion"));
    }

    void idsAndGroupTimes()
    {
        _MYTABDATA tab;
        auto* a = new _MYGROUPDATA(QStringLiteral("A"));
        a->m_actionlist = {makeFrame(100, 1000, 2), makeFrame(200, 1499.5f, 2)};
        auto* b = new _MYGROUPDATA(QStringLiteral("B"));
        b->m_actionlist = {makeFrame(10, 20, 2), makeFrame(30, 40, 2)};
        tab.m_grouplist = {a, b};
        const QByteArray d = convertRecords(tab);
        QVERIFY(!d.isEmpty());
        // With no model the pose is only its own 4-byte length.
        const int poseLen = 4; // no model
        // One frame entry is its length prefix, the 80 fixed bytes and the pose: 4 + 80 + 4 = 88.
        // Frame ids therefore sit 88 bytes apart, starting at firstGroup + 88.
        const int frameEntry = 4 + 80 + poseLen;
        const int firstGroup = kGroup;
        // The first group's length counts from the group's own start. Adding that length reaches
        // the second group's length prefix, and 4 more bytes reach the second record.
        const int secondGroup = firstGroup + int32At(d, firstGroup) + 4;
        // Ids run through groups and frames as one sequence: group A is 1, its frames are 2 and 3,
        // group B is 4, and its frames are 5 and 6.
        QCOMPARE(int32At(d, firstGroup + 4), 1);
        QCOMPARE(int32At(d, firstGroup + 88), 2);
        QCOMPARE(int32At(d, firstGroup + 88 + frameEntry), 3);
        QCOMPARE(int32At(d, secondGroup + 4), 4);
        QCOMPARE(int32At(d, secondGroup + 88), 5);
        QCOMPARE(int32At(d, secondGroup + 88 + frameEntry), 6);
        // Each frame adds ceilf(all) ms: 1000 + 1500; the second group starts there.
        QCOMPARE(floatAt(d, firstGroup + 12), 250.f);
        QCOMPARE(floatAt(d, secondGroup + 8), 250.f);
        // The second group ends at (2500 + 20 + 40) / 10 = 256.
        QCOMPARE(floatAt(d, secondGroup + 12), 256.f);
        QCOMPARE(floatAt(d, firstGroup + 80 + 4 + 12), 100.f);   // all / 10
        QCOMPARE(floatAt(d, firstGroup + 80 + 4 + 8), 10.f);     // run / 10
        QCOMPARE(int32At(d, 21 + 12), 8); // C: ceilf(2.5595 s) + 5
    }

    void scriptWithoutMain()
    {
        const QString path = m_files.filePath("nomain.tab");
        QVERIFY(NelvoTest::writeFile(path, "function Other()\n    Move(1, 2)\nend\n"));
        bool ok = false;
        const QByteArray d = convertScript(path, &ok);
        QVERIFY(ok);
        // Without a Main function the output is 69 bytes, shorter than kGroup, so no group record
        // is written. C is then 5, which is ceilf(0) + 5.
        QCOMPARE(d.size(), 69);
        QCOMPARE(int32At(d, 21 + 12), 5);
        QCOMPARE(int32At(d, 53 + 4), 8);
        QCOMPARE(int32At(d, 53 + 12), 0);
    }

    void modelLargerThanScript()
    {
        // With 22 motors the model outnumbers the script's motors, and the pose is sized by the
        // model: 8 × 22 + 4 = 180 bytes. The twentieth entry still has id 20, and entries 20 and
        // 21 are zero in both id and angle.
        QVERIFY(ActionTest::setRobotModel(22));
        const QByteArray d = convertScript(FixtureSet::path("move_in_main.tab"));
        QCOMPARE(int32At(d, kFrame + 76), 8 * 22 + 4);
        QCOMPARE(int32At(d, kFrame + 84 + 8 * 19), 20);
        for (int k = 20; k < 22; ++k) {
            QCOMPARE(int32At(d, kFrame + 84 + 8 * k), 0);
            QCOMPARE(int32At(d, kFrame + 88 + 8 * k), 0);
        }
    }

    void scriptFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << "/nonexistent/a.tab";
        QTest::newRow("call cycle") << FixtureSet::path("cycle.tab");
    }
    void scriptFailures()
    {
        QFETCH(QString, path);
        CTabConvertor convertor;
        // The sentinel and len = 3 show that a failed conversion leaves both outputs as they were.
        // Both rows fail: a missing file, and a script whose functions call each other in a cycle.
        char sentinel[1];
        char* out = sentinel;
        int len = 3;
        QVERIFY(!convertor.CreateAesData(path, out, len));
        QVERIFY(out == sentinel);
        QCOMPARE(len, 3);
        _MYTABDATA* none = nullptr;
        // The in-memory overload refuses a null record set as well.
        QVERIFY(!convertor.CreateAesData(none, out, len));
    }

    // A long script with a large model would make more than 2 GiB of project data, which
    // int32 lengths cannot describe: refused before anything is allocated.
    void outputPastTwoGigabytesIsRefused()
    {
        QVERIFY(ActionTest::setRobotModel(4100)); // 65,535 frames x 32,888 bytes > 2^31 - 1
        QByteArray script = "function Main()\n";
        // Each Move line makes one frame of 4 + 80 + 4 + 8 × 4100 = 32,888 bytes. 65,535 such
        // frames come to 2,155,315,080 bytes.
        for (int i = 0; i < CTabParser::kMaxTokens; ++i)
            script += "    Move(1)\n";
        script += "end\n";
        const QString path = m_files.filePath("aeswriter_long.tab");
        QVERIFY(NelvoTest::writeFile(path, script));
        CTabConvertor convertor;
        char sentinel[1];
        char* out = sentinel;
        int len = 3;
        // The refusal leaves out and len untouched, as the other failures do.
        QVERIFY(!convertor.CreateAesData(path, out, len));
        QVERIFY(out == sentinel);
        QCOMPARE(len, 3);
        QFile::remove(path);
    }

    // Names are cut to 30 UTF-8 bytes on a character boundary.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("stored");
        const QString han = QString::fromUtf8("\xe4\xb8\xad"); // 3 bytes
        const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80"); // 4 bytes
        QTest::newRow("short") << "abc" << QByteArray("abc");
        QTest::newRow("exactly 30") << QString(30, 'x') << QByteArray(30, 'x');
        QTest::newRow("31 cut to 30") << QString(31, 'x') << QByteArray(30, 'x');
        // 27 + 3 = 30 bytes fits exactly. The next two rows would need 31 and 32 bytes, so the
        // three-byte character is dropped whole rather than split.
        QTest::newRow("multi-byte ends at 30") << QString(27, 'a') + han << QByteArray(27, 'a') + han.toUtf8();
        QTest::newRow("multi-byte would straddle") << QString(28, 'a') + han << QByteArray(28, 'a');
        QTest::newRow("multi-byte would pass") << QString(29, 'a') + han << QByteArray(29, 'a');
        // Eight four-byte characters need 32 bytes. Seven fill 28, and an eighth would pass 30.
        QTest::newRow("four-byte characters") << QString(8, 'q').replace("q", smile) << smile.repeated(7).toUtf8();
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, stored);
        _MYTABDATA tab;
        auto* g = new _MYGROUPDATA(name);
        g->m_actionlist.push_back(makeFrame(10, 20, 0));
        tab.m_grouplist.push_back(g);
        const QByteArray d = convertRecords(tab);
        // Starts at -2, so the check below also shows that nameAt wrote the value.
        int terminator = -2;
        QCOMPARE(nameAt(d, kGroup + 16, &terminator), stored);
        // A 30-byte name fills every unit and leaves no zero, which gives -1. A shorter name ends
        // with a zero at its byte length.
        QCOMPARE(terminator, stored.size() == 30 ? -1 : stored.size());
        QCOMPARE(int32At(d, kGroup + 76), 1); // the next field is intact

        _MYTABDATA back;
        // The project reader must give back exactly the text that the stored bytes decode to as
        // UTF-8, so no half character is left at the end of a cut name.
        QVERIFY(CAesParser().ParseHeader(reinterpret_cast<unsigned char*>(const_cast<char*>(d.constData())),
                                         d.size(), &back));
        QCOMPARE(back.m_grouplist[0]->m_strName, QString::fromUtf8(stored));
    }

    void roundTrip()
    {
        QVERIFY(ActionTest::setRobotModel(16));
        _MYTABDATA tab;
        // These are run and all pairs in ms. Each frame picks a pair by (g + f) % 5, so
        // neighbouring frames differ.
        const float times[][2] = {{20, 20}, {333, 1000}, {1234, 5160}, {0, 60}, {500, 777}};
        for (int g = 0; g < 3; ++g) {
            // The é takes two UTF-8 bytes, so names also carry non-ASCII text through the writer
            // and the reader.
            auto* group = new _MYGROUPDATA(QStringLiteral("Group %1 \u00e9").arg(g));
            for (int f = 0; f < g + 2; ++f) {
                const auto& t = times[(g + f) % 5];
                auto* frame = makeFrame(t[0], t[1], 16);
                for (int k = 0; k < 16; ++k) {
                    // Ids descend from 16 to 1 and angles start at -40. The round trip therefore
                    // has to keep the stored order and negative angles unchanged.
                    frame->m_motorlist[size_t(k)]->nID = 16 - k;
                    frame->m_motorlist[size_t(k)]->nAngle = g * 100 + f * 10 + k - 40;
                }
                group->m_actionlist.push_back(frame);
            }
            tab.m_grouplist.push_back(group);
        }
        // A group without frames has to come back too, with zero frames.
        tab.m_grouplist.push_back(new _MYGROUPDATA(QStringLiteral("empty")));

        QByteArray d = convertRecords(tab);
        _MYTABDATA back;
        CAesParser parser;
        // d.data() gives the writable unsigned char buffer that ParseHeader takes.
        QVERIFY(parser.ParseHeader(reinterpret_cast<unsigned char*>(d.data()), d.size(), &back));
        QCOMPARE(back.m_grouplist.size(), tab.m_grouplist.size());
        for (size_t g = 0; g < tab.m_grouplist.size(); ++g) {
            const _MYGROUPDATA* want = tab.m_grouplist[g];
            const _MYGROUPDATA* got = back.m_grouplist[g];
            QCOMPARE(got->m_strName, want->m_strName);
            QCOMPARE(got->m_actionlist.size(), want->m_actionlist.size());
            for (size_t f = 0; f < want->m_actionlist.size(); ++f) {
                const _MYACTIONDATA* a = want->m_actionlist[f];
                const _MYACTIONDATA* b = got->m_actionlist[f];
                QCOMPARE(b->m_fRunTime, a->m_fRunTime);
                QCOMPARE(b->m_fAllTime, a->m_fAllTime);
                QCOMPARE(b->m_motorlist.size(), a->m_motorlist.size());
                for (size_t k = 0; k < a->m_motorlist.size(); ++k) {
                    QCOMPARE(b->m_motorlist[k]->nID, a->m_motorlist[k]->nID);
                    QCOMPARE(b->m_motorlist[k]->nAngle, a->m_motorlist[k]->nAngle);
                }
            }
        }
    }

    // The committed fixtures are what the generator makes today: a change of the writer's
    // bytes shows here first (regenerate with gen_actionfiles_fixtures when intended).
    void committedFixturesAreCurrent()
    {
        // FixtureSet::build gives pairs of file name and freshly generated bytes. Each pair is
        // compared with the committed file, and the name is printed when they differ.
        for (const auto& fixture : FixtureSet::build()) {
            const QByteArray committed = NelvoTest::readFile(FixtureSet::path(fixture.first));
            QVERIFY2(committed == fixture.second, qPrintable(fixture.first));
        }
    }
};

NELVO_TEST_MAIN(TestAesWriter)
#include "tst_aeswriter.moc"
