#include "ZipFunctions.h"

#include "FileDirHandle.h"
#include "NelvotronLog.h"
#include "ZipEntryName.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zlib.h>

namespace {

// Entries are copied through a buffer of this size, so that a large (or lying) entry never
// has to fit in memory whole.
const qint64 kCopyChunk = 256 * 1024;

void refuse(const QString& zipPath, const QString& name, const char* why)
{
    NelvotronLog::getInstance()->printError(
        QStringLiteral("UnZipFile: entry \"%1\" of %2 refused: %3").arg(name, zipPath, QLatin1String(why)));
}

// Copies everything src has into dst; false when a write fails.
bool copyAll(QIODevice& src, QIODevice& dst)
{
    QByteArray buffer(int(kCopyChunk), Qt::Uninitialized);
    for (;;) {
        const qint64 n = src.read(buffer.data(), kCopyChunk);
        if (n <= 0)
            return true; // end of data (or a broken entry: what could be read is kept)
        if (dst.write(buffer.constData(), n) != n)
            return false;
    }
}

// The name an entry is written under: the Unicode Path field's, else the archive's.
QString entryName(const QuaZip& zip)
{
    QuaZipFileInfo64 info;
    if (zip.getCurrentFileInfo(&info)) {
        QByteArray utf8Name;
        if (findUnicodePathName(info.extra, utf8Name))
            return QString::fromUtf8(utf8Name);
        return info.name;
    }
    return zip.getCurrentFileName();
}

void unpackEntry(QuaZip& zip, const QString& zipPath, const QDir& folder, const QString& canonicalFolder)
{
    const QString name = entryName(zip);
    if (!isSafeZipEntryName(name)) {
        refuse(zipPath, name, "not a plain file name");
        return;
    }
    const QString target = folder.filePath(name);
    const QFileInfo targetInfo(target);
    // A link left in the folder would carry the write elsewhere.
    if (targetInfo.isSymLink()) {
        refuse(zipPath, name, "the target is a link");
        return;
    }
    if (QDir::cleanPath(QFileInfo(targetInfo.absolutePath()).canonicalFilePath()) != canonicalFolder) {
        refuse(zipPath, name, "the target lies outside the folder");
        return;
    }
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return; // a folder entry, say: skipped
    if (!copyAll(entry, out)) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("UnZipFile: writing %1 failed: %2").arg(target, out.errorString()));
        out.close();
        out.remove();
    }
    entry.close();
    if (entry.getZipError() != UNZ_OK)
        NelvotronLog::getInstance()->printError(
            QStringLiteral("UnZipFile: entry \"%1\" of %2 is damaged").arg(name, zipPath));
}

} // namespace

bool UnZipFile(const QString& zipPath, const char* destination)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    // The archive's own folder, made absolute: a bare file name must not turn into a path
    // under the root folder.
    const QString folderPath = destination ? QString::fromUtf8(destination) : QFileInfo(zipPath).absolutePath();
    QDir().mkpath(folderPath);
    const QDir folder(folderPath);
    const QString canonicalFolder = QDir::cleanPath(QFileInfo(folderPath).canonicalFilePath());
    if (!canonicalFolder.isEmpty()) {
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile())
            unpackEntry(zip, zipPath, folder, canonicalFolder);
    }
    zip.close();
    return true;
}

bool ZipFile(const std::vector<QString>& files, const QString& zipPath)
{
    // Written beside the target and put in its place only when complete: a full disk
    // neither passes for a package nor destroys the one already there.
    QSaveFile target(zipPath);
    QuaZip zip(&target);
    zip.setAutoClose(false);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    bool complete = true;
    for (const QString& path : files) {
        QuaZipFile entry(&zip);
        const QuaZipNewInfo info(CFileDirHandle::getFileName(path), path);
        if (!entry.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION)) {
            complete = false;
            continue;
        }
        QFile source(path);
        if (source.open(QIODevice::ReadOnly))
            complete = copyAll(source, entry) && complete;
        entry.close();
        complete = complete && entry.getZipError() == ZIP_OK;
    }
    zip.close();
    return complete && zip.getZipError() == ZIP_OK && target.commit();
}
