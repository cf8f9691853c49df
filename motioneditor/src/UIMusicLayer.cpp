/*
 * The music layer keeps the chosen song as one frame in a group of the shared action data. The
 * group carries the music marker as ext data, and the frame carries the song path as UTF-8 ext
 * data. Adding a song deletes the selected group and places a new one, then stretches the first
 * group to the frame's length and sets the act range to cover it. Clicks, menu commands, tree
 * drops and music notifications are relayed to the motion layer or its option panel, found through
 * the layer manager on each call.
 */
#include "UIMusicLayer.h"

#include "ActionBlockDataManager.h"
#include "CConfigs.h"
#include "CMessageBox.h"
#include "IUILayerManager.h"
#include "LayerTypes.h"
#include "MainWidget.h"
#include "Util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The length passed with it, sizeof minus one, leaves out the terminating null.
const char MusicMarker[] = "music";
// Descriptions are stored as 16-bit units, two bytes each, so this is the most characters a name
// or description can hold.
constexpr int DescriptionUnits = CActionBlockData::DescriptionBytes / 2;

QString tr(const char* text)
{
    return QCoreApplication::translate("CUIMusicLayer", text);
}

} // namespace

int CUIMusicLayer::GetType()
{
    return ACTION_LAYER_MUSIC;
}

QString CUIMusicLayer::GetLayerName()
{
    return QCoreApplication::translate("CUIMusicLayer", "");
}

void CUIMusicLayer::CreateOptionHandler()
{
    if (m_pOptionHandler) {
        // The panel deletes itself.
        m_pOptionHandler->ReleaseConnection();
        m_pOptionHandler = nullptr;
    }
    ILayerOptionHandler* panel = nullptr;
    if (!CreateMusicLayOptionHandler(&panel) || !panel)
        return;
    m_pOptionHandler = panel;
    panel->Connect(m_pParent, this);
}

// Adds the first .mp3 file in the folder listing, at most one, and returns false whether or not a
// file was added.
bool CUIMusicLayer::AddMusicFromMusicDir()
{
    const QString folder = CConfigs::getLocalMusicDir();
    // QDir's default listing: every entry, by name ignoring case.
    const QFileInfoList entries = QDir(folder).entryInfoList();
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile())
            continue;
        // The suffix is the text after the last dot, compared without case, so song.MP3 matches
        // and song.mp3.bak does not.
        if (("." + entry.suffix()).compare(QLatin1String(".mp3"), Qt::CaseInsensitive) != 0)
            continue;
        AddMusic(QDir::toNativeSeparators(folder + "/" + entry.fileName()), false);
        break;
    }
    return false;
}

void CUIMusicLayer::AddMusic(const QString& path, bool)
{
    if (m_pOptionHandler)
        m_pOptionHandler->SetMusicResource(path);
}

// The path is cleared first so any failed lookup yields an empty string; the ext data buffer is
// freed here with delete[] once decoded.
void CUIMusicLayer::GetActionSongPath(int groupIndex, int frameIndex, QString& path)
{
    path.clear();
    const CActionBlockGroupManager* group = m_pDataManager ? m_pDataManager->GetAt(groupIndex) : nullptr;
    const CActionBlockData* frame = group ? group->GetAt(frameIndex) : nullptr;
    if (!frame)
        return;
    char* bytes = nullptr;
    int length = 0;
    if (frame->GetExtBlockData(&bytes, length) && bytes && length > 0)
        path = QString::fromUtf8(bytes, length);
    delete[] bytes;
}

// Returns a pointer into the frame's own description, valid only while that frame exists, or null
// when the group or frame is missing.
unsigned short* CUIMusicLayer::GetActionDescription(int groupIndex, int frameIndex)
{
    const CActionBlockGroupManager* group = m_pDataManager ? m_pDataManager->GetAt(groupIndex) : nullptr;
    const CActionBlockData* frame = group ? group->GetAt(frameIndex) : nullptr;
    // The interface hands the stored units out; callers only read them.
    return frame ? const_cast<unsigned short*>(frame->GetDescription()) : nullptr;
}

bool CUIMusicLayer::AddMusicFromExtData(int groupIndex, int frameIndex)
{
    QString path;
    GetActionSongPath(groupIndex, frameIndex, path);
    // Only a path containing .mp3, in that exact case, is taken; true is returned even when there
    // is no panel to receive it.
    if (path.isEmpty() || !path.contains(QLatin1String(".mp3")))
        return false;
    if (m_pOptionHandler)
        m_pOptionHandler->SetMusicResource(path);
    return true;
}

// The layer takes the frame: it ends up in a group or is deleted.
void CUIMusicLayer::ILayerOptionHandler_OnAddActionBlock(int groupId, CActionBlockData* frame,
                                                         QString name, bool)
{
    if (!frame)
        return;
    if (!m_pDataManager) {
        delete frame;
        return;
    }
    CActionBlockGroupManager* group = nullptr;
    float start = 0;
    // Group -1 asks for a new group after the last one. A name longer than DescriptionUnits is cut
    // with a warning, and an empty name gets an unused description. The group spans from the last
    // group's end to the current selection time, or to 0 without a layer manager.
    if (groupId == -1) {
        if (name.size() > DescriptionUnits) {
            CMessageBox::warning(nullptr, QString(), tr("action name too long"), QMessageBox::Ok);
            name.truncate(DescriptionUnits);
        }
        const CActionBlockGroupManager* last = m_pDataManager->GetFinalBlockData();
        start = last ? last->GetEndTime() : 0.0f;
        group = new CActionBlockGroupManager;
        group->SetID(m_pDataManager->GetUnUserID());
        setGroupDescription(group, name.isEmpty() ? m_pDataManager->GetUnUseDescription() : name);
        group->SetExtBlockData(MusicMarker, int(sizeof MusicMarker) - 1);
        group->SetStartTime(start);
        group->SetEndTime(float(m_pLayerManager ? m_pLayerManager->GetCurrentSelTime() : 0));
        m_pDataManager->AddBlockData(group);
    } else {
        group = m_pDataManager->FindBlockData(groupId);
        if (!group) {
            delete frame;
            return;
        }
    }

    // The group grows by the frame's all time, and a frame with no run time takes end - start,
    // using the group's end before growing. For example, a new group from 500 to 800 with a frame
    // of all time 0 stays at 800, and the frame gets 300.
    const float end = group->GetEndTime();
    const float all = frame->GetAllTime();
    group->SetEndTime(end + all);
    if (frame->GetRunTime() == 0) {
        frame->SetRunTime(end - start);
        frame->SetAllTime(end - start);
    }
    if (frame->GetID() == -1)
        frame->SetID(group->GetUnUserID());
    group->AddBlockData(frame);
    // Called with the frame's all time as read before any reset above.
    AdjustAllGroupTime(group, all);

    // The music is one block from the start of the timeline as long as the frame.
    CActionBlockGroupManager* first = m_pDataManager->GetAt(0);
    if (!first)
        return;
    const float frameTime = frame->GetAllTime();
    m_fActStartTime = 0;
    first->SetStartTime(0);
    first->SetEndTime(frameTime);
    m_fActEndTime = frameTime;
    if (m_pLayerManager)
        m_pLayerManager->IUILayerManager_SetModifiedState(true);
    AdjustAllGroupTime(first, frameTime + 0.0f);
}

void CUIMusicLayer::ILayerOptionHandler_OnDeleteDataBlock(int)
{
    m_fActStartTime = 0;
    m_fActEndTime = 0;
}

void CUIMusicLayer::ILayerOptionHandler_DeleteMusic()
{
    SetSelectGroupBlock(0);
    deleteSelectMotionBlock();
}

// Each selected group is removed and the timeline closed up. The groups after it move left by its
// length, truncated to whole units; when it was the last, the previous group is adjusted instead;
// when it was the only group, the timeline length becomes 0. For example, deleting a group from 0
// to 300 ahead of one from 300 to 500 moves that one by -300.
void CUIMusicLayer::deleteSelectMotionBlock()
{
    const QList<int> selected = selectedGroups();
    for (int id : selected) {
        // An id that is gone (deleted earlier) changes nothing.
        const CActionBlockGroupManager* group = m_pDataManager ? m_pDataManager->FindBlockData(id) : nullptr;
        if (!group)
            continue;
        const int length = truncUnits(group->GetEndTime() - group->GetStartTime());
        const int index = m_pDataManager->GetIndexByID(id);
        // The neighbour is fetched before the delete, while index + 1 still names the group after
        // the deleted one.
        CActionBlockGroupManager* next = m_pDataManager->GetAt(index + 1);
        if (m_pLayerManager)
            m_pLayerManager->IUILayerManager_SetModifiedState(true);
        m_pDataManager->DeleteBlockData(id);
        if (next)
            MoveAllGourpTime(next, float(-length));
        else if (index > 0)
            AdjustAllGroupTime(m_pDataManager->GetAt(index - 1), float(-length));
        else
            UpdateTimelineLength(0);
    }
    ClearSelectGroupBlock();
    if (m_pLayerManager)
        m_pLayerManager->UpdateScrollBar();
}

ILayerUI* CUIMusicLayer::motionLayer()
{
    return m_pLayerManager ? m_pLayerManager->FindLayer(ACTION_LAYER_MOTION) : nullptr;
}

ILayerOptionHandler* CUIMusicLayer::motionPanel()
{
    ILayerUI* motion = motionLayer();
    return motion ? motion->GetOptionHandler() : nullptr;
}

// Clicks on the music row are handled by the motion layer's own code.
void CUIMusicLayer::ILayerOptionHandler_OnLButtonDown(int column, QPoint point, float time)
{
    if (ILayerUI* motion = motionLayer())
        motion->OnLButtonDown(column, point, time);
}

void CUIMusicLayer::ILayerOptinHandler_OnLButtonDBClick(int column)
{
    if (ILayerUI* motion = motionLayer())
        motion->OnLButtonDBClick(column);
}

void CUIMusicLayer::ILayerOptionHandler_OnRButtonDown(int column, QPoint)
{
    if (ILayerUI* motion = motionLayer())
        motion->OnRButtonDdown(column);
}

void CUIMusicLayer::Ilayeroptionhandler_MotionlayerActionCommand(unsigned int code, int column)
{
    if (ILayerUI* motion = motionLayer())
        motion->DoMenuCommand(code, column);
}

void CUIMusicLayer::Ilayeroptionhandler_TreeToView(char* data, int length, int column, QString name)
{
    if (ILayerUI* motion = motionLayer())
        motion->TreeToView(data, length, column, name);
}

void CUIMusicLayer::ILayerOptionHanlder_LayerPlaying()
{
    // m_pLayerManager needs no check here, because motionLayer returns a layer only when a manager
    // exists.
    if (ILayerUI* motion = motionLayer())
        m_pLayerManager->LayerPlaying(motion->GetType(), motion->GetOptionHandler());
}

void CUIMusicLayer::ILayerOptionHanlder_OnStopPlay()
{
    if (m_pLayerManager)
        m_pLayerManager->LayerStop();
}

void CUIMusicLayer::ILayerOptionHanlder_LayerPause()
{
    if (m_pLayerManager)
        m_pLayerManager->PauseLayerDebug();
}

void CUIMusicLayer::ILayerOptinHandler_FinishMusicPlaying()
{
    if (m_pLayerManager)
        m_pLayerManager->FinishMusicPlaying();
}

void CUIMusicLayer::ILayerOptionHandler_MusicLoaded(const QString&, const QString& title, int seconds)
{
    if (ILayerOptionHandler* panel = motionPanel())
        panel->MusicLoaded(title, seconds);
}

void CUIMusicLayer::ILayerOptionHandler_UpdateMusicPosition(unsigned long long position)
{
    if (ILayerOptionHandler* panel = motionPanel())
        panel->UpdateMusicPosition(position);
}

bool CUIMusicLayer::ILayerOptionHandler_hasCopyFrame()
{
    ILayerOptionHandler* panel = motionPanel();
    return panel && panel->hasCopyFrame();
}

// Both ends come from the first group and are 0 without one; the start is truncated to whole
// units.
float CUIMusicLayer::GetEndTime()
{
    const CActionBlockGroupManager* first = m_pDataManager ? m_pDataManager->GetAt(0) : nullptr;
    return first ? first->GetEndTime() : 0.0f;
}

int CUIMusicLayer::GetStartTime()
{
    const CActionBlockGroupManager* first = m_pDataManager ? m_pDataManager->GetAt(0) : nullptr;
    return first ? truncUnits(first->GetStartTime()) : 0;
}

void CUIMusicLayer::SetMusicActionExtData(CActionBlockData* frame, const QString& path)
{
    const QByteArray bytes = path.toUtf8();
    frame->SetExtBlockData(bytes.constData(), bytes.size());
}

void CUIMusicLayer::IMusicChooseEvent_AddMusicLayerBlock(int, const QString& path, QString)
{
    auto* frame = new CActionBlockData;
    frame->SetRunTime(0);
    frame->SetAllTime(0);
    frame->SetID(-1);
    ushort units[DescriptionUnits] = {};
    QStringToWCHAR(units, path.left(DescriptionUnits));
    frame->SetDescription(units);
    // Set before the frame is handed over: the layer may delete a frame it cannot place.
    SetMusicActionExtData(frame, path);
    // A selected group is deleted first, so a new song replaces the selected one.
    if (GetSelectGroupBlock() != -1)
        deleteSelectMotionBlock();
    ILayerOptionHandler_OnAddActionBlock(-1, frame, path, true);
    if (!m_pLayerManager)
        return;
    // For example, a value of 120 gives 60000 / 120 = 500; a zero value skips the call, which
    // would otherwise divide by zero.
    if (m_nBeatValue != 0)
        m_pLayerManager->SetMusicBeatsTime(60000 / m_nBeatValue);
    m_pLayerManager->SetOriginPos(0);
}

void CUIMusicLayer::IMusicChooseEvent_SetFileModified(bool modified)
{
    if (m_pLayerManager)
        m_pLayerManager->IUILayerManager_SetModifiedState(modified);
}

// Ignored without a first group. A start past the current end resets the end to the first group's
// end: with end 300, a first group ending at 800 and start 400, the range becomes 400 to 800.
void CUIMusicLayer::SetActStartTime(float time)
{
    const CActionBlockGroupManager* first = m_pDataManager ? m_pDataManager->GetAt(0) : nullptr;
    if (!first)
        return;
    if (time > m_fActEndTime)
        m_fActEndTime = first->GetEndTime();
    m_fActStartTime = time;
}

// An end before the start resets the start to 0: start 200 and end 100 gives 0 to 100.
void CUIMusicLayer::SetActEndTime(float time)
{
    if (time < m_fActStartTime)
        m_fActStartTime = 0;
    m_fActEndTime = time;
}

// Scales each value below threshold by factor in place, negatives included. Threshold 0.1 and
// factor 0.5 turn 0.05 into 0.025 and leave 0.3 alone; a count of 0 or less changes nothing.
void CUIMusicLayer::WaveSmooth(double* values, int count, double threshold, double factor)
{
    if (!values)
        return;
    for (int i = 0; i < count; ++i) {
        if (values[i] < threshold)
            values[i] *= factor;
    }
}
