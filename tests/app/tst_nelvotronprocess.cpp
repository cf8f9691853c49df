// The real Nelvotron program as a process: started a second time from the same folder it
// hands over to the running one and exits with 0 before it makes anything (no data folder
// in its own HOME); started from another folder it runs beside the first; ended by SIGTERM
// it leaves no socket behind.
#include "NelvoTest.h"

#include "QtSingleApplication.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString program()
{
    return QCoreApplication::applicationDirPath() + "/Nelvotron";
}

// Starts the program in folder with a HOME of its own.
void start(QProcess& process, const QString& folder, const QString& home)
{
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
}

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
    const QString socket =
        QDir::tempPath() + "/" + QtSingleApplication::serverNameFor(QDir(folder).canonicalPath());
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
    void initTestCase() { QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program())); }
    void secondStartFromSameFolderExits();
    void startFromOtherFolderRunsBeside();
};

void TestNelvotronProcess::secondStartFromSameFolderExits()
{
    QTemporaryDir folder, home, secondHome;
    QVERIFY(folder.isValid() && home.isValid() && secondHome.isValid());
    QProcess first;
    start(first, folder.path(), home.path());
    QVERIFY(first.waitForStarted(10000));
    QVERIFY(listensFor(folder.path(), 60000));

    QProcess second;
    start(second, folder.path(), secondHome.path());
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(secondHome.path() + "/.local/share/Nelvotron"));
    // The running one made its own.
    QVERIFY(QFileInfo(home.path() + "/.local/share/Nelvotron").isDir());
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(end(first, folder.path()));
}

void TestNelvotronProcess::startFromOtherFolderRunsBeside()
{
    QTemporaryDir folderA, folderB, homeA, homeB;
    QVERIFY(folderA.isValid() && folderB.isValid() && homeA.isValid() && homeB.isValid());
    QProcess a;
    start(a, folderA.path(), homeA.path());
    QVERIFY(listensFor(folderA.path(), 60000));
    QProcess b;
    start(b, folderB.path(), homeB.path());
    QVERIFY(listensFor(folderB.path(), 60000));
    QCOMPARE(a.state(), QProcess::Running);
    QCOMPARE(b.state(), QProcess::Running);
    QVERIFY(end(b, folderB.path()));
    QVERIFY(end(a, folderA.path()));
}

NELVO_TEST_MAIN(TestNelvotronProcess)
#include "tst_nelvotronprocess.moc"
