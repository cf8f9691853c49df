/*
 * Paints one action per list row and finds where the mouse lands on it: a thumbnail, a review
 * label over it, the title, an optional scheme tag, the description, and a statistics line of
 * collect, download and comment counts plus a date. geometry() builds every rectangle from the
 * cell and the row's ActItemData, and paint, the getRect accessors and editorEvent each call it
 * again, so what is drawn and what is hit always agree without any stored layout. Decoded pictures
 * and icons live in QPixmapCache under keys that start with the delegate's name. Rows that
 * ActionRow does not mark as action rows go to QStyledItemDelegate unchanged.
 */
#include "DownLoadItemDelegate.h"

#include "ActionRowRoles.h"
#include "CConfigs.h"
#include "CommonConstants.h"
#include "ServicePicture.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

namespace {

// Returned by getItemMaxWidth, which HomePageItemPreview uses as its own maximum width.
constexpr int kMaxItemWidth = 405;
// The height sizeHint gives every action row, including when no list widget is found.
constexpr int kRowHeight = 76;
// Below this list width the rows leave room for the hover buttons' column only.
constexpr int kNarrowListWidth = 390;

// Loaded by statisticsIcon and cached under these paths, so each icon is read and scaled once.
const char kIconCollection[] = ":/res/images/icon_collection.png";
const char kIconDownload[] = ":/res/images/icon_download.png";
const char kIconComment[] = ":/res/images/icon_comment.png";

// Measuring and drawing both use this, so the widths geometry() computes match the text paintRow
// draws.
QFont fontOfSize(int pixelSize)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

// The rectangle placed after `from`, or a null one when `from` is null.
QRect after(const QRect& from, int left, int top, int width, int height)
{
    // Because every rectangle in geometry() is chained from the one before it, a null rectangle
    // anywhere makes every later one null. For example, a null cell gives a null icon, and then
    // the title, the description and the whole statistics line are null too.
    return from.isValid() ? QRect(left, top, width, height) : QRect();
}

// A rectangle that starts past `right` comes out inside out (left > right): callers draw
// nothing into it, as a painter would mirror it past the cell's edge.
QRect clampedRight(QRect rect, int right)
{
    // Example: a count rectangle from x 300 to 350 in a cell whose right edge is 320 ends at 320.
    // One starting at 330 ends at 320 with left past right, which is not valid.
    rect.setRight(qMin(rect.right(), right));
    return rect;
}

QString countText(qint64 count)
{
    return QString::number(quint64(count));
}

// actionDate read with NET_ACTION_DATE_FORMAT ("yyyy-MM-dd hh:mm:ss"), written as its date;
// empty when it is no valid date and time. Read as a plain date and time: a QDateTime in
// local time would look the time zone up again for every row painted.
QString dateText(const QString& actionDate)
{
    // The first ten characters of the format are its date part.
    const int dateLength = 10;
    // Anything not exactly as long as the format, or without a space right after the date part, is
    // rejected before any parsing.
    if (actionDate.size() != NET_ACTION_DATE_FORMAT.size() || actionDate.at(dateLength) != QLatin1Char(' '))
        return QString();
    // The date part also serves as the output format, so a valid input comes back as its own first
    // ten characters.
    const QString dateFormat = NET_ACTION_DATE_FORMAT.left(dateLength);
    const QDate date = QDate::fromString(actionDate.left(dateLength), dateFormat);
    // The time is parsed only to check it; it is not shown.
    const QTime time = QTime::fromString(actionDate.mid(dateLength + 1), NET_ACTION_DATE_FORMAT.mid(dateLength + 1));
    return date.isValid() && time.isValid() ? date.toString(dateFormat) : QString();
}

// A picture file decoded once and kept scaled to the size it is drawn at. The key holds
// the file's modification time and size, so a file written anew is decoded again.
QPixmap cachedPicture(const QString& path, const QSize& size)
{
    // Missing paths and directories give a null pixmap, so thumbnail() falls back to the default
    // picture.
    const QFileInfo info(path);
    if (!info.isFile())
        return QPixmap();
    // The drawn size is part of the key, so the same file drawn at two sizes is cached twice.
    const QString key = QStringLiteral("DownLoadItemDelegate:%1:%2:%3:%4x%5")
                            .arg(path)
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(info.size())
                            .arg(size.width())
                            .arg(size.height());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Read as an image scaled to the cell while it is read: QPixmap::load would keep the
    // full-size picture in the same cache as well, and a long list's full-size pictures
    // would push the scaled ones out. Drawn stretched into the cell: the whole picture,
    // aspect ratio not kept.
    const QImage image = ServicePicture::read(path, size);
    // A failed read is not cached, so it is tried again at the next paint.
    if (image.isNull())
        return QPixmap();
    pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap thumbnail(const QString& path, const QSize& size)
{
    // The default picture is drawn at the same size and cached under its own key. When both fail,
    // the result is null and paintRow leaves the thumbnail area empty.
    QPixmap pixmap = cachedPicture(path, size);
    if (pixmap.isNull())
        pixmap = cachedPicture(CConfigs::getLocalResPath(VEX_DEFAULT_IMAGE), size);
    return pixmap;
}

// A statistics icon scaled to 12 x 10 with its aspect ratio kept; null when it does not load.
QPixmap statisticsIcon(const char* resource)
{
    // The key holds only the resource path, with no file time, unlike cachedPicture.
    const QString key = QStringLiteral("DownLoadItemDelegate:icon:") + QLatin1String(resource);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    if (!pixmap.load(QLatin1String(resource)))
        return QPixmap();
    // 12 x 10 is the rectangle size geometry() gives each statistics icon.
    pixmap = pixmap.scaled(12, 10, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Only these four event types reach the QMouseEvent cast in editorEvent.
bool isMouseEvent(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

} // namespace

// Every rectangle is in the same coordinates as option.rect, and a null one means the element is
// not laid out. The count and date strings are kept here because the widths of their rectangles
// are measured from them.
struct DownLoadItemDelegate::Geometry
{
    QRect icon, status, title, scheme, description;
    QRect praiseIcon, praiseNumber, downloadIcon, downloadCount, commentIcon, commentCount, createTime;
    QString praiseText, downloadText, commentText, date;
};

DownLoadItemDelegate::DownLoadItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

int DownLoadItemDelegate::getItemMaxWidth()
{
    return kMaxItemWidth;
}

void DownLoadItemDelegate::setShowAppoveStatus(bool show)
{
    // Read by both geometry() (status rectangle) and paintRow (Pending label), so the two stay in
    // step.
    m_bShowAppoveStatus = show;
}

DownLoadItemDelegate::Geometry DownLoadItemDelegate::geometry(const QStyleOptionViewItem& option,
                                                              const QModelIndex& index) const
{
    Geometry g;
    // Non-action rows get an all-null Geometry: the accessors return null rectangles and
    // editorEvent finds no hits.
    if (!ActionRow::isActionRow(index))
        return g;
    const ActItemData item = ActionRow::action(index);
    const QRect cell = option.rect;
    const int half = int(float(cell.width()) * 0.5f);
    const QFontMetrics title(fontOfSize(18));
    const QFontMetrics scheme(fontOfSize(14));
    const QFontMetrics small(fontOfSize(12));

    g.icon = after(cell, cell.left() + 8, cell.top() + 8, 60, 60);
    // The status area covers the whole thumbnail. Status 2 always gets it; status 9 gets it only
    // while approval status is shown. paintRow uses the same test.
    if (item.actionStatus == 2 || (item.actionStatus == 9 && m_bShowAppoveStatus))
        g.status = g.icon;

    // Example: a 300-pixel cell gives half = 150, so a title is at most 150 wide alone, or 75 when
    // a scheme tag follows; 8 is added either way.
    const int titleLimit = item.schemeName.isEmpty() ? half : half / 2;
    g.title = after(g.icon, g.icon.right() + 8, g.icon.top(),
                    qMin(title.horizontalAdvance(item.actionName), titleLimit) + 8, title.height());
    if (!item.schemeName.isEmpty()) {
        // The tag is the title's height, not its own font's height, and sits 1 pixel lower than
        // the title.
        g.scheme = after(g.title, g.title.right() + 8, g.title.top() + 1,
                         scheme.horizontalAdvance(item.schemeName) + 8, title.height());
    }
    // The description starts under the title at the title's left edge and is half the cell wide,
    // whatever the title's width.
    g.description = after(g.title, g.title.left(), g.title.bottom() + 8, half, scheme.height());

    g.praiseText = countText(item.actionCollectTime);
    g.downloadText = countText(item.actionDownloadTime);
    g.commentText = countText(item.actionCommentTime);
    g.date = dateText(item.actionDate);

    // The statistics line sits at the thumbnail's bottom, to the right of it; each count is drawn
    // 3 pixels higher than its icon.
    g.praiseIcon = after(g.icon, g.icon.right() + 8, g.icon.bottom() - 10, 12, 10);
    g.praiseNumber = after(g.praiseIcon, g.praiseIcon.right() + 3, g.praiseIcon.top() - 3,
                           small.horizontalAdvance(g.praiseText) + 2, small.height());
    if (g.praiseIcon.isValid()) {
        // Example with cell left 0: the praise icon spans x 75 to 86; a 10-pixel count gives a
        // rectangle from 89 to 100, so the download icon starts at 86 + 12 + 11 = 109, 8 pixels
        // past the count.
        g.downloadIcon = after(g.praiseNumber, g.praiseIcon.right() + 12 + (g.praiseNumber.right() - g.praiseNumber.left()),
                               g.praiseIcon.top(), 12, 10);
    }
    g.downloadCount = after(g.downloadIcon, g.downloadIcon.right() + 3, g.downloadIcon.top() - 3,
                            small.horizontalAdvance(g.downloadText) + 2, small.height());
    if (g.downloadIcon.isValid()) {
        g.commentIcon = after(g.downloadCount,
                              g.downloadIcon.right() + 12 + (g.downloadCount.right() - g.downloadCount.left()),
                              g.downloadIcon.top(), 12, 10);
    }
    g.commentCount = after(g.commentIcon, g.commentIcon.right() + 3, g.commentIcon.top() - 3,
                           small.horizontalAdvance(g.commentText) + 2, small.height());
    // With an empty date the rectangle is still laid out, 2 pixels wide; paintRow skips drawing
    // it.
    g.createTime = after(g.commentCount, g.commentCount.right() + 8, g.commentCount.top(),
                         small.horizontalAdvance(g.date) + 2, small.height());
    return g;
}

// Each accessor builds the whole Geometry for that cell and returns one part of it.
QRect DownLoadItemDelegate::getRectActionIcon(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).icon; }
QRect DownLoadItemDelegate::getRectExamineStatus(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).status; }
QRect DownLoadItemDelegate::getRectActionTitle(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).title; }
QRect DownLoadItemDelegate::getRectSchemeTag(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).scheme; }
QRect DownLoadItemDelegate::getRectActionDescription(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).description; }
QRect DownLoadItemDelegate::getRectPraiseIcon(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).praiseIcon; }
QRect DownLoadItemDelegate::getRectPraiseNumber(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).praiseNumber; }
QRect DownLoadItemDelegate::getRectDownloadIcon(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).downloadIcon; }
QRect DownLoadItemDelegate::getRectDownloadCount(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).downloadCount; }
QRect DownLoadItemDelegate::getRectCommentIcon(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).commentIcon; }
QRect DownLoadItemDelegate::getRectCommentCount(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).commentCount; }
QRect DownLoadItemDelegate::getRectCreateTime(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).createTime; }

QSize DownLoadItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!ActionRow::isActionRow(index))
        return QStyledItemDelegate::sizeHint(option, index);
    // The list widget is the parent of the table that owns the model.
    const auto* table = qobject_cast<const QWidget*>(index.model() ? index.model()->parent() : nullptr);
    const QWidget* list = table ? table->parentWidget() : nullptr;
    // With no list widget to measure, the row is given only 52 pixels of width.
    if (!list)
        return QSize(52, kRowHeight);
    const int w = list->width();
    const int half = int(float(w) * 0.5f);
    // The width follows the list, not the cell. Example: a 500-wide list gives 250 + 76 = 326; a
    // 300-wide list is under kNarrowListWidth and gives 150 + 52 = 202.
    return QSize(w < kNarrowListWidth ? half + 60 - 8 : half + 60 + 16, kRowHeight);
}

void DownLoadItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!ActionRow::isActionRow(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // paintRow changes the pen, brush, font and antialiasing; restoring here keeps those changes
    // out of other cells.
    painter->save();
    paintRow(painter, option, index);
    painter->restore();
}

void DownLoadItemDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ActItemData item = ActionRow::action(index);
    const Geometry g = geometry(option, index);
    const int right = option.rect.right();

    // The hover highlight.
    const QBrush background = index.data(Qt::BackgroundRole).value<QBrush>();
    // The brush comes from setItemBackground in IActionListItemPreview; a row never hovered has no
    // brush and is not filled.
    if (background.style() != Qt::NoBrush)
        painter->fillRect(option.rect, background);

    if (g.icon.isValid()) {
        const QPixmap picture = thumbnail(item.actionHeadUrl, g.icon.size());
        if (!picture.isNull())
            painter->drawPixmap(g.icon, picture);
    }

    QString review;
    // These are the same status values geometry() uses for the status rectangle; the label is
    // drawn in white over the thumbnail.
    if (m_bShowAppoveStatus && item.actionStatus == 9)
        review = QCoreApplication::translate("QObject", "Pending");
    else if (item.actionStatus == 2)
        review = QCoreApplication::translate("QObject", "NoPass");
    if (!review.isEmpty()) {
        const QPen pen = painter->pen();
        painter->setPen(Qt::white);
        painter->setFont(fontOfSize(16));
        painter->drawText(g.icon, Qt::AlignHCenter | Qt::AlignVCenter, review);
        painter->setPen(pen);
    }

    // Draws text elided into rect, clamped to the cell's right edge; true when it fitted whole.
    auto drawText = [painter, right](const QRect& rect, int pixelSize, int flags, const QString& text) {
        const QRect box = clampedRight(rect, right);
        // A rectangle pushed past the cell draws nothing and counts as fitted only when there was
        // no text, so a non-empty count there ends the statistics line.
        if (!box.isValid())
            return text.isEmpty();
        const QFont font = fontOfSize(pixelSize);
        const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width());
        painter->setFont(font);
        painter->drawText(box, flags, shown);
        // Any elision makes the shown text differ from the input, which returns false.
        return shown == text;
    };

    painter->setPen(QColor(VEX_COLOR_GREY));
    drawText(g.title, 18, Qt::AlignLeft, item.actionName);

    if (!item.schemeName.isEmpty()) {
        // Antialiasing stays on for the rest of the row; paint() restores the painter afterwards.
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor tag(VEX_COLOR_DARK_RED);
        painter->setPen(tag);
        painter->setBrush(tag);
        const QRect tagRect = clampedRight(g.scheme, right);
        if (tagRect.isValid())
            painter->drawRoundedRect(tagRect, 25, 25, Qt::RelativeSize);
        painter->setPen(QColor(VEX_COLOR_WHITE));
        const QFontMetrics schemeMetrics(fontOfSize(14));
        // The text box sits 4 pixels right and 2 down inside the tag and is the name's width plus
        // 2. Only drawText clamps it to the cell.
        const QRect text(QPoint(g.scheme.left() + 4, g.scheme.top() + 2),
                         QPoint(g.scheme.left() + 5 + schemeMetrics.horizontalAdvance(item.schemeName),
                                g.scheme.top() + 2 + schemeMetrics.height() - 1));
        drawText(text, 14, Qt::AlignLeft | Qt::AlignVCenter, item.schemeName);
    }

    painter->setPen(QColor(VEX_COLOR_GREY));
    drawText(g.description, 14, Qt::AlignLeft, item.actionDesciber);

    // Statistics: each element only while every count before it was shown whole.
    painter->setPen(Qt::white);
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    // The icon is drawn whenever its clamped rectangle is valid; the return value says only
    // whether the count text fitted whole.
    auto drawCount = [&](const char* icon, const QRect& iconRect, const QRect& countRect, const QString& text) {
        const QRect target = clampedRight(iconRect, right);
        if (target.isValid())
            painter->drawPixmap(target, statisticsIcon(icon));
        return drawText(countRect, 12, flags, text);
    };
    // Example: if the praise count is cut at the cell edge, the download and comment elements and
    // the date are not drawn at all.
    if (!drawCount(kIconCollection, g.praiseIcon, g.praiseNumber, g.praiseText))
        return;
    if (!drawCount(kIconDownload, g.downloadIcon, g.downloadCount, g.downloadText))
        return;
    if (!drawCount(kIconComment, g.commentIcon, g.commentCount, g.commentText))
        return;
    // The date appears only after all three counts fitted and only when dateText could parse it.
    if (!g.date.isEmpty())
        drawText(g.createTime, 12, flags, g.date);
}

bool DownLoadItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    // Null events, non-mouse events and non-action rows get only the base handling.
    if (!event || !isMouseEvent(event) || !ActionRow::isActionRow(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const Geometry g = geometry(option, index);
    // Mouse positions are in the viewport coordinates that option.rect and the geometry use.
    const bool onThumbnail = g.icon.contains(mouse->pos());
    const bool onComment = g.commentIcon.contains(mouse->pos());
    // Only presses emit. The comment icon lies right of the thumbnail, so at most one signal is
    // sent per press.
    if (event->type() == QEvent::MouseButtonPress) {
        const ActItemData item = ActionRow::action(index);
        if (onThumbnail)
            emit SigActionPreviewClicked(item);
        if (onComment)
            emit sigOnActionCommentIconClicked(item);
    }
    // The view's own cursor: an application override cursor would stack one entry per
    // mouse event and never be taken back.
    if (QWidget* viewport = ActionRow::viewportOf(option, model)) {
        // On a move over the thumbnail, or any mouse event over the comment icon, the cursor
        // becomes a pointing hand; otherwise it is set back to the arrow, so moving off either
        // area resets it.
        const bool pointing = (event->type() == QEvent::MouseMove && onThumbnail) || onComment;
        viewport->setCursor(pointing ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // The base handler still runs after the signals and cursor change.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
