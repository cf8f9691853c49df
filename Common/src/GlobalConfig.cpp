/*
 * Fills the program-wide settings from the INI store at start-up, writing back a default for an
 * empty act path or server, and reads the user's interface language.
 */
#include "GlobalConfig.h"

#include "CConfigs.h"
#include "CIniConfig.h"
#include "CommonConstants.h"
#include "NelvotronLog.h"

#include <QDir>
#include <QLocale>
#include <QSettings>

QString g_sActPath;
QString g_sServer;
QString g_sUpdateURL;
QString g_sDownloadedActInfoXMLPath;
QString g_sDownloadingActInfoXMLPath;
bool g_bIsRecordLogValue = false;
int g_nBigFrameDelay = 0;
int g_nSmallFrameDelay = 0;

void LoadConfig()
{
    CIniConfig* ini = CIniConfig::getInstance();

    ini->getValueActPath(g_sActPath);
    if (g_sActPath.isEmpty()) {
        g_sActPath = CConfigs::getLocalActLibDir();
        // Written back so later runs read the stored folder instead of deriving it again.
        ini->setValueActPath(g_sActPath);
    }

    ini->getValueServer(g_sServer);
    if (g_sServer.isEmpty()) {
        // The default address is a deployment setting, never compiled in.
        g_sServer = ini->defaultValue(QLatin1String(CIniConfig::KEY_SERVER));
        if (g_sServer.isEmpty())
            NelvotronLog::getInstance()->printError(
                QStringLiteral("LoadConfig: no web-service address configured"));
        else
            ini->setValueServer(g_sServer);
    }

    // Built after the server fallback; with no address configured it is only the path part.
    g_sUpdateURL = g_sServer + NET_PATH_VEX + QStringLiteral("/version/verify/");

    // Derived after the act-path fallback above, so both use the folder actually in effect.
    g_sDownloadedActInfoXMLPath = g_sActPath + QDir::separator() + QStringLiteral("downloadedinfo.xml");
    g_sDownloadingActInfoXMLPath = g_sActPath + QDir::separator() + QStringLiteral("downloadinginfo.xml");

    ini->getValueIsLogEnable(g_bIsRecordLogValue);
    ini->getValueBigFrameDelay(g_nBigFrameDelay);
    ini->getValueSmallFrameDelay(g_nSmallFrameDelay);
}

QString getUserLanguage()
{
    QSettings settings(CConfigs::getLocalUserConfigPath(QStringLiteral("settings.ini")),
                       QSettings::IniFormat);
    settings.beginGroup(LANGUAGE_SETTING_WIDGET_GROUP);
    const QString language = settings.value(LANGUAGE_KEYWORD).toString();
    settings.endGroup();
    // QLocale::name gives a form such as "de_DE" when the settings hold no language.
    return language.isEmpty() ? QLocale::system().name() : language;
}
