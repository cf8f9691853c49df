#pragma once
// The range of the times a project may bring in. Group and frame times are floats in time
// units, turned into milliseconds by the time scale and into pixels by the timeline (at
// most 10 pixels per millisecond); project data from outside may hold NaN, infinities or
// huge values. Times are clamped where they are read, so that no later conversion to int
// overflows: a time, and the frames of one group together, stay within MaxUnits, and the
// scale within MaxScale - two such spans at the largest scale are still int pixels.
#include <algorithm>
#include <cmath>

namespace ActionTimeLimits {

constexpr float MaxUnits = 1000000.0f; // 27.7 hours at the default 10 ms per unit
constexpr int MinScale = 1;
constexpr int MaxScale = 100; // milliseconds per time unit

// A stored time: NaN counts as 0, and the rest is held to [0, MaxUnits].
inline float clampUnits(float units)
{
    if (std::isnan(units))
        return 0.0f;
    return std::min(std::max(units, 0.0f), MaxUnits);
}

inline int clampScale(int scale)
{
    return std::min(std::max(scale, MinScale), MaxScale);
}

} // namespace ActionTimeLimits
