#pragma once
// The page of action lists: the online actions of one source (official actions or the
// users' own, "I Show"), one category and one order, 24 to a page in three columns of up
// to 8 rows. Three rows of buttons choose what is shown (every change starts again at
// page 1), a pager turns the pages, and ticked actions download all at once. A press on a
// row's thumbnail or comment icon asks the main window to open the action's detail page.
//
// Every query goes through g_actupdatemgr and passes the id of the page's previous query,
// which the client aborts; answers carrying another id than the last one are dropped.
#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"
#include "wqObserver.h"

#include <QButtonGroup>
#include <QWidget>

class ActionListItemPreview;
class QTableWidget;
class Ui_ActionListsPage;
class VEXMultiPage;

class VEXACTIONLIB_EXPORT ActionListsPage : public QWidget, public wqLib::wqObserverBase
{
    Q_OBJECT
public:
    explicit ActionListsPage(QWidget* parent = nullptr);
    ~ActionListsPage() override;

    // Checks the buttons of the group (source, then order) and of the type; each button
    // that changes runs the query again. A group or type out of range leaves its levels.
    void SetQueryAction(emActionGroup eGroup, emActionType eType);
    // The same selection in the order source, type, order.
    void setButtonCurrentChecked(emActionGroup eGroup, emActionType eType);
    // The argument is not read: shows "Batch Download" and loads page 1 again.
    void SetUserLogIn(bool bLogin);

    void setFirstLevelButtonCurrentChecked(emActionGroup eGroup);
    void setSecondLevelButtonCurrentChecked(emActionType eType);
    void setThirdLevelButtonCurrentChecked(emActionGroup eGroup);
    // The group the current source and order give.
    emActionGroup getActionGroup() const;
    // List 0, 1 or 2 (null for another index), and its table.
    ActionListItemPreview* getItemPreview(int index) const;
    QTableWidget* getTableWidget(int index) const;
    // Empties the three lists and unticks "Select All".
    void ClearItems();

    // The id of the last list query, -1 before the first.
    int requestId() const { return m_nRequestId; }
    emActionType actionType() const { return m_eActionType; }
    VEXMultiPage* pager() const { return m_pMultiPage; }

    // The client's observer messages come back as events to the page, which ignores them.
    void OnNotify(wqLib::wqObserverSubjectBase* subject, int msg, uint context, uint wParam, long lParam) override;

signals:
    void SigActionPreviewClicked(ActItemData itemData);

protected slots:
    void OnFirstLevelButtonToggled(int id, bool bChecked);
    void OnSencondLevelButtonToggled(int id, bool bChecked);
    void OnThreeLevelButtonToggled(int id, bool bChecked);
    void onCurrentPageChanged(int nCurPage);
    void OnItemDate(int requestID, ActItemData itemData, int nTotalPage);
    void OnItemUpdate();
    void OnTotalPage(int requestID, int nTotalPage);
    void OnPrevPageClicked();
    void OnNextPageClicked();
    void OnItemCheckBoxClicked(bool checked);
    void OnSelAllCheckBoxClicked(bool checked);
    void OnBatchDownload();
    void onUserLoginStatusChanged(bool bLogin);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    // Empties the lists and asks for a page of the current selection.
    void queryPage(int page);

    Ui_ActionListsPage* ui = nullptr;
    int m_nRequestId = -1;
    int m_nFirstLevel = 0;
    int m_nThirdLevel = 0;
    emActionGroup m_eActionGroup = eGroupOfficialLatest;
    emActionType m_eActionType = eTypeAll;
    ActionListItemPreview* m_pLists[3] = {nullptr, nullptr, nullptr};
    QButtonGroup m_firstLevelGroup;
    QButtonGroup m_secondLevelGroup;
    QButtonGroup m_thirdLevelGroup;
    VEXMultiPage* m_pMultiPage = nullptr;
};
