#pragma once
// What the favourites page and the my-uploads page share: their form (a bar of six
// category buttons with ids 0-5 and "<" / ">", three columns of at most 8 rows, a pager),
// the columns filled left to right, and the page count of 24 a page.
#include "ActItemData.h"
#include "ActionLibResources.h"
#include "IActionListItemPreview.h"
#include "VEXMultiPage.h"
#include "VEXWidget.h"
#include "ui_FavoritesPage.h"

#include <QButtonGroup>
#include <QList>

namespace ActionColumnsPage {

constexpr int kRowsPerColumn = 8;
constexpr int kColumnCount = 3;
constexpr int kActionsPerPage = kRowsPerColumn * kColumnCount;

// ceilf(n / 24.0f), truncated: 0 for 0, 1 for 24, 2 for 25.
int pageCount(int records);

// Puts the three columns into the form's column layouts (left, middle, right) with the
// table set-up both pages use.
void placeColumns(Ui_FavoritesPage* ui, IActionListItemPreview* const columns[kColumnCount]);
// Fills the group with the six category buttons of the form, ids 0 to 5.
void addCategoryButtons(Ui_FavoritesPage* ui, QButtonGroup& group);
// The first column with fewer than 8 rows; null when all three are full.
IActionListItemPreview* targetColumn(IActionListItemPreview* const columns[kColumnCount]);
// Empties the columns and the shown ids.
void clearColumns(IActionListItemPreview* const columns[kColumnCount], QList<unsigned long long>& shownIds);
// "labelPages": the pager's current page, "/", the page count.
void showPageCount(Ui_FavoritesPage* ui, const VEXMultiPage* pager, int pages);

// The first half of either page's construction: the form on the page (scroll bars as
// needed) and the pager below the columns; the pager and the bar's "<" / ">" call the
// page's paging slots. The page connects the client after this.
template <class Page>
VEXMultiPage* buildFormAndPager(Page* page, Ui_FavoritesPage* ui, void (Page::*prev)(), void (Page::*next)(),
                                void (Page::*pageChanged)(int))
{
    initActionLibResources();
    registerActItemDataMetaType();
    ui->setupUi(page);
    ui->scrollAreaItemPreview->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui->scrollAreaItemPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* pager = new VEXMultiPage(page);
    ui->horizontalLayoutMultiPage->addWidget(pager);
    QObject::connect(pager, &VEXMultiPage::sigPrevPageClicked, page, prev);
    QObject::connect(pager, &VEXMultiPage::sigNextPageClicked, page, next);
    QObject::connect(pager, &VEXMultiPage::sigCurrentPageChanged, page, pageChanged);
    QObject::connect(ui->pbPrevPage, &QPushButton::clicked, page, prev);
    QObject::connect(ui->pbNextPage, &QPushButton::clicked, page, next);
    return pager;
}

// The second half: three columns of Column whose thumbnail presses the page relays, the
// category buttons calling the page's category change, "All Actions" checked (which
// runs the page's first query) and the library style sheet.
template <class Column, class Page>
void finishPage(Page* page, Ui_FavoritesPage* ui, IActionListItemPreview* columns[kColumnCount], QButtonGroup& group,
                void (Page::*categoryToggled)(int, bool))
{
    for (int i = 0; i < kColumnCount; ++i) {
        auto* list = new Column(page);
        QObject::connect(list, &IActionListItemPreview::SigActionPreviewClicked, page, &Page::SigActionPreviewClicked);
        columns[i] = list;
    }
    placeColumns(ui, columns);
    addCategoryButtons(ui, group);
    QObject::connect(&group, QOverload<int, bool>::of(&QButtonGroup::buttonToggled), page, categoryToggled);
    ui->pbFavAllActions->setChecked(true);
    VEXWidget::setDefaultStyle(page, ActionLibStyle::pagesStyleSheet());
}

} // namespace ActionColumnsPage
