#pragma once
// A text box that holds at most a number of characters (150 by default). What is typed or
// pasted beyond the limit is cut off before the cursor, so the excess just entered goes.
#include <QTextEdit>

class CTextEdit : public QTextEdit
{
public:
    explicit CTextEdit(QWidget* parent = nullptr);

    // Any value is taken; a negative one keeps the box empty.
    void setChartsMaxLength(int const& length);
    int getChartsMaxLength() const { return m_maxLength; }

    void onTextChanged();
    void limitChartLength(int const& length);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_maxLength = 150;
};
