#include "DrippingPictures.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

struct Connection
{
    int socket = -1;
    std::string request;
    bool answering = false; // the request was taken: the headers went out and the body drips
    int dripped = 0;
};

bool nonBlocking(int socket)
{
    const int flags = fcntl(socket, F_GETFL, 0);
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Everything of text, or false when the client is gone (a loopback socket takes a header
// block whole).
bool sendAll(int socket, const std::string& text)
{
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

} // namespace

DrippingPictures::DrippingPictures(int listeners, long long announcedBytes, int intervalMs, int drips, Pace pace)
    : m_listenerCount(listeners), m_announcedBytes(announcedBytes), m_intervalMs(intervalMs), m_drips(drips),
      m_pace(pace)
{
}

DrippingPictures::~DrippingPictures()
{
    stop();
}

bool DrippingPictures::start()
{
    for (int i = 0; i < m_listenerCount; ++i) {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener, 16) != 0 || !nonBlocking(listener)
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            m_error = QStringLiteral("listener %1: %2").arg(i).arg(QString::fromLocal8Bit(std::strerror(errno)));
            if (listener >= 0)
                ::close(listener);
            stop();
            return false;
        }
        m_listeners.push_back(listener);
        m_ports.push_back(ntohs(address.sin_port));
    }
    m_thread = std::thread([this] { serve(); });
    return true;
}

void DrippingPictures::stop()
{
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
    // Left open only when no thread served them (the serving thread closes its own).
    for (int listener : m_listeners)
        ::close(listener);
    m_listeners.clear();
}

QString DrippingPictures::url(int listener) const
{
    return QStringLiteral("http://127.0.0.1:%1/p%2.png").arg(m_ports.at(size_t(listener))).arg(listener);
}

void DrippingPictures::serve()
{
    const std::string headers = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                                + std::to_string(m_announcedBytes) + "\r\n\r\n";
    std::vector<Connection> connections;
    auto nextDrip = std::chrono::steady_clock::now();
    while (!m_stop.load()) {
        std::vector<pollfd> watched;
        for (int listener : m_listeners)
            watched.push_back({listener, POLLIN, 0});
        for (const Connection& connection : connections)
            watched.push_back({connection.socket, POLLIN, 0});
        ::poll(watched.data(), nfds_t(watched.size()), std::min(m_intervalMs, 50));

        for (size_t i = 0; i < m_listeners.size(); ++i) {
            if (!(watched[i].revents & POLLIN))
                continue;
            const int socket = ::accept4(m_listeners[i], nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (socket >= 0)
                connections.push_back({socket, {}, false, 0});
        }
        // Requests read; a client that hung up (or sent nothing more than it will) is closed.
        for (size_t i = 0; i < connections.size() && m_listeners.size() + i < watched.size(); ++i) {
            Connection& connection = connections[i];
            if (!(watched[m_listeners.size() + i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(connection.socket, buffer, sizeof buffer, 0);
            if (n <= 0) {
                if (n < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                ::close(connection.socket);
                connection.socket = -1;
                continue;
            }
            connection.request.append(buffer, size_t(n));
            if (!connection.answering && connection.request.find("\r\n\r\n") != std::string::npos) {
                connection.answering = true;
                ++m_answered;
                if (m_pace != Pace::Silent && !sendAll(connection.socket, headers)) {
                    ::close(connection.socket);
                    connection.socket = -1;
                }
            }
        }
        if (std::chrono::steady_clock::now() >= nextDrip) {
            nextDrip = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_intervalMs);
            for (Connection& connection : connections) {
                if (connection.socket < 0 || !connection.answering || m_pace != Pace::Drips)
                    continue;
                if (connection.dripped >= m_drips || !sendAll(connection.socket, "p")) {
                    ::close(connection.socket);
                    connection.socket = -1;
                } else {
                    ++connection.dripped;
                }
            }
        }
        connections.erase(std::remove_if(connections.begin(), connections.end(),
                                         [](const Connection& connection) { return connection.socket < 0; }),
                          connections.end());
        int open = 0;
        for (const Connection& connection : connections)
            open += connection.answering ? 1 : 0;
        if (open > m_mostOpen.load())
            m_mostOpen.store(open);
    }
    // The listeners go first. A request without a byte of answer is sent again by Qt when
    // its connection closes: with no listener left it is refused and fails. Were a listener
    // still open, the request would land in its backlog and be reset when it closes; a reset
    // that reaches Qt between its connect and its write of the request ends the socket
    // without a signal, and the request then waits for the client's own time-out.
    for (int listener : m_listeners)
        ::close(listener);
    m_listeners.clear();
    for (const Connection& connection : connections)
        ::close(connection.socket);
}
