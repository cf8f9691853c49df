#include "CIniFile.h"

#include "CWholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

namespace {

// How long a writer waits for another one (another instance of the program) to finish.
const int kLockWaitMs = 5000;

using KeyValues = QMap<QString, QVariant>;

KeyValues allValues(const QSettings& settings)
{
    KeyValues values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

bool readAll(const QString& path, QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!file.exists()) {
        bytes.clear();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// QSettings reads a file again only when its size or modification time changed since it
// last read it. A rewrite of the same size within one tick of the file system's clock would
// go unseen by this process's readers, which would go on answering the old values.
void makeChangeVisible(const QString& path, qint64 oldSize, const QDateTime& oldTime)
{
    const QFileInfo now(path);
    if (!oldTime.isValid() || now.size() != oldSize || now.lastModified() > oldTime)
        return;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        file.setFileTime(oldTime.addMSecs(1), QFileDevice::FileModificationTime);
}

} // namespace

bool CIniFile::storeValues(const QString& path, const QMap<QString, QString>& values, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The lock QSettings takes for the same file: writers in other processes take turns.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        return fail(lock.error() == QLockFile::LockFailedError
                        ? QStringLiteral("%1 is being written by another program").arg(path)
                        : QStringLiteral("no lock file can be made beside %1").arg(path));
    }

    QByteArray old;
    if (!readAll(path, old, error))
        return false;
    const QFileInfo before(path);
    const qint64 oldSize = before.exists() ? before.size() : -1;
    const QDateTime oldTime = before.exists() ? before.lastModified() : QDateTime();

    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(scratch.errorString());
    // QSettings turns the old file and the new values into the new file.
    const QString draft = scratch.filePath(QStringLiteral("draft.ini"));
    if (!CWholeFile::save(draft, old, error))
        return false;
    KeyValues expected;
    {
        QSettings settings(draft, QSettings::IniFormat);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
        // A format error of the old file is no reason to keep it: QSettings writes the keys
        // it could read, as it always did.
        if (settings.status() == QSettings::AccessError)
            return fail(QStringLiteral("the settings cannot be written to %1").arg(draft));
        expected = allValues(settings);
    }
    QByteArray bytes;
    if (!readAll(draft, bytes, error))
        return false;
    // QSettings misses a write of its own that failed at the final flush, and answers a
    // later reading of the same file from its cache: the draft's bytes are read back
    // through a file of another name, and must hold every value.
    const QString check = scratch.filePath(QStringLiteral("check.ini"));
    if (!CWholeFile::save(check, bytes, error))
        return false;
    {
        QSettings reread(check, QSettings::IniFormat);
        if (allValues(reread) != expected)
            return fail(QStringLiteral("the settings could not be written whole to %1").arg(draft));
    }

    if (!CWholeFile::save(path, bytes, error))
        return false;
    makeChangeVisible(path, oldSize, oldTime);
    return true;
}
