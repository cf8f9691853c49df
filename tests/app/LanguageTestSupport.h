#pragma once
// The language setting as the shell's tests handle it: the user's "settings.ini", a
// language stored there (or none), and test programs that run on an English (United
// States) system, so that "no stored language" means the locale name "en_US".
#include "CConfigs.h"
#include "NelvoTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTest>

namespace LanguageTest {

inline QString settingsPath()
{
    return CConfigs::getLocalUserConfigPath(QStringLiteral("settings.ini"));
}

// Stores language the way the program does; an empty one removes the file.
inline void storeLanguage(const QString& language)
{
    QFile::remove(settingsPath());
    if (language.isEmpty())
        return;
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("LanguageSettingWidget/language"), language);
}

inline QString storedLanguage()
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("LanguageSettingWidget/language")).toString();
}

// The system locale is read once per process: runs the current data row of function in a
// copy of this test program started on the locale system. Empty when the row passed there,
// else what the copy printed.
inline QByteArray runRowOnSystemLocale(const QString& system, const char* testClass, const char* function)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NELVO_TEST_SYSTEM_LOCALE"), system);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(function) + QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag())});
    if (!child.waitForFinished(300000))
        return "the copy on " + system.toLatin1() + " did not finish";
    const QByteArray output = child.readAll();
    const QByteArray passed = QByteArray("PASS   : ") + testClass + "::" + function + "(";
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && output.contains(passed))
        return QByteArray();
    return output.isEmpty() ? QByteArray("the copy failed without output") : output;
}

} // namespace LanguageTest

// Like NELVO_TEST_MAIN, on a system whose locale is English (United States), or the one
// named by NELVO_TEST_SYSTEM_LOCALE (a test running itself again on another system).
#define NELVO_TEST_MAIN_EN_US(TestObject)                                                  \
    int main(int argc, char* argv[])                                                       \
    {                                                                                      \
        const QByteArray systemLocale = qEnvironmentVariableIsEmpty("NELVO_TEST_SYSTEM_LOCALE") \
                                            ? QByteArray("en_US.UTF-8")                    \
                                            : qgetenv("NELVO_TEST_SYSTEM_LOCALE");         \
        qputenv("LC_ALL", systemLocale);                                                   \
        qputenv("LANG", systemLocale);                                                     \
        NelvoTest::prepareEnvironment();                                                   \
        QApplication app(argc, argv);                                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        TestObject tc;                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                         \
        return NelvoTest::exec(&tc, argc, argv);                                           \
    }
