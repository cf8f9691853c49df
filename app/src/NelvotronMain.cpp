#include "NelvotronMain.h"

#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "GlobalConfig.h"
#include "MainWindowWidget.h"
#include "NelvoApplication.h"
#include "RobotController.h"
#include "ShellTranslators.h"
#include "TypeAngleChanged.h"

#include <QDir>
#include <QLibraryInfo>
#include <QTextCodec>

int NelvotronMain(int& argc, char** argv, const NelvotronStartHooks& hooks)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    // The working folder is the instance's id: one instance per folder.
    NelvoApplication app(QDir::currentPath(), argc, argv);
    if (app.isRunning()) {
        app.sendMessage(QStringLiteral("raise_window_noop"), 5000);
        return 0;
    }
    if (QCoreApplication::applicationName().isEmpty() || QCoreApplication::organizationName().isEmpty()) {
        QCoreApplication::setOrganizationName(QStringLiteral("Nelvotron"));
        QCoreApplication::setApplicationName(QStringLiteral("Nelvotron"));
    }

    qRegisterMetaType<TypeAngleChanged>("TypeAngleChanged");

    // Instances started from other folders keep working files of their own.
    CConfigs::setInstanceId(app.id());
    CConfigs::instance();

    g_actupdatemgr = new CActUpdateMangr;
    g_actupdatemgr->SetUserID(-1);

    CreateRobotController(nullptr);

    int result = 0;
    {
        ShellTranslators translators;
        translators.install(CConfigs::getLocalLanguageDir(), getUserLanguage(),
                            QLibraryInfo::location(QLibraryInfo::TranslationsPath));

        MainWindowWidget* window = MainWindowWidget::instance();
        app.setMainWindow(window);
        app.setActivationWindow(window, true);
        // The program ends with its main window. Qt alone would end the loop only once no
        // window without a parent is shown any more, and would never notice one it counts
        // as shown after the main window has gone.
        QObject::connect(window, &MainWindowWidget::sigWindowClosed, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        window->show();
        if (hooks.beforeEventLoop)
            hooks.beforeEventLoop(window);
        result = app.exec();

        delete window;
        app.setMainWindow(nullptr);

        delete g_actupdatemgr;
        g_actupdatemgr = nullptr;
    } // Qt's translator goes first, then the module ones.
    return result;
}
