// The action row painter: row geometry against font metrics, size hints, what a row draws
// (review states translated in the "QObject" context, the statistics line that stops at
// the first count cut short, the date), the thumbnail fallback and a thumbnail stored
// later, presses on the thumbnail and the comment icon, and the pointer's shape.
#include "ActionLibResources.h"
#include "CConfigs.h"
#include "DownLoadItemDelegate.h"
#include "IActionListItemPreview.h"
#include "ListTestSupport.h"
#include "NelvoTest.h"
#include "RecordingPaintDevice.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

// Builds metrics for the application font at a given pixel size. The geometry tests compare the
// delegate's rectangles against these: 18 pixels for the title line and the scheme tag's height,
// 14 for the scheme text and the description, 12 for the statistics line.
QFontMetrics metricsAt(int pixelSize)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return QFontMetrics(font);
}

// Each test action carries the same counts (7, 1234, 56) and a date with a time part. The tests
// look for these exact texts, and for the date they look only for "2017-03-04".
ActItemData action(int id, const QString& name, const QString& scheme = QString())
{
    ActItemData item;
    item.actionId = id;
    item.actionName = name;
    item.schemeName = scheme;
    // The description is fixed, so a row always has text under the title unless a test clears it.
    item.actionDesciber = QStringLiteral("A description");
    item.actionCollectTime = 7;
    item.actionDownloadTime = 1234;
    item.actionCommentTime = 56;
    item.actionDate = QStringLiteral("2017-03-04 05:06:07");
    return item;
}

// A list of the given width holding the actions, shown.
struct ShownList
{
    // The list owns the table and the delegate that the tests reach through the accessors below.
    IActionListItemPreview list;
    // Rows are added in the order given, so row i holds items[i]. The list is shown so the table
    // lays out its rows and visualRect returns real cells; 646 is the list's height.
    explicit ShownList(const QList<ActItemData>& items, int width = 400)
    {
        list.resize(width, 646);
        for (const ActItemData& item : items)
            list.addItemData(item);
        list.show();
    }
    QTableWidget* table() { return list.GetTableWidget(); }
    // Column 1 is the default because it holds the action. Other tests use column 0 as the
    // check-box column and column 2 as the button column.
    QModelIndex index(int row, int column = 1) { return table()->model()->index(row, column); }
    // The rectangle comes from the table's own layout, and the widget is the table. This is the
    // option that the size-hint and press tests hand to the delegate.
    QStyleOptionViewItem option(int row, int column = 1)
    {
        QStyleOptionViewItem o;
        o.rect = table()->visualRect(index(row, column));
        o.widget = table();
        return o;
    }
    DownLoadItemDelegate* delegate() { return list.getItemDelegate(); }
};

// Looks up only the "QObject" context, so a text asked for in another context stays English.
class ReviewTranslator : public QTranslator
{
public:
    // Returning a null string means "no translation", so the source text is kept for any context
    // other than "QObject" and any other source text. A state that is translated in the wrong
    // context therefore comes out in English.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QLatin1String(context) != QLatin1String("QObject"))
            return QString();
        if (QLatin1String(source) == QLatin1String("Pending"))
            return QStringLiteral("Wartet");
        if (QLatin1String(source) == QLatin1String("NoPass"))
            return QStringLiteral("Abgelehnt");
        return QString();
    }
    // A QTranslator that has loaded no file reports itself empty. This one loads none, so it
    // answers false instead.
    bool isEmpty() const override { return false; }
};

} // namespace

// Each slot builds its own shown list, so rows, backgrounds and approve flags never carry over
// between tests.
class TestDownLoadItemDelegate : public QObject
{
    Q_OBJECT

private:
    // Holds the thumbnails written during the run; the folder goes away with the test object.
    QTemporaryDir m_pictures;

    // Writes a solid-colour PNG under the given name, overwriting any earlier file, and returns
    // its full path for use as a thumbnail location.
    QString writeThumbnail(const QString& name, const QColor& colour, QSize size = QSize(40, 40))
    {
        const QString path = m_pictures.filePath(name);
        NelvoTest::writeFile(path, ListTest::pngOf(colour, size));
        return path;
    }

    // What the delegate draws for one row whose cell is `cell`.
    static void paintRow(DownLoadItemDelegate* delegate, const QModelIndex& index, const QRect& cell,
                         RecordingPaintDevice& device)
    {
        // The option carries only the rectangle, with no widget and no state. The delegate paints
        // from the index's data alone, into the recording device, which keeps texts, pictures and
        // fills.
        QStyleOptionViewItem option;
        option.rect = cell;
        QPainter painter(&device);
        delegate->paint(&painter, option, index);
    }

    // A row element's rectangle in a cell 2000 pixels wide; null for an unknown name.
    static QRect elementInAWideCell(DownLoadItemDelegate* d, const QModelIndex& index, const QString& element)
    {
        // At 2000 pixels wide no element is cut, so each getter returns the element's natural
        // place. The cut tests then end a narrower cell relative to that place. The height of 76
        // matches a row.
        QStyleOptionViewItem wide;
        wide.rect = QRect(0, 0, 2000, 76);
        // Keys are the names used in the data rows. Any name not listed, including the empty
        // "everything fits" name, gives a null rectangle.
        const QMap<QString, QRect (DownLoadItemDelegate::*)(const QStyleOptionViewItem&, const QModelIndex&) const>
            rects{{"title", &DownLoadItemDelegate::getRectActionTitle},
                  {"scheme", &DownLoadItemDelegate::getRectSchemeTag},
                  {"favourites icon", &DownLoadItemDelegate::getRectPraiseIcon},
                  {"favourites", &DownLoadItemDelegate::getRectPraiseNumber},
                  {"downloads icon", &DownLoadItemDelegate::getRectDownloadIcon},
                  {"downloads", &DownLoadItemDelegate::getRectDownloadCount},
                  {"comment icon", &DownLoadItemDelegate::getRectCommentIcon},
                  {"comments", &DownLoadItemDelegate::getRectCommentCount}};
        return rects.contains(element) ? (d->*rects.value(element))(wide, index) : QRect();
    }

private slots:
    void initTestCase()
    {
        // Resources are registered before any delegate paints. The default thumbnail must exist
        // because the fallback test reads it to know what colour to expect.
        initActionLibResources();
        QVERIFY(m_pictures.isValid());
        QVERIFY2(QFileInfo::exists(CConfigs::getLocalResPath("DefaultImage.jpg")),
                 "the default thumbnail is missing from the resource folder");
    }

    void titleSchemeAndDescriptionFollowTheFonts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("scheme");
        // Four cases cross title length with scheme presence. Only a long title reaches the width
        // limit.
        QTest::newRow("short title, no scheme") << "Wave" << "";
        QTest::newRow("long title takes at most half the cell")
            << "A very long action title that runs on and on past half of the cell" << "";
        QTest::newRow("short title with a scheme") << "Wave" << "Summer";
        QTest::newRow("long title with a scheme: a quarter of the cell")
            << "A very long action title that runs on and on past half of the cell" << "Summer contest";
    }
    void titleSchemeAndDescriptionFollowTheFonts()
    {
        QFETCH(QString, name);
        QFETCH(QString, scheme);
        ShownList shown({action(1, name, scheme)});
        QStyleOptionViewItem option = shown.option(0);
        // A cell 300 wide at (10,20) makes half of it 150 pixels, and moves every expected
        // rectangle off the origin.
        option.rect = QRect(10, 20, 300, 76);
        const QModelIndex index = shown.index(0);
        DownLoadItemDelegate* d = shown.delegate();

        const QRect icon = d->getRectActionIcon(option, index);
        // The thumbnail sits 8 pixels in from the cell's top-left corner and is 60 square: (10+8,
        // 20+8) gives (18,28).
        QCOMPARE(icon, QRect(18, 28, 60, 60));
        const int half = 150;
        // With a scheme the title may take only a quarter of the cell. A long title's box is then
        // 75+8 = 83 wide, not 158.
        const int limit = scheme.isEmpty() ? half : half / 2;
        const QRect title = d->getRectActionTitle(option, index);
        QCOMPARE(title.topLeft(), QPoint(icon.right() + 8, icon.top()));
        QCOMPARE(title.width(), qMin(metricsAt(18).horizontalAdvance(name), limit) + 8);
        QCOMPARE(title.height(), metricsAt(18).height());

        // Without a scheme the tag has no place at all. With one, the tag starts 8 past the
        // title's last column and 1 pixel lower. Its width is the scheme text at 14 pixels plus 8,
        // and its height is a title line.
        const QRect tag = d->getRectSchemeTag(option, index);
        if (scheme.isEmpty()) {
            QVERIFY(tag.isNull());
        } else {
            QCOMPARE(tag, QRect(title.right() + 8, title.top() + 1, metricsAt(14).horizontalAdvance(scheme) + 8,
                                metricsAt(18).height()));
        }
        // The description starts 8 pixels under the title and is half the cell wide, however long
        // the title is.
        QCOMPARE(d->getRectActionDescription(option, index),
                 QRect(title.left(), title.bottom() + 8, half, metricsAt(14).height()));
    }

    void statisticsLineChainsItsCounts()
    {
        ShownList shown({action(1, "Wave")});
        QStyleOptionViewItem option = shown.option(0);
        // The cell starts at y 100, so each row is placed from its own cell. The thumbnail lands
        // at (8,108,60,60), with its last column 67 and its last row 167.
        option.rect = QRect(0, 100, 400, 76);
        const QModelIndex index = shown.index(0);
        DownLoadItemDelegate* d = shown.delegate();
        const QFontMetrics small = metricsAt(12);

        const QRect icon = d->getRectActionIcon(option, index);
        const QRect praiseIcon = d->getRectPraiseIcon(option, index);
        const QRect praise = d->getRectPraiseNumber(option, index);
        const QRect downloadIcon = d->getRectDownloadIcon(option, index);
        const QRect downloads = d->getRectDownloadCount(option, index);
        const QRect commentIcon = d->getRectCommentIcon(option, index);
        const QRect comments = d->getRectCommentCount(option, index);
        const QRect date = d->getRectCreateTime(option, index);

        // The favourites icon is 12x10, 8 pixels past the thumbnail and 10 above its bottom edge:
        // (75,157,12,10) for this cell.
        QCOMPARE(praiseIcon, QRect(icon.right() + 8, icon.bottom() - 10, 12, 10));
        // Each count box starts 3 pixels past its icon and 3 pixels higher. It is as wide as its
        // digits at 12 pixels plus 2.
        QCOMPARE(praise, QRect(praiseIcon.right() + 3, praiseIcon.top() - 3, small.horizontalAdvance("7") + 2, small.height()));
        // QRect::right() is the last column, so right()+9 leaves 8 blank pixels between a count
        // and the next icon.
        QCOMPARE(downloadIcon, QRect(praise.right() + 9, praiseIcon.top(), 12, 10));
        QCOMPARE(downloads.width(), small.horizontalAdvance("1234") + 2);
        QCOMPARE(downloads.topLeft(), QPoint(downloadIcon.right() + 3, downloadIcon.top() - 3));
        QCOMPARE(commentIcon, QRect(downloads.right() + 9, downloadIcon.top(), 12, 10));
        QCOMPARE(comments.width(), small.horizontalAdvance("56") + 2);
        // Only the date part of "2017-03-04 05:06:07" is measured and placed, 8 pixels after the
        // comment count.
        QCOMPARE(date, QRect(comments.right() + 8, comments.top(), small.horizontalAdvance("2017-03-04") + 2, small.height()));
    }

    void rowsThatAreNotActionsAndNullCellsHaveNoGeometry_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QRect>("cell");
        // Columns 0 and 2 are not action cells. The empty cells keep the action column but have no
        // width or no height.
        QTest::newRow("the check-box column") << 0 << QRect(0, 0, 26, 76);
        QTest::newRow("the button column") << 2 << QRect(0, 0, 57, 76);
        QTest::newRow("an action cell of width 0") << 1 << QRect(5, 5, 0, 76);
        QTest::newRow("an action cell of height 0") << 1 << QRect(5, 5, 300, 0);
    }
    void rowsThatAreNotActionsAndNullCellsHaveNoGeometry()
    {
        QFETCH(int, column);
        QFETCH(QRect, cell);
        // The action has a scheme, so in an action cell the scheme getter would otherwise give a
        // real rectangle.
        ShownList shown({action(1, "Wave", "Summer")});
        QStyleOptionViewItem option;
        option.rect = cell;
        const QModelIndex index = shown.index(0, column);
        DownLoadItemDelegate* d = shown.delegate();
        using Getter = QRect (DownLoadItemDelegate::*)(const QStyleOptionViewItem&, const QModelIndex&) const;
        // All twelve getters must give a null rectangle for each of these cells.
        const Getter getters[] = {&DownLoadItemDelegate::getRectActionIcon, &DownLoadItemDelegate::getRectExamineStatus,
                                  &DownLoadItemDelegate::getRectActionTitle, &DownLoadItemDelegate::getRectSchemeTag,
                                  &DownLoadItemDelegate::getRectActionDescription, &DownLoadItemDelegate::getRectPraiseIcon,
                                  &DownLoadItemDelegate::getRectPraiseNumber, &DownLoadItemDelegate::getRectDownloadIcon,
                                  &DownLoadItemDelegate::getRectDownloadCount, &DownLoadItemDelegate::getRectCommentIcon,
                                  &DownLoadItemDelegate::getRectCommentCount, &DownLoadItemDelegate::getRectCreateTime};
        for (Getter getter : getters)
            QCOMPARE((d->*getter)(option, index), QRect());
    }

    void sizeHintFollowsTheListWidth_data()
    {
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<int>("width");
        // The hint changes rule between 389 and 390: one more pixel of list width raises the width
        // from 246 to 271.
        QTest::newRow("400 wide") << 400 << 276;
        QTest::newRow("380 wide") << 380 << 242;
        QTest::newRow("389: still narrow") << 389 << 246;
        QTest::newRow("390: wide from here") << 390 << 271;
    }
    void sizeHintFollowsTheListWidth()
    {
        QFETCH(int, listWidth);
        QFETCH(int, width);
        ShownList shown({action(1, "Wave")}, listWidth);
        // The expected widths hold only for this exact list width, so the test first checks the
        // list kept the width it was given.
        QCOMPARE(shown.list.width(), listWidth);
        QCOMPARE(shown.delegate()->sizeHint(shown.option(0), shown.index(0)), QSize(width, 76));
        // The table fits the action column to the rows and the rows to 76.
        QCOMPARE(shown.table()->columnWidth(1), width);
        QCOMPARE(shown.table()->rowHeight(0), 76);
    }

    // With no list above the model, an action item gets a hint of 52 by 76.
    void sizeHintWithoutTheListIs52()
    {
        DownLoadItemDelegate delegate;
        QStandardItemModel model; // no parent at all
        auto* item = new QStandardItem;
        // UserRole+1 marks the item as an action row and UserRole+3 holds its data. Without that
        // marker, the plain item further down gets the base delegate's hint.
        item->setData("CustomDownLoadItem", Qt::UserRole + 1);
        item->setData(QVariant::fromValue(action(1, "Wave")), Qt::UserRole + 3);
        model.appendRow(item);
        QStyleOptionViewItem option;
        QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), QSize(52, 76));

        QTableView orphanView; // a parent widget without a parent of its own
        QStandardItemModel viewModel(&orphanView);
        // The model owns the first item, so the second model gets a copy of it.
        viewModel.appendRow(item->clone());
        QCOMPARE(delegate.sizeHint(option, viewModel.index(0, 0)), QSize(52, 76));

        auto* plain = new QStandardItem("plain");
        model.appendRow(plain);
        // Compared against a fresh QStyledItemDelegate, so the expectation follows the platform's
        // style and fonts.
        QCOMPARE(delegate.sizeHint(option, model.index(1, 0)),
                 QStyledItemDelegate().sizeHint(option, model.index(1, 0)));
    }

    void reviewStateIsTranslatedInTheQObjectContext_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("showApprove");
        QTest::addColumn<QString>("drawn");
        // While waiting, the state appears only when approve states are shown. "Not passed"
        // appears either way, and a published action shows none.
        QTest::newRow("waiting, in my uploads") << 9 << true << "Wartet";
        QTest::newRow("waiting, in another list") << 9 << false << "";
        QTest::newRow("not passed, in my uploads") << 2 << true << "Abgelehnt";
        QTest::newRow("not passed, in another list") << 2 << false << "Abgelehnt";
        QTest::newRow("published") << 0 << true << "";
    }
    void reviewStateIsTranslatedInTheQObjectContext()
    {
        QFETCH(int, status);
        QFETCH(bool, showApprove);
        QFETCH(QString, drawn);
        ReviewTranslator translator;
        // Installed only around the paint and removed before any assertion, so a failing compare
        // cannot leave it installed for later tests.
        QCoreApplication::installTranslator(&translator);
        ActItemData item = action(1, "Wave");
        item.actionStatus = status;
        ShownList shown({item});
        shown.delegate()->setShowAppoveStatus(showApprove);
        RecordingPaintDevice device;
        const QRect cell(0, 0, 400, 76);
        paintRow(shown.delegate(), shown.index(0), cell, device);
        QCoreApplication::removeTranslator(&translator);

        QStyleOptionViewItem option;
        option.rect = cell;
        const QRect statusRect = shown.delegate()->getRectExamineStatus(option, shown.index(0));
        // Both the German and the English texts are searched. A state drawn untranslated, or in
        // the wrong row, still shows up and fails the compare.
        bool found = false;
        for (const RecordingPaintDevice::Text& text : device.texts) {
            if (text.text == "Wartet" || text.text == "Abgelehnt" || text.text == "Pending" || text.text == "NoPass") {
                QCOMPARE(text.text, drawn);
                QCOMPARE(text.pen, QColor(Qt::white));
                found = true;
            }
        }
        QCOMPARE(found, !drawn.isEmpty());
        // The status rectangle is null exactly when no state is drawn.
        QCOMPARE(statusRect.isNull(), drawn.isEmpty());
    }

    void statisticsStopAtTheFirstCountCutShort_data()
    {
        QTest::addColumn<QString>("cutAt");        // the count whose box the cell's edge crosses
        QTest::addColumn<QStringList>("counts");   // count texts drawn whole
        QTest::addColumn<int>("icons");            // statistics icons drawn
        QTest::addColumn<bool>("date");
        QTest::newRow("everything fits") << "" << QStringList{"7777777", "123456789", "5656565"} << 3 << true;
        // Once favourites are cut, only its icon is drawn. There are no whole counts and no date,
        // because drawing stops at the first count cut short.
        QTest::newRow("favourites cut") << "favourites" << QStringList{} << 1 << false;
        QTest::newRow("downloads cut") << "downloads" << QStringList{"7777777"} << 2 << false;
        QTest::newRow("comments cut") << "comments" << QStringList{"7777777", "123456789"} << 3 << false;
    }
    void statisticsStopAtTheFirstCountCutShort()
    {
        QFETCH(QString, cutAt);
        QFETCH(QStringList, counts);
        QFETCH(int, icons);
        QFETCH(bool, date);
        // A one-letter title and no description leave the counts and the date as the only other
        // texts. Seven- to nine-digit counts ensure half a box holds only part of them.
        ActItemData item = action(1, "W");
        item.actionDesciber.clear();
        item.actionCollectTime = 7777777;
        item.actionDownloadTime = 123456789;
        item.actionCommentTime = 5656565;
        ShownList shown({item});
        DownLoadItemDelegate* d = shown.delegate();
        const QModelIndex index = shown.index(0);
        const QRect cut = elementInAWideCell(d, index, cutAt);
        // The cell ends halfway into the count's box: room for a few digits and the ellipsis.
        const QRect cell = cut.isNull() ? QRect(0, 0, 2000, 76) : QRect(0, 0, cut.left() + cut.width() / 2, 76);

        RecordingPaintDevice device;
        paintRow(d, index, cell, device);
        QStringList whole;
        QStringList cutShort;
        // The title is skipped and whole counts and the date are sorted out. Whatever text is left
        // is a count drawn elided.
        for (const QString& text : device.textStrings()) {
            if (text == "W")
                continue;
            if (QStringList{"7777777", "123456789", "5656565"}.contains(text))
                whole << text;
            else if (text != "2017-03-04")
                cutShort << text;
        }
        QCOMPARE(whole, counts);
        // The count the edge crosses is drawn elided; nothing after it is drawn.
        QCOMPARE(cutShort.size(), cutAt.isEmpty() ? 0 : 1);
        QCOMPARE(device.textStrings().contains("2017-03-04"), date);
        // The thumbnail plus the statistics icons.
        QCOMPARE(device.pictures.size(), 1 + icons);
    }

    // A cell that ends just before an element: the element is left out, never drawn into a
    // rectangle turned inside out (which shows mirrored right of the cell, under the hover
    // buttons). Rendered for real; every pixel right of the cell keeps the background.
    void nothingIsDrawnPastTheCellsEdge_data()
    {
        QTest::addColumn<QString>("endsBefore");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("the title") << "title" << "";
        QTest::newRow("the scheme tag") << "scheme" << "Summer";
        QTest::newRow("the favourites icon") << "favourites icon" << "";
        QTest::newRow("the downloads icon") << "downloads icon" << "";
        QTest::newRow("the comment icon") << "comment icon" << "";
    }
    void nothingIsDrawnPastTheCellsEdge()
    {
        QFETCH(QString, endsBefore);
        QFETCH(QString, scheme);
        ShownList shown({action(1, "W", scheme)});
        DownLoadItemDelegate* d = shown.delegate();
        const QModelIndex index = shown.index(0);
        // The element's place is taken from the 2000-pixel cell, so a null result here would mean
        // an unknown name in the data.
        const QRect next = elementInAWideCell(d, index, endsBefore);
        QVERIFY(next.isValid());
        // The cell's last column lies 3 pixels left of where the element starts.
        const QRect cell(0, 0, next.left() - 2, 76);

        const QColor background(0x12, 0x34, 0x56);
        // The image is 80 pixels wider than the cell, so anything drawn past its edge lands in the
        // image. Any pixel that differs from the background counts as painted.
        QImage image(cell.width() + 80, 76, QImage::Format_ARGB32);
        image.fill(background);
        {
            QStyleOptionViewItem option;
            option.rect = cell;
            QPainter painter(&image);
            d->paint(&painter, option, index);
        }
        // The rendered row is kept, named after the element with spaces turned into underscores.
        NelvoTest::saveArtifact(image, "action_row_cut_before_" + QString(endsBefore).replace(' ', '_') + ".png");
        int inside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Every column right of cell.right() must keep the background; changed pixels
                // inside the cell are only counted.
                if (x > cell.right())
                    QVERIFY2(image.pixelColor(x, y) == background, qPrintable(QString("drawn at %1,%2").arg(x).arg(y)));
                else if (image.pixelColor(x, y) != background)
                    ++inside;
            }
        }
        // The row itself was painted.
        QVERIFY(inside > 0);
    }

    void aDateThatDoesNotParseIsLeftOut()
    {
        ActItemData item = action(1, "Wave");
        item.actionDate = QStringLiteral("yesterday");
        ShownList shown({item});
        RecordingPaintDevice device;
        // The cell is wide enough for every element, so the date is the only thing that can be
        // missing.
        paintRow(shown.delegate(), shown.index(0), QRect(0, 0, 400, 76), device);
        const QStringList texts = device.textStrings();
        QVERIFY(texts.contains("56"));
        // The comment count is the last text drawn, so an unparsable date is dropped rather than
        // drawn as it stands.
        QCOMPARE(texts.last(), QStringLiteral("56"));
    }

    void rowTextsAndColours()
    {
        ShownList shown({action(1, "Wave", "Summer")});
        RecordingPaintDevice device;
        paintRow(shown.delegate(), shown.index(0), QRect(0, 0, 400, 76), device);
        QMap<QString, QColor> pens;
        // Keyed by text, so each text keeps the pen it was last drawn with.
        for (const RecordingPaintDevice::Text& text : device.texts)
            pens.insert(text.text, text.pen);
        // The title and the description are light grey, while the scheme tag, the counts and the
        // date are white.
        QCOMPARE(pens.value("Wave"), QColor("#d3d3d3"));
        QCOMPARE(pens.value("Summer"), QColor("#ffffff"));
        QCOMPARE(pens.value("A description"), QColor("#d3d3d3"));
        QCOMPARE(pens.value("1234"), QColor(Qt::white));
        QCOMPARE(pens.value("2017-03-04"), QColor(Qt::white));
    }

    void aHoveredRowIsFilledWithItsBackground()
    {
        ShownList shown({action(1, "Wave")});
        RecordingPaintDevice device;
        paintRow(shown.delegate(), shown.index(0), QRect(0, 0, 400, 76), device);
        // A row without a background set is not filled.
        QVERIFY(device.fills.isEmpty());
        shown.list.setItemBackground(0, QColor("#4b4b4b"));
        paintRow(shown.delegate(), shown.index(0), QRect(0, 0, 400, 76), device);
        // The device is not cleared between the two paints, and the first paint had no fill. A
        // count of 1 means the second paint filled exactly once, over the whole cell.
        QCOMPARE(device.fills.size(), 1);
        QCOMPARE(device.fills.first().rect, QRectF(0, 0, 400, 76));
        QCOMPARE(device.fills.first().brush.color(), QColor("#4b4b4b"));
    }

    void thumbnailFallsBackAndAStoredThumbnailShowsAtTheNextPaint()
    {
        ActItemData item = action(1, "Wave");
        // The thumbnail path names a file that does not exist yet.
        item.actionHeadUrl = m_pictures.filePath("later.png");
        ShownList shown({item});
        RecordingPaintDevice device;
        const QRect cell(0, 0, 400, 76);

        // Missing: the default thumbnail of the resource folder.
        paintRow(shown.delegate(), shown.index(0), cell, device);
        // The thumbnail is drawn into the 60-square place 8 pixels in from the cell's corner.
        QCOMPARE(device.pictures.first().target, QRectF(8, 8, 60, 60));
        // The expected colour is taken the way the recorded picture is compared: the default image
        // scaled to the 60x60 target and sampled at its middle, (30,30).
        const QColor fallback = QImage(CConfigs::getLocalResPath("DefaultImage.jpg"))
                                    .scaled(60, 60)
                                    .pixelColor(30, 30);
        QCOMPARE(device.pictures.first().centre, fallback);

        // Stored meanwhile by the client: the next paint shows it, and again when rewritten.
        writeThumbnail("later.png", Qt::red, QSize(40, 40));
        // Cleared so that first() is this paint's thumbnail, not an earlier one.
        device.clear();
        paintRow(shown.delegate(), shown.index(0), cell, device);
        QCOMPARE(device.pictures.first().centre, QColor(Qt::red));
        writeThumbnail("later.png", Qt::green, QSize(48, 48));
        device.clear();
        paintRow(shown.delegate(), shown.index(0), cell, device);
        QCOMPARE(device.pictures.first().centre, QColor(Qt::green));

        // A file that is no picture: the default again.
        NelvoTest::writeFile(item.actionHeadUrl, "not a picture");
        device.clear();
        paintRow(shown.delegate(), shown.index(0), cell, device);
        QCOMPARE(device.pictures.first().centre, fallback);
    }

    void pressesOnThumbnailAndCommentIcon_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("previews");
        QTest::addColumn<int>("comments");
        QTest::newRow("thumbnail centre") << "icon centre" << 1 << 0;
        // Both corners of the thumbnail count as presses on it. One pixel past its last column
        // does not.
        QTest::newRow("thumbnail top-left edge") << "icon topLeft" << 1 << 0;
        QTest::newRow("thumbnail bottom-right edge") << "icon bottomRight" << 1 << 0;
        QTest::newRow("just right of the thumbnail") << "icon outside" << 0 << 0;
        QTest::newRow("comment icon") << "comment centre" << 0 << 1;
        QTest::newRow("title") << "title centre" << 0 << 0;
        QTest::newRow("description") << "description centre" << 0 << 0;
        QTest::newRow("favourites icon") << "praise centre" << 0 << 0;
        QTest::newRow("downloads icon") << "download centre" << 0 << 0;
        // The button column is in the same row, so neither signal may fire there.
        QTest::newRow("the button column") << "button column" << 0 << 0;
    }
    void pressesOnThumbnailAndCommentIcon()
    {
        QFETCH(QString, where);
        QFETCH(int, previews);
        QFETCH(int, comments);
        // The press is on the second row, so the relayed id of 2 shows the list reports the
        // pressed row, not the first.
        ShownList shown({action(1, "Wave"), action(2, "Bow")});
        // Clicks sent before the window is exposed may not reach the viewport.
        QVERIFY(QTest::qWaitForWindowExposed(&shown.list));
        DownLoadItemDelegate* d = shown.delegate();
        const QStyleOptionViewItem option = shown.option(1);
        const QModelIndex index = shown.index(1);
        const QRect icon = d->getRectActionIcon(option, index);
        QPoint point;
        if (where == "icon centre") point = icon.center();
        else if (where == "icon topLeft") point = icon.topLeft();
        else if (where == "icon bottomRight") point = icon.bottomRight();
        else if (where == "icon outside") point = QPoint(icon.right() + 1, icon.center().y());
        else if (where == "comment centre") point = d->getRectCommentIcon(option, index).center();
        else if (where == "title centre") point = d->getRectActionTitle(option, index).center();
        else if (where == "description centre") point = d->getRectActionDescription(option, index).center();
        else if (where == "praise centre") point = d->getRectPraiseIcon(option, index).center();
        else if (where == "download centre") point = d->getRectDownloadIcon(option, index).center();
        else point = ListTest::cellCentre(shown.table(), 1, 2);

        QSignalSpy listSpy(&shown.list, &IActionListItemPreview::SigActionPreviewClicked);
        QSignalSpy previewSpy(d, &DownLoadItemDelegate::SigActionPreviewClicked);
        QSignalSpy commentSpy(d, &DownLoadItemDelegate::sigOnActionCommentIconClicked);
        // Points come from the delegate's rectangles, which share the viewport's coordinates
        // because the option came from visualRect.
        QTest::mouseClick(shown.table()->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QCOMPARE(previewSpy.count(), previews);
        QCOMPARE(commentSpy.count(), comments);
        // The list relays both as one signal, carrying the row's action.
        QCOMPARE(listSpy.count(), previews + comments);
        if (!listSpy.isEmpty())
            QCOMPARE(listSpy.first().first().value<ActItemData>().actionId, 2);
    }

    void thePointerShapeIsTheViewportsAndNeverStacks()
    {
        ShownList shown({action(1, "Wave")});
        QVERIFY(QTest::qWaitForWindowExposed(&shown.list));
        DownLoadItemDelegate* d = shown.delegate();
        const QStyleOptionViewItem option = shown.option(0);
        const QModelIndex index = shown.index(0);
        const QPoint onThumbnail = d->getRectActionIcon(option, index).center();
        const QPoint onComment = d->getRectCommentIcon(option, index).center();
        const QPoint onTitle = d->getRectActionTitle(option, index).center();
        QWidget* viewport = shown.table()->viewport();
        // The moves alternate between shapes, so each move must set the shape again rather than
        // keep the last one.
        const QList<QPair<QPoint, Qt::CursorShape>> moves = {
            {onThumbnail, Qt::PointingHandCursor}, {onTitle, Qt::ArrowCursor}, {onComment, Qt::PointingHandCursor},
            {onTitle, Qt::ArrowCursor}};
        // There are 25 rounds of four moves, 100 moves in all. The shape must still follow each
        // move at the end, and no override cursor may be left set.
        for (int round = 0; round < 25; ++round) {
            for (const auto& move : moves) {
                ListTest::moveMouse(shown.table(), move.first);
                QCOMPARE(viewport->cursor().shape(), move.second);
            }
        }
        // A press on the thumbnail is no move: the arrow, as on the rest of the row.
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, onThumbnail);
        QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, onComment);
        QCOMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
        // The shape is set on the viewport itself, so the application has no override cursor to
        // undo.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

// The test class declares Q_OBJECT in this source file, so the moc output is included below.
NELVO_TEST_MAIN(TestDownLoadItemDelegate)
#include "tst_downloaditemdelegate.moc"
