#pragma once
// The painter of a promotion scheme's ranking rows: the medal (places 1 to 3) or the place
// number, the uploader's picture cut to a disc, the uploader's name above the action's type
// icon and name, a hot icon with the action's hot value at the right, and a separator line.
// It paints, sizes and hit-tests only items marked "CustomDownLoadItem" in Qt::UserRole + 1
// and reads their row from Qt::UserRole + 4; every other item is left to
// QStyledItemDelegate. A press on the uploader's picture or name reports the row's action.
//
// The row is laid out for the width W of the table that holds the model: 574 pixels with
// 25-pixel margins below 575, otherwise the table's whole width with margins of
// (W - 424) / 5. Nothing of a row is kept: each paint, size hint and hit test reads the row
// from the model again, so an uploader picture stored meanwhile shows at the next repaint.
#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "PromotionRecords.h"
#include "VEXActionLibGlobal.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStyledItemDelegate>

namespace Constants {
// A side of a row.
enum emDirection {
    eDirectionLeft = 0,
    eDirectionTop = 1,
    eDirectionRight = 2,
    eDirectionBottom = 3,
};
} // namespace Constants

class VEXACTIONLIB_EXPORT UserRankItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit UserRankItemDelegate(QObject* parent = nullptr);
    ~UserRankItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Row geometry in the cell rectangle of the option; a null QRect for an item that is
    // not a ranking row, or when the rectangle it is placed after is not valid.
    QRect getRectRankIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectUserIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectUserName(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectActionIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectActionName(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectHotIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectHotValue(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // (R, T): the right reference and the top of the row.
    QPoint getPointTopRight(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The right padding for eDirectionRight, the side margin for the other sides; 0 when
    // the model has no table.
    int getPaddingValue(const QStyleOptionViewItem& option, const QModelIndex& index,
                        Constants::emDirection direction) const;

    QString getMedalIconByRankOrder(int rankOrder) const;
    QString getHotIconByRankOrder(int rankOrder) const;
    QString getActionIcon(emActionType type) const;

    // The medal of places 1 to 3, else the place number in bold dark grey.
    void drawMedal(int rankOrder, QPainter* painter, const QRect& rect) const;
    // The picture at path (the default picture when it does not load) scaled to size and
    // drawn into rect; nothing when neither loads.
    void drawPixMap(QPainter* painter, const QString& path, const QRect& rect, QSize size) const;
    // Cuts the pixmap to a disc of the given size (transparent outside).
    void getRoundImage(QPixmap& pixmap, QSize size) const;

signals:
    // A press on the uploader's picture or name: the ranked action.
    void sigOnActionDetailedClicked(ActItemData item);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    struct Geometry;
    Geometry geometry(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
