#pragma once
// A column of online actions: a narrow table with one row per action, painted by
// DownLoadItemDelegate. The list highlights the row under the pointer, keeps a copy of
// that row's action (the current item, which stays after the pointer leaves), places two
// hidden buttons over the row's last cell and relays presses on a row's thumbnail or
// comment icon. What the buttons do is left to subclasses or to the owner; an optional
// first column of check boxes serves batch commands.
//
// A row: column 0 a check box, column 1 the action (marker and record roles of
// ActionRowRoles.h), column 2 the place of the hover buttons.
//
// The form lets a list narrow to 290 pixels, so that the pages with three lists side by
// side fit their own widths (1,071 for a recommended topic) and the window's narrowest
// without scrolling sideways.
#include "ActItemData.h"
#include "VEXActionLibGlobal.h"

#include <QPoint>
#include <QWidget>

class ActionPreviewTable;
class DownLoadItemDelegate;
class QPushButton;
class QTableWidget;
class Ui_ActionListItemPreview;

class VEXACTIONLIB_EXPORT IActionListItemPreview : public QWidget
{
    Q_OBJECT
public:
    explicit IActionListItemPreview(QWidget* parent = nullptr);
    ~IActionListItemPreview() override;

    // Appends a row for the action.
    void addItemData(ActItemData itemData);
    // True when a row shows the action (an action reported again, without its picture,
    // is shown once).
    bool holdsAction(int actionId) const;
    // Removes every row; the buttons hide and no row is hovered.
    void ClearItems();
    void setCheckVisual(bool visible);
    // True when every row's check box is checked (and for an empty list).
    bool isAllCheck();
    void setAllCheckStatus(bool checked);
    // The action of the row last hovered.
    ActItemData getCurItemData() const;
    QTableWidget* GetTableWidget();
    DownLoadItemDelegate* getItemDelegate() const;
    QPushButton* getFirstBtn() const;
    QPushButton* getSecondBtn() const;
    // Sets the background brush of every item of the row (the hover highlight).
    void setItemBackground(const int& row, const QColor& color);

    // The row under the pointer, -1 when none.
    int hoveredRow() const { return m_nHoveredRow; }
    // Where the second button was placed last.
    QPoint secondButtonPos() const { return m_secondBtnPos; }

signals:
    // A row's thumbnail or comment icon was pressed.
    void SigActionPreviewClicked(ActItemData itemData);
    // The pointer entered another row and the buttons were placed on it.
    void sigCellEntered(int row, int column);
    void sigCheckBoxClicked();

public slots:
    virtual void OnCellEntered(int row, int column);

protected slots:
    virtual void onFirstBtn();
    virtual void onSecondBtn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Fits the action column to its rows.
    void fitActionColumn();

    ActionPreviewTable* m_pTableWidget = nullptr;
    QPushButton* m_pFirstBtn = nullptr;
    QPushButton* m_pSecondBtn = nullptr;
    DownLoadItemDelegate* m_pItemDelegate = nullptr;
    int m_nHoveredRow = -1;
    ActItemData m_curItemData;
    QPoint m_secondBtnPos;
    Ui_ActionListItemPreview* ui = nullptr;
};
