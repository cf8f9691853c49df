// The preferences dialog and its language page on a real "settings.ini": what the form is,
// that Cancel and the close button write nothing, that Conform writes the language shown
// (the loaded one when nothing was clicked, a locale name too) and tells the user when it
// takes effect, that every reader sees a written language at once, that a language neither
// button stands for leaves both unchecked even after an earlier click, the drag by the
// background, and a screenshot.
#include "NelvoTest.h"

#include "LanguageTestSupport.h"

#include "CConfigs.h"
#include "ClickTargets.h"
#include "CMessageBox.h"
#include "FileSystemFixtures.h"
#include "GlobalConfig.h"
#include "LanguageSettingWidget.h"
#include "LogCapture.h"
#include "MyTitleBar.h"
#include "SettingDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

using LanguageTest::settingsPath;
using LanguageTest::storeLanguage;
using LanguageTest::storedLanguage;




QRadioButton* radio(QWidget& dialog, const char* name)
{
    return dialog.findChild<QRadioButton*>(QLatin1String(name));
}

QPushButton* pushButton(QWidget& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

// The dialog as the main window opens it.
std::unique_ptr<SettingDialog> openDialog()
{
    auto dialog = std::make_unique<SettingDialog>(settingsPath());
    dialog->setObjectName("m_pSettingDialog");
    dialog->loadAllSettingFromFile(settingsPath());
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        qWarning("the preferences dialog was not shown");
    return dialog;
}

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPoint local = target->mapFromGlobal(global);
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class TestSettingDialog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        CMessageBox::clearShown();
        CMessageBox::setRenderShown(false);
    }
    void cleanup() { storeLanguage(QString()); }

    void form();
    void closingWithoutConformWritesNothing_data();
    void closingWithoutConformWritesNothing();
    void conformWritesTheLanguageShown_data();
    void conformWritesTheLanguageShown();
    void conformOnAFullDiskSaysWhy();
    void anotherLanguageUnchecksAnEarlierClick();
    void hiddenComboChoosesByIndex();
    void dragByTheBackground_data();
    void dragByTheBackground();
    void screenshot();
};

void TestSettingDialog::form()
{
    storeLanguage("zh_CN");
    auto dialog = openDialog();
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint), Qt::Dialog | Qt::FramelessWindowHint);
    QVERIFY(dialog->testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(dialog->size(), QSize(350, 450));
    QCOMPARE(dialog->findChild<MyTitleBar*>("myTitleBar")->getTitleLabel()->text(), QString("Preferences"));
    auto* list = dialog->findChild<QListWidget*>("m_plistWidget");
    auto* stack = dialog->findChild<QStackedWidget*>("m_pStackWidget");
    QVERIFY(list && stack);
    QVERIFY(!list->isVisible());
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QString("Language"));
    // The list item leads to the language page.
    dialog->slotItemClicked(list->item(0));
    QCOMPARE(stack->currentWidget(), static_cast<QWidget*>(dialog->languagePage()));
    dialog->slotItemClicked(nullptr);
    QCOMPARE(stack->currentWidget(), static_cast<QWidget*>(dialog->languagePage()));
    QCOMPARE(pushButton(*dialog, "pbSettingConform")->text(), QString("Conform"));
    QCOMPARE(pushButton(*dialog, "pbSettingCancel")->text(), QString("Cancel"));
    QCOMPARE(radio(*dialog, "radioButtonChinese")->text(), QString("Chinese"));
    QCOMPARE(radio(*dialog, "radioButtonEnglish")->text(), QString("English"));
    auto* combo = dialog->findChild<QComboBox*>("pComboBoxLanguage");
    QVERIFY(combo && !combo->isVisible());
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QString("Englisn"));
    // The style sheet selects on the object name the main window gives the dialog.
    QVERIFY(dialog->styleSheet().contains("SettingDialog#m_pSettingDialog"));
}

void TestSettingDialog::closingWithoutConformWritesNothing_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("closeBy"); // "cancel" or "title"
    QTest::newRow("zh_CN, English clicked, Cancel") << "zh_CN" << "cancel";
    QTest::newRow("en, Chinese clicked, Cancel") << "en" << "cancel";
    QTest::newRow("zh_CN, English clicked, close button") << "zh_CN" << "title";
    QTest::newRow("nothing stored, English clicked, Cancel") << "" << "cancel";
}

void TestSettingDialog::closingWithoutConformWritesNothing()
{
    QFETCH(QString, stored);
    QFETCH(QString, closeBy);
    storeLanguage(stored);
    const QByteArray before = NelvoTest::readFile(settingsPath());
    auto dialog = openDialog();
    NelvoTest::clickIndicator(radio(*dialog, stored == "en" ? "radioButtonChinese" : "radioButtonEnglish"));
    if (closeBy == "cancel")
        QTest::mouseClick(pushButton(*dialog, "pbSettingCancel"), Qt::LeftButton);
    else
        emit dialog->findChild<MyTitleBar*>("myTitleBar")->sigClose();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(NelvoTest::readFile(settingsPath()), before);
    QCOMPARE(QFileInfo::exists(settingsPath()), !stored.isEmpty());
    QVERIFY(CMessageBox::shown().isEmpty());

    // The next opening shows the stored language again.
    dialog->loadAllSettingFromFile(settingsPath());
    QCOMPARE(radio(*dialog, "radioButtonChinese")->isChecked(), stored == "zh_CN");
    QCOMPARE(radio(*dialog, "radioButtonEnglish")->isChecked(), stored == "en");
}

void TestSettingDialog::conformWritesTheLanguageShown_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("click"); // radio button clicked first, "" none
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("chineseShown");
    QTest::addColumn<bool>("englishShown");
    // This test runs on an English (United States) system locale.
    QTest::newRow("zh_CN kept") << "zh_CN" << "" << "zh_CN" << true << false;
    QTest::newRow("en kept") << "en" << "" << "en" << false << true;
    QTest::newRow("de_DE kept") << "de_DE" << "" << "de_DE" << false << false;
    QTest::newRow("nothing stored: the locale's name") << "" << "" << "en_US" << false << false;
    QTest::newRow("zh_CN to English") << "zh_CN" << "radioButtonEnglish" << "en" << true << false;
    QTest::newRow("en to Chinese") << "en" << "radioButtonChinese" << "zh_CN" << false << true;
    QTest::newRow("de_DE to English") << "de_DE" << "radioButtonEnglish" << "en" << false << false;
}

void TestSettingDialog::conformWritesTheLanguageShown()
{
    QFETCH(QString, stored);
    QFETCH(QString, click);
    QFETCH(QString, written);
    QFETCH(bool, chineseShown);
    QFETCH(bool, englishShown);
    QCOMPARE(QLocale::system().name(), QString("en_US"));
    storeLanguage(stored);
    LogCapture log;
    LogCapture::clear();
    auto dialog = openDialog();
    QCOMPARE(radio(*dialog, "radioButtonChinese")->isChecked(), chineseShown);
    QCOMPARE(radio(*dialog, "radioButtonEnglish")->isChecked(), englishShown);
    if (!click.isEmpty())
        NelvoTest::clickIndicator(radio(*dialog, qPrintable(click)));
    QTest::mouseClick(pushButton(*dialog, "pbSettingConform"), Qt::LeftButton);

    QCOMPARE(storedLanguage(), written);
    // Every reader of the language sees it at once.
    QCOMPARE(getUserLanguage(), written);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(CMessageBox::shown().size(), 1);
    const CMessageBox::Shown notice = CMessageBox::lastShown();
    QCOMPARE(notice.icon, QMessageBox::Information);
    QCOMPARE(notice.title, QString("Notice"));
    QCOMPARE(notice.text, QString("The current preference settings will come into effect  in the next start-up."));
    QCOMPARE(notice.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(notice.defaultButton, QMessageBox::NoButton);
    const QString loaded = stored.isEmpty() ? QString("en_US") : stored;
    QCOMPARE(LogCapture::debugLog(),
             QStringList({QString("Load language %1 from file %2").arg(loaded, settingsPath()),
                          QString("Save language %1 to file %2").arg(written, settingsPath())}));
}

// A language that cannot be written (the settings' disk full, with room for their lock file
// only) is not announced for the next start: the user learns why, the file keeps what it
// held, and the dialog stays open with the choice.
void TestSettingDialog::conformOnAFullDiskSaysWhy()
{
    NelvoTest::SmallFileSystem disk(CConfigs::getLocalConfigDir(), 64);
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    storeLanguage("zh_CN");
    const QByteArray before = NelvoTest::readFile(settingsPath());
    auto dialog = openDialog();
    NelvoTest::clickIndicator(radio(*dialog, "radioButtonEnglish"));
    QVERIFY(disk.fill(4));
    CMessageBox::setRenderShown(true);
    QTest::mouseClick(pushButton(*dialog, "pbSettingConform"), Qt::LeftButton);

    QCOMPARE(NelvoTest::readFile(settingsPath()), before);
    QCOMPARE(getUserLanguage(), QString("zh_CN"));
    QCOMPARE(NelvoTest::filesUnder(disk.path()), (QStringList{"filler", "settings.ini"}));
    QCOMPARE(CMessageBox::shown().size(), 1);
    const CMessageBox::Shown box = CMessageBox::lastShown();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.text, "The preference settings could not be saved.\n" + QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QVERIFY(dialog->isVisible());
    QVERIFY(radio(*dialog, "radioButtonEnglish")->isChecked());

    // The dialog with the box over it, as the user sees them.
    QImage shot(dialog->size() + QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    shot.fill(QColor(0x20, 0x20, 0x20));
    QPainter painter(&shot);
    painter.drawImage(20, 20, dialog->grab().toImage());
    // Below the radio buttons, so that the choice still shows.
    painter.drawImage((shot.width() - box.picture.width()) / 2, shot.height() / 2, box.picture);
    painter.end();
    QVERIFY(NelvoTest::saveArtifact(shot, "preferences_save_failed.png"));
    QTest::mouseClick(pushButton(*dialog, "pbSettingCancel"), Qt::LeftButton);
}

void TestSettingDialog::anotherLanguageUnchecksAnEarlierClick()
{
    storeLanguage("de_DE");
    auto dialog = openDialog();
    NelvoTest::clickIndicator(radio(*dialog, "radioButtonEnglish"));
    QTest::mouseClick(pushButton(*dialog, "pbSettingCancel"), Qt::LeftButton);

    // Opened again: the stored language is neither, so neither button may look chosen.
    dialog->loadAllSettingFromFile(settingsPath());
    dialog->show();
    QVERIFY(!radio(*dialog, "radioButtonChinese")->isChecked());
    QVERIFY(!radio(*dialog, "radioButtonEnglish")->isChecked());
    QTest::mouseClick(pushButton(*dialog, "pbSettingConform"), Qt::LeftButton);
    QCOMPARE(storedLanguage(), QString("de_DE"));
    // The buttons still exclude each other.
    dialog->show();
    NelvoTest::clickIndicator(radio(*dialog, "radioButtonChinese"));
    NelvoTest::clickIndicator(radio(*dialog, "radioButtonEnglish"));
    QVERIFY(!radio(*dialog, "radioButtonChinese")->isChecked());
    QVERIFY(radio(*dialog, "radioButtonEnglish")->isChecked());
}

void TestSettingDialog::hiddenComboChoosesByIndex()
{
    LanguageSettingWidget page;
    QCOMPARE(page.curLanguage(), QString("zh_CN"));
    auto* combo = page.findChild<QComboBox*>("pComboBoxLanguage");
    combo->setCurrentIndex(1);
    QCOMPARE(page.curLanguage(), QString("en"));
    page.slotOnCurrentItemChanged(5);
    QCOMPARE(page.curLanguage(), QString("en"));
    combo->setCurrentIndex(0);
    QCOMPARE(page.curLanguage(), QString("zh_CN"));
}

void TestSettingDialog::dragByTheBackground_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");
    QTest::newRow("left button") << int(Qt::LeftButton) << true;
    QTest::newRow("right button") << int(Qt::RightButton) << false;
}

void TestSettingDialog::dragByTheBackground()
{
    QFETCH(int, button);
    QFETCH(bool, moves);
    auto dialog = openDialog();
    dialog->move(100, 100);
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QPoint start = dialog->pos();
    // A press on the page's background, below the radio buttons.
    QWidget* page = dialog->languagePage();
    const QPoint global = page->mapToGlobal(QPoint(20, page->height() - 20));
    const auto pressed = Qt::MouseButton(button);
    sendMouse(page, QEvent::MouseButtonPress, global, pressed, pressed);
    sendMouse(dialog.get(), QEvent::MouseMove, global + QPoint(30, 20), Qt::NoButton, pressed);
    sendMouse(dialog.get(), QEvent::MouseButtonRelease, global + QPoint(30, 20), pressed, Qt::NoButton);
    QCOMPARE(dialog->pos(), moves ? start + QPoint(30, 20) : start);
    // After the release nothing follows the pointer.
    sendMouse(dialog.get(), QEvent::MouseMove, global + QPoint(60, 60), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dialog->pos(), moves ? start + QPoint(30, 20) : start);
}

void TestSettingDialog::screenshot()
{
    storeLanguage("en");
    auto dialog = openDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QImage shot(dialog->size() + QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    shot.fill(QColor(0x20, 0x20, 0x20));
    QPainter painter(&shot);
    painter.drawImage(20, 20, dialog->grab().toImage());
    painter.end();
    QVERIFY(NelvoTest::saveArtifact(shot, "preferences.png"));
}

NELVO_TEST_MAIN_EN_US(TestSettingDialog)
#include "tst_settingdialog.moc"
