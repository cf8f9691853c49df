/*
 * Answers where the program's files live: writable folders under the per-user application data
 * location (or ~/.nelvotron when there is none), and shipped resources in res beside the
 * executable's folder. Each folder getter creates its folder when missing and returns the cleaned
 * path. The music, wave, temp, preview and recommend image folders get a sub-folder per instance
 * once setInstanceId has set a key; the key sits behind a mutex so any thread may read it. The
 * singleton's constructor makes the folders with the key of that moment and seeds the user's robot
 * model.
 */
#include "CConfigs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace {

// mkpath(".") also makes missing parents; its result is not checked, so the cleaned path is
// returned either way.
QString ensured(const QString& path)
{
    QDir dir(path);
    if (!dir.exists())
        dir.mkpath(QStringLiteral("."));
    // For example "/a/b/../c/" comes back as "/a/c".
    return QDir::cleanPath(path);
}

QString dataSubDir(const QString& name)
{
    return ensured(CConfigs::getLocalBaseDir() + QLatin1Char('/') + name);
}

// Reached through a function-local static, so it is built on first use whatever the order of
// static initialisation.
struct InstanceKey
{
    QMutex mutex;
    QString key;
};

InstanceKey& instanceKeyState()
{
    static InstanceKey state;
    return state;
}

// A working folder of this instance: its own sub-folder once an instance id is set.
QString instanceSubDir(const QString& name)
{
    const QString key = CConfigs::instanceKey();
    // With key k, "Music" becomes "<base>/Music/k"; with no key, "<base>/Music".
    return dataSubDir(key.isEmpty() ? name : name + QLatin1Char('/') + key);
}

QString joined(const QString& dir, const QString& name)
{
    return CConfigs::getFilePath(dir, name);
}

} // namespace

CConfigs::CConfigs()
{
    // Make the writable folders now, so that a first start finds them all.
    getLocalActLibDir();
    // Folders that depend on the instance are made here with the key set at this moment; a later
    // setInstanceId gets its folders from the next getter call.
    getLocalMusicDir();
    getLocalWaveDir();
    getLocalTempDir();
    getLocalCusTemplateDir();
    getLocalDownloadDir();
    getLocalPreviewImgDir();
    getLocalRecommendImgDir();
    getLocalDetailedImageDir();
    getLocalLogDir();
    getLocalConfigDir();

    // The robot model description is the user's to change: seed it from the shipped one.
    const QString model = getLocalRobotPath(QStringLiteral("Nelvix.xml"));
    const QString shipped = getResDir() + QStringLiteral("/Robot/Nelvix.xml");
    // Only when the user has no model yet, so an edited copy is never overwritten; without a
    // shipped file nothing is copied.
    if (!QFileInfo::exists(model) && QFileInfo::exists(shipped))
        QFile::copy(shipped, model);
}

// A function-local static: made on the first call, and C++ makes that first construction
// thread-safe.
CConfigs* CConfigs::instance()
{
    static CConfigs configs;
    return &configs;
}

void CConfigs::setInstanceId(const QString& id)
{
    // An empty id leaves the key empty, which sends the instance folders back to the shared ones.
    QString key;
    if (!id.isEmpty()) {
        // The id is a folder path: a digest keeps the name short and free of separators.
        key = QString::fromLatin1(
            QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    }
    InstanceKey& state = instanceKeyState();
    QMutexLocker lock(&state.mutex);
    state.key = key;
}

QString CConfigs::instanceKey()
{
    InstanceKey& state = instanceKeyState();
    QMutexLocker lock(&state.mutex);
    return state.key;
}

QString CConfigs::getLocalBaseDir()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Used when Qt reports no application data location.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.nelvotron");
    return ensured(base);
}

QString CConfigs::getResDir()
{
    // An executable in /opt/app/bin gives /opt/app/res.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../res"));
}

QString CConfigs::getLocalActLibDir() { return dataSubDir(QStringLiteral("actlib")); }
QString CConfigs::getLocalMusicDir() { return instanceSubDir(QStringLiteral("Music")); }
QString CConfigs::getLocalWaveDir() { return instanceSubDir(QStringLiteral("Wave")); }
QString CConfigs::getLocalTempDir() { return instanceSubDir(QStringLiteral("Temp")); }
QString CConfigs::getLocalCusTemplateDir() { return dataSubDir(QStringLiteral("CusTemplate")); }
QString CConfigs::getLocalDownloadDir() { return dataSubDir(QStringLiteral("Download")); }
QString CConfigs::getLocalPreviewImgDir() { return instanceSubDir(QStringLiteral("PreviewImage")); }
QString CConfigs::getLocalRecommendImgDir() { return instanceSubDir(QStringLiteral("RecommendImage")); }
QString CConfigs::getLocalDetailedImageDir() { return dataSubDir(QStringLiteral("DetailedImage")); }
QString CConfigs::getLocalLogDir() { return dataSubDir(QStringLiteral("Log")); }
QString CConfigs::getLocalConfigDir() { return dataSubDir(QStringLiteral("Config")); }
QString CConfigs::getLocalRobotDir() { return dataSubDir(QStringLiteral("Robot")); }
QString CConfigs::getRobotDirAction() { return dataSubDir(QStringLiteral("Robot/action")); }
QString CConfigs::getRobotDirMyDownload() { return dataSubDir(QStringLiteral("Robot/my download")); }

QString CConfigs::getLocalDefaultTemplateDir()
{
    // The resource folders are read-only, so they are neither created nor cleaned.
    return getResDir() + QStringLiteral("/defaultTemplate");
}

QString CConfigs::getLocalLanguageDir()
{
    return getResDir() + QStringLiteral("/languages");
}

QString CConfigs::getLocalRobotPath(const QString& name) { return joined(getLocalRobotDir(), name); }
QString CConfigs::getLocalResPath(const QString& name) { return joined(getResDir(), name); }
QString CConfigs::getLocalUserConfigPath(const QString& name) { return joined(getLocalConfigDir(), name); }
QString CConfigs::getLocalTempPath(const QString& name) { return joined(getLocalTempDir(), name); }
QString CConfigs::getLocalPreviewImgPath(const QString& name) { return joined(getLocalPreviewImgDir(), name); }

QString CConfigs::getFilePath(const QString& dir, const QString& name)
{
    // ("a/", "b") and ("a", "/b") both give "a/b" without doubling the slash; ("a/", "/b") gives
    // "a//b".
    if (dir.endsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}
