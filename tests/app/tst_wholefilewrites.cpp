// Every file the program writes whole, written over an older one on a disk that is full or
// nearly so: the write fails and says so, and the older file keeps every byte. A write that
// fails only when its last bytes are flushed would otherwise put an empty or cut file in
// its place. The settings get one page of room, which their lock file takes; the upload
// package gets one page too, which its entries fill before its directory comes.
#include "NelvoTest.h"

#include "FileSystemFixtures.h"

#include "ActItemData.h"
#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "CIniConfig.h"
#include "FileDirHandle.h"
#include "LanguageSettingWidget.h"
#include "NelvotronLog.h"
#include "VEXTreeWidget.h"
#include "ZipFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>

namespace {

ActItemData record(int id, const QString& name)
{
    ActItemData item;
    item.actionId = id;
    item.actionName = name;
    item.actionDesciber = QStringLiteral("A dance with its music, downloaded for the robot.");
    item.actionDate = QStringLiteral("2024-05-01 10:00:00");
    item.actionPath = QStringLiteral("http://127.0.0.1:8808/packages/%1.zip").arg(id);
    item.actionSize = 123456;
    item.localPath = QStringLiteral("/home/user/actlib/%1/%1.zip").arg(id);
    return item;
}

// Bytes that deflate does not shrink, so that a package holds about as much as its files.
QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    return bytes;
}

// Where a zip archive's directory begins (from its end record); INT_MAX when there is none.
int directoryOffset(const QByteArray& zip)
{
    const int end = zip.size() - 22;
    if (end < 0 || qFromLittleEndian<quint32>(zip.constData() + end) != 0x06054b50u)
        return INT_MAX;
    return int(qFromLittleEndian<quint32>(zip.constData() + end + 16));
}

} // namespace

class TestWholeFileWrites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aFailedWriteKeepsTheOldFile_data();
    void aFailedWriteKeepsTheOldFile();
    void settingsSurviveAFullTemporaryFolder();
};

void TestWholeFileWrites::initTestCase()
{
    CConfigs::instance();
    // Made now, so that it never opens its file on the small disk.
    NelvotronLog::getInstance();
}

void TestWholeFileWrites::aFailedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("roomKiB"); // left on the disk when the write begins
    QTest::newRow("download records") << "records" << 0;
    QTest::newRow("template") << "template" << 0;
    QTest::newRow("settings: config.ini") << "config" << 4;
    QTest::newRow("settings: settings.ini") << "language" << 4;
    QTest::newRow("upload package") << "package" << 4;
    QTest::newRow("project") << "project" << 0;
}

void TestWholeFileWrites::aFailedWriteKeepsTheOldFile()
{
    QFETCH(QString, writer);
    QFETCH(int, roomKiB);

    QTemporaryDir sources;
    QVERIFY(sources.isValid());
    // The program's data folder (settings, templates) on a small disk of its own.
    NelvoTest::SmallFileSystem disk(CConfigs::getLocalBaseDir(), 256);
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    const QString configDir = CConfigs::getLocalConfigDir();
    const QString templateDir = CConfigs::getLocalCusTemplateDir();

    QString path; // the file written
    QString reason; // why it was not, where the writer tells
    std::function<bool()> write;
    std::unique_ptr<VEXTreeWidget> tree;
    std::unique_ptr<LanguageSettingWidget> languagePage;
    if (writer == "records") {
        path = disk.path() + "/downloadinginfo.xml";
        QVERIFY(CActUpdateMangr::AddActInfo(path, record(1001, QStringLiteral("Spring Dance"))));
        write = [&path] { return CActUpdateMangr::AddActInfo(path, record(1002, QStringLiteral("Wave Hello"))); };
    } else if (writer == "template") {
        path = QDir::toNativeSeparators(templateDir + "/Wave.tpl");
        tree = std::make_unique<VEXTreeWidget>();
        write = [&tree] {
            const QByteArray group = noise(2000, 7);
            char* data = new char[group.size()];
            std::memcpy(data, group.constData(), size_t(group.size()));
            return tree->AddNewTreeNode(data, group.size(), QStringLiteral("Wave"));
        };
    } else if (writer == "config") {
        path = CConfigs::getLocalUserConfigPath("config.ini");
        QVERIFY(NelvoTest::writeFile(path, "[Log]\nenable=false\n\n"
                                           "[Paths]\nactionFolder=/home/user/actlib\n"
                                           "lastProjectFolder=/home/user/dances\n\n"
                                           "[Server]\naddress=http://127.0.0.1:8808\n"));
        write = [] {
            return CIniConfig::getInstance()->storeValue(QLatin1String(CIniConfig::KEY_SERVER),
                                                         QStringLiteral("http://127.0.0.1:9000"));
        };
    } else if (writer == "language") {
        path = CConfigs::getLocalUserConfigPath("settings.ini");
        QVERIFY(NelvoTest::writeFile(path, "[LanguageSettingWidget]\nlanguage=zh_CN\n"));
        languagePage = std::make_unique<LanguageSettingWidget>();
        languagePage->slotOnCurrentItemChanged(1); // English
        write = [&languagePage, &path, &reason] { return languagePage->saveToFile(path, &reason); };
    } else if (writer == "package") {
        path = disk.path() + "/1001.zip";
        QVERIFY(NelvoTest::writeFile(path, "the package uploaded before"));
        const QString hts = sources.filePath("dance.hts");
        const QString mp3 = sources.filePath("dance.mp3");
        QVERIFY(NelvoTest::writeFile(hts, noise(462, 1)));
        // The entries go out as they are packed, the directory of the package last: the
        // music is sized so that the entries fit in the room left and the directory does not.
        const QString probe = sources.filePath("probe.zip");
        const int room = roomKiB * 1024;
        QByteArray package;
        const auto split = [&package, room] { return directoryOffset(package) <= room && package.size() > room; };
        for (int musicBytes = 3000, tries = 0; tries < 3 && !split(); ++tries) {
            QVERIFY(NelvoTest::writeFile(mp3, noise(musicBytes, 2)));
            QVERIFY(ZipFile({hts, mp3}, probe));
            package = NelvoTest::readFile(probe);
            musicBytes += room - 16 - directoryOffset(package);
        }
        QVERIFY2(split(), qPrintable(QStringLiteral("directory at %1 of %2 bytes")
                                         .arg(directoryOffset(package))
                                         .arg(package.size())));
        write = [hts, mp3, &path] { return ZipFile({hts, mp3}, path); };
    } else if (writer == "project") {
        path = disk.path() + "/song.aesx";
        QVERIFY(NelvoTest::writeFile(path, noise(2000, 3)));
        write = [&path, &reason] {
            const QByteArray project = noise(3000, 4);
            return CFileDirHandle::saveFile(path, project.constData(), project.size(), &reason);
        };
    }
    QVERIFY2(write, qPrintable(writer));
    const bool existed = QFileInfo::exists(path);
    const QByteArray old = NelvoTest::readFile(path);
    QVERIFY(!existed || !old.isEmpty());
    const QStringList before = NelvoTest::filesUnder(disk.path());
    QVERIFY(disk.fill(roomKiB));

    QVERIFY2(!write(), "the write reported success");
    if (writer == "project" || writer == "language")
        QVERIFY2(reason.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(reason));

    QCOMPARE(QFileInfo::exists(path), existed);
    QCOMPARE(NelvoTest::readFile(path), old);
    QStringList after = NelvoTest::filesUnder(disk.path());
    after.removeOne("filler");
    QCOMPARE(after, before);
    if (tree)
        QVERIFY(!tree->customFiles().contains(path));
}

// The settings file's new bytes are made in the temporary folder first. When that folder
// fills up as they are written (room for the old bytes and the settings' lock file, no more),
// nothing reaches the settings file, however quietly the write there failed.
void TestWholeFileWrites::settingsSurviveAFullTemporaryFolder()
{
    const QString path = CConfigs::getLocalUserConfigPath("config.ini");
    const QByteArray old("[Log]\nenable=false\n\n[Server]\naddress=http://127.0.0.1:8808\n");
    QVERIFY(NelvoTest::writeFile(path, old));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    NelvoTest::SmallFileSystem temporary(folder.filePath("tmp"), 64);
    QVERIFY2(temporary.isMounted(), qPrintable(temporary.error()));
    QVERIFY(temporary.fill(8));
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const bool stored = CIniConfig::getInstance()->storeValue(QLatin1String(CIniConfig::KEY_SERVER),
                                                              QStringLiteral("http://127.0.0.1:9000"));
    if (wasSet)
        qputenv("TMPDIR", previous);
    else
        qunsetenv("TMPDIR");
    QVERIFY(!stored);
    QCOMPARE(NelvoTest::readFile(path), old);
    QCOMPARE(NelvoTest::filesUnder(temporary.path()), QStringList{"filler"});
}

NELVO_TEST_MAIN(TestWholeFileWrites)
#include "tst_wholefilewrites.moc"
