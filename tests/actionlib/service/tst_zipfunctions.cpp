// Packing and unpacking action packages: names from the Unicode Path field, flat unpacking,
// entries whose names would leave the folder, and a round trip through ZipFile.
#include "ActionLibTypes.h"
#include "CIniConfig.h"
#include "DiskFull.h"
#include "FileSystemFixtures.h"
#include "NelvoTest.h"
#include "ServiceTestSupport.h"
#include "ZipEntryName.h"
#include "ZipFixture.h"
#include "ZipFunctions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using ZipFixture::Entry;
typedef MapStringDataType FileMap; // path to content
// The declaration lets QTest::addColumn<Entry> and QFETCH(Entry, ...) carry a single entry through
// the data rows of the hostile-name test.
Q_DECLARE_METATYPE(ZipFixture::Entry)

namespace {

// Every file under root, by its path relative to root.
FileMap filesUnder(const QString& root)
{
    FileMap files;
    // Hidden and System are included, and subfolders are walked, so that anything an unpack
    // creates shows up in the comparison, however it is named and however deep it lands.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are made relative to root, so the expected maps can be written as "pkg/a.hts"
        // whatever temporary path the run gets.
        files.insert(QDir(root).relativeFilePath(path), NelvoTest::readFile(path));
    }
    return files;
}

} // namespace

class TestZipFunctions : public QObject
{
    Q_OBJECT

private slots:
    void unpacksUnderTheRightNames_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<FileMap>("expected"); // relative to the package's folder

        // Without a Unicode field the stored name is used as it stands.
        QTest::newRow("plain ASCII names, no Unicode field")
            << QList<Entry>{{"a.hts", "frames", {}, {}}, {"a.mp3", "music", {}, {}}}
            << FileMap{{"pkg/a.hts", "frames"}, {"pkg/a.mp3", "music"}};
        // The legacy name is GBK for the same two characters: only the field's UTF-8 counts.
        QTest::newRow("a Chinese Unicode name over a legacy name")
            << QList<Entry>{{"\xb6\xaf\xd7\xf7.hts", "dance", QString::fromUtf8("动作.hts").toUtf8(), {}}}
            << FileMap{{QString::fromUtf8("pkg/动作.hts"), "dance"}};
        // "backup" holds the field's id letters "up"; another record comes first.
        QTest::newRow("backup.hts after another extra record")
            << QList<Entry>{{"BACKUP~1.HTS", "saved", "backup.hts",
                             ZipFixture::extraRecord(0x5455, QByteArray("\x01up\x00\x00", 5))}}
            << FileMap{{"pkg/backup.hts", "saved"}};
        // The explicit length of 14 keeps the bytes after the embedded zero. The expected name
        // stops at that zero, so "tail" must be dropped.
        QTest::newRow("a Unicode field ended by a zero byte")
            << QList<Entry>{{"x.hts", "x", QByteArray("short.hts\0tail", 14), {}}}
            << FileMap{{"pkg/short.hts", "x"}};
    }

    // A null destination unpacks beside the archive: the expected files all sit in "pkg/", the
    // archive's own folder.
    void unpacksUnderTheRightNames()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(FileMap, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath("pkg")));
        const QString zip = root.filePath("pkg/p.zip");
        QVERIFY(NelvoTest::writeFile(zip, ZipFixture::build(entries)));

        QVERIFY(UnZipFile(zip, nullptr));
        FileMap files = filesUnder(root.path());
        // The archive lies in the folder it unpacks into, so it is taken out before the
        // comparison.
        files.remove("pkg/p.zip");
        QCOMPARE(files, expected);
    }

    // Each row pairs one entry with the name expected in the log. The Unicode row logs "../x"
    // rather than "fine.hts", so the field's name is the one judged and reported. The empty-field
    // row logs "", because a leading zero byte makes the name empty. The folder entry is refused
    // like the others.
    void hostileNamesWriteNothingOutsideAndAreLogged_data()
    {
        QTest::addColumn<Entry>("hostile");
        QTest::addColumn<QString>("logged");

        QTest::newRow("../evil") << Entry{"../evil", "x", {}, {}} << "../evil";
        QTest::newRow("/abs") << Entry{"/tmp/abs-evil", "x", {}, {}} << "/tmp/abs-evil";
        QTest::newRow("a/../../x") << Entry{"a/../../x", "x", {}, {}} << "a/../../x";
        QTest::newRow("..\\x") << Entry{"..\\x", "x", {}, {}} << "..\\x";
        QTest::newRow("Unicode ../x over a harmless legacy name") << Entry{"fine.hts", "x", "../x", {}} << "../x";
        QTest::newRow("..") << Entry{"..", "x", {}, {}} << "..";
        QTest::newRow("drive name") << Entry{"C:evil", "x", {}, {}} << "C:evil";
        QTest::newRow("a folder entry") << Entry{"sub/", "", {}, {}} << "sub/";
        QTest::newRow("an empty Unicode field") << Entry{"fine.hts", "x", QByteArray(1, '\0'), {}} << "";
    }

    void hostileNamesWriteNothingOutsideAndAreLogged()
    {
        QFETCH(Entry, hostile);
        QFETCH(QString, logged);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // actions/pkg/a exists, so "a/../../x" would resolve to a real path, actions/x, if it were
        // joined naively. The check below shows nothing appears there.
        QVERIFY(QDir().mkpath(root.filePath("actions/pkg/a")));
        const QString zip = root.filePath("actions/pkg/p.zip");
        // The refused entry sits between two harmless ones, so the test also shows that a refusal
        // neither stops the entries after it nor undoes the ones before.
        QVERIFY(NelvoTest::writeFile(zip, ZipFixture::build({{"first.hts", "1", {}, {}}, hostile,
                                                             {"last.hts", "2", {}, {}}})));
        ServiceTest::LogCapture log;
        QVERIFY(UnZipFile(zip, nullptr));

        // The walk starts at the temporary root rather than the package folder, so a file escaping
        // into actions/ or the root would break the comparison.
        FileMap files = filesUnder(root.path());
        // The harmless entries around the refused one still unpack; nothing else appears.
        QCOMPARE(files, (FileMap{{"actions/pkg/p.zip", NelvoTest::readFile(zip)},
                                 {"actions/pkg/first.hts", "1"},
                                 {"actions/pkg/last.hts", "2"}}));
        // The absolute-path row writes outside the temporary root, so that path is checked on its
        // own.
        QVERIFY(!QFileInfo::exists("/tmp/abs-evil"));
        QVERIFY2(log.contains(QStringLiteral("entry \"%1\" of %2 refused").arg(logged, zip)),
                 qPrintable(log.lines().join('\n')));
    }

    void aLinkInTheFolderIsNotWrittenThrough()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath("pkg")));
        QVERIFY(NelvoTest::writeFile(root.filePath("outside.txt"), "keep"));
        // pkg/a.hts is a link to a file outside the package folder. Unpacking an entry of the same
        // name must leave the target's "keep" as it is and log the entry.
        QVERIFY(QFile::link(root.filePath("outside.txt"), root.filePath("pkg/a.hts")));
        const QString zip = root.filePath("pkg/p.zip");
        QVERIFY(NelvoTest::writeFile(zip, ZipFixture::build({{"a.hts", "overwritten", {}, {}}})));
        ServiceTest::LogCapture log;
        QVERIFY(UnZipFile(zip, nullptr));
        QCOMPARE(NelvoTest::readFile(root.filePath("outside.txt")), QByteArray("keep"));
        QVERIFY(log.contains("entry \"a.hts\""));
    }

    void unpackingTwiceOverwrites()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString zip = root.filePath("p.zip");
        QVERIFY(NelvoTest::writeFile(zip, ZipFixture::build({{"a.hts", "original", {}, {}}})));
        QVERIFY(UnZipFile(zip, nullptr));
        // The replacement text is longer than "original". If the second unpack did not truncate
        // the file, that longer tail would survive and the comparison would fail.
        QVERIFY(NelvoTest::writeFile(root.filePath("a.hts"), "changed by the user, and longer"));
        QVERIFY(UnZipFile(zip, nullptr));
        QCOMPARE(NelvoTest::readFile(root.filePath("a.hts")), QByteArray("original"));
    }

    void unpacksIntoAGivenUtf8Destination()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString zip = root.filePath("p.zip");
        QVERIFY(NelvoTest::writeFile(zip, ZipFixture::build({{"a.hts", "A", {}, {}}})));
        // The destination is two levels of non-ASCII folders that do not exist yet. It is passed
        // as UTF-8 bytes and must be created.
        const QString destination = root.filePath(QString::fromUtf8("目标/深"));
        QVERIFY(UnZipFile(zip, destination.toUtf8().constData()));
        QCOMPARE(NelvoTest::readFile(destination + "/a.hts"), QByteArray("A"));
        // Nothing lands beside the archive when a destination is given.
        QVERIFY(!QFileInfo::exists(root.filePath("a.hts")));
    }

    void aFileThatIsNoArchiveGivesFalseAndNoFolder_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("<html>404 Not Found</html>");
        QTest::newRow("empty") << QByteArray();
        // This row keeps the start of a real archive but loses the rest of it.
        QTest::newRow("an archive cut in half") << ZipFixture::build({{"a.hts", QByteArray(4000, 'a'), {}, {}}}).left(2100);
    }

    void aFileThatIsNoArchiveGivesFalseAndNoFolder()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString zip = root.filePath("p.zip");
        QVERIFY(NelvoTest::writeFile(zip, content));
        const QString destination = root.filePath("made");
        QVERIFY(!UnZipFile(zip, destination.toUtf8().constData()));
        // A failed unpack must not leave even an empty destination folder behind.
        QVERIFY(!QFileInfo::exists(destination));
    }

    void zipRoundTrip()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath("one")) && QDir().mkpath(root.filePath("two")));
        QByteArray music(300000, Qt::Uninitialized);
        for (int i = 0; i < music.size(); ++i)
            music[i] = char((quint32(i) * 7919u) >> 3);
        const QString hts = root.filePath("one/wave.hts");
        const QString mp3 = root.filePath(QString::fromUtf8("two/舞.mp3"));
        QVERIFY(NelvoTest::writeFile(hts, QByteArray(5000, 'h')));
        QVERIFY(NelvoTest::writeFile(mp3, music));
        const QString zip = root.filePath("out/123.zip");
        QVERIFY(QDir().mkpath(root.filePath("out")));
        // A file already stands at the zip path. The listing below holds exactly two entries, so
        // ZipFile replaces the old content rather than adding to it.
        QVERIFY(NelvoTest::writeFile(zip, "an older package that is replaced"));

        QVERIFY(ZipFile({hts, mp3}, zip));
        const QList<ZipFixture::Listed> listed = ZipFixture::list(NelvoTest::readFile(zip));
        QCOMPARE(listed.size(), 2);
        // Entries are named by file name alone: the one/ and two/ folders are dropped, and the
        // non-ASCII name is stored as UTF-8.
        QCOMPARE(listed[0].name, QByteArray("wave.hts"));
        QCOMPARE(QString::fromUtf8(listed[1].name), QString::fromUtf8("舞.mp3"));
        QCOMPARE(listed[0].method, 8); // deflate
        QCOMPARE(listed[1].method, 8);

        QVERIFY(UnZipFile(zip, root.filePath("back").toUtf8().constData()));
        QCOMPARE(filesUnder(root.filePath("back")),
                 (FileMap{{"wave.hts", QByteArray(5000, 'h')}, {QString::fromUtf8("舞.mp3"), music}}));
    }

    void zipKeepsSameNamedFilesAndEmptiesUnreadableOnes()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath("one")) && QDir().mkpath(root.filePath("two")));
        QVERIFY(NelvoTest::writeFile(root.filePath("one/a.hts"), "first"));
        QVERIFY(NelvoTest::writeFile(root.filePath("two/a.hts"), "second"));
        const QString zip = root.filePath("p.zip");
        // missing.mp3 does not exist, yet ZipFile still succeeds. It also keeps both a.hts entries
        // rather than merging or renaming them.
        QVERIFY(ZipFile({root.filePath("one/a.hts"), root.filePath("two/a.hts"), root.filePath("missing.mp3")}, zip));
        const QList<ZipFixture::Listed> listed = ZipFixture::list(NelvoTest::readFile(zip));
        QCOMPARE(listed.size(), 3);
        QCOMPARE(listed[0].name, QByteArray("a.hts"));
        QCOMPARE(listed[1].name, QByteArray("a.hts"));
        QCOMPARE(listed[2].name, QByteArray("missing.mp3"));
        QVERIFY(UnZipFile(zip, root.filePath("back").toUtf8().constData()));
        // Flat: the later entry of the same name wins; the unreadable source is empty.
        QCOMPARE(filesUnder(root.filePath("back")), (FileMap{{"a.hts", "second"}, {"missing.mp3", ""}}));
    }

    void zipToAPlaceThatCannotBeCreatedFails()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(NelvoTest::writeFile(root.filePath("a.hts"), "a"));
        // The parent folders do not exist. ZipFile does not create them and reports failure.
        QVERIFY(!ZipFile({root.filePath("a.hts")}, root.filePath("no/such/folder/p.zip")));
    }

    void aZipThatRunsOutOfDiskFailsAndKeepsTheOldPackage()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QByteArray noise(1 << 20, Qt::Uninitialized);
        quint32 state = 12345;
        // A fixed seed gives the same megabyte every run. The bytes do not fall into short
        // repeats, so the archive is not expected to shrink below the 256 KiB limit.
        for (char& c : noise) {
            state = state * 1103515245u + 12345u;
            c = char(state >> 24);
        }
        QVERIFY(NelvoTest::writeFile(root.filePath("big.mp3"), noise));
        const QString zip = root.filePath("p.zip");
        QVERIFY(NelvoTest::writeFile(zip, "the package from before"));
        bool zipped = true;
        {
            // The limit lives only inside this block, so it is lifted before the old package is
            // read back.
            DiskFull::FileSizeLimit disk(256 * 1024); // the disk fills up after 256 KiB
            QVERIFY(disk.isActive());
            zipped = ZipFile({root.filePath("big.mp3")}, zip);
        }
        QVERIFY(!zipped);
        // A failed zip leaves the earlier package byte for byte.
        QCOMPARE(NelvoTest::readFile(zip), QByteArray("the package from before"));
    }

    void packagesPastTheLimitAreRefusedAndLeaveNothing_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QString>("limitMiB"); // the setting; empty: its default
        QTest::addColumn<QString>("logged");
        const Entry frames{"a.hts", "frames", {}, {}};
        const QByteArray zeros(2 * 1024 * 1024, '\0');

        // The entry really holds 2 MiB of zeros, but the size it declares alone is past the
        // default limit.
        QTest::newRow("one entry declaring 4,000,000,000 bytes")
            << QList<Entry>{frames, {"big.mp3", zeros, {}, {}, true, 4000000000LL}} << QString()
            << "entry \"big.mp3\" of %1 refused: the package declares more";
        // Each entry declares 200 MiB. The refusal falls on the second one, where the running
        // total reaches 400 MiB, not on the first.
        QTest::newRow("entries declaring more than the limit together")
            << QList<Entry>{{"one.mp3", "1", {}, {}, false, 200LL << 20}, {"two.mp3", "2", {}, {}, false, 200LL << 20}}
            << QString() << "entry \"two.mp3\" of %1 refused: the package declares more";
        // The checksum is that of everything the entry really holds.
        QTest::newRow("an entry holding more than it declares")
            << QList<Entry>{frames, {"lie.mp3", zeros, {}, {}, true, 1000}} << QString()
            << "entry \"lie.mp3\" of %1 is damaged";
        // With the setting at 1 MiB, an entry of 2 MiB of zeros is past the limit.
        QTest::newRow("an entry past a limit set to 1 MiB")
            << QList<Entry>{frames, {"big.mp3", zeros, {}, {}, true, -1}} << QStringLiteral("1")
            << "entry \"big.mp3\" of %1 refused: the package declares more";
    }

    void packagesPastTheLimitAreRefusedAndLeaveNothing()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QString, limitMiB);
        QFETCH(QString, logged);
        // An empty value stands for the default limit, as the column comment says.
        CIniConfig::getInstance()->storeValue(QLatin1String(UNPACK_LIMIT_SETTING), limitMiB);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString zip = root.filePath("p.zip");
        const QByteArray archive = ZipFixture::build(entries);
        // Zeros compress well, so the archive itself stays small. The refusal must come from the
        // sizes the entries declare or really hold, not from the archive's size.
        QVERIFY(archive.size() < 64 * 1024);
        QVERIFY(NelvoTest::writeFile(zip, archive));
        ServiceTest::LogCapture log;

        const bool unpacked = UnZipFile(zip, nullptr);
        // The setting is reset before any check. A failed QVERIFY returns from the function at
        // once, and would otherwise leave the limit set for the rows and tests that follow.
        CIniConfig::getInstance()->storeValue(QLatin1String(UNPACK_LIMIT_SETTING), QString());
        QVERIFY(!unpacked);
        // Only the archive may remain. Even "a.hts", which precedes the refused entry and is
        // itself fine, must be removed, so a refused package unpacks nothing at all.
        QCOMPARE(filesUnder(root.path()), (FileMap{{"p.zip", archive}}));
        QVERIFY2(log.contains(logged.arg(zip)), qPrintable(log.lines().join('\n')));
    }

    void aFullDiskStopsUnpackingAndLeavesNothing_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<int>("fileLimit"); // what a file may grow to (0: no such limit)
        QTest::addColumn<int>("diskKiB");   // a small file system to unpack into (0: none)

        // Each file may grow only to 64 KiB, so the write fails partway through b.mp3's 1 MiB.
        // a.hts was already written and must be removed again, and c.hts is never started.
        QTest::newRow("a write past the room, in the middle of an entry")
            << QList<Entry>{{"a.hts", "frames", {}, {}},
                            {"b.mp3", QByteArray(1024 * 1024, 'm'), {}, {}, true, -1},
                            {"c.hts", "never reached", {}, {}}}
            << 64 * 1024 << 0;
        // One whole copy block goes straight to the disk; the last 10,000 bytes wait in the
        // file's buffer until it closes, and only one page of room is left for them.
        QTest::newRow("the room ends as an entry's last bytes are flushed")
            << QList<Entry>{{"a.hts", QByteArray(256 * 1024 + 10000, 'h'), {}, {}, true, -1}} << 0 << 256 + 4;
    }

    void aFullDiskStopsUnpackingAndLeavesNothing()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(int, fileLimit);
        QFETCH(int, diskKiB);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString zip = root.filePath("p.zip");
        const QByteArray archive = ZipFixture::build(entries);
        QVERIFY(NelvoTest::writeFile(zip, archive));
        // A small file system is mounted only for rows with diskKiB above 0. The unpack then goes
        // to its mount point instead of the temporary root.
        std::unique_ptr<NelvoTest::SmallFileSystem> disk;
        QString destination = root.path();
        if (diskKiB > 0) {
            destination = root.filePath("disk");
            disk.reset(new NelvoTest::SmallFileSystem(destination, diskKiB));
            QVERIFY2(disk->isMounted(), qPrintable(disk->error()));
        }
        ServiceTest::LogCapture log;
        bool unpacked = true;
        {
            // The file-size limit is scoped to the unpack call, so the checks below can read files
            // freely.
            std::unique_ptr<DiskFull::FileSizeLimit> limit;
            if (fileLimit > 0) {
                limit.reset(new DiskFull::FileSizeLimit(rlim_t(fileLimit)));
                QVERIFY(limit->isActive());
            }
            unpacked = UnZipFile(zip, destination.toUtf8().constData());
        }
        QVERIFY(!unpacked);
        // The walk also covers the mount point. Any leftover from the unpack there breaks the
        // comparison.
        QCOMPARE(filesUnder(root.path()), (FileMap{{"p.zip", archive}}));
        // Both ways of running out of room are reported by the same writing message.
        QVERIFY2(log.contains("UnZipFile: writing"), qPrintable(log.lines().join('\n')));
    }

    void entryNameRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "a.hts" << true;
        QTest::newRow("Chinese") << QString::fromUtf8("动作.hts") << true;
        // Dots are refused only as a whole "." or ".." name, so "..a" passes.
        QTest::newRow("leading dots in a name") << "..a" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow(".") << "." << false;
        QTest::newRow("..") << ".." << false;
        QTest::newRow("slash inside") << "a/b" << false;
        QTest::newRow("backslash inside") << "a\\b" << false;
        QTest::newRow("absolute") << "/a" << false;
        QTest::newRow("drive") << "c:a" << false;
        // The NUL is added as a QChar. A string literal would end at it, and the name would lose
        // the "b".
        QTest::newRow("NUL") << QString("a") + QChar(0) + "b" << false;
    }

    void entryNameRules()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafeZipEntryName(name), safe);
    }

    void extraFieldWalker_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("name");
        const QByteArray field = ZipFixture::unicodePathRecord("x", "name.hts");
        QTest::newRow("the field alone") << field << true << QByteArray("name.hts");
        // The walker has to skip a whole record of another id, using its length, before it reaches
        // the field.
        QTest::newRow("after another record") << ZipFixture::extraRecord(0x000a, QByteArray(32, 'u')) + field << true
                                             << QByteArray("name.hts");
        QTest::newRow("no field") << ZipFixture::extraRecord(0x5455, "up") << false << QByteArray();
        // Dropping one byte leaves the record claiming more data than remains, so nothing is
        // reported.
        QTest::newRow("a record claiming more than is left") << field.left(field.size() - 1) << false << QByteArray();
        // Three bytes are fewer than the four-byte id-and-length header of a zip extra record.
        QTest::newRow("a truncated header") << QByteArray("\x75\x70\x09", 3) << false << QByteArray();
        // This record is taken as the field but is too short for version and CRC. It is still
        // reported as found, with an empty name.
        QTest::newRow("shorter than version and CRC") << ZipFixture::extraRecord(0x7075, "\x01\x02") << true
                                                      << QByteArray();
        QTest::newRow("empty") << QByteArray() << false << QByteArray();
    }

    void extraFieldWalker()
    {
        QFETCH(QByteArray, extra);
        QFETCH(bool, found);
        QFETCH(QByteArray, name);
        // The sentinel shows whether a found result really writes the output: the short-record row
        // must replace it with an empty name.
        QByteArray utf8Name = "untouched";
        QCOMPARE(findUnicodePathName(extra, utf8Name), found);
        if (found)
            QCOMPARE(utf8Name, name);
    }
};

NELVO_TEST_MAIN(TestZipFunctions)
#include "tst_zipfunctions.moc"
