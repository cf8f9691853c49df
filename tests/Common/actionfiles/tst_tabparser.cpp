// ".tab" scripts: syntax, entry, flattening of calls, cycles, the token limit and the
// script writer.
#include "ActionTestSupport.h"
#include "FixtureSet.h"
#include "NelvoTest.h"
#include "TabConvertor.h"
#include "TabParser.h"
#include "Util.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Summary of one script read through CTabConvertor: whether it succeeded, the group names and
// frame counts in order, and the angles, run time and all time of the first frame of the first
// group that has any frame.
struct Read
{
    bool ok = false;
    QStringList groups;
    QList<int> frames; // per group
    // Angles of that first frame in motor order; a wrong id puts -9999 ahead of its angle.
    QList<int> firstAngles;
    // Stays -1 when no group holds a frame, as in the "Main called before its head" row, and
    // doubles as the mark that no frame has been sampled yet.
    float firstRun = -1;
    float firstAll = -1;
};

// Fails early with only ok set when GetTabData refuses the script; otherwise walks every group,
// samples one frame, and frees the groups and then the table itself before returning.
Read readScript(const QString& path)
{
    Read r;
    CTabConvertor convertor;
    _MYTABDATA* tab = nullptr;
    r.ok = convertor.GetTabData(path, tab);
    if (!r.ok)
        return r;
    for (const _MYGROUPDATA* g : tab->m_grouplist) {
        r.groups << g->m_strName;
        r.frames << int(g->m_actionlist.size());
        // Only the first group with a non-empty action list is sampled; later groups add just
        // their names and frame counts.
        if (r.firstRun < 0 && !g->m_actionlist.empty()) {
            const _MYACTIONDATA* f = g->m_actionlist[0];
            for (size_t k = 0; k < f->m_motorlist.size(); ++k) {
                // The -9999 marker makes the comparison against a plain list of expected angles
                // fail.
                if (f->m_motorlist[k]->nID != int(k) + 1)
                    r.firstAngles << -9999; // ids must number the values
                r.firstAngles << f->m_motorlist[k]->nAngle;
            }
            r.firstRun = f->m_fRunTime;
            r.firstAll = f->m_fAllTime;
        }
    }
    CUtil::ReleaseVector(tab->m_grouplist);
    delete tab;
    return r;
}

// Comma-separated run of decimals for a Move line, e.g. values(1, 3) gives "1, 2, 3".
QByteArray values(int from, int count)
{
    QByteArrayList v;
    for (int i = 0; i < count; ++i)
        v << QByteArray::number(from + i);
    return v.join(", ");
}

// The same run as a list of ints, e.g. range(1, 20) is 1 to 20, the expected angles.
QList<int> range(int from, int count)
{
    QList<int> v;
    for (int i = 0; i < count; ++i)
        v << from + i;
    return v;
}

} // namespace

// Each test writes its scripts into one temporary directory, so files live only for the run.
class TestTabParser : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Bumped before use, so successive scripts go to s1.tab, s2.tab and so on and never overwrite
    // one another.
    int m_serial = 0;

    QString writeScript(const QByteArray& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("s%1.tab").arg(++m_serial));
        NelvoTest::writeFile(path, text);
        return path;
    }

private slots:
    // The rows show that a lower-case "main" still reads as ok but yields no groups, while a self
    // call or an A/B cycle makes the read fail.
    void fixtures_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QList<int>>("frames");
        QTest::newRow("MOVE in Main") << "move_in_main.tab" << true << QStringList{"Main"} << QList<int>{1};
        QTest::newRow("calls before and after the first MOVE")
            << "calls_around_move.tab" << true << QStringList{"A", "Main"} << QList<int>{1, 1};
        QTest::newRow("lower-case main is no entry") << "lowercase_main.tab" << true << QStringList{} << QList<int>{};
        QTest::newRow("self call") << "self_call.tab" << false << QStringList{} << QList<int>{};
        QTest::newRow("A <-> B cycle") << "cycle.tab" << false << QStringList{} << QList<int>{};
        QTest::newRow("over-long line in pieces") << "long_line.tab" << true << QStringList{"Main"} << QList<int>{2};
    }
    void fixtures()
    {
        QFETCH(QString, fixture);
        const Read r = readScript(FixtureSet::path(fixture));
        QTEST(r.ok, "ok");
        QTEST(r.groups, "groups");
        QTEST(r.frames, "frames");
    }

    // Twenty angles of 90 plus run and all time of 90 mean the first piece alone supplied at least
    // 22 values of 90.
    void longLineKeepsItsFirstPiece()
    {
        // The first 1023 bytes are a MOVE line of their own; the rest holds no "(".
        const Read r = readScript(FixtureSet::path("long_line.tab"));
        QVERIFY(r.ok);
        QCOMPARE(r.firstAngles, QVector<int>(20, 90).toList());
        QCOMPARE(r.firstRun, 90.f);
        QCOMPARE(r.firstAll, 90.f);
    }

    // The rows fix the value rules: the first 20 values are angles, the 21st is the run time, the
    // 22nd the all time, and any further values are dropped, so 21 values leave the all time at 0.
    // Non-numbers read 0, and empty parentheses give one angle of 0.
    void syntax_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QList<int>>("angles");
        QTest::addColumn<float>("run");
        QTest::addColumn<float>("all");
        QTest::newRow("capitals") << QByteArray("FUNCTION Main()\n  MOVE(1,2)\nEND\n")
                                  << QStringList{"Main"} << QList<int>{1, 2} << 0.f << 0.f;
        QTest::newRow("empty parentheses") << QByteArray("function Main()\n    Move()\nend\n")
                                           << QStringList{"Main"} << QList<int>{0} << 0.f << 0.f;
        QTest::newRow("blanks") << QByteArray("function Main()\n\t  Move(  3 ,  4  )  \nend\n")
                                << QStringList{"Main"} << QList<int>{3, 4} << 0.f << 0.f;
        QTest::newRow("letter reads 0") << QByteArray("function Main()\n    Move(5, x, 7)\nend\n")
                                        << QStringList{"Main"} << QList<int>{5, 0, 7} << 0.f << 0.f;
        // A Move above every head belongs to no function and is not read.
        QTest::newRow("MOVE before any head") << QByteArray("    Move(9)\nfunction Main()\n    Move(1)\nend\n")
                                              << QStringList{"Main"} << QList<int>{1} << 0.f << 0.f;
        QTest::newRow("22 values") << "function Main()\n    Move(" + values(1, 22) + ")\nend\n"
                                   << QStringList{"Main"} << range(1, 20) << 21.f << 22.f;
        QTest::newRow("24 values") << "function Main()\n    Move(" + values(1, 24) + ")\nend\n"
                                   << QStringList{"Main"} << range(1, 20) << 21.f << 22.f;
        QTest::newRow("21 values") << "function Main()\n    Move(" + values(1, 21) + ")\nend\n"
                                   << QStringList{"Main"} << range(1, 20) << 21.f << 0.f;
        // RemoveArm() yields one angle of 0, just as an empty Move would.
        QTest::newRow("call named like a MOVE") << QByteArray("function Main()\n    RemoveArm()\nend\n")
                                                << QStringList{"Main"} << QList<int>{0} << 0.f << 0.f;
        // Of two heads with one name only the first body counts: the first angle is 1, not 2.
        QTest::newRow("head named twice merges")
            << QByteArray("function Main()\n Move(1)\nend\nfunction Main()\n Move(2)\nend\n")
            << QStringList{"Main"} << QList<int>{1} << 0.f << 0.f;
        QTest::newRow("Main called before its head")
            << QByteArray("function Start()\n    Main()\nend\nfunction Main()\n    Move(1)\nend\n")
            << QStringList{} << QList<int>{} << -1.f << -1.f;
        QTest::newRow("head without parentheses") << QByteArray("function Main\n    Move(4)\nend\n")
                                                  << QStringList{"Main"} << QList<int>{4} << 0.f << 0.f;
        // Each call before Main's first Move lists its callee again, so A appears twice ahead of
        // Main.
        QTest::newRow("called twice before the MOVE")
            << QByteArray("function Main()\n A()\n A()\n Move(1)\nend\nfunction A()\n Move(2)\nend\n")
            << QStringList{"A", "A", "Main"} << QList<int>{2} << 0.f << 0.f;
        QTest::newRow("call before the callee's head")
            << QByteArray("function Main()\n Late()\n Move(1)\nend\nfunction Late()\n Move(3)\nend\n")
            << QStringList{"Late", "Main"} << QList<int>{3} << 0.f << 0.f;
        // Hub has no Move of its own, so it is not listed; its two Leaf calls are listed in its
        // place.
        QTest::newRow("calls without MOVE are flattened through")
            << QByteArray("function Main()\n Hub()\n Move(1)\nend\nfunction Hub()\n Leaf()\n Leaf()\nend\n"
                          "function Leaf()\n Move(7)\nend\n")
            << QStringList{"Leaf", "Leaf", "Main"} << QList<int>{7} << 0.f << 0.f;
        QTest::newRow("self call after the MOVE is never followed")
            << QByteArray("function Main()\n Move(1)\n Main()\nend\n")
            << QStringList{"Main"} << QList<int>{1} << 0.f << 0.f;
    }
    // Every row must read as ok, including the one that gives no groups.
    void syntax()
    {
        QFETCH(QByteArray, script);
        const Read r = readScript(writeScript(script));
        QVERIFY(r.ok);
        QTEST(r.groups, "groups");
        QTEST(r.firstAngles, "angles");
        QTEST(r.firstRun, "run");
        QTEST(r.firstAll, "all");
    }

    void missingFile()
    {
        CTabParser parser;
        std::vector<Function*> out;
        // A file that cannot be opened gives false and leaves the output list empty.
        QVERIFY(!parser.ReadTab(QStringLiteral("/nonexistent/x.tab"), out));
        QVERIFY(out.empty());
    }

    void tokenLimit_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("ok");
        // Each Move line is one token: 65,535 pass and one more fails, so the head itself counts
        // for nothing.
        QTest::newRow("65,535 MOVE lines") << "function Main()\n" + QByteArray("Move(1)\n").repeated(65535) << true;
        QTest::newRow("65,536 MOVE lines") << "function Main()\n" + QByteArray("Move(1)\n").repeated(65536) << false;
        // Calls are tokens too: one Move plus 65,534 calls to the headless X is 65,535, still
        // accepted.
        QTest::newRow("65,535 with calls after the MOVE")
            << "function Main()\nMove(1)\n" + QByteArray("X()\n").repeated(65534) << true;
        // Leaf is listed twice: 2 x 40,000 tokens, although the script holds 40,003.
        QTest::newRow("repeats count") << "function Main()\nLeaf()\nLeaf()\nMove(1)\nend\nfunction Leaf()\n"
                                              + QByteArray("Move(2)\n").repeated(40000)
                                       << false;
    }
    void tokenLimit()
    {
        QFETCH(QByteArray, script);
        QTEST(readScript(writeScript(script)).ok, "ok");
    }

    // Each function calls the next twice: flattening would list 2^60 functions.
    void doublingCallsAreRefusedBeforeTheyGrow_data()
    {
        QTest::addColumn<bool>("leafMoves");
        QTest::addColumn<bool>("ok");
        QTest::newRow("leaf with a MOVE: too many tokens") << true << false;
        QTest::newRow("leaf without MOVE: nothing to list") << false << true;
    }
    // F0 to F59 each call the next twice, ending in F60. With a Move in F60, the expected refusal
    // must come from counting tokens before any list of 2^60 entries is built. Without one, the
    // chain leads to no Move and only Main is listed.
    void doublingCallsAreRefusedBeforeTheyGrow()
    {
        QFETCH(bool, leafMoves);
        QByteArray script = "function Main()\n    F0()\n    Move(1)\nend\n";
        for (int i = 0; i < 60; ++i) {
            const QByteArray next = "F" + QByteArray::number(i + 1) + "()\n";
            script += "function F" + QByteArray::number(i) + "()\n" + next + next + "end\n";
        }
        script += leafMoves ? "function F60()\nMove(3)\nend\n" : "function F60()\nend\n";
        const Read r = readScript(writeScript(script));
        QTEST(r.ok, "ok");
        // The groups are checked only when the read succeeds; on refusal there is nothing to
        // compare.
        if (r.ok)
            QCOMPARE(r.groups, QStringList{"Main"});
    }

    // A and B call each other before their Moves, so ReadTab fails and leaves out empty. B stays
    // cached after the failure, and flattening from B hits the same cycle and fails again with out
    // still empty, while a null start gives true.
    void flatteningDirectly()
    {
        CTabParser parser;
        std::vector<Function*> out;
        QVERIFY(parser.ReadTab(writeScript("function Main()\n A()\n Move(1)\nend\nfunction A()\n B()\n Move(2)\nend\n"
                                           "function B()\n A()\n Move(3)\nend\n"),
                               out)
                == false);
        QVERIFY(out.empty());
        QVERIFY(parser.GetDataFunctionList(nullptr, out));
        Function* b = parser.GetCacheFunction(QStringLiteral("B"));
        QVERIFY(b);
        QVERIFY(!parser.GetDataFunctionList(b, out));
        QVERIFY(out.empty());
    }

    // A calls itself and B only after its Move, and B calls Main, so the read succeeds. Writing
    // from Main emits each reachable function once, Main first, with each value right-aligned to
    // width 5 and joined by ", ", e.g. 1 and -2 give "Move(    1,    -2)".
    void writer()
    {
        CTabParser parser;
        std::vector<Function*> out;
        QVERIFY(parser.ReadTab(writeScript("function Main()\n    A()\n    Move(1, -2)\nend\n"
                                           "function A()\n    Move(3)\n    A()\n    B()\nend\n"
                                           "function B()\n    Main()\nend\n"),
                               out));
        Function* main = parser.GetCacheFunction(QStringLiteral("Main"));
        QVERIFY(main);
        std::vector<QString> lines;
        QVERIFY(parser.WriteTab(main, lines));
        const QStringList expected{"function Main()", "    A()", "    Move(    1,    -2)", "end",
                                   "function A()", "    Move(    3)", "    A()", "    B()", "end",
                                   "function B()", "    Main()", "end"};
        QCOMPARE(QStringList(lines.begin(), lines.end()), expected);

        const QString path = m_dir.filePath(QStringLiteral("written.tab"));
        QVERIFY(parser.WriteTab(main, path));
        // The file holds the same lines joined by CRLF, with no line break after the last "end".
        QCOMPARE(NelvoTest::readFile(path), expected.join("\r\n").toUtf8());
        // A path in a folder that does not exist makes the file write fail.
        QVERIFY(!parser.WriteTab(main, QStringLiteral("/nonexistent/dir/x.tab")));

        // What was written reads back to the same flattening.
        const Read again = readScript(path);
        // A is listed because Main calls it before its Move; B is reached only after A's Move, so
        // it is not listed.
        QCOMPARE(again.groups, (QStringList{"A", "Main"}));
    }

    // A function built by hand joins the cache when it is written, and the cache frees it.
    void writerCachesTheWrittenFunction()
    {
        CTabParser parser;
        // Built without the parser, so the name is absent from the cache until the first write.
        auto* fn = new Function(QStringLiteral("Wave"));
        auto* move = new DataToken;
        move->m_values = {90, 45};
        fn->m_tokens.push_back(move);
        QVERIFY(!parser.ExistCacheFunction(QStringLiteral("Wave")));
        std::vector<QString> lines;
        QVERIFY(parser.WriteTab(fn, lines));
        QCOMPARE(QStringList(lines.begin(), lines.end()),
                 (QStringList{"function Wave()", "    Move(   90,    45)", "end"}));
        // After the write, a lookup by name returns the very pointer that was written.
        QCOMPARE(parser.GetCacheFunction(QStringLiteral("Wave")), fn);
        // Written again: still one entry, the same function.
        lines.clear();
        QVERIFY(parser.WriteTab(fn, lines));
        // Lookup by pointer also finds it after the second write.
        QCOMPARE(parser.GetCacheFunction(fn), fn);
    }

    void releasingAcrossCycles()
    {
        CTabParser parser;
        std::vector<Function*> out;
        // Main and A call each other only after their Moves, so the read succeeds despite the
        // cycle and A's self call.
        QVERIFY(parser.ReadTab(writeScript("function Main()\n Move(1)\n A()\nend\nfunction A()\n Move(2)\n Main()\n"
                                           " A()\nend\nfunction Other()\n Move(3)\nend\n"),
                               out));
        // Releasing from Main drops every function reachable from it, A included, but leaves the
        // unrelated Other cached.
        parser.ReleaseCache(parser.GetCacheFunction(QStringLiteral("Main")));
        QVERIFY(!parser.ExistCacheFunction(QStringLiteral("Main")));
        QVERIFY(!parser.ExistCacheFunction(QStringLiteral("A")));
        QVERIFY(parser.ExistCacheFunction(QStringLiteral("Other")));
        // RemoveCacheFunction drops a single entry by name.
        parser.RemoveCacheFunction(QStringLiteral("Other"));
        QVERIFY(!parser.ExistCacheFunction(QStringLiteral("Other")));
    }
};

NELVO_TEST_MAIN(TestTabParser)
#include "tst_tabparser.moc"
