#pragma once
// The data model of one timeline layer: its groups, kept in time order (by start time;
// groups with equal starts keep the order they were added in). The manager owns its
// groups.
#include "ActionBlockGroupManager.h"

#include <QString>
#include <vector>

class CActionBlockDataManager
{
public:
    CActionBlockDataManager();
    virtual ~CActionBlockDataManager();
    CActionBlockDataManager(const CActionBlockDataManager&) = delete;
    CActionBlockDataManager& operator=(const CActionBlockDataManager&) = delete;

    // Called once after construction / before deletion.
    virtual void InitBlockData();
    virtual void ReleaseBlockData();

    int GetCount() const { return int(m_groups.size()); }
    CActionBlockGroupManager* GetAt(int index) const;
    CActionBlockGroupManager* FindBlockData(int groupId) const;
    int GetIndexByID(int groupId) const;        // -1 when absent
    int getIndex(const CActionBlockGroupManager* group) const; // -1 when absent
    CActionBlockGroupManager* GetFinalBlockData() const; // the last group, or null
    // An id no group carries (one above the largest, from 1).
    int GetUnUserID() const;
    // A description no group carries: "Group1", "Group2", ...
    QString GetUnUseDescription() const;
    // A new empty group with an unused id and description and no marker; not added.
    CActionBlockGroupManager* createDefaultGroupMgr() const;

    // Adds a group (owned from now on) at its place in time order.
    virtual void AddBlockData(CActionBlockGroupManager* group);
    // Deletes the group with that id.
    virtual bool DeleteBlockData(int groupId);
    virtual void ClearBlockData();

    // The group and every group after it shift by delta time units.
    void MoveGroup(CActionBlockGroupManager* group, float delta);

    // Walk in time order over the groups that reach time t:
    //   for (int i = FirstGroupIndex(t); i < EndIndex(); ++i) GetAt(i) ...
    // FirstGroupIndex is the first group whose end lies after t (EndIndex() when none).
    int FirstGroupIndex(float t) const;
    int EndIndex() const { return GetCount(); }

    // Group and frame under a column (time units): the group with start <= t < end, the
    // frame of it whose span holds t, and t's whole units into that frame. No group: -1,
    // -1, 0. A time past the group's last frame: the group, frame -1, offset 0.
    void getSelectGroupFrameArrayIndex(int column, int& groupIndex, int& frameIndex,
                                       int& offset) const;
    // The same; time (the left edge of the caller's view) does not change the answer.
    void getSelectGroupFrameArrayIndex(int column, float time, int& groupIndex,
                                       int& frameIndex, int& offset) const;
    // The same with ids instead of indexes.
    void getSelectGroupFrameID(int column, int& groupId, int& frameId, int& offset) const;
    // Absolute start (time units) of a frame of a group; -1 when either is missing.
    float getActionFrameStartTime(int groupId, int frameId) const;

    // The layer payload of the project data, in a new[] buffer the caller frees.
    virtual bool GetData(char** data, int& length) const;
    // Replaces the groups with those of one layer payload; false (model unchanged) for
    // bytes that are not exactly one well-formed payload.
    virtual bool SetData(const char* data, int length);

private:
    void locate(float t, int& groupIndex, int& frameIndex, int& offset) const;

    std::vector<CActionBlockGroupManager*> m_groups;
};
