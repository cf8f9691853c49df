/*
 * While appendRow inserts a row, the flag defers the item layout until the event loop runs and
 * skips the base handling of rowsInserted. The flag is cleared before appendRow returns, so any
 * other insertion goes through the normal Qt handling.
 */
#include "ActionPreviewTable.h"

ActionPreviewTable::ActionPreviewTable(QWidget* parent)
    : QTableWidget(parent)
{
}

void ActionPreviewTable::appendRow()
{
    m_bAppending = true;
    insertRow(rowCount());
    m_bAppending = false;
}

void ActionPreviewTable::doItemsLayout()
{
    if (m_bAppending) {
        scheduleDelayedItemsLayout();
        return;
    }
    QTableWidget::doItemsLayout();
}

void ActionPreviewTable::rowsInserted(const QModelIndex& parent, int start, int end)
{
    if (m_bAppending)
        return;
    QTableWidget::rowsInserted(parent, start, end);
}
