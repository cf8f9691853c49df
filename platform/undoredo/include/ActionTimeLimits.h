#pragma once
// What a project's times and time scale may hold. Group and frame times are floats in time
// units; project data from outside may hold NaN, infinities or negative values, which are no
// time at all and are read as 0. Every finite time from 0 up is kept as it is, however large:
// a long project loads, saves and reopens unchanged. Whoever turns a time into milliseconds
// or pixels does so in a width that cannot overflow, or bounds it where it draws.
#include <algorithm>
#include <cmath>

namespace ActionTimeLimits {

constexpr int MinScale = 1;
constexpr int MaxScale = 100; // milliseconds per time unit

// A stored time: NaN, infinities and negative values count as 0; the rest stays as it is.
inline float clampUnits(float units)
{
    return std::isfinite(units) && units >= 0.0f ? units : 0.0f;
}

inline int clampScale(int scale)
{
    return std::min(std::max(scale, MinScale), MaxScale);
}

} // namespace ActionTimeLimits
