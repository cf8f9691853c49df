#include "CLineEdit.h"

#include <QFontMetrics>

CLineEdit::CLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &CLineEdit::onTextChanged);
}

void CLineEdit::setMaxTextMetric(int const& width)
{
    if (width < 0)
        return;
    m_maxWidth = width;
    m_limit = true;
}

void CLineEdit::setEnableLimitMetrics(bool enable)
{
    m_limit = enable;
}

void CLineEdit::onTextChanged(QString const&)
{
    if (m_limit && m_maxWidth >= 0)
        limitTextMertrics(*this, m_maxWidth, font());
}

void CLineEdit::limitTextMertrics(QLineEdit& edit, int const& maxWidth, QFont const& font)
{
    QString text = edit.text();
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= maxWidth)
        return;

    const int cursor = edit.cursorPosition();
    text.remove(cursor > 0 ? cursor - 1 : text.length() - 1, 1);
    // Further characters go from the end. Taking them in one step, instead of one change
    // per character, keeps a long paste from nesting a change handler per character; the
    // longest prefix that fits is found by halving, as the width grows with the prefix.
    if (metrics.horizontalAdvance(text) > maxWidth) {
        int fits = 0;
        int tooWide = text.length();
        while (tooWide - fits > 1) {
            const int mid = (fits + tooWide) / 2;
            if (metrics.horizontalAdvance(text.left(mid)) <= maxWidth)
                fits = mid;
            else
                tooWide = mid;
        }
        text.truncate(fits);
    }
    edit.setText(text); // raises a further change, which finds the text fitting
    edit.setCursorPosition(qMin(qMax(0, cursor - 1), text.length()));
}

int CLineEdit::getWidth(QFont const& font, QString const& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int CLineEdit::getHeight(QFont const& font)
{
    return QFontMetrics(font).height();
}
