// The group description and template name dialogs, and the runner that answers modal
// dialogs in tests: time display, the 30-character limit, accept and cancel.
#include "NelvoTest.h"

#include "DialogBlockDescription.h"
#include "DialogCommandBox.h"
#include "CModalRunner.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Looks up a line edit among all the dialog's descendants by object name; findChild returns
// nullptr when nothing matches, and every caller dereferences the result at once, so each name
// used must exist in the dialog's form.
QLineEdit* edit(QWidget& dialog, const char* name)
{
    return dialog.findChild<QLineEdit*>(QLatin1String(name));
}

// Clicking emits clicked synchronously, so any accept or reject the button triggers has already
// set the dialog's result when this returns.
void press(QWidget& dialog, const char* button)
{
    dialog.findChild<QPushButton*>(QLatin1String(button))->click();
}

} // namespace

class TestGroupDialogs : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void timesShowSixSignificantDigits_data();
    void timesShowSixSignificantDigits();
    void constructorDefaults();
    void descriptionLimitedTo30Characters();
    void acceptAndCancel_data();
    void acceptAndCancel();
    void templateNameDialog_data();
    void templateNameDialog();
    void runnerAnswersWithoutModalLoop();
};

// CModalRunner keeps its answers in static state, so they are cleared after every test function;
// otherwise a callback capturing a finished test's locals would answer the next test's dialogs.
void TestGroupDialogs::cleanup()
{
    CModalRunner::setDialogAnswer({});
    CModalRunner::setFileAnswer({});
}

// The expected strings follow six-significant-digit general formatting: 999999 has six digits and
// stays plain, 1000000 needs seven and becomes 1e+06, and 1234567 is rounded to 1.23457e+06.
void TestGroupDialogs::timesShowSixSignificantDigits_data()
{
    QTest::addColumn<float>("ms");
    QTest::addColumn<QString>("shown");
    QTest::newRow("200") << 200.0f << "200";
    QTest::newRow("0") << 0.0f << "0";
    QTest::newRow("rounded-up start 124") << 124.0f << "124";
    QTest::newRow("fraction") << 12.5f << "12.5";
    QTest::newRow("999999 still plain") << 999999.0f << "999999";
    QTest::newRow("a million in exponent form") << 1000000.0f << "1e+06";
    QTest::newRow("seven digits rounded to six") << 1234567.0f << "1.23457e+06";
}

// The getters must return the exact float even when the edit shows a rounded form (1234567 comes
// back as 1234567 while 1.23457e+06 is shown), so the times are not read back from the text.
void TestGroupDialogs::timesShowSixSignificantDigits()
{
    QFETCH(float, ms);
    QFETCH(QString, shown);
    DialogBlockDescription dialog(nullptr, QString());
    dialog.SetStartTime(ms);
    dialog.SetEndTime(ms + 0.0f);
    QCOMPARE(edit(dialog, "lineEditStartime")->text(), shown);
    QCOMPARE(edit(dialog, "lineEditEndTime")->text(), shown);
    QCOMPARE(dialog.GetStartTime(), ms);
    QCOMPARE(dialog.GetEndTime(), ms);
}

// An empty name makes GetDescription report DefaultName while the edit stays empty, so the
// getter's value does not come from the edit at construction.
void TestGroupDialogs::constructorDefaults()
{
    DialogBlockDescription unnamed(nullptr, QString());
    QCOMPARE(unnamed.GetDescription(), QStringLiteral("DefaultName"));
    QVERIFY(edit(unnamed, "lineEditDescription")->text().isEmpty());
    QCOMPARE(unnamed.GetStartTime(), 0.0f);
    QCOMPARE(unnamed.GetEndTime(), 0.0f);
    // The times are for display only.
    QVERIFY(!edit(unnamed, "lineEditStartime")->isEnabled());
    QVERIFY(!edit(unnamed, "lineEditEndTime")->isEnabled());
    QVERIFY(edit(unnamed, "lineEditDescription")->isEnabled());
    QCOMPARE(unnamed.windowTitle(), QStringLiteral("Modify the description"));

    DialogBlockDescription named(nullptr, QStringLiteral("Wave"));
    QCOMPARE(named.GetDescription(), QStringLiteral("Wave"));
}

// Typing 31 characters and pasting 31 both stop at 30, so the limit sits on the edit itself and
// covers pasting as well as keys.
void TestGroupDialogs::descriptionLimitedTo30Characters()
{
    DialogBlockDescription dialog(nullptr, QString());
    QLineEdit* description = edit(dialog, "lineEditDescription");
    QTest::keyClicks(description, QString(31, QLatin1Char('a')));
    QCOMPARE(description->text(), QString(30, QLatin1Char('a')));

    description->clear();
    QGuiApplication::clipboard()->setText(QString(31, QLatin1Char('b')));
    description->paste();
    QCOMPARE(description->text(), QString(30, QLatin1Char('b')));

    // The edit's limit is the only check: 30 characters go through whole.
    description->setText(QString(30, QLatin1Char('c')));
    press(dialog, "btnOK");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.GetDescription(), QString(30, QLatin1Char('c')));

    // The template-name dialog's edit keeps the same 30-character limit.
    DialogCommandBox box;
    QLineEdit* name = edit(box, "lineEditBlockName");
    QTest::keyClicks(name, QString(31, QLatin1Char('n')));
    QCOMPARE(name->text().size(), 30);
}

// The result column holds QDialog codes: 1 is Accepted and 0 is Rejected.
void TestGroupDialogs::acceptAndCancel_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("result");
    QTest::newRow("ok takes the text") << "Jump" << true << "Jump" << 1;
    QTest::newRow("ok with an empty text hands it back") << "" << true << "" << 1;
    // Cancel must not take the typed Jump: GetDescription keeps Wave, the value set before typing.
    QTest::newRow("cancel keeps the earlier value") << "Jump" << false << "Wave" << 0;
}

void TestGroupDialogs::acceptAndCancel()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, description);
    QFETCH(int, result);
    // The times are set before the button is pressed so the test can show that neither OK nor
    // Cancel changes them.
    DialogBlockDescription dialog(nullptr, QString());
    dialog.SetStartTime(100);
    dialog.SetEndTime(300);
    dialog.SetDescription(QStringLiteral("Wave"));
    edit(dialog, "lineEditDescription")->setText(typed);
    press(dialog, accept ? "btnOK" : "btnCancel");
    QCOMPARE(dialog.result(), result);
    QCOMPARE(dialog.GetDescription(), description);
    QCOMPARE(dialog.GetStartTime(), 100.0f);
    QCOMPARE(dialog.GetEndTime(), 300.0f);
}

// Bow is typed in every row; only OK hands it back through GetName, while Cancel leaves the empty
// initial name.
void TestGroupDialogs::templateNameDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");
    QTest::newRow("ok") << true << "Bow" << 1;
    QTest::newRow("cancel") << false << "" << 0;
}

void TestGroupDialogs::templateNameDialog()
{
    QFETCH(bool, accept);
    QFETCH(QString, name);
    QFETCH(int, result);
    DialogCommandBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("Save Action Template"));
    QCOMPARE(box.GetName(), QString());
    edit(box, "lineEditBlockName")->setText(QStringLiteral("Bow"));
    press(box, accept ? "btnOK" : "btnCancel");
    QCOMPARE(box.result(), result);
    QCOMPARE(box.GetName(), name);
}

// With a dialog answer installed, CModalRunner::exec hands the dialog to the callback and returns
// the callback's value; seen proves the callback ran once and got this very dialog, found by its
// object name.
void TestGroupDialogs::runnerAnswersWithoutModalLoop()
{
    QStringList seen;
    CModalRunner::setDialogAnswer([&](QDialog& dialog) {
        seen << dialog.objectName();
        edit(dialog, "lineEditBlockName")->setText(QStringLiteral("Kick"));
        press(dialog, "btnOK");
        return dialog.result();
    });
    DialogCommandBox box;
    QCOMPARE(CModalRunner::exec(box), int(QDialog::Accepted));
    QCOMPARE(box.GetName(), QStringLiteral("Kick"));
    QCOMPARE(seen, QStringList{QStringLiteral("DialogCommandBox")});

    QString asked;
    // The file answer receives caption, directory and filter, and its return value becomes
    // getOpenFileName's result; the directory is ignored here.
    CModalRunner::setFileAnswer([&](const QString& caption, const QString&, const QString& filter) {
        asked = caption + QLatin1Char('|') + filter;
        return QStringLiteral("/music/song.mp3");
    });
    QCOMPARE(CModalRunner::getOpenFileName(nullptr, QStringLiteral("Choose a music file"), QString(),
                                           QStringLiteral("*.mp3")),
             QStringLiteral("/music/song.mp3"));
    QCOMPARE(asked, QStringLiteral("Choose a music file|*.mp3"));
}

NELVO_TEST_MAIN(TestGroupDialogs)
#include "tst_groupdialogs.moc"
