#pragma once
// The tree view of the comment section. It keeps QTreeView's behaviour, except that rows are
// laid out again when the width changes: a comment row's height follows the width its text
// may wrap in.
#include "VEXActionLibGlobal.h"

#include <QTreeView>

class VEXACTIONLIB_EXPORT CCommentTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit CCommentTreeView(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
};
