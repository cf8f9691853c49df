#pragma once
// The recommended-topic page: the banner the user clicked on the home page. The topic's
// picture stands in a cover flow of its own beside a back button; below, the topic's
// actions in three columns of at most 5 rows, 15 a page, with a pager. The topic arrives
// complete with its actions, so paging is local and the page sends no request to show it.
// Pressing a row's thumbnail asks the main window to open the action's detail page.
//
// The topic belongs to the home page and is read again on every page change: it must
// outlive its use here (the main window calls updateData with each topic it shows).
#include "ActItemData.h"
#include "VEXActionLibGlobal.h"
#include "wqObserver.h"

#include <QList>
#include <QWidget>

class ActionListItemPreview;
class PictureFlow;
class QTableWidget;
class RecommendActItemData;
class VEXMultiPage;
namespace Ui {
class ActionRecommendPage;
}

class VEXACTIONLIB_EXPORT ActionRecommendPage : public QWidget, public wqLib::wqObserverBase
{
    Q_OBJECT
public:
    // The page id under which the main window knows this page.
    static constexpr int kPageId = 4;
    static constexpr int kActionsPerPage = 15;
    static constexpr int kRowsPerColumn = 5;

    explicit ActionRecommendPage(QWidget* parent = nullptr);
    ~ActionRecommendPage() override;

    // Shows the topic: its picture, page 1 of its actions and the pager on page 1. A null
    // topic keeps the one shown.
    void updateData(RecommendActItemData* pRecommendItem);

    // The actions of a page, nulls skipped and each pointer once; empty, with an error line,
    // for a page out of range.
    QList<ActItemData*> getPageActionItems(int page);
    // -1 without a topic, else at least 1 (15 actions a page).
    int getTotalPageCount() const;

    // The parts the page is made of.
    PictureFlow* pictureFlow() const { return m_pFlow; }
    VEXMultiPage* pager() const { return m_pPager; }
    // 0 left, 1 middle, 2 right.
    ActionListItemPreview* column(int index) const;

    void OnNotify(wqLib::wqObserverSubjectBase* subject, int msg, uint context, uint wParam, long lParam) override;

signals:
    void sigGoBack();
    // nPageId is always kPageId.
    void sigActionDetailedClicked(int nPageId, ActItemData itemData);

protected slots:
    void slotOnActionDetailedClicked(ActItemData itemData);
    void slotOnCurrentPageChanged(int nCurPage);
    void slotOnPreviousPageClicked();
    void slotOnNextPageClicked();
    void slotOnItemCheckBoxClicked();
    void slotOnSelectAll(bool checked);
    void slotOnBatchDownloadClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setUpUI();
    void setDefaultStyle();
    void setImage(const QString& path);
    void updatePage(int page);
    void resetUI();
    void clearActionItems();
    static void downLoadItems(QTableWidget* table);

    RecommendActItemData* m_pRecommendItem = nullptr; // not owned
    VEXMultiPage* m_pPager = nullptr;
    PictureFlow* m_pFlow = nullptr;
    ActionListItemPreview* m_pLeftColumn = nullptr;
    ActionListItemPreview* m_pMiddleColumn = nullptr;
    ActionListItemPreview* m_pRightColumn = nullptr;
    Ui::ActionRecommendPage* m_ui = nullptr;
};
