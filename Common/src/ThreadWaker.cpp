/*
 * Wakes an owner's event loop through a pipe. start creates a non-blocking pipe and watches its
 * read end with a QSocketNotifier parented to owner. wake writes one byte to the write end, and
 * the notifier's activation calls onWake with owner as context. clear drains the pending bytes so
 * the notifier stops firing. Before start succeeds, wake and clear do nothing.
 */
#include "ThreadWaker.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags != -1 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1
        && fcntl(fd, F_SETFD, FD_CLOEXEC) != -1;
}

} // namespace

CThreadWaker::~CThreadWaker()
{
    delete m_notifier; // stops watching before the pipe goes
    if (m_read != -1)
        close(m_read);
    if (m_write != -1)
        close(m_write);
}

bool CThreadWaker::start(QObject* owner, std::function<void()> onWake)
{
    // A second start keeps the first pipe and returns true. A null owner with no pipe yet returns
    // false.
    if (m_notifier || !owner)
        return m_notifier != nullptr;
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    if (!setNonBlocking(fds[0]) || !setNonBlocking(fds[1])) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    m_read = fds[0];
    m_write = fds[1];
    // The notifier is parented to owner, but the destructor deletes it before closing the
    // descriptors it watches.
    m_notifier = new QSocketNotifier(m_read, QSocketNotifier::Read, owner);
    QObject::connect(m_notifier, &QSocketNotifier::activated, owner, [onWake = std::move(onWake)] { onWake(); });
    return true;
}

void CThreadWaker::wake()
{
    if (m_write == -1)
        return;
    const char byte = 1;
    // A full pipe holds wakes enough already.
    while (write(m_write, &byte, 1) == -1 && errno == EINTR) {
    }
}

void CThreadWaker::clear()
{
    if (m_read == -1)
        return;
    char bytes[64];
    for (;;) {
        const ssize_t n = read(m_read, bytes, sizeof bytes);
        if (n > 0)
            continue;
        if (n == -1 && errno == EINTR)
            continue;
        break;
    }
}
