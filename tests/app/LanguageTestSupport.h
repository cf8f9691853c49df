#pragma once
// The language setting as the shell's tests handle it: the user's "settings.ini", a
// language stored there (or none), and test programs that run on an English (United
// States) system, so that "no stored language" means the locale name "en_US".
#include "CConfigs.h"
#include "NelvoTest.h"

#include <QFile>
#include <QSettings>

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
