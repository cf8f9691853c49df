/*
 * Paints comment rows: a round author picture, the author's name, the wrapped message, the time
 * and a reply icon. Each rectangle comes from the previous one: icon, name, message, time, reply
 * icon. A row without the comment marker gets an empty icon rectangle, so every later rectangle is
 * empty too. sizeHint and editorEvent use the same chain as paint, so the hit area matches the
 * painting. Pictures are decoded once per file version through QPixmapCache. A press on the reply
 * icon emits sigOnReplyClicked.
 */
#include "CommentItemDelegate.h"

#include "ActionLibResources.h"
#include "ActionRowRoles.h"
#include "CConfigs.h"
#include "CommonConstants.h"
#include "RoundPicture.h"
#include "UserCommentItem.h"
#include "ServicePicture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

namespace {

constexpr int kIconSide = 38;
constexpr int kMinRowHeight = 58;
constexpr int kReplyIconWidth = 16;
constexpr int kReplyIconHeight = 14;
// Left of the text's width limit for the rest of the row.
constexpr int kTextMargin = 120;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap; // 0x1021

// The author and the time in the library's dim text, readable on the page's #404040.
const char kDimText[] = "#b4b4b4";
const char kHeadMask[] = ":/res/images/head_mask.png";
const char kReplyIcon[] = ":/res/images/icon_reply.png";

QFont fontOfSize(int pixelSize)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

bool isCommentRow(const QModelIndex& index)
{
    return ActionRow::hasMarker(index, ActionRow::commentMarker());
}

UserCommentItem commentOf(const QModelIndex& index)
{
    return index.data(ActionRow::CommentRole).value<UserCommentItem>();
}

QString replierText(const UserCommentItem& item)
{
    return item.getReplierName() + QStringLiteral(": ");
}

// The widget that holds the model (the tree view of the comment section); null without one.
QWidget* modelWidget(const QModelIndex& index)
{
    const QAbstractItemModel* model = index.model();
    return model ? qobject_cast<QWidget*>(model->parent()) : nullptr;
}

// A local picture, decoded once per file version: the key holds the file's size and
// modification time, so a picture stored anew is read again.
QPixmap cachedPicture(const QString& path)
{
    const QFileInfo info(path);
    // Resource paths (leading ':') skip the file check. A missing local file returns a null pixmap
    // without touching the cache.
    if (!path.startsWith(QLatin1Char(':')) && !info.isFile())
        return QPixmap();
    const QString key = QStringLiteral("CommentItemDelegate:%1:%2:%3")
                            .arg(path)
                            .arg(info.size())
                            .arg(info.lastModified().toMSecsSinceEpoch());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(ServicePicture::read(path));
    // Failed decodes are not cached, so they are tried again on the next paint.
    if (pixmap.isNull())
        return QPixmap();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// The author's picture file: the stored icon when it is a file (never a folder), else the
// default head picture of the resource folder.
QString authorPicturePath(const UserCommentItem& item)
{
    const QString icon = item.getReplierIcon();
    // The fallback is taken when the icon is empty, missing or a folder.
    if (!icon.isEmpty() && QFileInfo(icon).isFile())
        return icon;
    return CConfigs::getLocalResPath(VEX_LOGIN_HEAD_IMAGE);
}

QWidget* viewportOf(const QStyleOptionViewItem& option, const QAbstractItemModel* model)
{
    // The option's widget comes first, then the model's parent, so a call without a widget still
    // finds the view.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (!view && model)
        view = qobject_cast<const QAbstractItemView*>(model->parent());
    return view ? view->viewport() : nullptr;
}

} // namespace

CommentItemDelegate::CommentItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
    // The head mask and the reply icon are resources of the library.
    initActionLibResources();
}

CommentItemDelegate::~CommentItemDelegate() = default;

QRect CommentItemDelegate::getRectReplierIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Placed at the row's own top left (a reply's lies at its tree indentation); the view
    // asks size hints with an empty rectangle at the origin.
    if (!isCommentRow(index))
        return QRect();
    return QRect(option.rect.left(), option.rect.top(), kIconSide, kIconSide);
}

QRect CommentItemDelegate::getRectReplier(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect icon = getRectReplierIcon(option, index);
    if (!icon.isValid())
        return QRect();
    const QFontMetrics metrics(fontOfSize(18));
    const int textWidth = metrics.horizontalAdvance(replierText(commentOf(index)));
    // Starts 10 pixels right of the icon and is 3 pixels wider than the text. With the icon at x 0
    // to 37 and a 50-pixel name, it spans x 47 to 99.
    return QRect(QPoint(icon.right() + 10, icon.top()),
                 QPoint(icon.right() + 12 + textWidth, icon.top() + metrics.height() - 1));
}

QRect CommentItemDelegate::getRectCommentContent(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect replier = getRectReplier(option, index);
    if (!replier.isValid())
        return QRect();
    const QString text = commentOf(index).getReplyMessage();
    const QFontMetrics metrics(fontOfSize(16));
    const QWidget* holder = modelWidget(index);
    // In the example above, a 600-pixel holder with the row at x 0 gives 600 - 120 - 99 + 0 = 381
    // as the widest the message may be.
    const int limit = ((holder ? holder->width() : 0) - kTextMargin) - replier.right() + option.rect.left();
    const int width = qMin(metrics.horizontalAdvance(text) + 10, limit);
    // With word wrap, the bounding rectangle grows downward for each extra line, so long messages
    // make taller rows.
    return metrics.boundingRect(QRect(replier.right(), replier.top(), width, metrics.height()), kTextFlags, text);
}

QRect CommentItemDelegate::getRectReplyTime(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect content = getRectCommentContent(option, index);
    if (!content.isValid())
        return QRect();
    const QRect replier = getRectReplier(option, index);
    const QFontMetrics metrics(fontOfSize(14));
    // Shifted left by the name's width so the time starts near the name's column. Content at x 99
    // with a 53-pixel name puts the time at x 46, 10 pixels below the message.
    return QRect(content.left() - replier.width(), content.bottom() + 10,
                 metrics.horizontalAdvance(commentOf(index).getReplyTime()) + 10, metrics.height());
}

QRect CommentItemDelegate::getRectReplyIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect time = getRectReplyTime(option, index);
    if (!time.isValid())
        return QRect();
    // Sits 10 pixels right of the time, on the same top edge.
    return QRect(time.right() + 10, time.top(), kReplyIconWidth, kReplyIconHeight);
}

QSize CommentItemDelegate::getWidgetSize(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(option);
    const QWidget* holder = modelWidget(index);
    // Without a holder widget this gives 0 by 0.
    return holder ? holder->size() : QSize(0, 0);
}

QSize CommentItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isCommentRow(index))
        return QStyledItemDelegate::sizeHint(option, index);
    const QRect icon = getRectReplierIcon(option, index);
    const QRect replier = getRectReplier(option, index);
    const QRect content = getRectCommentContent(option, index);
    const QRect time = getRectReplyTime(option, index);
    const int replyIconWidth = time.isValid() ? kReplyIconWidth : 0;
    // Width is the icon, the name and a 12-pixel gap, plus the wider of the message and the
    // time-and-icon line.
    const int width = (icon.right() - icon.left()) + (replier.right() - replier.left()) + 12
                      + qMax(content.width(), (time.right() - time.left()) + 11 + replyIconWidth);
    // A message 19 pixels tall (bottom minus top) and a time of 17 give 19 + 17 + 32 = 68. Short
    // rows stay at least 58 high.
    const int height = qMax(kMinRowHeight, (content.bottom() - content.top()) + (time.bottom() - time.top()) + 32);
    return QSize(width, height);
}

QWidget* CommentItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void CommentItemDelegate::getRoundImage(QPixmap& pixmap, QSize size) const
{
    // Stretched over the whole disc, whatever the picture's aspect ratio.
    pixmap = roundPicture(pixmap, size, cachedPicture(QLatin1String(kHeadMask)), Qt::IgnoreAspectRatio);
}

void CommentItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isCommentRow(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (!painter)
        return;
    const UserCommentItem item = commentOf(index);
    const QRect icon = getRectReplierIcon(option, index);
    const QRect replier = getRectReplier(option, index);
    const QRect content = getRectCommentContent(option, index);
    const QRect time = getRectReplyTime(option, index);
    const QRect replyIcon = getRectReplyIcon(option, index);

    // The state is saved here and restored at the end, so the fonts and pens set below do not leak
    // into other rows.
    painter->save();
    QPixmap picture = cachedPicture(authorPicturePath(item));
    // Without a readable picture the icon area is left blank.
    if (!picture.isNull()) {
        getRoundImage(picture, QSize(kIconSide, kIconSide));
        painter->drawPixmap(icon, picture);
    }

    const QFont nameFont = fontOfSize(18);
    painter->setFont(nameFont);
    painter->setPen(QColor(QLatin1String(kDimText)));
    // The name is elided to its rectangle, so an over-long name ends in an ellipsis.
    painter->drawText(replier, kTextFlags,
                      QFontMetrics(nameFont).elidedText(replierText(item), Qt::ElideRight, replier.width()));

    painter->setFont(fontOfSize(16));
    painter->setPen(QColor(VEX_COLOR_GREY));
    painter->drawText(content, kTextFlags, item.getReplyMessage());

    const QFont timeFont = fontOfSize(14);
    painter->setFont(timeFont);
    painter->setPen(QColor(QLatin1String(kDimText)));
    painter->drawText(time, kTextFlags,
                      QFontMetrics(timeFont).elidedText(item.getReplyTime(), Qt::ElideRight, time.width()));

    const QPixmap reply = cachedPicture(QLatin1String(kReplyIcon));
    // Drawn only when the icon resource decodes and the row's rectangle is valid.
    if (!reply.isNull() && replyIcon.isValid())
        painter->drawPixmap(replyIcon, reply);
    painter->restore();
}

bool CommentItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    // A null event goes straight to the base class.
    if (!event)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const QRect replyIcon = getRectReplyIcon(option, index);
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool move = event->type() == QEvent::MouseMove;
    // The event is cast to QMouseEvent only for presses and moves. Other events never count as
    // being on the icon.
    const bool onReplyIcon = (press || move) && replyIcon.contains(static_cast<QMouseEvent*>(event)->pos());
    if (press && onReplyIcon) {
        const UserCommentItem item = commentOf(index);
        emit sigOnReplyClicked(item.getReplyId(), item.getReplierName());
    }
    // The view's own cursor: an application override cursor would stack one entry per
    // event and never be taken back.
    if (QWidget* viewport = viewportOf(option, model))
        viewport->setCursor(move && onReplyIcon ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The base class still handles every event, including the press on the reply icon.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
