// The program's translators over generated ".qm" files: the module files and Qt's own file
// follow the user's language, a language without translations shows English, each module
// translator goes in whether or not its file loads, and Qt's only when one of its two
// folders holds it.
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
    QTest::addColumn<QString>("language");       // the user's language setting (or the system's)
    QTest::addColumn<QString>("moduleFiles");    // suffix of the module files present, "" none
    QTest::addColumn<QString>("qtFile");         // language of the Qt file present, "" none
    QTest::addColumn<QString>("qtFileIn");       // "qt" or "languages"
    QTest::addColumn<QString>("expectedModule"); // suffix the module translators load, "" none
    QTest::addColumn<bool>("expectedQt");        // Qt's translator installed

    QTest::newRow("en") << "en" << "en" << "en" << "qt" << "en" << true;
    QTest::newRow("Qt file only in the language folder") << "en" << "en" << "en" << "languages" << "en" << true;
    QTest::newRow("no files at all") << "en" << "" << "" << "qt" << "" << false;
    QTest::newRow("zh_CN, no Qt file") << "zh_CN" << "zh_CN" << "" << "qt" << "zh_CN" << false;
    QTest::newRow("zh_CN with Qt's Chinese") << "zh_CN" << "zh_CN" << "zh_CN" << "qt" << "zh_CN" << true;
    QTest::newRow("en with only Qt's Chinese") << "en" << "en" << "zh_CN" << "qt" << "en" << false;
    QTest::newRow("en_US finds en") << "en_US" << "en" << "" << "qt" << "en" << false;
    QTest::newRow("a language without files shows English") << "de_DE" << "en" << "en" << "qt" << "en" << true;
    QTest::newRow("the C locale shows English") << "C" << "en" << "" << "qt" << "en" << false;
}

void TestShellTranslators::translators()
{
    QFETCH(QString, language);
    QFETCH(QString, moduleFiles);
    QFETCH(QString, qtFile);
    QFETCH(QString, qtFileIn);
    QFETCH(QString, expectedModule);
    QFETCH(bool, expectedQt);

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
    const QString qtName = "qt_" + qtFile + ".qm";
    const QString qtPath = (qtFileIn == "qt" ? qtFolder.path() : languages.path()) + "/" + qtName;
    if (!qtFile.isEmpty())
        QVERIFY(place(generated("probe_qt.qm"), qtPath));

    auto translators = std::make_unique<ShellTranslators>();
    translators->install(languages.path(), language, qtFolder.path());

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
    QCOMPARE(qt != nullptr, expectedQt);
    if (qt) {
        QCOMPARE(QFileInfo(qt->filePath()).absoluteFilePath(), QFileInfo(qtPath).absoluteFilePath());
        QCOMPARE(QCoreApplication::translate("ProbeQt", "Cancel"), QString("Cancel:qt"));
        QCOMPARE(qApp->property("qtc_locale"), QVariant(qtFile));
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
