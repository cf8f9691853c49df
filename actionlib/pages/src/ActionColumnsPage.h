#pragma once
// What the favourites page and the my-uploads page share: their form (a bar of six
// category buttons with ids 0-5 and "<" / ">", three columns of at most 8 rows, a pager),
// the columns filled left to right, and the page count of 24 a page.
#include "ActItemData.h"

#include <QButtonGroup>
#include <QList>

class IActionListItemPreview;
class QWidget;
class Ui_FavoritesPage;
class VEXMultiPage;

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

} // namespace ActionColumnsPage
