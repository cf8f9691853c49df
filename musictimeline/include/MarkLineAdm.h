#pragma once
// Administers the mark lines of the music timeline: owns their container, creates and
// deletes lines under undo (code 1), tracks pressed and selected lines, moves them, finds
// the line under the pointer and paints the visible ones.
#include "MarkLine.h"
#include "UndoRedoConstants.h"

#include <QObject>

class IOperation;
class QPixmap;

class CMarkLineAdm : public QObject
{
public:
    explicit CMarkLineAdm(QObject* parent = nullptr);
    ~CMarkLineAdm() override;

    // Adds a line under undo; false when there is no container or no undo step.
    bool createMarkLine(Constants::emMarkLineType type, double timeMs, QObject* parent);
    // Deletes every selected line under undo (a step is recorded even with none selected).
    void deleteSelectedMarkLines();
    // Hand the lines to an undo step as its state before / after a change.
    void cloneMarkLineBeforeChanged(IOperation* operation);
    void cloneMarkLineAfterChanged(IOperation* operation);
    // Adopts a copy of the lines (undo and redo); the argument stays the caller's.
    void updateMarkLines(const CMarkLineContainer* lines);

    bool isAnyMarkLinePressed() const;
    void resetLineState();
    // Moves the pressed and selected lines; steps under 1 ms are ignored.
    void moveMarkLines(double deltaMs);
    // Selects the lines between the two times; the others keep their state.
    void selectMarkLines(double timeMs1, double timeMs2);
    // The first line (in list order) under the pointer, or null.
    CMarkLine* getLineCursorHoverOn(double timeMs, double pixelsPerMs) const;
    // Paints the lines of [startMs, endMs] into target, the range spread over its width.
    void redrawAllMarkLine(double startMs, double endMs, QPixmap* target);

    // Without undo.
    bool deleteMarkLine(CMarkLine* line);
    void removeAllLines();

    const CMarkLineContainer* container() const { return m_container; }

    // Handed to every new line: the line image's width (also used to centre the line on
    // its time) and its height.
    int m_nLineWidth = 1;
    int m_nLineHeight = 20;

private:
    CMarkLineContainer* m_container;
};
