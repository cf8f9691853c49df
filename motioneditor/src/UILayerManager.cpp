/*
 * Hosts a vertical stack of layer widgets (time, music, motion), builds them from a project byte
 * stream and writes them back to one, and drives playback: motion runs through a group-data player
 * and music through the music layer's option handler. Layers are made by NewLayer and
 * AddAcionLayer, kept in m_layers with at most one per type, and each is placed below the previous
 * one. Anything that replaces or frees layer data first calls endPlaybackBeforeDataChange, so the
 * player thread has ended. Player reports arrive through the PlayEvent_ methods and run on the GUI
 * thread in order, through the onGuiThread queue. Undo, redo and play notices come in through
 * OnNotify and are handled in customEvent.
 */
#include "UILayerManager.h"

#include "ActItemData.h"

#include "ActionBlockDataManager.h"
#include "ActionTimeLimits.h"
#include "ByteRecordReader.h"
#include "ILayerOptionHandler.h"
#include "ILayerUI.h"
#include "LayerTypes.h"
#include "ProjectDataReader.h"
#include "UIMotionLayer.h"
#include "UIMusicLayer.h"
#include "UITimeLayer.h"
#include "VEXBase.h"
#include "VEXUndoRedoManager.h"
#include "wqEvent.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QStyleOption>
#include <QThread>
#include <QVBoxLayout>

#include <climits>
#include <cstring>

// Set true only for the span of calls that push model data into the option panels (SetData,
// setMotionLayerData, updateMotionWidget), then reset.
bool g_IsUpdateUIByData = false;
// Set true in setMotionLayerData before the panels are given the reloaded motion model; nothing
// here resets it.
bool g_IsModifyGroup = false;


// Creates nothing and returns false on a null out-pointer. The new manager ends its own life in
// ReleaseConnection, which deletes it.
bool CreateUILayerManager(IUILayerManager** manager)
{
    if (!manager)
        return false;
    *manager = new CUILayerManager;
    return true;
}

CUILayerManager::CUILayerManager()
{
    // OnNotify turns these notices into posted events, so customEvent handles them on this
    // object's thread.
    AddSubscribe({WM_MSG_EXECUTE_REDO, WM_MSG_EXECUTE_UNDO, NOTIFY_MSG_PLAY_MOTION,
                  NOTIFY_MSG_PLAY_MUSIC, NOTIFY_MSG_UNITED_PLAY, NOTIFY_MSG_STOP_PLAY});
    EnableRecvNotify(1);
    // Queued, so the slot runs on a later pass of the event loop, not inside the play-work item
    // that emits the signal.
    connect(this, &CUILayerManager::sigOnMotionPosChanged, this,
            &CUILayerManager::slotOnMotionPosChanged, Qt::QueuedConnection);
    // wake() may be called from any thread; the waker then calls onPlayWorkWaiting on the GUI
    // thread.
    m_playWorkWaker.start(this, [this] { onPlayWorkWaiting(); });
}

CUILayerManager::~CUILayerManager()
{
    // No observer call may reach a half-destroyed manager.
    EnableRecvNotify(0);
    // The player is stopped before any layer is deleted, because its thread reads the layers'
    // groups and frames.
    if (m_pPlayer) {
        m_pPlayer->StopPlay();
        m_pPlayer->ReleaseConnection();
        m_pPlayer = nullptr;
    }
    // The manager owns its layers: each one is released and then deleted.
    for (ILayerUI* layer : m_layers) {
        layer->ReleaseConnection();
        delete layer;
    }
    m_layers.clear();
}

void CUILayerManager::setupForm()
{
    setObjectName(QStringLiteral("CUILayerManager"));
    resize(600, 450);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setWindowTitle(QString());
    // Margins are zero and spacing is 2; the layout holds only a trailing spacer.
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pLayout->setSpacing(2);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

// Must come before SetData. Without m_pEvent, SetData and the other event paths skip all
// option-panel wiring.
bool CUILayerManager::Connect(QWidget* parent, IUILayerManager_Event* event)
{
    setParent(parent);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    setupForm();
    m_pEvent = event;
    return true;
}

// Ends with delete this, so the caller must not touch the manager after this call.
void CUILayerManager::ReleaseConnection()
{
    if (m_pPlayer) {
        m_pPlayer->ReleaseConnection();
        m_pPlayer = nullptr;
    }
    disconnect();
    DeleteAllLayer();
    delete this;
}

void CUILayerManager::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Always rebuilds the three layers in the order time, music, motion, so each sits below the one
// before. Parsed blocks can then only fill layers of those types. Finally the motion layer's
// handler is made current and clicked at its selected column. Returns true even for unreadable
// data.
bool CUILayerManager::SetData(char* data, int length)
{
    DeleteAllLayer();
    AddAcionLayer(ACTION_LAYER_TIME);
    AddAcionLayer(ACTION_LAYER_MUSIC);
    AddAcionLayer(ACTION_LAYER_MOTION);
    if (data && length != 0)
        parseProjectData(data, length);

    ILayerUI* motion = FindLayer(ACTION_LAYER_MOTION);
    if (m_pEvent && motion) {
        m_pEvent->LayerUIEvent_SetLayOptionHandler(motion->GetOptionHandler());
        // Brackets the data push, so panels see it as an update driven by data.
        g_IsUpdateUIByData = true;
        m_pEvent->LayerUIEvent_SetActionBlockDataManager(motion->GetActionBlockDataManager(), 0, -1);
        UpdateMP3Widget(motion->GetActionBlockDataManager(), 0, 0);
        g_IsUpdateUIByData = false;
        if (ILayerOptionHandler* handler = motion->GetOptionHandler())
            motion->OnLButtonDown(handler->GetCurrentSelectCol(), QPoint(0, 0), 0.0f);
    }
    return true;
}

// Reads the blocks into the layers of their types. Lengths are checked against the data
// before each read: a project that lies about a length stops being read there.
void CUILayerManager::parseProjectData(const char* data, int length)
{
    CProjectDataReader reader(data, length);
    // A bad header leaves the three fresh, empty layers.
    if (!reader.readHeader())
        return;
    int type = 0, payloadLength = 0;
    const char* payload = nullptr;
    while (reader.nextBlock(type, payload, payloadLength)) {
        // An empty payload is skipped, so that layer keeps its freshly built state.
        if (payloadLength == 0)
            continue;
        // Blocks for types without a layer are read past and dropped.
        if (ILayerUI* layer = FindLayer(type)) {
            // The layer gets a copy of its own: layers may keep or change what they read.
            std::vector<char> copy(payload, payload + payloadLength);
            layer->SetData(copy.data(), payloadLength);
        }
    }
    // Runs after all blocks, so the music layer has its own data before it adds from the music
    // directory.
    if (ILayerUI* music = FindLayer(ACTION_LAYER_MUSIC))
        music->AddMusicFromMusicDir();
}

void CUILayerManager::AdjustData()
{
    if (ILayerUI* motion = FindLayer(ACTION_LAYER_MOTION))
        motion->AdjustData();
    if (ILayerUI* music = FindLayer(ACTION_LAYER_MUSIC))
        music->AdjustData();
}

// Writes an int32 total size (patched at the end), the tag bytes, an int32 version and an int32
// layer count. Then each layer follows as an int32 type, an int32 payload length and the payload.
// Example: three layers that each return nothing take 4 + TagBytes + 4 + 4 + 3 × 8 bytes.
bool CUILayerManager::GetData(char** data, int& length)
{
    std::vector<char> out;
    ByteRecordWriter::appendInt32(out, 0);
    AddVectorData(&out, CProjectDataReader::tag(), CProjectDataReader::TagBytes);
    ByteRecordWriter::appendInt32(out, CProjectDataReader::Version);
    ByteRecordWriter::appendInt32(out, GetLayerCount());
    for (int i = 0; i < GetLayerCount(); ++i) {
        ILayerUI* layer = m_layers.at(i);
        if (!layer)
            continue;
        ByteRecordWriter::appendInt32(out, layer->GetType());
        char* payload = nullptr;
        int payloadLength = 0;
        // The layer allocates the payload, and it is freed below with delete[].
        layer->GetData(&payload, payloadLength);
        ByteRecordWriter::appendInt32(out, payloadLength);
        if (payload && payloadLength != 0) {
            AddVectorData(&out, payload, payloadLength);
            delete[] payload;
        }
    }
    ByteRecordWriter::patchInt32(out, 0, int(out.size()));
    length = int(out.size());
    // The caller owns the new buffer. With a null data pointer, only the length is reported.
    if (length != 0 && data)
        *data = ByteRecordWriter::toNewBuffer(out);
    return true;
}

// Loads new motion bytes, for undo and redo, and points the panels at the group under the current
// column. Without an event sink or a motion layer, nothing is loaded.
void CUILayerManager::setMotionLayerData(char* payload, int length)
{
    ILayerUI* motion = FindLayer(ACTION_LAYER_MOTION);
    if (!m_pEvent || !motion)
        return;
    // The player thread reads motion data unlocked, so it must end before SetData replaces that
    // data.
    endPlaybackBeforeDataChange();
    motion->SetData(payload, length);
    m_pEvent->LayerUIEvent_SetLayOptionHandler(motion->GetOptionHandler());
    CActionBlockDataManager* model = motion->GetActionBlockDataManager();
    if (!model)
        return;
    int groupIndex = -1, frameIndex = -1, offset = 0;
    // Finds the group and frame holding the current column. groupId falls back to 0 when no group
    // is there.
    model->getSelectGroupFrameArrayIndex(GetCurrentSelectCol(), groupIndex, frameIndex, offset);
    const CActionBlockGroupManager* group = model->GetAt(groupIndex);
    const int groupId = group ? group->GetID() : 0;
    g_IsModifyGroup = true;
    g_IsUpdateUIByData = true;
    m_pEvent->LayerUIEvent_SetActionBlockDataManager(model, groupId, frameIndex);
    UpdateMP3Widget(model, groupId, frameIndex);
    g_IsUpdateUIByData = false;
}

// Unknown types give null, and AddAcionLayer then reports false.
ILayerUI* CUILayerManager::NewLayer(int type)
{
    switch (type) {
    case ACTION_LAYER_TIME: return new CUITimeLayer;
    case ACTION_LAYER_MOTION: return new CUIMotionLayer;
    case ACTION_LAYER_MUSIC: return new CUIMusicLayer;
    default: return nullptr;
    }
}

bool CUILayerManager::AddAcionLayer(int type)
{
    ILayerUI* layer = NewLayer(type);
    if (!layer)
        return false;
    layer->SetLayerManager(this);
    layer->Connect(this);
    // AddActionLayer refuses a second layer of the same type.
    if (AddActionLayer(layer))
        return true;
    // Refused (a layer of that type exists): nobody else holds this one.
    layer->ReleaseConnection();
    delete layer;
    return false;
}

// Does not take ownership on refusal. Puts the layer at the previous layer's y plus that layer's
// cell height. Example: time at y 0 with height 30 puts music at y 30.
bool CUILayerManager::AddActionLayer(ILayerUI* layer)
{
    if (!layer)
        return false;
    for (ILayerUI* existing : m_layers) {
        if (existing->GetType() == layer->GetType())
            return false;
    }
    int x = 0, y = 0;
    if (!m_layers.isEmpty()) {
        m_layers.last()->GetPosition(x, y);
        y += m_layers.last()->GetCellHeight();
    }
    // The event sink is told before the layer joins the list.
    if (m_pEvent)
        m_pEvent->LayerUIEvent_AddLayerControl(layer->GetType());
    layer->SetPosition(x, y);
    m_layers.append(layer);
    return true;
}

ILayerUI* CUILayerManager::FindLayer(int type)
{
    for (ILayerUI* layer : m_layers) {
        if (layer->GetType() == type)
            return layer;
    }
    return nullptr;
}

// Stops playback first, since the layer's data is about to be freed. After removal, the layers
// below move up.
bool CUILayerManager::DeleteActionLayer(int type)
{
    ILayerUI* layer = FindLayer(type);
    if (!layer)
        return false;
    endPlaybackBeforeDataChange();
    if (m_pEvent)
        m_pEvent->LayerUIEvent_OnDeletOptionHandler(layer->GetOptionHandler());
    layer->ReleaseConnection();
    m_layers.removeOne(layer);
    delete layer;
    AdjustLayerPosition();
    return true;
}

void CUILayerManager::AdjustLayerPosition()
{
    // Leaves the first two layers in place and puts each later one at its index times its own cell
    // height. Example: index 2 with height 40 gives y 80. x is kept.
    for (int i = 2; i < m_layers.size(); ++i) {
        int x = 0, y = 0;
        m_layers[i]->GetPosition(x, y);
        m_layers[i]->SetPosition(x, i * m_layers[i]->GetCellHeight());
    }
}

ILayerUI* CUILayerManager::GetLastLayer()
{
    return m_layers.isEmpty() ? nullptr : m_layers.last();
}

void CUILayerManager::ClearSelectState()
{
    for (ILayerUI* layer : m_layers)
        layer->ClearSelectState();
}

// Releases every layer's connection and unregisters its handler, but keeps the layers in the list
// and does not delete them.
void CUILayerManager::DeleteLayerData()
{
    endPlaybackBeforeDataChange();
    for (ILayerUI* layer : m_layers) {
        if (m_pEvent)
            m_pEvent->LayerUIEvent_OnDeletOptionHandler(layer->GetOptionHandler());
        layer->ReleaseConnection();
    }
}

int CUILayerManager::GetColIndexByPosX(int x)
{
    if (x < 0)
        return -1;
    const int pitch = qMax(1, m_nCellWidth + m_nLineThick);
    const qint64 first = m_layers.isEmpty() ? 0 : qint64(m_layers.first()->GetCellStartIndex());
    return int(qMin<qint64>(INT_MAX, first + x / pitch));
}

// Returns the list index of the layer whose span [top, top + height) holds y, or -1. The sum is
// done in 64 bits so that a large top cannot overflow.
int CUILayerManager::GetRowIndexByPosY(int y)
{
    for (int i = 0; i < m_layers.size(); ++i) {
        int left = 0, top = 0;
        m_layers[i]->GetPosition(left, top);
        if (y >= top && qint64(y) < qint64(top) + m_layers[i]->GetCellHeight())
            return i;
    }
    return -1;
}

void CUILayerManager::SetScrollPos(int pos)
{
    if (m_pEvent)
        m_pEvent->LayerUIEvent_SetScrollBarPos(pos);
}

// Scrolls every layer back to column 0 and moves the scrollbar to match.
void CUILayerManager::ResetHScroll()
{
    for (ILayerUI* layer : m_layers) {
        layer->SetCellStartIndex(0);
        layer->SetHScrollOffset(0);
    }
    SetScrollPos(0);
}

QString CUILayerManager::GetModuleDir()
{
    return QString();
}

// The list is copied and cleared before the loop, so lookups made while layers are released find
// none, not half-deleted ones.
void CUILayerManager::DeleteAllLayer()
{
    endPlaybackBeforeDataChange();
    const QList<ILayerUI*> layers = m_layers;
    m_layers.clear();
    for (ILayerUI* layer : layers) {
        if (m_pEvent)
            m_pEvent->LayerUIEvent_OnDeletOptionHandler(layer->GetOptionHandler());
        layer->ReleaseConnection();
        delete layer;
    }
}

ILayerUI* CUILayerManager::FindLayerByIndex(int index)
{
    return index >= 0 && index < m_layers.size() ? m_layers.at(index) : nullptr;
}

QString CUILayerManager::GetLayerName(int)
{
    return tr("");
}

void CUILayerManager::SetActionDataGroupManagerToOptions(CActionBlockDataManager* manager,
                                                         int groupId, int frameIndex)
{
    if (m_pEvent)
        m_pEvent->LayerUIEvent_SetActionBlockDataManager(manager, groupId, frameIndex);
}

void CUILayerManager::SetTreeView(IDendrix* tree)
{
    if (ILayerUI* motion = FindLayer(ACTION_LAYER_MOTION))
        motion->SetTreeView(tree);
}

void CUILayerManager::UpdateScrollBar()
{
    if (m_pEvent)
        m_pEvent->LayerUIEvent_UpdateScrollBar();
}

// Returns the largest of the given count and each listed layer's max time-cell count, with
// negatives counted as 0. The time layer is not consulted. Example: cells 50, motion 80, music 120
// gives 120.
int CUILayerManager::GetNewMaxCellCount(int cells)
{
    int largest = cells;
    for (int type : {ACTION_LAYER_MOTION, ACTION_LAYER_RESERVED2, ACTION_LAYER_RESERVED3,
                     ACTION_LAYER_MUSIC}) {
        if (ILayerUI* layer = FindLayer(type))
            largest = qMax(largest, qMax(0, layer->GetMaxTimeCellCount()));
    }
    return largest;
}

ILayerOptionHandler* CUILayerManager::musicPanel()
{
    ILayerUI* music = FindLayer(ACTION_LAYER_MUSIC);
    return music ? music->GetOptionHandler() : nullptr;
}

void CUILayerManager::SetTimeScaleValues(int scale)
{
    // Project data sets the scale: held to the range every time conversion can take.
    m_nTimeScale = ActionTimeLimits::clampScale(scale);
    // The panel gets the clamped value, not the caller's.
    scale = m_nTimeScale;
    if (ILayerOptionHandler* panel = musicPanel())
        panel->SetTimeScale(scale);
}

void CUILayerManager::FreshTimeScaleValues(int scale)
{
    if (m_pEvent)
        m_pEvent->LayerUIEvent_SetScaleValue(scale);
}

void CUILayerManager::SetCellCount(int count)
{
    m_nCellCount = count;
    if (ILayerOptionHandler* panel = musicPanel())
        panel->SetCellCount(count);
}

int CUILayerManager::GetCurrentSelectCol()
{
    ILayerOptionHandler* panel = musicPanel();
    // Falls back to column 100 when there is no music layer or panel.
    return panel ? panel->GetCurrentSelectCol() : 100;
}

void CUILayerManager::LayerPlaying(int type, ILayerOptionHandler*)
{
    startPlaying(type, PlayLayer, nullptr, nullptr);
}

void CUILayerManager::IUILayerManager_SingleGroupPlaying(int type, CActionBlockGroupManager* group)
{
    startPlaying(type, PlayGroup, group, nullptr);
}

void CUILayerManager::IUILayerManager_SingleBlockPlaying(int type, CActionBlockData* frame)
{
    startPlaying(type, PlayFrame, nullptr, frame);
}

// Only the motion and music layers play. Music needs loaded music, except for a single-frame play.
void CUILayerManager::startPlaying(int type, PlayMode mode, CActionBlockGroupManager* group,
                                   CActionBlockData* frame)
{
    ILayerUI* layer = FindLayer(type);
    ILayerOptionHandler* handler = layer ? layer->GetOptionHandler() : nullptr;
    if (!handler)
        return;
    bool musicLoaded = false;
    if (type == ACTION_LAYER_MUSIC) {
        musicLoaded = handler->IsMusicLoaded();
        if (!musicLoaded && mode != PlayFrame)
            return;
    } else if (type != ACTION_LAYER_MOTION) {
        return;
    }
    // The flags are set after the run this start ends has reported its end, which would
    // otherwise clear them for the new run.
    if (m_pPlayer && (mode != PlayFrame || type == ACTION_LAYER_MOTION))
        haltPlayer(false);
    else
        drainPlayWork();
    // A music frame play without loaded music sets neither flag.
    if (type == ACTION_LAYER_MOTION)
        m_bMotionPlaying = true;
    else if (musicLoaded)
        m_bMusicPlaying = true;
    // 1 marks a single-layer run; TotalLayerPlaying stores 2.
    m_nDebugType.store(1);

    // Only motion drives the player. For the music layer, this method only locks the controls.
    if (type == ACTION_LAYER_MOTION) {
        connectPlayer(layer, mode);
        if (m_pPlayer) {
            switch (mode) {
            case PlayLayer:
                setStartFromCursor(layer);
                m_pPlayer->StartPlay(nullptr, m_p3DView);
                break;
            case PlayGroup: m_pPlayer->StartPlay(group, m_p3DView); break;
            case PlayFrame: m_pPlayer->StartBlockPlay(frame, m_p3DView); break;
            }
        }
    }
    // Controls stay disabled until PlayEvent_OnDebugStop re-enables them.
    handler->SetControlState(false, 1);
    layer->SetLayerMenuState(true);
    if (ILayerOptionHandler* panel = musicPanel())
        panel->SetControlState(false, 1);
}

// Creates the player on first use and reuses it after that. If creation fails it returns quietly,
// so callers check m_pPlayer.
void CUILayerManager::connectPlayer(ILayerUI* layer, PlayMode mode)
{
    if (!m_pPlayer && !CreateGroupDataPlayer(&m_pPlayer))
        return;
    m_pPlayer->Connect(layer, mode, layer->GetScaleValue(), this);
}

// Turns the selected time into a group, a frame and an offset within the frame. The offset is
// scaled by the layer's scale value, e.g. offset 3 at scale 10 gives 30.
void CUILayerManager::setStartFromCursor(ILayerUI* layer)
{
    const int column = GetCurrentSelTime();
    int groupIndex = -1, frameIndex = -1, offset = 0;
    layer->GetSelectGroupAction(column, groupIndex, frameIndex, offset);
    // Frames of huge lengths must not overflow the product.
    const qint64 offsetMs = qint64(offset) * layer->GetScaleValue();
    m_pPlayer->SetCurrentPos(groupIndex, frameIndex, int(qBound<qint64>(INT_MIN, offsetMs, INT_MAX)));
}

// Setting the same player again is a no-op, so the player being kept is never released.
void CUILayerManager::setGroupDataPlayer(IGroupDataPlay* player)
{
    if (m_pPlayer == player)
        return;
    if (m_pPlayer)
        m_pPlayer->ReleaseConnection();
    m_pPlayer = player;
}

// Counts as running while the motion flag is set, even before the player reports it is playing.
bool CUILayerManager::IUILayerManager_IsPlaybackRunning()
{
    return m_bMotionPlaying || (m_pPlayer && m_pPlayer->IsPlaying());
}

namespace {

// The music ends where the music layer's first group ends (in whole time units).
int musicEndColumn(ILayerUI* music)
{
    auto* layer = dynamic_cast<CUIMusicLayer*>(music);
    const float end = layer ? layer->GetEndTime() : 0.0f;
    // Only NaN differs from itself. It maps to column 0.
    if (end != end)
        return 0;
    // Clamped before conversion, since a float out of int range has no defined conversion.
    // Example: 3.7 becomes 3.
    return end >= 2147483647.0f ? INT_MAX : end <= -2147483648.0f ? INT_MIN : int(end);
}

} // namespace

// Ends any previous run and delivers its reports, then starts motion from the cursor through the
// player. Music plays from the current time to the music layer's end column. The music flag is set
// only when music is loaded.
void CUILayerManager::TotalLayerPlaying()
{
    if (m_pPlayer)
        haltPlayer(false);
    else
        drainPlayWork();
    m_bMotionPlaying = true;
    ILayerUI* motion = FindLayer(ACTION_LAYER_MOTION);
    ILayerUI* music = FindLayer(ACTION_LAYER_MUSIC);
    if (!music)
        return;
    ILayerOptionHandler* musicHandler = music->GetOptionHandler();
    if (musicHandler && musicHandler->IsMusicLoaded()) {
        m_bMusicPlaying = true;
        m_nDebugType.store(2);
    }
    if (motion) {
        connectPlayer(motion, PlayLayer);
        if (m_pPlayer) {
            setStartFromCursor(motion);
            m_pPlayer->StartPlay(nullptr, m_p3DView);
        }
        if (ILayerOptionHandler* panel = motion->GetOptionHandler())
            panel->SetControlState(false, 1);
        motion->SetLayerMenuState(true);
    }
    const int column = GetCurrentSelTime();
    const int end = musicEndColumn(music);
    if (musicHandler) {
        musicHandler->PlayMusic(column, end, ePlayStatusPlaying);
        musicHandler->SetControlState(false, 5);
    }
    music->SetLayerMenuState(true);
}

// Acts only while motion is flagged as playing. The position is left where playback stopped.
void CUILayerManager::StopLayerDebug()
{
    if (m_pPlayer && m_bMotionPlaying) {
        haltPlayer(false);
        m_bMotionPlaying = false;
    }
}

void CUILayerManager::PauseLayerDebug()
{
    if (m_pPlayer && m_bMotionPlaying) {
        haltPlayer(true);
        m_bMotionPlaying = false;
    }
}

// Every data change goes through here before it touches layer data.
void CUILayerManager::endPlaybackBeforeDataChange()
{
    // The playback thread reads the layers' groups and frames without a lock: they may
    // only be replaced or freed once it has ended (an undo or a project load can come
    // in while it plays).
    if (m_pPlayer && m_pPlayer->IsPlaying()) {
        haltPlayer(false);
        m_bMotionPlaying = false;
    }
}

// Requires a player; every caller checks m_pPlayer first.
void CUILayerManager::haltPlayer(bool pause)
{
    if (pause)
        m_pPlayer->PausePlay();
    else
        m_pPlayer->StopPlay();
    // The run has ended and every report it made is queued: deliver them now, in order,
    // before the caller goes on (as a direct report during the join would have been).
    drainPlayWork();
}

// After stopping, moves the position back to column 0.
void CUILayerManager::LayerStop()
{
    StopLayerDebug();
    PlayEvent_OnSetPos(0);
}

// Stops motion, cancels block play on both layers, stops music and returns the position to column
// 0.
void CUILayerManager::StopTotalLayerDebug()
{
    StopLayerDebug();
    if (ILayerUI* motion = FindLayer(ACTION_LAYER_MOTION)) {
        motion->onCancelPlayMotionBlock();
        if (ILayerOptionHandler* panel = motion->GetOptionHandler())
            panel->FinishPlayingMusic();
    }
    if (ILayerUI* music = FindLayer(ACTION_LAYER_MUSIC)) {
        music->onCancelPlayMotionBlock();
        if (ILayerOptionHandler* panel = music->GetOptionHandler())
            panel->PlayMusic(0, 0, ePlayStatusStop);
    }
    PlayEvent_OnSetPos(0);
}

// Pauses the player even when the motion flag is clear, and pauses the music.
void CUILayerManager::PauseTotalLayerDebug()
{
    if (m_pPlayer) {
        haltPlayer(true);
        m_bMotionPlaying = false;
    }
    if (ILayerOptionHandler* panel = musicPanel())
        panel->PlayMusic(0, 0, ePlayStatusPause);
}

// If motion still plays, its panel is left alone. Otherwise the motion panel is told play has
// finished.
void CUILayerManager::FinishMusicPlaying()
{
    PlayEvent_OnSetPos(0);
    m_bMusicPlaying = false;
    if (m_bMotionPlaying)
        return;
    ILayerUI* motion = FindLayer(ACTION_LAYER_MOTION);
    if (!motion)
        return;
    ILayerOptionHandler* panel = motion->GetOptionHandler();
    if (panel && !m_bMotionPlaying && !m_bMusicPlaying)
        panel->MotionPlayStop(ePlayStatusFinished);
    motion->onCancelPlayMotionBlock();
    if (panel)
        panel->FinishPlayingMusic();
}

void CUILayerManager::SetMusicBeatsTime(int msPerBeat)
{
    ILayerUI* motion = FindLayer(ACTION_LAYER_MOTION);
    if (motion && motion->GetOptionHandler())
        motion->GetOptionHandler()->ReservedHandlerOperation1(msPerBeat);
}

ILayerOptionHandler* CUILayerManager::GetOptionHandler()
{
    return m_pEvent ? m_pEvent->LayerUIEvent_GetOptionHandler() : nullptr;
}

// Makes the layer's handler current and clicks it at m_nLayerSwitchCol, as a user click would.
void CUILayerManager::IUILayerManager_SwitchLayer(int type)
{
    ILayerUI* layer = FindLayer(type);
    if (!layer)
        return;
    if (m_pEvent)
        m_pEvent->LayerUIEvent_SetLayOptionHandler(layer->GetOptionHandler());
    layer->OnLButtonDown(m_nLayerSwitchCol, QPoint(0, 0), 0.0f);
}

void CUILayerManager::IUILayerManager_SetMusicFile(int type, void* data, int a, int b)
{
    ILayerUI* layer = FindLayer(type);
    if (!layer)
        return;
    if (m_pEvent) {
        m_pEvent->LayerUIEvent_SetLayOptionHandler(layer->GetOptionHandler());
        m_pEvent->LayerUIEvent_SetMusicLayerSourceHandler(layer->GetOptionHandler(), type, data, a, b);
    }
    layer->OnLButtonDown(m_nLayerSwitchCol, QPoint(0, 0), 0.0f);
}

void CUILayerManager::IUILayerManager_DeleteMusicFile(int type)
{
    ILayerUI* layer = FindLayer(type);
    if (layer && m_pEvent)
        m_pEvent->LayerUIEvent_DeleteMusciFile(layer->GetOptionHandler());
}

void CUILayerManager::IUILayerManager_SetModifiedState(bool modified)
{
    m_bProjectModified = modified;
    refreshTabText();
}

void CUILayerManager::IUILayerManager_SetMusicModifiedState(bool modified)
{
    m_bMusicModified = modified;
    refreshTabText();
}

// The page must implement ILayerTabLabel. The file name is kept for refreshTabText, and the full
// path becomes the tooltip.
void CUILayerManager::IUILayerManager_SetTabWidgetTabText(QWidget* page, const QString& path)
{
    if (!page || path.isEmpty())
        return;
    auto* tabs = dynamic_cast<ILayerTabLabel*>(page);
    if (!tabs)
        return;
    m_strFileName = QFileInfo(path).fileName();
    tabs->setTabWidgetTabName(this, m_strFileName);
    tabs->setTabWidgetTabToolTip(this, path);
}

// The tab reads name* while either the project or the music is modified, and name otherwise.
// Nothing happens if the event sink has no tab label.
void CUILayerManager::refreshTabText()
{
    auto* tabs = dynamic_cast<ILayerTabLabel*>(m_pEvent);
    if (!tabs)
        return;
    const QString format = m_bMusicModified || m_bProjectModified ? QStringLiteral("%1*")
                                                                  : QStringLiteral("%1");
    tabs->setTabWidgetTabName(this, format.arg(m_strFileName));
}

void CUILayerManager::UpdateMP3Widget(CActionBlockDataManager* manager, int groupId, int frameIndex)
{
    if (ILayerOptionHandler* panel = musicPanel())
        panel->SetActionBlockDataManager(manager, groupId, frameIndex);
}

void CUILayerManager::UpdateMP3Action(int groupId, float time)
{
    if (ILayerOptionHandler* panel = musicPanel())
        panel->UpdateMP3Action(groupId, time);
}

void CUILayerManager::HasMotionData(bool hasData)
{
    if (ILayerOptionHandler* panel = musicPanel())
        panel->HasMotionData(hasData);
}

// Maps a column to its motion group and hands that group to the panels. With no group at the
// column, the panels keep what they show.
void CUILayerManager::updateMotionWidget(int column)
{
    ILayerUI* motion = FindLayer(ACTION_LAYER_MOTION);
    CActionBlockDataManager* model = motion ? motion->GetActionBlockDataManager() : nullptr;
    if (!model)
        return;
    int groupIndex = -1, frameIndex = -1, offset = 0;
    model->getSelectGroupFrameArrayIndex(column, groupIndex, frameIndex, offset);
    const CActionBlockGroupManager* group = model->GetAt(groupIndex);
    if (!group)
        return;
    g_IsUpdateUIByData = true;
    SetActionDataGroupManagerToOptions(model, group->GetID(), frameIndex);
    g_IsUpdateUIByData = false;
}

void CUILayerManager::slotOnMotionPosChanged(int column)
{
    updateMotionWidget(column);
}

// The playback thread must never wait for the GUI thread (stop and pause join it from
// there), so its reports are queued, never sent blocking. A report made on the GUI thread
// while queued ones are pending is queued behind them, so that the order of events is
// kept. The work travels in a queue of our own under a standard mutex, and the GUI thread
// is woken by a byte on a pipe that its event loop watches: nothing of Qt's is made on the
// playback thread and freed on the GUI thread, a hand-over whose locking (inside Qt) race
// detectors cannot see.
template <typename Work>
void CUILayerManager::onGuiThread(Work work)
{
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(m_playWorkMutex);
        // Checked under the lock: once anything is queued, GUI-thread reports queue behind it
        // instead of overtaking it.
        if (QThread::currentThread() != thread() || !m_playWork.empty()) {
            m_playWork.push_back(std::function<void()>(work));
            queued = true;
        }
    }
    // The waker is signalled after the lock is released.
    if (queued)
        m_playWorkWaker.wake();
    else
        work();
}

void CUILayerManager::onPlayWorkWaiting()
{
    // Cleared before draining, so a wake that arrives during the drain triggers another pass and
    // is not lost.
    m_playWorkWaker.clear();
    drainPlayWork();
}

// Pops one item under the lock and runs it outside, so the item can itself call onGuiThread (which
// takes the same non-recursive mutex) without deadlock.
void CUILayerManager::runQueuedPlayWork()
{
    std::function<void()> next;
    {
        std::lock_guard<std::mutex> lock(m_playWorkMutex);
        if (m_playWork.empty())
            return; // already run by a drain
        next = std::move(m_playWork.front());
        m_playWork.pop_front();
    }
    next();
}

// Keeps going until the queue is empty, including items added by the work it runs.
void CUILayerManager::drainPlayWork()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_playWorkMutex);
            if (m_playWork.empty())
                return;
        }
        runQueuedPlayWork();
    }
}

// A pause clears both flags; any other status clears only the stopped layer's flag. The stopped
// layer's controls come back, and the music panel always hears of the stop.
void CUILayerManager::PlayEvent_OnDebugStop(int layerType, int status)
{
    onGuiThread([this, layerType, status] {
        if (status == ePlayStatusPause) {
            m_bMotionPlaying = false;
            m_bMusicPlaying = false;
        } else if (layerType == ACTION_LAYER_MOTION) {
            m_bMotionPlaying = false;
        } else if (layerType == ACTION_LAYER_MUSIC) {
            m_bMusicPlaying = false;
        }
        if (ILayerUI* layer = FindLayer(layerType)) {
            if (ILayerOptionHandler* panel = layer->GetOptionHandler())
                panel->SetControlState(true, 1);
            layer->SetLayerMenuState(false);
        }
        if (ILayerOptionHandler* panel = musicPanel())
            panel->MotionPlayStop(status);
        ILayerUI* motion = FindLayer(ACTION_LAYER_MOTION);
        // The motion panel is told only once nothing is playing.
        if (motion && motion->GetOptionHandler() && !m_bMotionPlaying && !m_bMusicPlaying)
            motion->GetOptionHandler()->MotionPlayStop(status);
    });
}

// Does nothing without a music layer. The motion panels follow later, through the queued
// sigOnMotionPosChanged.
void CUILayerManager::PlayEvent_OnSetPos(int column)
{
    onGuiThread([this, column] {
        if (!FindLayer(ACTION_LAYER_MUSIC))
            return;
        if (ILayerOptionHandler* panel = musicPanel())
            panel->UpdateMP3Action(column);
        emit sigOnMotionPosChanged(column);
    });
}

void CUILayerManager::PlayEvent_OnSetPosChangeToOptions(int, int second)
{
    onGuiThread([this, second] {
        if (auto* motion = dynamic_cast<CUIMotionLayer*>(FindLayer(ACTION_LAYER_MOTION)))
            motion->PlayEvent_OnSetPosChangeToOptions(0, second);
    });
}

void CUILayerManager::PlayEvent_OnEnableCtrl(int type, bool enable)
{
    onGuiThread([this, type, enable] {
        if (m_pEvent)
            m_pEvent->EnablePlay(type, enable);
    });
}

// Posts the notice as an event to this object, so customEvent handles it on this object's thread,
// whatever thread sent it.
void CUILayerManager::OnNotify(int msg, uint context, uint wParam, long lParam)
{
    QtPostMessage(this, uint(msg), context, wParam, lParam);
}

// Serialises the record's data manager and loads the bytes into the motion layer, stopping
// playback first. The temporary buffer is then freed and the recorded column reselected.
void CUILayerManager::updateMotionData(STMotionData* record)
{
    if (!record || !record->pDataManager)
        return;
    char* bytes = nullptr;
    int length = 0;
    record->pDataManager->GetData(&bytes, length);
    setMotionLayerData(bytes, length);
    delete[] bytes;
    SetCurrentSelectCol(record->nColumn);
}

void CUILayerManager::doProcessSimMsg(int msg, int status)
{
    // Playing and pause set the play type from the message kind; any other status clears it.
    if (status == ePlayStatusPlaying || status == ePlayStatusPause) {
        if (msg == NOTIFY_MSG_PLAY_MOTION)
            m_nCurPlayType = ePlayTypeMotion;
        else if (msg == NOTIFY_MSG_PLAY_MUSIC)
            m_nCurPlayType = ePlayTypeMusic;
        else if (msg == NOTIFY_MSG_UNITED_PLAY)
            m_nCurPlayType = ePlayTypeUnited;
    } else {
        m_nCurPlayType = ePlayTypeNone;
    }
}

void CUILayerManager::customEvent(QEvent* e)
{
    auto* event = dynamic_cast<wqLib::wqEvent*>(e);
    if (!event)
        return;
    switch (event->msgId) {
    case WM_MSG_EXECUTE_UNDO:
    case WM_MSG_EXECUTE_REDO:
        // Only motion-data undo and redo with a record in lParam reload the motion layer. For play
        // notices, lParam carries the status.
        if (event->context == Constants::eOperateMotionData && event->lParam)
            updateMotionData(reinterpret_cast<STMotionData*>(event->lParam));
        break;
    case NOTIFY_MSG_PLAY_MOTION:
    case NOTIFY_MSG_PLAY_MUSIC:
    case NOTIFY_MSG_UNITED_PLAY:
        doProcessSimMsg(event->msgId, int(event->lParam));
        break;
    default:
        break;
    }
}
