#pragma once
// The program's translators: one per module, in a fixed order, installed whether or not
// its file loads, and Qt's own, installed only when it loads; all in one shown language.
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <vector>

class ShellTranslators
{
public:
    // File-name prefixes of the module translations, in the order of loading.
    static QStringList modulePrefixes();

    ShellTranslators() = default;
    // Takes back Qt's translator first, then the module ones, last installed first.
    ~ShellTranslators();
    ShellTranslators(const ShellTranslators&) = delete;
    ShellTranslators& operator=(const ShellTranslators&) = delete;

    // The language whose translations are shown: language when the program's own translation
    // exists for it in languageFolder, else English ("en").
    static QString shownLanguage(const QString& languageFolder, const QString& language);

    // languageFolder holds "<prefix><language>.qm"; the modules load the shown language's
    // files (see shownLanguage). Qt's "qt_<shown language>.qm" is looked for in qtFolder,
    // then in languageFolder; with it installed the application's property "qtc_locale"
    // holds the shown language.
    void install(const QString& languageFolder, const QString& language, const QString& qtFolder);

    const std::vector<std::unique_ptr<QTranslator>>& moduleTranslators() const { return m_modules; }
    // Null when neither folder held Qt's translation.
    QTranslator* qtTranslator() const { return m_qt.get(); }

private:
    std::vector<std::unique_ptr<QTranslator>> m_modules;
    std::unique_ptr<QTranslator> m_qt;
};
