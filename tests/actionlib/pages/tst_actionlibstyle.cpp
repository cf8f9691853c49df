// The library's resources: both style sheets parse and every picture they name exists; the
// looks the pages rely on take effect by object name; the pictures the painters and style
// sheets name have the sizes they are drawn at; the default thumbnail of the resource
// folder loads.
#include "ActionLibResources.h"
#include "ActionYouMayLikeWidget.h"
#include "CConfigs.h"
#include "NelvoTest.h"
#include "VEXWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Warning texts gathered only while collectWarnings is installed; the sheet test clears it before
// each use, so a row sees only the warnings from its own sheet.
QStringList g_warnings;
// The handler that was active before collectWarnings was installed, kept so each message is passed
// on and the same handler can be put back once polishing is done.
QtMessageHandler g_previous = nullptr;

// Records only QtWarningMsg texts, but forwards every message to the previous handler, so the
// test's usual output is not lost while collecting.
void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
    if (g_previous)
        g_previous(type, context, text);
}

// Decodes the file's bytes as UTF-8; the test reads empty text as the sheet being absent from the
// resources.
QString sheetText(const QString& path)
{
    return QString::fromUtf8(NelvoTest::readFile(path));
}

} // namespace

class TestActionLibStyle : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test function, so every row below reads the resources after this
    // set-up.
    void initTestCase()
    {
        initActionLibResources();
    }

    // Each row's sheet column holds the path returned by the style function; it is both read as
    // text by sheetText and handed to setDefaultStyle.
    void sheetsParseAndTheirPicturesExist_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("pages") << ActionLibStyle::pagesStyleSheet();
        QTest::newRow("upload dialogs") << ActionLibStyle::uploadStyleSheet();
    }
    void sheetsParseAndTheirPicturesExist()
    {
        QFETCH(QString, sheet);
        const QString text = sheetText(sheet);
        QVERIFY2(!text.isEmpty(), qPrintable(sheet + " is missing from the resources"));

        // Captures everything between "url(" and the next ")", so "url( :/res/a.png )" yields "
        // :/res/a.png ", and trim turns it into ":/res/a.png".
        const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
        auto it = url.globalMatch(text);
        int pictures = 0;
        while (it.hasNext()) {
            const QString path = it.next().captured(1).trimmed();
            // Existence and loading are checked separately: a file that is present but cannot be
            // decoded as an image fails the second check.
            QVERIFY2(QFile::exists(path), qPrintable(path + " is named by " + sheet + " but missing"));
            QVERIFY2(!QImage(path).isNull(), qPrintable(path + " does not load"));
            ++pictures;
        }
        // At least one url() must match, so a sheet that names no pictures fails instead of
        // passing with an empty loop.
        QVERIFY(pictures > 0);

        // A sheet Qt cannot parse is dropped whole, with a warning when it is applied.
        g_warnings.clear();
        // The handler is swapped in only around applying and polishing, and no QVERIFY sits
        // between here and the restore, so the previous handler is always put back.
        g_previous = qInstallMessageHandler(collectWarnings);
        QWidget widget;
        // The child button gives the sheet a second widget to polish, so rules aimed at children
        // are also parsed while warnings are collected.
        auto* child = new QPushButton("x", &widget);
        VEXWidget::setDefaultStyle(&widget, sheet);
        widget.ensurePolished();
        child->ensurePolished();
        qInstallMessageHandler(g_previous);
        QVERIFY2(!widget.styleSheet().isEmpty(), "the sheet was not applied");
        // Only warnings mentioning "parse", in any case, fail the row; the failure message lists
        // every collected warning, not just the matching ones.
        QVERIFY2(g_warnings.filter("parse", Qt::CaseInsensitive).isEmpty(), qPrintable(g_warnings.join('\n')));
    }

    void looksTakeEffectByObjectName_data()
    {
        QTest::addColumn<QString>("sheet");
        // Selectors such as a page name followed by a child name only match when an ancestor has
        // this object name, so the root widget takes it.
        QTest::addColumn<QString>("page");   // object name of the widget the sheet is set on
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        // A pixel size of 0 means the font is not compared; only the colour is.
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QString>("colour");
        const QString pages = ActionLibStyle::pagesStyleSheet();
        const QString upload = ActionLibStyle::uploadStyleSheet();
        QTest::newRow("You May Like title") << pages << "ActionYouMayLikeWidget" << "label" << "labelYouMayLike" << 18 << "#d3d3d3";
        QTest::newRow("You May Like: More...") << pages << "ActionYouMayLikeWidget" << "button" << "pbMore" << 16 << "#b4b4b4";
        QTest::newRow("lists page: category chosen") << pages << "ActionListsPage" << "label" << "labelSelWhat" << 16 << "#d3d3d3";
        QTest::newRow("lists page: page label") << pages << "ActionListsPage" << "label" << "labelPages" << 16 << "#b4b4b4";
        QTest::newRow("lists page: select all") << pages << "ActionListsPage" << "check" << "checkBoxSelectAll" << 14 << "#d3d3d3";
        QTest::newRow("favourites: paging") << pages << "FavoritesPage" << "button" << "pbPrevPage" << 18 << "#b4b4b4";
        QTest::newRow("detail: title") << pages << "ActionDetailWidget" << "label" << "labelActionTitle" << 18 << "#d3d3d3";
        QTest::newRow("detail: date") << pages << "ActionDetailWidget" << "label" << "labelActionDate" << 16 << "#b4b4b4";
        QTest::newRow("detail: back") << pages << "ActionDetailWidget" << "button" << "pbBack" << 24 << "#d3d3d3";
        QTest::newRow("comments: count") << pages << "ActionCommentWidget" << "label" << "labelCommentCnt" << 16 << "#d3d3d3";
        QTest::newRow("comments: text") << pages << "ActionCommentWidget" << "label" << "labelCommentText" << 16 << "#b4b4b4";
        QTest::newRow("promotion: ranking") << pages << "BusinessPromoteWidget" << "label" << "labRankList" << 18 << "#c0c0c0";
        QTest::newRow("download window: title") << pages << "DownloadWidget" << "label" << "labelDownloadList" << 14 << "#c4c4c4";
        QTest::newRow("upload: categories") << upload << "WidgetUpload" << "radio" << "radioButton_dance" << 16 << "#d3d3d3";
        // The two upload rows with size 0 check colour alone.
        QTest::newRow("upload: cover area") << upload << "WidgetUpload" << "label" << "label_coverpic" << 0 << "#3f5a7b";
        QTest::newRow("upload: labels") << upload << "WidgetUploadAddAction" << "label" << "label_uploadact" << 0 << "#d3d3d3";
    }
    void looksTakeEffectByObjectName()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, page);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(int, pixelSize);
        QFETCH(QString, colour);
        // You May Like is itself built here, so its rules may address it by class or by name.
        QWidget root;
        root.setObjectName(page);
        auto* layout = new QVBoxLayout(&root);
        QWidget* widget = nullptr;
        // You May Like is built for real, so the root is renamed to the page that hosts it, and
        // the named child is looked up among the widgets it created.
        if (page == "ActionYouMayLikeWidget") {
            root.setObjectName("ActionDetailWidget");
            layout->addWidget(new ActionYouMayLikeWidget(&root));
            widget = root.findChild<QWidget*>(name);
            QVERIFY(widget);
        } else {
            // Any kind other than label, button or check gets a radio button.
            if (kind == "label")
                widget = new QLabel("text", &root);
            else if (kind == "button")
                widget = new QPushButton("text", &root);
            else if (kind == "check")
                widget = new QCheckBox("text", &root);
            else
                widget = new QRadioButton("text", &root);
            widget->setObjectName(name);
            layout->addWidget(widget);
        }
        // The sheet is set after the child exists, and the window is shown and exposed so
        // polishing has applied the font and palette before they are read.
        VEXWidget::setDefaultStyle(&root, sheet);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        if (pixelSize > 0)
            QCOMPARE(widget->font().pixelSize(), pixelSize);
        // Labels paint their text with WindowText; buttons, check boxes and radio buttons use
        // ButtonText.
        const QPalette::ColorRole role = kind == "label" ? QPalette::WindowText : QPalette::ButtonText;
        QCOMPARE(widget->palette().color(role), QColor(colour));
    }

    // The frame pictures are sliced into borders and a middle that is repeated: a frame
    // line in the middle slice (or a rule that sets no border widths, repeating the whole
    // picture) draws a grid or stripes across the page.
    void pageFramesRepeatOnlyTheirPanel_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("page");
        // For example, a top of 38 moves the scan below a 38-row header slice; pages with a 2-row
        // top border start scanning almost at the top.
        QTest::addColumn<int>("top");   // rows of the top border slice
        const QString pages = ActionLibStyle::pagesStyleSheet();
        for (const char* name : {"ActionListsPage", "ActionLibWidget", "ActionDetailWidget", "FavoritesPage"})
            QTest::newRow(name) << pages << name << 2;
        QTest::newRow("DownloadWidget") << pages << "DownloadWidget" << 38;
        QTest::newRow("WidgetUpload") << ActionLibStyle::uploadStyleSheet() << "WidgetUpload" << 38;
    }
    void pageFramesRepeatOnlyTheirPanel()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, page);
        QFETCH(int, top);
        QWidget root;
        root.setObjectName(page);
        // A plain QWidget paints no style-sheet background without WA_StyledBackground, so the
        // grab would show nothing to compare.
        root.setAttribute(Qt::WA_StyledBackground);
        root.resize(420, 320);
        VEXWidget::setDefaultStyle(&root, sheet);
        const QImage shot = root.grab().toImage();
        // Well inside the borders (the widest is 16 px), every pixel is the panel's.
        const QColor panel = shot.pixelColor(210, top + 60);
        // A fully transparent reference would mean no panel was painted, and every pixel would
        // then trivially match it.
        QVERIFY(panel.alpha() > 0);
        // Samples every third pixel, 20 px in from each edge; with top 2 that covers y 22 to 299
        // and x 20 to 399, each pixel compared exactly against the reference.
        for (int y = top + 20; y < shot.height() - 20; y += 3)
            for (int x = 20; x < shot.width() - 20; x += 3)
                QVERIFY2(shot.pixelColor(x, y) == panel,
                         qPrintable(QString("%1 at %2,%3").arg(shot.pixelColor(x, y).name()).arg(x).arg(y)));
    }

    void picturesHaveTheirDrawnSizes_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("size");
        // Sizes are checked exactly, grouped by the size at which each set is drawn.
        for (const char* name : {"btn_collection", "btn_collection_press", "btn_download", "btn_download_press"})
            QTest::newRow(name) << QStringLiteral(":/res/images/%1.png").arg(name) << QSize(18, 17);
        for (const char* name : {"icon_collection", "icon_download", "icon_comment"})
            QTest::newRow(name) << QStringLiteral(":/res/images/%1.png").arg(name) << QSize(12, 10);
        QTest::newRow("icon_delete") << ":/res/images/icon_delete.png" << QSize(18, 18);
        for (const char* name : {"cb_icon_nor", "cb_icon_select", "icon_btnradio_sel", "icon_btnradio_unsel",
                                 "icon_type_dance", "icon_type_story", "icon_type_sports", "icon_type_music",
                                 "icon_type_educate"})
            QTest::newRow(name) << QStringLiteral(":/res/images/%1.png").arg(name) << QSize(20, 20);
        // Row names are "medal 1" to "medal 3"; the files are icon_medal_1.png to
        // icon_medal_3.png.
        for (int i = 1; i <= 3; ++i)
            QTest::newRow(qPrintable(QString("medal %1").arg(i))) << QStringLiteral(":/res/images/icon_medal_%1.png").arg(i) << QSize(30, 30);
        for (const char* name : {"icon_hot_1", "icon_hot_2", "icon_hot_3", "icon_hot_other"})
            QTest::newRow(name) << QStringLiteral(":/res/images/%1.png").arg(name) << QSize(16, 24);
        QTest::newRow("head_mask") << ":/res/images/head_mask.png" << QSize(40, 40);
        QTest::newRow("icon_reply") << ":/res/images/icon_reply.png" << QSize(16, 14);
        // Each download control also has a "_sel" picture of the same 16×16 size, and each gets
        // its own row.
        for (const char* name : {"icon_download_stop", "icon_download_resume", "icon_download_delete", "icon_openfile"}) {
            QTest::newRow(name) << QStringLiteral(":/res/images/%1.png").arg(name) << QSize(16, 16);
            QTest::newRow(qPrintable(QString(name) + "_sel")) << QStringLiteral(":/res/images/%1_sel.png").arg(name) << QSize(16, 16);
        }
        for (const char* name : {"btn_close", "icon_close"})
            QTest::newRow(name) << QStringLiteral(":/res/images/%1.png").arg(name) << QSize(12, 12);
    }
    void picturesHaveTheirDrawnSizes()
    {
        QFETCH(QString, picture);
        QFETCH(QSize, size);
        // The QImage is null when the file is missing or cannot be decoded, which is reported
        // before the size comparison.
        const QImage image(picture);
        QVERIFY2(!image.isNull(), qPrintable(picture + " is missing"));
        QCOMPARE(image.size(), size);
    }

    // The mask is 40×40: transparent at its centre (20,20) and at (20,2) just inside the top of
    // the disc, opaque in the corners (0,0) and (39,39).
    void headMaskIsOpaqueOutsideItsDisc()
    {
        const QImage mask(":/res/images/head_mask.png");
        QCOMPARE(mask.pixelColor(20, 20).alpha(), 0);
        QCOMPARE(mask.pixelColor(0, 0).alpha(), 255);
        QCOMPARE(mask.pixelColor(39, 39).alpha(), 255);
        QCOMPARE(mask.pixelColor(20, 2).alpha(), 0);
    }

    void defaultThumbnailLoadsFromTheResourceFolder()
    {
        // The path comes from CConfigs::getLocalResPath and lies outside the compiled resources,
        // so the file must be present in the local resource folder.
        const QImage image(CConfigs::getLocalResPath("DefaultImage.jpg"));
        QVERIFY2(!image.isNull(), "DefaultImage.jpg is missing from the resource folder");
        // Any picture of at least 60×60 passes; the exact size is not fixed.
        QVERIFY(image.width() >= 60 && image.height() >= 60);
    }
};

NELVO_TEST_MAIN(TestActionLibStyle)
#include "tst_actionlibstyle.moc"
