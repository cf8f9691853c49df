/*
 * Reads and writes the program's settings in config.ini of the user's Config folder; the log
 * switch and frame delays fall back to the shipped nelvotron-defaults.ini in res. Every read opens
 * a new QSettings on the file under m_mutex, so it reads what the last store wrote to the file.
 * Stores go through CIniFile::storeValues; a failure is logged, and the setters drop the result.
 */
#include "CIniConfig.h"

#include "CConfigs.h"
#include "CIniFile.h"
#include "NelvotronLog.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

// "Group/key" form: QSettings reads the part before the slash as an INI section.
const char* const CIniConfig::KEY_SERVER = "Server/address";
const char* const CIniConfig::KEY_ACT_PATH = "Paths/actionFolder";
const char* const CIniConfig::KEY_LOG_ENABLE = "Log/enable";
const char* const CIniConfig::KEY_BIG_FRAME_DELAY = "Frame/bigDelay";
const char* const CIniConfig::KEY_SMALL_FRAME_DELAY = "Frame/smallDelay";
const char* const CIniConfig::KEY_MUSIC_PATH = "Paths/lastMusicFolder";
const char* const CIniConfig::KEY_PROJECT_PATH = "Paths/lastProjectFolder";

CIniConfig* CIniConfig::getInstance()
{
    static CIniConfig instance;
    return &instance;
}

QString CIniConfig::iniPath() const
{
    return CConfigs::getLocalUserConfigPath(QStringLiteral("config.ini"));
}

QString CIniConfig::defaultsPath() const
{
    return CConfigs::getLocalResPath(QStringLiteral("nelvotron-defaults.ini"));
}

QString CIniConfig::storedValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    QSettings settings(iniPath(), QSettings::IniFormat);
    // A missing key gives an empty string.
    return settings.value(key).toString();
}

QString CIniConfig::defaultValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QString path = defaultsPath();
    // Without a defaults file every default reads as "".
    if (!QFileInfo::exists(path))
        return QString();
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(key).toString();
}

bool CIniConfig::storeValue(const QString& key, const QString& value)
{
    QString error;
    {
        QMutexLocker lock(&m_mutex);
        // Passed as a one-pair list to the shared writer, under the same lock as reads.
        if (CIniFile::storeValues(iniPath(), {{key, value}}, &error))
            return true;
    }
    // Outside the lock: the logger reads its switch from these settings.
    NelvotronLog::getInstance()->printError(
        QStringLiteral("Setting %1 not stored: %2").arg(key, error));
    return false;
}

// The server address and the action folder are filled with the stored text only ("" when
// unset): LoadConfig decides the defaults and stores them back, so the next start finds them.
void CIniConfig::getValueServer(QString& value)
{
    value = storedValue(QLatin1String(KEY_SERVER));
}

void CIniConfig::setValueServer(const QString& value)
{
    storeValue(QLatin1String(KEY_SERVER), value);
}

void CIniConfig::getValueActPath(QString& value)
{
    value = storedValue(QLatin1String(KEY_ACT_PATH));
}

void CIniConfig::setValueActPath(const QString& value)
{
    storeValue(QLatin1String(KEY_ACT_PATH), value);
}

static QString storedOrDefault(CIniConfig* config, const char* key)
{
    const QString stored = config->storedValue(QLatin1String(key));
    // An empty stored value counts as unset, so "" in config.ini still falls back to the default.
    return stored.isEmpty() ? config->defaultValue(QLatin1String(key)) : stored;
}

void CIniConfig::getValueIsLogEnable(bool& value)
{
    const QString text = storedOrDefault(this, KEY_LOG_ENABLE).trimmed().toLower();
    // "True" and " 1 " read as true; "yes" or an unset switch read as false.
    value = (text == QLatin1String("true") || text == QLatin1String("1"));
}

void CIniConfig::getValueBigFrameDelay(int& value)
{
    // Text that is not a number, or no value at all, gives 0.
    value = storedOrDefault(this, KEY_BIG_FRAME_DELAY).toInt();
}

void CIniConfig::getValueSmallFrameDelay(int& value)
{
    value = storedOrDefault(this, KEY_SMALL_FRAME_DELAY).toInt();
}

QString CIniConfig::getPath(emFilePathType type)
{
    // Every type other than eFilePathMusic reads the project folder key.
    return storedValue(QLatin1String(type == eFilePathMusic ? KEY_MUSIC_PATH : KEY_PROJECT_PATH));
}

void CIniConfig::setPath(emFilePathType type, const QString& path)
{
    storeValue(QLatin1String(type == eFilePathMusic ? KEY_MUSIC_PATH : KEY_PROJECT_PATH), path);
}
