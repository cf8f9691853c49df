#pragma once
// The table of an action list ("tableWidgetPreview" of the list's form). Its rows are
// appended one by one at the end, each with a check box as cell widget. QTableWidget lays
// its items out again and moves every cell widget of the table for each row inserted, so
// filling a long list took time growing with the square of its rows; rows appended through
// appendRow are laid out once, when the event loop next runs. An appended row moves no
// cell widget of the rows above it.
#include <QTableWidget>

class ActionPreviewTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit ActionPreviewTable(QWidget* parent = nullptr);

    // Inserts an empty row below the last one.
    void appendRow();

public slots:
    void doItemsLayout() override;

protected slots:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    bool m_bAppending = false;
};
