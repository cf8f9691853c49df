#pragma once
// DrippingPictures: pictures served from many listeners on 127.0.0.1, each a port of its own,
// so that no per-host limit of a client's caps how many it fetches at once. Every GET is
// answered 200 with "Content-Type: image/png" and the Content-Length it was made with, then
// the body comes one byte at a time, an interval apart, and after so many bytes the
// connection is closed, far short of that length (the picture then fails, as a cut-off
// transfer does). A client that sets aside room for what a picture announces, rather than
// for what has arrived, grows by the announced length times the pictures it has open.
//
//   DrippingPictures pictures(100, 32 << 20, 100, 5);   // 5 bytes, 100 ms apart
//   pictures.start();                 // false + errorString()
//   pictures.url(7);                  // "http://127.0.0.1:<port of listener 7>/p7.png"
//
// At the pace HeadersOnly it sends the headers and then nothing; Silent, it takes each
// request and sends nothing at all. stop() closes the listeners before the connections, so
// a request the client sends again on losing its connection is refused.
//
// One thread of its own serves them all; every public function may be called from any
// thread.
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

class DrippingPictures
{
public:
    enum class Pace { Drips, HeadersOnly, Silent };
    DrippingPictures(int listeners, long long announcedBytes, int intervalMs, int drips, Pace pace = Pace::Drips);
    ~DrippingPictures();
    DrippingPictures(const DrippingPictures&) = delete;
    DrippingPictures& operator=(const DrippingPictures&) = delete;

    bool start();
    void stop();
    QString errorString() const { return m_error; }
    QString url(int listener) const;
    // Requests taken (and answered, but at the pace Silent) so far, and the most connections open
    // at once with a request taken.
    int answered() const { return m_answered.load(); }
    int mostOpenAtOnce() const { return m_mostOpen.load(); }

private:
    void serve();

    const int m_listenerCount;
    const long long m_announcedBytes;
    const int m_intervalMs;
    const int m_drips;
    const Pace m_pace;
    std::vector<int> m_listeners; // sockets
    std::vector<int> m_ports;
    QString m_error;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::atomic<int> m_mostOpen{0};
};
