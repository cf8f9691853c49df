#include "ZipFunctions.h"

#include "CIniConfig.h"
#include "FileDirHandle.h"
#include "NelvotronLog.h"
#include "ZipEntryName.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

const char* const UNPACK_LIMIT_SETTING = "Download/unpackLimitMiB";
const qint64 UNPACK_LIMIT_DEFAULT_MIB = 256;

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

// One unpacking run: where entries go, how many bytes may still be written, and what was
// written, so that a run that fails can take it all back.
struct Unpacking
{
    QString zipPath;
    QDir folder;
    QString canonicalFolder;
    qint64 budget = 0;
    QStringList written;
};

enum class EntryResult { Unpacked, Skipped, Failed };

// Copies an entry into out, never more than it declared nor than the run's budget.
EntryResult copyEntry(QuaZipFile& entry, QFile& out, qint64 declared, Unpacking& run, const QString& name)
{
    QByteArray buffer(int(kCopyChunk), Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const qint64 n = entry.read(buffer.data(), kCopyChunk);
        if (n <= 0)
            break;
        copied += n;
        if (copied > declared || copied > run.budget) {
            refuse(run.zipPath, name, "it holds more than it declared or than a package may");
            return EntryResult::Failed;
        }
        if (out.write(buffer.constData(), n) != n) {
            NelvotronLog::getInstance()->printError(
                QStringLiteral("UnZipFile: writing %1 failed: %2").arg(out.fileName(), out.errorString()));
            return EntryResult::Failed;
        }
    }
    run.budget -= copied;
    return EntryResult::Unpacked;
}

EntryResult unpackEntry(QuaZip& zip, Unpacking& run)
{
    const QString name = entryName(zip);
    if (!isSafeZipEntryName(name)) {
        refuse(run.zipPath, name, "not a plain file name");
        return EntryResult::Skipped;
    }
    const QString target = run.folder.filePath(name);
    const QFileInfo targetInfo(target);
    // A link left in the folder would carry the write elsewhere.
    if (targetInfo.isSymLink()) {
        refuse(run.zipPath, name, "the target is a link");
        return EntryResult::Skipped;
    }
    if (QDir::cleanPath(QFileInfo(targetInfo.absolutePath()).canonicalFilePath()) != run.canonicalFolder) {
        refuse(run.zipPath, name, "the target lies outside the folder");
        return EntryResult::Skipped;
    }
    QuaZipFileInfo64 info;
    QuaZipFile entry(&zip);
    if (!zip.getCurrentFileInfo(&info) || !entry.open(QIODevice::ReadOnly))
        return EntryResult::Skipped;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return EntryResult::Skipped; // a folder entry, say
    run.written << target;
    EntryResult copied = copyEntry(entry, out, qint64(info.uncompressedSize), run, name);
    // The last bytes of an entry wait in the file's buffer until it closes: a full disk
    // there shows only as the error the closing leaves.
    out.close();
    if (copied == EntryResult::Unpacked && out.error() != QFileDevice::NoError) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("UnZipFile: writing %1 failed: %2").arg(out.fileName(), out.errorString()));
        copied = EntryResult::Failed;
    }
    entry.close();
    if (copied == EntryResult::Unpacked && entry.getZipError() != UNZ_OK) {
        // The bytes do not match the entry's checksum: cut short, or a lie about its size.
        NelvotronLog::getInstance()->printError(
            QStringLiteral("UnZipFile: entry \"%1\" of %2 is damaged").arg(name, run.zipPath));
        return EntryResult::Failed;
    }
    return copied;
}

// The most the entries of one package may unpack to, in bytes.
qint64 unpackLimit()
{
    CIniConfig* config = CIniConfig::getInstance();
    const QString key = QLatin1String(UNPACK_LIMIT_SETTING);
    QString text = config->storedValue(key);
    if (text.isEmpty())
        text = config->defaultValue(key);
    bool ok = false;
    const qint64 mib = text.trimmed().toLongLong(&ok);
    return (ok && mib > 0 && mib < (qint64(1) << 40) ? mib : UNPACK_LIMIT_DEFAULT_MIB) * 1024 * 1024;
}

// Whether what the entries declare fits the limit; logs the package that does not.
bool declaredSizeFits(QuaZip& zip, const QString& zipPath, qint64 limit)
{
    quint64 total = 0;
    for (const QuaZipFileInfo64& info : zip.getFileInfoList64()) {
        total += info.uncompressedSize;
        if (info.uncompressedSize > quint64(limit) || total > quint64(limit)) {
            refuse(zipPath, info.name, "the package declares more than a package may hold");
            return false;
        }
    }
    return true;
}

} // namespace

qint64 largestKeepablePackage()
{
    // An archive is its entries' data plus its structure. Stored, an entry's data is as
    // large as its content; deflated, incompressible content grows by deflate's stored-block
    // framing, which zlib bounds below 1/3200 of the content (deflateBound): 1/2048 leaves
    // room for other encoders. The structure - a local and a central header per entry with
    // its name and extra fields, the end records and the archive comment of at most 64 KiB -
    // stays far below 1 MiB for a package of a robot file and its music.
    const qint64 limit = unpackLimit();
    return limit + limit / 2048 + (qint64(1) << 20);
}

bool UnZipFile(const QString& zipPath, const char* destination)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    Unpacking run;
    run.zipPath = zipPath;
    run.budget = unpackLimit();
    if (!declaredSizeFits(zip, zipPath, run.budget))
        return false;
    // The archive's own folder, made absolute: a bare file name must not turn into a path
    // under the root folder.
    const QString folderPath = destination ? QString::fromUtf8(destination) : QFileInfo(zipPath).absolutePath();
    QDir().mkpath(folderPath);
    run.folder = QDir(folderPath);
    run.canonicalFolder = QDir::cleanPath(QFileInfo(folderPath).canonicalFilePath());
    bool unpacked = true;
    if (!run.canonicalFolder.isEmpty()) {
        for (bool more = zip.goToFirstFile(); more && unpacked; more = zip.goToNextFile())
            unpacked = unpackEntry(zip, run) != EntryResult::Failed;
    }
    zip.close();
    if (!unpacked) {
        // Half a package is no action: what this run wrote goes again, freeing the disk.
        for (const QString& path : run.written)
            QFile::remove(path);
    }
    return unpacked;
}

bool ZipFile(const std::vector<QString>& files, const QString& zipPath)
{
    // Built in memory (a package is a robot file and its music) and saved whole through the
    // program's one whole-file write: a full disk neither passes for a package nor destroys
    // the one already there.
    QByteArray archive;
    QBuffer target(&archive);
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
    if (!complete || zip.getZipError() != ZIP_OK)
        return false;
    QString error;
    if (!CFileDirHandle::saveFile(zipPath, archive, &error)) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("ZipFile: %1 cannot be written: %2").arg(zipPath, error));
        return false;
    }
    return true;
}
