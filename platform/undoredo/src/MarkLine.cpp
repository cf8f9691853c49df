/*
 * A mark line is a QObject that is also a pixmap. It records a line type, a position in
 * milliseconds and a size, and draws itself as a vertical line with a flag at the top, coloured by
 * type and brightened when not idle. Hit tests compare positions in time, scaled to pixels for
 * hovering. The container owns its lines in a list and deletes them itself.
 */
#include "MarkLine.h"

#include <QColor>
#include <QPainter>
#include <QtMath>

CMarkLine::CMarkLine(Constants::emMarkLineType type, double posMs, int lineWidth,
                     int lineHeight, QObject* parent)
    : QObject(parent), m_type(type), m_posMs(posMs), m_lineWidth(qMax(1, lineWidth)),
      m_lineHeight(qMax(1, lineHeight))
{
}

CMarkLine::~CMarkLine() = default;

// The constructor creates no image, so init must run before the line is drawn.
void CMarkLine::init()
{
    QPixmap::operator=(QPixmap(m_lineWidth, m_lineHeight));
    redraw();
}

void CMarkLine::move(double deltaMs)
{
    // Only the position changes, and the image does not depend on it.
    m_posMs += deltaMs;
}

void CMarkLine::redraw()
{
    if (isNull() || width() != m_lineWidth || height() != m_lineHeight)
        QPixmap::operator=(QPixmap(m_lineWidth, m_lineHeight));
    fill(Qt::transparent);
    QColor colour = m_type == Constants::eMarkLineGroup ? QColor("#FF7F50") : QColor("#00CED1");
    if (m_nState != eStateIdle)
        colour = colour.lighter(150);
    QPainter painter(this);
    // E.g. a width of 5 puts the line at x = 2.
    const int centre = m_lineWidth / 2;
    painter.setPen(QPen(colour, m_nState == eStateIdle ? 1 : 2));
    painter.drawLine(centre, 0, centre, m_lineHeight - 1);
    // A small flag at the top makes the line easy to grab.
    painter.fillRect(QRect(0, 0, m_lineWidth, qMin(8, m_lineHeight)), colour);
}

bool CMarkLine::isCursorHoverOn(double timeMs, double pixelsPerMs) const
{
    // E.g. with width 6 and 0.5 px/ms, a cursor 4 ms away is 2 px off, which is within 3, so it
    // counts as hovering.
    return qAbs(timeMs - m_posMs) * pixelsPerMs <= m_lineWidth / 2.0;
}

bool CMarkLine::isInSelectedArea(double timeMs1, double timeMs2) const
{
    return qMin(timeMs1, timeMs2) <= m_posMs && m_posMs <= qMax(timeMs1, timeMs2);
}

CMarkLine* CMarkLine::clone(QObject* parent) const
{
    auto* line = new CMarkLine(m_type, m_posMs, m_lineWidth, m_lineHeight, parent);
    line->m_nState = m_nState;
    line->init();
    return line;
}

CMarkLineContainer::~CMarkLineContainer()
{
    removeAllLines();
}

void CMarkLineContainer::addLine(CMarkLine* line)
{
    if (!line || m_lines.contains(line))
        return;
    // The container owns its lines: a QObject parent would delete them a second time.
    line->setParent(nullptr);
    m_lines.append(line);
}

bool CMarkLineContainer::deleteLine(CMarkLine* line)
{
    if (!line || !m_lines.removeOne(line))
        return false;
    delete line;
    return true;
}

void CMarkLineContainer::removeAllLines()
{
    // The list is emptied before any line is deleted.
    const QList<CMarkLine*> lines = m_lines;
    m_lines.clear();
    qDeleteAll(lines);
}

void CMarkLineContainer::cloneLines(const CMarkLineContainer* other)
{
    if (!other || other == this)
        return;
    removeAllLines();
    for (const CMarkLine* line : other->m_lines)
        m_lines.append(line->clone());
}
