#pragma once
// One group of frames lying on the timeline from its start to its end time. The group
// owns its frames; its extension data is the group's kind marker ("motion", "music",
// "analysis", "analysisRecoup").
#include "ActionBlockData.h"

#include <QtGlobal>
#include <vector>

class CActionBlockGroupManager : public CNamedBlock
{
public:
    // Head of a group record before its frames.
    static constexpr int RecordHeadBytes = 80;

    CActionBlockGroupManager();
    virtual ~CActionBlockGroupManager();
    CActionBlockGroupManager(const CActionBlockGroupManager&) = delete;
    CActionBlockGroupManager& operator=(const CActionBlockGroupManager&) = delete;

    int GetID() const { return m_nID; }
    void SetID(int id) { m_nID = id; }

    float GetStartTime() const { return m_fStartTime; }
    void SetStartTime(float startTime) { m_fStartTime = startTime; }
    float GetEndTime() const { return m_fEndTime; }
    void SetEndTime(float endTime) { m_fEndTime = endTime; }

    // Frames in order.
    int GetActionCount() const { return int(m_frames.size()); }
    CActionBlockData* GetAt(int index) const;
    CActionBlockData* FindBlockData(int frameId) const;
    int GetIndexByID(int frameId) const;
    const std::vector<CActionBlockData*>& GetAllBlockData() const { return m_frames; }
    // An id no frame of the group carries (one above the largest, from 1).
    int GetUnUserID() const;

    // Insert a frame (owned from now on) before / after the frame with that id; at the end
    // when no frame has it. A frame with id -1 gets an unused id.
    void InsertBeforeId(int frameId, CActionBlockData* frame);
    void InsertAfterId(int frameId, CActionBlockData* frame);
    // Appends a frame, owned from now on.
    virtual void AddBlockData(CActionBlockData* frame);
    // Deletes the frame with that id; the group's end shrinks by the given time.
    virtual bool DeleteBlockData(int frameId, float time);
    void ClearBlockData();

    // Sum of the frames' all times.
    float GetActionAllTimeSum() const;
    // Absolute start of the frame at index: the group start plus the all times before it.
    float GetActionStartTimeByIndex(int index) const;
    // end := start + the all-time sum.
    void RecalculateTime();

    // The group record of the project data, in a new[] buffer the caller frees.
    virtual bool GetData(char** data, int& length) const;
    // Reads one group record; false (group unchanged) for bytes that are not exactly one
    // well-formed record.
    virtual bool SetData(const char* data, int length);

private:
    void insertAt(int index, CActionBlockData* frame);

    int m_nID = -1;
    float m_fStartTime = 0;
    float m_fEndTime = 0;
    std::vector<CActionBlockData*> m_frames;
};
