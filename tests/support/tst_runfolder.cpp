// The folder of a test program's run (NelvoTest::prepareEnvironment), with runs of this
// program as the subjects: a run that is killed leaves its folder, and the next run removes
// it as it starts; the folder of a run still going is kept, and so is one its maker has not
// yet taken. A run reaches no session bus of the user's, and starts none: asked for one
// with a display set (as on X), it forks nothing. A function that hangs is named in the
// run's output when QtTest's watchdog ends it.
#include "NelvoTest.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>

#include <pthread.h>

namespace {

const char kHoldVariable[] = "NELVO_RUN_FOLDER_HOLD";
const char kHangVariable[] = "NELVO_RUN_FOLDER_HANG";

// A run that tells its folder and holds it until its input ends.
int holdRun()
{
    std::printf("%s\n", qgetenv("NELVO_TEST_RUN_FOLDER").constData());
    std::fflush(stdout);
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}

// The environment of a run of its own (a folder of its own too).
QProcessEnvironment runEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("NELVO_TEST_RUN_FOLDER");
    env.remove("NELVO_TEST_RUN_OWNER");
    return env;
}

// Starts a run with base as its temporary folder; its folder, or "" when it tells none.
QString startRun(QProcess& run, const QString& base)
{
    QProcessEnvironment env = runEnvironment();
    env.insert("TMPDIR", base);
    env.insert(kHoldVariable, "1");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(), QStringList());
    while (!run.canReadLine()) {
        if (!run.waitForReadyRead(30000))
            return QString();
    }
    return QString::fromLocal8Bit(run.readLine()).trimmed();
}

bool endRun(QProcess& run)
{
    run.closeWriteChannel();
    return run.waitForFinished(30000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

// A test whose function never returns.
class HangingTest : public QObject
{
    Q_OBJECT
private slots:
    void hangingFunction()
    {
        QSemaphore never;
        never.acquire();
    }
};

} // namespace

class TestRunFolder : public QObject
{
    Q_OBJECT
private slots:
    void nextRunRemovesKilledRunsFolder();
    void noSessionBusIsReachedOrStarted();
    void aHungFunctionIsNamed();
};

void TestRunFolder::nextRunRemovesKilledRunsFolder()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // As a run's folder looks between being made and being taken by its maker.
    const QString untaken = base.path() + "/nelvotest-untaken-Ab12Cd";
    QVERIFY(QDir().mkpath(untaken + "/home"));

    QProcess killed, live, next;
    const QString killedFolder = startRun(killed, base.path());
    const QString liveFolder = startRun(live, base.path());
    QVERIFY(!killedFolder.isEmpty() && !liveFolder.isEmpty());
    // What a test leaves: a file in a folder it made read-only.
    QVERIFY(QDir(killedFolder + "/home").mkdir("locked"));
    QVERIFY(NelvoTest::writeFile(killedFolder + "/home/locked/file", "left"));
    QVERIFY(QFile::setPermissions(killedFolder + "/home/locked", QFile::ReadOwner | QFile::ExeOwner));
    killed.kill();
    QVERIFY(killed.waitForFinished(30000));
    QVERIFY(QFileInfo(killedFolder).isDir());

    const QString nextFolder = startRun(next, base.path());
    QVERIFY(!nextFolder.isEmpty());
    QVERIFY2(!QFileInfo::exists(killedFolder), qPrintable(killedFolder));
    QVERIFY(QFileInfo(liveFolder + "/home").isDir());
    QVERIFY(QFileInfo(untaken + "/home").isDir());

    QVERIFY(endRun(live));
    QVERIFY(endRun(next));
    QVERIFY(!QFileInfo::exists(liveFolder));
    QVERIFY(!QFileInfo::exists(nextFolder));
}

namespace {
std::atomic<int> g_forks{0};
} // namespace

void TestRunFolder::noSessionBusIsReachedOrStarted()
{
    // Without a bus to reach, D-Bus starts one for an X display, from a fork of a threaded
    // process: in the sanitizer build that fork can hang on a lock held at the fork, and
    // with it the first window of a test run on X.
    QVERIFY(::pthread_atfork([] { ++g_forks; }, nullptr, nullptr) == 0);
    qputenv("DISPLAY", ":4093");
    const QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY2(!bus.isConnected(), "a run of a test reached a session bus");
    QVERIFY2(g_forks == 0, qPrintable("a session bus was looked for by starting a process: "
                                       + bus.lastError().message()));
}

// QtTest's watchdog ends a function that runs past its bound from a thread of its own: the
// output names the function, without a debugger's stack dump.
void TestRunFolder::aHungFunctionIsNamed()
{
    QProcess run;
    QProcessEnvironment env = runEnvironment();
    env.insert(kHangVariable, "1");
    // Far beyond what the run's empty initTestCase takes on a loaded machine.
    env.insert("QTEST_FUNCTION_TIMEOUT", "5000");
    env.insert("QTEST_DISABLE_STACK_DUMP", "1");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), QStringList());
    // Bounded against a hang of the watchdog itself only.
    QVERIFY(run.waitForFinished(300000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    QVERIFY2(run.exitStatus() == QProcess::CrashExit || run.exitCode() != 0, qPrintable(output));
    const QRegularExpression timedOut(R"(QFATAL\s*: HangingTest::hangingFunction\(\) Test function timed out)");
    QVERIFY2(output.contains(timedOut), qPrintable(output));
    QVERIFY2(output.contains(QRegularExpression(R"(FAIL!\s*: HangingTest::hangingFunction\(\))")), qPrintable(output));
}

int main(int argc, char* argv[])
{
    NelvoTest::prepareEnvironment();
    if (qEnvironmentVariableIsSet(kHoldVariable))
        return holdRun();
    if (qEnvironmentVariableIsSet(kHangVariable)) {
        QCoreApplication app(argc, argv);
        HangingTest hanging;
        return NelvoTest::exec(&hanging, argc, argv);
    }
    QCoreApplication app(argc, argv);
    TestRunFolder test;
    return NelvoTest::exec(&test, argc, argv);
}

#include "tst_runfolder.moc"
