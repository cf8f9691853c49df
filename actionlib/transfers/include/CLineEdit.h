#pragma once
// A one-line field whose text may not grow wider than a number of pixels (300 by default):
// a character that makes it too wide is refused.
#include <QLineEdit>

class CLineEdit : public QLineEdit
{
public:
    explicit CLineEdit(QWidget* parent = nullptr);

    // 0 or more sets the limit and switches limiting on; a negative value is ignored.
    void setMaxTextMetric(int const& width);
    int getMaxTextMetric() const { return m_maxWidth; }
    void setEnableLimitMetrics(bool enable);

    void onTextChanged(QString const& text);

    // Takes characters out of the field until its text fits the width in the font: first
    // the one before the cursor (the last one with the cursor at the start), then from the
    // end; the cursor ends one place left of where it stood.
    static void limitTextMertrics(QLineEdit& edit, int const& maxWidth, QFont const& font);
    static int getWidth(QFont const& font, QString const& text);
    static int getHeight(QFont const& font);

private:
    bool m_limit = true;
    int m_maxWidth = 300;
};
