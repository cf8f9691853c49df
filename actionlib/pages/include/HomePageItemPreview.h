#pragma once
// One section of the library's home page: the official actions of one list (newest,
// hottest or most commented), five at a time, in one of five categories. A row of
// category buttons picks the category, "Next" turns to the next page of five (from the
// last back to the first), "More..." asks the home page's owner to open the full lists on
// this list and category, and a press on an action's thumbnail asks to open its detail
// page. The row under the pointer offers a favourite and a download button, shown once
// the client has answered whether that action is a favourite of the user.
//
// Every query goes through g_actupdatemgr, passing the id of the section's previous one
// (which the client aborts); answers carrying another id are dropped.
#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"

#include <QButtonGroup>
#include <QWidget>

class IActionListItemPreview;
class QPushButton;
class Ui_HomePageItemPreview;

class VEXACTIONLIB_EXPORT HomePageItemPreview : public QWidget
{
    Q_OBJECT
public:
    // Rows of one page.
    static constexpr int kPageSize = 5;

    // Sends the first query (category 1, page 1) before it returns.
    explicit HomePageItemPreview(emActionGroup group, QWidget* parent = nullptr);
    ~HomePageItemPreview() override;

    void SetTitle(const QString& title);
    // Loads page 1 of the category (1 to 5) again; other values do nothing.
    void UpdateActionListItems(int type);

    emActionGroup group() const { return m_eGroup; }
    // The category shown, 1 to 5.
    emActionType currentType() const { return m_eType; }
    int currentPage() const { return m_nCurPage; }
    int totalPages() const { return m_nTotalPage; }
    // The id of the last list query, -1 before the first.
    int listRequestId() const { return m_nListRequestId; }
    IActionListItemPreview* list() const { return m_pList; }

signals:
    void SigMoreBtnClicked(emActionGroup actGroup, emActionType actType);
    void SigActionPreviewClicked(ActItemData itemData);
    void SigDancesClicked();
    void SigStoriesClicked();
    // Declared for the home page's owners; nothing emits them.
    void SigBasicMotionsClicked();
    void SigNextClicked();
    void SigDownLoadClicked(QString itemPath);

public slots:
    void OnIsCollectResult(int requestID, int nActionID, int nRet);

protected slots:
    void OnCellEntered(int row, int column);
    void OnButtonToggled(int id, bool bChecked);
    void OnTotalPage(int requestID, int nTotalPage);
    void OnItemDate(int requestID, ActItemData itemData, int nTotalPage);
    void OnItemUpdate();
    void OnDownload();
    void OnCollection();
    void OnNextBtnClicked();
    void OnMoreBtnClicked();

private:
    // Empties the list and asks for the current page of the current category.
    void queryPage();

    IActionListItemPreview* m_pList = nullptr;
    QPushButton* m_pFavourBtn = nullptr;
    QPushButton* m_pDownloadBtn = nullptr;
    int m_nCurPage = -1;
    int m_nTotalPage = -1;
    int m_nListRequestId = -1;
    int m_nFavourRequestId = -1;
    bool m_bFavoured = false;
    emActionGroup m_eGroup;
    emActionType m_eType = eTypeDance;
    QButtonGroup m_typeGroup;
    ActItemData m_curItemData;
    Ui_HomePageItemPreview* ui = nullptr;
};
