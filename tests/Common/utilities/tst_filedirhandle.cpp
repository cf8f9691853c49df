// CFileDirHandle: folder listing and clearing, whole-file reads and writes, copies, path
// parts and the packed file record of uploads. Every tree is generated in a temporary folder.
#include "FileDirHandle.h"
#include "FileSystemFixtures.h"
#include "NelvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Writes a file through the shared helper; the default content is a single byte.
bool makeFile(const QString& path, const QByteArray& data = QByteArray("x"))
{
    return NelvoTest::writeFile(path, data);
}

// Ten distinct bytes, so a short or shifted read shows in the compare.
const QByteArray kTenBytes("0123456789");

} // namespace

class TestFileDirHandle : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void getFilePath_data();
    void getFilePath();
    void getFileSelectFormat_data();
    void getFileSelectFormat();
    void pathParts();
    void generateFileNames_data();
    void generateFileNames();

    void packedRecord_data();
    void packedRecord();
    void packedRecordOfMissingFile();

    void listing();
    void clearDir_data();
    void clearDir();
    void clearDirWithEmptyPathTouchesNothing();
    void createDirAndMkpath();

    void copyFile();
    void copyFileOntoItselfKeepsIt_data();
    void copyFileOntoItselfKeepsIt();
    void failedCopyKeepsTheTarget_data();
    void failedCopyKeepsTheTarget();

    void read_data();
    void read();

    void saveFile();
    void saveFileFailures_data();
    void saveFileFailures();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();

    void byteUnits_data();
    void byteUnits();

private:
    QScopedPointer<QTemporaryDir> m_dir;
    // Resolves a name inside the current test's temporary folder; path("") gives the folder
    // itself.
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
};

void TestFileDirHandle::init()
{
    // Runs before each test function, so each one starts from an empty folder; reset deletes the
    // previous QTemporaryDir, which removes its folder.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestFileDirHandle::getFilePath_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");

    // Exactly one separator joins the parts, whether dir ends with one or name starts with one; an
    // empty name still gets it, giving "/a/".
    QTest::newRow("dir with separator") << "/a/" << "b" << "/a/b";
    QTest::newRow("dir without separator") << "/a" << "b" << "/a/b";
    QTest::newRow("name with separator") << "/a" << "/b" << "/a/b";
    QTest::newRow("empty name") << "/a" << "" << "/a/";
}

void TestFileDirHandle::getFilePath()
{
    QFETCH(QString, dir);
    QFETCH(QString, name);
    QFETCH(QString, result);
    QCOMPARE(CFileDirHandle::getFilePath(dir, name), result);
}

void TestFileDirHandle::getFileSelectFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("filter");

    // The filter is name(*suffix) written twice and joined by ";;".
    QTest::newRow("action file") << "Action File" << ".aesx" << "Action File(*.aesx);;Action File(*.aesx)";
    const QString chinese = QString::fromUtf8("\xE5\x8A\xA8\xE4\xBD\x9C"); // 动作
    QTest::newRow("non-ascii name") << chinese << ".hts"
                                    << chinese + "(*.hts);;" + chinese + "(*.hts)";
}

void TestFileDirHandle::getFileSelectFormat()
{
    QFETCH(QString, name);
    QFETCH(QString, suffix);
    QFETCH(QString, filter);
    QCOMPARE(CFileDirHandle::getFileSelectFormat(name, suffix), filter);
}

void TestFileDirHandle::pathParts()
{
    // Two dots and an upper-case suffix tell apart the base name (up to the first dot), the suffix
    // (after the last dot) and the complete suffix (after the first dot).
    const QString file = QStringLiteral("/a/b/song.tar.GZ");
    QCOMPARE(CFileDirHandle::getFileName(file), QStringLiteral("song.tar.GZ"));
    QCOMPARE(CFileDirHandle::getFileBaseName(file), QStringLiteral("song"));
    QCOMPARE(CFileDirHandle::getFileSuffix(file), QStringLiteral("GZ"));
    // true lower-cases the suffix and false upper-cases it, so "mp3" gives "MP3".
    QCOMPARE(CFileDirHandle::getFileSuffix(file, true), QStringLiteral("gz"));
    QCOMPARE(CFileDirHandle::getFileSuffix(QStringLiteral("x.mp3"), false), QStringLiteral("MP3"));
    QCOMPARE(CFileDirHandle::getFileCompleteSuffix(file), QStringLiteral("tar.GZ"));
    // An empty path gives empty parts rather than an error.
    QCOMPARE(CFileDirHandle::getFileSuffix(QString()), QString());
    QCOMPARE(CFileDirHandle::getFileCompleteSuffix(QString()), QString());
    QCOMPARE(CFileDirHandle::getFileDirPath(file), QStringLiteral("/a/b"));
    // A missing file reports size 0.
    QCOMPARE(CFileDirHandle::getFileSize(path("missing")), qint64(0));
}

void TestFileDirHandle::generateFileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("bySuffix");

    // The suffix replaces the last one with or without a leading dot; an empty suffix returns the
    // path unchanged.
    QTest::newRow("bare suffix") << "/a/b.tab" << "aesx" << "/a/b.aesx";
    QTest::newRow("dotted suffix") << "/a/b.tab" << ".aesx" << "/a/b.aesx";
    QTest::newRow("path without suffix") << "/a/b" << "hts" << "/a/b.hts";
    QTest::newRow("empty suffix") << "/a/b.tab" << "" << "/a/b.tab";
}

void TestFileDirHandle::generateFileNames()
{
    QFETCH(QString, path);
    QFETCH(QString, suffix);
    QFETCH(QString, bySuffix);
    QCOMPARE(CFileDirHandle::generateFileNameBySuffix(path, suffix), bySuffix);
    QCOMPARE(CFileDirHandle::generateFileNameByBaseName(QStringLiteral("/a/b.tab"), QStringLiteral("c")),
             QStringLiteral("/a/c.tab"));
    // An empty base name leaves the path unchanged.
    QCOMPARE(CFileDirHandle::generateFileNameByBaseName(QStringLiteral("/a/b.tab"), QString()),
             QStringLiteral("/a/b.tab"));
}

void TestFileDirHandle::packedRecord_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("record");

    // Expected records are compared as hex text, so a mismatch shows which bytes differ.
    QTest::newRow("x.hts") << "x.hts" << QByteArray::fromHex("010203")
                           << QByteArray::fromHex("05000000782E68747303000000010203");
    QTest::newRow("empty file") << "x.hts" << QByteArray()
                                << QByteArray::fromHex("05000000782E68747300000000");
    // The name length counts UTF-8 bytes, not characters.
    QTest::newRow("utf-8 name") << QString::fromUtf8("\xE4\xB8\xAD.h") << QByteArray("A")
                                << QByteArray::fromHex("05000000E4B8AD2E680100000041");
}

void TestFileDirHandle::packedRecord()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, record);

    QVERIFY(makeFile(path(name), content));
    // out starts with other bytes, so a call that appended to it instead of replacing it fails the
    // compare.
    QByteArray out("stale");
    QVERIFY(CFileDirHandle::getFileByteArrayForUpload(path(name), out));
    QCOMPARE(out.toHex(), record.toHex());
}

void TestFileDirHandle::packedRecordOfMissingFile()
{
    QByteArray out("stale");
    // A missing file makes the call fail and also clears out.
    QVERIFY(!CFileDirHandle::getFileByteArrayForUpload(path("missing.hts"), out));
    QVERIFY(out.isEmpty());
}

void TestFileDirHandle::listing()
{
    // Mixed case, hidden entries and an upper-case suffix test sorting, the skipping of hidden
    // entries and suffix matching in one tree.
    QVERIFY(QDir(path("")).mkpath("b_dir"));
    QVERIFY(QDir(path("")).mkpath("A_dir"));
    QVERIFY(QDir(path("")).mkpath(".hidden_dir"));
    QVERIFY(makeFile(path("z.aesx")));
    QVERIFY(makeFile(path("Y.aesx")));
    QVERIFY(makeFile(path("c.AESX")));
    QVERIFY(makeFile(path(".hidden.aesx")));

    // Folders are listed as full paths without the hidden one, sorted ignoring case ("A_dir"
    // before "b_dir").
    QCOMPARE(CFileDirHandle::getRootDirPaths(path("")),
             (QStringList{path("A_dir"), path("b_dir")}));
    // Files also sort ignoring case: "c.AESX", "Y.aesx", "z.aesx"; the hidden file is left out.
    QCOMPARE(CFileDirHandle::getRootFiles(path("")),
             (QStringList{path("c.AESX"), path("Y.aesx"), path("z.aesx")}));
    // The suffix filter matches case-sensitively, so "c.AESX" is missing from the ".aesx" list.
    QCOMPARE(CFileDirHandle::getRootFiles(path(""), QStringLiteral(".aesx")),
             (QStringList{path("Y.aesx"), path("z.aesx")}));
    // Folders come first, then files, each group sorted as above.
    QCOMPARE(CFileDirHandle::getRootDirAndFiles(path("")),
             (QStringList{path("A_dir"), path("b_dir"), path("c.AESX"), path("Y.aesx"), path("z.aesx")}));

    // An empty text is no folder (QDir would take the current one).
    QVERIFY(CFileDirHandle::getRootDirPaths(QString()).isEmpty());
    QVERIFY(CFileDirHandle::getRootFiles(QString()).isEmpty());
    // A folder that does not exist gives an empty list.
    QVERIFY(CFileDirHandle::getRootFiles(path("missing")).isEmpty());
}

void TestFileDirHandle::clearDir_data()
{
    QTest::addColumn<bool>("removeDir");
    QTest::newRow("keep folders") << false;
    QTest::newRow("remove folders") << true;
}

void TestFileDirHandle::clearDir()
{
    QFETCH(bool, removeDir);

    // parent/target/{a.txt, .hidden, sub/{b.txt, deeper/c.txt}, links}; outside/keep.txt
    const QString target = path("parent/target");
    QVERIFY(QDir().mkpath(target + "/sub/deeper"));
    QVERIFY(QDir().mkpath(path("outside")));
    QVERIFY(makeFile(target + "/a.txt"));
    QVERIFY(makeFile(target + "/.hidden"));
    QVERIFY(makeFile(target + "/sub/b.txt"));
    QVERIFY(makeFile(target + "/sub/deeper/c.txt"));
    QVERIFY(makeFile(path("outside/keep.txt"), "keep"));
    // Three links: one to a folder outside, one to a file outside, and one to a path that does not
    // exist.
    QVERIFY(QFile::link(path("outside"), target + "/dirlink"));
    QVERIFY(QFile::link(path("outside/keep.txt"), target + "/sub/filelink"));
    QVERIFY(QFile::link(path("nowhere"), target + "/broken"));

    CFileDirHandle::clearDir(target, removeDir);

    // Links were removed, never followed.
    QCOMPARE(NelvoTest::readFile(path("outside/keep.txt")), QByteArray("keep"));
    // The folder above is never touched, even when it is left empty.
    QVERIFY(QFileInfo(path("parent")).isDir());

    // Removing folders also removes target itself; keeping them leaves the folder tree with every
    // file, hidden file and link gone.
    if (removeDir) {
        QVERIFY(!QFileInfo::exists(target));
    } else {
        // Hidden and system entries are listed too, so a leftover hidden file or dangling link
        // would show.
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QCOMPARE(QDir(target).entryList(all), QStringList{"sub"});
        QCOMPARE(QDir(target + "/sub").entryList(all), QStringList{"deeper"});
        QVERIFY(QDir(target + "/sub/deeper").entryList(all).isEmpty());
    }
}

void TestFileDirHandle::clearDirWithEmptyPathTouchesNothing()
{
    QVERIFY(makeFile(path("precious.txt"), "data"));
    const QString previous = QDir::currentPath();
    // The temporary folder becomes the current folder, so taking the empty path as "." would
    // delete precious.txt.
    QVERIFY(QDir::setCurrent(path("")));
    CFileDirHandle::clearDir(QString(), true);
    // The old current folder comes back before the check, so later tests do not run inside this
    // temporary folder.
    QDir::setCurrent(previous);
    QCOMPARE(NelvoTest::readFile(path("precious.txt")), QByteArray("data"));
}

void TestFileDirHandle::createDirAndMkpath()
{
    QVERIFY(CFileDirHandle::createDir(path("one")));
    QVERIFY(!CFileDirHandle::createDir(path("one")));       // exists
    QVERIFY(!CFileDirHandle::createDir(path("two/levels"))); // parents not made
    // mkpath makes every missing level and returns false once the path exists.
    QVERIFY(CFileDirHandle::mkpath(path("two/levels")));
    QVERIFY(!CFileDirHandle::mkpath(path("two/levels")));
    QVERIFY(QFileInfo(path("two/levels")).isDir());
}

void TestFileDirHandle::copyFile()
{
    QVERIFY(makeFile(path("src.bin"), "new"));
    QVERIFY(makeFile(path("dst.bin"), "old"));

    // Without overwrite, an existing target is refused and kept.
    QVERIFY(!CFileDirHandle::copyFile(path("src.bin"), path("dst.bin"), false));
    QCOMPARE(NelvoTest::readFile(path("dst.bin")), QByteArray("old"));
    QVERIFY(CFileDirHandle::copyFile(path("src.bin"), path("dst.bin"), true));
    QCOMPARE(NelvoTest::readFile(path("dst.bin")), QByteArray("new"));

    // The target's last missing folder level is made, not more.
    QVERIFY(CFileDirHandle::copyFile(path("src.bin"), path("made/dst.bin"), false));
    QCOMPARE(NelvoTest::readFile(path("made/dst.bin")), QByteArray("new"));
    // Two missing levels fail, because only the last level is made.
    QVERIFY(!CFileDirHandle::copyFile(path("src.bin"), path("x/y/dst.bin"), false));

    // A missing source, or an empty path on either side, fails without creating dst2.bin.
    QVERIFY(!CFileDirHandle::copyFile(path("missing"), path("dst2.bin"), true));
    QVERIFY(!CFileDirHandle::copyFile(QString(), path("dst2.bin"), true));
    QVERIFY(!CFileDirHandle::copyFile(path("src.bin"), QString(), true));
    QVERIFY(!QFileInfo::exists(path("dst2.bin")));
}

void TestFileDirHandle::copyFileOntoItselfKeepsIt_data()
{
    QTest::addColumn<QString>("spelling");
    // Three spellings of one file: the same text, a path with a "./" segment, and a symbolic link
    // to it.
    QTest::newRow("same text") << "f.bin";
    QTest::newRow("dot segment") << "./f.bin";
    QTest::newRow("through a link") << "link.bin";
}

void TestFileDirHandle::copyFileOntoItselfKeepsIt()
{
    QFETCH(QString, spelling);
    QVERIFY(makeFile(path("f.bin"), "content"));
    QVERIFY(QFile::link(path("f.bin"), path("link.bin")));
    // The copy must fail and keep the content; clearing the target before reading the source would
    // lose it.
    QVERIFY(!CFileDirHandle::copyFile(path("f.bin"), m_dir->path() + "/" + spelling, true));
    QCOMPARE(NelvoTest::readFile(path("f.bin")), QByteArray("content"));
}

// A copy over an existing file either replaces it whole or leaves it as it was, and says
// why it failed: on a disk that fills up (also with fewer bytes than a write buffer holds)
// and in a folder where no new file may be made.
void TestFileDirHandle::failedCopyKeepsTheTarget_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<QString>("reason");
    // The reason is the C library's message text in the local encoding, matched as a substring of
    // the reported error.
    QTest::newRow("full file system") << true << 256 * 1024 << QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("full file system, a few bytes") << true << 100 << QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("folder not writable") << false << 100 << QString::fromLocal8Bit(std::strerror(EACCES));
}

void TestFileDirHandle::failedCopyKeepsTheTarget()
{
    QFETCH(bool, full);
    QFETCH(int, newSize);
    QFETCH(QString, reason);

    // Only the full rows mount a small file system; the other row uses an ordinary folder.
    std::unique_ptr<NelvoTest::SmallFileSystem> small;
    QString folder = path("folder");
    if (full) {
        // If mounting fails, the test fails with the helper's own error text.
        small = std::make_unique<NelvoTest::SmallFileSystem>(path("small"), 64);
        QVERIFY2(small->isMounted(), qPrintable(small->error()));
        folder = small->path();
    }
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + "/song.mp3";
    // The old target is 20 KiB of 'o', so any partial overwrite shows in the content compare.
    const QByteArray old(20 * 1024, 'o');
    QVERIFY(makeFile(target, old));
    QVERIFY(makeFile(path("new.mp3"), QByteArray(newSize, 'n')));
    // fill() takes the remaining space after both files exist, so only the copy runs out of room.
    if (full)
        QVERIFY(small->fill());
    const QFile::Permissions writable = QFile::permissions(folder);
    // With owner read and execute only, the folder can be listed but no entry can be created or
    // removed, while song.mp3 keeps its own permissions.
    if (!full)
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    QString error;
    bool copied = false;
    {
        // The copy runs while the helper enforces permissions, and ok() is checked before the
        // call.
        NelvoTest::PermissionsEnforced enforced;
        QVERIFY(enforced.ok());
        copied = CFileDirHandle::copyFile(path("new.mp3"), target, true, &error);
    }
    // Write access comes back before the result checks, so the temporary folder can still be
    // removed afterwards.
    QVERIFY(QFile::setPermissions(folder, writable));

    QVERIFY(!copied);
    QCOMPARE(NelvoTest::readFile(target), old);
    // Hidden files are listed too, which catches a leftover temporary copy; the "filler" entry is
    // dropped before comparing.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeOne("filler");
    QCOMPARE(left, QStringList{"song.mp3"});
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestFileDirHandle::read_data()
{
    QTest::addColumn<bool>("callerBuffer");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<qint64>("result");
    QTest::addColumn<QByteArray>("bytes");

    // Without a caller buffer, a max of 0 or below reads the whole file (10 bytes) into a buffer
    // the function allocates.
    QTest::newRow("allocate, max 0: whole file") << false << qint64(0) << false << qint64(10) << kTenBytes;
    QTest::newRow("allocate, max -1: whole file") << false << qint64(-1) << false << qint64(10) << kTenBytes;
    QTest::newRow("allocate, max 4") << false << qint64(4) << false << qint64(4) << QByteArray("0123");
    // With a caller buffer, max bounds the read: 4 gives "0123", while 16 gives the file's 10
    // bytes.
    QTest::newRow("caller buffer, max 4") << true << qint64(4) << false << qint64(4) << QByteArray("0123");
    QTest::newRow("caller buffer larger than file") << true << qint64(16) << false << qint64(10) << kTenBytes;
    // A caller buffer of unknown size is refused rather than overrun.
    QTest::newRow("caller buffer, max 0") << true << qint64(0) << false << qint64(-1) << QByteArray();
    QTest::newRow("caller buffer, max -5") << true << qint64(-5) << false << qint64(-1) << QByteArray();
    // A missing file returns 0 and, when the function would allocate, leaves buf null.
    QTest::newRow("missing file") << true << qint64(4) << true << qint64(0) << QByteArray();
    QTest::newRow("missing file, allocate") << false << qint64(0) << true << qint64(0) << QByteArray();
}

void TestFileDirHandle::read()
{
    QFETCH(bool, callerBuffer);
    QFETCH(qint64, max);
    QFETCH(bool, missing);
    QFETCH(qint64, result);
    QFETCH(QByteArray, bytes);

    const QString file = path(missing ? "missing.bin" : "ten.bin");
    if (!missing)
        QVERIFY(makeFile(file, kTenBytes));

    // The caller's buffer is exactly max bytes (at least one), so any overrun is caught.
    std::vector<char> own(size_t(qMax<qint64>(max, 1)), '#');
    char* buf = callerBuffer ? own.data() : nullptr;
    QCOMPARE(CFileDirHandle::read(file, &buf, max), result);
    if (callerBuffer) {
        // The caller's pointer is never replaced.
        QCOMPARE(static_cast<void*>(buf), static_cast<void*>(own.data()));
        // A refused or failed read writes nothing into the caller's buffer.
        if (result <= 0)
            QVERIFY(std::all_of(own.begin(), own.end(), [](char c) { return c == '#'; }));
    } else if (missing) {
        QVERIFY(!buf);
    } else {
        QVERIFY(buf);
    }
    if (result > 0)
        QCOMPARE(QByteArray(buf, int(result)), bytes);
    // The buffer is freed with delete[], so the function must allocate it with new[].
    if (!callerBuffer)
        delete[] buf;

    // A null pointer-to-buffer is refused with -1.
    QCOMPARE(CFileDirHandle::read(file, nullptr, 4), qint64(-1));
}

void TestFileDirHandle::saveFile()
{
    // Saving creates the missing "made" folder.
    QVERIFY(CFileDirHandle::saveFile(path("made/a.bin"), QByteArray("abc")));
    QCOMPARE(NelvoTest::readFile(path("made/a.bin")), QByteArray("abc"));
    // Truncates what was there.
    QVERIFY(CFileDirHandle::saveFile(path("made/a.bin"), QByteArray("z")));
    QCOMPARE(NelvoTest::readFile(path("made/a.bin")), QByteArray("z"));
    // Empty data gives an empty file.
    QVERIFY(CFileDirHandle::saveFile(path("empty.bin"), QByteArray()));
    QVERIFY(QFileInfo(path("empty.bin")).isFile());
    QCOMPARE(QFileInfo(path("empty.bin")).size(), qint64(0));

    // The pointer-and-length overload writes exactly len bytes and truncates as well.
    QVERIFY(CFileDirHandle::saveFile(path("b.bin"), "hello", 5));
    QCOMPARE(NelvoTest::readFile(path("b.bin")), QByteArray("hello"));
    QVERIFY(CFileDirHandle::saveFile(path("b.bin"), "hi", 2));
    QCOMPARE(NelvoTest::readFile(path("b.bin")), QByteArray("hi"));
}

void TestFileDirHandle::saveFileFailures_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("nullData");
    QTest::addColumn<int>("len");

    // "blocker" is a plain file, so nothing can be created below it (not even by root).
    QTest::newRow("below a file") << "blocker/a.bin" << false << 3;
    QTest::newRow("two missing levels") << "x/y/a.bin" << false << 3;
    // "folder" is an existing directory, so saving onto it must fail.
    QTest::newRow("a folder") << "folder" << false << 3;
    QTest::newRow("empty path") << "" << false << 3;
    QTest::newRow("null data") << "a.bin" << true << 3;
    // Zero length fails in the pointer overload, although an empty QByteArray saves an empty file
    // in saveFile().
    QTest::newRow("zero length") << "a.bin" << false << 0;
}

void TestFileDirHandle::saveFileFailures()
{
    QFETCH(QString, target);
    QFETCH(bool, nullData);
    QFETCH(int, len);

    QVERIFY(makeFile(path("blocker"), "blocker"));
    QVERIFY(QDir().mkpath(path("folder")));
    // The empty-target row passes an empty path, not the temporary folder.
    const QString file = target.isEmpty() ? QString() : path(target);

    // The pointer overload is tried on every row, the QByteArray overload only where the data is
    // non-null and non-empty.
    QVERIFY(!CFileDirHandle::saveFile(file, nullData ? nullptr : "abc", len));
    if (!nullData && len > 0)
        QVERIFY(!CFileDirHandle::saveFile(file, QByteArray("abc", len)));
    // After the failure, blocker keeps its content and folder stays a directory; no file appears
    // at the target, except in the folder row, where the target is the folder itself.
    QCOMPARE(NelvoTest::readFile(path("blocker")), QByteArray("blocker"));
    QVERIFY(QFileInfo(path("folder")).isDir());
    if (!target.isEmpty() && target != "folder")
        QVERIFY(!QFileInfo::exists(file));
}

// A save either replaces the file whole or leaves it as it was, and says why it failed:
// also where no temporary file can be made beside it (a folder that may not be written,
// holding a file that may) and when the disk fills up half-way.
void TestFileDirHandle::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<QString>("reason");
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    QTest::newRow("full file system") << true << true << 256 * 1024 << noSpace;
    // Small enough to wait in a write buffer until the file is closed.
    QTest::newRow("full file system, a few bytes") << true << true << 100 << noSpace;
    QTest::newRow("folder not writable, file writable") << false << false << 100 << denied;
    // A folder that is both full and not writable must report the permission error, not the lack
    // of space.
    QTest::newRow("folder not writable and full") << true << false << 256 * 1024 << denied;
}

void TestFileDirHandle::failedSaveKeepsTheOldFile()
{
    QFETCH(bool, full);
    QFETCH(bool, folderWritable);
    QFETCH(int, newSize);
    QFETCH(QString, reason);

    std::unique_ptr<NelvoTest::SmallFileSystem> small;
    QString folder = path("folder");
    if (full) {
        small = std::make_unique<NelvoTest::SmallFileSystem>(path("small"), 64);
        QVERIFY2(small->isMounted(), qPrintable(small->error()));
        folder = small->path();
    }
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/project.aesx";
    const QByteArray old(20 * 1024, 'o');
    // The old 20 KiB file is written before fill(), so only the new save meets a full disk.
    QVERIFY(makeFile(file, old));
    if (full)
        QVERIFY(small->fill());
    const QByteArray fresh(newSize, 'n');
    const QFile::Permissions writable = QFile::permissions(folder);
    // Read and execute for owner and others, with no write: no temporary file can be made beside
    // project.aesx, which itself stays writable.
    if (!folderWritable)
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));

    QString error;
    bool saved = false;
    {
        NelvoTest::PermissionsEnforced enforced;
        QVERIFY(enforced.ok());
        saved = CFileDirHandle::saveFile(file, fresh.constData(), fresh.size(), &error);
    }
    QVERIFY(QFile::setPermissions(folder, writable));

    // The old content must survive whole, and apart from the filler entry only project.aesx may
    // remain, so no temporary file is left behind.
    QCOMPARE(NelvoTest::readFile(file), old);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeOne("filler");
    QCOMPARE(left, QStringList{"project.aesx"});
    QVERIFY(!saved);
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestFileDirHandle::byteUnits_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("kb");
    QTest::addColumn<qint64>("mb");
    QTest::addColumn<qint64>("gb");

    // Each unit divides by a power of 1024 and truncates: 1572864 / 1024 = 1536 KB, and 1572864 /
    // 1048576 = 1.5 becomes 1 MB.
    QTest::newRow("0") << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("1.5 MiB") << qint64(1572864) << qint64(1536) << qint64(1) << qint64(0);
    // One byte short of 1 MiB: 1048575 / 1024 = 1023.999 truncates to 1023 KB, and the MB value is
    // 0.
    QTest::newRow("1 MiB - 1") << qint64(1048575) << qint64(1023) << qint64(0) << qint64(0);
    // 3221225472 = 3 * 2^30, above the signed 32-bit range, so the conversions must work in 64
    // bits: 3145728 KB, 3072 MB, 3 GB.
    QTest::newRow("3 GiB") << qint64(3221225472LL) << qint64(3145728) << qint64(3072) << qint64(3);
}

void TestFileDirHandle::byteUnits()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, kb);
    QFETCH(qint64, mb);
    QFETCH(qint64, gb);
    QCOMPARE(CFileDirHandle::dBToKB(bytes), kb);
    QCOMPARE(CFileDirHandle::dBToMB(bytes), mb);
    QCOMPARE(CFileDirHandle::dBToGB(bytes), gb);
}

NELVO_TEST_MAIN(TestFileDirHandle)
#include "tst_filedirhandle.moc"
