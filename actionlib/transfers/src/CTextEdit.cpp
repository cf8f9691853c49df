#include "CTextEdit.h"

#include <QTextCursor>

CTextEdit::CTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    connect(this, &QTextEdit::textChanged, this, &CTextEdit::onTextChanged);
}

void CTextEdit::setChartsMaxLength(int const& length)
{
    m_maxLength = length;
}

void CTextEdit::onTextChanged()
{
    limitChartLength(m_maxLength);
}

void CTextEdit::limitChartLength(int const& length)
{
    QString text = toPlainText();
    // A negative limit counts as 0: the cut text must fit, or the change it raises would
    // cut again without end.
    const int limit = qMax(0, length);
    if (text.length() <= limit)
        return;
    const int excess = text.length() - limit;
    const int cursorPos = textCursor().position();
    int cursorAfter;
    if (cursorPos >= excess) {
        // The characters just typed or pasted stand before the cursor.
        cursorAfter = cursorPos - excess;
        text.remove(cursorAfter, excess);
    } else {
        // Text set from code leaves the cursor at the start: keep the text's beginning.
        text.truncate(limit);
        cursorAfter = qMin(cursorPos, limit);
    }
    setPlainText(text); // raises a further change, which finds the text within the limit
    QTextCursor cursor = textCursor();
    cursor.setPosition(cursorAfter);
    setTextCursor(cursor);
}

void CTextEdit::keyPressEvent(QKeyEvent* event)
{
    QTextEdit::keyPressEvent(event);
}
