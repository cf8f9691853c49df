/*
 * Holds one group: an owned, ordered list of frames, a start and end time, a fixed-size
 * description and an extra buffer. Frames are found by index or ID, inserted before or after an
 * ID, and deleted on removal, on clearing and on destruction. A frame's start time is the group
 * start plus the times of the frames before it. GetData nests each frame's own length-prefixed
 * record between the group fields and the extra buffer. SetData reads that layout back and
 * replaces the group only when all of it parses.
 */
#include "ActionBlockGroupManager.h"

#include "ActionTimeLimits.h"
#include "ByteRecordReader.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace ByteRecordWriter;

CActionBlockGroupManager::CActionBlockGroupManager()
{
}

CActionBlockGroupManager::~CActionBlockGroupManager()
{
    ClearBlockData();
}

CActionBlockData* CActionBlockGroupManager::GetAt(int index) const
{
    if (index < 0 || index >= int(m_frames.size()))
        return nullptr;
    return m_frames[size_t(index)];
}

CActionBlockData* CActionBlockGroupManager::FindBlockData(int frameId) const
{
    return GetAt(GetIndexByID(frameId));
}

int CActionBlockGroupManager::GetIndexByID(int frameId) const
{
    for (size_t i = 0; i < m_frames.size(); ++i) {
        if (m_frames[i]->GetID() == frameId)
            return int(i);
    }
    return -1;
}

int CActionBlockGroupManager::GetUnUserID() const
{
    int largest = 0;
    for (const CActionBlockData* frame : m_frames)
        largest = std::max(largest, frame->GetID());
    return largest + 1;
}

// The index must lie in 0..size. A frame with ID -1 gets one above the largest in use, so IDs 2
// and 5 give 6.
void CActionBlockGroupManager::insertAt(int index, CActionBlockData* frame)
{
    if (!frame)
        return;
    if (frame->GetID() == -1)
        frame->SetID(GetUnUserID());
    m_frames.insert(m_frames.begin() + index, frame);
}

void CActionBlockGroupManager::InsertBeforeId(int frameId, CActionBlockData* frame)
{
    const int index = GetIndexByID(frameId);
    // An unknown ID appends the frame at the end.
    insertAt(index < 0 ? int(m_frames.size()) : index, frame);
}

void CActionBlockGroupManager::InsertAfterId(int frameId, CActionBlockData* frame)
{
    const int index = GetIndexByID(frameId);
    insertAt(index < 0 ? int(m_frames.size()) : index + 1, frame);
}

void CActionBlockGroupManager::AddBlockData(CActionBlockData* frame)
{
    // Unlike insertAt, this keeps the frame's ID as it is, even -1.
    if (frame)
        m_frames.push_back(frame);
}

bool CActionBlockGroupManager::DeleteBlockData(int frameId, float time)
{
    const int index = GetIndexByID(frameId);
    if (index < 0)
        return false;
    delete m_frames[size_t(index)];
    m_frames.erase(m_frames.begin() + index);
    // The end time drops by the caller's time, not by the deleted frame's own time, and the start
    // stays the same.
    m_fEndTime -= time;
    return true;
}

void CActionBlockGroupManager::ClearBlockData()
{
    for (CActionBlockData* frame : m_frames)
        delete frame;
    m_frames.clear();
}

float CActionBlockGroupManager::GetActionAllTimeSum() const
{
    float sum = 0;
    for (const CActionBlockData* frame : m_frames)
        sum += frame->GetAllTime();
    return sum;
}

float CActionBlockGroupManager::GetActionStartTimeByIndex(int index) const
{
    float start = m_fStartTime;
    // The index is capped at the frame count. With start 10 and frame times 4 and 6, index 1 gives
    // 14, index 5 gives 20, and a negative index gives 10.
    const int count = std::min(index, int(m_frames.size()));
    for (int i = 0; i < count; ++i)
        start += m_frames[size_t(i)]->GetAllTime();
    return start;
}

void CActionBlockGroupManager::RecalculateTime()
{
    // SetData and DeleteBlockData set the end time without this, so the end time matches the
    // frames only after a call here.
    m_fEndTime = m_fStartTime + GetActionAllTimeSum();
}

bool CActionBlockGroupManager::GetData(char** data, int& length) const
{
    if (!data)
        return false;
    std::vector<char> out;
    // This slot holds the total length and is patched at the end with the final size.
    appendInt32(out, 0);
    appendInt32(out, m_nID);
    appendFloat(out, m_fStartTime);
    appendFloat(out, m_fEndTime);
    AddVectorData(&out, reinterpret_cast<const char*>(m_description), DescriptionBytes);
    appendInt32(out, int(m_frames.size()));
    for (const CActionBlockData* frame : m_frames) {
        char* record = nullptr;
        int recordLength = 0;
        frame->GetData(&record, recordLength);
        appendInt32(out, recordLength);
        AddVectorData(&out, record, recordLength);
        delete[] record;
    }
    appendInt32(out, int(m_ext.size()));
    AddVectorData(&out, m_ext.data(), int(m_ext.size()));
    patchInt32(out, 0, int(out.size()));
    length = int(out.size());
    *data = toNewBuffer(out);
    return true;
}

bool CActionBlockGroupManager::SetData(const char* data, int length)
{
    CByteRecordReader reader(data, length);
    int recordLength = 0, id = 0, frameCount = 0, extLength = 0;
    float start = 0, end = 0;
    const char* name = nullptr;
    if (!reader.readInt32(recordLength) || recordLength != length || !reader.readInt32(id)
        || !reader.readFloat(start) || !reader.readFloat(end)
        || !reader.readBytes(DescriptionBytes, name) || !reader.readInt32(frameCount)
        || frameCount < 0)
        return false;

    // Read everything first, so that a bad record leaves this group as it was.
    std::vector<std::unique_ptr<CActionBlockData>> frames;
    for (int i = 0; i < frameCount; ++i) {
        int frameLength = 0;
        const char* frameBytes = nullptr;
        if (!reader.readInt32(frameLength) || !reader.readBytes(frameLength, frameBytes))
            return false;
        auto frame = std::make_unique<CActionBlockData>();
        if (!frame->SetData(frameBytes, frameLength))
            return false;
        frames.push_back(std::move(frame));
    }
    const char* ext = nullptr;
    if (!reader.readInt32(extLength) || !reader.readBytes(extLength, ext) || !reader.atEnd())
        return false;

    // The group changes only after every frame and the extra buffer have parsed. Times are clamped
    // as a frame's are.
    ClearBlockData();
    m_nID = id;
    m_fStartTime = ActionTimeLimits::clampUnits(start);
    m_fEndTime = ActionTimeLimits::clampUnits(end);
    std::memcpy(m_description, name, DescriptionBytes);
    SetExtBlockData(ext, extLength);
    // Frames keep their stored order and their IDs.
    for (auto& frame : frames)
        m_frames.push_back(frame.release());
    return true;
}
