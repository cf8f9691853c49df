/*
 * Builds named byte fixtures for the action-file tests, and build() returns them as name and bytes
 * pairs. Two projects come from the real converter, fed with records while a robot model file of
 * 16 motors exists or doesn't; projectFromRecords writes and deletes that shared file around each
 * call. The others are assembled by hand with ProjectBuilder: a version 1 project and time blocks
 * before or after the motion layer. The rest are tab scripts whose Main calls other functions,
 * itself, or a cycle. folder() and path() locate the files on disk.
 */
#include "FixtureSet.h"

#include "ActionTestSupport.h"
#include "NelvoTest.h"
#include "ProjectBuilder.h"
#include "TabConvertor.h"

namespace FixtureSet {

namespace {

using ProjectBuilder::Frame;
using ProjectBuilder::Group;

// The model is written before conversion and removed afterwards, so fixtures and tests that run
// later never inherit it. Wave's first frame carries 20 motors, more than the 16-motor model.
QByteArray projectFromRecords(int motors)
{
    ActionTest::setRobotModel(motors);
    _MYTABDATA tab;
    auto* wave = new _MYGROUPDATA(QStringLiteral("Wave"));
    wave->m_actionlist.push_back(ActionTest::makeFrame(500, 1000, 20, 90));
    wave->m_actionlist.push_back(ActionTest::makeFrame(300, 630, 16, 45));
    auto* bow = new _MYGROUPDATA(QStringLiteral("Bow"));
    bow->m_actionlist.push_back(ActionTest::makeFrame(200, 240, 8, 120));
    tab.m_grouplist = {wave, bow};

    char* out = nullptr;
    int len = 0;
    CTabConvertor convertor;
    convertor.CreateAesData(&tab, out, len);
    const QByteArray bytes(out, len);
    // The converter's output buffer is copied into bytes first and then freed with delete[].
    delete[] out;
    ActionTest::setRobotModel(0);
    return bytes;
}

Frame frame(float run, float all, std::vector<std::pair<int, int>> motors)
{
    Frame f;
    f.run = run;
    f.all = all;
    f.motors = std::move(motors);
    return f;
}

// Version 1 with three blocks: a time block {10, 20}, an empty music layer (type 4), and a motion
// group "Old" whose second frame has no pose at all (extension length 0).
QByteArray versionOneProject()
{
    ProjectBuilder::Project p(1, 3);
    p.timeBlock({10, 20});
    p.layerBlock(4, {});
    Frame bare = frame(1, 4, {});
    bare.withPose = false;
    p.layerBlock(1, {Group{QStringLiteral("Old"), {frame(3, 8, {{1, 90}, {2, 45}}), bare}}});
    return p.finish();
}

// Two blocks: one "Timed" frame with run 2.5 and all 7.01. timeFirst decides whether the time
// block comes before or after the motion layer.
QByteArray timeBlockProject(const std::vector<int32_t>& timeBlock, bool timeFirst)
{
    ProjectBuilder::Project p(2, 2);
    const Group g{QStringLiteral("Timed"), {frame(2.5f, 7.01f, {{1, 10}})}};
    if (timeFirst)
        p.timeBlock(timeBlock);
    p.layerBlock(1, {g});
    if (!timeFirst)
        p.timeBlock(timeBlock);
    return p.finish();
}

// Example: moveLine(1, 3, 500, 1000) gives "    Move(1, 2, 3, 500, 1000)" with CRLF.
QByteArray moveLine(int first, int count, int run, int all)
{
    QByteArray line = "    Move(";
    for (int i = 0; i < count; ++i)
        line += QByteArray::number(first + i) + ", ";
    return line + QByteArray::number(run) + ", " + QByteArray::number(all) + ")\r\n";
}

// The body's lines must already end in CRLF, because only the header and "end" lines add their
// own.
QByteArray function(const QByteArray& name, const QByteArray& body)
{
    return "function " + name + "()\r\n" + body + "end\r\n";
}

} // namespace

QString folder()
{
    return NelvoTest::fixturePath(QStringLiteral("actionfiles"));
}

QString path(const QString& name)
{
    return folder() + QLatin1Char('/') + name;
}

std::vector<std::pair<QString, QByteArray>> build()
{
    const QByteArray move = moveLine(1, 20, 500, 1000);
    // 300 fields of "   90," plus a final "   90)" make 301 values on a single line of 1817
    // characters.
    QByteArray longLine = "    Move(";
    for (int i = 0; i < 300; ++i)
        longLine += "   90,";
    longLine += "   90)\r\n";

    // self_call has Loop calling itself, and cycle has A and B calling each other; each function
    // body also contains a Move line.
    return {
        {QStringLiteral("project_v2_model16.aesx"), projectFromRecords(16)},
        {QStringLiteral("project_v2_nomodel.aesx"), projectFromRecords(0)},
        {QStringLiteral("project_v1.aes"), versionOneProject()},
        {QStringLiteral("project_time4.aesx"), timeBlockProject({55}, true)},
        {QStringLiteral("project_time8.aesx"), timeBlockProject({20, 300}, true)},
        {QStringLiteral("project_time_after_motion.aesx"), timeBlockProject({20, 300}, false)},
        {QStringLiteral("move_in_main.tab"), function("Main", move)},
        {QStringLiteral("calls_around_move.tab"),
         function("Main", "    A()\r\n" + move + "    B()\r\n")
             + function("A", moveLine(21, 20, 200, 400)) + function("B", moveLine(41, 20, 100, 100))},
        {QStringLiteral("lowercase_main.tab"), function("main", move)},
        {QStringLiteral("self_call.tab"),
         function("Main", "    Loop()\r\n" + move) + function("Loop", "    Loop()\r\n" + move)},
        {QStringLiteral("cycle.tab"),
         function("Main", "    A()\r\n" + move) + function("A", "    B()\r\n" + move)
             + function("B", "    A()\r\n" + move)},
        {QStringLiteral("long_line.tab"), function("Main", longLine + move)},
    };
}

} // namespace FixtureSet
