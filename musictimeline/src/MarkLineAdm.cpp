/*
 * Manages the time markers drawn on the music timeline. CMarkLineAdm owns one CMarkLineContainer
 * of CMarkLine items, each placed by a time in milliseconds. Creating and deleting lines record
 * container snapshots before and after the change on a new undo operation, and updateMarkLines
 * swaps in a container copied from an undo step. Each line's m_nState (idle, pressed, selected)
 * decides which lines move or are deleted, and redrawAllMarkLine paints the lines in a visible
 * time range onto a pixmap.
 */
#include "MarkLineAdm.h"

#include "IOperation.h"
#include "VEXUndoRedoManager.h"

#include <QPainter>
#include <QPixmap>
#include <QtMath>

// The container is owned here: freed in the destructor and replaced whole by updateMarkLines.
CMarkLineAdm::CMarkLineAdm(QObject* parent)
    : QObject(parent), m_container(new CMarkLineContainer)
{
}

CMarkLineAdm::~CMarkLineAdm()
{
    delete m_container;
}

// When no undo operation can be created, no line is added and false is returned, so every change
// stays undoable.
bool CMarkLineAdm::createMarkLine(Constants::emMarkLineType type, double timeMs,
                                  QObject* parent)
{
    if (!m_container)
        return false;
    IOperation* operation =
        VEXUndoRedoManager::getInstance()->createOperation(Constants::eOperateMarkLine);
    if (!operation)
        return false;
    cloneMarkLineBeforeChanged(operation);
    auto* line = new CMarkLine(type, timeMs, m_nLineWidth, m_nLineHeight, parent);
    line->init();
    m_container->addLine(line);
    cloneMarkLineAfterChanged(operation);
    return true;
}

void CMarkLineAdm::deleteSelectedMarkLines()
{
    if (!m_container)
        return;
    IOperation* operation =
        VEXUndoRedoManager::getInstance()->createOperation(Constants::eOperateMarkLine);
    if (!operation)
        return;
    cloneMarkLineBeforeChanged(operation);
    // Iterates a copy of the list because deleteLine changes the container while the loop runs.
    const QList<CMarkLine*> lines = m_container->getLines();
    for (CMarkLine* line : lines) {
        if (line->m_nState == CMarkLine::eStateSelected)
            m_container->deleteLine(line);
    }
    cloneMarkLineAfterChanged(operation);
}

void CMarkLineAdm::cloneMarkLineBeforeChanged(IOperation* operation)
{
    if (operation)
        operation->cloneDataBeforeChanged(m_container, 0);
}

void CMarkLineAdm::cloneMarkLineAfterChanged(IOperation* operation)
{
    if (operation)
        operation->cloneDataAfterChanged(m_container, 0);
}

void CMarkLineAdm::updateMarkLines(const CMarkLineContainer* lines)
{
    if (!lines)
        return;
    // The argument may be the undo manager's copy of our own container's past state; a
    // fresh container keeps the two apart.
    auto* adopted = new CMarkLineContainer;
    adopted->cloneLines(lines);
    delete m_container;
    m_container = adopted;
}

bool CMarkLineAdm::isAnyMarkLinePressed() const
{
    if (!m_container)
        return false;
    for (const CMarkLine* line : m_container->getLines()) {
        if (line->m_nState == CMarkLine::eStatePressed)
            return true;
    }
    return false;
}

void CMarkLineAdm::resetLineState()
{
    if (!m_container)
        return;
    for (CMarkLine* line : m_container->getLines())
        line->m_nState = CMarkLine::eStateIdle;
}

void CMarkLineAdm::moveMarkLines(double deltaMs)
{
    // Moves smaller than 1 ms, such as 0.4, are dropped.
    if (!m_container || qAbs(deltaMs) < 1.0)
        return;
    const QList<CMarkLine*> lines = m_container->getLines();
    for (CMarkLine* line : lines) {
        if (line->m_nState == CMarkLine::eStatePressed
            || line->m_nState == CMarkLine::eStateSelected)
            line->move(deltaMs);
    }
}

// Only adds to the selection; lines outside the range keep their state until resetLineState.
void CMarkLineAdm::selectMarkLines(double timeMs1, double timeMs2)
{
    if (!m_container)
        return;
    for (CMarkLine* line : m_container->getLines()) {
        if (line->isInSelectedArea(timeMs1, timeMs2))
            line->m_nState = CMarkLine::eStateSelected;
    }
}

// Returns the first line in container order that the cursor is over.
CMarkLine* CMarkLineAdm::getLineCursorHoverOn(double timeMs, double pixelsPerMs) const
{
    if (!m_container)
        return nullptr;
    const QList<CMarkLine*> lines = m_container->getLines();
    for (CMarkLine* line : lines) {
        if (line->isCursorHoverOn(timeMs, pixelsPerMs))
            return line;
    }
    return nullptr;
}

void CMarkLineAdm::redrawAllMarkLine(double startMs, double endMs, QPixmap* target)
{
    if (!m_container || !target || target->isNull())
        return;
    QPainter painter(target);
    const QList<CMarkLine*> lines = m_container->getLines();
    for (CMarkLine* line : lines) {
        const double pos = line->getPos();
        // Lines outside the visible range are skipped; both ends count as inside.
        if (pos < startMs || pos > endMs)
            continue;
        line->redraw();
        // With width 1000, range 0 to 999, position 500 and line width 4: 1000*500/1000 - 2 = 498,
        // centring the line on its time.
        const int x = int(target->width() * (pos - startMs) / (endMs - startMs + 1)
                          - (m_nLineWidth / 2));
        const QPixmap& image = *line;
        painter.drawPixmap(QRect(x, 0, image.width(), image.height()), image);
    }
}

bool CMarkLineAdm::deleteMarkLine(CMarkLine* line)
{
    if (!m_container)
        return false;
    return m_container->deleteLine(line);
}

void CMarkLineAdm::removeAllLines()
{
    if (m_container)
        m_container->removeAllLines();
}
