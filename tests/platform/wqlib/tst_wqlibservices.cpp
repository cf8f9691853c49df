/*
 * Checks the application's shared services with the test environment in place: the folders and
 * file paths the configuration hands out, the robot model copied from the shipped resources, the
 * ini settings and their deployment defaults, message boxes in test mode, single-shot timers and
 * the integer validator. The folder checks rely on QStandardPaths' test mode, so each path must
 * lie under the test's own HOME. Tests that read stored state remove the relevant file first, so
 * an earlier run cannot make them pass.
 */
#include "CConfigs.h"
#include "CIniConfig.h"
#include "CMessageBox.h"
#include "CTimerManager.h"
#include "CVEXIntValidator.h"
#include "NelvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>

class TestWqlibServices : public QObject
{
    Q_OBJECT
private slots:
    void foldersLieUnderPrivateDataFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("lastComponent");
        // Each row pairs a folder with the name its last path component must have; the test also
        // requires the folder to exist and to carry no trailing slash.
        QTest::newRow("actlib") << CConfigs::getLocalActLibDir() << "actlib";
        QTest::newRow("music") << CConfigs::getLocalMusicDir() << "Music";
        QTest::newRow("wave") << CConfigs::getLocalWaveDir() << "Wave";
        QTest::newRow("temp") << CConfigs::getLocalTempDir() << "Temp";
        QTest::newRow("custom templates") << CConfigs::getLocalCusTemplateDir() << "CusTemplate";
        QTest::newRow("preview images") << CConfigs::getLocalPreviewImgDir() << "PreviewImage";
        QTest::newRow("robot my download") << CConfigs::getRobotDirMyDownload() << "my download";
    }
    void foldersLieUnderPrivateDataFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, lastComponent);
        QVERIFY(QFileInfo(path).isAbsolute());
        QVERIFY(!path.endsWith('/'));
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(QFileInfo(path).fileName(), lastComponent);
        // Test mode keeps everything inside the test's own HOME.
        QVERIFY2(path.startsWith(QDir::homePath() + "/.qttest"), qPrintable(path));
    }

    void namedFilePaths()
    {
        QCOMPARE(CConfigs::getLocalTempPath("a.wav"), CConfigs::getLocalTempDir() + "/a.wav");
        QCOMPARE(CConfigs::getLocalUserConfigPath("settings.ini"),
                 CConfigs::getLocalConfigDir() + "/settings.ini");
        // Exactly one slash joins the parts whether the separator comes from the folder or the
        // name: "/a/" + "b" and "/a" + "/b" both give "/a/b".
        QCOMPARE(CConfigs::getFilePath("/a/", "b"), QString("/a/b"));
        QCOMPARE(CConfigs::getFilePath("/a", "/b"), QString("/a/b"));
        // The resources folder is a sibling of the executable's folder: an application in /x/bin
        // gives /x/res once cleanPath folds the "..".
        QCOMPARE(CConfigs::getResDir(),
                 QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../res"));
    }

    void instanceSeedsRobotModelFromShippedResources()
    {
        const QString model = CConfigs::getLocalRobotPath("Nelvix.xml");
        // Without this removal a model left by an earlier run would satisfy the check even if
        // instance() copied nothing.
        QFile::remove(model);
        CConfigs::instance();
        QVERIFY(QFileInfo::exists(model));
        QCOMPARE(NelvoTest::readFile(model), NelvoTest::readFile(CConfigs::getResDir() + "/Robot/Nelvix.xml"));
    }

    void iniSettingsStoreAndFallBackToDeploymentDefaults()
    {
        QFile::remove(CConfigs::getLocalUserConfigPath("config.ini"));
        CIniConfig* ini = CIniConfig::getInstance();

        // The "stale" start shows that the getter overwrites its argument with an empty string
        // when no value is stored, rather than leaving it alone.
        QString server = "stale";
        ini->getValueServer(server);
        QCOMPARE(server, QString()); // nothing stored yet
        QVERIFY(!ini->defaultValue(CIniConfig::KEY_SERVER).isEmpty());

        ini->setValueServer("http://127.0.0.1:9");
        ini->getValueServer(server);
        QCOMPARE(server, QString("http://127.0.0.1:9"));

        // The -1 starts prove that the getters write the deployment defaults when the freshly
        // removed file holds no delay values.
        int big = -1, small = -1;
        ini->getValueBigFrameDelay(big);
        ini->getValueSmallFrameDelay(small);
        QCOMPARE(big, ini->defaultValue(CIniConfig::KEY_BIG_FRAME_DELAY).toInt());
        QCOMPARE(small, ini->defaultValue(CIniConfig::KEY_SMALL_FRAME_DELAY).toInt());

        ini->setPath(eFilePathMusic, "/music/here");
        ini->setPath(eFilePathProject, "/projects/there");
        QCOMPARE(ini->getPath(eFilePathMusic), QString("/music/here"));
        QCOMPARE(ini->getPath(eFilePathProject), QString("/projects/there"));
    }

    void messageBoxTestModeRecordsAndAnswers()
    {
        CMessageBox::clearShown();
        // The one scripted answer is used by the first question only, and it wins over that
        // question's default button.
        CMessageBox::scriptAnswers({QMessageBox::No});
        QCOMPARE(CMessageBox::question(nullptr, "T", "Save?", QMessageBox::Yes | QMessageBox::No,
                                       QMessageBox::Yes),
                 QMessageBox::No);
        // No scripted answer left: the default button, else the first button.
        QCOMPARE(CMessageBox::question(nullptr, "T", "Again?", QMessageBox::Yes | QMessageBox::Cancel,
                                       QMessageBox::Cancel),
                 QMessageBox::Cancel);
        // With no script, a warning answers Ok; its title is empty, so only the text tells it
        // apart in the record.
        QCOMPARE(CMessageBox::warning(nullptr, "", "careful"), QMessageBox::Ok);

        const auto shown = CMessageBox::shown();
        // All three calls are recorded in order, the warning included, so shown[2] is the warning.
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].title, QString("T"));
        QCOMPARE(shown[0].text, QString("Save?"));
        QCOMPARE(shown[0].icon, QMessageBox::Question);
        QCOMPARE(shown[2].icon, QMessageBox::Warning);
        QCOMPARE(CMessageBox::lastShown().text, QString("careful"));
    }

    void timerFiresOnceUnlessRemoved()
    {
        CTimerManager* timers = CTimerManager::getInstance();
        QSignalSpy spy(timers, &CTimerManager::sigTimeout);
        timers->addTimer(1, 10);
        // Timer 2 is removed before the event loop runs, so it must never reach the spy.
        timers->addTimer(2, 10);
        timers->removeTimer(2);
        // QTRY_COMPARE runs the event loop until the count is 1 or its timeout passes.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 1);
        // Fifty milliseconds is five times the interval, long enough for a repeating timer to fire
        // again.
        QTest::qWait(50);
        QCOMPARE(spy.count(), 1); // single shot, and timer 2 never fired
        QVERIFY(!timers->isActive(1));
    }

    void intValidator_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("state");
        QTest::newRow("in range") << "500" << int(QValidator::Acceptable);
        QTest::newRow("lowest") << "200" << int(QValidator::Acceptable);
        QTest::newRow("highest") << "600000" << int(QValidator::Acceptable);
        // "20" is only too short: typing more digits can still reach 200, so it is Intermediate,
        // while digits added to "600001" only push it further above the top.
        QTest::newRow("too small, may grow") << "20" << int(QValidator::Intermediate);
        QTest::newRow("too large") << "600001" << int(QValidator::Invalid);
        QTest::newRow("letters") << "12a" << int(QValidator::Invalid);
        QTest::newRow("sign") << "-300" << int(QValidator::Invalid);
    }
    void intValidator()
    {
        QFETCH(QString, input);
        QFETCH(int, state);
        QString remembered = "200";
        CVEXIntValidator validator(200, 600000, remembered);
        int pos = 0;
        QCOMPARE(int(validator.validate(input, pos)), state);
    }

    void intValidatorFixupRestoresRememberedText()
    {
        QString remembered = "200";
        CVEXIntValidator validator(200, 600000, remembered);
        // Changed after construction: fixup must use the value the variable holds when fixup runs,
        // not the one it held when the validator was made.
        remembered = "450"; // the caller updates it after each accepted edit
        QString text = "20";
        validator.fixup(text);
        QCOMPARE(text, QString("450"));
    }
};

NELVO_TEST_MAIN(TestWqlibServices)
#include "tst_wqlibservices.moc"
