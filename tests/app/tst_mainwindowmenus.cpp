// The main window's File and Help menus as start-up builds them: their items in order with
// their texts (three never translated, the rest translated under "zh_CN"), each item
// running its command exactly once, the firmware item following the port state, the help
// addresses in the language the program shows (stored, or the system's on C, en_US, de_DE
// and zh_CN, English where it falls back to English), the "Setting" item's one dialog reloaded at each opening and readable under the window's
// style, the update marks and folder copies nothing calls yet, and a screenshot of both menus.
#include "NelvoTest.h"

#include "LanguageTestSupport.h"

#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "ClickTargets.h"
#include "CIniConfig.h"
#include "CMenu.h"
#include "CMessageBox.h"
#include "CModalRunner.h"
#include "DialogAbout.h"
#include "GlobalConfig.h"
#include "LogCapture.h"
#include "LoopbackWebService.h"
#include "MainWindowWidget.h"
#include "RobotController.h"
#include "SettingDialog.h"
#include "ShellTranslators.h"
#include "VEXUpdateAdministrator.h"

#include <QDesktopServices>
#include <QDialog>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyleOption>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

using LanguageTest::settingsPath;
using LanguageTest::storeLanguage;
using LanguageTest::storedLanguage;



// Reads the default value the settings hold for a key, not what a test stored. initTestCase
// requires the three help keys to be non-empty, because helpAddresses_data builds every expected
// address from them.
QString helpSetting(const char* key)
{
    return CIniConfig::getInstance()->defaultValue(QLatin1String(key));
}

// The addresses handed to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL the desktop handlers were given, in call order. init clears it before each test,
    // so a size of one means the command under test opened exactly one address.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by the name "open", which is registered for http and https
    // in initTestCase. It must keep that name and its QUrl argument, or the handler no longer
    // reaches it.
    void open(const QUrl& url) { opened << url; }
};

// Counts the close events the window receives.
class CloseCounter : public QObject
{
public:
    // Counts one for each QEvent::Close reaching the watched object. eachItemRunsItsCommandOnce
    // expects 1 only on the "Quit" row.
    int closes = 0;
protected:
    // Returns the base filter's result instead of true, so the close event still reaches the
    // window and the window really closes.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++closes;
        return QObject::eventFilter(watched, event);
    }
};

// Finds the File menu by elimination: the first bar entry that has a menu which is neither the
// "menuHelp" CMenu nor the menu named "menuAbout". The bar's order (About, File, Help) makes that
// entry File. Returns nullptr when no entry qualifies.
QMenu* fileMenu(MainWindowWidget* window)
{
    auto* bar = window->findChild<QMenuBar*>("menuBar");
    for (QAction* entry : bar->actions())
        if (entry->menu() && entry->menu() != window->findChild<CMenu*>("menuHelp")
            && entry->menu()->objectName() != "menuAbout")
            return entry->menu();
    return nullptr;
}

// Keeps the actions' order and their empty texts, so comparisons check positions as well as names.
// For example, the About entry of the bar counts as "".
QStringList texts(const QList<QAction*>& actions)
{
    QStringList result;
    for (QAction* action : actions)
        result << action->text();
    return result;
}

// Searches every QAction under the window, recursively, for an exact text match; the first match
// wins. Under a translation the caller must pass the translated text, as with "视频教程". Returns
// nullptr on no match.
QAction* item(MainWindowWidget* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The File menu's expected texts, in order. It also supplies the rows of
// eachItemRunsItsCommandOnce, so an item added here needs an expectation in that test.
const QStringList kFileItems = {"About Nelvotron", "Quit", "Setting", "New Project(&N)", "Open Project(&O)",
                                "Save Project(&S)", "Project SaveAs(&A)", "Export to Hts"};

} // namespace

class TestMainWindowMenus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void menusInOrder();
    void translatedUnderChinese();
    void eachItemRunsItsCommandOnce_data();
    void eachItemRunsItsCommandOnce();
    void firmwareItemFollowsThePort();
    void helpAddresses_data();
    void helpAddresses();
    void settingReusesItsDialogAndReloads();
    void conformedLanguageReachesTheHelpAtOnce();
    void preferencesReadableInTheProgram();
    void updateMarks();
    void folderCopies();
    void screenshot();

private:
    MainWindowWidget* build();

    // Started in initTestCase. Its base URL becomes the configured server before CConfigs, the
    // update manager or any window is made.
    std::unique_ptr<LoopbackWebService> m_service;
    // Built per test by build() and deleted in cleanup. Tests that delete the window themselves
    // reset this to nullptr, so cleanup's delete then does nothing.
    MainWindowWidget* m_window = nullptr;
    // A member of the test object, so the URL handlers' target outlives every window and stays
    // valid until cleanupTestCase unsets the handlers.
    UrlRecorder m_urls;
};

void TestMainWindowMenus::initTestCase()
{
    // en_US, unless this is a copy of the test started on another system locale.
    if (qEnvironmentVariableIsEmpty("NELVO_TEST_SYSTEM_LOCALE"))
        QCOMPARE(QLocale::system().name(), QString("en_US"));
    m_service = std::make_unique<LoopbackWebService>();
    QVERIFY2(m_service->start(), qPrintable(m_service->errorString()));
    // Set first, so whatever CConfigs, the update manager and the windows later read from the
    // settings names the loopback service.
    CIniConfig::getInstance()->setValueServer(m_service->baseUrl());
    CConfigs::instance();
    g_actupdatemgr = new CActUpdateMangr;
    // -1 is the user id the login tests treat as nobody logged in.
    g_actupdatemgr->SetUserID(-1);
    QVERIFY(CreateRobotController(nullptr));
    // Whatever opens an address, the desktop gets none.
    QDesktopServices::setUrlHandler("http", &m_urls, "open");
    QDesktopServices::setUrlHandler("https", &m_urls, "open");
    // The three help defaults must be present before any row builds its expected address from
    // them.
    QVERIFY(!helpSetting("Help/chineseSite").isEmpty());
    QVERIFY(!helpSetting("Help/englishSite").isEmpty());
    QVERIFY(!helpSetting("Help/tutorialHost").isEmpty());
}

void TestMainWindowMenus::cleanupTestCase()
{
    // Unset before the test object, and with it m_urls, goes away, so QDesktopServices keeps no
    // handler pointing at a dead object.
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
    delete g_actupdatemgr;
    g_actupdatemgr = nullptr;
}

void TestMainWindowMenus::init()
{
    // Each test starts with no message boxes shown, no addresses recorded and an empty stored
    // language, which means the system locale's language.
    CMessageBox::clearShown();
    m_urls.opened.clear();
    storeLanguage(QString());
}

void TestMainWindowMenus::cleanup()
{
    // The modal answers are reset before the window is deleted, and the empty language undoes any
    // storeLanguage the test made.
    CModalRunner::setDialogAnswer({});
    CModalRunner::setFileAnswer({});
    delete m_window;
    m_window = nullptr;
    storeLanguage(QString());
}

MainWindowWidget* TestMainWindowMenus::build()
{
    m_window = MainWindowWidget::instance();
    return m_window;
}

void TestMainWindowMenus::menusInOrder()
{
    MainWindowWidget* window = build();
    auto* bar = window->findChild<QMenuBar*>("menuBar");
    QVERIFY(bar);
    // The first bar entry has no text; it is recognised as the About menu only by its object name.
    QCOMPARE(texts(bar->actions()), QStringList({"", "File(&F)", "Help(&H)"}));
    QCOMPARE(bar->actions().at(0)->menu()->objectName(), QString("menuAbout"));

    QMenu* file = fileMenu(window);
    QVERIFY(file);
    QCOMPARE(texts(file->actions()), kFileItems);
    for (QAction* action : file->actions()) {
        // Each File item is parented to the window rather than to the menu, which is also why
        // item() finds it among the window's children.
        QCOMPARE(action->parent(), static_cast<QObject*>(window));
        QVERIFY(action->shortcut().isEmpty());
    }

    auto* help = window->findChild<CMenu*>("menuHelp");
    QVERIFY(help);
    // Help is the bar's third entry, and its menu is a child of the bar itself.
    QCOMPARE(bar->actions().at(2)->menu(), static_cast<QMenu*>(help));
    QCOMPARE(help->parent(), static_cast<QObject*>(bar));
    // The Help menu can carry an alert mark "*". updateMarks shows how that mark is appended to
    // the menu's title.
    QVERIFY(help->isAlertEnabled());
    QCOMPARE(help->textAlert(), QString("*"));
    QCOMPARE(help->property(CMenu::ALERT_PROPERTY).toBool(), true);
    QCOMPARE(texts(help->actions()), QStringList({"Document(&D)", "Robot Fireware Version"}));
    // The tutorial item is made for its mark, but not offered.
    QAction* tutorial = item(window, "Video Tutorial");
    QVERIFY(tutorial);
    QCOMPARE(tutorial->parent(), static_cast<QObject*>(help));
    QVERIFY(!help->actions().contains(tutorial));
    // Disabled while no port is open; firmwareItemFollowsThePort traces how it is enabled.
    QVERIFY(!item(window, "Robot Fireware Version")->isEnabled());
}

void TestMainWindowMenus::translatedUnderChinese()
{
    // The language is stored and the translators installed before the window is built, because the
    // menu texts checked below come from the constructor.
    storeLanguage("zh_CN");
    ShellTranslators translators;
    translators.install(CConfigs::getLocalLanguageDir(), getUserLanguage(),
                        QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    MainWindowWidget* window = build();
    // The first three items stay in English under zh_CN; only the project items are translated.
    QCOMPARE(texts(fileMenu(window)->actions()),
             QStringList({"About Nelvotron", "Quit", "Setting", "新建工程(&N)", "打开工程(&O)", "保存工程(&S)",
                          "工程另存为(&A)", "导出为 Hts"}));
    auto* bar = window->findChild<QMenuBar*>("menuBar");
    QCOMPARE(texts(bar->actions()), QStringList({"", "文件(&F)", "帮助(&H)"}));
    QCOMPARE(texts(window->findChild<CMenu*>("menuHelp")->actions()),
             QStringList({"帮助文档(&D)", "机器人固件版本"}));
    QVERIFY(item(window, "视频教程"));

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QMenu* file = fileMenu(window);
    // Popped up at a fixed point so the grab shows the open menu.
    file->popup(QPoint(40, 60));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    QVERIFY(NelvoTest::saveArtifact(file->grab().toImage(), "menus_zh_CN.png"));
    file->hide();
    // The window is deleted while `translators` is still in scope; cleanup then finds m_window
    // null and skips its delete.
    delete m_window;
    m_window = nullptr;
}

void TestMainWindowMenus::eachItemRunsItsCommandOnce_data()
{
    QTest::addColumn<QString>("text");
    for (const QString& text : kFileItems)
        QTest::newRow(qPrintable(text)) << text;
    QTest::newRow("Document(&D)") << "Document(&D)";
    QTest::newRow("Video Tutorial") << "Video Tutorial";
    QTest::newRow("Robot Fireware Version") << "Robot Fireware Version";
}

void TestMainWindowMenus::eachItemRunsItsCommandOnce()
{
    QFETCH(QString, text);
    // "en" is stored so the English texts of the data rows match the items.
    storeLanguage("en");
    MainWindowWidget* window = build();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Any non-zero port state enables the firmware item, so its row can run.
    emit window->sigOnPortOpenChanged(1);

    int dialogs = 0;
    int fileChoosers = 0;
    // Every modal dialog is counted and rejected. Every file chooser is counted and returns an
    // empty path, as if cancelled, so Open and Export go no further than asking.
    CModalRunner::setDialogAnswer([&dialogs](QDialog&) { ++dialogs; return int(QDialog::Rejected); });
    CModalRunner::setFileAnswer([&fileChoosers](const QString&, const QString&, const QString&) {
        ++fileChoosers;
        return QString();
    });
    CloseCounter closes;
    window->installEventFilter(&closes);
    QSignalSpy firmwareChecks(VEXUpdateAdministrator::getInstance(),
                              &VEXUpdateAdministrator::sigGetSystemEmbedVersionInfo);
    // New Project is detected by the window returning a different motion editor afterwards.
    IVEXMotionEditor* editor = window->motionEditor();

    QAction* action = item(window, text);
    QVERIFY(action);
    action->trigger();
    // Lets anything the command posted be delivered before the checks.
    QCoreApplication::processEvents();

    const int abouts = window->findChildren<DialogAbout*>().size();
    const auto settings = window->findChildren<SettingDialog*>();
    // Each row checks the effects of every command, so a command that also sets off another item's
    // effect fails on its own row.
    QCOMPARE(abouts, text == "About Nelvotron" ? 1 : 0);
    QCOMPARE(closes.closes, text == "Quit" ? 1 : 0);
    QCOMPARE(settings.size(), text == "Setting" ? 1 : 0);
    if (text == "Setting")
        QVERIFY(settings.first()->isVisible());
    QCOMPARE(window->motionEditor() != editor, text == "New Project(&N)");
    QCOMPARE(fileChoosers, (text == "Open Project(&O)" || text == "Export to Hts") ? 1 : 0);
    QCOMPARE(dialogs, (text == "Save Project(&S)" || text == "Project SaveAs(&A)") ? 1 : 0);
    QCOMPARE(m_urls.opened.size(), (text == "Document(&D)" || text == "Video Tutorial") ? 1 : 0);
    QCOMPARE(firmwareChecks.count(), text == "Robot Fireware Version" ? 1 : 0);
    if (text == "Robot Fireware Version") {
        // The firmware widget must come up application-modal. It is closed here so later rows do
        // not start with it open.
        QWidget* firmware = VEXUpdateAdministrator::getInstance()->getSysEmbedUpdateWidget();
        QVERIFY(firmware->isVisible());
        QCOMPARE(firmware->windowModality(), Qt::ApplicationModal);
        firmware->close();
    }
    // Removed before `closes` is destroyed at the end of the function.
    window->removeEventFilter(&closes);
}

void TestMainWindowMenus::firmwareItemFollowsThePort()
{
    MainWindowWidget* window = build();
    QAction* firmware = item(window, "Robot Fireware Version");
    QVERIFY(!firmware->isEnabled());
    // The sequence covers repeated and non-zero states other than 1: the item is enabled exactly
    // when the state is non-zero.
    for (int state : {0, 1, 0, 2, 2, 0}) {
        emit window->sigOnPortOpenChanged(state);
        QCOMPARE(firmware->isEnabled(), state != 0);
    }
}

void TestMainWindowMenus::helpAddresses_data()
{
    QTest::addColumn<QString>("stored"); // "" for none: the system locale's language
    QTest::addColumn<QString>("system"); // the system locale the program runs on
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    // The Chinese manual is at chineseSite + path. The English one is the V3.1 manual at
    // englishSite, and the tutorial address ends in CN or EN.
    const QString chinese = helpSetting("Help/chineseSite") + "/upload/download/2016103121164738.pdf";
    const QString english =
        helpSetting("Help/englishSite") + "/upload/download/nelvo1/PC%20software%20user%20manual_V3.1.pdf";
    const QString tutorial = "http://" + helpSetting("Help/tutorialHost") + "/vex/system/introduction?systemLanguage=";
    // The help follows the language the program shows: English wherever it falls back to
    // English.
    QTest::newRow("zh_CN document") << "zh_CN" << "en_US.UTF-8" << "Document(&D)" << chinese;
    QTest::newRow("en document") << "en" << "en_US.UTF-8" << "Document(&D)" << english;
    // Only zh_CN, stored or taken from the system, yields the Chinese addresses. A stored "de_DE"
    // or "EN", and a C or de_DE system, fall back to English.
    QTest::newRow("de_DE stored: document") << "de_DE" << "en_US.UTF-8" << "Document(&D)" << english;
    QTest::newRow("EN stored: document") << "EN" << "en_US.UTF-8" << "Document(&D)" << english;
    QTest::newRow("nothing stored on en_US: document") << "" << "en_US.UTF-8" << "Document(&D)" << english;
    QTest::newRow("nothing stored on C: document") << "" << "C.UTF-8" << "Document(&D)" << english;
    QTest::newRow("nothing stored on de_DE: document") << "" << "de_DE.UTF-8" << "Document(&D)" << english;
    QTest::newRow("nothing stored on zh_CN: document") << "" << "zh_CN.UTF-8" << "Document(&D)" << chinese;
    // A stored language takes precedence over the system locale in both directions: zh_CN on C
    // gives Chinese, en on zh_CN gives English.
    QTest::newRow("zh_CN stored on C: document") << "zh_CN" << "C.UTF-8" << "Document(&D)" << chinese;
    QTest::newRow("en stored on zh_CN: document") << "en" << "zh_CN.UTF-8" << "Document(&D)" << english;
    QTest::newRow("zh_CN tutorial") << "zh_CN" << "en_US.UTF-8" << "Video Tutorial" << tutorial + "CN";
    QTest::newRow("en tutorial") << "en" << "en_US.UTF-8" << "Video Tutorial" << tutorial + "EN";
    QTest::newRow("de_DE stored: tutorial") << "de_DE" << "en_US.UTF-8" << "Video Tutorial" << tutorial + "EN";
    QTest::newRow("nothing stored on en_US: tutorial") << "" << "en_US.UTF-8" << "Video Tutorial" << tutorial + "EN";
    QTest::newRow("nothing stored on C: tutorial") << "" << "C.UTF-8" << "Video Tutorial" << tutorial + "EN";
    QTest::newRow("nothing stored on zh_CN: tutorial") << "" << "zh_CN.UTF-8" << "Video Tutorial" << tutorial + "CN";
}

void TestMainWindowMenus::helpAddresses()
{
    QFETCH(QString, stored);
    QFETCH(QString, system);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    // When LC_ALL differs from the row's system locale, the row runs in a child process started on
    // that locale. Inside the child, LC_ALL equals the row's value, so the row runs here directly.
    // A non-empty result is the child's failure text.
    if (qgetenv("LC_ALL") != system.toLatin1()) {
        // The system locale is read once per process: this row runs in a copy of this test
        // started on that locale.
        const QByteArray failure = LanguageTest::runRowOnSystemLocale(system, "TestMainWindowMenus", "helpAddresses");
        QVERIFY2(failure.isEmpty(), failure.constData());
        return;
    }
    MainWindowWidget* window = build();
    // The language is stored after the window is built, so the checks show that the address
    // follows the language stored when the item is triggered.
    storeLanguage(stored);
    LogCapture log;
    LogCapture::clear();
    item(window, command)->trigger();
    QCOMPARE(m_urls.opened.size(), 1);
    // Compared fully encoded, so the %20 in the English manual's path matches literally.
    QCOMPARE(m_urls.opened.first().toString(QUrl::FullyEncoded), expected);
    // Opening help must neither log a critical message nor show a message box.
    QVERIFY(LogCapture::lines(QtCriticalMsg).isEmpty());
    QVERIFY(CMessageBox::shown().isEmpty());
}

void TestMainWindowMenus::settingReusesItsDialogAndReloads()
{
    MainWindowWidget* window = build();
    QAction* setting = item(window, "Setting");
    // The language is stored before the first opening: the dialog loads it when it opens, so the
    // Chinese radio is checked.
    storeLanguage("zh_CN");
    setting->trigger();
    auto* dialog = window->findChild<SettingDialog*>("m_pSettingDialog");
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(window));
    QCOMPARE(dialog->settingsPath(), settingsPath());
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->findChild<QRadioButton*>("radioButtonChinese")->isChecked());
    // Cancel hides the dialog but keeps it as the window's child.
    dialog->findChild<QPushButton*>("pbSettingCancel")->click();
    QVERIFY(!dialog->isVisible());

    storeLanguage("en");
    setting->trigger();
    // The second opening reuses the same dialog object yet reloads the language, now English.
    QCOMPARE(window->findChildren<SettingDialog*>().size(), 1);
    QCOMPARE(window->findChild<SettingDialog*>("m_pSettingDialog"), dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->findChild<QRadioButton*>("radioButtonEnglish")->isChecked());
}

void TestMainWindowMenus::conformedLanguageReachesTheHelpAtOnce()
{
    MainWindowWidget* window = build();
    storeLanguage("zh_CN");
    item(window, "Setting")->trigger();
    auto* dialog = window->findChild<SettingDialog*>("m_pSettingDialog");
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    NelvoTest::clickIndicator(dialog->findChild<QRadioButton*>("radioButtonEnglish"));
    // Confirming English shows a "Notice" box. Without rebuilding the window, the next Document
    // command already opens the English manual.
    dialog->findChild<QPushButton*>("pbSettingConform")->click();
    QCOMPARE(CMessageBox::lastShown().title, QString("Notice"));
    item(window, "Document(&D)")->trigger();
    QCOMPARE(m_urls.opened.size(), 1);
    QVERIFY(m_urls.opened.first().toString(QUrl::FullyEncoded).endsWith("PC%20software%20user%20manual_V3.1.pdf"));
}

void TestMainWindowMenus::preferencesReadableInTheProgram()
{
    // Opened from the running program, under the main window's own style sheet.
    MainWindowWidget* window = build();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    item(window, "Setting")->trigger();
    auto* dialog = window->findChild<SettingDialog*>("m_pSettingDialog");
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QImage shot = dialog->grab().toImage();
    QVERIFY(NelvoTest::saveArtifact(shot, "preferences_in_program.png"));
    for (const char* name : {"radioButtonChinese", "radioButtonEnglish"}) {
        auto* radio = dialog->findChild<QRadioButton*>(name);
        QStyleOptionButton option;
        option.initFrom(radio);
        // The label rectangle is in radio coordinates, so it is mapped into the dialog's
        // coordinates, which are those of `shot`.
        const QRect label = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
        QColor text;
        QColor background;
        const double contrast =
            NelvoTest::textContrast(shot, QRect(radio->mapTo(dialog, label.topLeft()), label.size()), &text, &background);
        // The text to background contrast ratio must be at least 4.5. A failure message gives both
        // colours and the ratio.
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3, %4").arg(name, text.name(),
                                                                                 background.name()).arg(contrast)));
    }
}

void TestMainWindowMenus::updateMarks()
{
    MainWindowWidget* window = build();
    QAction* firmware = item(window, "Robot Fireware Version");
    // Invoked by name through the meta-object system, so the slot must stay invokable under this
    // name. Argument 1 sets the mark and 2 clears it.
    QVERIFY(QMetaObject::invokeMethod(window, "onRefreshSystemEmbedVersionIcon", Q_ARG(int, 1)));
    QCOMPARE(firmware->property(CMenu::ALERT_PROPERTY).toBool(), true);
    QVERIFY(!firmware->icon().isNull());
    // The Help menu's entry in the bar keeps its title, with the mark after it.
    QAction* helpEntry = window->findChild<CMenu*>("menuHelp")->menuAction();
    // The mark appears as " *" after the bar entry's title, not as an icon.
    QCOMPARE(helpEntry->text(), QString("Help(&H) *"));
    QVERIFY(helpEntry->icon().isNull());
    QVERIFY(QMetaObject::invokeMethod(window, "onRefreshSystemEmbedVersionIcon", Q_ARG(int, 2)));
    QCOMPARE(firmware->property(CMenu::ALERT_PROPERTY).toBool(), false);
    QVERIFY(firmware->icon().isNull());
    QCOMPARE(helpEntry->text(), QString("Help(&H)"));

    // The program's own version: its item is made by the first refresh, never offered.
    VEXUpdateAdministrator* updates = VEXUpdateAdministrator::getInstance();
    updates->getSystemPCSoftVersionUI()->setUpdateCheckStatus(1);
    // The spy is made after the status is set, so the single check it counts comes from the
    // refresh.
    QSignalSpy checks(updates, &VEXUpdateAdministrator::sigGetSystemEmbedVersionInfo);
    QVERIFY(QMetaObject::invokeMethod(window, "onRefreshVersionIcon"));
    auto* softVersion = window->findChild<QAction*>("softVersionAction");
    QVERIFY(softVersion);
    QCOMPARE(softVersion->property(CMenu::ALERT_PROPERTY).toBool(), true);
    QVERIFY(!window->findChild<CMenu*>("menuHelp")->actions().contains(softVersion));
    QCOMPARE(checks.count(), 1);
    updates->getSystemPCSoftVersionUI()->setUpdateCheckStatus(0);
    QVERIFY(QMetaObject::invokeMethod(window, "onRefreshVersionIcon"));
    // The second refresh clears the mark on the same action; no second "softVersionAction" is
    // made.
    QCOMPARE(window->findChildren<QAction*>("softVersionAction").size(), 1);
    QCOMPARE(softVersion->property(CMenu::ALERT_PROPERTY).toBool(), false);
}

void TestMainWindowMenus::folderCopies()
{
    MainWindowWidget* window = build();
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString source = root.filePath("source");
    QVERIFY(QDir().mkpath(source + "/sub"));
    QVERIFY(NelvoTest::writeFile(source + "/a.mp3", "A"));
    QVERIFY(NelvoTest::writeFile(source + "/b.txt", "B"));
    QVERIFY(NelvoTest::writeFile(source + "/sub/c.mp3", "C"));

    // Plain files only, into a target made for them; a file already there stays.
    const QString target = root.filePath("made/target");
    // The target does not exist yet and the copy creates it. Only top-level files are copied;
    // "sub" is not.
    window->myCopyDirectory(source, target);
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList({"a.mp3", "b.txt"}));
    QVERIFY(!QFileInfo::exists(target + "/sub"));
    QVERIFY(NelvoTest::writeFile(source + "/a.mp3", "changed"));
    // The second copy leaves the existing a.mp3 alone, so it still reads "A" though the source now
    // reads "changed".
    window->myCopyDirectory(source, target);
    QCOMPARE(NelvoTest::readFile(target + "/a.mp3"), QByteArray("A"));

    // The first file as "<name>.mp3" where the user says, replacing what is there.
    QStringList asked;
    QString answer;
    CModalRunner::setFileAnswer([&](const QString& caption, const QString& proposal, const QString& filter) {
        asked << caption << proposal << filter;
        return answer;
    });
    // No prompt when the target is missing, nor when the source holds no plain file: "made" holds
    // only the directory "target".
    window->myCopyDirectoryAndRename(source, root.filePath("missing"), "song");
    QVERIFY(asked.isEmpty());
    window->myCopyDirectoryAndRename(root.filePath("made"), target, "song"); // no plain file
    QVERIFY(asked.isEmpty());
    // The empty answer acts as a cancelled chooser: the prompt was made and nothing is written.
    window->myCopyDirectoryAndRename(source, target, "song"); // cancelled
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked.at(0), QString("Save Music file"));
    // The proposal is <target>/<name>.mp3, here song.mp3, compared as absolute paths.
    QCOMPARE(QFileInfo(asked.at(1)).absoluteFilePath(), QFileInfo(target + "/song.mp3").absoluteFilePath());
    QVERIFY(asked.at(2).contains("Music File"));
    QVERIFY(asked.at(2).contains(".mp3"));
    QVERIFY(!QFileInfo::exists(target + "/song.mp3"));
    answer = target + "/chosen.mp3";
    QVERIFY(NelvoTest::writeFile(answer, "old"));
    window->myCopyDirectoryAndRename(source, target, "song");
    // The chosen file's "old" is replaced by a.mp3's content, "changed", written earlier.
    QCOMPARE(NelvoTest::readFile(answer), QByteArray("changed"));
}

void TestMainWindowMenus::screenshot()
{
    MainWindowWidget* window = build();
    VEXUpdateAdministrator::getInstance()->getVideoTutorialHandle()->setUpdateCheckStatus(0);
    // The port is opened and the firmware mark set so the picture shows the item enabled and
    // marked.
    emit window->sigOnPortOpenChanged(1);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QMenu* file = fileMenu(window);
    auto* help = window->findChild<CMenu*>("menuHelp");
    QVERIFY(QMetaObject::invokeMethod(window, "onRefreshSystemEmbedVersionIcon", Q_ARG(int, 1)));
    file->popup(QPoint(40, 60));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    const QImage fileShot = file->grab().toImage();
    file->hide();
    help->popup(QPoint(40, 60));
    QVERIFY(QTest::qWaitForWindowExposed(help));
    const QImage helpShot = help->grab().toImage();
    help->hide();
    const QImage barShot = window->findChild<QMenuBar*>("menuBar")->grab().toImage();

    // There are 20-pixel margins around and between the parts: the width is both menus plus 60,
    // and the height is the bar plus the taller menu plus 50 (20 above, a 10 gap and 20 below).
    QImage shot(fileShot.width() + helpShot.width() + 60,
                barShot.height() + qMax(fileShot.height(), helpShot.height()) + 50,
                QImage::Format_ARGB32_Premultiplied);
    shot.fill(QColor(0xe8, 0xe8, 0xe8));
    QPainter painter(&shot);
    painter.drawImage(20, 20, barShot);
    painter.drawImage(20, barShot.height() + 30, fileShot);
    painter.drawImage(40 + fileShot.width(), barShot.height() + 30, helpShot);
    painter.end();
    QVERIFY(NelvoTest::saveArtifact(shot, "menus.png"));
}

NELVO_TEST_MAIN_EN_US(TestMainWindowMenus)
#include "tst_mainwindowmenus.moc"
