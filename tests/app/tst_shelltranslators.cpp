// The program's translators over generated ".qm" files: the module files follow the
// user's language and Qt's own file the system locale, each module translator goes in
// whether or not its file loads, and Qt's only when one of its two folders holds it.
#include "NelvoTest.h"

#include "ShellTranslators.h"

#include <QTemporaryDir>

namespace {

QString generated(const QString& name)
{
    return QStringLiteral(NELVO_PROBE_QM_DIR) + "/" + name;
}

bool place(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

class TestShellTranslators : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { qApp->setProperty("qtc_locale", QVariant()); }
    void translators_data();
    void translators();
};

void TestShellTranslators::translators_data()
{
    QTest::addColumn<QString>("language");       // the user's language setting
    QTest::addColumn<QString>("moduleFiles");    // suffix of the module files present, "" none
    QTest::addColumn<QString>("systemLocale");
    QTest::addColumn<QString>("qtFileIn");       // "qt", "languages" or "" (no Qt file)
    QTest::addColumn<QString>("expectedModule"); // suffix the module translators load, "" none
    QTest::addColumn<QString>("expectedQtIn");

    QTest::newRow("en on zh_CN") << "en" << "en" << "zh_CN" << "qt" << "en" << "qt";
    QTest::newRow("Qt file only in the language folder") << "en" << "en" << "zh_CN" << "languages" << "en" << "languages";
    QTest::newRow("no files at all") << "en" << "" << "zh_CN" << "" << "" << "";
    QTest::newRow("zh_CN on en_US, no Qt file") << "zh_CN" << "zh_CN" << "en_US" << "" << "zh_CN" << "";
    QTest::newRow("en_US falls back to en") << "en_US" << "en" << "en_US" << "" << "en" << "";
    QTest::newRow("a language without files") << "de_DE" << "en" << "de_DE" << "" << "" << "";
}

void TestShellTranslators::translators()
{
    QFETCH(QString, language);
    QFETCH(QString, moduleFiles);
    QFETCH(QString, systemLocale);
    QFETCH(QString, qtFileIn);
    QFETCH(QString, expectedModule);
    QFETCH(QString, expectedQtIn);

    QTemporaryDir languages;
    QTemporaryDir qtFolder;
    QVERIFY(languages.isValid() && qtFolder.isValid());
    const QStringList prefixes = ShellTranslators::modulePrefixes();
    QCOMPARE(prefixes.size(), 11);
    if (!moduleFiles.isEmpty()) {
        // The last module's file answers differently, to tell which file wins.
        for (const QString& prefix : prefixes)
            QVERIFY(place(generated(prefix == prefixes.last() ? "probe_last.qm" : "probe_first.qm"),
                          languages.path() + prefix + moduleFiles + ".qm"));
    }
    const QString qtName = "qt_" + systemLocale + ".qm";
    if (qtFileIn == "qt")
        QVERIFY(place(generated("probe_qt.qm"), qtFolder.filePath(qtName)));
    else if (qtFileIn == "languages")
        QVERIFY(place(generated("probe_qt.qm"), languages.filePath(qtName)));

    auto translators = std::make_unique<ShellTranslators>();
    translators->install(languages.path(), language, qtFolder.path(), systemLocale);

    QCOMPARE(int(translators->moduleTranslators().size()), 11);
    for (int i = 0; i < 11; ++i) {
        QTranslator* translator = translators->moduleTranslators()[i].get();
        const QString expected = expectedModule.isEmpty()
                                     ? QString()
                                     : QFileInfo(languages.path() + prefixes[i] + expectedModule + ".qm").absoluteFilePath();
        QCOMPARE(QFileInfo(translator->filePath()).absoluteFilePath(), QFileInfo(expected).absoluteFilePath());
        QCOMPARE(translator->isEmpty(), expectedModule.isEmpty());
    }
    // The translator installed last is asked first: the last module's file wins.
    QCOMPARE(QCoreApplication::translate("Probe", "New"),
             expectedModule.isEmpty() ? QString("New") : QString("New:last"));

    QTranslator* qt = translators->qtTranslator();
    QCOMPARE(qt != nullptr, !expectedQtIn.isEmpty());
    if (qt) {
        const QString folder = expectedQtIn == "qt" ? qtFolder.path() : languages.path();
        QCOMPARE(QFileInfo(qt->filePath()).absoluteFilePath(), QFileInfo(folder + "/" + qtName).absoluteFilePath());
        QCOMPARE(QCoreApplication::translate("ProbeQt", "Cancel"), QString("Cancel:qt"));
        QCOMPARE(qApp->property("qtc_locale"), QVariant(systemLocale));
    } else {
        QVERIFY(!qApp->property("qtc_locale").isValid());
    }

    // Every module translator is installed, loaded or not.
    for (const auto& translator : translators->moduleTranslators())
        QVERIFY(QCoreApplication::removeTranslator(translator.get()));
    if (qt)
        QVERIFY(QCoreApplication::removeTranslator(qt));
    translators.reset();
    QCOMPARE(QCoreApplication::translate("Probe", "New"), QString("New"));
    QCOMPARE(QCoreApplication::translate("ProbeQt", "Cancel"), QString("Cancel"));
}

NELVO_TEST_MAIN(TestShellTranslators)
#include "tst_shelltranslators.moc"
