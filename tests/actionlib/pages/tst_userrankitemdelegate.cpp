// The ranking rows: geometry for narrow and wide tables, medals, numbers and hot icons by
// place, the uploader's picture as a disc, the separator, elision of the hot value, and
// which presses report the ranked action.
#include "ActionLibResources.h"
#include "ActionRowRoles.h"
#include "CConfigs.h"
#include "CommonConstants.h"
#include "ListConstants.h"
#include "NelvoTest.h"
#include "PromotionTestSupport.h"
#include "UserRankItemDelegate.h"

#include <QHeaderView>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

// Each image that paintRow and iconOnBackground make starts filled with this colour. A pixel that
// still equals it counts as not drawn by the delegate, which is how the separator, disc, hot-value
// and background-role tests tell drawn from untouched.
const QColor kBackground(QStringLiteral("#4f4f4f"));

// The defaults keep name, action name, sort and hot value the same for every row, so a test
// changes only the place or the one field it examines.
UserRankItem rankRow(int place, int actionId = 11, const QString& userName = QStringLiteral("Lena"),
                     const QString& actionName = QStringLiteral("Moon walk"), qint64 hot = 4321)
{
    UserRankItem row;
    row.rankOrder = place;
    row.actItemData.actionId = actionId;
    row.actItemData.userName = userName;
    row.actItemData.actionName = actionName;
    row.actItemData.actionSonType = eTypeDance;
    row.actItemData.hostSum = hot;
    return row;
}

// The row travels in RankRole and the marker in MarkerRole. Only the download marker makes the
// delegate lay out a ranking row; unmarkedRowsAreLeftToTheBaseDelegate shows that an empty marker,
// the comment marker or a different string gives null rectangles.
QTableWidgetItem* rankCell(const UserRankItem& row, const QString& marker = ActionRow::downloadMarker())
{
    auto* item = new QTableWidgetItem;
    item->setData(ActionRow::MarkerRole, marker);
    item->setData(ActionRow::RankRole, QVariant::fromValue(row));
    return item;
}

// A ranking table as the promotion page sets it up, W pixels wide.
struct RankTable
{
    // The table is declared before the delegate, so it already exists when the constructor passes
    // &table as the delegate's parent. As that QObject parent, the table also deletes the
    // delegate.
    QTableWidget table;
    UserRankItemDelegate* delegate;

    explicit RankTable(int width)
        : delegate(new UserRankItemDelegate(&table))
    {
        table.setColumnCount(1);
        table.setItemDelegate(delegate);
        table.setFrameShape(QFrame::NoFrame);
        table.setShowGrid(false);
        table.horizontalHeader()->setVisible(false);
        table.verticalHeader()->setVisible(false);
        table.setEditTriggers(QAbstractItemView::NoEditTriggers);
        table.setSelectionMode(QAbstractItemView::NoSelection);
        table.setMouseTracking(true);
        table.resize(width, 400);
    }
    // resizeRowToContents and resizeColumnToContents size the row and column from the delegate's
    // sizeHint. A marked row therefore comes out 67 high and the column 574 wide whatever the
    // table width, which geometryFollowsTheTableWidth checks. Each call re-sizes the column over
    // all rows added so far.
    void add(QTableWidgetItem* item)
    {
        const int row = table.rowCount();
        table.insertRow(row);
        table.setItem(row, 0, item);
        table.resizeRowToContents(row);
        table.resizeColumnToContents(0);
    }
    QModelIndex index(int row) const { return table.model()->index(row, 0); }
    // The getters and paint take this option with index(row). Its rect carries the row's own y
    // offset, so getter results are in table coordinates.
    QStyleOptionViewItem option(int row) const { return PromotionTest::cellOption(&table, row, 0); }
    // The row painted alone into an image of the table's width.
    QImage paintRow(int row) const
    {
        QStyleOptionViewItem opt = option(row);
        // The third row's rect starts at y = 134 (two rows of 67). Moving it to 0 lets the image
        // be one row high and still hold the whole row. Rectangles compared against the image must
        // therefore come from row 0, or be shifted by the same amount.
        opt.rect.moveTopLeft(QPoint(0, 0));
        // The image is as wide as the table, not the column. For a 400-wide table the 574-wide row
        // is clipped at x = 399.
        QImage image(table.width(), opt.rect.height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(kBackground);
        QPainter painter(&image);
        delegate->paint(&painter, opt, index(row));
        return image;
    }
};

// Mean absolute difference of the colour channels of two equally sized pictures.
double difference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size() || x.isNull())
        return 1e9;
    double sum = 0;
    for (int j = 0; j < x.height(); ++j) {
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    // Alpha is ignored; the sum is averaged over three channels and all pixels. Example: two
    // images that differ only by 255 in red everywhere give 255 / 3 = 85, far above the 2.0 "same"
    // and 10.0 "different" bounds used in iconsByPlace.
    return sum / (3.0 * x.width() * x.height());
}

// A picture file scaled into a rectangle of the given size on the row background.
QImage iconOnBackground(const QString& path, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    QPainter painter(&image);
    QPixmap pixmap(path);
    painter.drawPixmap(image.rect(), pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return image;
}

// Which of the candidate pictures the region shows (its index), by the smallest difference.
int closest(const QImage& region, const QStringList& candidates)
{
    int best = -1;
    double bestDifference = 1e9;
    for (int i = 0; i < candidates.size(); ++i) {
        const double d = difference(region, iconOnBackground(candidates.at(i), region.size()));
        if (d < bestDifference) {
            bestDifference = d;
            best = i;
        }
    }
    return best;
}

// Both rect edges are inclusive (top to bottom, left to right), and each channel may be off by up
// to tolerance. Example: #c0c0c0 with tolerance 12 accepts 180 to 204 in each of red, green and
// blue. The scan stops at the first matching pixel.
bool hasColour(const QImage& image, const QRect& rect, const QColor& colour, int tolerance)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

// The comparison is exact, so even one anti-aliased edge pixel inside rect makes the region count
// as drawn.
bool onlyBackground(const QImage& image, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixelColor(x, y) != kBackground)
                return false;
        }
    }
    return true;
}

} // namespace

class TestUserRankItemDelegate : public QObject
{
    Q_OBJECT
private:
    // The folder is removed together with the test object. It holds the uploader picture written
    // in initTestCase.
    QTemporaryDir m_dir;
    QString m_redPicture;

private slots:
    void initTestCase()
    {
        // The resources are registered first, so the icon paths checked below resolve to real
        // pictures.
        initActionLibResources();
        QVERIFY(m_dir.isValid());
        // The picture is a solid red square larger than the 50 x 50 disc, so its centre stays pure
        // red after scaling. uploaderPictureIsADisc compares against exactly QColor(Qt::red).
        QImage red(80, 80, QImage::Format_RGB32);
        red.fill(Qt::red);
        m_redPicture = m_dir.filePath(QStringLiteral("uploader.png"));
        QVERIFY(red.save(m_redPicture));
        // Every icon the picture tests match against must load. Otherwise closest and difference
        // would be comparing against plain background and fail with misleading numbers.
        for (const QString& icon : {Constants::ICON_MEDAL_1, Constants::ICON_MEDAL_2, Constants::ICON_MEDAL_3,
                                    Constants::ICON_HOT_1, Constants::ICON_HOT_2, Constants::ICON_HOT_3,
                                    Constants::ICON_HOT_OTHER, QStringLiteral(":/res/images/head_mask.png")})
            QVERIFY2(!QPixmap(icon).isNull(), qPrintable(icon));
        // The default head picture is read from the local resource folder, not from Qt resources.
        // uploaderPictureIsADisc compares the painted disc with its centre pixel.
        if (QPixmap(CConfigs::getLocalResPath(VEX_LOGIN_HEAD_IMAGE)).isNull())
            QFAIL("the default head picture is missing from the resource folder");
    }

    // Expected values: m = 25 below 575, else floor((W - 424) / 5); R = W; the hot icon at
    // R - m - 144, the hot value 8 right of its right edge (23 further); the place at (m, T + 16), the picture 8 right
    // of the place's right edge at (m + 37, T + 8), the name 8 right of the picture at m + 94.
    void geometryFollowsTheTableWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("row");
        QTest::addColumn<QRect>("rank");
        QTest::addColumn<QRect>("userIcon");
        QTest::addColumn<int>("nameLeft");
        QTest::addColumn<QRect>("hotIcon");
        QTest::addColumn<int>("hotValueLeft");
        QTest::addColumn<int>("rightPadding");

        // The column is still 574 wide here, so R is 574 and every value equals the 574 row: 574 -
        // 25 - 144 = 405, and 405 + 23 = 428.
        QTest::newRow("400, narrower than a row") << 400 << 0 << QRect(25, 16, 30, 30) << QRect(62, 8, 50, 50)
                                                   << 119 << QRect(405, 21, 16, 24) << 428 << 100;
        QTest::newRow("574") << 574 << 0 << QRect(25, 16, 30, 30) << QRect(62, 8, 50, 50) << 119
                             << QRect(405, 21, 16, 24) << 428 << 100;
        // At W = 575: m = floor(151 / 5) = 30, and the hot icon is at 575 - 30 - 144 = 401. The
        // place is at 30, the picture at 30 + 37 = 67 and the name at 30 + 94 = 124.
        QTest::newRow("575") << 575 << 0 << QRect(30, 16, 30, 30) << QRect(67, 8, 50, 50) << 124
                             << QRect(401, 21, 16, 24) << 424 << 90;
        // At W = 1000: m = floor(576 / 5) = 115, and the hot icon is at 1000 - 115 - 144 = 741,
        // with the value at 741 + 23 = 764. The picture is at 115 + 37 = 152 and the name at 115 +
        // 94 = 209.
        QTest::newRow("1000") << 1000 << 0 << QRect(115, 16, 30, 30) << QRect(152, 8, 50, 50) << 209
                              << QRect(741, 21, 16, 24) << 764 << 345;
        // Row 2 starts at 2 x 67 = 134, so every y moves down by 134: the place at 150, the
        // picture at 142 and the hot icon at 155.
        QTest::newRow("1000, third row") << 1000 << 2 << QRect(115, 150, 30, 30) << QRect(152, 142, 50, 50) << 209
                                         << QRect(741, 155, 16, 24) << 764 << 345;
    }

    void geometryFollowsTheTableWidth()
    {
        QFETCH(int, width);
        QFETCH(int, row);
        QFETCH(QRect, rank);
        QFETCH(QRect, userIcon);
        QFETCH(int, nameLeft);
        QFETCH(QRect, hotIcon);
        QFETCH(int, hotValueLeft);
        QFETCH(int, rightPadding);

        RankTable t(width);
        // Rows up to and including the tested one are added, so index(row) exists and the option's
        // rect has its real y offset.
        for (int i = 0; i <= row; ++i)
            t.add(rankCell(rankRow(i + 1)));
        const QStyleOptionViewItem option = t.option(row);
        const QModelIndex index = t.index(row);
        QCOMPARE(option.rect.height(), 67);
        // The column stays 574 even at 1000, so the wider layout comes from the option's rect and
        // the table, not from the column width.
        QCOMPARE(t.table.columnWidth(0), 574);
        QCOMPARE(t.delegate->getRectRankIcon(option, index), rank);
        QCOMPARE(t.delegate->getRectUserIcon(option, index), userIcon);
        QCOMPARE(t.delegate->getRectUserName(option, index).left(), nameLeft);
        QCOMPARE(t.delegate->getRectUserName(option, index).top(), userIcon.top());
        QCOMPARE(t.delegate->getRectActionIcon(option, index).left(), nameLeft);
        QCOMPARE(t.delegate->getRectActionName(option, index).left(), nameLeft + 22);
        QCOMPARE(t.delegate->getRectHotIcon(option, index), hotIcon);
        QCOMPARE(t.delegate->getRectHotValue(option, index).left(), hotValueLeft);
        QCOMPARE(t.delegate->getRectHotValue(option, index).width(), 120);
        QCOMPARE(t.delegate->getPaddingValue(option, index, Constants::eDirectionRight), rightPadding);
        QCOMPARE(t.delegate->getPaddingValue(option, index, Constants::eDirectionLeft), rank.left());
        // The top-right point follows the wider of the table and the column: (574, top) at 400,
        // and (1000, top) at 1000.
        QCOMPARE(t.delegate->getPointTopRight(option, index), QPoint(qMax(width, 574), option.rect.top()));
    }

    // With no table behind the model, the 900-wide rect lays out like a 574-wide row with no
    // margin. The place sits at x = 0 and the hot icon at 574 - 0 - 144 = 430.
    void modelWithoutTableLaysOutForARow()
    {
        QStandardItemModel model; // no widget parent
        auto* item = new QStandardItem;
        item->setData(ActionRow::downloadMarker(), ActionRow::MarkerRole);
        item->setData(QVariant::fromValue(rankRow(1)), ActionRow::RankRole);
        model.appendRow(item);
        UserRankItemDelegate delegate;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 900, 67);
        const QModelIndex index = model.index(0, 0);
        QCOMPARE(delegate.getRectRankIcon(option, index), QRect(0, 16, 30, 30));
        QCOMPARE(delegate.getRectHotIcon(option, index), QRect(430, 21, 16, 24));
        QCOMPARE(delegate.getPaddingValue(option, index, Constants::eDirectionRight), 0);
    }

    // At 575 the hot icon's right edge is 416. Forty 'W's in either name give a rect reaching
    // beyond it, so the name rects follow the text's full width.
    void namesAreNeverShortened()
    {
        RankTable t(575);
        const QString longName = QString(40, QLatin1Char('W'));
        t.add(rankCell(rankRow(1, 1, longName, longName)));
        const QStyleOptionViewItem option = t.option(0);
        const QRect hot = t.delegate->getRectHotIcon(option, t.index(0));
        // Both names run on past the hot icon rather than being cut at it.
        QVERIFY(t.delegate->getRectUserName(option, t.index(0)).right() > hot.right());
        QVERIFY(t.delegate->getRectActionName(option, t.index(0)).right() > hot.right());
    }

    void unmarkedRowsAreLeftToTheBaseDelegate_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::newRow("no marker") << QString();
        QTest::newRow("comment row") << ActionRow::commentMarker();
        QTest::newRow("marker in other case") << QStringLiteral("customdownloaditem");
    }

    // An unmarked row gets null rectangles and a size hint other than a ranking row's 574 x 67.
    void unmarkedRowsAreLeftToTheBaseDelegate()
    {
        QFETCH(QString, marker);
        RankTable t(700);
        t.add(rankCell(rankRow(1), marker));
        const QStyleOptionViewItem option = t.option(0);
        const QModelIndex index = t.index(0);
        QVERIFY(t.delegate->getRectRankIcon(option, index).isNull());
        QVERIFY(t.delegate->getRectUserIcon(option, index).isNull());
        QVERIFY(t.delegate->getRectUserName(option, index).isNull());
        QVERIFY(t.delegate->getRectHotValue(option, index).isNull());
        QVERIFY(t.delegate->sizeHint(option, index) != QSize(574, 67));
    }

    // Places 1 to 3 show their medal and hot icon; later places their number in bold dark
    // grey and the "other" hot icon.
    void iconsByPlace_data()
    {
        QTest::addColumn<int>("place");
        QTest::addColumn<int>("medal");  // index into the medals, -1 for the number
        QTest::addColumn<int>("hotIcon"); // index into the hot icons
        QTest::newRow("1") << 1 << 0 << 0;
        QTest::newRow("2") << 2 << 1 << 1;
        QTest::newRow("3") << 3 << 2 << 2;
        QTest::newRow("4") << 4 << -1 << 3;
        QTest::newRow("10") << 10 << -1 << 3;
    }

    void iconsByPlace()
    {
        QFETCH(int, place);
        QFETCH(int, medal);
        QFETCH(int, hotIcon);
        const QStringList medals{Constants::ICON_MEDAL_1, Constants::ICON_MEDAL_2, Constants::ICON_MEDAL_3};
        const QStringList hotIcons{Constants::ICON_HOT_1, Constants::ICON_HOT_2, Constants::ICON_HOT_3,
                                   Constants::ICON_HOT_OTHER};

        RankTable t(700);
        t.add(rankCell(rankRow(place)));
        // The rectangles below come from row 0, whose top is 0, so they line up with the painted
        // image without shifting.
        const QImage image = t.paintRow(0);
        QStyleOptionViewItem option = t.option(0);
        const QRect rank = t.delegate->getRectRankIcon(option, t.index(0));
        const QRect hot = t.delegate->getRectHotIcon(option, t.index(0));

        const QImage rankRegion = image.copy(rank);
        if (medal >= 0) {
            QCOMPARE(closest(rankRegion, medals), medal);
            // Being the closest medal is not enough: the region must also match it within 2.0 on
            // average.
            QVERIFY(difference(rankRegion, iconOnBackground(medals.at(medal), rank.size())) < 2.0);
        } else {
            for (const QString& m : medals)
                QVERIFY(difference(rankRegion, iconOnBackground(m, rank.size())) > 10.0);
            // For places 4 and 10, the rank region must clearly differ from all three medals, by
            // more than 10.0, and contain a pixel near #c0c0c0.
            QVERIFY2(hasColour(image, rank, QColor("#c0c0c0"), 12), "the place number is not drawn");
        }
        QCOMPARE(closest(image.copy(hot), hotIcons), hotIcon);
        QVERIFY(difference(image.copy(hot), iconOnBackground(hotIcons.at(hotIcon), hot.size())) < 2.0);
    }

    void uploaderPictureIsADisc_data()
    {
        QTest::addColumn<bool>("ownPicture");
        QTest::newRow("the uploader's picture") << true;
        QTest::newRow("missing: the default head picture") << false;
    }

    void uploaderPictureIsADisc()
    {
        QFETCH(bool, ownPicture);
        RankTable t(700);
        UserRankItem row = rankRow(1);
        // gone.png is never written, so the delegate has to fall back to the default head picture.
        row.actItemData.userImage = ownPicture ? m_redPicture : m_dir.filePath(QStringLiteral("gone.png"));
        t.add(rankCell(row));
        const QImage image = t.paintRow(0);
        const QRect picture = t.delegate->getRectUserIcon(t.option(0), t.index(0));
        const QColor centre = image.pixelColor(picture.center());
        if (ownPicture) {
            QCOMPARE(centre, QColor(Qt::red));
        } else {
            const QImage head = QImage(CConfigs::getLocalResPath(VEX_LOGIN_HEAD_IMAGE))
                                    .scaled(50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_ARGB32);
            const QColor expected = head.pixelColor(head.rect().center());
            // The disc's centre is compared with the head picture's centre at 50 x 50, allowing 23
            // per channel for the delegate's own scaling.
            QVERIFY2(qAbs(centre.red() - expected.red()) < 24 && qAbs(centre.green() - expected.green()) < 24
                         && qAbs(centre.blue() - expected.blue()) < 24,
                     "the default head picture is not drawn");
        }
        // Outside the disc the row's background shows through.
        QCOMPARE(image.pixelColor(picture.topLeft() + QPoint(1, 1)), kBackground);
        // Pixels one in from the corners of the 50 x 50 rectangle lie outside an inscribed circle.
        // Seeing background there shows the picture is masked to a disc, not drawn as a square.
        QCOMPARE(image.pixelColor(picture.bottomRight() - QPoint(1, 1)), kBackground);
    }

    void separatorSpansTheMargins_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("right");
        QTest::newRow("574") << 574 << 25 << 574;
        QTest::newRow("1000") << 1000 << 115 << 1000;
    }

    void separatorSpansTheMargins()
    {
        QFETCH(int, width);
        QFETCH(int, margin);
        QFETCH(int, right);
        RankTable t(width);
        t.add(rankCell(rankRow(4)));
        const QImage image = t.paintRow(0);
        const QColor line(QStringLiteral("#343434"));
        // y = 66 is the last pixel row of a 67-high row. At 574 the separator runs from x = 25 to
        // 549, and at 1000 from 115 to 885.
        QCOMPARE(image.pixelColor(margin, 66), line);
        // qMin keeps the probe inside the image when the right end reaches the image's edge.
        QCOMPARE(image.pixelColor(qMin(right - margin, width - 1), 66), line);
        QCOMPARE(image.pixelColor(margin - 1, 66), kBackground);
        // The pixel above is background, so the separator is a single pixel thick.
        QCOMPARE(image.pixelColor(margin, 65), kBackground);
        if (right - margin + 1 < width)
            QCOMPARE(image.pixelColor(right - margin + 1, 66), kBackground);
    }

    void backgroundRoleFillsTheRow()
    {
        RankTable t(700);
        QTableWidgetItem* item = rankCell(rankRow(2));
        item->setData(Qt::BackgroundRole, QBrush(QColor(Qt::blue)));
        t.add(item);
        t.add(rankCell(rankRow(3)));
        // (2, 2) lies left of the place's margin. The brush from BackgroundRole reaches there,
        // while row 1 without it stays kBackground, so the delegate adds no fill of its own at
        // that point.
        QCOMPARE(t.paintRow(0).pixelColor(2, 2), QColor(Qt::blue));
        QCOMPARE(t.paintRow(1).pixelColor(2, 2), kBackground);
    }

    void wideHotValueIsElided()
    {
        RankTable t(1000);
        // The maximum qint64 has 19 digits, more than the 120-pixel value rect can hold. The value
        // 7 in the next row fits easily.
        t.add(rankCell(rankRow(5, 1, "Lena", "Moon walk", std::numeric_limits<qint64>::max())));
        t.add(rankCell(rankRow(6, 2, "Lena", "Moon walk", 7)));
        const QRect value = t.delegate->getRectHotValue(t.option(0), t.index(0));
        const QImage wide = t.paintRow(0);
        QVERIFY2(!onlyBackground(wide, value), "the hot value is not drawn");
        // From 120 pixels past the value's left edge up to x = 999, nothing is drawn, so the long
        // value stays within its rect.
        QVERIFY(onlyBackground(wide, QRect(value.left() + 120, value.top(), 1000 - value.left() - 120, value.height())));
        // A short value is drawn in full.
        QVERIFY(!onlyBackground(t.paintRow(1), value));
    }

    // Real presses on the table's viewport: the name and the picture report the row's
    // action once, with any button; the rest of the row and unmarked rows report nothing.
    void pressesOnTheRow_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("emitted");
        QTest::newRow("name, left") << "name" << int(Qt::LeftButton) << 1;
        QTest::newRow("name, right") << "name" << int(Qt::RightButton) << 1;
        QTest::newRow("picture, left") << "picture" << int(Qt::LeftButton) << 1;
        QTest::newRow("picture, middle") << "picture" << int(Qt::MiddleButton) << 1;
        QTest::newRow("medal") << "medal" << int(Qt::LeftButton) << 0;
        QTest::newRow("action name") << "action name" << int(Qt::LeftButton) << 0;
        QTest::newRow("hot value") << "hot value" << int(Qt::LeftButton) << 0;
        QTest::newRow("unmarked row") << "unmarked" << int(Qt::LeftButton) << 0;
    }

    void pressesOnTheRow()
    {
        QFETCH(QString, target);
        QFETCH(int, button);
        QFETCH(int, emitted);
        RankTable t(574);
        t.add(rankCell(rankRow(1, 31)));
        t.add(rankCell(rankRow(2, 32)));
        // The third row carries the marker "plain", not the download marker, so it is left to the
        // base delegate.
        t.add(rankCell(rankRow(3, 33), QStringLiteral("plain")));
        t.table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.table));

        const int row = target == QLatin1String("unmarked") ? 2 : 1;
        const QStyleOptionViewItem option = t.option(1);
        const QModelIndex index = t.index(1);
        QPoint at;
        if (target == QLatin1String("name"))
            at = t.delegate->getRectUserName(option, index).center();
        else if (target == QLatin1String("picture"))
            at = t.delegate->getRectUserIcon(option, index).center();
        else if (target == QLatin1String("medal"))
            at = t.delegate->getRectRankIcon(option, index).center();
        else if (target == QLatin1String("action name"))
            at = t.delegate->getRectActionName(option, index).center();
        else if (target == QLatin1String("hot value"))
            at = t.delegate->getRectHotValue(option, index).center();
        // This moves the name's centre in row 1 down by one 67-pixel row, onto the same spot in
        // the unmarked row 2.
        if (row == 2) // where the name of a marked row would be
            at = t.delegate->getRectUserName(option, index).center() + QPoint(0, 67);
        // This guards against the point landing outside the targeted row, which would make a count
        // of 0 meaningless.
        QVERIFY(t.table.visualRect(t.index(row)).contains(at));

        QSignalSpy spy(t.delegate, &UserRankItemDelegate::sigOnActionDetailedClicked);
        QTest::mousePress(t.table.viewport(), Qt::MouseButton(button), Qt::NoModifier, at);
        QTest::mouseRelease(t.table.viewport(), Qt::MouseButton(button), Qt::NoModifier, at);
        // The spy sees both the press and the release. An expected count of 1 means only one of
        // the pair reports, and never both.
        QCOMPARE(spy.count(), emitted);
        if (emitted)
            QCOMPARE(spy.at(0).at(0).value<ActItemData>().actionId, 32);
    }

    void pointingHandOverLinksOnly()
    {
        RankTable t(574);
        t.add(rankCell(rankRow(1)));
        t.table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.table));
        const QStyleOptionViewItem option = t.option(0);
        QWidget* viewport = t.table.viewport();
        // The move event is delivered straight to the viewport with no button held, as pointer
        // motion over the table would be.
        auto moveTo = [&](const QPoint& at) {
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        };
        moveTo(t.delegate->getRectUserName(option, t.index(0)).center());
        QCOMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
        moveTo(t.delegate->getRectRankIcon(option, t.index(0)).center());
        QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
        moveTo(t.delegate->getRectUserIcon(option, t.index(0)).center());
        QCOMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, t.delegate->getRectUserIcon(option, t.index(0)).center());
        // After a press on the picture the cursor is back to the arrow, even though the pointer is
        // still over a link.
        QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
        // No position is given, so QTest releases at the viewport's centre, which ends the press
        // begun above.
        QTest::mouseRelease(viewport, Qt::LeftButton);
    }
};

NELVO_TEST_MAIN(TestUserRankItemDelegate)
#include "tst_userrankitemdelegate.moc"
