#pragma once
// The painter of the comment section's rows: the author's picture cut to a disc, the
// author's name, the comment text wrapped below and beside it, the time and a reply icon.
// It paints, sizes and hit-tests only items marked "CustomCommentItem" in Qt::UserRole + 1
// and reads their UserCommentItem from Qt::UserRole + 2; every other item is left to
// QStyledItemDelegate. A press of any mouse button on the reply icon reports the row's
// comment id and author.
//
// Nothing of a row is kept: each paint, size hint and hit test reads the record from the
// model again, so an author picture stored meanwhile shows at the next repaint.
#include "VEXActionLibGlobal.h"

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QStyledItemDelegate>

class VEXACTIONLIB_EXPORT CommentItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CommentItemDelegate(QObject* parent = nullptr);
    ~CommentItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

    // Row geometry in the rectangle of the option; a null QRect for an item that is not a
    // comment row, or when the rectangle it is placed after is null.
    QRect getRectReplierIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectReplier(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectCommentContent(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectReplyTime(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectReplyIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // Replaces pixmap by a copy of the given size cut to a disc by the head mask.
    void getRoundImage(QPixmap& pixmap, QSize size) const;
    // The size of the widget that holds the index's model; 0 x 0 without one.
    QSize getWidgetSize(const QStyleOptionViewItem& option, const QModelIndex& index) const;

signals:
    void sigOnReplyClicked(qulonglong nCommentId, QString strReplyToWho);

protected:
    // Presses on the reply icon; the pointing hand while the pointer rests over it.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
