// LoadConfig and getUserLanguage against the private settings folder of this test.
#include "CConfigs.h"
#include "CIniConfig.h"
#include "GlobalConfig.h"
#include "NelvoTest.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>

// QtTest runs the private slots in the order they are declared, and every slot shares the same
// config.ini and settings.ini in the local user config folder, so the order of the tests below
// matters.
class TestGlobalConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Counts on initTestCase having removed config.ini, so this test runs ahead of
    // storedValuesAreUsedUnchanged, which stores its own server and act path.
    void firstStartStoresDefaults();
    // Deletes config.ini only on its last line, so a comparison that fails returns early and
    // leaves the test values stored.
    void storedValuesAreUsedUnchanged();
    void userLanguage_data();
    void userLanguage();

private:
    // Full path of config.ini, built once in initTestCase and deleted again at the end of
    // storedValuesAreUsedUnchanged.
    QString m_configIni;
};

void TestGlobalConfig::initTestCase()
{
    // The CConfigs singleton is created before any of its paths are asked for.
    CConfigs::instance();
    m_configIni = CConfigs::getLocalUserConfigPath(QStringLiteral("config.ini"));
    QFile::remove(m_configIni); // a first start: nothing stored yet
    // A non-empty default server keeps the comparisons in firstStartStoresDefaults from passing on
    // two empty strings.
    QVERIFY(!CIniConfig::getInstance()->defaultValue(QLatin1String(CIniConfig::KEY_SERVER)).isEmpty());
}

void TestGlobalConfig::firstStartStoresDefaults()
{
    CIniConfig* ini = CIniConfig::getInstance();
    const QString defaultServer = ini->defaultValue(QLatin1String(CIniConfig::KEY_SERVER));

    // No config.ini exists at this point, so every global is filled from the CIniConfig defaults.
    LoadConfig();
    QCOMPARE(g_sActPath, CConfigs::getLocalActLibDir());
    QCOMPARE(g_sServer, defaultServer);
    QCOMPARE(g_sUpdateURL, defaultServer + QStringLiteral("/vex/version/verify/"));
    QCOMPARE(g_sDownloadedActInfoXMLPath, g_sActPath + QDir::separator() + "downloadedinfo.xml");
    QCOMPARE(g_sDownloadingActInfoXMLPath, g_sActPath + QDir::separator() + "downloadinginfo.xml");
    QCOMPARE(g_nBigFrameDelay, ini->defaultValue(QLatin1String(CIniConfig::KEY_BIG_FRAME_DELAY)).toInt());
    QCOMPARE(g_nSmallFrameDelay, ini->defaultValue(QLatin1String(CIniConfig::KEY_SMALL_FRAME_DELAY)).toInt());

    // Both defaults were written back: the next start finds them stored.
    QCOMPARE(ini->storedValue(QLatin1String(CIniConfig::KEY_ACT_PATH)), g_sActPath);
    QCOMPARE(ini->storedValue(QLatin1String(CIniConfig::KEY_SERVER)), defaultServer);

    // The globals are cleared before the second LoadConfig so that matching values can only come
    // from what the first load stored, not from leftovers.
    const QString firstActPath = g_sActPath;
    g_sActPath.clear();
    g_sServer.clear();
    LoadConfig();
    QCOMPARE(g_sActPath, firstActPath);
    QCOMPARE(g_sServer, defaultServer);
}

void TestGlobalConfig::storedValuesAreUsedUnchanged()
{
    CIniConfig* ini = CIniConfig::getInstance();
    // Both values are stored before LoadConfig runs, so the load takes the stored branch rather
    // than the defaults.
    ini->setValueServer(QStringLiteral("http://server.test/"));
    ini->setValueActPath(QStringLiteral("/nowhere/actions"));

    LoadConfig();
    QCOMPARE(g_sServer, QStringLiteral("http://server.test/"));
    // A trailing slash is kept, so the address doubles it.
    QCOMPARE(g_sUpdateURL, QStringLiteral("http://server.test//vex/version/verify/"));
    // Nothing checks that the folder exists.
    QCOMPARE(g_sActPath, QStringLiteral("/nowhere/actions"));
    QCOMPARE(g_sDownloadedActInfoXMLPath, QStringLiteral("/nowhere/actions") + QDir::separator() + "downloadedinfo.xml");
    QCOMPARE(g_sDownloadingActInfoXMLPath, QStringLiteral("/nowhere/actions") + QDir::separator() + "downloadinginfo.xml");
    QVERIFY(!QFileInfo::exists(QStringLiteral("/nowhere/actions")));

    // Keeps the test server and folder from being found by the next run, which must start with
    // nothing stored.
    QFile::remove(m_configIni);
}

void TestGlobalConfig::userLanguage_data()
{
    QTest::addColumn<QString>("group"); // empty: no settings file
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("language");

    // Expected fallback for rows that store no usable language: the system locale name, in the
    // same "ll_CC" form as the stored values.
    const QString system = QLocale::system().name();
    const QString group = QStringLiteral("LanguageSettingWidget");
    QTest::newRow("zh_CN") << group << "zh_CN" << "zh_CN";
    QTest::newRow("en") << group << "en" << "en";
    // A language outside zh_CN and en is still returned as stored.
    QTest::newRow("unchecked value") << group << "fr" << "fr";
    QTest::newRow("empty value") << group << "" << system;
    // A language key under any group but LanguageSettingWidget is not read.
    QTest::newRow("other group") << "General" << "en" << system;
    QTest::newRow("no file") << "" << "" << system;
}

void TestGlobalConfig::userLanguage()
{
    QFETCH(QString, group);
    QFETCH(QString, value);
    QFETCH(QString, language);

    const QString file = CConfigs::getLocalUserConfigPath(QStringLiteral("settings.ini"));
    {
        // Written as the language page writes it.
        QSettings settings(file, QSettings::IniFormat);
        // Every row reuses the same settings.ini, so the keys written by the previous row are
        // dropped first.
        settings.clear();
        if (!group.isEmpty())
            settings.setValue(group + QStringLiteral("/language"), value);
        // Flushes to disk while the object is still alive; the closing brace then destroys it
        // before getUserLanguage opens the file.
        settings.sync();
    }
    if (group.isEmpty())
        QVERIFY(QFile::remove(file) || !QFile::exists(file));
    QCOMPARE(getUserLanguage(), language);
}

NELVO_TEST_MAIN(TestGlobalConfig)
#include "tst_globalconfig.moc"
