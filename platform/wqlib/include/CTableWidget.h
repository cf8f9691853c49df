#pragma once
#include "wqlib_global.h"

#include <QTableWidget>
#include <QTimer>

class QCheckBox;

// A table whose rows carry a check box in one column (a QCheckBox cell widget, or a cell
// widget holding one). It can report changes of its row count, which rows added or removed
// anywhere in the program cause, at a steady rhythm.
class WQLIB_EXPORT CTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit CTableWidget(QWidget* parent = nullptr);
    ~CTableWidget() override;

    // Checks the row count every ms milliseconds and emits sigRowCountChanged when it
    // differs from the last count seen. A second call changes the rhythm.
    void startRowChangeTimer(int ms);
    void stopRowChangeTimer();

    // The check box of a cell, or null.
    static QCheckBox* cellCheckBox(QTableWidget* table, int row, int column);
    // The combined state of the column's check boxes: Checked when every box is checked,
    // PartiallyChecked when some are, Unchecked when none is or there is no box.
    static Qt::CheckState getAllCheckBoxCheckedState(QTableWidget* table, int column);
    // Sets every check box of the column to the state (Checked or Unchecked; a partial state
    // counts as Checked), as the user's clicks would, so each box reports its change.
    static void setAllCheckBoxs(QTableWidget* table, int column, Qt::CheckState state);
    static void setAllCheckBoxs(QTableWidget* table, int column, int state)
    {
        setAllCheckBoxs(table, column, static_cast<Qt::CheckState>(state));
    }

signals:
    void sigRowCountChanged(int nRowCount);

private:
    void checkRowCount();

    QTimer m_rowTimer;
    int m_nLastRowCount = 0;
};
