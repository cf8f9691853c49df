#pragma once
// The my-uploads page: the actions the logged-in user has uploaded, with their review
// state, 24 a page in three columns of at most 8 rows, under the same bar of six category
// buttons as the favourites page (whose form it uses, object name "FavoritesPage"
// included) and a pager. It keeps nothing: every category and page is a new query to the
// client, which answers one page and the number of records. Each row offers a delete
// button; once the client reports a deletion the page asks for its current page again.
//
// Choosing a category while nobody is logged in asks for a login instead and empties the
// columns, so that no upload of the user before stays in sight.
//
// The main window builds the page on first use and, every time it shows the page, calls
// requestUploadActions with currentActionType().
#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"

#include <QButtonGroup>
#include <QList>
#include <QWidget>

class IActionListItemPreview;
class MyUploadListItemPreview;
class Ui_FavoritesPage;
class VEXMultiPage;

class VEXACTIONLIB_EXPORT MyUploadPage : public QWidget
{
    Q_OBJECT
public:
    explicit MyUploadPage(QWidget* parent = nullptr);
    ~MyUploadPage() override;

    // The category change for eType, as if its button had been pressed.
    void requestUploadActions(emActionType eType);
    // The category the page shows now.
    emActionType currentActionType() const { return m_eActionType; }

    // The id of the last uploads query, -1 before the first.
    int requestId() const { return m_nRequestId; }
    // Column 0 (left), 1 or 2; null for another index.
    MyUploadListItemPreview* column(int index) const;
    VEXMultiPage* pager() const { return m_pPager; }

signals:
    void SigActionPreviewClicked(ActItemData itemData);

public slots:
    // Every answer but a failure (-1) is a deletion: the current page is asked for again.
    void onCancelMyUpload(int requestID, int nActionID, int nRet);

protected slots:
    void OnBtnsButtonToggled(int id, bool bChecked);
    void OnTotalMyUpload(int requestID, int nRecordCount);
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
    // Empties the columns and asks for page `page` of the current category.
    void queryPage(int page);

    int m_nRequestId = -1;
    emActionType m_eActionType = eTypeAll;
    // MyUploadListItemPreview columns, held as the lists they are for the shared helpers.
    IActionListItemPreview* m_pColumns[3] = {nullptr, nullptr, nullptr};
    QButtonGroup m_categoryGroup;
    VEXMultiPage* m_pPager = nullptr;
    QList<unsigned long long> m_shownIds;
    Ui_FavoritesPage* ui = nullptr;
};
