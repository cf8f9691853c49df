#pragma once
// File-system helpers of both deliverables: listing and emptying folders, whole-file reads
// and writes, path parts, copies, file-dialog filters, byte-count units and the packed
// file record of uploads. Every failure is reported by the result; nothing throws.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The platform's directory separator; getFilePath and generateFileNameByBaseName join with it.
extern const QString DIR_SPLIT_CHAR;

class CFileDirHandle
{
public:
    CFileDirHandle() = default;
    ~CFileDirHandle() = default;

    // Absolute paths of the sub-folders / files directly in dir (hidden ones left out),
    // by name ignoring case; empty for an empty dir text.
    static QStringList getRootDirPaths(const QString& dir);
    static QStringList getRootFiles(const QString& dir);
    // Those files whose absolute path contains filter (case-sensitive); all for an empty one.
    static QStringList getRootFiles(const QString& dir, const QString& filter);
    // Sub-folders first, then files.
    static QStringList getRootDirAndFiles(const QString& dir);

    // Absolute path of the folder that holds path.
    static QString getFileDirPath(const QString& path);

    // Deletes every file of the folder tree (hidden ones too; links are removed, never
    // followed). With removeDir the emptied folders, path itself included, are removed as
    // well; the folders above path are never touched.
    static void clearDir(const QString& path, bool removeDir);
    // Creates the last level of path; false when it exists or cannot be made.
    static bool createDir(const QString& path);
    // Creates path with all its parents; false when it exists or cannot be made.
    static bool mkpath(const QString& path);

    // Write a whole file (its folder's last level is created when missing) through the
    // program's one whole-file write (CWholeFile). True only when every byte reached the
    // file; on failure an existing file keeps its old content and error (when given)
    // receives the system's reason for a file that could not be written.
    static bool saveFile(const QString& path, const QByteArray& data, QString* error = nullptr);
    static bool saveFile(const QString& path, const char* data, int len, QString* error = nullptr);

    // Reads up to max bytes (max <= 0: the file's size). With *buf null, allocates the
    // buffer with new[] (the caller delete[]s it); otherwise reads into the caller's
    // buffer of max bytes, which needs max > 0. Returns the bytes read, 0 when the file
    // does not open, -1 on a read error or a refused request (buffer then untouched).
    static qint64 read(const QString& path, char** buf, qint64 max);

    static QString getFileName(const QString& path);
    static QString getFileBaseName(const QString& path);
    static QString getFileSuffix(const QString& path);
    // The suffix lower-cased (toLower) or upper-cased.
    static QString getFileSuffix(const QString& path, bool toLower);
    static QString getFileCompleteSuffix(const QString& path);
    // The path with its suffix replaced by suffix.
    static QString generateFileNameBySuffix(const QString& path, const QString& suffix);
    // The path's folder, the new base name and the old suffix.
    static QString generateFileNameByBaseName(const QString& path, const QString& baseName);

    // False for empty or identical paths (also two spellings of one file) and a missing
    // source; with overwrite an existing target is replaced, else it makes the copy fail.
    // True only when the whole source reached the target; a failed copy leaves a target
    // already there as it was, and error (when given) receives the system's reason.
    static bool copyFile(const QString& src, const QString& dst, bool overwrite, QString* error = nullptr);

    // "name(*suffix);;name(*suffix)"
    static QString getFileSelectFormat(const QString& name, const QString& suffix);
    // dir and name joined by one separator (none added when either side has it).
    static QString getFilePath(const QString& dir, const QString& name);

    // The packed file record: int32 LE name length, UTF-8 file name, int32 LE content
    // length, content. Clears out; false when the file does not open or is 2 GiB or more.
    static bool getFileByteArrayForUpload(const QString& path, QByteArray& out);

    static qint64 getFileSize(QString path);

    // Whole units, rounded down.
    static qint64 dBToKB(qint64 bytes);
    static qint64 dBToMB(qint64 bytes);
    static qint64 dBToGB(qint64 bytes);
};
