// The program, run by NelvotronMain in a child process on the loopback web service (as a user
// starts it, in a home folder of its own): once the user closes its window from the title
// bar, the process ends within a few seconds, whatever windows were opened before and
// whatever the program is still reading.
//
// Each row plays the user's part in the child first (NELVO_CLOSE_CHILD_CASE names it; the
// service is NELVO_CLOSE_CHILD_SERVER); then the test writes "close" to the child's input,
// once the program is into the row's reply where the row has one, and times the child's end
// from there.
//
// On a close the program waits only within its own short bounds: up to
// WorkerShutdown::kWaitMs for each network worker that Qt holds (the transport's, the
// downloader's), then its teardown, which a loaded machine stretches to several seconds. What
// the rows guard against keeps it far longer: an event loop kept going for another window
// never ends, and a close that waited for a worker held in a header block would end only when
// Qt hands the worker back, tens of seconds on (the header row also finds the bounded wait in
// the log).
//
// So the verdict is the program's own: the child times its shutdown, from the close to the
// return of the program's main, by its clock, less the time its main thread stood ready to
// run while the machine's other work held the processors (the kernel counts it per thread).
// What is left, the work and the waits of the shutdown itself, must stay within the promise
// on a busy machine as on an idle one, while a shutdown that waits tens of seconds passes it
// wherever it runs. The wall-clock bound on the process's end is only for a hang.
#include "NelvoTest.h"

#include "ActUpdateMangr.h"
#include "ActionDetailWidget.h"
#include "CIniConfig.h"
#include "DialogAbout.h"
#include "DownloadWidget.h"
#include "HttpTransfer.h"
#include "LanguageTestSupport.h"
#include "LoopbackWebService.h"
#include "MainWindowWidget.h"
#include "NelvotronMain.h"
#include "RequestEnvelope.h"
#include "SampleCatalogue.h"
#include "TitleBar.h"
#include "VEXLogin.h"

#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

const char* const kServerVariable = "NELVO_CLOSE_CHILD_SERVER";
const char* const kCaseVariable = "NELVO_CLOSE_CHILD_CASE";
// The action the child downloads, as the service lists it (JSON).
const char* const kActionVariable = "NELVO_CLOSE_CHILD_ACTION";

// How long after the close the child may take to end, by the wall clock: far beyond the
// program's own waits on any machine, so that only a hang reaches it.
const int kEndBoundMs = 60000;
// How long the program's own shutdown may take (see above): "a few seconds".
const qint64 kShutdownPromiseMs = 10000;
// The line the child ends with: "shutdown <ms> ms, <ms> ms of them ready to run".
const char* const kShutdownLine = "shutdown %lld ms, %lld ms of them ready to run\n";

const QStringList kListPaths{"/vex/action/getListByPageForPc", "/vex/action/getListByPageHost",
                             "/vex/action/getListByPageComment", "/vex/action/getListByPage"};
const QString kCommentPath = QStringLiteral("/vex/comment/findNew");

// ---- the child ------------------------------------------------------------------------------

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The shutdown's clock, started at the close.
struct ShutdownClock
{
    QElapsedTimer wall;
    qint64 readyAtClose = -1;

    void start()
    {
        readyAtClose = NelvoTest::readyToRunNs();
        wall.start();
    }
    // The line the test judges, once the program's main has returned.
    void report() const
    {
        if (!wall.isValid())
            return;
        const qint64 wallMs = wall.elapsed();
        const qint64 readyNow = NelvoTest::readyToRunNs();
        if (readyAtClose < 0 || readyNow < 0) {
            say("shutdown untimed: the kernel gives no scheduler statistics (/proc/thread-self/schedstat)");
            return;
        }
        std::printf(kShutdownLine, wallMs, (readyNow - readyAtClose) / 1000000);
        std::fflush(stdout);
    }
};

// The user's steps, one after the other: each is polled from the event loop until it says it
// is done, so that no step waits in an event loop of its own.
class UserSteps : public QObject
{
public:
    using Step = std::function<bool()>;

    void add(const char* name, Step step) { m_steps.append({name, std::move(step)}); }
    // Ends with "ready" on the output, or "stuck at <step>" when a step is not done in time.
    void run()
    {
        m_clock.start();
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(20);
    }

private:
    void poll()
    {
        while (m_next < m_steps.size() && m_steps.at(m_next).second()) {
            ++m_next;
            m_clock.restart();
        }
        if (m_next == m_steps.size()) {
            m_timer.stop();
            say("ready");
        } else if (m_clock.elapsed() > 60000) {
            m_timer.stop();
            std::printf("stuck at %s\n", m_steps.at(m_next).first);
            std::fflush(stdout);
        }
    }

    QList<QPair<const char*, Step>> m_steps;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_next = 0;
};

ActItemData actionOfTheService()
{
    ActItemData item;
    HttpTransfer::getActItemData(QJsonDocument::fromJson(qgetenv(kActionVariable)).object(), item);
    return item;
}

QPushButton* button(QWidget* in, const char* name)
{
    return in ? in->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
}

// Logs the sample account in through the title bar's button and the real, modal login dialog.
void addLogin(UserSteps& steps, MainWindowWidget* window)
{
    steps.add("login button", [window] {
        // The dialog runs modally inside the click: the click goes out on its own turn.
        QTimer::singleShot(0, window, [window] { button(window, "pBUserLogin")->click(); });
        return true;
    });
    steps.add("login dialog", [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("lineEditUserName")) : nullptr;
        auto* secret = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("lineEditPassword")) : nullptr;
        if (!name || !secret || !button(dialog, "pbLogin"))
            return false;
        const SampleAccount account = SampleCatalogue::account();
        name->setText(account.userName);
        secret->setText(account.password);
        button(dialog, "pbLogin")->click();
        return true;
    });
    steps.add("logged in", [] {
        QWidget* modal = QApplication::activeModalWidget();
        return g_userinfo.m_bLogin && !(modal && modal->findChild<QLineEdit*>(QStringLiteral("lineEditUserName")));
    });
}

// The action's detail page, as a click on its picture in a list opens it.
void addDetailPage(UserSteps& steps, MainWindowWidget* window)
{
    steps.add("detail page", [window] {
        window->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
        window->OnActionPreviewClicked(actionOfTheService());
        return true;
    });
}

void addSteps(const QByteArray& scenario, UserSteps& steps, MainWindowWidget* window)
{
    if (scenario == "about") {
        // File > "About Nelvotron", then the dialog's own close button.
        steps.add("about item", [window] {
            for (QAction* menu : window->findChild<QMenuBar*>(QStringLiteral("menuBar"))->actions()) {
                for (QAction* item : menu->menu() ? menu->menu()->actions() : QList<QAction*>()) {
                    if (item->text() == QLatin1String("About Nelvotron")) {
                        item->trigger();
                        return true;
                    }
                }
            }
            return false;
        });
        steps.add("about dialog", [window] {
            auto* about = window->findChild<DialogAbout*>();
            if (!about || !about->isVisible())
                return false;
            button(about, "pBClose")->click();
            return true;
        });
        steps.add("about closed", [window] { return !window->findChild<DialogAbout*>()->isVisible(); });
    } else if (scenario == "download") {
        // Logged in, one package downloaded from its detail page, the download window opened
        // and closed again.
        addLogin(steps, window);
        addDetailPage(steps, window);
        auto finished = std::make_shared<bool>(false);
        QObject::connect(g_actupdatemgr, &CActUpdateMangr::sigOnDownloadFinish, window, [finished] { *finished = true; });
        steps.add("download button", [window] {
            auto* detail = window->findChild<ActionDetailWidget*>();
            QPushButton* download = button(detail, "pbDownloadInDetail");
            if (!download || !download->isVisible())
                return false;
            download->click();
            return true;
        });
        steps.add("downloaded", [finished] { return *finished; });
        steps.add("download window", [window] {
            button(window, "pbDownLoads")->click();
            return true;
        });
        steps.add("download window shown", [window] {
            auto* downloads = window->findChild<DownloadWidget*>();
            if (!downloads->isVisible())
                return false;
            button(downloads, "pbClose")->click();
            return true;
        });
        steps.add("download window closed", [window] { return !window->findChild<DownloadWidget*>()->isVisible(); });
    } else if (scenario == "comments") {
        addDetailPage(steps, window);
    } else if (scenario == "other window") {
        // A window without a parent still shown when the main window closes: Qt would keep
        // its event loop going for it.
        steps.add("other window", [window] {
            auto* other = new QWidget(nullptr, Qt::Window);
            QObject::connect(window, &QObject::destroyed, [other] { delete other; });
            other->resize(200, 100);
            other->show();
            return true;
        });
    }
}

int runChild()
{
    const QByteArray scenario = qgetenv(kCaseVariable);
    CIniConfig::getInstance()->setValueServer(qEnvironmentVariable(kServerVariable));
    if (scenario == "headers") {
        // The flooded reply reaches the worker however long Qt's HTTP thread takes to read
        // its header block, a byte at a time (on a busy machine, longer than the idle
        // time-out): a time-out that ended the reply first would leave the worker nothing
        // to be held in when the window closes.
        CIniConfig::getInstance()->storeValue(QStringLiteral("Replies/idleTimeoutMs"), QStringLiteral("3600000"));
        CIniConfig::getInstance()->storeValue(QStringLiteral("Replies/requestTimeoutMs"), QStringLiteral("3600000"));
    }
    if (scenario == "about")
        LanguageTest::storeLanguage(QStringLiteral("zh_CN"));
    NelvotronStartHooks hooks;
    auto* steps = new UserSteps;
    ShutdownClock shutdown;
    hooks.beforeEventLoop = [steps, scenario, &shutdown](MainWindowWidget* window) {
        steps->setParent(window);
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, window);
        QObject::connect(input, &QSocketNotifier::activated, window, [window, input, &shutdown] {
            char line[64] = {};
            const ssize_t read = ::read(STDIN_FILENO, line, sizeof line - 1);
            if (read <= 0 || QByteArray(line).startsWith("close")) {
                input->setEnabled(false);
                say("closing");
                shutdown.start();
                // The title bar's close button, as the user closes the window.
                button(window->findChild<TitleBar*>(), "pbClose")->click();
            }
        });
        addSteps(scenario, *steps, window);
        steps->run();
    };
    QByteArray program("Nelvotron");
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    const int exitCode = NelvotronMain(argc, argv, hooks);
    shutdown.report();
    return exitCode;
}

// ---- the test -------------------------------------------------------------------------------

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

// A list reply of `records` actions, each with its own thumbnail address on the service.
QByteArray listOf(int records, const QString& base)
{
    QByteArray body = R"({"info":"0000","totalPage":1,"count":)" + QByteArray::number(records) + R"(,"models":[)";
    for (int i = 1; i <= records; ++i) {
        if (i > 1)
            body += ',';
        body += QStringLiteral(R"({"actionId":%1,"actionHeadUrl":"%2/img/h%1.png"})").arg(i).arg(base).toUtf8();
    }
    return body + "]}";
}

// Whether a loopback connection has brought the program all the service wrote into it: by
// the kernel's table of TCP sockets, the service's end holds nothing unacknowledged and the
// program's end nothing unread.
bool readToTheEnd(int servicePort, int clientPort)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const auto endpoint = [](int port) {
        return "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0'); // 127.0.0.1
    };
    bool sent = false;
    bool read = false;
    for (const QByteArray& line : table.readAll().split('\n')) {
        // sl local_address rem_address st tx_queue:rx_queue ...
        const QList<QByteArray> fields = line.simplified().split(' ');
        const QList<QByteArray> queues = fields.value(4).split(':');
        if (queues.size() != 2)
            continue;
        if (fields[1] == endpoint(servicePort) && fields[2] == endpoint(clientPort))
            sent = queues[0].toLongLong(nullptr, 16) == 0;
        else if (fields[1] == endpoint(clientPort) && fields[2] == endpoint(servicePort))
            read = queues[1].toLongLong(nullptr, 16) == 0;
    }
    return sent && read;
}

// A comment page of `comments` comments, each by its own author with a picture of their own.
QByteArray commentPageOf(int comments, const QString& base)
{
    QJsonArray models;
    for (int i = 1; i <= comments; ++i)
        models.append(QJsonObject{{"replyId", i},
                                  {"hostName", QStringLiteral("user%1").arg(i)},
                                  {"replyDetail", QStringLiteral("comment %1").arg(i)},
                                  {"replyTime", "2021-03-01 10:00:00"},
                                  {"hostIcon", QStringLiteral("%1/icons/u%2.png").arg(base).arg(i)}});
    return QJsonDocument(QJsonObject{{"info", "0000"}, {"count", comments}, {"totalPage", 1}, {"models", models}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

class TestCloseWhileReading : public QObject
{
    Q_OBJECT
private slots:
    void closingEndsTheProcess_data();
    void closingEndsTheProcess();
};

void TestCloseWhileReading::closingEndsTheProcess_data()
{
    QTest::addColumn<QByteArray>("scenario");
    // Under the byte limit of a JSON reply, and far over the records a page asks for.
    QTest::newRow("list of 30,000 records for pages of a few") << QByteArray("list");
    // A reply whose header runs to 100,000 lines: Qt's HTTP thread reads it in a moment, then
    // the transport's worker takes it in for a minute and more. The window closes then.
    QTest::newRow("100,000 header lines taken in") << QByteArray("headers");
    // A page of comments (ten asked) answered with 22,000 of them, under the byte limit.
    QTest::newRow("comment page of 22,000 comments") << QByteArray("comments");
    // Chinese stored as the language (the system's is English): About opened and closed first.
    QTest::newRow("About dialog closed before, in Chinese") << QByteArray("about");
    // Another window shown all the while.
    QTest::newRow("a window without a parent still shown") << QByteArray("other window");
    // Logged in, a package downloaded, the download window opened and closed before.
    QTest::newRow("logged in, downloaded, download window closed before") << QByteArray("download");
}

void TestCloseWhileReading::closingEndsTheProcess()
{
    QFETCH(QByteArray, scenario);
    LoopbackWebService service(RequestEnvelope::signingConstant());
    QVERIFY2(service.start(), qPrintable(service.errorString()));
    QTemporaryDir folder, home, files;
    QVERIFY(folder.isValid() && home.isValid() && files.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    // What must be on its way in when the window closes.
    QStringList inFlight;
    std::atomic<int> inFlightSent{0};
    if (scenario == "list") {
        LoopbackWebService::Reply list;
        list.body = listOf(30000, service.baseUrl());
        QVERIFY2(list.body.size() < HttpTransfer::kDefaultJsonReplyLimit, "the list must pass the byte limit");
        for (const QString& path : kListPaths)
            service.scriptReply(path, list);
        // The program is reading the list once it asks for the records' pictures.
        inFlight << "/img/h1.png";
    } else if (scenario == "headers") {
        LoopbackWebService::Reply flood;
        flood.body = R"({"info":"0000","totalPage":1,"count":0,"models":[]})";
        for (int i = 0; i < 100000; ++i)
            flood.headers.insert("X-" + QByteArray::number(i), "h");
        // The body stops halfway and the reply stays open: its connection then shows when
        // the program has read the header block.
        flood.stallMidStream = true;
        for (const QString& path : kListPaths)
            service.scriptReply(path, flood);
        inFlight = kListPaths;
    } else if (scenario == "comments") {
        LoopbackWebService::Reply page;
        page.body = commentPageOf(22000, service.baseUrl());
        QVERIFY2(page.body.size() < HttpTransfer::kDefaultJsonReplyLimit, "the page must pass the byte limit");
        service.scriptReply(kCommentPath, page);
        // The program is reading the page once it asks for the authors' pictures.
        inFlight << "/icons/u1.png";
        env.insert(kActionVariable, R"({"actionId":116,"actionName":"Action 116"})");
    } else if (scenario == "download") {
        QString error;
        QVERIFY2(SampleCatalogue::populate(service, files.path(), error), qPrintable(error));
        QJsonObject action;
        service.withCatalogue([&](LoopbackCatalogue& catalogue) { action = catalogue.actions.value(0); });
        QVERIFY(action.contains("actionPath"));
        env.insert(kActionVariable, QJsonDocument(action).toJson(QJsonDocument::Compact));
    }
    service.setObserver([&](const LoopbackWebService::Request& request, int) {
        if (inFlight.contains(request.path))
            ++inFlightSent;
    });

    QProcess child;
    env.insert(kServerVariable, service.baseUrl());
    env.insert(kCaseVariable, QString::fromLatin1(scenario));
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("LC_ALL", "en_US.UTF-8");
    env.insert("LANG", "en_US.UTF-8");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(folder.path());
    // The program's log, shown once the row ends.
    const QString log = files.filePath("child.log");
    child.setStandardErrorFile(log);
    struct ShowLog
    {
        QString path;
        ~ShowLog() { std::fputs(NelvoTest::readFile(path).constData(), stderr); }
    } showLog{log};
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForStarted(30000));
    QByteArray output;
    QVERIFY2(waitForOutput(child, output, "ready", 180000), output.constData());
    if (!inFlight.isEmpty())
        QVERIFY(QTest::qWaitFor([&] { return inFlightSent.load() >= 1; }, 60000));
    // Qt's HTTP thread reads the header block straight from the socket, a byte at a time (a
    // second or two), and hands it to the worker before it reads any of the body; the worker
    // then takes it in, in time that grows with the square of the lines (about a minute). So
    // once the program has read a flooded reply up to where its body stalls, the worker has
    // the header block.
    if (scenario == "headers") {
        const auto headerBlockRead = [&service] {
            for (int port : service.stalledClientPorts()) {
                if (readToTheEnd(service.port(), port))
                    return true;
            }
            return false;
        };
        QVERIFY2(QTest::qWaitFor(headerBlockRead, 300000), "the program never read a header block to its end");
    }

    child.write("close\n");
    QElapsedTimer sinceClose;
    sinceClose.start();
    const bool ended = child.waitForFinished(kEndBoundMs);
    const qint64 exitMs = sinceClose.elapsed();
    output += child.readAllStandardOutput();
    if (!ended) {
        child.kill();
        child.waitForFinished(10000);
    }
    qInfo("%s: the process ended %lld ms after the close%s", scenario.constData(), exitMs,
          ended ? "" : " (killed)");
    QVERIFY2(output.contains("closing"), output.constData());
    QVERIFY2(ended, qPrintable(QStringLiteral("the program was still running %1 s after its window closed")
                                   .arg(kEndBoundMs / 1000)));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    long long shutdownMs = -1;
    long long readyMs = -1;
    const int at = output.indexOf("shutdown ");
    QVERIFY2(at >= 0 && std::sscanf(output.constData() + at, kShutdownLine, &shutdownMs, &readyMs) == 2,
             output.constData());
    qInfo("%s: its own shutdown took %lld ms, less %lld ms ready to run", scenario.constData(), shutdownMs,
          readyMs);
    QVERIFY2(shutdownMs - readyMs <= kShutdownPromiseMs,
             qPrintable(QStringLiteral("the program's shutdown took %1 ms (%2 ms of them ready to run), over the %3 ms "
                                       "it promises")
                            .arg(shutdownMs)
                            .arg(readyMs)
                            .arg(kShutdownPromiseMs)));
    // The close came while Qt held the worker in the header block.
    if (scenario == "headers")
        QVERIFY(NelvoTest::readFile(log).contains("HttpTransfer: Qt holds the worker past"));
}

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsEmpty(kServerVariable)) {
        QCoreApplication::setOrganizationName(QStringLiteral("Nelvotron"));
        QCoreApplication::setApplicationName(QStringLiteral("Nelvotron"));
        return runChild();
    }
    NelvoTest::prepareEnvironment();
    QApplication app(argc, argv);
    TestCloseWhileReading test;
    return NelvoTest::exec(&test, argc, argv);
}

#include "tst_closewhilereading.moc"
