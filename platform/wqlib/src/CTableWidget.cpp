/*
 * A QTableWidget that polls its own row count on a timer and emits sigRowCountChanged when it
 * differs from the last count seen, plus static helpers that find a cell's check box, whether the
 * cell widget is one or holds one, to read or set a whole column.
 */
#include "CTableWidget.h"

#include <QCheckBox>

CTableWidget::CTableWidget(QWidget* parent)
    : QTableWidget(parent)
{
    connect(&m_rowTimer, &QTimer::timeout, this, &CTableWidget::checkRowCount);
}

CTableWidget::~CTableWidget() = default;

void CTableWidget::startRowChangeTimer(int ms)
{
    // The baseline is taken at start, so rows present then raise no signal.
    m_nLastRowCount = rowCount();
    // Intervals of 0 or less become 1 ms.
    m_rowTimer.start(qMax(1, ms));
}

void CTableWidget::stopRowChangeTimer()
{
    m_rowTimer.stop();
}

void CTableWidget::checkRowCount()
{
    const int rows = rowCount();
    if (rows == m_nLastRowCount)
        return;
    m_nLastRowCount = rows;
    emit sigRowCountChanged(rows);
}

QCheckBox* CTableWidget::cellCheckBox(QTableWidget* table, int row, int column)
{
    if (!table || row < 0 || row >= table->rowCount() || column < 0
        || column >= table->columnCount())
        return nullptr;
    QWidget* cell = table->cellWidget(row, column);
    if (!cell)
        return nullptr;
    if (auto* box = qobject_cast<QCheckBox*>(cell))
        return box;
    // findChild searches the cell widget's descendants and returns the first check box found.
    return cell->findChild<QCheckBox*>();
}

Qt::CheckState CTableWidget::getAllCheckBoxCheckedState(QTableWidget* table, int column)
{
    if (!table)
        return Qt::Unchecked;
    int boxes = 0;
    int checked = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        QCheckBox* box = cellCheckBox(table, row, column);
        if (!box)
            continue;
        ++boxes;
        if (box->isChecked())
            ++checked;
    }
    // Cells without a check box are ignored: 3 boxes with 2 checked give PartiallyChecked; no
    // boxes give Unchecked.
    if (boxes == 0 || checked == 0)
        return Qt::Unchecked;
    return checked == boxes ? Qt::Checked : Qt::PartiallyChecked;
}

void CTableWidget::setAllCheckBoxs(QTableWidget* table, int column, Qt::CheckState state)
{
    if (!table)
        return;
    // PartiallyChecked checks every box.
    const bool check = state != Qt::Unchecked;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (QCheckBox* box = cellCheckBox(table, row, column))
            box->setChecked(check);
    }
}
