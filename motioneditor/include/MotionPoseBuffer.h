#pragma once
// A frame's pose buffer seen in place: int32 total length (4 + 8 per motor), then per
// motor int32 id and int32 angle, little-endian. Poses come from project files and
// clipboards, so the pair count is the smaller of what the length field announces and
// what the buffer really holds: nothing is ever read or written past its end.
class CMotionPoseBuffer
{
public:
    CMotionPoseBuffer(char* data, int length);

    int pairCount() const { return m_pairs; }
    // Angle of pair index; 0 outside the pose.
    int angle(int index) const;
    // False (buffer unchanged) outside the pose.
    bool setAngle(int index, int angle);

private:
    char* m_data;
    int m_pairs = 0;
};
