// The program, run by NelvotronMain in a child process on the loopback web service, whose
// list replies hold 100,000 records (some 9 MB) for pages of a few: the user closes the
// window while such a reply is in, and the process ends within a few seconds.
//
// The test runs itself again as that child (NELVO_CLOSE_CHILD_SERVER names the service);
// the child closes its window when the test writes "close" to its input.
#include "NelvoTest.h"

#include "CIniConfig.h"
#include "LoopbackWebService.h"
#include "MainWindowWidget.h"
#include "NelvotronMain.h"
#include "RequestEnvelope.h"

#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace {

const char* const kServerVariable = "NELVO_CLOSE_CHILD_SERVER";

// The child: the program on the service, closing its window on "close".
int runChild()
{
    CIniConfig::getInstance()->setValueServer(qEnvironmentVariable(kServerVariable));
    NelvotronStartHooks hooks;
    hooks.beforeEventLoop = [](MainWindowWidget* window) {
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, window);
        QObject::connect(input, &QSocketNotifier::activated, window, [window, input] {
            char line[64] = {};
            const ssize_t read = ::read(STDIN_FILENO, line, sizeof line - 1);
            if (read <= 0 || QByteArray(line).startsWith("close")) {
                input->setEnabled(false);
                std::printf("closing\n");
                std::fflush(stdout);
                window->close();
            }
        });
        std::printf("started\n");
        std::fflush(stdout);
    };
    QByteArray program("Nelvotron");
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    return NelvotronMain(argc, argv, hooks);
}

// Waits until the child has written text on its output.
bool waitForOutput(QProcess& child, QByteArray& output, const QByteArray& text, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!output.contains(text) && clock.elapsed() < timeoutMs && child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        output += child.readAllStandardOutput();
    }
    return output.contains(text);
}

} // namespace

class TestCloseWhileReading : public QObject
{
    Q_OBJECT
private slots:
    void closingEndsTheProcessWhileAnOversizedListIsIn();
};

void TestCloseWhileReading::closingEndsTheProcessWhileAnOversizedListIsIn()
{
    LoopbackWebService service(RequestEnvelope::signingConstant());
    QVERIFY2(service.start(), qPrintable(service.errorString()));
    QByteArray body = R"({"info":"0000","totalPage":4167,"count":100000,"models":[)";
    for (int i = 1; i <= 100000; ++i) {
        if (i > 1)
            body += ',';
        body += QStringLiteral(R"({"actionId":%1,"actionName":"Action %1","actionHeadUrl":"%2/img/h%1.png",)"
                               R"("actionImagePath":"%2/img/d%1.png"})")
                    .arg(i)
                    .arg(service.baseUrl())
                    .toUtf8();
    }
    body += "]}";
    LoopbackWebService::Reply oversized;
    oversized.body = body;
    const QStringList lists{"/vex/action/getListByPageForPc", "/vex/action/getListByPageHost",
                            "/vex/action/getListByPageComment", "/vex/action/getListByPage"};
    for (const QString& path : lists)
        service.scriptReply(path, oversized);
    std::atomic<int> listsSent{0};
    service.setObserver([&](const LoopbackWebService::Request& request, int) {
        if (lists.contains(request.path))
            ++listsSent;
    });

    QTemporaryDir folder, home;
    QVERIFY(folder.isValid() && home.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kServerVariable, service.baseUrl());
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(folder.path());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForStarted(30000));
    QByteArray output;
    QVERIFY2(waitForOutput(child, output, "started", 120000), output.constData());

    // A whole oversized list has gone to the program.
    QVERIFY(QTest::qWaitFor([&] { return listsSent.load() >= 1; }, 60000));
    child.write("close\n");
    QVERIFY2(waitForOutput(child, output, "closing", 30000), output.constData());
    const bool ended = child.waitForFinished(5000);
    if (!ended) {
        child.kill();
        child.waitForFinished(10000);
    }
    QVERIFY2(ended, "the program was still running 5 s after its window closed");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char* argv[])
{
    NelvoTest::prepareEnvironment();
    if (!qEnvironmentVariableIsEmpty(kServerVariable))
        return runChild();
    QApplication app(argc, argv);
    TestCloseWhileReading test;
    return NelvoTest::exec(&test, argc, argv);
}

#include "tst_closewhilereading.moc"
