#pragma once
// The favourites page: the logged-in user's favourite actions, 24 a page in three columns
// of at most 8 rows, under a bar of six category buttons ("All Actions" and the five
// categories), with a pager below. The page asks the client once for the whole list and
// keeps every favourite it receives in a store keyed by action id; the five categories and
// paging are built from that store without asking again. "All Actions" always asks again.
// A favourite the user gives up anywhere in the library leaves the page as soon as the
// client reports it.
//
// The store belongs to one user: it is emptied by every fresh query and as soon as the
// page sees that another user (or nobody) is logged in, so that nobody is shown the
// favourites of the user before.
//
// The main window builds the page on first use and, every time it shows the page, calls
// requestFavouiteActions with currentActionType().
#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"

#include <QButtonGroup>
#include <QList>
#include <QMap>
#include <QWidget>

class ActionListItemPreview;
class IActionListItemPreview;
class Ui_FavoritesPage;
class VEXMultiPage;

class VEXACTIONLIB_EXPORT FavoritesPage : public QWidget
{
    Q_OBJECT
public:
    explicit FavoritesPage(QWidget* parent = nullptr);
    ~FavoritesPage() override;

    // The category change for eType, as if its button had been pressed.
    void requestFavouiteActions(emActionType eType);
    // The category the page shows now.
    emActionType currentActionType() const { return m_eActionType; }

    // The id of the last favourites query, -1 before the first.
    int requestId() const { return m_nRequestId; }
    // Every favourite held, by action id.
    const QMap<int, ActItemData>& store() const { return m_store; }
    // Column 0 (left), 1 or 2; null for another index.
    ActionListItemPreview* column(int index) const;
    VEXMultiPage* pager() const { return m_pPager; }

signals:
    void SigActionPreviewClicked(ActItemData itemData);

public slots:
    // Takes out an action that is no longer a favourite (every answer but 1 and a failure).
    void OnIsCollectResult(int requestID, int nActionID, int nRet);

protected slots:
    void OnBtnsButtonToggled(int id, bool bChecked);
    void OnTotalFavorites(int requestID, int nTotals);
    void OnItemDate(int requestID, ActItemData itemData, int nTotalPage);
    void OnItemUpdate();
    void onCurrentPageChanged(int nCurPage);
    void OnPrevPageClicked();
    void OnNextPageClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ClearItems();
    // Shows page `page` of the favourites of category type held in the store.
    void SearchItem(emActionType type, int page);
    // Empties the store when it holds another user's favourites.
    void forgetOtherUsersFavourites();

    Ui_FavoritesPage* ui = nullptr;
    int m_nRequestId = -1;
    emActionType m_eActionType = eTypeAll;
    // ActionListItemPreview columns, held as the lists they are for the shared helpers.
    IActionListItemPreview* m_pColumns[3] = {nullptr, nullptr, nullptr};
    QButtonGroup m_categoryGroup;
    VEXMultiPage* m_pPager = nullptr;
    QMap<int, ActItemData> m_store;
    // The user whose favourites the store holds.
    int m_nStoreUserId = -1;
    QList<unsigned long long> m_shownIds;
};
