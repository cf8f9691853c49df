/*
 * Shared helpers for the two pages that show actions in three columns on one form. The callers
 * place the columns in the form's layouts, fill them left to right through targetColumn, clear
 * them together with the list of shown ids, and compute the page count and the "current/total"
 * label from the pager.
 */
#include "ActionColumnsPage.h"

#include "IActionListItemPreview.h"
#include "VEXMultiPage.h"
#include "ui_FavoritesPage.h"

#include <QTableWidget>

#include <cmath>

namespace ActionColumnsPage {

// The float division is rounded up: 48 records give exactly 2 pages, and 49 records give 2.04,
// which becomes 3.
int pageCount(int records)
{
    return int(std::ceil(float(records) / float(kActionsPerPage)));
}

// The columns go into the left, middle and right layouts in array order. Every column that is not
// null must be placed exactly once.
void placeColumns(Ui_FavoritesPage* ui, IActionListItemPreview* const columns[kColumnCount])
{
    QHBoxLayout* const layouts[kColumnCount] = {ui->horizontalLayoutCol1, ui->horizontalLayoutCol2,
                                                ui->horizontalLayoutCol3};
    for (int i = 0; i < kColumnCount; ++i) {
        QTableWidget* table = columns[i]->GetTableWidget();
        table->setColumnCount(3);
        // Column 0 is given zero width, and column 2 a fixed 65 pixels; column 1 keeps its default
        // width.
        table->setColumnWidth(0, 0);
        table->setColumnWidth(2, 65);
        layouts[i]->addWidget(columns[i]);
    }
}

void addCategoryButtons(Ui_FavoritesPage* ui, QButtonGroup& group)
{
    QPushButton* const buttons[] = {ui->pbFavAllActions, ui->pbFavDances,    ui->pbFavStories,
                                    ui->pbFavSports,     ui->pbFavChildSong, ui->pbFavEducation};
    // The button at array index id gets that id, so id 0 is "All Actions". Because the group is
    // exclusive, only one category is checked at a time.
    for (int id = 0; id < 6; ++id)
        group.addButton(buttons[id], id);
    group.setExclusive(true);
}

IActionListItemPreview* targetColumn(IActionListItemPreview* const columns[kColumnCount])
{
    // The scan goes left to right, so a row lands in the middle column only once the left column
    // has 8 rows.
    for (int i = 0; i < kColumnCount; ++i) {
        if (columns[i]->GetTableWidget()->rowCount() < kRowsPerColumn)
            return columns[i];
    }
    return nullptr;
}

void clearColumns(IActionListItemPreview* const columns[kColumnCount], QList<unsigned long long>& shownIds)
{
    shownIds.clear();
    for (int i = 0; i < kColumnCount; ++i)
        columns[i]->ClearItems();
}

void showPageCount(Ui_FavoritesPage* ui, const VEXMultiPage* pager, int pages)
{
    // For example, current page 2 and 5 pages give "2/5".
    ui->labelPages->setText(QStringLiteral("%1/%2").arg(pager->getCurrentPage()).arg(pages));
}

} // namespace ActionColumnsPage
