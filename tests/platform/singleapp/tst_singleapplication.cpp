// One instance per application id and user: this test program is itself the running
// instance; a small program plays the later ones. A later instance with the same id finds
// the running one and hands it its message (which brings the activation window back from
// the minimised state); another id runs on its own; a socket left by a crashed instance
// does not block a start; of instances started together exactly one runs.
#include "NelvoTest.h"
#include "QtSingleApplication.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString g_id;

QString probePath()
{
    return QCoreApplication::applicationDirPath() + "/singleapp_probe";
}

QString uniqueId(const char* what)
{
    return QStringLiteral("%1/%2/%3").arg(QDir::tempPath()).arg(QCoreApplication::applicationPid()).arg(what);
}

// Runs the probe to its end and returns what it printed.
QString runProbe(const QStringList& args, int* exitCode = nullptr)
{
    QProcess probe;
    probe.start(probePath(), args);
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        return "timeout";
    }
    if (exitCode)
        *exitCode = probe.exitCode();
    return QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
}

// The first line a running probe prints ("primary" or "running"); "no answer" when it prints
// none before it ends or within a bound only a hang reaches.
QString firstLine(QProcess& probe)
{
    QElapsedTimer clock;
    clock.start();
    while (!probe.canReadLine() && probe.state() != QProcess::NotRunning && clock.elapsed() < 60000)
        probe.waitForReadyRead(1000);
    return probe.canReadLine() ? QString::fromLocal8Bit(probe.readLine()).trimmed() : QString("no answer");
}

} // namespace

class TestSingleApplication : public QObject
{
    Q_OBJECT
private slots:
    void firstInstanceListens();
    void laterInstanceHandsOverItsMessage();
    void otherIdRunsOnItsOwn();
    void staleSocketDoesNotBlock();
    void simultaneousStartsLeaveOne();
};

void TestSingleApplication::firstInstanceListens()
{
    auto* app = qobject_cast<QtSingleApplication*>(qApp);
    QVERIFY(!app->isRunning());
    QCOMPARE(app->id(), g_id);
    // The name depends on the id; it is fit for a socket name.
    const QString name = QtSingleApplication::serverNameFor(g_id);
    QCOMPARE(QtSingleApplication::serverNameFor(g_id), name);
    QVERIFY(QtSingleApplication::serverNameFor(g_id + "x") != name);
    QVERIFY(!name.contains('/'));
    QLocalSocket socket;
    socket.connectToServer(name);
    QVERIFY(socket.waitForConnected(2000));
    // Nothing to send to: this one runs.
    QVERIFY(!app->sendMessage("hello", 100));
}

void TestSingleApplication::laterInstanceHandsOverItsMessage()
{
    auto* app = qobject_cast<QtSingleApplication*>(qApp);
    QWidget window;
    window.showMinimized();
    app->setActivationWindow(&window, true);
    QSignalSpy received(app, &QtSingleApplication::messageReceived);

    QProcess probe;
    probe.start(probePath(), {g_id, "send", "raise_window_noop"});
    // The probe waits for our answer: keep the event loop turning.
    QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 120000);
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             (QStringList{"running", "sent"}));
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toString(), QString("raise_window_noop"));
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    app->setActivationWindow(nullptr);
}

void TestSingleApplication::otherIdRunsOnItsOwn()
{
    int code = -1;
    QCOMPARE(runProbe({uniqueId("other"), "hold", "0"}, &code), QString("primary"));
    QCOMPARE(code, 0);
}

void TestSingleApplication::staleSocketDoesNotBlock()
{
    // What a crash leaves: the socket file, with nobody listening on it.
    const QString id = uniqueId("crashed");
    const QString name = QtSingleApplication::serverNameFor(id);
    const QByteArray path = (QDir::tempPath() + "/" + name).toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ::unlink(path.constData());
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(QString::fromLocal8Bit(path)));

    QCOMPARE(runProbe({id, "hold", "0"}), QString("primary"));
    // The next start after that one ended is the running one again.
    QCOMPARE(runProbe({id, "hold", "0"}), QString("primary"));
}

void TestSingleApplication::simultaneousStartsLeaveOne()
{
    const int kTogether = 6;
    for (int round = 0; round < 3; ++round) {
        const QString id = uniqueId(qPrintable(QStringLiteral("together%1").arg(round)));
        std::vector<std::unique_ptr<QProcess>> probes;
        for (int i = 0; i < kTogether; ++i) {
            probes.push_back(std::make_unique<QProcess>());
            probes.back()->start(probePath(), {id, "together", "-"});
        }
        for (auto& probe : probes)
            QVERIFY(probe->waitForStarted(60000));
        // Each goes on a line of its input, all at one moment; a primary stays until its
        // input ends, so each decides alongside the others however slowly any of them starts.
        for (auto& probe : probes) {
            probe->write("go\n");
            QVERIFY(probe->waitForBytesWritten(60000));
        }
        QStringList said;
        for (auto& probe : probes)
            said << firstLine(*probe);
        for (auto& probe : probes)
            probe->closeWriteChannel();
        for (auto& probe : probes)
            QVERIFY(probe->waitForFinished(60000));
        said.sort();
        QStringList one{"primary"};
        while (one.size() < kTogether)
            one << "running";
        QCOMPARE(said, one);
    }
}

int main(int argc, char* argv[])
{
    NelvoTest::prepareEnvironment();
    g_id = uniqueId("test");
    QtSingleApplication app(g_id, argc, argv);
    if (app.isRunning())
        return 1;
    TestSingleApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleapplication.moc"
