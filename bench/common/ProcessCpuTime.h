#pragma once
// The CPU time the whole process (all its threads) has spent, for benchmarks that print it
// beside wall times: other processes on a busy machine do not inflate it.
#include <QtGlobal>

#include <ctime>

inline qint64 processCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
