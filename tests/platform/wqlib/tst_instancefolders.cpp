// Instances of the program started from different folders keep their working files apart:
// the music, wave, temp, preview-image and recommend-image folders get a sub-folder per
// instance id, so that one instance emptying its folders never touches another's files.
#include "NelvoTest.h"

#include "CConfigs.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Getter = QString (*)();

} // namespace

class TestInstanceFolders : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { CConfigs::setInstanceId(QString()); }
    void workingFoldersAreKeyed_data();
    void workingFoldersAreKeyed();
    void sharedFoldersAreNotKeyed_data();
    void sharedFoldersAreNotKeyed();
};

void TestInstanceFolders::workingFoldersAreKeyed_data()
{
    QTest::addColumn<void*>("getter");
    QTest::addColumn<QString>("name");
    QTest::newRow("music") << reinterpret_cast<void*>(&CConfigs::getLocalMusicDir) << "Music";
    QTest::newRow("wave") << reinterpret_cast<void*>(&CConfigs::getLocalWaveDir) << "Wave";
    QTest::newRow("temp") << reinterpret_cast<void*>(&CConfigs::getLocalTempDir) << "Temp";
    QTest::newRow("preview images") << reinterpret_cast<void*>(&CConfigs::getLocalPreviewImgDir) << "PreviewImage";
    QTest::newRow("recommend images") << reinterpret_cast<void*>(&CConfigs::getLocalRecommendImgDir) << "RecommendImage";
}

void TestInstanceFolders::workingFoldersAreKeyed()
{
    QFETCH(void*, getter);
    QFETCH(QString, name);
    const Getter folder = reinterpret_cast<Getter>(getter);
    const QString shared = CConfigs::getLocalBaseDir() + "/" + name;

    CConfigs::setInstanceId("/home/user/projects");
    const QString first = folder();
    CConfigs::setInstanceId("/home/user/other");
    const QString second = folder();
    CConfigs::setInstanceId("/home/user/projects");
    QCOMPARE(folder(), first); // the same id, the same folder
    QVERIFY(first != second);
    for (const QString& dir : {first, second}) {
        QVERIFY(QFileInfo(dir).isDir());
        QCOMPARE(QFileInfo(dir).absolutePath(), shared);
        QVERIFY(!QFileInfo(dir).fileName().contains('/'));
    }

    // The other instance's files survive this one emptying its folder.
    QVERIFY(NelvoTest::writeFile(second + "/song.mp3", "other"));
    QDir(first).removeRecursively();
    QVERIFY(QFileInfo::exists(second + "/song.mp3"));

    // Without an id the folder is the shared one.
    CConfigs::setInstanceId(QString());
    QCOMPARE(folder(), shared);
}

void TestInstanceFolders::sharedFoldersAreNotKeyed_data()
{
    QTest::addColumn<void*>("getter");
    QTest::newRow("custom templates") << reinterpret_cast<void*>(&CConfigs::getLocalCusTemplateDir);
    QTest::newRow("downloads") << reinterpret_cast<void*>(&CConfigs::getLocalDownloadDir);
    QTest::newRow("action library") << reinterpret_cast<void*>(&CConfigs::getLocalActLibDir);
    QTest::newRow("settings") << reinterpret_cast<void*>(&CConfigs::getLocalConfigDir);
}

void TestInstanceFolders::sharedFoldersAreNotKeyed()
{
    QFETCH(void*, getter);
    const Getter folder = reinterpret_cast<Getter>(getter);
    const QString shared = folder();
    CConfigs::setInstanceId("/home/user/projects");
    QCOMPARE(folder(), shared);
}

NELVO_TEST_MAIN(TestInstanceFolders)
#include "tst_instancefolders.moc"
