// The timeline's input: pointer, keys, tooltip, context menus and template drops. The
// widget keeps only view state (cursor, mark lines, rubber band); what a click, a menu
// command or a drop does to the motion goes to the layer as a column in time units.
#include "MP3Widget.h"

#include "IUILayerManager.h"

#include "ActionBlockDataManager.h"
#include "ILayerOptionHandler.h"
#include "IOperation.h"
#include "LittleEndian.h"
#include "CModalRunner.h"
#include "VEXUndoRedoManager.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolTip>

#include <cmath>

namespace {

// MIME format that marks a template drag; dragEnterEvent, dragMoveEvent and dropEvent all test it,
// and dropEvent reads the template's bytes from it.
const char* const kTemplateMimeType = "TemplateAction";
// Qt resource path of the menu style sheet; newMenu reads it again for every menu, and if it
// cannot be opened the menu keeps the default style.
const char* const kMenuStyleSheet = ":/res/qss/wavedeskmenudefault.qss";
// A tooltip shows the cursor's time when the pointer is this close to the cursor line.
const double kCursorTipDistance = 10.0;

// Rounds each coordinate to the nearest integer, so (10.5, 3.2) becomes (11, 3); every handler
// tests band membership with this integer point.
QPoint roundedPos(const QPointF& pos)
{
    return QPoint(qRound(pos.x()), qRound(pos.y()));
}

} // namespace

// --- geometry of the input ---------------------------------------------------------------

int MP3Widget::columnOfContentX(double contentX) const
{
    // Pixels become cells, then milliseconds, then columns: with contentX 300, pitch 10 and 100 ms
    // per cell, that is 30 cells and 3000 ms, and a time scale of 10 gives column 300.
    const double ms = contentX / GetCellPitch() * getCellTimeMs();
    // A long project's far end at a coarse zoom lies past the int columns.
    return LittleEndian::truncToInt(ms / m_nTimeScale);
}

// The three bands are stacked from y 0: time ruler, wave band, action band. A QRect built from two
// points includes its bottom-right point, so with heights 20, 60 and 40 it covers y 0 to 120
// inclusive.
QRect MP3Widget::contentRect() const
{
    return QRect(QPoint(0, 0),
                 QPoint(GetContentWidth(), m_nTimeHeight + m_nWaveHeight + m_nActionHeight));
}

// Its bottom row, y = m_nTimeHeight + m_nWaveHeight, is also the top row of actionBandRect, so one
// row lies in both bands.
QRect MP3Widget::waveBandRect() const
{
    return QRect(QPoint(0, m_nTimeHeight), QPoint(GetContentWidth(), m_nTimeHeight + m_nWaveHeight));
}

QRect MP3Widget::actionBandRect() const
{
    const int top = m_nTimeHeight + m_nWaveHeight;
    return QRect(QPoint(0, top), QPoint(GetContentWidth(), top + m_nActionHeight));
}

bool MP3Widget::isAnyPlayback() const
{
    return isMusicPlaying() || isMotionPlayback();
}

bool MP3Widget::isMotionPlayback() const
{
    // Either local flag answers at once, without asking the layer manager.
    if (m_bPlaying || m_bSinglePlaying)
        return true;
    // A group or a single frame played from the motion panel reaches the timeline by no
    // play message; the layer manager knows whether its playback thread still runs.
    IUILayerManager* manager = m_pEvent ? m_pEvent->ILayerOptionHandler_GetLayerManager() : nullptr;
    // With no handler or no manager, motion playback counts as stopped.
    return manager && manager->IUILayerManager_IsPlaybackRunning();
}

// --- mouse ----------------------------------------------------------------------------------

void MP3Widget::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = roundedPos(event->localPos());
    // Press state runs Idle to Pressed here, Pressed to Dragging on the next move, Idle to
    // Hovering on a move without a button, and back to Idle on release.
    m_nMouseState = eMousePressed;
    // Kept for the rubber band, for the time range selected on release, and as the time where the
    // menus' Mark items add their line.
    m_pressPoint = point;

    // Presses outside the content or with no handler only update the press state.
    if (contentRect().contains(point) && m_pEvent) {
        if (event->button() == Qt::RightButton) {
            // Only the menu slots set it, so when no item is chosen the layer is sent command 0.
            m_nMenuCommand = 0;
            int column = 0;
            // The action band is tested first, so the row shared with the wave band counts as
            // action band.
            if (actionBandRect().contains(point)) {
                // In the action band a right press moves the cursor to the pressed x before the
                // layer hears of it.
                m_dCurSelectX = contentXOf(point.x());
                column = columnOfContentX(m_dCurSelectX);
                m_pEvent->ILayerOptionHandler_OnRButtonDown(column, point);
                CreateMotionLayerGroupListPopMenuActions();
            } else if (waveBandRect().contains(point)) {
                // The menu follows the frame under the existing cursor; this press does
                // not move it.
                column = columnOfContentX(m_dCurSelectX);
                CreateMusicLayerGroupListPopMenuActions(column);
            }
            // Runs after the menu closes, for every right press in the content, even one on the
            // time ruler, where both the column and the command stay 0.
            m_pEvent->Ilayeroptionhandler_MotionlayerActionCommand(m_nMenuCommand, column);
        } else if (event->button() == Qt::LeftButton) {
            // A left press only records its position; the cursor moves on release.
            processMusicLayerLeftMouseClicked(point);
        }
    }
    QWidget::mousePressEvent(event);
}

void MP3Widget::processMusicLayerLeftMouseClicked(const QPoint& point)
{
    const double ms = getTimeMs(point);
    // Baseline for dragMarkLines, which measures each move's delta from this time.
    m_nLastDragTimeMs = quint64(ms);
    m_bLeftPressed = true;
    // A line marked pressed here turns the following moves into a line drag instead of a rubber
    // band.
    if (CMarkLine* line = m_markLineAdm.getLineCursorHoverOn(ms, GetXScale()))
        line->m_nState = CMarkLine::eStatePressed;
}

void MP3Widget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = roundedPos(event->localPos());
    if (event->button() == Qt::LeftButton) {
        // The press ends wherever the button comes up: the move handler would otherwise
        // go on treating the button as held.
        m_bLeftPressed = false;
        if (contentRect().contains(point)) {
            const double releaseMs = getTimeMs(point);
            const double pressMs = getTimeMs(m_pressPoint);
            const bool onLine = m_markLineAdm.getLineCursorHoverOn(releaseMs, GetXScale());
            // The state is still eMousePressed only if no move came between press and release, so
            // only a plain click off a line moves the cursor.
            if (!onLine && m_nMouseState == eMousePressed) {
                m_dCurSelectX = contentXOf(point.x());
                if (m_pEvent) {
                    // Left edge of the view in columns: start cell 5 at 100 ms per cell and time
                    // scale 10 gives 50.
                    const float leftEdge = float(double(m_nStartCellIndex) * getCellTimeMs()
                                                 / m_nTimeScale);
                    m_pEvent->ILayerOptionHandler_OnLButtonDown(columnOfContentX(m_dCurSelectX),
                                                                point, leftEdge);
                }
            }
            // A drag that pressed a line closes its undo step. Any other drag selects the lines
            // between the two times, and qMin/qMax let a right-to-left drag work the same way.
            if (m_nMouseState == eMouseDragging) {
                if (m_markLineAdm.isAnyMarkLinePressed())
                    finishMarkLineDrag();
                else
                    m_markLineAdm.selectMarkLines(qMin(pressMs, releaseMs),
                                                  qMax(pressMs, releaseMs));
            }
        } else if (m_pMarkLineOperation) {
            // A drag that leaves the timeline still ends here: its undo step is closed
            // where the lines now are.
            finishMarkLineDrag();
        }
    }
    ReDrawAll();
    // Reset on every release, so the next move counts as hovering.
    m_nMouseState = eMouseIdle;
    QWidget::mouseReleaseEvent(event);
}

// Clears the pressed state, records the lines' new positions into the operation opened on the
// drag's first move, then drops the pointer so a later release closes no step twice.
void MP3Widget::finishMarkLineDrag()
{
    m_markLineAdm.resetLineState();
    m_markLineAdm.cloneMarkLineAfterChanged(m_pMarkLineOperation);
    m_pMarkLineOperation = nullptr;
}

void MP3Widget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = roundedPos(event->localPos());
    // Only the first move still sees eMousePressed; later moves see eMouseDragging, so each drag
    // opens one operation, and it holds the lines' positions from before they moved.
    if (m_nMouseState == eMousePressed && m_markLineAdm.isAnyMarkLinePressed()) {
        // The first move after a press on a line opens the drag's undo step, before the
        // lines move.
        m_pMarkLineOperation =
            VEXUndoRedoManager::getInstance()->createOperation(Constants::eOperateMarkLine);
        m_markLineAdm.cloneMarkLineBeforeChanged(m_pMarkLineOperation);
    }

    // Pointer shape, line dragging and the rubber band work only over the wave band; moves
    // elsewhere still advance the press state below.
    if (waveBandRect().contains(point)) {
        const bool anyPressed = m_markLineAdm.isAnyMarkLinePressed();
        const CMarkLine* hovered = m_markLineAdm.getLineCursorHoverOn(getTimeMs(point), GetXScale());
        // The resize pointer shows over a line unless a rubber band is being drawn, that is, a
        // drag with no line pressed.
        if (hovered && (m_nMouseState != eMouseDragging || anyPressed))
            setPointerShape(Qt::SizeHorCursor);
        else if (!m_bLeftPressed)
            setPointerShape(Qt::ArrowCursor);

        if (m_bLeftPressed) {
            if (anyPressed) {
                dragMarkLines(point);
            } else {
                // The full redraw clears the previous rectangle before the new one is drawn over
                // the main pixmap.
                emit SigReDrawAll();
                drawRectSelect(m_pressPoint, point);
            }
        }
    }

    if (m_nMouseState == eMousePressed)
        m_nMouseState = eMouseDragging;
    else if (m_nMouseState == eMouseIdle)
        m_nMouseState = eMouseHovering;
    QWidget::mouseMoveEvent(event);
}

void MP3Widget::dragMarkLines(const QPoint& point)
{
    const double t = getTimeMs(point);
    // If the last drag time was 1000 ms and the pointer is now at 1250 ms, the lines move 250 ms
    // right.
    const double delta = t - double(m_nLastDragTimeMs);
    m_nLastDragTimeMs = quint64(t);

    // Scrolls the view only when the pointer nears an edge while moving toward it.
    const int startCell = getUpdatedStartCellIndex(getMoveDirection(delta), t);
    if (startCell != m_nStartCellIndex) {
        setStartCellIndex(startCell);
        // The view jumped under the pointer: put the pointer back on the dragged time.
        QCursor::setPos(mapToGlobal(getPos(m_nLastDragTimeMs)));
        setPointerShape(Qt::SizeHorCursor);
    }
    m_markLineAdm.moveMarkLines(delta);
    emit SigReDrawAll();
}

Constants::emMoveDirection MP3Widget::getMoveDirection(double deltaMs)
{
    if (deltaMs < 0)
        return Constants::eMoveDirectionLeft;
    if (deltaMs > 0)
        return Constants::eMoveDirectionRight;
    return Constants::eMoveDirectionNone;
}

int MP3Widget::getUpdatedStartCellIndex(Constants::emMoveDirection direction, double timeMs) const
{
    // visible counts whole cells in the content width; end is the first cell past the widget's
    // visible width.
    const int visible = GetContentWidth() / GetCellPitch();
    const int end = m_nStartCellIndex + width() / GetCellPitch();
    const double cell = timeMs / getCellTimeMs();
    // Moving left within one cell of the start pages back: start 30, visible 20 and the pointer at
    // cell 30.5 give a new start of 11, clamped at 0.
    if (direction == Constants::eMoveDirectionLeft && cell <= m_nStartCellIndex + 1)
        return m_nStartCellIndex >= visible ? m_nStartCellIndex - visible + 1 : 0;
    // Moving right near the end pages forward to end - 1. With 100 cells, visible 20 and end 95,
    // the start clamps to 80 so the last page stays full.
    if (direction == Constants::eMoveDirectionRight && cell >= end - 1)
        return end + visible > m_nCellCount ? qMax(0, m_nCellCount - visible) : end - 1;
    return m_nStartCellIndex;
}

void MP3Widget::setPointerShape(Qt::CursorShape shape)
{
    // Replaces the override instead of stacking one more per move.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(shape));
    else
        QApplication::setOverrideCursor(QCursor(shape));
}

void MP3Widget::drawRectSelect(const QPoint& from, const QPoint& to)
{
    if (!m_pixmapMain)
        return;
    // normalized() gives a positive size whichever way the pointer moved from the press point;
    // with no main pixmap nothing is drawn.
    m_rectSelectDrawer.drawRect(QRect(from, to).normalized(), m_pixmapMain);
    update();
}

void MP3Widget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit SigLButtonDoubleClick(columnOfContentX(m_dCurSelectX));
    QWidget::mouseDoubleClickEvent(event);
}

// --- keys and tooltip -----------------------------------------------------------------------

void MP3Widget::keyPressEvent(QKeyEvent* event)
{
    // Only mark lines: groups and frames are deleted through the menus.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // Both keys delete only the selected mark lines; with none selected the call is followed
        // by a redraw all the same.
        m_markLineAdm.deleteSelectedMarkLines();
        emit SigReDrawAll();
        update();
    }
    QWidget::keyPressEvent(event);
}

QString MP3Widget::cursorTipAt(const QPoint& point) const
{
    // Tips show only within 10 px of the cursor line; an empty string means no tip.
    if (std::fabs(contentXOf(point.x()) - m_dCurSelectX) >= kCursorTipDistance)
        return QString();
    // Cursor pixels to milliseconds without the time scale: x 250 with pitch 10 and 40 ms per cell
    // gives 1000 ms.
    return getFormatDisplayTime(quint64(m_dCurSelectX * getCellTimeMs() / GetCellPitch()));
}

bool MP3Widget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Every other event, and a tooltip away from the cursor, still goes to QWidget::event
        // below.
        const QString tip = cursorTipAt(help->pos());
        if (!tip.isEmpty())
            QToolTip::showText(help->globalPos(), tip);
    }
    return QWidget::event(event);
}

// --- template drops -------------------------------------------------------------------------

void MP3Widget::dragEnterEvent(QDragEnterEvent* event)
{
    // Entry is accepted anywhere in the widget; dragMoveEvent then limits where a drop may land.
    if (event->mimeData()->hasFormat(kTemplateMimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MP3Widget::dragMoveEvent(QDragMoveEvent* event)
{
    // A template lands on the action band only.
    if (event->mimeData()->hasFormat(kTemplateMimeType)
        && actionBandRect().contains(roundedPos(event->posF())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MP3Widget::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data->hasFormat(kTemplateMimeType)) {
        event->ignore();
        return;
    }
    // The bytes pass to the layer as a pointer and a size, valid while this local array lives; the
    // text, when present, names the template.
    QByteArray bytes = data->data(kTemplateMimeType);
    const QString name = data->hasText() ? data->text() : QString();
    // The drop moves the cursor to the drop x, and the template goes in at that column.
    m_dCurSelectX = contentXOf(qRound(event->posF().x()));
    if (m_pEvent)
        m_pEvent->Ilayeroptionhandler_TreeToView(bytes.data(), bytes.size(),
                                                 columnOfContentX(m_dCurSelectX), name);
}

// --- context menus --------------------------------------------------------------------------

QMenu* MP3Widget::newMenu()
{
    // Each menu is parented to the widget and styled from the resource each time it is built.
    auto* menu = new QMenu(this);
    QFile style(kMenuStyleSheet);
    if (style.open(QIODevice::ReadOnly))
        menu->setStyleSheet(QString::fromUtf8(style.readAll()));
    return menu;
}

QAction* MP3Widget::addMenuItem(QMenu* menu, const QString& text, void (MP3Widget::*slot)(),
                                bool enabled)
{
    QAction* action = menu->addAction(text);
    // When chosen, the item runs its slot, which records the command number the layer receives
    // after the menu closes.
    connect(action, &QAction::triggered, this, slot);
    action->setEnabled(enabled);
    return action;
}

void MP3Widget::execMenu(QMenu* menu)
{
    // Shown at the global pointer position; deleteLater keeps the menu alive until control returns
    // to the event loop.
    CModalRunner::execMenu(*menu, QCursor::pos());
    menu->deleteLater();
}

void MP3Widget::CreateMotionLayerGroupListPopMenuActions()
{
    // Editing waits until every kind of playback has ended (the music alone included):
    // the playing run reads the groups being edited.
    const bool editable = m_nSelectedGroupId != -1 && !isAnyPlayback();
    // Group paste needs a copy or cut since the last paste of a cut, as OnCopy, OnCut and OnPaste
    // track it.
    const bool canPaste = m_nGroupClipboardState != eGroupClipboardEmpty && !isAnyPlayback();
    // Marking adds a mark line and leaves the motion data alone, so music playing on its
    // own does not stop it; a playing motion still does.
    const bool markable = m_nSelectedGroupId != -1 && !isMotionPlayback();

    QMenu* menu = newMenu();
    addMenuItem(menu, QObject::tr("Copy"), &MP3Widget::OnCopy, editable);
    addMenuItem(menu, QObject::tr("Cut"), &MP3Widget::OnCut, editable);
    addMenuItem(menu, QObject::tr("Insert"), &MP3Widget::OnInsertBlankTime, editable);
    addMenuItem(menu, QObject::tr("Paste"), &MP3Widget::OnPaste, canPaste);
    menu->addSeparator();
    addMenuItem(menu, QObject::tr("Mark Frame"), &MP3Widget::slotOnMarkMotionFrame, markable);
    addMenuItem(menu, QObject::tr("Mark Group"), &MP3Widget::slotOnMarkMotionGroup, markable);
    menu->addSeparator();
    addMenuItem(menu, QObject::tr("Save to Template"), &MP3Widget::OnSaveToCommandBox, editable);
    menu->addSeparator();
    addMenuItem(menu, QObject::tr("Simulate"), &MP3Widget::OnSelectedBlockPlay, editable);
    menu->addSeparator();
    addMenuItem(menu, QObject::tr("Delete"), &MP3Widget::OnDeleteSelectGroup, editable);
    execMenu(menu);
}

void MP3Widget::CreateMusicLayerGroupListPopMenuActions(int column)
{
    if (!m_pDataManager)
        return;
    int groupId = -1;
    int frameId = -1;
    int offset = 0;
    // Fills groupId, frameId and offset for the column; a negative groupId means the column lies
    // in no group.
    m_pDataManager->getSelectGroupFrameID(column, groupId, frameId, offset);
    if (groupId < 0)
        createMusicLayerMenuRightClickedOnBlankMotionFrame();
    else
        createMusicLayerMenuRightClickedOnNoneBlankMotionFrame();
}

void MP3Widget::createMusicLayerMenuRightClickedOnBlankMotionFrame()
{
    const bool idle = !isAnyPlayback();
    // Adding to the previous block needs at least one group to exist.
    const bool hasGroup = m_pDataManager && m_pDataManager->GetCount() >= 1;
    // Frame paste needs the layer to hold a copied frame.
    const bool canPaste = idle && m_pEvent && m_pEvent->ILayerOptionHandler_hasCopyFrame();

    QMenu* menu = newMenu();
    addMenuItem(menu, tr("Add New Frame to Previous Block"), &MP3Widget::slotOnAddNewFrameToPreBlock,
                hasGroup && idle);
    addMenuItem(menu, tr("Create New Frame in New Block"), &MP3Widget::slotOnCreateNewFrameInNewBlock,
                idle);
    menu->addSeparator();
    addMenuItem(menu, tr("Paste"), &MP3Widget::slotOnPasteInNewGroup, canPaste);
    menu->addSeparator();
    // Here the Mark items stay enabled even during playback, unlike in the action band menu.
    addMenuItem(menu, QObject::tr("Mark Frame"), &MP3Widget::slotOnMarkMotionFrame, true);
    addMenuItem(menu, QObject::tr("Mark Group"), &MP3Widget::slotOnMarkMotionGroup, true);
    execMenu(menu);
    // Clears the state the right press left at eMousePressed, so the next move is not taken as a
    // drag.
    m_nMouseState = eMouseIdle;
}

void MP3Widget::createMusicLayerMenuRightClickedOnNoneBlankMotionFrame()
{
    bool onFrame = false;
    if (m_pDataManager) {
        int groupId = -1;
        int frameId = -1;
        int offset = 0;
        // Reads the group at the cursor column again; only a column inside a group enables the
        // frame edits.
        m_pDataManager->getSelectGroupFrameID(columnOfContentX(m_dCurSelectX), groupId, frameId,
                                              offset);
        onFrame = groupId != -1;
    }
    const bool idle = !isAnyPlayback();
    const bool editable = onFrame && idle;
    const bool canPaste = idle && m_pEvent && m_pEvent->ILayerOptionHandler_hasCopyFrame();

    QMenu* menu = newMenu();
    addMenuItem(menu, tr("Modify"), &MP3Widget::slotOnModifyFrame, editable);
    addMenuItem(menu, tr("Insert"), &MP3Widget::slotOnInsertFrame, editable);
    addMenuItem(menu, tr("Split Insert"), &MP3Widget::slotOnSplitInsertFrame, editable);
    menu->addSeparator();
    addMenuItem(menu, tr("Copy"), &MP3Widget::slotOnCopyFrame, editable);
    addMenuItem(menu, tr("Paste"), &MP3Widget::slotOnPaste, canPaste);
    menu->addSeparator();
    addMenuItem(menu, QObject::tr("Mark Frame"), &MP3Widget::slotOnMarkMotionFrame, true);
    addMenuItem(menu, QObject::tr("Mark Group"), &MP3Widget::slotOnMarkMotionGroup, true);
    menu->addSeparator();
    addMenuItem(menu, tr("Delete"), &MP3Widget::slotOnDeleteFrame, editable);
    execMenu(menu);
    m_nMouseState = eMouseIdle;
}

void MP3Widget::markAtPressPoint(Constants::emMarkLineType type)
{
    // Uses the time of the last press, which for a menu item is the right press that opened it.
    m_markLineAdm.createMarkLine(type, getTimeMs(m_pressPoint), this);
    redrawAllMarkLine();
    update();
}

void MP3Widget::addMarkLine(Constants::emMarkLineType type)
{
    markAtPressPoint(type);
}

// These slots only store a number; mousePressEvent passes it with the column to the layer, which
// decides the edit.
void MP3Widget::slotOnModifyFrame() { m_nMenuCommand = 1; }
void MP3Widget::slotOnInsertFrame() { m_nMenuCommand = 2; }
void MP3Widget::slotOnSplitInsertFrame() { m_nMenuCommand = 3; }

void MP3Widget::slotOnMarkMotionFrame()
{
    // The Mark items also add the line here in the widget, besides sending their number.
    m_nMenuCommand = 4;
    markAtPressPoint(Constants::eMarkLineFrame);
}

void MP3Widget::slotOnCopyFrame() { m_nMenuCommand = 5; }
void MP3Widget::slotOnPaste() { m_nMenuCommand = 6; }
void MP3Widget::slotOnPasteInNewGroup() { m_nMenuCommand = 7; }
void MP3Widget::slotOnDeleteFrame() { m_nMenuCommand = 8; }

void MP3Widget::slotOnMarkMotionGroup()
{
    m_nMenuCommand = 9;
    markAtPressPoint(Constants::eMarkLineGroup);
}

void MP3Widget::slotOnAddNewFrameToPreBlock() { m_nMenuCommand = 10; }
void MP3Widget::slotOnCreateNewFrameInNewBlock() { m_nMenuCommand = 11; }

void MP3Widget::OnCopy()
{
    m_nMenuCommand = 12;
    // Makes group Paste available in the action band menu.
    m_nGroupClipboardState = eGroupClipboardCopied;
}

void MP3Widget::OnPaste()
{
    m_nMenuCommand = 13;
    // A cut group pastes once and then empties the clipboard state; a copied group stays
    // pasteable.
    if (m_nGroupClipboardState == eGroupClipboardCut)
        m_nGroupClipboardState = eGroupClipboardEmpty;
}

void MP3Widget::OnCut()
{
    m_nMenuCommand = 14;
    m_nGroupClipboardState = eGroupClipboardCut;
}

void MP3Widget::OnDeleteSelectGroup() { m_nMenuCommand = 15; }
void MP3Widget::OnSelectedBlockPlay() { m_nMenuCommand = 16; }
void MP3Widget::OnCancelBlockPlay() { m_nMenuCommand = 17; }
void MP3Widget::OnInsertBlankTime() { m_nMenuCommand = 18; }
void MP3Widget::OnSaveToCommandBox() { m_nMenuCommand = 19; }
void MP3Widget::OnModifyGroup() { m_nMenuCommand = 20; }
