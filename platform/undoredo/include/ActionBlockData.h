#pragma once
// One frame of a group: a pose (the extension data, a pose buffer) reached in the run
// time and held until the all time has passed. Times are floats in time units of the
// layer's time scale.
#include "NamedBlock.h"

class CActionBlockData : public CNamedBlock
{
public:
    // Head of a frame record before its extension data.
    static constexpr int RecordHeadBytes = 80;

    CActionBlockData();
    CActionBlockData(const CActionBlockData& other) = default;
    CActionBlockData& operator=(const CActionBlockData& other) = default;
    virtual ~CActionBlockData();

    int GetID() const { return m_nID; }
    void SetID(int id) { m_nID = id; }

    float GetRunTime() const { return m_fRunTime; }
    void SetRunTime(float runTime) { m_fRunTime = runTime; }
    float GetAllTime() const { return m_fAllTime; }
    void SetAllTime(float allTime) { m_fAllTime = allTime; }

    // The extension data is the pose buffer.

    // Angle of the motor with this id in the pose buffer; 0 when the pose holds no such
    // motor.
    int GetMotorAngle(int motorId) const;

    // The frame record of the project data, in a new[] buffer the caller frees.
    virtual bool GetData(char** data, int& length) const;
    // Reads one frame record; false (frame unchanged) for bytes that are not exactly one
    // well-formed record.
    virtual bool SetData(const char* data, int length);

private:
    int m_nID = -1;
    float m_fRunTime = 0;
    float m_fAllTime = 0;
};
