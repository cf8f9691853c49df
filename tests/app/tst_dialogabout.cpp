// The About dialog: the version line and information string from the bundle's
// "Info.plist" (or a blank and nothing without a readable one), the maker's address from
// the settings, the program icon read from its ".icns" file (or no picture when it is
// missing), Close, and the main window's About command making a new modeless dialog each
// time. A screenshot of the dialog goes to <build>/artifacts/.
#include "NelvoTest.h"

#include "CIniConfig.h"
#include "DialogAbout.h"
#include "ShellResources.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

QLabel* label(QWidget& dialog, const char* name)
{
    auto* found = dialog.findChild<QLabel*>(QLatin1String(name));
    if (!found)
        qWarning("no label %s", name);
    return found;
}

} // namespace

class TestDialogAbout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initShellResources(); }
    void cleanup() { DialogAbout::setSources(QString(), QString()); }
    void formAndTitle();
    void fromTheProgramsBundle();
    void withoutReadableInfoPlist_data();
    void withoutReadableInfoPlist();
    void missingIconLeavesNoPicture();
    void companyAddressIsASetting();
    void closeHides();
};

void TestDialogAbout::formAndTitle()
{
    DialogAbout dialog;
    QCOMPARE(dialog.windowTitle(), QString("ABout Nelvotron"));
    QCOMPARE(dialog.size(), QSize(382, 250));
    QCOMPARE(dialog.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(dialog.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    auto* close = dialog.findChild<QPushButton*>("pBClose");
    QVERIFY(close);
    QCOMPARE(close->text(), QString("Close"));
    QVERIFY(close->minimumSize().width() >= 77 && close->minimumSize().height() >= 32);
    QVERIFY(label(dialog, "label_version")->isHidden());
    for (const char* name : {"label_appname", "label_company", "label_copyright"}) {
        QCOMPARE(label(dialog, name)->font().family(), QString("Arial"));
        QCOMPARE(label(dialog, name)->font().pointSize(), 12);
    }
}

void TestDialogAbout::fromTheProgramsBundle()
{
    // This test program's bundle is the build tree's: "Info.plist" beside "bin", the icon in
    // "res".
    DialogAbout dialog;
    // The fifth field is empty here: the line is a blank and the bundle version.
    QCOMPARE(label(dialog, "label_appname")->text(), QString(" " NELVOTRON_PROJECT_VERSION));
    QCOMPARE(label(dialog, "label_copyright")->text(), QString("Nelvotron " NELVOTRON_PROJECT_VERSION));
    // The icon, read through Qt's ICNS image plugin, unscaled.
    QLabel* icon = label(dialog, "IconLable");
    QVERIFY2(icon->pixmap() && !icon->pixmap()->isNull(),
             "Nelvotron.icns did not load: is qt5-image-formats-plugins installed?");
    QCOMPARE(icon->pixmap()->size(), QSize(128, 128));
    QVERIFY(icon->text().isEmpty());

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(NelvoTest::saveArtifact(dialog.grab().toImage(), "about_dialog.png"));
}

void TestDialogAbout::withoutReadableInfoPlist_data()
{
    QTest::addColumn<QByteArray>("plist"); // empty: no file at all
    QTest::newRow("no Info.plist") << QByteArray();
    QTest::newRow("not a property list") << QByteArray("this is no XML <dict");
    QTest::newRow("a folder by that name") << QByteArray("/");
}

void TestDialogAbout::withoutReadableInfoPlist()
{
    QFETCH(QByteArray, plist);
    QTemporaryDir bundle;
    QVERIFY(bundle.isValid());
    QVERIFY(QDir(bundle.path()).mkpath("bin"));
    const QString infoPlist = bundle.filePath("Info.plist");
    if (plist == "/")
        QVERIFY(QDir().mkpath(infoPlist));
    else if (!plist.isEmpty())
        QVERIFY(NelvoTest::writeFile(infoPlist, plist));
    DialogAbout::setSources(bundle.filePath("bin/Nelvotron"), QString());

    DialogAbout dialog;
    QCOMPARE(label(dialog, "label_appname")->text(), QString(" "));
    QCOMPARE(label(dialog, "label_copyright")->text(), QString());
    dialog.show();
    QVERIFY(dialog.isVisible());
}

void TestDialogAbout::missingIconLeavesNoPicture()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Missing, and present but not an image.
    QVERIFY(NelvoTest::writeFile(folder.filePath("broken.icns"), "icns but not really"));
    for (const QString& path : {folder.filePath("Nelvotron.icns"), folder.filePath("broken.icns")}) {
        DialogAbout::setSources(QString(), path);
        DialogAbout dialog;
        QLabel* icon = label(dialog, "IconLable");
        QVERIFY2(!icon->pixmap() || icon->pixmap()->isNull(), qPrintable(path));
        QVERIFY(icon->text().isEmpty()); // the placeholder text is gone too
        // The rest of the dialog is filled all the same.
        QCOMPARE(label(dialog, "label_appname")->text(), QString(" " NELVOTRON_PROJECT_VERSION));
    }
}

void TestDialogAbout::companyAddressIsASetting()
{
    CIniConfig* config = CIniConfig::getInstance();
    const QString shipped = config->defaultValue("About/companyAddress");
    QVERIFY(!shipped.isEmpty());
    {
        DialogAbout dialog;
        QCOMPARE(label(dialog, "label_company")->text(), shipped);
    }
    config->storeValue("About/companyAddress", "www.example.org");
    DialogAbout dialog;
    QCOMPARE(label(dialog, "label_company")->text(), QString("www.example.org"));
    config->storeValue("About/companyAddress", QString());
}

void TestDialogAbout::closeHides()
{
    QWidget parent;
    auto* dialog = new DialogAbout(&parent);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::mouseClick(dialog->findChild<QPushButton*>("pBClose"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // Still the parent's child: closing hides it.
    QCOMPARE(parent.findChildren<DialogAbout*>().size(), 1);
}

NELVO_TEST_MAIN(TestDialogAbout)
#include "tst_dialogabout.moc"
