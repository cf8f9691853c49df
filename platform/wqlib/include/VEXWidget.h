#pragma once
#include "wqlib_global.h"

#include <QPoint>
#include <QString>
#include <QWidget>

class QPaintEvent;
class QMouseEvent;

// A frameless widget that moves its window while the left button is held on its drag
// band (the top titleBarHeight() pixels; the whole widget while the height is 0 or less).
// Its static helpers are shared by every frameless window of the program.
class WQLIB_EXPORT VEXWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VEXWidget(QWidget* parent = nullptr);
    ~VEXWidget() override;

    void setEnableMove(bool enable);
    bool isMoveEnabled() const { return m_bEnableMove; }
    void setTitleBarHeight(int height);
    int titleBarHeight() const { return m_nTitleBarHeight; }

    // Reads the style sheet resource whole and applies its text (up to the first NUL byte)
    // to the widget; a resource that does not open leaves the widget as it is.
    static void setDefaultStyle(QWidget* widget, const QString& styleSheetPath);
    // The program's own window frame: no system frame, a translucent background (the
    // widget paints its own rounded frame); a dialog stays a dialog.
    static void applyVEXWinFlags(QWidget* widget);
    // Shows the widget as an application-modal window and returns at once (no nested event
    // loop); the caller learns the outcome from the widget's own signals.
    static void execByAppModal(QWidget* widget);
    // Draws the widget's style-sheet background (QStyle::PE_Widget), which a plain QWidget
    // subclass does not draw by itself.
    static void paintEvent(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool inDragBand(const QPoint& pos) const;

    bool m_bEnableMove = false;
    int m_nTitleBarHeight = 0;
    bool m_bDragging = false;
    QPoint m_dragOffset; // pointer position minus the window's top-left at the press
};
