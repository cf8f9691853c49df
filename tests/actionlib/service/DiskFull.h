#pragma once
// A full disk for the tests: while an instance lives, this process cannot make any file
// larger than the given size (writes beyond it fail as on a full disk, with EFBIG; the
// signal the kernel would send for it is ignored meanwhile).
#include <csignal>
#include <sys/resource.h>

namespace DiskFull {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &m_previous) == 0) {
            rlimit limited = m_previous;
            limited.rlim_cur = bytes;
            m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
        }
    }
    ~FileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_previous{};
    bool m_active = false;
    void (*m_previousHandler)(int) = SIG_DFL;
};

} // namespace DiskFull
