#pragma once
// A server run in a forked child process, so that its memory and its copies of what it
// receives do not count as the benchmark's own. Made before the QCoreApplication.
//
//   ChildService service([] { auto* s = new Server; return s->start() ? s->port() : -1; });
//   if (service.port() <= 0) ...   // the child's server did not start
//
// start runs in the child and returns the port its server listens on; what it makes stays
// alive in the child until stop() (or the destructor) ends the child.

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

class ChildService
{
public:
    explicit ChildService(const std::function<int()>& start)
    {
        int portPipe[2];
        if (pipe(portPipe) != 0 || pipe(m_stopPipe) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(portPipe[0]);
            close(m_stopPipe[1]);
            const int port = start();
            if (write(portPipe[1], &port, sizeof port) != sizeof port)
                _exit(1);
            close(portPipe[1]);
            char byte;
            while (read(m_stopPipe[0], &byte, 1) > 0) {
            }
            _exit(0);
        }
        close(portPipe[1]);
        close(m_stopPipe[0]);
        if (m_pid < 0 || read(portPipe[0], &m_port, sizeof m_port) != sizeof m_port)
            m_port = -1;
        close(portPipe[0]);
    }
    ~ChildService() { stop(); }
    ChildService(const ChildService&) = delete;
    ChildService& operator=(const ChildService&) = delete;

    int port() const { return m_port; }

    // Closing the pipe ends the child; waits for it.
    void stop()
    {
        if (m_pid <= 0)
            return;
        close(m_stopPipe[1]);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    int m_stopPipe[2] = {-1, -1};
    pid_t m_pid = -1;
    int m_port = -1;
};
