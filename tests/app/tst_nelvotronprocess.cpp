// The real Nelvotron program as a process, on the loopback web service: started a second
// time from the same folder it hands over to the running one and exits with 0 before it
// makes anything (nothing in its data folder but the settings it was given); started from
// another folder it runs beside the first; ended by SIGTERM, even the moment it starts to
// listen, it leaves no socket behind.
#include "NelvoTest.h"

#include "LoopbackWebService.h"
#include "QtSingleApplication.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The program's own settings file under its HOME.
const char kConfigFile[] = "Nelvotron/Config/config.ini";

QString program()
{
    return QCoreApplication::applicationDirPath() + "/Nelvotron";
}

QString dataFolder(const QString& home)
{
    return home + "/.local/share/Nelvotron";
}

// Starts the program in folder with a HOME of its own, whose settings name server as the
// web service; false when the settings cannot be written.
bool start(QProcess& process, const QString& folder, const QString& home, const QString& server)
{
    const QString config = dataFolder(home) + "/" + kConfigFile;
    if (!QDir().mkpath(QFileInfo(config).path())
        || !NelvoTest::writeFile(config, "[Server]\naddress=" + server.toUtf8() + "\n"))
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // A running instance is ended from outside; only the instance that exits by itself
    // is the subject here.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program(), QStringList());
    return true;
}

// Every file and folder below root, relative to it, sorted.
QStringList entriesUnder(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

QString socketFor(const QString& folder)
{
    return QDir::tempPath() + "/" + QtSingleApplication::serverNameFor(QDir(folder).canonicalPath());
}

// Tells the moment a file appears in a folder (made there or moved in).
class FolderWatch
{
public:
    explicit FolderWatch(const QString& folder)
        : m_fd(::inotify_init1(IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                          IN_CREATE | IN_MOVED_TO);
    }
    ~FolderWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isValid() const { return m_fd >= 0 && m_watch >= 0; }

    // Returns once a file named name has appeared; false when none has within timeoutMs.
    bool waitFor(const QString& name, int timeoutMs)
    {
        const QByteArray wanted = QFile::encodeName(name);
        QDeadlineTimer deadline(timeoutMs);
        alignas(struct inotify_event) char buffer[4096];
        while (!deadline.hasExpired()) {
            struct pollfd ready = {m_fd, POLLIN, 0};
            if (::poll(&ready, 1, int(qMin<qint64>(deadline.remainingTime(), 1000))) <= 0)
                continue;
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
                if (event->len > 0 && wanted == event->name)
                    return true;
                at += ssize_t(sizeof(struct inotify_event) + event->len);
            }
        }
        return false;
    }

private:
    int m_fd = -1;
    int m_watch = -1;
};

// Waits until an instance listens for the folder.
bool listensFor(const QString& folder, int timeoutMs)
{
    const QString name = QtSingleApplication::serverNameFor(QDir(folder).canonicalPath());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(200))
            return true;
        QTest::qWait(100);
    }
    return false;
}

// Ends a running instance as the system does (SIGTERM); true when it is gone and took its
// socket with it.
bool end(QProcess& process, const QString& folder)
{
    const QString socket = socketFor(folder);
    const bool listened = QFileInfo::exists(socket);
    process.terminate();
    const bool ended = process.waitForFinished(10000);
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    const bool socketLeft = QFileInfo::exists(socket);
    if (!listened || !ended || socketLeft)
        qWarning("instance of %s: socket %s before, ended %d, socket left %d", qPrintable(folder),
                 listened ? "there" : "missing", int(ended), int(socketLeft));
    return listened && ended && !socketLeft;
}

} // namespace

class TestNelvotronProcess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void secondStartFromSameFolderExits();
    void startFromOtherFolderRunsBeside();
    void endedAsListeningStartsLeavesNoSocket();

private:
    LoopbackWebService m_service;
};

void TestNelvotronProcess::initTestCase()
{
    QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
    // The programs' own requests are not the subject: any key is answered.
    m_service.setRequireValidKey(false);
    QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
}

void TestNelvotronProcess::secondStartFromSameFolderExits()
{
    QTemporaryDir folder, home, secondHome;
    QVERIFY(folder.isValid() && home.isValid() && secondHome.isValid());
    QProcess first;
    QVERIFY(start(first, folder.path(), home.path(), m_service.baseUrl()));
    QVERIFY(first.waitForStarted(10000));
    QVERIFY(listensFor(folder.path(), 60000));

    QProcess second;
    QVERIFY(start(second, folder.path(), secondHome.path(), m_service.baseUrl()));
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(entriesUnder(dataFolder(secondHome.path())),
             (QStringList{"Nelvotron", "Nelvotron/Config", kConfigFile}));
    // The running one made its own, and asks the web service it was given.
    QVERIFY(QFileInfo(dataFolder(home.path()) + "/Nelvotron/Robot").isDir());
    QTRY_VERIFY_WITH_TIMEOUT(!m_service.requests().isEmpty(), 30000);
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(end(first, folder.path()));
}

void TestNelvotronProcess::startFromOtherFolderRunsBeside()
{
    QTemporaryDir folderA, folderB, homeA, homeB;
    QVERIFY(folderA.isValid() && folderB.isValid() && homeA.isValid() && homeB.isValid());
    QProcess a;
    QVERIFY(start(a, folderA.path(), homeA.path(), m_service.baseUrl()));
    QVERIFY(listensFor(folderA.path(), 60000));
    QProcess b;
    QVERIFY(start(b, folderB.path(), homeB.path(), m_service.baseUrl()));
    QVERIFY(listensFor(folderB.path(), 60000));
    QCOMPARE(a.state(), QProcess::Running);
    QCOMPARE(b.state(), QProcess::Running);
    QVERIFY(end(b, folderB.path()));
    QVERIFY(end(a, folderA.path()));
}

// SIGTERM the moment the socket appears, again and again: a program that starts listening
// before it can take its socket away when ended leaves it behind.
void TestNelvotronProcess::endedAsListeningStartsLeavesNoSocket()
{
    const int rounds = 10;
    int left = 0;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir folder, home;
        QVERIFY(folder.isValid() && home.isValid());
        const QString socket = socketFor(folder.path());
        FolderWatch watch(QDir::tempPath());
        QVERIFY(watch.isValid());
        QProcess process;
        QVERIFY(start(process, folder.path(), home.path(), m_service.baseUrl()));
        QVERIFY2(watch.waitFor(QFileInfo(socket).fileName(), 60000), "the program never listened");
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
        if (QFileInfo::exists(socket)) {
            ++left;
            QFile::remove(socket);
        }
    }
    QCOMPARE(left, 0);
}

NELVO_TEST_MAIN(TestNelvotronProcess)
#include "tst_nelvotronprocess.moc"
