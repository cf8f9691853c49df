#pragma once
#include "wqlib_global.h"

#include <QDialog>
#include <QPoint>

// The program's frameless dialog: a press on its background and a drag move the window;
// it paints its style-sheet background, or a dark rounded frame when it has no style
// sheet of its own.
class WQLIB_EXPORT CVEXDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CVEXDialog(QWidget* parent = nullptr);
    ~CVEXDialog() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_bDragging = false;
    QPoint m_dragOffset;
};
