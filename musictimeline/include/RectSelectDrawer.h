#pragma once
// Paints the rubber-band rectangle with which the user selects mark lines: an outline of
// width 1, nothing filled.
#include <QColor>
#include <QObject>

class QPixmap;
class QRect;

class CRectSelectDrawer : public QObject
{
public:
    explicit CRectSelectDrawer(QObject* parent = nullptr);

    void setPenColor(const QColor& color) { m_penColor = color; }
    void setBrushColor(const QColor& color) { m_brushColor = color; }
    QColor penColor() const { return m_penColor; }
    QColor brushColor() const { return m_brushColor; }

    bool drawRect(const QRect& rect, QPixmap* target);

private:
    QColor m_penColor = QColor("#000000");
    QColor m_brushColor = QColor(0, 0, 0, 0);
};
