#pragma once
#include "wqlib_global.h"

#include <QMutex>
#include <QString>
#include <QVariant>

// Last-used folders kept by CIniConfig::getPath / setPath.
enum emFilePathType {
    eFilePathMusic = 0,
    eFilePathProject = 1,
};

// Persistent INI settings of the program: the web-service address, the action folder,
// the log switch, the two frame delays and the last-used folders.
//
// The user's values live in "config.ini" of the user configuration folder
// (CConfigs::getLocalUserConfigPath). A value the user has not stored falls back to the
// deployment's defaults file "nelvotron-defaults.ini" in the resource folder; the
// default web-service address is therefore a deployment setting, not a literal in code.
class WQLIB_EXPORT CIniConfig
{
public:
    static CIniConfig* getInstance();

    void getValueServer(QString& value);
    void setValueServer(const QString& value);
    void getValueActPath(QString& value);
    void setValueActPath(const QString& value);
    void getValueIsLogEnable(bool& value);
    void getValueBigFrameDelay(int& value);
    void getValueSmallFrameDelay(int& value);

    QString getPath(emFilePathType type);
    void setPath(emFilePathType type, const QString& path);

    // The deployment default of a key ("" when the defaults file has none).
    QString defaultValue(const QString& key) const;
    // The stored value of a key, or "" when the user's file holds none (no default applied).
    QString storedValue(const QString& key) const;
    // Stores a value; false (the file unchanged, the reason logged) when it cannot be written.
    bool storeValue(const QString& key, const QString& value);

    // Keys of the INI file.
    static const char* const KEY_SERVER;
    static const char* const KEY_ACT_PATH;
    static const char* const KEY_LOG_ENABLE;
    static const char* const KEY_BIG_FRAME_DELAY;
    static const char* const KEY_SMALL_FRAME_DELAY;
    static const char* const KEY_MUSIC_PATH;
    static const char* const KEY_PROJECT_PATH;

private:
    CIniConfig() = default;
    QString iniPath() const;
    QString defaultsPath() const;

    mutable QMutex m_mutex;
};
