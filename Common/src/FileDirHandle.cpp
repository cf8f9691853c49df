/*
 * Wraps the Qt file and folder calls used across the program: listing a folder's direct entries,
 * deleting trees, creating folders, saving, reading and copying whole files, deriving names and
 * suffixes from paths, and packing a file into a length-prefixed upload record. All listings go
 * through one helper, so folders and files share its sort and filter rules. Saves and copies first
 * create the target's parent folder, one level only, and leave the writing to CWholeFile.
 */
#include "FileDirHandle.h"

#include "CWholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <limits>
#include <new>

const QString DIR_SPLIT_CHAR = QString(QDir::separator());

namespace {

// Direct children only, sorted by name ignoring case; without QDir::Hidden in the filter, hidden
// entries are left out.
QFileInfoList rootEntries(const QString& dir)
{
    if (dir.isEmpty()) // QDir("") would be the current folder
        return QFileInfoList();
    return QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                   QDir::Name | QDir::IgnoreCase);
}

// Writes four little-endian bytes whatever the host byte order.
void appendInt32LE(QByteArray& out, qint32 value)
{
    char raw[4];
    qToLittleEndian<qint32>(value, raw);
    out.append(raw, 4);
}

} // namespace

QStringList CFileDirHandle::getRootDirPaths(const QString& dir)
{
    QStringList paths;
    for (const QFileInfo& entry : rootEntries(dir)) {
        if (entry.isDir())
            paths << entry.absoluteFilePath();
    }
    return paths;
}

QStringList CFileDirHandle::getRootFiles(const QString& dir)
{
    QStringList paths;
    for (const QFileInfo& entry : rootEntries(dir)) {
        if (entry.isFile())
            paths << entry.absoluteFilePath();
    }
    return paths;
}

// The filter is matched against the whole absolute path, so a folder name containing it matches
// every file.
QStringList CFileDirHandle::getRootFiles(const QString& dir, const QString& filter)
{
    const QStringList files = getRootFiles(dir);
    if (filter.isEmpty())
        return files;
    QStringList matching;
    for (const QString& file : files) {
        if (file.contains(filter, Qt::CaseSensitive))
            matching << file;
    }
    return matching;
}

// Folders come first, then files, each group in the helper's name order.
QStringList CFileDirHandle::getRootDirAndFiles(const QString& dir)
{
    return getRootDirPaths(dir) + getRootFiles(dir);
}

QString CFileDirHandle::getFileDirPath(const QString& path)
{
    return QFileInfo(path).absoluteDir().absolutePath();
}

void CFileDirHandle::clearDir(const QString& path, bool removeDir)
{
    if (path.isEmpty())
        return;
    // System lists broken links too, which would otherwise keep the folder from going.
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link is removed as a file and never followed, so a link to a folder does not lead the
        // recursion outside path.
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.absoluteFilePath());
        else
            clearDir(entry.absoluteFilePath(), removeDir);
    }
    // rmdir, not rmpath: removing emptied parents would climb out of the caller's folder.
    if (removeDir)
        QDir().rmdir(QFileInfo(path).absoluteFilePath());
}

bool CFileDirHandle::createDir(const QString& path)
{
    // Makes one level only and returns false for a path already there; saveFile and copyFile
    // ignore the result, so a missing grandparent makes their later write fail.
    if (path.isEmpty() || QFileInfo::exists(path))
        return false;
    return QDir().mkdir(path);
}

bool CFileDirHandle::mkpath(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return false;
    return QDir().mkpath(path);
}

bool CFileDirHandle::saveFile(const QString& path, const QByteArray& data, QString* error)
{
    if (path.isEmpty())
        return false;
    createDir(getFileDirPath(path));
    return CWholeFile::save(path, data, error);
}

bool CFileDirHandle::saveFile(const QString& path, const char* data, int len, QString* error)
{
    if (path.isEmpty() || !data || len < 1)
        return false;
    createDir(getFileDirPath(path));
    return CWholeFile::save(path, data, len, error);
}

// Returns -1 for bad arguments or a failed allocation, 0 when the file does not open, otherwise
// the count from QFile::read.
qint64 CFileDirHandle::read(const QString& path, char** buf, qint64 max)
{
    // A caller's buffer without a size cannot be filled safely.
    if (!buf || (*buf && max <= 0))
        return -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    if (max <= 0)
        max = file.size();
    // With a null *buf, the whole file (or max bytes) goes into a new array that the caller frees
    // with delete[], kept even when 0 bytes are read; it is freed here only when the read fails.
    const bool allocated = (*buf == nullptr);
    if (allocated) {
        if (static_cast<quint64>(max) > std::numeric_limits<size_t>::max())
            return -1;
        *buf = new (std::nothrow) char[static_cast<size_t>(max)];
        if (!*buf)
            return -1;
    }
    const qint64 n = file.read(*buf, max);
    if (n < 0 && allocated) {
        delete[] *buf;
        *buf = nullptr;
    }
    return n;
}

QString CFileDirHandle::getFileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// baseName stops at the first dot: "a.tar.gz" gives "a", while getFileSuffix gives "gz".
QString CFileDirHandle::getFileBaseName(const QString& path)
{
    return QFileInfo(path).baseName();
}

QString CFileDirHandle::getFileSuffix(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).suffix();
}

QString CFileDirHandle::getFileSuffix(const QString& path, bool toLower)
{
    const QString suffix = getFileSuffix(path);
    // toLower false gives the upper-case form, not the suffix as written.
    return toLower ? suffix.toLower() : suffix.toUpper();
}

QString CFileDirHandle::getFileCompleteSuffix(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).completeSuffix();
}

QString CFileDirHandle::generateFileNameBySuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || suffix.isEmpty())
        return path;
    // Traced: "clip.aes" with "hts" leaves stem "clip." and gives "clip.hts"; with ".hts" the
    // stem's dot is chopped, same result; "clip" gets a dot added, also "clip.hts".
    QString stem = path.left(path.size() - getFileSuffix(path).size());
    const bool stemHasDot = stem.endsWith(QLatin1Char('.'));
    const bool suffixHasDot = suffix.startsWith(QLatin1Char('.'));
    if (stemHasDot && suffixHasDot)
        stem.chop(1);
    else if (!stemHasDot && !suffixHasDot)
        stem += QLatin1Char('.');
    return stem + suffix;
}

QString CFileDirHandle::generateFileNameByBaseName(const QString& path, const QString& baseName)
{
    if (path.isEmpty() || baseName.isEmpty())
        return path;
    // With "/" as separator, "/a/b.aes" and "c" give "/a/c.aes" in absolute form; a path without a
    // suffix ends in a dot, "/a/b" giving "/a/c.".
    return getFileDirPath(path) + DIR_SPLIT_CHAR + baseName + QLatin1Char('.') + getFileSuffix(path);
}

bool CFileDirHandle::copyFile(const QString& src, const QString& dst, bool overwrite, QString* error)
{
    if (src.isEmpty() || dst.isEmpty() || src == dst || !QFileInfo::exists(src))
        return false;
    // Two spellings of one file: replacing the "target" would destroy the source.
    const QString target = QFileInfo(dst).canonicalFilePath();
    if (!target.isEmpty() && target == QFileInfo(src).canonicalFilePath())
        return false;
    if (!overwrite && QFileInfo::exists(dst))
        return false;
    createDir(getFileDirPath(dst));

    // The copy is made whole beside the target and only then takes its place, so a copy
    // that fails (a full disk) leaves a file already there as it was.
    return CWholeFile::copy(src, dst, error);
}

QString CFileDirHandle::getFileSelectFormat(const QString& name, const QString& suffix)
{
    const QByteArray n = name.toUtf8();
    const QByteArray s = suffix.toUtf8();
    // "Action" and ".aes" give "Action(*.aes);;Action(*.aes)": the same filter entry appears
    // twice.
    return QString::asprintf("%s(*%s);;%s(*%s)", n.constData(), s.constData(), n.constData(),
                             s.constData());
}

QString CFileDirHandle::getFilePath(const QString& dir, const QString& name)
{
    QString joined;
    // With "/" as separator, "lib" and "a.aes" give "lib/a.aes"; when both sides carry a
    // separator, both are kept.
    if (dir.endsWith(DIR_SPLIT_CHAR) || name.startsWith(DIR_SPLIT_CHAR))
        joined = dir + name;
    else
        joined = dir + DIR_SPLIT_CHAR + name;
    return QDir::toNativeSeparators(joined);
}

bool CFileDirHandle::getFileByteArrayForUpload(const QString& path, QByteArray& out)
{
    out.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The record's lengths are int32: larger files cannot be described.
    if (file.size() > std::numeric_limits<qint32>::max())
        return false;
    const QByteArray content = file.readAll();
    // A short read is refused, since the length field would not match the bytes packed.
    if (content.size() != file.size())
        return false;
    const QByteArray name = QFileInfo(path).fileName().toUtf8();
    out.reserve(8 + name.size() + content.size());
    // Layout: name length, UTF-8 file name, content length, content, with no terminators.
    appendInt32LE(out, name.size());
    out.append(name);
    appendInt32LE(out, content.size());
    out.append(content);
    return true;
}

qint64 CFileDirHandle::getFileSize(QString path)
{
    // QFileInfo reports 0 for a missing file, so absence and emptiness look the same.
    return QFileInfo(path).size();
}

qint64 CFileDirHandle::dBToKB(qint64 bytes)
{
    return static_cast<qint64>(bytes / 1024.0);
}

qint64 CFileDirHandle::dBToMB(qint64 bytes)
{
    // Built on truncated kilobytes: 1048575 bytes are 1023 KB, so 0 MB.
    return dBToKB(bytes) / 1024;
}

qint64 CFileDirHandle::dBToGB(qint64 bytes)
{
    return dBToKB(bytes) / 1048576;
}
