// Every module's translations as the build declares them: each of the program's eleven
// translation prefixes is one declared set whose Chinese and English files are built into
// the language folder; lupdate run over the module's sources into a copy of its files finds
// no text the files lack, every Chinese text is translated and every Chinese source text
// has its English; and the program starts in the language stored or, with none stored, the
// system's (English for a system language without translations: "C", "de_DE"), its forms
// and Qt's own texts alike, also after the language was chosen in the preferences and the
// program started again.
#include "NelvoTest.h"

#include "LanguageTestSupport.h"

#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "ClickTargets.h"
#include "CIniConfig.h"
#include "CMessageBox.h"
#include "GlobalConfig.h"
#include "LoopbackWebService.h"
#include "MainWindowWidget.h"
#include "RobotController.h"
#include "SettingDialog.h"
#include "ShellTranslators.h"
#include "VEXTreeWidget.h"
#include "WidgetUpload.h"
#include "WidgetUploadAddAction.h"

#include <QDialogButtonBox>
#include <QDomDocument>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

using LanguageTest::settingsPath;
using LanguageTest::storeLanguage;
using LanguageTest::storedLanguage;

// One line of sets.txt: a module's translation prefix, the sources lupdate scans for it, and its
// linguist files in declared order.
struct TranslationSet
{
    // Written without the separators that ShellTranslators::modulePrefixes() adds;
    // everyModuleHasBothFiles strips those before comparing.
    QString prefix;
    QStringList sources;
    QStringList tsFiles;
};

// The sets the build declared, from <build>/translations/sets.txt.
QList<TranslationSet> declaredSets()
{
    // Each line must read "prefix|source;source|ts;ts". A line that does not split into exactly
    // three fields is dropped, and empty entries inside a list are skipped.
    QList<TranslationSet> sets;
    const QString text = QString::fromUtf8(NelvoTest::readFile(NelvoTest::binaryDir() + "/translations/sets.txt"));
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split('|');
        if (parts.size() == 3)
            sets.append({parts[0], parts[1].split(';', Qt::SkipEmptyParts), parts[2].split(';', Qt::SkipEmptyParts)});
    }
    return sets;
}

// Takes the text after the first underscore of the file's base name, so "Nelvotron_zh_CN.ts" gives
// "zh_CN". A name with no underscore makes indexOf return -1, and mid(0) then returns the whole
// base name.
QString languageOf(const QString& tsFile)
{
    const QString base = QFileInfo(tsFile).completeBaseName();
    return base.mid(base.indexOf('_') + 1);
}

// One message keyed by context and source text; finished is what the checks in
// lupdateFindsNothingMissing go by.
struct Message
{
    QString context;
    QString source;
    QString translation;
    bool finished = false;
};

// The live messages of a linguist file (not the ones it marks vanished or obsolete).
bool readMessages(const QString& tsFile, QList<Message>& messages, QString& language)
{
    // Returns false only when the XML does not parse. Messages are appended, not cleared, so each
    // file needs its own list.
    QDomDocument document;
    if (!document.setContent(NelvoTest::readFile(tsFile)))
        return false;
    const QDomElement root = document.documentElement();
    language = root.attribute("language");
    for (QDomElement context = root.firstChildElement("context"); !context.isNull();
         context = context.nextSiblingElement("context")) {
        const QString name = context.firstChildElement("name").text();
        for (QDomElement message = context.firstChildElement("message"); !message.isNull();
             message = message.nextSiblingElement("message")) {
            const QDomElement translation = message.firstChildElement("translation");
            const QString type = translation.attribute("type");
            // Vanished and obsolete entries are left out. An "unfinished" entry is kept but counts
            // as not finished, as does one with an empty translation.
            if (type == "vanished" || type == "obsolete")
                continue;
            messages.append({name, message.firstChildElement("source").text(), translation.text(),
                             type.isEmpty() && !translation.text().isEmpty()});
        }
    }
    return true;
}

// A single character from any of the three ranges is enough. The static expression is compiled
// only once.
bool hasChinese(const QString& text)
{
    static const QRegularExpression chinese(QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return chinese.match(text).hasMatch();
}



// The program as start-up makes it: the translators for the stored language, then the window.
class Program
{
public:
    // The translators are installed before the window is asked for, so the texts given while it is
    // built go through the chosen language files.
    void start()
    {
        m_translators = std::make_unique<ShellTranslators>();
        // Qt's own folder is passed as the second place to look for Qt's translation file.
        m_translators->install(CConfigs::getLocalLanguageDir(), getUserLanguage(),
                               QLibraryInfo::location(QLibraryInfo::TranslationsPath));
        m_window = MainWindowWidget::instance();
    }
    void stop()
    {
        // The window goes before the translators. Calling stop twice is harmless because deleting
        // a null pointer and resetting an empty unique_ptr both do nothing, which the destructor
        // relies on after an explicit stop.
        delete m_window;
        m_window = nullptr;
        m_translators.reset();
    }
    ~Program() { stop(); }

    MainWindowWidget* window() const { return m_window; }
    QString newButton() const { return m_window->findChild<QPushButton*>("pbNew")->text(); }
    QString editTab() const { return m_window->findChild<QTabWidget*>("tabWidget")->tabText(0); }
    QString programTranslationFile() const
    {
        // front() is the first module translator, the one for the program's own prefix. It needs
        // start() to have run.
        return QFileInfo(m_translators->moduleTranslators().front()->filePath()).fileName();
    }

private:
    std::unique_ptr<ShellTranslators> m_translators;
    MainWindowWidget* m_window = nullptr;
};

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // After every test, no language is left stored, so the next test or row starts from the
    // system's language unless it stores one itself.
    void cleanup() { storeLanguage(QString()); }

    void everyModuleHasBothFiles();
    void lupdateFindsNothingMissing_data();
    void lupdateFindsNothingMissing();
    void startsInTheStoredLanguage_data();
    void startsInTheStoredLanguage();
    void chosenLanguageShownAfterTheNextStart();

private:
    std::unique_ptr<LoopbackWebService> m_service;
};

// The update manager global is created here and deleted in cleanupTestCase, so it outlives every
// Program that each test starts and stops.
void TestTranslations::initTestCase()
{
    // en_US, unless this is a copy of the test started on another system locale.
    if (qEnvironmentVariableIsEmpty("NELVO_TEST_SYSTEM_LOCALE"))
        QCOMPARE(QLocale::system().name(), QString("en_US"));
    m_service = std::make_unique<LoopbackWebService>();
    QVERIFY2(m_service->start(), qPrintable(m_service->errorString()));
    CIniConfig::getInstance()->setValueServer(m_service->baseUrl());
    CConfigs::instance();
    g_actupdatemgr = new CActUpdateMangr;
    g_actupdatemgr->SetUserID(-1);
    QVERIFY(CreateRobotController(nullptr));
}

void TestTranslations::cleanupTestCase()
{
    delete g_actupdatemgr;
    g_actupdatemgr = nullptr;
}

void TestTranslations::everyModuleHasBothFiles()
{
    const QList<TranslationSet> sets = declaredSets();
    QStringList declared;
    for (const TranslationSet& set : sets)
        declared << set.prefix;
    // Every prefix start-up loads is declared exactly once.
    QStringList loaded;
    // The first and last characters of each prefix are stripped, so a prefix like "/Nelvotron_"
    // becomes "Nelvotron". Both lists are sorted first, so order does not matter, but a missing,
    // extra or doubled prefix makes the lists differ.
    for (const QString& prefix : ShellTranslators::modulePrefixes())
        loaded << prefix.mid(1, prefix.size() - 2);
    QStringList sortedDeclared = declared;
    sortedDeclared.sort();
    loaded.sort();
    QCOMPARE(sortedDeclared, loaded);

    for (const TranslationSet& set : sets) {
        QStringList languages;
        for (const QString& ts : set.tsFiles) {
            QVERIFY2(QFileInfo::exists(ts), qPrintable(ts));
            languages << languageOf(ts);
        }
        // The declared linguist files must be exactly two, Chinese first and English second.
        QCOMPARE(languages, QStringList({"zh_CN", "en"}));
        for (const QString& language : languages) {
            const QString qm = CConfigs::getLocalLanguageDir() + "/" + set.prefix + "_" + language + ".qm";
            QVERIFY2(QFileInfo::exists(qm), qPrintable(qm));
            QTranslator translator;
            QVERIFY2(translator.load(qm), qPrintable(qm));
            // Only the Chinese file has to hold translations. The English one may load empty.
            if (language == "zh_CN")
                QVERIFY2(!translator.isEmpty(), qPrintable(qm));
        }
    }
}

void TestTranslations::lupdateFindsNothingMissing_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("tsFiles");
    const QList<TranslationSet> sets = declaredSets();
    // A placeholder row is added so that a missing sets.txt fails at the check in
    // lupdateFindsNothingMissing instead of producing no rows at all.
    if (sets.isEmpty())
        QTest::newRow("no sets declared") << QStringList() << QStringList();
    for (const TranslationSet& set : sets)
        QTest::newRow(qPrintable(set.prefix)) << set.sources << set.tsFiles;
}

void TestTranslations::lupdateFindsNothingMissing()
{
    QFETCH(QStringList, sources);
    QFETCH(QStringList, tsFiles);
    QVERIFY2(!tsFiles.isEmpty(), "the build declared no translation set");
    QVERIFY2(QFileInfo(NELVO_LUPDATE).isExecutable(), NELVO_LUPDATE);

    // lupdate rewrites the copies in a temporary folder, leaving the source tree's files untouched
    // for comparison.
    QTemporaryDir copies;
    QVERIFY(copies.isValid());
    QStringList copied;
    for (const QString& ts : tsFiles) {
        copied << copies.filePath(QFileInfo(ts).fileName());
        QVERIFY(QFile::copy(ts, copied.last()));
    }
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // Splitting with SkipEmptyParts means an empty option string adds no empty argument. The
    // copies follow "-ts" in the same order as tsFiles.
    lupdate.start(NELVO_LUPDATE, QString(NELVO_LUPDATE_OPTIONS).split(' ', Qt::SkipEmptyParts) + sources
                                     + QStringList("-ts") + copied);
    QVERIFY(lupdate.waitForFinished(120000));
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAll().constData());

    QStringList problems;
    // Index i pairs each original file with its refreshed copy. The copy's language attribute must
    // match its file name.
    for (int i = 0; i < tsFiles.size(); ++i) {
        QList<Message> kept, refreshed;
        QString keptLanguage, language;
        QVERIFY2(readMessages(tsFiles[i], kept, keptLanguage), qPrintable(tsFiles[i]));
        QVERIFY2(readMessages(copied[i], refreshed, language), qPrintable(copied[i]));
        QCOMPARE(language, languageOf(tsFiles[i]));
        QSet<QString> keptKeys;
        for (const Message& message : kept)
            keptKeys.insert(message.context + "::" + message.source);
        QSet<QString> refreshedKeys;
        for (const Message& message : refreshed) {
            const QString key = message.context + "::" + message.source;
            refreshedKeys.insert(key);
            // The checks are tried in this order, so each key is reported once. For example, an
            // "en" message whose source holds Chinese and has no finished translation is reported
            // as missing English only if the original file already held it.
            if (!keptKeys.contains(key))
                problems << QString("%1: not in the file: %2").arg(language, key);
            else if (language == "zh_CN" && !message.finished)
                problems << QString("%1: not translated: %2").arg(language, key);
            else if (language == "en" && hasChinese(message.source) && !message.finished)
                problems << QString("%1: Chinese source without English: %2").arg(language, key);
        }
        // This is the reverse direction: entries the original still holds that lupdate no longer
        // found in the sources.
        for (const QString& key : keptKeys)
            if (!refreshedKeys.contains(key))
                problems << QString("%1: no longer in the sources: %2").arg(language, key);
    }
    // The problems are sorted so the failure text lists them in a stable order.
    problems.sort();
    QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join('\n')));
}

void TestTranslations::startsInTheStoredLanguage_data()
{
    QTest::addColumn<QString>("stored"); // "" for none: the system locale's language
    QTest::addColumn<QString>("system"); // the system locale the program runs on
    QTest::addColumn<bool>("chinese");   // every form (and Qt's own texts) Chinese, else English
    QTest::newRow("zh_CN") << "zh_CN" << "en_US.UTF-8" << true;
    QTest::newRow("en") << "en" << "en_US.UTF-8" << false;
    QTest::newRow("nothing stored on en_US") << "" << "en_US.UTF-8" << false;
    QTest::newRow("nothing stored on C") << "" << "C.UTF-8" << false;
    QTest::newRow("nothing stored on de_DE") << "" << "de_DE.UTF-8" << false;
    QTest::newRow("nothing stored on zh_CN") << "" << "zh_CN.UTF-8" << true;
    QTest::newRow("zh_CN on C") << "zh_CN" << "C.UTF-8" << true;
    QTest::newRow("en on zh_CN") << "en" << "zh_CN.UTF-8" << false;
}

void TestTranslations::startsInTheStoredLanguage()
{
    QFETCH(QString, stored);
    QFETCH(QString, system);
    QFETCH(bool, chinese);
    // The system locale is read once per process. If LC_ALL differs, the row is rerun in a child
    // on that locale and this copy only reports the child's failure. The child finds LC_ALL equal
    // and carries on below.
    if (qgetenv("LC_ALL") != system.toLatin1()) {
        // The system locale is read once per process: this row runs in a copy of this test
        // started on that locale.
        const QByteArray failure = LanguageTest::runRowOnSystemLocale(system, "TestTranslations", "startsInTheStoredLanguage");
        QVERIFY2(failure.isEmpty(), failure.constData());
        return;
    }
    QCOMPARE(QString::fromLatin1(qgetenv("LC_ALL")), system);

    // An empty string stores no language, leaving the choice to the system locale.
    storeLanguage(stored);
    Program program;
    program.start();
    const auto expect = [chinese](const char* zh, const char* en) { return QString::fromUtf8(chinese ? zh : en); };
    QCOMPARE(program.programTranslationFile(), expect("Nelvotron_zh_CN.qm", "Nelvotron_en.qm"));
    QCOMPARE(program.newButton(), expect("新建", "New"));
    QCOMPARE(program.editTab(), expect("编辑", "Edit"));
    // Forms whose source texts are Chinese: the template tree and the two upload steps.
    MainWindowWidget* window = program.window();
    // A missing form or button yields "<no name>" rather than a null dereference, so the
    // comparison fails with a readable value.
    const auto textOf = [](QObject* form, const char* button) {
        auto* found = form ? form->findChild<QPushButton*>(button) : nullptr;
        return found ? found->text() : QString("<no %1>").arg(button);
    };
    auto* tree = window->findChild<VEXTreeWidget*>();
    QVERIFY(tree);
    QCOMPARE(tree->windowTitle(), expect("模板", "Template"));
    auto* step1 = window->findChild<WidgetUploadAddAction*>();
    auto* step2 = window->findChild<WidgetUpload*>();
    QCOMPARE(textOf(step1, "pushButton_nextstep"), expect("下一步", "Next"));
    QCOMPARE(textOf(step2, "pushButton_upload"), expect("上传", "Upload"));
    // Spaces in the row tag become underscores in the file name, so "nothing stored on C" saves
    // "upload_step2_nothing_stored_on_C.png".
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    QVERIFY(NelvoTest::saveArtifact(step2->grab().toImage(), "upload_step2_" + tag + ".png"));
    // Qt's own texts: the standard buttons and the file chooser.
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), expect("是(&Y)", "&Yes"));
    QCOMPARE(buttons.button(QDialogButtonBox::No)->text(), expect("否(&N)", "&No"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), expect("取消", "Cancel"));
    QFileDialog chooser;
    // The non-native dialog is the one that has the "lookInLabel" child looked up next.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    auto* lookIn = chooser.findChild<QLabel*>("lookInLabel");
    QVERIFY(lookIn);
    QCOMPARE(lookIn->text(), expect("查找范围：", "Look in:"));
}

void TestTranslations::chosenLanguageShownAfterTheNextStart()
{
    // Cleared first so that lastShown() can only be a notice raised by this test.
    CMessageBox::clearShown();
    storeLanguage("zh_CN");
    Program program;
    program.start();
    QCOMPARE(program.newButton(), QString("新建"));

    // English is chosen first while the program runs in Chinese, then Chinese while it runs in
    // English. Each notice therefore appears in the old language, and the new one shows only after
    // the restart.
    for (const char* choice : {"radioButtonEnglish", "radioButtonChinese"}) {
        // The settings slot is reached by name through the meta-object, as the menu would reach
        // it.
        QVERIFY(QMetaObject::invokeMethod(program.window(), "slotOnSetting"));
        auto* dialog = program.window()->findChild<SettingDialog*>("m_pSettingDialog");
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        NelvoTest::clickIndicator(dialog->findChild<QRadioButton*>(choice));
        dialog->findChild<QPushButton*>("pbSettingConform")->click();
        // The notice, in the language of this start; the window keeps its language.
        QCOMPARE(CMessageBox::lastShown().title, QString(choice == QByteArray("radioButtonEnglish") ? "提示" : "Notice"));
        QCOMPARE(program.newButton(), QString(choice == QByteArray("radioButtonEnglish") ? "新建" : "New"));

        // Stopping and starting again reads the stored language anew, as a real next start would.
        program.stop();
        program.start();
        QCOMPARE(program.newButton(), QString(choice == QByteArray("radioButtonEnglish") ? "New" : "新建"));
        QCOMPARE(program.editTab(), QString(choice == QByteArray("radioButtonEnglish") ? "Edit" : "编辑"));
    }
}

// initTestCase expects the system locale en_US unless NELVO_TEST_SYSTEM_LOCALE is set.
NELVO_TEST_MAIN_EN_US(TestTranslations)
#include "tst_translations.moc"
