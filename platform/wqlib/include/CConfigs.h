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

    // Gives the working folders of one running instance (music, wave, temp, preview images,
    // recommend images) a sub-folder of their own, keyed by the instance's id, so that
    // instances started side by side never empty each other's files. Called once at
    // start-up before those folders are used; an empty id gives the shared folders.
    static void setInstanceId(const QString& id);
    // The sub-folder name of the instance ("" without an instance id).
    static QString instanceKey();

    static QString getLocalBaseDir();         // the data folder itself
    static QString getLocalActLibDir();       // "actlib"
    static QString getLocalMusicDir();        // "Music[/<instance key>]"
    static QString getLocalWaveDir();         // "Wave[/<instance key>]"
    static QString getLocalTempDir();         // "Temp[/<instance key>]"
    static QString getLocalCusTemplateDir();  // "CusTemplate"
    static QString getLocalDefaultTemplateDir(); // shipped: res/defaultTemplate
    static QString getLocalDownloadDir();     // "Download"
    static QString getLocalLanguageDir();     // shipped: res/languages
    static QString getLocalPreviewImgDir();   // "PreviewImage[/<instance key>]"
    static QString getLocalRecommendImgDir(); // "RecommendImage[/<instance key>]"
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
