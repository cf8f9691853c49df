// The comment rows: their rectangles as the view lays them out, rows that grow with their
// wrapped text, the reply icon's press and cursor, the author picture (the default head, the
// stored picture once it exists, never a folder) cut to a disc, and rows of other kinds.
#include "CCommentTreeView.h"
#include "CConfigs.h"
#include "CommentItemDelegate.h"
#include "CommentTestSupport.h"
#include "CommonConstants.h"
#include "NelvoTest.h"

#include <QDir>
#include <QSignalSpy>

namespace {

// Copies the application font at a pixel size; the expected metrics use 18 for the name, 16 for
// the text and 14 for the time.
QFont pixelFont(int size)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    return font;
}

// Every record gets the same reply time, so the expected time width is the same for all rows. The
// icon path is empty unless one is given.
UserCommentItem item(quint64 id, const QString& name, const QString& text, const QString& icon = QString())
{
    UserCommentItem record;
    record.setReplyId(id);
    record.setReplierName(name);
    record.setReplyMessage(text);
    record.setReplyTime(QStringLiteral("2021-03-04 10:00:00"));
    record.setReplierIcon(icon);
    return record;
}

// Joins "word0" to "word<count-1>" with spaces; a count of 0 gives an empty string.
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("word%1").arg(i);
    return list.join(QLatin1Char(' '));
}

// A comment tree as the comment section builds it: the model's parent is the view.
struct Tree
{
    // The model and delegate are QObject children of the view, so the view deletes them and the
    // struct must not.
    CCommentTreeView view;
    QStandardItemModel* model = new QStandardItemModel(&view);
    CommentItemDelegate* delegate = new CommentItemDelegate(&view);

    // Mouse tracking makes moves without a pressed button reach the view, which the cursor test
    // relies on.
    explicit Tree(int width = 600, int height = 400)
    {
        view.setHeaderHidden(true);
        view.setRootIsDecorated(false);
        view.setSelectionMode(QAbstractItemView::NoSelection);
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        view.setMouseTracking(true);
        view.setItemDelegate(delegate);
        view.setModel(model);
        view.resize(width, height);
    }
    // Builds the style option the view would pass for the index: its rect comes from visualRect
    // and its widget is the view. The delegate's rectangle getters are given this option.
    QStyleOptionViewItem option(const QModelIndex& index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(view.viewport());
        option.rect = view.visualRect(index);
        option.widget = &view;
        return option;
    }
    // expandAll runs after showing so that reply rows get geometry; processEvents lets the layout
    // settle before rectangles are read.
    void show()
    {
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.expandAll();
        QApplication::processEvents();
    }
    // The colour at the centre of a row's author picture, as painted.
    QRgb iconCentre(const QModelIndex& index)
    {
        const QRect icon = delegate->getRectReplierIcon(option(index), index);
        // Grabbing the viewport repaints it, so the sampled pixel reflects the delegate's current
        // drawing.
        return view.viewport()->grab().toImage().pixel(icon.center());
    }
};

// Writes a solid 40x40 PNG and returns its path; whether the save succeeded is not checked.
QString writePng(const QString& path, const QColor& colour)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

} // namespace

class TestCommentItemDelegate : public QObject
{
    Q_OBJECT

private slots:
    void rectanglesOfARow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left"); // where the view places the row
        QTest::newRow("a name") << QStringLiteral("Ann") << 0;
        QTest::newRow("an empty name: only the colon and blank") << QString() << 0;
        QTest::newRow("a reply indented by the tree") << QStringLiteral("Bob") << 20;
    }
    void rectanglesOfARow()
    {
        QFETCH(QString, name);
        QFETCH(int, left);
        Tree tree;
        // The indentation is the only thing that moves a reply: with a hidden header and no root
        // decoration, a top-level row starts at 0 and a depth-1 row starts at `left`.
        tree.view.setIndentation(left);
        auto* parent = CommentTest::commentRow(item(1, QStringLiteral("Top"), QStringLiteral("first")));
        tree.model->appendRow(parent);
        QModelIndex index = tree.model->index(0, 0);
        if (left > 0) {
            parent->appendRow(CommentTest::commentRow(item(2, name, QStringLiteral("a short reply"))));
            tree.view.expandAll();
            index = tree.model->index(0, 0, index);
        } else {
            // In the top-level case the row's comment data is replaced with the second record, so
            // both cases measure a record named `name`.
            tree.model->setData(index, QVariant::fromValue(item(2, name, QStringLiteral("a short reply"))),
                                ActionRow::CommentRole);
        }
        const QStyleOptionViewItem option = tree.option(index);
        QCOMPARE(option.rect.left(), left);
        const int top = option.rect.top();

        // The author picture is 38x38 at the row's top-left. The name starts 47 pixels further
        // right, and its width is the advance of the name plus ": " plus 3.
        QCOMPARE(tree.delegate->getRectReplierIcon(option, index), QRect(left, top, 38, 38));
        const QRect replier = tree.delegate->getRectReplier(option, index);
        const QFontMetrics nameMetrics(pixelFont(18));
        QCOMPARE(replier.left(), left + 47);
        QCOMPARE(replier.top(), top);
        QCOMPARE(replier.width(), nameMetrics.horizontalAdvance(name + QStringLiteral(": ")) + 3);
        QCOMPARE(replier.height(), nameMetrics.height());

        // The text starts on the name's line, right after the name.
        const QRect content = tree.delegate->getRectCommentContent(option, index);
        // QRect::right() is left + width - 1, so the text starts on the name rectangle's last
        // column.
        QCOMPARE(content.topLeft(), QPoint(replier.right(), top));
        QCOMPARE(content.height(), QFontMetrics(pixelFont(16)).height());

        // The time lies under the text, level with the name; the reply icon after it.
        const QRect time = tree.delegate->getRectReplyTime(option, index);
        // The time sits one pixel left of the name and 10 pixels below the text's bottom; its
        // width is the time string's advance plus 10.
        QCOMPARE(time.topLeft(), QPoint(replier.left() - 1, content.bottom() + 10));
        QCOMPARE(time.width(), QFontMetrics(pixelFont(14)).horizontalAdvance("2021-03-04 10:00:00") + 10);
        // The reply icon is 16x14 and starts 10 pixels right of the time.
        QCOMPARE(tree.delegate->getRectReplyIcon(option, index), QRect(time.right() + 10, time.top(), 16, 14));
    }

    void rowsGrowWithTheirWrappedText_data()
    {
        QTest::addColumn<int>("viewWidth");
        QTest::addColumn<int>("wordCount");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("one line") << 600 << 3 << false;
        QTest::newRow("no text: never lower than 58") << 600 << 0 << false;
        QTest::newRow("a long text wraps and the row grows") << 600 << 60 << true;
        QTest::newRow("a narrow view wraps a shorter text") << 300 << 12 << true;
    }
    void rowsGrowWithTheirWrappedText()
    {
        QFETCH(int, viewWidth);
        QFETCH(int, wordCount);
        QFETCH(bool, wraps);
        Tree tree(viewWidth);
        tree.model->appendRow(CommentTest::commentRow(item(1, QStringLiteral("Ann"), words(wordCount))));
        const QModelIndex index = tree.model->index(0, 0);
        const QStyleOptionViewItem option = tree.option(index);
        const QRect replier = tree.delegate->getRectReplier(option, index);
        const QRect content = tree.delegate->getRectCommentContent(option, index);
        const QRect time = tree.delegate->getRectReplyTime(option, index);
        const int lineHeight = QFontMetrics(pixelFont(16)).height();

        // Within the view's width less 120 pixels, counted from the row's left.
        QVERIFY(content.right() <= viewWidth - 120 + option.rect.left());
        QCOMPARE(content.height() > lineHeight, wraps);
        const QSize hint = tree.delegate->sizeHint(option, index);
        // The height is max(58, text + time + 30). For example, a one-line text 20 high with a
        // 20-high time gives 70, while no text still gives 58.
        QCOMPARE(hint.height(), qMax(58, content.height() + time.height() + 30));
        if (wordCount == 0)
            QCOMPARE(hint.height(), 58);
        if (time.isValid())
            QCOMPARE(hint.width(), 37 + (replier.width() - 1) + 12 + qMax(content.width(), time.width() + 26));

        // The view sizes the row by it.
        tree.show();
        // The shown view gives the row exactly the hint's height.
        QCOMPARE(tree.view.visualRect(index).height(), hint.height());
    }

    void aPressOnTheReplyIconReportsTheComment_data()
    {
        QTest::addColumn<int>("buttonValue");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("reported");
        // Any mouse button on the reply icon reports the comment; presses on the text or the name
        // report nothing.
        QTest::newRow("left button on the icon") << int(Qt::LeftButton) << "icon" << true;
        QTest::newRow("right button on the icon") << int(Qt::RightButton) << "icon" << true;
        QTest::newRow("middle button on the icon") << int(Qt::MiddleButton) << "icon" << true;
        QTest::newRow("on the text") << int(Qt::LeftButton) << "text" << false;
        QTest::newRow("on the name") << int(Qt::LeftButton) << "name" << false;
    }
    void aPressOnTheReplyIconReportsTheComment()
    {
        QFETCH(int, buttonValue);
        const auto button = Qt::MouseButton(buttonValue);
        QFETCH(QString, where);
        QFETCH(bool, reported);
        Tree tree;
        tree.model->appendRow(CommentTest::commentRow(item(11, QStringLiteral("Ann"), QStringLiteral("first"))));
        // The id 4000000000 exceeds the signed 32-bit range, so the check below shows it travels
        // as qulonglong without truncation.
        tree.model->appendRow(CommentTest::commentRow(item(4000000000ULL, QStringLiteral("Bob"), QStringLiteral("second"))));
        tree.show();
        // The second row is pressed, so the delegate must report the row under the press, not the
        // first row.
        const QModelIndex index = tree.model->index(1, 0);
        const QStyleOptionViewItem option = tree.option(index);
        QRect target = tree.delegate->getRectReplyIcon(option, index);
        if (where == "text")
            target = tree.delegate->getRectCommentContent(option, index);
        else if (where == "name")
            target = tree.delegate->getRectReplier(option, index);
        QSignalSpy replies(tree.delegate, &CommentItemDelegate::sigOnReplyClicked);
        QTest::mousePress(tree.view.viewport(), button, Qt::NoModifier, target.center());
        QTest::mouseRelease(tree.view.viewport(), button, Qt::NoModifier, target.center());
        QCOMPARE(replies.count(), reported ? 1 : 0);
        if (reported) {
            QCOMPARE(replies.first().at(0).value<qulonglong>(), 4000000000ULL);
            QCOMPARE(replies.first().at(1).toString(), QStringLiteral("Bob"));
        }
    }

    void thePointingHandOnlyOverTheReplyIcon()
    {
        Tree tree;
        tree.model->appendRow(CommentTest::commentRow(item(1, QStringLiteral("Ann"), QStringLiteral("first"))));
        tree.show();
        const QModelIndex index = tree.model->index(0, 0);
        const QStyleOptionViewItem option = tree.option(index);
        QTest::mouseMove(tree.view.viewport(), tree.delegate->getRectReplyIcon(option, index).center());
        // QTRY_COMPARE waits because the cursor changes in response to the move events, not
        // synchronously.
        QTRY_COMPARE(tree.view.viewport()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(tree.view.viewport(), tree.delegate->getRectCommentContent(option, index).center());
        QTRY_COMPARE(tree.view.viewport()->cursor().shape(), Qt::ArrowCursor);
        // No application-wide cursor is stacked.
        QVERIFY(!QApplication::overrideCursor());
    }

    // A row whose MarkerRole is "CustomDownLoadItem" is not treated as a comment even though it
    // carries one. Its rectangles are null, its size hint equals the base delegate's, and presses
    // every 8 pixels across its first 200 pixels report nothing.
    void otherRowsAreLeftToTheBaseDelegate()
    {
        Tree tree;
        auto* plain = new QStandardItem(QStringLiteral("plain"));
        plain->setData(QStringLiteral("CustomDownLoadItem"), ActionRow::MarkerRole);
        plain->setData(QVariant::fromValue(item(3, QStringLiteral("Ann"), QStringLiteral("hidden"))),
                       ActionRow::CommentRole);
        tree.model->appendRow(plain);
        tree.show();
        const QModelIndex index = tree.model->index(0, 0);
        const QStyleOptionViewItem option = tree.option(index);
        QVERIFY(tree.delegate->getRectReplierIcon(option, index).isNull());
        QVERIFY(tree.delegate->getRectReplyIcon(option, index).isNull());
        QStyledItemDelegate base;
        QCOMPARE(tree.delegate->sizeHint(option, index), base.sizeHint(option, index));
        QSignalSpy replies(tree.delegate, &CommentItemDelegate::sigOnReplyClicked);
        for (int x = 0; x < 200; x += 8)
            QTest::mousePress(tree.view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, option.rect.center().y()));
        QCOMPARE(replies.count(), 0);
    }

    void theAuthorPictureFallsBackToTheDefaultHead_data()
    {
        QTest::addColumn<QString>("icon"); // "stored", "missing", "folder", "empty"
        QTest::addColumn<bool>("stored");
        QTest::newRow("a stored picture") << "stored" << true;
        QTest::newRow("no file yet") << "missing" << false;
        QTest::newRow("a folder is no picture") << "folder" << false;
        QTest::newRow("no address") << "empty" << false;
    }
    void theAuthorPictureFallsBackToTheDefaultHead()
    {
        QFETCH(QString, icon);
        QFETCH(bool, stored);
        // The pictures live in the local preview folder. The file is removed first so a previous
        // run cannot leave a stored picture behind.
        const QString folder = CConfigs::getLocalPreviewImgDir();
        const QString file = folder + QStringLiteral("/author-red.png");
        QFile::remove(file);
        if (stored)
            writePng(file, Qt::red);
        QString path = file;
        // In the "folder" case the path names an existing directory, which must not count as a
        // picture.
        if (icon == "folder")
            path = folder;
        else if (icon == "empty")
            path.clear();

        const QImage head = QImage(CConfigs::getLocalResPath(VEX_LOGIN_HEAD_IMAGE));
        if (head.isNull())
            QFAIL("the default head picture of the resource folder does not load");
        // The default head is scaled to the drawn 38x38 size and sampled at its centre (19, 19)
        // for comparison.
        const QRgb headCentre = head.scaled(38, 38, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(19, 19);

        Tree tree;
        tree.model->appendRow(CommentTest::commentRow(item(1, QStringLiteral("Ann"), QStringLiteral("hi"), path)));
        tree.show();
        const QRgb centre = tree.iconCentre(tree.model->index(0, 0));
        if (stored)
            QVERIFY2(CommentTest::near(centre, qRgb(255, 0, 0)), qPrintable(QColor(centre).name()));
        else
            QVERIFY2(CommentTest::near(centre, headCentre), qPrintable(QColor(centre).name()));
    }

    // The picture is missing at the first paint and written afterwards. The next grab repaints and
    // must show it, so the fallback is not kept for that path.
    void aPictureStoredLaterShowsAtTheNextRepaint()
    {
        const QString file = CConfigs::getLocalPreviewImgDir() + QStringLiteral("/author-late.png");
        QFile::remove(file);
        Tree tree;
        tree.model->appendRow(CommentTest::commentRow(item(1, QStringLiteral("Ann"), QStringLiteral("hi"), file)));
        tree.show();
        const QModelIndex index = tree.model->index(0, 0);
        QVERIFY(!CommentTest::near(tree.iconCentre(index), qRgb(0, 0, 255)));
        writePng(file, Qt::blue);
        QVERIFY(CommentTest::near(tree.iconCentre(index), qRgb(0, 0, 255)));
    }

    void theRoundPictureCoversTheDiscAndClearsTheCorners()
    {
        CommentItemDelegate delegate;
        // A wide picture is stretched over the whole disc, not fitted into it.
        QPixmap picture(100, 40);
        picture.fill(Qt::green);
        // getRoundImage replaces the pixmap in place, so the 100x40 picture becomes 38x38.
        delegate.getRoundImage(picture, QSize(38, 38));
        const QImage round = picture.toImage();
        QCOMPARE(round.size(), QSize(38, 38));
        QCOMPARE(qAlpha(round.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(round.pixel(37, 37)), 0);
        // (19, 4) and (19, 33) lie within the disc's radius of 19 but outside the rows a fitted
        // 38x15 picture would cover. They can only be opaque green if the picture is stretched
        // over the whole disc.
        for (const QPoint& inside : {QPoint(19, 19), QPoint(19, 4), QPoint(19, 33)}) {
            QCOMPARE(qAlpha(round.pixel(inside)), 255);
            QVERIFY(CommentTest::near(round.pixel(inside), qRgb(0, 255, 0)));
        }
    }

    void theWidgetOfTheModel()
    {
        Tree tree(420, 300);
        tree.model->appendRow(CommentTest::commentRow(item(1, QStringLiteral("Ann"), QStringLiteral("hi"))));
        const QModelIndex index = tree.model->index(0, 0);
        // With the view as the model's parent, the size is the view's, 420x300; a model without a
        // parent gives 0x0 whatever the option's rect.
        QCOMPARE(tree.delegate->getWidgetSize(tree.option(index), index), QSize(420, 300));
        QStandardItemModel orphan;
        orphan.appendRow(CommentTest::commentRow(item(1, QStringLiteral("Ann"), QStringLiteral("hi"))));
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, 58);
        QCOMPARE(tree.delegate->getWidgetSize(option, orphan.index(0, 0)), QSize(0, 0));
    }
};

// Expands to the test program's main function for this class.
NELVO_TEST_MAIN(TestCommentItemDelegate)
#include "tst_commentitemdelegate.moc"
