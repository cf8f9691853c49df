#pragma once
// Mark lines of the music timeline: vertical markers at a time in milliseconds. They are
// not project data; they take part in undo and redo as a whole container.
#include "UndoRedoConstants.h"

#include <QList>
#include <QObject>
#include <QPixmap>

class CMarkLine : public QObject, public QPixmap
{
    Q_OBJECT
public:
    // State read and written by the timeline's mark-line administrator.
    enum emLineState { eStateIdle = 0, eStatePressed = 1, eStateSelected = 2 };

    // lineWidth: pixels of the line's image (the line is drawn in its middle);
    // lineHeight: pixels of the image's height.
    CMarkLine(Constants::emMarkLineType type, double posMs, int lineWidth, int lineHeight,
              QObject* parent = nullptr);
    ~CMarkLine() override;

    // Prepares the line's image; call once after construction.
    void init();

    Constants::emMarkLineType getType() const { return m_type; }
    double getPos() const { return m_posMs; }
    int getLineWidth() const { return m_lineWidth; }
    int getLineHeight() const { return m_lineHeight; }
    // Shifts the line by a signed number of milliseconds.
    void move(double deltaMs);
    // Renders the line into its own image (the colour follows type and state).
    void redraw();

    // Whether the pointer at timeMs lies on the line's image, pixelsPerMs converting the
    // distance to pixels.
    bool isCursorHoverOn(double timeMs, double pixelsPerMs) const;
    // Whether the line lies between the two times (in either order, ends included).
    bool isInSelectedArea(double timeMs1, double timeMs2) const;

    // A new line equal to this one (type, position, sizes, state).
    CMarkLine* clone(QObject* parent = nullptr) const;

    int m_nState = eStateIdle;

private:
    Constants::emMarkLineType m_type;
    double m_posMs;
    int m_lineWidth;
    int m_lineHeight;
};

// Owns a list of mark lines.
class CMarkLineContainer
{
public:
    CMarkLineContainer() = default;
    ~CMarkLineContainer();
    CMarkLineContainer(const CMarkLineContainer&) = delete;
    CMarkLineContainer& operator=(const CMarkLineContainer&) = delete;

    // Takes the line (and detaches it from any QObject parent).
    void addLine(CMarkLine* line);
    // Removes and deletes the line; false when it is not in this container.
    bool deleteLine(CMarkLine* line);
    void removeAllLines();
    // Makes this container a deep copy of other (this container's lines are deleted).
    void cloneLines(const CMarkLineContainer* other);

    const QList<CMarkLine*>& getLines() const { return m_lines; }
    int count() const { return m_lines.size(); }

private:
    QList<CMarkLine*> m_lines;
};
