#pragma once
// The music timeline: a horizontal time axis cut into cells of equal width, drawn as the
// time ruler, the wave band and the action band, with a time cursor, nine zoom levels and
// a horizontal scroll bar (kept in step by mp3Container). It shows the music's waveform
// and the motion layer's groups and frames on one time axis, plays the music from the
// cursor and follows the playing position.
#include "ActionLayer.h"
#include "MarkLineAdm.h"
#include "MusicTimelineConstants.h"
#include "RectSelectDrawer.h"
#include "VEXBase.h"
#include "WaveLayer.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

class CActionBlockData;
class CActionBlockDataManager;
class CActionBlockGroupManager;
class CMarkLineContainer;
class ILayerOptionHandler_Event;
class IOperation;
class MP3Player;
class QMenu;
class Ui_MP3Widget;

class MP3Widget : public QWidget
{
    Q_OBJECT
public:
    // The time one cell covers at each level.
    enum TimeLevel {
        eTimeLevel10ms = 0,
        eTimeLevel50ms,
        eTimeLevel100ms,
        eTimeLevel1s,
        eTimeLevel5s,
        eTimeLevel10s,
        eTimeLevel1min,
        eTimeLevel5min,
        eTimeLevel10min,
        eTimeLevelCount
    };

    // Milliseconds per cell at a level; 1 for a level outside the table.
    static int CellTimeMs(int level);

    // What the pointer is doing on the timeline.
    enum MouseState {
        eMousePressed = 1,
        eMouseHovering = 2,
        eMouseDragging = 3,
        eMouseIdle = 4,
    };
    // What the group clipboard holds: a cut group pastes once, a copied one again and again.
    enum GroupClipboardState {
        eGroupClipboardEmpty = 0,
        eGroupClipboardCopied = 1,
        eGroupClipboardCut = 2,
    };

    explicit MP3Widget(QWidget* parent = nullptr);
    ~MP3Widget() override;

    // --- requests of the music panel -------------------------------------------------
    bool Connect(QWidget* parent, ILayerOptionHandler_Event* event);
    void ReleaseConnection() {}
    QWidget* GetWidget() { return this; }
    void SetActionBlockDataManager(CActionBlockDataManager* manager, int groupId,
                                   int frameIndex);
    void SetTimeScale(int scale) { m_nTimeScale = scale; }
    int GetTimeScale() const { return m_nTimeScale; }
    // Selects a group and moves the cursor to a time (time units).
    void UpdateMP3Action(int groupId, float time);
    // Clears the group selection and moves the cursor to a column (time units).
    void UpdateMP3Action(int column);
    void SetCellCount(int count);
    // Cursor time in time units, with fraction.
    double GetCurrentSelectCol() const;
    bool IsMusicLoaded() const { return m_waveLayer.IsLoaded(); }
    // Longest music a load accepts, in seconds (Wave::kDefaultMaxSeconds unless set).
    void SetMaxMusicSeconds(int seconds) { m_waveLayer.SetMaxSeconds(seconds); }
    // Queues the load; the wave band decodes on a later turn of the event loop.
    bool LoadMusic(const QString& path);
    // Loads music the user chose. The change becomes an undo step (code 3) once the music
    // is in; a refused file leaves no step and no kept copy.
    void ChooseMusic(const QString& path);
    QString getMP3File() const { return m_strMp3Path; }
    void SetPlaying(bool playing) { m_bPlaying = playing; }
    void SetSinglePlaying(bool playing) { m_bSinglePlaying = playing; }
    bool IsPlayingFlagSet() const { return m_bPlaying; }
    bool IsSinglePlayingFlagSet() const { return m_bSinglePlaying; }

    // --- geometry --------------------------------------------------------------------
    double GetXScale() const;
    double GetDisplayStartTime() const;
    double GetDisplayEndTime() const;
    int GetContentWidth() const;
    int GetDrawInterval() const;
    int GetLineThick() const { return m_nLineThick; }
    double getTimeMs(const QPoint& point) const;
    QPoint getPos(quint64 ms) const;
    QString GetTimeString(int n) const;
    QString getFormatDisplayTime(quint64 ms) const;
    int GetCellWidth() const { return m_nCellWidth; }
    int GetCurSelectX() const { return int(m_dCurSelectX); }
    double GetCurrentms(double cells) const { return cells * getCellTimeMs(); }
    double getCellTimeMs() const { return CellTimeMs(m_nTimeLevel); }
    quint64 getCurrentTimeMs() const;
    int GetCellEndIndex() const { return m_nStartCellIndex + visibleCells(); }
    void setStartCellIndex(int index);
    void emitRangeChanged();
    void AdjustCellCount();
    void ResetMP3();
    void SetActStartTime(float) {}
    void SetActEndTime(float) {}

    // View state, read by the container, the bands and the tests.
    int GetCellCount() const { return m_nCellCount; }
    qint64 GetLength() const { return m_nLength; }
    int GetTimeLevel() const { return m_nTimeLevel; }
    int GetStartCellIndex() const { return m_nStartCellIndex; }
    double GetCursorX() const { return m_dCurSelectX; }
    int GetCellPitch() const { return m_nCellWidth + m_nLineThick; }
    int GetRulerHeight() const { return m_nTimeHeight; }
    int GetWaveHeight() const { return m_nWaveHeight; }
    int GetActionHeight() const { return m_nActionHeight; }
    int GetSelectedGroupId() const { return m_nSelectedGroupId; }
    const ActionLayer& GetActionLayer() const { return m_actionLayer; }
    const WaveLayer& GetWaveLayer() const { return m_waveLayer; }
    CMarkLineAdm& GetMarkLineAdm() { return m_markLineAdm; }
    CRectSelectDrawer& GetRectSelectDrawer() { return m_rectSelectDrawer; }
    MP3Player* GetMP3Player() const { return m_pMP3Player; }
    // Adopts a player (one on another media engine, for instance) in place of the one
    // the first playback would make; the widget becomes its parent.
    void SetMP3Player(MP3Player* player);
    const QPixmap* GetCompositePixmap() const { return m_pixmapMain; }

    // --- used by the bands and the input handling --------------------------------------
    // The frame under the time cursor and, through group, its group; null when none.
    CActionBlockData* getCurrentSelectedFrameData(CActionBlockGroupManager** group) const;
    // Hand the loaded music path (NUL-terminated UTF-8) to an undo step of code 3.
    void cloneMusicFileBeforeChanged(IOperation* operation);
    void cloneMusicFileAfterChanged(IOperation* operation);
    // Adopts a copy of the mark lines (undo and redo of code 1) and redraws.
    void updateMarkLines(CMarkLineContainer* lines);
    // Draws the visible mark lines onto the composite.
    void redrawAllMarkLine();
    // Removes every file under folder; sub-folders are emptied and kept.
    static void ClearDir(const QString& folder);
    // The same, leaving the entry keep (a path directly in folder) as it is.
    static void ClearDir(const QString& folder, const QString& keep);

    // --- input: pointer, menus, drops ------------------------------------------------
    // Column (time units of the motion data) of a content x.
    int columnOfContentX(double contentX) const;
    double contentXOf(int widgetX) const { return double(m_nStartCellIndex) * GetCellPitch() + widgetX; }
    // The bands as rectangles in widget coordinates, from their corner points.
    QRect contentRect() const;
    QRect waveBandRect() const;
    QRect actionBandRect() const;
    // The time text of the tooltip at a widget point: "" unless the point lies less than
    // 10 pixels from the time cursor.
    QString cursorTipAt(const QPoint& point) const;
    // True while the motion, the united run or the music plays.
    bool isAnyPlayback() const;
    // True while the motion plays, alone, as a group or frame, or with the music.
    bool isMotionPlayback() const;
    int GetMouseState() const { return m_nMouseState; }
    int GetGroupClipboardState() const { return m_nGroupClipboardState; }
    bool IsLeftPressed() const { return m_bLeftPressed; }
    bool HasPendingMarkLineOperation() const { return m_pMarkLineOperation != nullptr; }
    // A mark line of that type at the time of the last press point.
    void addMarkLine(Constants::emMarkLineType type);
    void drawRectSelect(const QPoint& from, const QPoint& to);
    // The direction and auto-scroll rules of a mark-line drag.
    static Constants::emMoveDirection getMoveDirection(double deltaMs);
    int getUpdatedStartCellIndex(Constants::emMoveDirection direction, double timeMs) const;
    // Opens the blank-frame or the frame menu by the group found at the column.
    void CreateMusicLayerGroupListPopMenuActions(int column);

signals:
    void SigRangeChanged(int min, int max, int nStep);
    void SigCellIndexChanged(int index);
    void SigReDrawAll();
    void SigRedDrawTimeAndAction();
    void SigOnPlayMP3(int nStartTime, int nEndTime, emPlayStatus ePlayState);
    void SigFinishMusicPlaying();
    void SigLoadMusic(QString pszFilePath);
    void SigReleaseMusic();
    void SigNotifyLoadedMusic(Constants::MP3Info stMP3Info);
    void SigNotifyReleasedMusic();
    void SigLButtonDoubleClick(int nCol);

public slots:
    void OnScrollBarValueChanged(int value);
    void OnPositionChanged(qulonglong position);
    void OnPlayMP3(int nStartTime, int nEndTime, emPlayStatus ePlayState);
    void OnPlayMP3FromCur();
    void OnResumeMP3();
    void OnStopMP3();
    void OnPauseMP3();
    void OnFinishPlaying();
    void ReDrawAll();
    void OnReDrawTimeAndAction();
    void OnMusicLoaded(bool sucessed, Constants::MP3Info stMP3Info, int bitRate);
    void OnMusicReleaseed(bool sucessed);
    void OnDeleteSelectedMusic();

private slots:
    void on_btnZoomOut_clicked();
    void on_btnZoomIn_clicked();

    // Menu items: each stores its command code for the layer.
    void slotOnModifyFrame();
    void slotOnInsertFrame();
    void slotOnSplitInsertFrame();
    void slotOnMarkMotionFrame();
    void slotOnCopyFrame();
    void slotOnPaste();
    void slotOnPasteInNewGroup();
    void slotOnDeleteFrame();
    void slotOnMarkMotionGroup();
    void slotOnAddNewFrameToPreBlock();
    void slotOnCreateNewFrameInNewBlock();
    void OnCopy();
    void OnPaste();
    void OnCut();
    void OnDeleteSelectGroup();
    void OnSelectedBlockPlay();
    void OnCancelBlockPlay();
    void OnInsertBlankTime();
    void OnSaveToCommandBox();
    void OnModifyGroup();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Fills the four pixmaps for the current view (ReDrawAll without the repaint request).
    void redrawPixmaps();
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int visibleCells() const { return width() / GetCellPitch(); }
    // A cell count whose width in pixels fits an int.
    int boundedCellCount(qint64 cells) const;
    bool isMusicPlaying() const;
    void updateCellCount();
    void TimeLevelChanged(int level);
    void PrepareMP3();
    void UpdateTimeLineWidthMusic(qulonglong position);
    // Whether the music path names the local music folder's own copy of the track.
    bool isMusicDirCopy() const;
    // Copies the loaded MP3 into the local music folder unless it is that very file, and
    // then removes what else the folder held; false when the copy failed (the folder is
    // left as it was, error receives the reason when there is one).
    bool copyMusicToMusicDir(QString* error);
    // After music that could not be kept in the music folder: drops it and loads again
    // the music loaded before it, from the folder's copy (nothing when there is none).
    void restoreMusicDirCopy();
    // Records the user's choice of music as an undo step, from the music at before.
    void recordChosenMusic(const QString& before);
    // Tells the user why a music file was refused, where a box is due.
    void showRefusal(int bitRate);
    // Drops a load that decoded but cannot be used; nothing is loaded then.
    void discardLoadedMusic();
    // The file an undo step of code 3 should name for the music at path (see
    // CMusicUndoStore); "" for no music.
    QString musicFileForUndo(const QString& path) const;

    // Input helpers.
    void processMusicLayerLeftMouseClicked(const QPoint& point);
    void dragMarkLines(const QPoint& point);
    // Gives the pending mark-line drag its after-state and forgets it; lines go idle.
    void finishMarkLineDrag();
    void setPointerShape(Qt::CursorShape shape);
    void CreateMotionLayerGroupListPopMenuActions();
    void createMusicLayerMenuRightClickedOnBlankMotionFrame();
    void createMusicLayerMenuRightClickedOnNoneBlankMotionFrame();
    // A styled menu built anew for each right press.
    QMenu* newMenu();
    QAction* addMenuItem(QMenu* menu, const QString& text, void (MP3Widget::*slot)(), bool enabled);
    void execMenu(QMenu* menu);
    void markAtPressPoint(Constants::emMarkLineType type);

    void DrawBackGround(QPixmap* pixmap);
    void DrawTimeLayer(QPixmap* pixmap);
    void DrawBottomCell(QPixmap* pixmap);
    void DrawPixmapExcludeSelLine(QPixmap* pixmap);
    void DrawTimeSelLine(QPixmap* pixmap);
    void replacePixmap(QPixmap*& pixmap, int width, int height);

    Ui_MP3Widget* ui;
    CActionBlockDataManager* m_pDataManager = nullptr;
    int m_nSelectedGroupId = -1;
    int m_nSelectedFrameIndex = -1;
    ILayerOptionHandler_Event* m_pEvent = nullptr;
    WaveLayer m_waveLayer;
    MP3Player* m_pMP3Player = nullptr;
    QString m_strMp3Path;
    // The music the wave band holds: what a refused load falls back to.
    QString m_strLoadedMp3Path;
    // The music the user chose, until its load answers.
    QString m_strChosenMp3Path;
    QString m_strWavPath;
    ActionLayer m_actionLayer;
    QPixmap* m_pixmapMain = nullptr;
    QPixmap* m_pixmapAction = nullptr;
    QPixmap* m_pixmapWave = nullptr;
    QPixmap* m_pixmapBackGround = nullptr;
    int m_nTimeCellWidth = 99;
    int m_nTimeHeight = 26;
    int m_nWaveHeight = 236;
    int m_nDrawDivisor = 100;
    int m_nCellWidth = 99;
    int m_nActionHeight = 34;
    int m_nCellCount = 10;
    int m_nLineThick = 1;
    qint64 m_nLength = 10;
    int m_nTimeStartX = 0;
    int m_nCurLineLength = 500;
    double m_dCurSelectX = 100.0;
    int m_nStartCellIndex = 0;
    int m_nTimeLevel = eTimeLevel1s;
    int m_nTimeScale = 10;
    int m_bPlaying = 0;
    int m_bSinglePlaying = 0;
    CMarkLineAdm m_markLineAdm;
    CRectSelectDrawer m_rectSelectDrawer;

    // Input state.
    bool m_bLeftPressed = false;
    // A full redraw was asked for while hidden; done at the next paint.
    bool m_bRedrawPending = false;
    int m_nGroupClipboardState = eGroupClipboardEmpty;
    unsigned int m_nMenuCommand = 0;
    int m_nMouseState = eMouseIdle;
    QPoint m_pressPoint;
    quint64 m_nLastDragTimeMs = 0;
    // The undo step of a mark-line drag, open from its first move to its release; the undo
    // manager owns it.
    IOperation* m_pMarkLineOperation = nullptr;
};
