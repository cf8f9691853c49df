/*
 * Draws the music timeline and runs its music. Three bands are drawn into pixmaps: the time ruler,
 * the wave band and the action band. They are composited with the cursor and mark lines into
 * m_pixmapMain, which paintEvent copies to the screen. The view is set by a start cell, a cell
 * pitch in pixels and a zoom level that picks the milliseconds per cell; every pixel-to-time
 * conversion goes through these three. Music loads and releases go to WaveLayer over queued
 * signals, and the results come back to OnMusicLoaded and OnMusicReleaseed. OnMusicLoaded copies
 * the track into the music folder, records undo and informs the event sink. Playback goes through
 * MP3Player, whose position reports move the cursor and page the view.
 */
#include "MP3Widget.h"

#include "ActionBlockDataManager.h"
#include "CConfigs.h"
#include "CMessageBox.h"
#include "FileDirHandle.h"
#include "ILayerOptionHandler.h"
#include "IOperation.h"
#include "LittleEndian.h"
#include "MP3Player.h"
#include "MusicUndoStore.h"
#include "NelvotronLog.h"
#include "VEXUndoRedoManager.h"
#include "ui_MP3Widget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <climits>
#include <cmath>

namespace {

// Milliseconds one cell spans at each zoom level, finest first; GetDrawInterval's tables must keep
// the same order and count.
const int kCellTimeMs[MP3Widget::eTimeLevelCount] = {10,    50,    100,    1000,  5000,
                                                     10000, 60000, 300000, 600000};
// The widget's height at which the bands have their design heights.
const int kDesignHeight = 296;

const QColor kWidgetBackground(51, 51, 51);
const QColor kRulerBackground("#404040");
const QColor kRulerLine("#5d5d5d");
const QColor kLabelText("#c4c4c4");
const QColor kCell("#707070");
const QColor kFifthCell("#8b7f64");
const QColor kSelectionRect("#FFBB77");
// Loaded on every cursor draw; if it fails to load, the cursor line starts at the top instead of
// below the image.
const char* const kPointerImage = ":/res/images/icon_pointer.png";

// The cursor may stand at any time a project holds, up to the float range in time units:
// its whole milliseconds and cells saturate instead of overflowing.
qint64 wholePart(double value)
{
    constexpr double kLimit = 4611686018427387904.0; // 2^62
    // NaN has no whole part, so it maps to 0 rather than to a bound; the infinities clamp to
    // ±2^62.
    if (std::isnan(value))
        return 0;
    return qint64(qBound(-kLimit, value, kLimit));
}

} // namespace

int MP3Widget::CellTimeMs(int level)
{
    // A level outside the table answers 1 ms, so divisions by the cell time never divide by zero.
    // Example: level 3 answers 1000.
    return level >= 0 && level < eTimeLevelCount ? kCellTimeMs[level] : 1;
}

MP3Widget::MP3Widget(QWidget* parent)
    : QWidget(parent), ui(new Ui_MP3Widget), m_waveLayer(this), m_actionLayer(this)
{
    // The queued connections below carry these types, which must be registered before a queued
    // signal can hold them.
    qRegisterMetaType<Constants::MP3Info>("Constants::MP3Info");
    qRegisterMetaType<emPlayStatus>("emPlayStatus");
    ui->setupUi(this);

    connect(this, &MP3Widget::SigReDrawAll, this, &MP3Widget::ReDrawAll);
    // Direct: the action band and composite are redrawn inside the emit, before the emitter goes
    // on.
    connect(this, &MP3Widget::SigRedDrawTimeAndAction, this, &MP3Widget::OnReDrawTimeAndAction,
            Qt::DirectConnection);
    connect(this, &MP3Widget::SigOnPlayMP3, this, &MP3Widget::OnPlayMP3);
    // Each loading step runs on a later turn of the event loop, so a request returns at once.
    connect(this, &MP3Widget::SigLoadMusic, &m_waveLayer, &WaveLayer::OnLoadMusic,
            Qt::QueuedConnection);
    connect(this, &MP3Widget::SigReleaseMusic, &m_waveLayer, &WaveLayer::OnReleaseMusic,
            Qt::QueuedConnection);
    connect(&m_waveLayer, &WaveLayer::SigMusicLoaded, this, &MP3Widget::OnMusicLoaded,
            Qt::QueuedConnection);
    connect(&m_waveLayer, &WaveLayer::SigMusicRelease, this, &MP3Widget::OnMusicReleaseed,
            Qt::QueuedConnection);

    m_strMp3Path = "";
    m_strWavPath = "";
    setAcceptDrops(true);
    // The mark lines are 16 pixels wide and span the cursor line plus the ruler's height.
    m_markLineAdm.m_nLineWidth = 16;
    m_markLineAdm.m_nLineHeight = m_nCurLineLength + m_nTimeHeight;
    m_rectSelectDrawer.setPenColor(kSelectionRect);
    m_rectSelectDrawer.setBrushColor(kSelectionRect);
    // Mouse moves arrive without a button pressed.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

MP3Widget::~MP3Widget()
{
    // The pixmaps are owned here and may still be null if nothing was ever drawn; deleting null is
    // a no-op.
    delete m_pixmapMain;
    delete m_pixmapAction;
    delete m_pixmapWave;
    delete m_pixmapBackGround;
    delete ui;
    // The player is deleted here, while the widget still exists, rather than left to the QWidget
    // base's child cleanup.
    delete m_pMP3Player;
}

bool MP3Widget::Connect(QWidget*, ILayerOptionHandler_Event* event)
{
    // Only the event sink is kept; it receives music load, deletion, modification and position
    // notices. The widget argument is ignored.
    m_pEvent = event;
    return true;
}

// --- geometry ---------------------------------------------------------------------------

double MP3Widget::GetXScale() const
{
    // Pixels per millisecond. Example: a 20-pixel cell pitch at 1000 ms per cell gives 0.02 px/ms.
    return double(GetCellPitch()) / getCellTimeMs();
}

double MP3Widget::GetDisplayStartTime() const
{
    // Example: start cell 12 at 5000 ms per cell starts the view at 60000 ms.
    return double(m_nStartCellIndex) * getCellTimeMs();
}

double MP3Widget::GetDisplayEndTime() const
{
    // Only whole cells count, so a partly shown cell at the right edge lies past the end time.
    return double(m_nStartCellIndex + GetContentWidth() / GetCellPitch()) * getCellTimeMs();
}

int MP3Widget::GetContentWidth() const
{
    // Near the timeline's end the content stops at the last cell instead of filling the widget.
    if (m_nStartCellIndex + visibleCells() < m_nCellCount)
        return width();
    return (m_nCellCount - m_nStartCellIndex) * GetCellPitch();
}

int MP3Widget::GetDrawInterval() const
{
    // Samples between two drawn wave points. The finer levels divide the rate and the coarser ones
    // multiply it. Example: with r = 4410, level 0 gives 44, level 3 gives 4410 and level 7 gives
    // 1323000. A level outside the tables, or a step rounding to 0, gives 1.
    const int r = m_waveLayer.GetSimpleRate() / m_nDrawDivisor;
    static const int kFactor[eTimeLevelCount] = {0, 0, 0, 1, 5, 10, 60, 300, 600};
    static const int kDivisor[eTimeLevelCount] = {100, 20, 10, 1, 1, 1, 1, 1, 1};
    int step = 1;
    if (m_nTimeLevel >= 0 && m_nTimeLevel < eTimeLevelCount)
        step = kFactor[m_nTimeLevel] ? r * kFactor[m_nTimeLevel] : r / kDivisor[m_nTimeLevel];
    return qMax(1, step);
}

double MP3Widget::getTimeMs(const QPoint& point) const
{
    // The inverse of getPos: pixel x divided by pixels per ms, plus the view's start time.
    return point.x() / GetXScale() + double(m_nStartCellIndex) * getCellTimeMs();
}

QPoint MP3Widget::getPos(quint64 ms) const
{
    // x is truncated toward zero; y is always mid-height.
    return QPoint(int((double(ms) - GetDisplayStartTime()) * GetXScale()), height() / 2);
}

QString MP3Widget::GetTimeString(int n) const
{
    // The label of cell boundary n. Example: n = 13 at 5000 ms per cell gives 65000 ms, shown as
    // 00:01:05. At 100 ms per cell, n = 15 shows 00:00:01.500. A level outside both ranges gets an
    // empty label.
    const qint64 t = qint64(n) * getCellTimeMs();
    const qint64 hours = t / 3600000;
    const qint64 minutes = t / 60000 % 60;
    const qint64 seconds = t / 1000 % 60;
    if (m_nTimeLevel >= eTimeLevel10ms && m_nTimeLevel <= eTimeLevel100ms)
        return QString::asprintf("%02lld:%02lld:%02lld.%03lld", hours, minutes, seconds,
                                 t % 1000);
    if (m_nTimeLevel >= eTimeLevel1s && m_nTimeLevel <= eTimeLevel10min)
        return QString::asprintf("%02lld:%02lld:%02lld", hours, minutes, seconds);
    return QString();
}

QString MP3Widget::getFormatDisplayTime(quint64 ms) const
{
    // Example: 3725500 ms gives 1 hour, 2 minute and 5 second parts, and a 500 millisecond part
    // only at levels up to 1s. Zero ms at a coarse level gives an empty string.
    const quint64 s = ms / 1000;
    auto part = [](quint64 value, const QString& unit) {
        return QString(" %1 %2 ").arg(value).arg(unit);
    };
    QString text;
    if (s >= 3600) {
        text += part(s / 3600, tr("hour"));
        text += part(s / 60 % 60, tr("minute"));
        text += part(s % 60, tr("second"));
    } else if (s >= 60) {
        text += part(s / 60, tr("minute"));
        text += part(s % 60, tr("second"));
    } else if (s > 0) {
        text += part(s, tr("second"));
    }
    if (m_nTimeLevel >= eTimeLevel10ms && m_nTimeLevel <= eTimeLevel1s && ms % 1000 > 0)
        text += part(ms % 1000, tr("millisecond"));
    return text.trimmed();
}

quint64 MP3Widget::getCurrentTimeMs() const
{
    // The cursor's content x, in cells times ms per cell. A cursor left of zero answers 0.
    return quint64(qMax<qint64>(0, wholePart(m_dCurSelectX / GetCellPitch() * getCellTimeMs())));
}

double MP3Widget::GetCurrentSelectCol() const
{
    // The same time in the project's time units (m_nTimeScale ms each), keeping the fraction.
    return m_dCurSelectX / GetCellPitch() * getCellTimeMs() / m_nTimeScale;
}

void MP3Widget::setStartCellIndex(int index)
{
    // The scroll bar follows through SigCellIndexChanged, and the pixmaps through SigReDrawAll.
    m_nStartCellIndex = index;
    emit SigCellIndexChanged(index);
    emit SigReDrawAll();
}

void MP3Widget::emitRangeChanged()
{
    // The scroll range is in pixels and is stepped by one cell pitch; OnScrollBarValueChanged
    // divides it back. Example: 100 cells, 20 visible and a pitch of 20 give a maximum of 1620.
    emit SigRangeChanged(0, (m_nCellCount - visibleCells() + 1) * GetCellPitch(),
                         GetCellPitch());
}

void MP3Widget::AdjustCellCount()
{
    m_nCellCount = qMax(m_nCellCount, visibleCells());
}

void MP3Widget::ResetMP3()
{
    // SetFileName skips a path equal to the current one. Clearing the name makes the next
    // SetFileName open the file afresh, even under the same path.
    if (m_pMP3Player)
        m_pMP3Player->SetFileName("");
}

// --- length, zoom and scrolling ------------------------------------------------------------

void MP3Widget::updateCellCount()
{
    // The length in seconds is at least 10. The last group's end is divided by 100 and 5 is added,
    // then truncated: an end of 2350 gives 28. Loaded music that is as long or longer wins with
    // its length plus one.
    int n = 10;
    if (m_pDataManager && m_pDataManager->GetCount() > 0) {
        if (CActionBlockGroupManager* last = m_pDataManager->GetAt(m_pDataManager->GetCount() - 1))
            n = qMax(10, LittleEndian::truncToInt(double(last->GetEndTime() / 100.0f + 5.0f)));
    }
    if (!m_strMp3Path.isEmpty() && m_waveLayer.GetTime() >= n)
        n = m_waveLayer.GetTime() + 1;
    m_nLength = n;
    // Recomputes the cells for the new length at the current zoom level.
    TimeLevelChanged(m_nTimeLevel);
}

void MP3Widget::TimeLevelChanged(int level)
{
    // Taken before the level changes, so the cursor keeps its time while its pixel x is rescaled.
    const double cursorMs = m_dCurSelectX / GetCellPitch() * getCellTimeMs();
    m_nTimeLevel = level;
    const qint64 cellTime = getCellTimeMs();
    // Rounds up to whole cells. Example: 28 s at 5000 ms per cell gives (28000 + 4999) / 5000 = 6
    // cells, later raised to at least the visible count.
    m_nCellCount = boundedCellCount((m_nLength * 1000 + cellTime - 1) / cellTime);
    m_dCurSelectX = cursorMs * GetXScale();
    m_nCellCount = qMax(m_nCellCount, visibleCells());
    emitRangeChanged();
    emit SigReDrawAll();
}

int MP3Widget::boundedCellCount(qint64 cells) const
{
    // Project data may carry huge group times: the timeline's width in pixels must stay an
    // int (scroll range, content width).
    const qint64 most = (INT_MAX - qint64(width())) / GetCellPitch() - 1;
    return int(qBound<qint64>(0, cells, most));
}

void MP3Widget::SetCellCount(int count)
{
    // The cell count only grows here; a smaller count is ignored.
    if (count <= m_nCellCount)
        return;
    m_nCellCount = boundedCellCount(count);
    // count becomes the length in seconds, and TimeLevelChanged recomputes the cell count from it
    // at the current level.
    m_nLength = count;
    TimeLevelChanged(m_nTimeLevel);
    emitRangeChanged();
}

void MP3Widget::OnScrollBarValueChanged(int value)
{
    // The scroll value is in pixels; truncation snaps the view to whole cells.
    m_nStartCellIndex = value / GetCellPitch();
    emit SigReDrawAll();
}

void MP3Widget::on_btnZoomOut_clicked()
{
    // Zoom is refused during playback. Zooming out stops one level past eTimeLevel5min.
    if (isMusicPlaying() || m_nTimeLevel > eTimeLevel5min)
        return;
    TimeLevelChanged(m_nTimeLevel + 1);
}

void MP3Widget::on_btnZoomIn_clicked()
{
    // Zooming in stops at eTimeLevel10ms.
    if (isMusicPlaying() || m_nTimeLevel <= eTimeLevel10ms)
        return;
    TimeLevelChanged(m_nTimeLevel - 1);
}

bool MP3Widget::isMusicPlaying() const
{
    return m_pMP3Player && m_pMP3Player->IsPlaying();
}

void MP3Widget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int h = event->size().height();
    // The band heights keep their design shares 34 : 26 : 236 of 296. Example: a height of 148
    // gives 17, 13 and 118.
    m_nActionHeight = h * 34 / kDesignHeight;
    m_nTimeHeight = h * 26 / kDesignHeight;
    m_nWaveHeight = h * 236 / kDesignHeight;
    m_nCellCount = qMax(m_nCellCount, visibleCells());
    emitRangeChanged();
    emit SigReDrawAll();
}

void MP3Widget::wheelEvent(QWheelEvent* event)
{
    // The container hands the wheel to the scroll bar.
    event->ignore();
}

// --- cursor requests of the editor -----------------------------------------------------------

void MP3Widget::SetActionBlockDataManager(CActionBlockDataManager* manager, int groupId,
                                          int frameIndex)
{
    if (!manager)
        return;
    // A null manager is ignored and keeps the old data. The selection becomes the given group
    // alone.
    m_pDataManager = manager;
    m_actionLayer.SetActionBlockDataManager(manager);
    m_nSelectedGroupId = groupId;
    m_nSelectedFrameIndex = frameIndex;
    m_actionLayer.ClearSelectGroupBlock();
    m_actionLayer.SetSelectGroupBlockID(groupId);

    // frameId stays -1 when the group or frame is missing. A start time not above -1 leaves the
    // cursor where it was.
    int frameId = -1;
    if (CActionBlockGroupManager* group = manager->FindBlockData(groupId)) {
        if (CActionBlockData* frame = group->GetAt(frameIndex))
            frameId = frame->GetID();
    }
    const float t = manager->getActionFrameStartTime(groupId, frameId);
    if (t > -1) {
        // Time units to ms, then ms to content pixels.
        const float ms = t * float(m_nTimeScale);
        m_dCurSelectX = ms * GetXScale();
    }
    // New data can change the timeline's length.
    updateCellCount();
}

void MP3Widget::UpdateMP3Action(int groupId, float time)
{
    m_nSelectedGroupId = groupId;
    m_actionLayer.ClearSelectGroupBlock();
    m_actionLayer.SetSelectGroupBlockID(groupId);
    // During playback only the selection changes; the cursor stays with the music.
    if (isMusicPlaying())
        return;
    const float ms = time * float(m_nTimeScale);
    m_dCurSelectX = ms * GetXScale();
    // A cursor past the timeline's pixel range scrolls to its end.
    const int cell = boundedCellCount(wholePart(m_dCurSelectX / GetCellPitch()));
    // A cursor at or past the right edge, or at or before the left edge, makes the view start at
    // the cursor's cell, which puts the cursor at the left edge.
    if (cell >= m_nStartCellIndex + visibleCells() || cell <= m_nStartCellIndex) {
        m_nStartCellIndex = cell;
        emit SigCellIndexChanged(cell);
    }
    emit SigReDrawAll();
}

void MP3Widget::UpdateMP3Action(int column)
{
    m_actionLayer.ClearSelectGroupBlock();
    if (isMusicPlaying())
        return;
    // column is in time units; multiplying by m_nTimeScale gives ms.
    const qint64 ms = qint64(column) * m_nTimeScale;
    m_dCurSelectX = double(ms) * GetXScale();
    const int cell = boundedCellCount(wholePart(m_dCurSelectX / GetCellPitch()));
    // Paging moves one view width, so a cursor far to the right can stay outside the view.
    if (cell >= m_nStartCellIndex + visibleCells()) {
        // One page on, not to the cell.
        m_nStartCellIndex += visibleCells();
        emit SigCellIndexChanged(m_nStartCellIndex);
    } else if (cell <= m_nStartCellIndex) {
        m_nStartCellIndex = cell;
        emit SigCellIndexChanged(m_nStartCellIndex);
    }
    emit SigReDrawAll();
}

CActionBlockData* MP3Widget::getCurrentSelectedFrameData(CActionBlockGroupManager** group) const
{
    if (!m_pDataManager)
        return nullptr;
    // A linear search over all groups from the first. The first frame whose whole-ms span [start,
    // end) holds the cursor time wins. Example: time scale 10 with a group starting at 5 units and
    // frames of 3 and 4 units gives spans 50–80 and 80–120. A time of 85 finds the second frame.
    const quint64 t = getCurrentTimeMs();
    for (int g = m_pDataManager->FirstGroupIndex(0); g < m_pDataManager->EndIndex(); ++g) {
        CActionBlockGroupManager* candidate = m_pDataManager->GetAt(g);
        if (!candidate)
            continue;
        const std::vector<CActionBlockData*>& frames = candidate->GetAllBlockData();
        float frameStart = candidate->GetStartTime();
        for (size_t i = 0; i < frames.size(); ++i) {
            CActionBlockData* frame = frames[i];
            // Running sum in the same order as GetActionStartTimeByIndex, without its
            // quadratic walk.
            const float startUnits = frameStart;
            // A null frame adds no time and is skipped.
            if (frame)
                frameStart += frame->GetAllTime();
            if (!frame)
                continue;
            const double start = std::trunc(double(startUnits * float(m_nTimeScale)));
            if (double(t) >= start) {
                const double end =
                    std::trunc(double(frame->GetAllTime() * float(m_nTimeScale) + float(start)));
                if (double(t) < end) {
                    // The group out-parameter is written only when a frame is found.
                    if (group)
                        *group = candidate;
                    return frame;
                }
            }
        }
    }
    return nullptr;
}

// --- music playback -----------------------------------------------------------------------------

void MP3Widget::SetMP3Player(MP3Player* player)
{
    // Takes ownership and deletes the previous player. Passing null leaves none, and PrepareMP3
    // then makes a default one.
    if (player == m_pMP3Player)
        return;
    delete m_pMP3Player;
    m_pMP3Player = player;
    if (player)
        player->setParent(this);
}

void MP3Widget::PrepareMP3()
{
    // Without loaded music no player is made or pointed at a file.
    if (!IsMusicLoaded())
        return;
    if (!m_pMP3Player)
        m_pMP3Player = new MP3Player(this);
    // Unique, so that one position report reaches the widget once however often a
    // playback request prepares the player.
    connect(m_pMP3Player, &MP3Player::SigPositionChanged, this, &MP3Widget::OnPositionChanged,
            Qt::UniqueConnection);
    connect(m_pMP3Player, &MP3Player::SigFinishPlaying, this, &MP3Widget::SigFinishMusicPlaying,
            Qt::UniqueConnection);
    m_pMP3Player->SetFileName(m_strWavPath);
}

void MP3Widget::OnPlayMP3(int nStartTime, int, emPlayStatus ePlayState)
{
    // PrepareMP3 first, so the connections are present again after OnStopMP3 removed them.
    PrepareMP3();
    if (!m_pMP3Player || !IsMusicLoaded())
        return;
    switch (ePlayState) {
    case ePlayStatusPlaying:
        // The start is converted from time units to ms. The range ends at the music's whole-second
        // length in ms; MP3Player plays from 0 when start equals end.
        m_pMP3Player->Play(quint64(qint64(nStartTime) * m_nTimeScale),
                           quint64(m_waveLayer.GetTime()) * 1000);
        break;
    case ePlayStatusPause:
        m_pMP3Player->Pause();
        break;
    case ePlayStatusStop:
        m_pMP3Player->Stop();
        break;
    // Any other status is ignored.
    default:
        break;
    }
}

void MP3Widget::OnPlayMP3FromCur()
{
    PrepareMP3();
    if (m_pMP3Player && IsMusicLoaded())
        m_pMP3Player->Play(getCurrentTimeMs(), quint64(m_waveLayer.GetTime()) * 1000);
}

void MP3Widget::OnPauseMP3()
{
    if (m_pMP3Player)
        m_pMP3Player->Pause();
}

void MP3Widget::OnResumeMP3()
{
    if (m_pMP3Player)
        m_pMP3Player->Resume();
}

void MP3Widget::OnStopMP3()
{
    if (!m_pMP3Player)
        return;
    // All of the player's connections are cut, so the position reports that stopping causes never
    // move the cursor or signal a finish; PrepareMP3 restores them on the next play.
    disconnect(m_pMP3Player, nullptr, nullptr, nullptr);
    m_pMP3Player->Stop();
}

void MP3Widget::OnFinishPlaying()
{
    OnStopMP3();
}

void MP3Widget::OnPositionChanged(qulonglong position)
{
    UpdateTimeLineWidthMusic(position);
    if (m_pEvent)
        m_pEvent->ILayerOptionHandler_UpdateMusicPosition(position);
}

void MP3Widget::UpdateTimeLineWidthMusic(qulonglong position)
{
    // Example: position 65000 ms at 5000 ms per cell is 13 cells. With the view starting at 0 and
    // 12 cells visible, it pages to cell 12.
    const double cells = double(position) / getCellTimeMs();
    m_dCurSelectX = GetCellPitch() * cells;
    if (cells >= m_nStartCellIndex + visibleCells()) {
        // The view pages on when the cursor leaves it on the right.
        m_nStartCellIndex += visibleCells();
        emit SigCellIndexChanged(m_nStartCellIndex);
        emit SigReDrawAll();
    } else if (m_bPlaying) {
        ReDrawAll();
    } else {
        DrawPixmapExcludeSelLine(m_pixmapMain);
        DrawTimeSelLine(m_pixmapMain);
        update();
    }
}

// --- drawing ------------------------------------------------------------------------------------

void MP3Widget::paintEvent(QPaintEvent*)
{
    // A redraw deferred while hidden is done now, before painting.
    if (m_bRedrawPending)
        redrawPixmaps();
    if (!m_pixmapMain)
        return;
    QPainter painter(this);
    const QRect area(0, 0, width(), height());
    // Copies only the widget-sized area of the composite.
    painter.drawPixmap(area, *m_pixmapMain, area);
}

void MP3Widget::replacePixmap(QPixmap*& pixmap, int width, int height)
{
    // A pixmap of the right size is cleared instead of reallocated: a full repaint runs
    // on every scroll step and playback position.
    const QSize size(qMax(1, width), qMax(1, height));
    if (!pixmap || pixmap->size() != size) {
        delete pixmap;
        pixmap = new QPixmap(size);
    }
    // Cleared to transparent so each band starts empty.
    pixmap->fill(Qt::transparent);
}

void MP3Widget::ReDrawAll()
{
    // A hidden timeline (a panel just built for a project being loaded, a tab not shown)
    // draws when it is next painted instead of filling pixmaps nobody sees.
    if (!isVisible()) {
        // redrawPixmaps runs in the next paintEvent.
        m_bRedrawPending = true;
        return;
    }
    redrawPixmaps();
    update();
}

void MP3Widget::redrawPixmaps()
{
    // The order matters. The frame lines go onto the wave pixmap before the waveform, so the wave
    // lies over them. The composite comes next, then the cursor, and the mark lines last, on top
    // of all.
    m_bRedrawPending = false;
    replacePixmap(m_pixmapMain, width(), height());
    replacePixmap(m_pixmapBackGround, width(), height());
    replacePixmap(m_pixmapAction, width(), m_nActionHeight);
    replacePixmap(m_pixmapWave, width(), m_nWaveHeight);

    DrawBackGround(m_pixmapBackGround);
    m_actionLayer.OnDrawActionGroup(m_pixmapAction);
    m_waveLayer.DrawWaveBackGround(m_pixmapWave);
    m_actionLayer.onDrawActionFrame(m_pixmapWave);
    m_waveLayer.DrawWavePixmap(m_pixmapWave);
    DrawPixmapExcludeSelLine(m_pixmapMain);
    DrawTimeSelLine(m_pixmapMain);
    redrawAllMarkLine();
}

void MP3Widget::OnReDrawTimeAndAction()
{
    // The background and wave band are reused as they are. Before the first full redraw the
    // pixmaps are null and each step returns.
    m_actionLayer.OnDrawActionGroup(m_pixmapAction);
    DrawPixmapExcludeSelLine(m_pixmapMain);
    DrawTimeSelLine(m_pixmapMain);
    update();
}

void MP3Widget::DrawBackGround(QPixmap* pixmap)
{
    if (!pixmap)
        return;
    {
        QPainter painter(pixmap);
        // The whole widget gets the background, then the ruler strip is painted over its top.
        painter.fillRect(QRect(0, 0, width(), height()), kWidgetBackground);
        painter.fillRect(QRect(0, 0, width(), m_nTimeHeight), kRulerBackground);
    }
    DrawTimeLayer(pixmap);
    DrawBottomCell(pixmap);
}

void MP3Widget::DrawTimeLayer(QPixmap* pixmap)
{
    if (!pixmap)
        return;
    QPainter painter(pixmap);
    painter.setPen(QPen(QBrush(kRulerLine), m_nLineThick, Qt::SolidLine, Qt::SquareCap,
                        Qt::BevelJoin));
    QFont font = painter.font();
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    // Each tick rises a third of the ruler's height from its bottom edge.
    const int tick = m_nTimeHeight / 3;
    const int step = m_nTimeCellWidth + m_nLineThick;
    const int last = m_nStartCellIndex + visibleCells();
    int x = m_nTimeStartX;
    // One cell past the last visible one is drawn, so a partly shown cell at the right edge gets
    // its ruler.
    for (int i = m_nStartCellIndex; i < m_nCellCount && i <= last; ++i) {
        painter.drawLine(x, m_nTimeHeight - tick, x, m_nTimeHeight);
        painter.drawLine(x, m_nTimeHeight - 1, x + step, m_nTimeHeight - 1);
        // Each boundary is labelled with its own time (cell i + 1, centred on x + step). The last
        // boundaries are left unlabelled.
        if (i < last - 1) {
            const QString label = GetTimeString(i + 1);
            const int w = metrics.horizontalAdvance(label);
            const QPen linePen = painter.pen();
            painter.setFont(font);
            painter.setPen(kLabelText);
            painter.drawText(QRect(x + step - w / 2, 0, w, metrics.height()), label);
            painter.setPen(linePen);
        }
        x += step;
    }
    // Closes the last drawn cell with a final tick.
    painter.drawLine(x, m_nTimeHeight - tick, x, m_nTimeHeight);
}

void MP3Widget::DrawBottomCell(QPixmap* pixmap)
{
    if (!pixmap)
        return;
    QPainter painter(pixmap);
    painter.setPen(QPen(QBrush(kRulerLine), m_nLineThick, Qt::SolidLine, Qt::SquareCap,
                        Qt::RoundJoin));
    // The cell grid fills the action band, below the ruler and wave band.
    const int top = m_nTimeHeight + m_nWaveHeight;
    const int bottom = top + m_nActionHeight;
    const int step = m_nCellWidth + m_nLineThick;
    const int last = m_nStartCellIndex + visibleCells();
    int x = m_nTimeStartX;
    for (int i = m_nStartCellIndex; i < m_nCellCount && i <= last; ++i) {
        painter.drawLine(x, top, x, bottom);
        painter.drawLine(x, bottom, x + step, bottom);
        // Every fifth cell (zero-based 4, 9, 14, ...) gets its own colour.
        painter.fillRect(QRect(QPoint(x + 1, top), QPoint(x + m_nCellWidth, bottom - 1)),
                         (i + 1) % 5 == 0 ? kFifthCell : kCell);
        x += step;
    }
    painter.drawLine(x, top, x, bottom);
}

void MP3Widget::DrawPixmapExcludeSelLine(QPixmap* pixmap)
{
    if (!pixmap)
        return;
    // The bands are stacked as ruler, wave band, then action band; this must match the heights
    // used in redrawPixmaps.
    QPainter painter(pixmap);
    if (m_pixmapBackGround)
        painter.drawPixmap(0, 0, *m_pixmapBackGround);
    if (m_pixmapWave)
        painter.drawPixmap(0, m_nTimeHeight, *m_pixmapWave);
    if (m_pixmapAction)
        painter.drawPixmap(0, m_nTimeHeight + m_nWaveHeight, *m_pixmapAction);
}

void MP3Widget::DrawTimeSelLine(QPixmap* pixmap)
{
    if (!pixmap)
        return;
    QPainter painter(pixmap);
    // A cursor far off the view is drawn just off it, where it stays unseen.
    const double offset = m_dCurSelectX - double(GetCellPitch()) * m_nStartCellIndex;
    const int x = int(qBound(-double(pixmap->width()), offset, 2.0 * pixmap->width()));
    const QPixmap pointer(kPointerImage);
    int lineTop = 0;
    if (!pointer.isNull()) {
        painter.drawPixmap(x - pointer.width() / 2, 0, pointer);
        lineTop = pointer.height();
    }
    painter.setPen(QPen(QBrush(Qt::red), m_nLineThick));
    // The line runs from below the pointer image down through the ruler and the cursor line
    // length.
    painter.drawLine(x, lineTop, x, m_nCurLineLength + m_nTimeHeight);
}

void MP3Widget::redrawAllMarkLine()
{
    if (!m_pixmapMain || !m_markLineAdm.container() || m_markLineAdm.container()->count() == 0)
        return;
    // The window's time span is computed from the composite's pixel width, so a line is drawn only
    // where the composite shows it.
    const double startMs = double(m_nStartCellIndex) * getCellTimeMs();
    const double endMs = (double(m_nStartCellIndex) * GetCellPitch() + m_pixmapMain->width())
                         / GetCellPitch() * getCellTimeMs();
    // The line images are opaque: painting them straight onto the composite looks the same
    // as painting them on a clear layer of its size first, without allocating that layer on
    // every repaint.
    m_markLineAdm.redrawAllMarkLine(startMs, endMs, m_pixmapMain);
}

void MP3Widget::updateMarkLines(CMarkLineContainer* lines)
{
    if (!lines)
        return;
    m_markLineAdm.updateMarkLines(lines);
    emit SigReDrawAll();
}

// --- music loading ------------------------------------------------------------------------------

bool MP3Widget::LoadMusic(const QString& path)
{
    // Always answers true; success or failure arrives later in OnMusicLoaded.
    emit SigLoadMusic(path);
    // The queued load runs later and already sees this path.
    m_strMp3Path = path;
    return true;
}

void MP3Widget::ChooseMusic(const QString& path)
{
    // The remembered path marks the coming load as the user's choice, so OnMusicLoaded records an
    // undo step for it.
    m_strChosenMp3Path = path;
    LoadMusic(path);
}

void MP3Widget::OnMusicLoaded(bool sucessed, Constants::MP3Info stMP3Info, int bitRate)
{
    // A matching load clears the choice whether it succeeded or not; loads of other paths leave it
    // waiting.
    const bool chosen = !m_strChosenMp3Path.isEmpty() && stMP3Info.strMp3Path == m_strChosenMp3Path;
    if (chosen)
        m_strChosenMp3Path.clear();
    if (!sucessed) {
        // The wave band still holds the music loaded before, which goes on as it was.
        m_strMp3Path = m_strLoadedMp3Path;
        showRefusal(bitRate);
        return;
    }
    m_strMp3Path = stMP3Info.strMp3Path;

    const QString wavePath = m_waveLayer.GetWavPath();
    // The wave layer's decoded WAV is what the player opens.
    if (!QFile::exists(wavePath)) {
        NelvotronLog::getInstance()->printError(
            QString("Wave file %1 doesn't exist").arg(wavePath));
        // Nothing could play this music.
        discardLoadedMusic();
        return;
    }
    // The track the music folder holds is the project's own: laying it in (as the music
    // layer does after the project is read) changes nothing in the project.
    const bool projectsOwn = isMusicDirCopy();
    // The music before a choice is kept while the music folder still holds it.
    const QString before = chosen ? musicFileForUndo(m_strLoadedMp3Path) : QString();
    // The music folder must hold the project's MP3 before anyone is told it is loaded:
    // saving the project copies the music from there.
    QString reason;
    if (!copyMusicToMusicDir(&reason)) {
        // The music before stays the project's: it is still in the folder.
        restoreMusicDirCopy();
        QString text = QObject::tr("The music file could not be copied into the music "
                                   "folder, please select another music!");
        if (!reason.isEmpty())
            text += QLatin1Char('\n') + reason;
        CMessageBox::warning(nullptr, QObject::tr("Nelvotronix"), text, QMessageBox::Ok,
                             QMessageBox::NoButton);
        return;
    }
    // The loaded path is updated only after the copy succeeded; restoreMusicDirCopy relies on it
    // naming music the folder still holds.
    m_strLoadedMp3Path = m_strMp3Path;
    if (chosen)
        recordChosenMusic(before);
    // A new working copy may have the old one's name: the player must open it afresh.
    ResetMP3();

    // One cell per second plus one; updateCellCount then recomputes the cells from the length.
    m_nCellCount = m_waveLayer.GetTime() + 1;
    m_strWavPath = wavePath;
    m_nLength = m_nCellCount;
    // Set directly: the cursor's content x is kept, not its time.
    m_nTimeLevel = eTimeLevel1s;
    emitRangeChanged();
    updateCellCount();

    if (m_pEvent) {
        // The project's own music neither deletes the old music entry nor marks the music as
        // modified.
        if (!projectsOwn)
            m_pEvent->ILayerOptionHandler_DeleteMusic();
        m_pEvent->ILayerOptionHandler_MusicLoaded(m_strMp3Path, m_waveLayer.GetMusicTitle(),
                                                  m_waveLayer.GetTime());
        if (!projectsOwn)
            m_pEvent->ILayerOptionHandler_SetMusicModifiedState(true);
    }
    emit SigNotifyLoadedMusic(stMP3Info);
}

void MP3Widget::showRefusal(int bitRate)
{
    // The bit rate is checked first; of the other failures only a too-long track gets a message.
    if (bitRate > Wave::kMaxBitRate) {
        CMessageBox::warning(
            nullptr, QObject::tr("Nelvotronix"),
            QObject::tr("The bit rate of the current music is %1kbps, the robot can not "
                        "play a music whose bit rate more than 128kbps, please select "
                        "another music!")
                .arg(bitRate),
            QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    const Wave& wave = m_waveLayer.GetWave();
    if (wave.GetLoadError() != Wave::LoadError::TooLong)
        return;
    // The whole track is held in memory, hence the limit.
    const int limit = wave.GetMaxSeconds();
    // Example: a limit of 600 reads "10 minutes", and a limit of 630 reads "630 seconds".
    const QString text = limit % 60 == 0
        ? QObject::tr("The current music is longer than %1 minutes, the editor can not load a "
                      "music longer than %1 minutes, please select another music!")
              .arg(limit / 60)
        : QObject::tr("The current music is longer than %1 seconds, the editor can not load a "
                      "music longer than %1 seconds, please select another music!")
              .arg(limit);
    CMessageBox::warning(nullptr, QObject::tr("Nelvotronix"), text, QMessageBox::Ok,
                         QMessageBox::NoButton);
}

void MP3Widget::discardLoadedMusic()
{
    // The wave layer drops its data, and the widget forgets both the requested and loaded paths.
    m_waveLayer.DiscardLoaded();
    m_strMp3Path = "";
    m_strLoadedMp3Path = "";
}

bool MP3Widget::isMusicDirCopy() const
{
    // A match is either the same path string or the same canonical file. A missing source has an
    // empty canonical path and so never matches that way.
    const QString target = QDir::toNativeSeparators(CConfigs::getLocalMusicDir() + "/"
                                                    + QFileInfo(m_strMp3Path).fileName());
    const QString canonicalSource = QFileInfo(m_strMp3Path).canonicalFilePath();
    return target == m_strMp3Path
           || (!canonicalSource.isEmpty() && canonicalSource == QFileInfo(target).canonicalFilePath());
}

bool MP3Widget::copyMusicToMusicDir(QString* error)
{
    // The same file under another spelling of its path must not be deleted before it is
    // copied onto itself.
    if (isMusicDirCopy())
        return true;
    const QString musicDir = CConfigs::getLocalMusicDir();
    const QString target =
        QDir::toNativeSeparators(musicDir + "/" + QFileInfo(m_strMp3Path).fileName());
    const QFileInfo source(m_strMp3Path);
    if (!source.isFile()) {
        NelvotronLog::getInstance()->printError(
            QString("Music file %1 is not a readable file").arg(m_strMp3Path));
        return false;
    }
    // The track there before goes only once the new one is whole beside it, so a copy
    // that fails (a full disk) leaves the folder as it was.
    if (!CFileDirHandle::copyFile(m_strMp3Path, target, true, error)) {
        NelvotronLog::getInstance()->printError(
            QString("Copying music file %1 to %2 failed").arg(m_strMp3Path, target));
        return false;
    }
    // Everything in the folder but the new copy is removed, including the previous track.
    ClearDir(musicDir, target);
    return true;
}

void MP3Widget::restoreMusicDirCopy()
{
    // Read before discardLoadedMusic clears it.
    const QString previous = m_strLoadedMp3Path;
    discardLoadedMusic();
    if (previous.isEmpty())
        return;
    // Only the folder's own copy is loaded again: it needs no copy, which could fail anew.
    const QString copy = QDir::toNativeSeparators(CConfigs::getLocalMusicDir() + "/"
                                                  + QFileInfo(previous).fileName());
    if (QFileInfo(copy).isFile())
        LoadMusic(copy);
}

void MP3Widget::OnDeleteSelectedMusic()
{
    if (m_strMp3Path.isEmpty())
        return;
    // The path is cleared at once; the release result arrives in OnMusicReleaseed.
    m_strMp3Path = "";
    emit SigReleaseMusic();
}

void MP3Widget::OnMusicReleaseed(bool sucessed)
{
    // A failed release keeps the folder, the loaded path and the timeline as they were.
    if (!sucessed)
        return;
    ClearDir(CConfigs::getLocalMusicDir());
    m_strLoadedMp3Path = "";
    m_nCellCount = 0;
    m_nLength = 0;
    m_nTimeLevel = eTimeLevel1s;
    emitRangeChanged();
    if (m_pEvent) {
        m_pEvent->ILayerOptionHandler_DeleteMusic();
        // Empty path, title and length tell the sink no music is loaded.
        m_pEvent->ILayerOptionHandler_MusicLoaded("", "", 0);
        m_pEvent->ILayerOptionHandler_SetMusicModifiedState(true);
    }
    updateCellCount();
    emit SigNotifyReleasedMusic();
}

void MP3Widget::ClearDir(const QString& folder)
{
    ClearDir(folder, QString());
}

void MP3Widget::ClearDir(const QString& folder, const QString& keep)
{
    if (folder.isEmpty())
        return;
    // The kept entry is compared by absolute path. An empty keep removes every entry.
    const QString kept = keep.isEmpty() ? QString() : QFileInfo(keep).absoluteFilePath();
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // Hidden and system entries are removed too. Subfolders are emptied but stay in place.
    for (const QFileInfo& entry : entries) {
        if (!kept.isEmpty() && entry.absoluteFilePath() == kept)
            continue;
        // A link is removed as a link: following it could empty a folder elsewhere.
        if (entry.isDir() && !entry.isSymLink())
            ClearDir(entry.absoluteFilePath());
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

QString MP3Widget::musicFileForUndo(const QString& path) const
{
    // No music gives an empty path, which the undo step records as no music.
    if (path.isEmpty())
        return QString();
    // The original may be gone (a kept copy removed with the undo lists, a file the user
    // deleted); the music folder still holds the loaded music under its own name.
    QString source = path;
    if (!QFileInfo(source).isFile()) {
        const QString inMusicDir =
            CConfigs::getLocalMusicDir() + "/" + QFileInfo(path).fileName();
        if (QFileInfo(inMusicDir).isFile())
            source = inMusicDir;
    }
    // Answers whatever path the undo store gives for its kept copy of the source.
    return CMusicUndoStore::instance()->keep(source);
}

void MP3Widget::cloneMusicFileBeforeChanged(IOperation* operation)
{
    if (!operation)
        return;
    // Loading other music or deleting it empties the music folder: the step names a kept
    // copy, so that its undo can load the file again.
    const QByteArray path = musicFileForUndo(m_strMp3Path).toUtf8();
    // The UTF-8 bytes live until the function returns, which covers the call.
    operation->cloneDataBeforeChanged(path.constData(), 0);
}

void MP3Widget::cloneMusicFileAfterChanged(IOperation* operation)
{
    if (!operation)
        return;
    const QByteArray path = musicFileForUndo(m_strMp3Path).toUtf8();
    operation->cloneDataAfterChanged(path.constData(), 0);
}

void MP3Widget::recordChosenMusic(const QString& before)
{
    IOperation* operation =
        VEXUndoRedoManager::getInstance()->createOperation(Constants::eOperateMusicFile);
    // Without an operation no undo step is recorded; the music stays loaded.
    if (!operation)
        return;
    // before was taken earlier, while the music folder still held the previous track.
    const QByteArray beforePath = before.toUtf8();
    operation->cloneDataBeforeChanged(beforePath.constData(), 0);
    cloneMusicFileAfterChanged(operation);
}
