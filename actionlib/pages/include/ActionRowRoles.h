#pragma once
// Item roles shared by the list views of the action library: a row-kind marker names the
// painter of a row, and the row's record travels in a role of its own. Also what the row
// views share: their table settings and the viewport whose cursor a row painter sets.
#include "ActItemData.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QModelIndex>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QString>
#include <QVariant>

namespace ActionRow {

constexpr int MarkerRole = Qt::UserRole + 1;  // "CustomDownLoadItem" / "CustomCommentItem"
constexpr int CommentRole = Qt::UserRole + 2; // a UserCommentItem
constexpr int ActionRole = Qt::UserRole + 3;  // an ActItemData
constexpr int RankRole = Qt::UserRole + 4;    // a UserRankItem

// Action and ranking rows.
inline QString downloadMarker() { return QStringLiteral("CustomDownLoadItem"); }
// Comment rows.
inline QString commentMarker() { return QStringLiteral("CustomCommentItem"); }

inline bool hasMarker(const QModelIndex& index, const QString& marker)
{
    return index.isValid() && index.data(MarkerRole).toString() == marker;
}

inline bool isActionRow(const QModelIndex& index) { return hasMarker(index, downloadMarker()); }

inline ActItemData action(const QModelIndex& index)
{
    return index.data(ActionRole).value<ActItemData>();
}

// A table of painted rows: the delegate paints and sizes them; nothing is edited or
// selected; no frame, grid or headers; mouse tracking on, so that the view reports the
// cell entered and hands mouse moves to the delegate without a pressed button.
inline void setUpRowTable(QTableView* table, QAbstractItemDelegate* delegate)
{
    table->setItemDelegate(delegate);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFrameShape(QFrame::NoFrame);
    table->setShowGrid(false);
    table->horizontalHeader()->setVisible(false);
    table->verticalHeader()->setVisible(false);
    table->setMouseTracking(true);
}

// The viewport of the view a row lies in, whose cursor a row painter sets: the style
// option names the view; without it, the model's parent is the view. Null without a view.
inline QWidget* viewportOf(const QStyleOptionViewItem& option, const QAbstractItemModel* model)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (!view && model)
        view = qobject_cast<const QAbstractItemView*>(model->parent());
    return view ? view->viewport() : nullptr;
}

} // namespace ActionRow
