// The program's own start-up and shut-down, run in this process through NelvotronMain:
// the first-start window as a person sees it (and a screenshot of it under
// <build>/artifacts/), nothing asked of the web service but the library home page's own
// queries and no message box, and after the
// event loop: the window gone before the web-service client, the client's global cleared
// and the instance's five working folders emptied but kept. LeakSanitizer checks the whole
// run when the process ends.
#include "NelvoTest.h"

#include "AppTestSupport.h"

#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "CIniConfig.h"
#include "CMessageBox.h"
#include "CRobotControlWidget.h"
#include "LoopbackWebService.h"
#include "MainWindowWidget.h"
#include "NelvotronMain.h"
#include "RequestEnvelope.h"
#include "VEXRobot3DViewWidget.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

// Runs a check once the watched window has painted for the first time, then ends the loop.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(std::function<void()> check) : m_check(std::move(check)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [this] {
                m_check();
                qApp->quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_check;
    bool m_seen = false;
};

const char* const kWorkingFolders[] = {"music", "wave", "temp", "preview images", "recommend images"};

QStringList workingFolders()
{
    return {CConfigs::getLocalMusicDir(), CConfigs::getLocalWaveDir(), CConfigs::getLocalTempDir(),
            CConfigs::getLocalPreviewImgDir(), CConfigs::getLocalRecommendImgDir()};
}

// What the first start showed, read while the window was up.
struct FirstStart
{
    bool maximised = false;
    bool frameless = false;
    bool translucent = false;
    bool undoEnabled = true;
    bool redoEnabled = true;
    QString editorTab;
    int systemTemplates = 0;
    bool robotFigureShown = false;
    bool panelShown = false;
    QRect panel;
    QRect tabArea;
    QString syncState;
    int boxes = -1;
    QStringList requestPaths;
    QStringList otherRequests;
    QString instanceKey;
    QStringList folders;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void firstStartAndShutDown();
};

void TestStartup::firstStartAndShutDown()
{
    LoopbackWebService service(RequestEnvelope::signingConstant());
    QVERIFY2(service.start(), qPrintable(service.errorString()));
    // The program talks to this service only.
    CIniConfig::getInstance()->setValueServer(service.baseUrl());
    CMessageBox::clearShown();

    FirstStart seen;
    QStringList order;
    std::unique_ptr<FirstPaint> watcher;
    NelvotronStartHooks hooks;
    hooks.beforeEventLoop = [&](MainWindowWidget* window) {
        QObject::connect(window, &QObject::destroyed, [&order] { order << "window"; });
        QObject::connect(g_actupdatemgr, &QObject::destroyed, [&order] { order << "hub"; });
        watcher = std::make_unique<FirstPaint>([&, window] {
            // Let the start-up timers of the first loop turns run, and the home page's first
            // request reach the service through the client's threads.
            QTest::qWait(50);
            QTest::qWaitFor([&] { return service.requestCount("/vex/action/getScheme") > 0; }, 60000);
            seen.maximised = window->isMaximized();
            seen.frameless = window->windowFlags().testFlag(Qt::FramelessWindowHint);
            seen.translucent = window->testAttribute(Qt::WA_TranslucentBackground);
            seen.undoEnabled = window->findChild<QPushButton*>("pbUndo")->isEnabled();
            seen.redoEnabled = window->findChild<QPushButton*>("pbRedo")->isEnabled();
            if (auto* tabs = window->findChild<QTabWidget*>("tabWidgetManager"))
                seen.editorTab = tabs->tabText(tabs->currentIndex());
            if (auto* system = window->findChild<QTreeWidget*>("DefaultTreeWidget"))
                seen.systemTemplates = system->topLevelItemCount();
            if (auto* figure = window->findChild<VEXRobot3DViewWidget*>())
                seen.robotFigureShown = figure->isVisible() && figure->width() > 50 && figure->height() > 50;
            auto* panel = window->findChild<CRobotControlWidget*>();
            seen.panelShown = panel && panel->isVisible();
            if (panel)
                seen.panel = panel->geometry();
            seen.tabArea = window->findChild<QTabWidget*>("tabWidget")->frameGeometry();
            if (auto* state = window->findChild<QLabel*>("labelLinkState"))
                seen.syncState = state->text();
            seen.boxes = CMessageBox::shown().size();
            for (const LoopbackWebService::Request& request : service.requests())
                seen.requestPaths << request.path;
            seen.otherRequests = AppTest::requestsBeyondHomePage(service);
            seen.instanceKey = CConfigs::instanceKey();

            // A screenshot as the screen shows it: the window with the floating panel on top.
            QImage shot = window->grab().toImage();
            if (panel && panel->isVisible()) {
                QPainter painter(&shot);
                painter.drawPixmap(panel->geometry().topLeft() - window->geometry().topLeft(), panel->grab());
            }
            const QString folder = NelvoTest::binaryDir() + "/artifacts";
            QDir().mkpath(folder);
            shot.save(folder + "/nelvotron_first_start.png");
            // The sync page, as the "Syncing" tab shows it.
            auto* tabs = window->findChild<QTabWidget*>("tabWidget");
            tabs->setCurrentIndex(2);
            tabs->grab().save(folder + "/nelvotron_syncing_tab.png");
            tabs->setCurrentIndex(0);

            // Working files of this run, which the shut-down must remove.
            seen.folders = workingFolders();
            for (const QString& dir : seen.folders) {
                NelvoTest::writeFile(dir + "/left-over.bin", "x");
                QDir(dir).mkpath("sub");
                NelvoTest::writeFile(dir + "/sub/.hidden", "x");
            }
        });
        window->installEventFilter(watcher.get());
    };

    QByteArray program("Nelvotron");
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    const int result = NelvotronMain(argc, argv, hooks);
    watcher.reset();

    QCOMPARE(result, 0);
    QVERIFY(seen.maximised);
    QVERIFY(seen.frameless);
    QVERIFY(seen.translucent);
    QVERIFY(!seen.undoEnabled);
    QVERIFY(!seen.redoEnabled);
    QCOMPARE(seen.editorTab, QString("untitled"));
    QVERIFY(seen.systemTemplates > 0);
    QVERIFY(seen.robotFigureShown);
    QVERIFY(seen.panelShown);
    // Top right of the tab area.
    QCOMPARE(seen.panel.x() + seen.panel.width(), seen.tabArea.x() + seen.tabArea.width());
    QCOMPARE(seen.panel.y(), seen.tabArea.y());
    QCOMPARE(seen.syncState, QString("No robot is connected."));
    QCOMPARE(seen.boxes, 0);
    // The only requests of a first start are the library home page's: its first row and
    // the promotion schemes the main window has it ask for (the further rows come later).
    QVERIFY(seen.requestPaths.contains("/vex/action/getScheme"));
    QCOMPARE(seen.otherRequests, QStringList());
    QVERIFY(!seen.instanceKey.isEmpty());

    QCOMPARE(order, (QStringList{"window", "hub"}));
    QVERIFY(g_actupdatemgr == nullptr);
    QCOMPARE(seen.folders.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const QString dir = seen.folders.at(i);
        QVERIFY2(dir.endsWith("/" + seen.instanceKey), qPrintable(dir));
        QVERIFY2(QFileInfo(dir).isDir(), kWorkingFolders[i]);
        QDirIterator files(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        QVERIFY2(!files.hasNext(), kWorkingFolders[i]);
    }
}

int main(int argc, char* argv[])
{
    // The window is looked at on a screen of a realistic size: the test runs itself again
    // under a virtual X server.
    if (qEnvironmentVariableIsEmpty("NELVO_STARTUP_UNDER_XVFB")) {
        const QByteArray xvfbRun = QStandardPaths::findExecutable("xvfb-run").toLocal8Bit();
        if (xvfbRun.isEmpty()) {
            std::fprintf(stderr, "FAIL!  : xvfb-run is missing; the first-start window needs a screen\n");
            return 1;
        }
        qputenv("NELVO_STARTUP_UNDER_XVFB", "1");
        qputenv("QT_QPA_PLATFORM", "xcb");
        // The program draws without OpenGL. Qt would still load Mesa's GLX for the window,
        // whose software driver, on some processors, keeps a buffer that the leak check
        // finds once the driver is unloaded at exit.
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                const_cast<char*>("-s"), const_cast<char*>("-screen 0 1600x1000x24")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execv(xvfbRun.constData(), args.data());
        std::perror("xvfb-run");
        return 1;
    }
    // NelvotronMain makes the application object itself.
    NelvoTest::prepareEnvironment();
    TestStartup test;
    return NelvoTest::exec(&test, argc, argv);
}

#include "tst_startup.moc"

