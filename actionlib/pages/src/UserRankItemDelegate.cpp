/*
 * Paints the rows of a user ranking list and answers pointer events on them. For rows that
 * ActionRow::isActionRow accepts, geometry computes every rectangle of a row from the option
 * rectangle and from the width of the widget that parents the model. paintRow, editorEvent and the
 * getRect accessors all read that one layout, so what is drawn and what is hit-tested stay in
 * step. Pictures come through loadPixmap, which keeps decoded files in the global QPixmapCache.
 * Other rows fall back to QStyledItemDelegate.
 */
#include "UserRankItemDelegate.h"

#include "ActionLibResources.h"
#include "ActionRowRoles.h"
#include "CConfigs.h"
#include "CommonConstants.h"
#include "ListConstants.h"
#include "RoundPicture.h"
#include "ServicePicture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

#include <cmath>

namespace {

// A row is laid out for a table of at least this width; narrower tables get this width.
constexpr int kRowWidth = 574;
// Every action row asks for this height in sizeHint, and paintRow draws its separator at top + 66,
// the row's last pixel line.
constexpr int kRowHeight = 67;
// This is the side margin m for a table no wider than kRowWidth.
constexpr int kNarrowMargin = 25;
// The place numbers in the grey of the "Ranking" title, readable on the table's #4F4F4F.
const char kPlaceText[] = "#c0c0c0";

// Returns the application font at the given pixel size; a negative weight, the default, keeps the
// font's own weight.
QFont pixelFont(int pixelSize, int weight = -1)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    if (weight >= 0)
        font.setWeight(weight);
    return font;
}

int lineHeight(const QFont& font) { return QFontMetrics(font).height(); }
int textWidth(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

// The width of the table that holds the model; -1 when the model has no widget parent.
int tableWidth(const QModelIndex& index)
{
    // A missing index or model gives -1, which geometry treats as no table: margin 0 and no
    // padding.
    if (!index.isValid() || !index.model())
        return -1;
    const QWidget* table = qobject_cast<const QWidget*>(index.model()->parent());
    return table ? table->width() : -1;
}

// A rectangle placed after another one: null when that one is not valid.
QRect after(const QRect& base, int left, int top, int width, int height)
{
    // Each rectangle of a row is built from the previous one through this check, so an invalid
    // option.rect makes every rectangle null and no point is contained in any of them.
    if (!base.isValid())
        return QRect();
    return QRect(left, top, width, height);
}

// A picture file decoded once per path, size on disk and modification time, so that the
// ten rows of a repaint decode nothing and a file stored later is read again.
QPixmap loadPixmap(const QString& path)
{
    if (path.isEmpty())
        return QPixmap();
    QString key = QStringLiteral("rank:") + path;
    // Resource paths, which have a leading ':', are keyed by path alone. Files are also keyed by
    // size and modification time, so a rewritten file gets a new key.
    if (!path.startsWith(QLatin1Char(':'))) {
        const QFileInfo info(path);
        // A missing file or a directory yields a null pixmap without touching the cache.
        if (!info.isFile())
            return QPixmap();
        key += QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|')
               + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    QPixmap pixmap;
    // QPixmapCache is shared and may evict entries; a miss only costs one more decode.
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(ServicePicture::read(path));
    // A failed decode is not cached, so every later call tries the file again.
    if (pixmap.isNull())
        return QPixmap();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

// Holds the layout of one row and is recomputed on each paint, hit test and accessor call. For
// rows that are not action rows, marked stays false and the rectangles stay null.
struct UserRankItemDelegate::Geometry
{
    bool marked = false;
    bool hasTable = false;
    int width = -1; // W
    int margin = 0; // m
    int right = 0;  // R
    int top = 0;    // T
    QRect rank, userIcon, userName, actionIcon, actionName, hotIcon, hotValue;
};

UserRankItemDelegate::UserRankItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
    // The medals, hot icons and the disc mask are resources of the library.
    initActionLibResources();
}

UserRankItemDelegate::~UserRankItemDelegate() = default;

UserRankItemDelegate::Geometry UserRankItemDelegate::geometry(const QStyleOptionViewItem& option,
                                                              const QModelIndex& index) const
{
    Geometry g;
    g.marked = ActionRow::isActionRow(index);
    const int left = option.rect.left();
    g.top = option.rect.top();
    g.width = tableWidth(index);
    g.hasTable = g.width >= 0;
    // Tables wider than kRowWidth widen the margin along with them: for W = 774, m = floor((774 -
    // 424) * 0.2) = 70 and R = left + 774.
    if (g.hasTable && g.width >= kRowWidth + 1) {
        g.margin = int(std::floor((g.width - 424) * 0.2));
        g.right = left + g.width;
    } else {
        // Tables up to 574 wide use m = 25 and a fixed right edge at left + 574; without a table m
        // is 0.
        g.margin = g.hasTable ? kNarrowMargin : 0;
        g.right = left + kRowWidth;
    }
    // Other rows only need the margin and right edge.
    if (!g.marked)
        return g;

    const UserRankItem row = index.data(ActionRow::RankRole).value<UserRankItem>();
    const QFont nameFont = pixelFont(20);
    const QFont actionFont = pixelFont(16);
    const QFont hotFont = pixelFont(18);

    // QRect::right() is left + width - 1, so with L = left + m the user icon starts at L + 37 with
    // top T + 8, and the name starts at L + 94 level with the icon's top.
    g.rank = after(option.rect, left + g.margin, g.top + 16, 30, 30);
    g.userIcon = after(g.rank, g.rank.right() + 8, g.rank.top() - 8, 50, 50);
    g.userName = after(g.userIcon, g.userIcon.right() + 8, g.userIcon.top(),
                       textWidth(nameFont, row.actItemData.userName) + 2, lineHeight(nameFont));
    // The action line sits 8 px under the name, and its text starts 3 px right of the icon and 3
    // px below the icon's top.
    g.actionIcon = after(g.userName, g.userName.left(), g.userName.bottom() + 8, 20, 20);
    g.actionName = after(g.actionIcon, g.actionIcon.right() + 3, g.actionIcon.top() + 3,
                         textWidth(actionFont, row.actItemData.actionName) + 2, lineHeight(actionFont));
    // The hot column hangs from the right edge, 144 px in from R - m, so the 16 px icon, the 8 px
    // gap and the 120 px value end at x = R - m - 2.
    g.hotIcon = after(option.rect, g.right - g.margin - 144, g.top + 21, 16, 24);
    g.hotValue = after(g.hotIcon, g.hotIcon.right() + 8, g.hotIcon.top(), 120, lineHeight(hotFont));
    return g;
}

QRect UserRankItemDelegate::getRectRankIcon(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).rank; }
QRect UserRankItemDelegate::getRectUserIcon(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).userIcon; }
QRect UserRankItemDelegate::getRectUserName(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).userName; }
QRect UserRankItemDelegate::getRectActionIcon(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).actionIcon; }
QRect UserRankItemDelegate::getRectActionName(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).actionName; }
QRect UserRankItemDelegate::getRectHotIcon(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).hotIcon; }
QRect UserRankItemDelegate::getRectHotValue(const QStyleOptionViewItem& o, const QModelIndex& i) const { return geometry(o, i).hotValue; }

// Returns the row's right edge R and top T, taken from the same layout.
QPoint UserRankItemDelegate::getPointTopRight(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Geometry g = geometry(option, index);
    return QPoint(g.right, g.top);
}

int UserRankItemDelegate::getPaddingValue(const QStyleOptionViewItem& option, const QModelIndex& index,
                                          Constants::emDirection direction) const
{
    const Geometry g = geometry(option, index);
    if (!g.hasTable)
        return 0;
    // Right padding grows faster than the margin: it is 100 up to W = 574, and for W = 774 it is
    // floor(350 * 0.6) = 210. Any other direction returns m, and no table gives 0.
    if (direction == Constants::eDirectionRight)
        return g.width <= kRowWidth ? 100 : int(std::floor((g.width - 424) * 0.6));
    return g.margin;
}

QString UserRankItemDelegate::getMedalIconByRankOrder(int rankOrder) const
{
    // Only places 1 to 3 have a medal; the empty string tells drawMedal to write the number
    // instead.
    switch (rankOrder) {
    case 1: return Constants::ICON_MEDAL_1;
    case 2: return Constants::ICON_MEDAL_2;
    case 3: return Constants::ICON_MEDAL_3;
    default: return QString();
    }
}

QString UserRankItemDelegate::getHotIconByRankOrder(int rankOrder) const
{
    switch (rankOrder) {
    case 1: return Constants::ICON_HOT_1;
    case 2: return Constants::ICON_HOT_2;
    case 3: return Constants::ICON_HOT_3;
    // Place 0, negative places and every place past 3 share the other icon.
    default: return Constants::ICON_HOT_OTHER;
    }
}

QString UserRankItemDelegate::getActionIcon(emActionType type) const
{
    switch (type) {
    case eTypeDance: return ICON_ACTION_TYPE_DANCE;
    case eTypeStory: return ICON_ACTION_TYPE_STORY;
    case eTypeSport: return ICON_ACTION_TYPE_SPORTS;
    case eTypeChant: return ICON_ACTION_TYPE_MUSIC;
    case eTypeEducation: return ICON_ACTION_TYPE_EDUCATE;
    // Any other type, including numbers outside the enum cast in paintRow, gets the default icon.
    default: return ICON_ACTION_TYPE_DEFAULT;
    }
}

void UserRankItemDelegate::drawMedal(int rankOrder, QPainter* painter, const QRect& rect) const
{
    if (!painter)
        return;
    // Pen and brush are put back at the end, so the caller's pen and brush stay as they were.
    const QPen pen = painter->pen();
    const QBrush brush = painter->brush();
    const QString medal = getMedalIconByRankOrder(rankOrder);
    if (!medal.isEmpty()) {
        drawPixMap(painter, medal, rect, QSize(30, 30));
    } else {
        const QFont font = pixelFont(18, QFont::Bold);
        painter->setFont(font);
        painter->setPen(QColor(QLatin1String(kPlaceText)));
        // The number is elided to the 30 px rank box, so a long place is shortened rather than
        // running into the picture.
        const QString text = QFontMetrics(font).elidedText(QString::number(rankOrder), Qt::ElideRight, rect.width());
        painter->drawText(rect, Qt::AlignCenter, text);
    }
    painter->setPen(pen);
    painter->setBrush(brush);
}

void UserRankItemDelegate::drawPixMap(QPainter* painter, const QString& path, const QRect& rect, QSize size) const
{
    if (!painter)
        return;
    QPixmap pixmap = loadPixmap(path);
    // A path that gives no picture falls back to the program's default image; if that fails too,
    // nothing is drawn.
    if (pixmap.isNull())
        pixmap = loadPixmap(CConfigs::getLocalResPath(VEX_DEFAULT_IMAGE));
    if (pixmap.isNull())
        return;
    // The pixmap is scaled to size keeping its aspect ratio, then drawn into rect.
    painter->drawPixmap(rect, pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void UserRankItemDelegate::getRoundImage(QPixmap& pixmap, QSize size) const
{
    // The head mask is scaled to size and the picture is fitted into it, so a picture that is not
    // square leaves part of the disc empty.
    pixmap = roundPicture(pixmap, size, loadPixmap(QStringLiteral(":/res/images/head_mask.png")), Qt::KeepAspectRatio);
}

void UserRankItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Rows that are not action rows keep the default painting, and a null painter paints nothing.
    if (!ActionRow::isActionRow(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (painter)
        paintRow(painter, option, index);
}

void UserRankItemDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Geometry g = geometry(option, index);
    const UserRankItem row = index.data(ActionRow::RankRole).value<UserRankItem>();
    const ActItemData& action = row.actItemData;

    // save and restore bracket every font, pen and brush change below, so the view's painter is
    // left as it was.
    painter->save();
    const QVariant background = index.data(Qt::BackgroundRole);
    // The model's BackgroundRole brush, when set and not NoBrush, is laid under the whole row
    // before anything else is drawn.
    if (background.canConvert<QBrush>()) {
        const QBrush brush = background.value<QBrush>();
        if (brush.style() != Qt::NoBrush)
            painter->fillRect(option.rect, brush);
    }

    drawMedal(row.rankOrder, painter, g.rank);

    // Without the user's own picture, the login head image is used; both go through the same
    // cache.
    QPixmap userPicture = loadPixmap(action.userImage);
    if (userPicture.isNull())
        userPicture = loadPixmap(CConfigs::getLocalResPath(VEX_LOGIN_HEAD_IMAGE));
    if (!userPicture.isNull()) {
        getRoundImage(userPicture, QSize(50, 50));
        painter->drawPixmap(g.userIcon, userPicture);
    }

    const QFont nameFont = pixelFont(20);
    painter->setFont(nameFont);
    painter->setPen(QColor(QStringLiteral("#d3d3d3")));
    painter->drawText(g.userName, Qt::AlignLeft,
                      QFontMetrics(nameFont).elidedText(action.userName, Qt::ElideRight, g.userName.width()));

    // actionSonType is cast to emActionType, so an unknown number falls to the default icon.
    drawPixMap(painter, getActionIcon(emActionType(action.actionSonType)), g.actionIcon, QSize(20, 20));

    const QFont actionFont = pixelFont(16);
    painter->setFont(actionFont);
    painter->setPen(QColor(VEX_COLOR_GREY));
    painter->drawText(g.actionName, Qt::AlignLeft,
                      QFontMetrics(actionFont).elidedText(action.actionName, Qt::ElideRight, g.actionName.width()));

    drawPixMap(painter, getHotIconByRankOrder(row.rankOrder), g.hotIcon, QSize(16, 24));

    const QFont hotFont = pixelFont(18);
    painter->setFont(hotFont);
    painter->setPen(QColor(VEX_COLOR_GREY));
    // hostSum is shown as an unsigned 64-bit number and elided to the 120 px of hotValue.
    const QString hot = QString::number(quint64(action.hostSum));
    painter->drawText(g.hotValue, Qt::AlignLeft, QFontMetrics(hotFont).elidedText(hot, Qt::ElideRight, 120));

    painter->setPen(QPen(QColor(QStringLiteral("#343434")), 1));
    // The separator runs from margin to margin on the row's last pixel line.
    painter->drawLine(QPoint(option.rect.left() + g.margin, g.top + 66), QPoint(g.right - g.margin, g.top + 66));
    painter->restore();
}

QSize UserRankItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!ActionRow::isActionRow(index))
        return QStyledItemDelegate::sizeHint(option, index);
    // Action rows always ask for 574 x 67; the real width comes from the table, which geometry
    // reads on its own.
    return QSize(kRowWidth, kRowHeight);
}

bool UserRankItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    if (event && ActionRow::isActionRow(index)) {
        const Geometry g = geometry(option, index);
        bool overLink = false;
        // Only presses and moves are hit-tested. A press on the name or the picture emits
        // sigOnActionDetailedClicked with the row's action.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
            overLink = g.userName.contains(pos) || g.userIcon.contains(pos);
            if (event->type() == QEvent::MouseButtonPress && overLink) {
                const UserRankItem row = index.data(ActionRow::RankRole).value<UserRankItem>();
                emit sigOnActionDetailedClicked(row.actItemData);
            }
        }
        // The pointing hand only while the pointer rests over a link; a press resets it.
        const bool hand = overLink && event->type() == QEvent::MouseMove;
        // The view comes from the option, or else from the model's parent. Every other event on an
        // action row also resets the cursor to an arrow.
        const QAbstractItemView* view = qobject_cast<const QAbstractItemView*>(option.widget);
        if (!view && model)
            view = qobject_cast<const QAbstractItemView*>(model->parent());
        if (view)
            view->viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
