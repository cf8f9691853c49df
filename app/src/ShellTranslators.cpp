#include "ShellTranslators.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariant>

QStringList ShellTranslators::modulePrefixes()
{
    return {QStringLiteral("/Nelvotron_"),  QStringLiteral("/wqLib_"),
            QStringLiteral("/Dendrix_"),    QStringLiteral("/Syncora_"),
            QStringLiteral("/VEXMotionEditor_"), QStringLiteral("/VEXRobot3DView_"),
            QStringLiteral("/wavedesk_"),   QStringLiteral("/VEXPlayer_"),
            QStringLiteral("/VEXActionLib_"), QStringLiteral("/VEXLogin_"),
            QStringLiteral("/VEXUpdateModule_")};
}

ShellTranslators::~ShellTranslators()
{
    m_qt.reset();
    while (!m_modules.empty())
        m_modules.pop_back();
}

QString ShellTranslators::shownLanguage(const QString& languageFolder, const QString& language)
{
    // The program's own file answers for all modules; "en_US" finds "_en" by the
    // translator's usual lookup.
    QTranslator probe;
    if (!language.isEmpty() && probe.load(QDir::toNativeSeparators(languageFolder + modulePrefixes().first() + language)))
        return language;
    return QStringLiteral("en");
}

void ShellTranslators::install(const QString& languageFolder, const QString& language, const QString& qtFolder)
{
    // A language without translations ("C", "de_DE") shows English rather than the source
    // texts, some of which are Chinese.
    const QString shown = shownLanguage(languageFolder, language);
    for (const QString& prefix : modulePrefixes()) {
        auto translator = std::make_unique<QTranslator>();
        // A missing file leaves the module's texts as they are; the translator goes in all
        // the same.
        translator->load(QDir::toNativeSeparators(languageFolder + prefix + shown));
        QCoreApplication::installTranslator(translator.get());
        m_modules.push_back(std::move(translator));
    }

    // Qt's own texts (standard buttons, file choosers) in the language the program shows.
    const QString qtName = QStringLiteral("qt_") + shown;
    auto qt = std::make_unique<QTranslator>();
    bool loaded = qt->load(qtName, qtFolder);
    if (!loaded)
        loaded = qt->load(qtName, QDir::toNativeSeparators(languageFolder + QLatin1Char('/')));
    if (loaded) {
        QCoreApplication::installTranslator(qt.get());
        if (QCoreApplication* app = QCoreApplication::instance())
            app->setProperty("qtc_locale", QVariant(shown));
        m_qt = std::move(qt);
    }
}
