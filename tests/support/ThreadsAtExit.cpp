#include "ThreadsAtExit.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// GLib keeps a pool thread waiting for new work in its pool for half a second before it
// leaves; the threads count as settled once they have all slept, unchanged, for longer.
constexpr auto kQuiet = std::chrono::seconds(1);
constexpr auto kLook = std::chrono::milliseconds(50);
// Only a hang takes longer; the leak check then runs as it would have.
constexpr auto kHangBound = std::chrono::seconds(60);

// The threads of the process but the calling one; false when one of them is not asleep
// (running, or waiting to run: on its way in or out).
bool otherThreads(std::set<long>& threads)
{
    threads.clear();
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return false;
    const long self = ::syscall(SYS_gettid);
    bool allAsleep = true;
    while (const dirent* entry = ::readdir(tasks)) {
        const long tid = std::strtol(entry->d_name, nullptr, 10);
        if (tid <= 0 || tid == self)
            continue;
        threads.insert(tid);
        // "tid (name) state ...": the name may hold spaces and brackets of its own.
        const std::string path = "/proc/self/task/" + std::string(entry->d_name) + "/stat";
        char stat[512] = {0};
        if (FILE* file = std::fopen(path.c_str(), "r")) {
            if (!std::fgets(stat, sizeof stat, file))
                stat[0] = 0;
            std::fclose(file);
        }
        const char* nameEnd = std::strrchr(stat, ')');
        // A thread gone since the listing is no longer there to wait for.
        if (nameEnd && std::strlen(nameEnd) > 2 && nameEnd[2] != 'S')
            allAsleep = false;
    }
    ::closedir(tasks);
    return allAsleep;
}

} // namespace

namespace NelvoTest {

void settleThreadsAtExit()
{
#if defined(__SANITIZE_ADDRESS__)
    // Handlers registered with atexit run last first: this one, registered as the test
    // starts, runs after the teardown of all the test set up, and before the leak check,
    // which the sanitizer registered as the process started.
    std::atexit([] {
        // GLib ends its idle pool threads now, and a pool thread that leaves its pool at once.
        using SetMaxUnused = void (*)(int);
        if (auto setMaxUnused = reinterpret_cast<SetMaxUnused>(::dlsym(RTLD_DEFAULT, "g_thread_pool_set_max_unused_threads")))
            setMaxUnused(0);
        const Clock::time_point bound = Clock::now() + kHangBound;
        std::set<long> settled;
        Clock::time_point quietSince = Clock::now();
        bool quiet = otherThreads(settled);
        while (!settled.empty() && Clock::now() < bound) {
            std::this_thread::sleep_for(kLook);
            std::set<long> now;
            const bool asleep = otherThreads(now);
            if (!quiet || !asleep || now != settled) {
                settled = now;
                quiet = asleep;
                quietSince = Clock::now();
            } else if (Clock::now() - quietSince >= kQuiet) {
                return;
            }
        }
        if (!settled.empty())
            std::fprintf(stderr, "QWARN  : threads still running as the process ends\n");
    });
#endif
}

} // namespace NelvoTest
