#pragma once
// The painter of an action row in the library's lists: thumbnail (with the review state
// of an upload), title, scheme tag, description and a line of favourites, downloads,
// comments and the publishing date. It paints, sizes and hit-tests only items marked
// "CustomDownLoadItem" in Qt::UserRole + 1 and reads their action from Qt::UserRole + 3;
// every other item is left to QStyledItemDelegate.
//
// Nothing of a row is kept: each paint, size hint and hit test reads the action from the
// model again, so a thumbnail stored meanwhile shows at the next repaint. Decoded
// thumbnails are kept in QPixmapCache under the file's path, size and modification time.
#include "ActItemData.h"
#include "VEXActionLibGlobal.h"

#include <QRect>
#include <QStyledItemDelegate>

class VEXACTIONLIB_EXPORT DownLoadItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DownLoadItemDelegate(QObject* parent = nullptr);

    // The widest a column of action rows gets.
    static int getItemMaxWidth();

    // When on, the thumbnail of an action waiting for review (actionStatus 9) says "Pending".
    void setShowAppoveStatus(bool show);
    bool showAppoveStatus() const { return m_bShowAppoveStatus; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Row geometry in the cell rectangle of the option; a null QRect for an item that is
    // not an action row, or when the rectangle it is placed after is null.
    QRect getRectActionIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectExamineStatus(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectActionTitle(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectSchemeTag(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectActionDescription(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectPraiseIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectPraiseNumber(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectDownloadIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectDownloadCount(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectCommentIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectCommentCount(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect getRectCreateTime(const QStyleOptionViewItem& option, const QModelIndex& index) const;

signals:
    // A press on the thumbnail.
    void SigActionPreviewClicked(ActItemData itemData);
    // A press on the comment icon.
    void sigOnActionCommentIconClicked(ActItemData itemData);

protected:
    // Presses on the thumbnail and the comment icon; the pointing hand over both.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    struct Geometry;
    Geometry geometry(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool m_bShowAppoveStatus = false;
};
