// The folder of a test program's run (NelvoTest::prepareEnvironment), with runs of this
// program as the subjects: a run that is killed leaves its folder, and the next run removes
// it as it starts; the folder of a run still going is kept, and so is one its maker has not
// yet taken. A run reaches no session bus of the user's, and starts none: asked for one
// with a display set (as on X), it forks nothing.
#include "NelvoTest.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>

#include <pthread.h>

namespace {

const char kHoldVariable[] = "NELVO_RUN_FOLDER_HOLD";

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

// Starts a run with base as its temporary folder; its folder, or "" when it tells none.
QString startRun(QProcess& run, const QString& base)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("NELVO_TEST_RUN_FOLDER");
    env.remove("NELVO_TEST_RUN_OWNER");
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

} // namespace

class TestRunFolder : public QObject
{
    Q_OBJECT
private slots:
    void nextRunRemovesKilledRunsFolder();
    void noSessionBusIsReachedOrStarted();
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

int main(int argc, char* argv[])
{
    NelvoTest::prepareEnvironment();
    if (qEnvironmentVariableIsSet(kHoldVariable))
        return holdRun();
    QCoreApplication app(argc, argv);
    TestRunFolder test;
    return NelvoTest::exec(&test, argc, argv);
}

#include "tst_runfolder.moc"
