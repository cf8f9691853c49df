#pragma once
#include "wqlib_global.h"

#include <QString>

// Local folders of the program. Writable folders lie under one data folder, by default
// the user's application data folder (QStandardPaths::AppDataLocation; tests switch on
// QStandardPaths' test mode to get a private one). Read-only resources shipped with the
// program lie in "<executable folder>/../res". Every getter returns an absolute path
// without a trailing separator and creates the folder when it is missing.
class WQLIB_EXPORT CConfigs
{
public:
    // Created at start-up: makes the folders and seeds the robot model description
    // ("Nelvix.xml") into the robot folder from the shipped resources when it is missing.
    static CConfigs* instance();

    static QString getLocalBaseDir();         // the data folder itself
    static QString getLocalActLibDir();       // "actlib"
    static QString getLocalMusicDir();        // "Music"
    static QString getLocalWaveDir();         // "Wave"
    static QString getLocalTempDir();         // "Temp"
    static QString getLocalCusTemplateDir();  // "CusTemplate"
    static QString getLocalDefaultTemplateDir(); // shipped: res/defaultTemplate
    static QString getLocalDownloadDir();     // "Download"
    static QString getLocalLanguageDir();     // shipped: res/languages
    static QString getLocalPreviewImgDir();   // "PreviewImage"
    static QString getLocalRecommendImgDir(); // "RecommendImage"
    static QString getLocalDetailedImageDir();// "DetailedImage"
    static QString getLocalLogDir();          // "Log"
    static QString getLocalConfigDir();       // "Config"
    static QString getLocalRobotDir();        // "Robot"
    static QString getRobotDirAction();       // "Robot/action"
    static QString getRobotDirMyDownload();   // "Robot/my download"
    static QString getResDir();               // "<executable folder>/../res", not created

    static QString getLocalRobotPath(const QString& name);      // robot folder + name
    static QString getLocalResPath(const QString& name);        // resource folder + name
    static QString getLocalUserConfigPath(const QString& name); // "Config" + name
    static QString getLocalTempPath(const QString& name);       // "Temp" + name
    static QString getLocalPreviewImgPath(const QString& name); // "PreviewImage" + name
    static QString getFilePath(const QString& dir, const QString& name);

private:
    CConfigs();
};
