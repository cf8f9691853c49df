/*
 * Keeps the timeline's groups as an owned list of pointers in start-time order, and deletes them
 * on removal, on clearing and on destruction. Lookups go by index or group ID. A time, or a view
 * column taken as a time, is mapped to a group, a frame in it and a whole-unit offset by laying
 * each group's frames end to end from its start. New groups get an ID one above the largest and
 * the first free "GroupN" description. GetData and SetData turn the list into one record of nested
 * group records and back, and SetData replaces the list only when every group parses.
 */
#include "ActionBlockDataManager.h"

#include "ByteRecordReader.h"
#include "Util.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

using namespace ByteRecordWriter;

namespace {

// Whole time units of a float that came from data: NaN and out-of-range values must not
// reach a float-to-int conversion.
int wholeUnits(float value)
{
    // NaN fails every comparison, so it lands here and is then told apart from values below the
    // int range: NaN gives 0 and -3e9 gives INT_MIN. Values in range truncate toward zero, so 2.7
    // gives 2 and -2.7 gives -2.
    if (!(value > -2147483648.0f))
        return value != value ? 0 : INT_MIN;
    if (value >= 2147483648.0f)
        return INT_MAX;
    return int(value);
}

} // namespace

CActionBlockDataManager::CActionBlockDataManager() = default;

CActionBlockDataManager::~CActionBlockDataManager()
{
    ClearBlockData();
}

void CActionBlockDataManager::InitBlockData() {}

void CActionBlockDataManager::ReleaseBlockData()
{
    ClearBlockData();
}

CActionBlockGroupManager* CActionBlockDataManager::GetAt(int index) const
{
    if (index < 0 || index >= int(m_groups.size()))
        return nullptr;
    return m_groups[size_t(index)];
}

CActionBlockGroupManager* CActionBlockDataManager::FindBlockData(int groupId) const
{
    // GetIndexByID gives -1 for an unknown ID, and GetAt turns that into null.
    return GetAt(GetIndexByID(groupId));
}

int CActionBlockDataManager::GetIndexByID(int groupId) const
{
    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i]->GetID() == groupId)
            return int(i);
    }
    return -1;
}

int CActionBlockDataManager::getIndex(const CActionBlockGroupManager* group) const
{
    const auto it = std::find(m_groups.begin(), m_groups.end(), group);
    return it == m_groups.end() ? -1 : int(it - m_groups.begin());
}

CActionBlockGroupManager* CActionBlockDataManager::GetFinalBlockData() const
{
    return m_groups.empty() ? nullptr : m_groups.back();
}

int CActionBlockDataManager::GetUnUserID() const
{
    // Starting at 0 ignores negative IDs: IDs 3 and 7 give 8, and an empty list gives 1.
    int largest = 0;
    for (const CActionBlockGroupManager* group : m_groups)
        largest = std::max(largest, group->GetID());
    return largest + 1;
}

QString CActionBlockDataManager::GetUnUseDescription() const
{
    // The loop ends because only finitely many groups can hold a name: with Group1 and Group2
    // taken, the result is Group3.
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("Group%1").arg(n);
        const bool used = std::any_of(m_groups.begin(), m_groups.end(),
            [&](const CActionBlockGroupManager* group) {
                return WCHARToQString(group->GetDescription(),
                                      CActionBlockGroupManager::DescriptionBytes)
                       == candidate;
            });
        if (!used)
            return candidate;
    }
}

CActionBlockGroupManager* CActionBlockDataManager::createDefaultGroupMgr() const
{
    // The new group is not added to the list, and the caller owns it.
    auto* group = new CActionBlockGroupManager;
    group->SetID(GetUnUserID());
    ushort description[CActionBlockGroupManager::DescriptionBytes / 2] = {};
    QStringToWCHAR(description, GetUnUseDescription().left(30));
    group->SetDescription(description);
    return group;
}

void CActionBlockDataManager::AddBlockData(CActionBlockGroupManager* group)
{
    if (!group)
        return;
    // After every group that does not start later; a NaN start goes to the end.
    size_t index = m_groups.size();
    // E.g. with starts 0, 5, 5, 9 and a new group starting at 5, the scan stops behind the second
    // 5, giving index 3.
    while (index > 0 && m_groups[index - 1]->GetStartTime() > group->GetStartTime())
        --index;
    m_groups.insert(m_groups.begin() + long(index), group);
}

bool CActionBlockDataManager::DeleteBlockData(int groupId)
{
    const int index = GetIndexByID(groupId);
    if (index < 0)
        return false;
    // The list owns its groups, so removing one deletes it.
    delete m_groups[size_t(index)];
    m_groups.erase(m_groups.begin() + index);
    return true;
}

void CActionBlockDataManager::ClearBlockData()
{
    for (CActionBlockGroupManager* group : m_groups)
        delete group;
    m_groups.clear();
}

void CActionBlockDataManager::MoveGroup(CActionBlockGroupManager* group, float delta)
{
    const int index = getIndex(group);
    if (index < 0)
        return;
    // The group and every later one move by the same delta, so the start-time order holds. Earlier
    // groups stay where they are.
    for (size_t i = size_t(index); i < m_groups.size(); ++i) {
        m_groups[i]->SetStartTime(m_groups[i]->GetStartTime() + delta);
        m_groups[i]->SetEndTime(m_groups[i]->GetEndTime() + delta);
    }
}

int CActionBlockDataManager::FirstGroupIndex(float t) const
{
    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i]->GetEndTime() > t)
            return int(i);
    }
    return EndIndex();
}

void CActionBlockDataManager::locate(float t, int& groupIndex, int& frameIndex,
                                     int& offset) const
{
    groupIndex = -1;
    frameIndex = -1;
    offset = 0;
    // The first group whose [start, end) range holds t wins. Groups skipped by FirstGroupIndex end
    // at or before t.
    for (int i = FirstGroupIndex(t); i < EndIndex(); ++i) {
        const CActionBlockGroupManager* group = m_groups[size_t(i)];
        if (!(group->GetStartTime() <= t && t < group->GetEndTime()))
            continue;
        groupIndex = i;
        float frameStart = group->GetStartTime();
        // Frames lie end to end from the group start. With start 10, frame times 4 and 6 and t =
        // 15, frame 0 covers [10, 14) and frame 1 covers [14, 20), so frameIndex is 1 and offset
        // is 1.
        for (int f = 0; f < group->GetActionCount(); ++f) {
            const float frameEnd = frameStart + group->GetAt(f)->GetAllTime();
            if (frameStart <= t && t < frameEnd) {
                frameIndex = f;
                offset = wholeUnits(t - frameStart);
                return;
            }
            frameStart = frameEnd;
        }
        // A t inside the group but past the sum of its frame times leaves groupIndex set and
        // frameIndex at -1.
        return;
    }
}

void CActionBlockDataManager::getSelectGroupFrameArrayIndex(int column, int& groupIndex,
                                                            int& frameIndex,
                                                            int& offset) const
{
    locate(float(column), groupIndex, frameIndex, offset);
}

void CActionBlockDataManager::getSelectGroupFrameArrayIndex(int column, float time,
                                                            int& groupIndex,
                                                            int& frameIndex,
                                                            int& offset) const
{
    // The column is absolute on the timeline; callers pass the time of the view's left
    // edge beside it, which does not change what lies under the column.
    Q_UNUSED(time);
    locate(float(column), groupIndex, frameIndex, offset);
}

void CActionBlockDataManager::getSelectGroupFrameID(int column, int& groupId, int& frameId,
                                                    int& offset) const
{
    int groupIndex = -1, frameIndex = -1;
    locate(float(column), groupIndex, frameIndex, offset);
    // A -1 from locate makes both GetAt calls return null, so both IDs come back as -1.
    const CActionBlockGroupManager* group = GetAt(groupIndex);
    const CActionBlockData* frame = group ? group->GetAt(frameIndex) : nullptr;
    groupId = group ? group->GetID() : -1;
    frameId = frame ? frame->GetID() : -1;
}

float CActionBlockDataManager::getActionFrameStartTime(int groupId, int frameId) const
{
    // -1 means an unknown group or frame. Otherwise the result is the group start plus the times
    // of the frames before this one.
    const CActionBlockGroupManager* group = FindBlockData(groupId);
    if (!group)
        return -1;
    const int index = group->GetIndexByID(frameId);
    if (index < 0)
        return -1;
    return group->GetActionStartTimeByIndex(index);
}

bool CActionBlockDataManager::GetData(char** data, int& length) const
{
    if (!data)
        return false;
    std::vector<char> out;
    // This slot holds the total length and is patched with the final size once every group is
    // appended. The group count follows, then each group as a length-prefixed record.
    appendInt32(out, 0);
    appendInt32(out, int(m_groups.size()));
    for (const CActionBlockGroupManager* group : m_groups) {
        char* record = nullptr;
        int recordLength = 0;
        group->GetData(&record, recordLength);
        appendInt32(out, recordLength);
        AddVectorData(&out, record, recordLength);
        // The group's own buffer is freed once it has been copied.
        delete[] record;
    }
    patchInt32(out, 0, int(out.size()));
    length = int(out.size());
    *data = toNewBuffer(out);
    return true;
}

bool CActionBlockDataManager::SetData(const char* data, int length)
{
    CByteRecordReader reader(data, length);
    int payloadLength = 0, groupCount = 0;
    if (!reader.readInt32(payloadLength) || payloadLength != length
        || !reader.readInt32(groupCount) || groupCount < 0)
        return false;

    // Groups are parsed into temporaries that unique_ptr frees on any early return, so a bad
    // record leaves the current list untouched.
    std::vector<std::unique_ptr<CActionBlockGroupManager>> groups;
    for (int i = 0; i < groupCount; ++i) {
        int groupLength = 0;
        const char* groupBytes = nullptr;
        if (!reader.readInt32(groupLength) || !reader.readBytes(groupLength, groupBytes))
            return false;
        auto group = std::make_unique<CActionBlockGroupManager>();
        if (!group->SetData(groupBytes, groupLength))
            return false;
        groups.push_back(std::move(group));
    }
    if (!reader.atEnd())
        return false;

    ClearBlockData();
    for (auto& group : groups)
        AddBlockData(group.release());
    return true;
}
