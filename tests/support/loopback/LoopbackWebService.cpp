/*
 * Runs an HTTP test server on loopback with two listeners, built on httplib, and answers each
 * request on its connection's own thread. handle() ties the steps together: record() parses
 * headers and body and checks the request key, route() picks a reply from scripts, mounted
 * handlers, served files or the catalogue, an optional delay or hold follows, and send() writes it
 * out, sometimes in deliberately misbehaving ways. State that the test thread and the connection
 * threads share lives in Impl and is read and written under its one mutex. Held and stalled
 * answers wait on its condition variable until releaseHeld() or stop(). start() must succeed
 * before anything is served, and stop() wakes every waiter before the listeners are stopped and
 * joined.
 */
#include "LoopbackWebService.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Headers renamed before httplib reads the body, so that it keeps multipart bodies raw and
// leaves Range to us (the misbehaving modes need full control of partial answers).
const char* const kOriginalContentType = "X-Loopback-Content-Type";
const char* const kOriginalRange = "X-Loopback-Range";
// Marks the requests start() sends to itself: answered, never recorded.
const char* const kWarmUp = "X-Loopback-Warm-Up";
// Bodies up to this size are handed to httplib as a copy; larger ones are written from
// the reply's own bytes.
constexpr int kCopiedBodyLimit = 64 * 1024;

// Runs each connection on a thread of its own (a kept-alive connection holds its thread
// while it idles, and tests make many clients). A connection's thread, once done, is
// joined by the next enqueue; every hand-over goes through one standard mutex, so that
// ThreadSanitizer sees what a finished connection wrote (httplib's own first-use statics
// among it) ordered before every later connection.
class ConnectionThreads : public httplib::TaskQueue
{
public:
    // Joins every connection thread still alive, so none outlives the queue.
    ~ConnectionThreads() override { shutdown(); }

    // httplib calls this for each accepted connection. Threads that have finished are reaped
    // before the next one starts, so finished threads never pile up while tests keep opening
    // connections.
    void enqueue(std::function<void()> fn) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        reapFinished();
        const quint64 id = m_nextId++;
        m_threads.emplace(id, std::thread([this, id, fn = std::move(fn)] {
            fn();
            // Taken after fn returns, and it waits while enqueue still holds the lock. The id is
            // therefore listed only once its thread is stored in m_threads, so reapFinished finds
            // it there.
            std::lock_guard<std::mutex> done(m_mutex);
            m_finished.push_back(id);
        }));
    }

    // Takes all threads out under the lock but joins them outside it. A finishing thread needs the
    // mutex to list itself, so joining while holding it could block forever. Finished ids are
    // dropped, since every thread is joined here.
    void shutdown() override
    {
        std::map<quint64, std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            threads.swap(m_threads);
            m_finished.clear();
        }
        for (auto& thread : threads)
            thread.second.join();
    }

private:
    // Called with m_mutex held. A listed thread only has to leave its lambda, so its join returns
    // almost at once. An id no longer in m_threads is skipped.
    void reapFinished()
    {
        for (quint64 id : m_finished) {
            auto thread = m_threads.find(id);
            if (thread != m_threads.end()) {
                thread->second.join();
                m_threads.erase(thread);
            }
        }
        m_finished.clear();
    }

    std::mutex m_mutex;
    std::map<quint64, std::thread> m_threads;
    std::vector<quint64> m_finished;
    quint64 m_nextId = 0;
};

// One queued answer for a path. times counts how often it is served before it gives way to the
// next one queued; zero or below keeps it in place for good.
struct Script
{
    LoopbackWebService::Reply reply;
    int times = -1;
};

// A body served at a path by GET, with the misbehaviour fileReply applies to it.
struct ServedFile
{
    QByteArray data;
    LoopbackWebService::Misbehaviour mode = LoopbackWebService::Normal;
};

// "bytes=N-" or "bytes=N-M"; false when absent or of another form.
bool parseRange(const QByteArray& header, qint64 size, qint64& from, qint64& to)
{
    // Example: "bytes=2-5" with size 10 gives from 2, to 5; "bytes=2-" gives to 9; "bytes=2-50" is
    // cut to 9. A start at or past the size, a missing start ("bytes=-5"), several ranges or an
    // end before the start all give false.
    if (!header.startsWith("bytes="))
        return false;
    const QList<QByteArray> parts = header.mid(6).split('-');
    if (parts.size() != 2 || parts[0].isEmpty())
        return false;
    bool ok = false;
    from = parts[0].toLongLong(&ok);
    if (!ok || from < 0 || from >= size)
        return false;
    // An end that does not parse leaves ok false, so the whole range is refused.
    to = parts[1].isEmpty() ? size - 1 : std::min(size - 1, parts[1].toLongLong(&ok));
    return ok && to >= from;
}

// A minimal multipart/form-data reader for the recorded form.
void parseMultipart(const QByteArray& body, const QByteArray& contentType, QMap<QString, QByteArray>& form,
                    QMap<QString, QString>& fileNames)
{
    // Example: "multipart/form-data; boundary=XY" gives the delimiter "--XY", and a quoted
    // boundary loses its quotes. Without a boundary the form stays empty.
    const int at = contentType.indexOf("boundary=");
    if (at < 0)
        return;
    QByteArray boundary = contentType.mid(at + 9);
    if (boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    int pos = body.indexOf(delimiter);
    // Each pass starts at a delimiter. "--" right after it closes the body. Otherwise a CRLF
    // follows, then the part's headers up to the blank line, then the content up to the CRLF
    // before the next delimiter.
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF
        const int headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            break;
        const QByteArray headers = body.mid(pos, headerEnd - pos);
        const int next = body.indexOf("\r\n" + delimiter, headerEnd + 4);
        if (next < 0)
            break;
        const QByteArray content = body.mid(headerEnd + 4, next - headerEnd - 4);
        QString name;
        QString fileName;
        bool isFile = false;
        // Only the Content-Disposition header is read. Its name= piece keys the form, and a
        // filename= piece marks the part as a file; "filename=" never matches the start test for
        // "name=".
        for (const QByteArray& line : headers.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (!trimmed.toLower().startsWith("content-disposition"))
                continue;
            for (const QByteArray& piece : trimmed.split(';')) {
                const QByteArray p = piece.trimmed();
                if (p.startsWith("name="))
                    name = QString::fromLatin1(p.mid(5)).remove(QLatin1Char('"'));
                else if (p.startsWith("filename=")) {
                    fileName = QString::fromLatin1(p.mid(9)).remove(QLatin1Char('"'));
                    isFile = true;
                }
            }
        }
        // A repeated name keeps the last part's content, and a part without a name goes under the
        // empty key.
        form.insert(name, content);
        if (isFile)
            fileNames.insert(name, fileName);
        // Leaves pos on the next delimiter, as the first search did, for the next pass to step
        // over.
        pos = next + 2;
    }
}

} // namespace

// Everything the service shares between the test thread and the connection threads. The fields
// guarded by mutex, and constant and requireValidKey after construction, are read and written only
// with it held.
struct LoopbackWebService::Impl
{
    QByteArray constant;
    bool requireValidKey = true;
    // main answers under baseUrl(); other is the second listener that RedirectToOtherHost sends
    // clients to.
    httplib::Server main;
    httplib::Server other;
    std::thread mainThread;
    std::thread otherThread;
    int mainPort = -1;
    int otherPort = -1;
    QString otherHost;
    QString error;
    bool running = false;

    mutable std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    // held counts answers now waiting for a release, both held replies and stalled streams.
    // releaseGeneration grows by one on each releaseHeld(); a waiter leaves when it differs from
    // the value it read, or when stopping is set.
    int held = 0;
    quint64 releaseGeneration = 0;
    // Client ports of connections stalled halfway, so a test can tell which connection is stuck.
    QList<int> stalledClientPorts;

    QList<Request> recorded;
    bool recording = true;
    std::function<void(const Request&, int)> observer;
    QMap<QString, QList<Script>> scripts;
    // The method "*" matches any method, and a path ending in "*" matches by prefix.
    QMap<QString, Handler> mounted; // "METHOD path"
    QMap<QString, ServedFile> files;
    // What endless answers have sent, by path, summed over all their connections.
    QMap<QString, EndlessSent> endless;
    LoopbackCatalogue catalogue;

    void install(httplib::Server& server, int listener);
    void handle(const httplib::Request& req, httplib::Response& res, int listener);
    Request record(const httplib::Request& req, int listener);
    Reply route(const Request& request, const QByteArray& rangeHeader);
    QString mainBaseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(mainPort); }
    Reply fileReply(const ServedFile& file, const QString& path, const QByteArray& rangeHeader);
    // clientPort: the port the client's connection comes from; path: what it asked for.
    void send(const Reply& reply, httplib::Response& res, int clientPort, const QString& path);
};

// The signing constant is what expectedKey() appends to the request time.
LoopbackWebService::LoopbackWebService(const QByteArray& signingConstant) : d(new Impl)
{
    d->constant = signingConstant;
}

// Stops first, so no listener or connection thread still uses Impl when it goes.
LoopbackWebService::~LoopbackWebService()
{
    stop();
}

// MD5 over the UTF-8 request time followed by the constant, as 32 upper-case hex digits. record()
// compares a JSON body's requestKey with it exactly, case included.
QString LoopbackWebService::expectedKey(const QString& requestTime, const QByteArray& constant)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(requestTime.toUtf8() + constant, QCryptographicHash::Md5).toHex().toUpper());
}

// Prepares one listener; listener is stored in each request it records, so tests can tell the two
// apart.
void LoopbackWebService::Impl::install(httplib::Server& server, int listener)
{
    // Runs before httplib parses the body and the ranges. A multipart type is stashed and
    // replaced, so the body reaches handle() unparsed. A Range header is stashed and httplib's
    // parsed ranges are dropped, so httplib never cuts the answer itself. Unhandled lets normal
    // routing go on.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        auto& request = const_cast<httplib::Request&>(req);
        auto type = request.headers.find("Content-Type");
        if (type != request.headers.end() && type->second.find("multipart/") == 0) {
            request.headers.emplace(kOriginalContentType, type->second);
            type->second = "application/octet-stream";
        }
        auto range = request.headers.find("Range");
        if (range != request.headers.end()) {
            request.headers.emplace(kOriginalRange, range->second);
            request.ranges.clear();
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The pattern ".*" sends every path of these four methods to handle().
    auto handler = [this, listener](const httplib::Request& req, httplib::Response& res) { handle(req, res, listener); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    // Each connection gets a thread of its own (see ConnectionThreads).
    server.new_task_queue = [] { return new ConnectionThreads; };
    // An answer's header and body go out at once instead of the second write waiting for
    // the client's delayed acknowledgement (some 40 ms a request on loopback).
    server.set_tcp_nodelay(true);
    // An idle kept-alive connection is closed after one second.
    server.set_keep_alive_timeout(1);
    // One request a connection, answered with "Connection: close": a client then never
    // sends a request on a connection the service is closing for idling, a race that loses
    // the request (Qt's "Unknown error") when requests come about a keep-alive time apart,
    // as the home page's rows do.
    server.set_keep_alive_max_count(1);
}

// Turns an httplib request into the recorded form: lower-cased headers with the stashed originals
// restored, the body parsed as multipart or JSON, and the key checked. It is appended to recorded
// only while recording is on, and returned in any case for routing.
LoopbackWebService::Request LoopbackWebService::Impl::record(const httplib::Request& req, int listener)
{
    Request request;
    request.method = QByteArray::fromStdString(req.method);
    const QUrl url(QString::fromStdString(req.target));
    request.path = QString::fromStdString(req.path);
    request.query = url.query();
    // The stashed copies get their real names back, and the entries they stand for are skipped:
    // the rewritten octet-stream type, and the original Range header that stays next to its copy.
    // The recorded headers then hold each header the client sent once.
    for (const auto& header : req.headers) {
        QByteArray name = QByteArray::fromStdString(header.first).toLower();
        if (name == QByteArray(kOriginalContentType).toLower())
            name = "content-type";
        else if (name == QByteArray(kOriginalRange).toLower())
            name = "range";
        else if ((name == "content-type" && req.has_header(kOriginalContentType))
                 || (name == "range" && req.has_header(kOriginalRange)))
            continue;
        request.headers.insert(name, QByteArray::fromStdString(header.second));
    }
    request.body = QByteArray::fromStdString(req.body);
    const QByteArray contentType = request.headers.value("content-type");
    if (contentType.startsWith("multipart/form-data")) {
        parseMultipart(request.body, contentType, request.form, request.fileNames);
    } else {
        // Any body that is not multipart form data is tried as JSON. Only an object counts, so an
        // array or bad JSON does not set isJson and leaves json empty.
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
        if (parseError.error == QJsonParseError::NoError && document.isObject()) {
            request.isJson = true;
            request.json = document.object();
            request.hasRequestKey = request.json.contains(QStringLiteral("requestKey"));
            if (request.hasRequestKey) {
                // Locked because setSigningConstant() may change the constant while requests come
                // in.
                std::lock_guard<std::mutex> lock(mutex);
                request.keyValid = request.json.value(QStringLiteral("requestKey")).toString()
                    == expectedKey(request.json.value(QStringLiteral("requestTime")).toString(), constant);
            }
        }
    }
    request.listener = listener;
    std::lock_guard<std::mutex> lock(mutex);
    if (recording)
        recorded << request;
    return request;
}

// Builds the answer for a served file from its mode and the Range header. Html404 and
// RedirectToOtherHost ignore the range, IgnoreRange sends the whole file, and WrongContentRange
// shifts the slice by a byte. Every other mode serves the range as asked and then sets the flag
// that send() or handle() acts on.
LoopbackWebService::Reply LoopbackWebService::Impl::fileReply(const ServedFile& file, const QString& path,
                                                              const QByteArray& rangeHeader)
{
    Reply reply;
    reply.contentType = "application/octet-stream";
    const qint64 size = file.data.size();
    qint64 from = 0;
    qint64 to = size - 1;
    const bool ranged = parseRange(rangeHeader, size, from, to);
    switch (file.mode) {
    case Html404:
        reply.status = 404;
        reply.contentType = "text/html";
        reply.body = "<html><body><h1>404 Not Found</h1></body></html>";
        return reply;
    case RedirectToOtherHost:
        reply.status = 302;
        reply.headers.insert("Location", (QStringLiteral("http://%1:%2").arg(otherHost).arg(otherPort) + path).toUtf8());
        return reply;
    case IgnoreRange:
        reply.body = file.data;
        return reply;
    case WrongContentRange:
        // Example: size 10 and "bytes=2-5" give bytes 3 to 5 (three bytes) under "bytes 3-5/10". A
        // range that starts on the last byte, or no usable range, gets the whole file.
        if (ranged && from + 1 < size) {
            reply.status = 206;
            reply.body = file.data.mid(int(from + 1), int(to - from));
            reply.headers.insert("Content-Range", QStringLiteral("bytes %1-%2/%3").arg(from + 1).arg(to).arg(size).toLatin1());
            return reply;
        }
        reply.body = file.data;
        return reply;
    default:
        break;
    }
    if (ranged) {
        reply.status = 206;
        reply.body = file.data.mid(int(from), int(to - from + 1));
        const qint64 total = file.mode == RangeShortOfTotal ? size + 1000 : size;
        reply.headers.insert("Content-Range", QStringLiteral("bytes %1-%2/%3").arg(from).arg(to).arg(total).toLatin1());
    } else if (!rangeHeader.isEmpty() && size > 0) {
        reply.status = 416;
        reply.headers.insert("Content-Range", QStringLiteral("bytes */%1").arg(size).toLatin1());
        return reply;
    } else {
        reply.body = file.data;
    }
    // These modes still send the chosen bytes; the flags only change how they are delivered.
    // Silent holds the answer until releaseHeld(), and ChunkedWithoutLength splits it into four
    // chunks.
    if (file.mode == ResetMidStream)
        reply.resetMidStream = true;
    else if (file.mode == Silent)
        reply.hold = true;
    else if (file.mode == StallMidStream)
        reply.stallMidStream = true;
    else if (file.mode == ChunkedWithoutLength)
        reply.chunked = true, reply.pieces = 4;
    else if (file.mode == ChunkedResetMidStream)
        reply.chunked = true, reply.pieces = 4, reply.resetMidStream = true;
    return reply;
}

// Picks the reply in a fixed order. A script queued for the path comes first, for any method. Then
// an exact mounted handler, a "*" mounted handler, a mounted prefix, a served or uploaded file for
// GET, and the catalogue for POST under "/vex/"; otherwise a 404 page. Handlers run with the lock
// released, so they may call back into the service; fileReply and the catalogue run with it held.
LoopbackWebService::Reply LoopbackWebService::Impl::route(const Request& request, const QByteArray& rangeHeader)
{
    std::unique_lock<std::mutex> lock(mutex);
    auto script = scripts.find(request.path);
    if (script != scripts.end() && !script->isEmpty()) {
        Script& first = script->first();
        const Reply reply = first.reply;
        // Example: a script queued with times 2 answers twice, then the next one queued for the
        // path takes over. With times -1 it answers until clearScripts().
        if (first.times > 0 && --first.times == 0)
            script->removeFirst();
        return reply;
    }
    for (const QString& key : {QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path,
                               QStringLiteral("* ") + request.path}) {
        auto mountedHandler = mounted.find(key);
        if (mountedHandler != mounted.end()) {
            const Handler handler = mountedHandler.value();
            lock.unlock();
            return handler(request);
        }
    }
    // Mounted prefixes ("/mkblk/*"), for routes whose paths carry their arguments.
    for (auto it = mounted.constBegin(); it != mounted.constEnd(); ++it) {
        const int space = it.key().indexOf(QLatin1Char(' '));
        const QString method = it.key().left(space);
        const QString path = it.key().mid(space + 1);
        if (path.endsWith(QLatin1Char('*')) && (method == QLatin1String("*") || method == QLatin1String(request.method))
            && request.path.startsWith(path.chopped(1))) {
            const Handler handler = it.value();
            lock.unlock();
            return handler(request);
        }
    }
    auto file = files.find(request.path);
    if (file != files.end() && request.method == "GET")
        return fileReply(file.value(), request.path, rangeHeader);
    auto uploaded = catalogue.uploadedFiles.constFind(request.path);
    if (uploaded != catalogue.uploadedFiles.constEnd() && request.method == "GET")
        return fileReply(ServedFile{uploaded.value(), Normal}, request.path, rangeHeader);

    Reply reply;
    if (request.method == "POST" && request.path.startsWith(QLatin1String("/vex/"))) {
        // Only JSON bodies are checked, so multipart uploads under "/vex/" get through without a
        // key. setRequireValidKey(false) turns the check off.
        if (request.isJson && requireValidKey && !request.keyValid) {
            reply.status = 403;
            reply.body = R"({"info":"9001","message":"invalid requestKey"})";
            return reply;
        }
        // Set on each answer: a test or the sample service may replace the whole catalogue.
        catalogue.publicBase = mainBaseUrl();
        // A path the catalogue does not answer falls through to the 404 below.
        if (catalogue.answer(request.path, request.json, request.form, request.fileNames, reply.status, reply.body))
            return reply;
    }
    reply.status = 404;
    reply.contentType = "text/html";
    reply.body = "<html><body>not found</body></html>";
    return reply;
}

// Moves the reply into httplib's response. The reply's headers are set first. Then the first mode
// that applies decides how the body goes out: endless, from a file, chunked, stalled halfway,
// sliced or trickled, or plainly. Each provider keeps what it needs by shared pointer, because
// httplib calls it after send() has returned.
void LoopbackWebService::Impl::send(const Reply& reply, httplib::Response& res, int clientPort, const QString& path)
{
    res.status = reply.status;
    for (auto it = reply.headers.constBegin(); it != reply.headers.constEnd(); ++it)
        res.set_header(it.key().toStdString(), it.value().toStdString());
    const std::string contentType = reply.contentType.toStdString();
    if (reply.endless) {
        // An empty body repeats as a single space, so each call writes something.
        const auto piece = std::make_shared<const QByteArray>(reply.body.isEmpty() ? QByteArray(1, ' ') : reply.body);
        const qint64 cutOff = reply.endlessCutOff;
        auto ownBytes = std::make_shared<qint64>(0);
        // Called again and again until it returns false. Each call writes the piece, then counts
        // it for the path (endlessSent) and for this connection. Example: a 100-byte piece with a
        // cut-off of 250 stops after three pieces, 300 bytes, and a cut-off of zero or less never
        // stops it. A failed write counts as an ended stream, and stopping ends every stream.
        res.set_chunked_content_provider(contentType, [this, piece, path, cutOff,
                                                       ownBytes](size_t, httplib::DataSink& sink) {
            const bool written = sink.write(piece->constData(), size_t(piece->size()));
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping)
                return false;
            EndlessSent& sent = endless[path];
            if (!written) {
                ++sent.ended;
                return false;
            }
            sent.bytes += piece->size();
            *ownBytes += piece->size();
            return cutOff <= 0 || *ownBytes < cutOff;
        });
        return;
    }
    // The body file is opened per request; when it cannot be opened the answer becomes 500 with no
    // body.
    if (!reply.bodyFile.isEmpty()) {
        auto file = std::make_shared<QFile>(reply.bodyFile);
        if (!file->open(QIODevice::ReadOnly)) {
            res.status = 500;
            return;
        }
        if (reply.chunked) {
            // Reads up to 64 KiB per call and ends the stream once a read returns nothing; a read
            // error drops the connection.
            res.set_chunked_content_provider(contentType, [file](size_t, httplib::DataSink& sink) {
                char buffer[64 * 1024];
                const qint64 n = file->read(buffer, qint64(sizeof buffer));
                if (n < 0)
                    return false;
                if (n == 0)
                    sink.done();
                else
                    sink.write(buffer, size_t(n));
                return true;
            });
            return;
        }
        // With a known length, httplib asks for spans by offset. Each call seeks there first, so
        // no call relies on where the last one stopped. A failed seek or an empty read drops the
        // connection.
        res.set_content_provider(size_t(file->size()), contentType,
                                 [file](size_t offset, size_t length, httplib::DataSink& sink) {
                                     char buffer[64 * 1024];
                                     if (!file->seek(qint64(offset)))
                                         return false;
                                     const qint64 n = file->read(buffer, qint64(std::min(length, sizeof buffer)));
                                     if (n <= 0)
                                         return false;
                                     sink.write(buffer, size_t(n));
                                     return true;
                                 });
        return;
    }
    // Shares the reply's bytes instead of copying them: a large body then goes out as it
    // stands, and the service's own copies never throttle what a client or a benchmark
    // measures.
    const auto body = std::make_shared<const QByteArray>(reply.body);
    // A pieces value below 1 counts as 1.
    const size_t pieces = size_t(std::max(1, reply.pieces));
    const int trickle = reply.trickleMs;
    if (reply.chunked) {
        auto sent = std::make_shared<size_t>(0);
        const bool reset = reply.resetMidStream;
        // Example: a 10-byte body in 4 pieces goes out in steps of 3: 3, 3, 3, 1, then the end
        // marker. With resetMidStream, half (5) is checked before each write, so the client gets 6
        // bytes and then a dropped connection. trickleMs sleeps before each chunk.
        res.set_chunked_content_provider(contentType, [=](size_t, httplib::DataSink& sink) {
            const size_t size = size_t(body->size());
            if (reset && *sent >= size / 2)
                return false; // drops the connection mid-stream
            if (*sent >= size) {
                sink.done();
                return true;
            }
            const size_t step = std::max<size_t>(1, (size + pieces - 1) / pieces);
            const size_t n = std::min(step, size - *sent);
            if (trickle > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(trickle));
            sink.write(body->constData() + *sent, n);
            *sent += n;
            return true;
        });
        return;
    }
    // Sends the first half, then blocks the connection thread until releaseHeld() or stop(), then
    // drops the connection without the rest. Meanwhile the client's port is listed in
    // stalledClientPorts and the wait is counted in held.
    if (reply.stallMidStream) {
        res.set_content_provider(size_t(body->size()), contentType,
                                 [this, body, clientPort](size_t offset, size_t length, httplib::DataSink& sink) {
                                     const size_t half = size_t(body->size()) / 2;
                                     // Example: a 10-byte body writes bytes 0 to 4, and the call
                                     // for offset 5 waits.
                                     if (offset < half)
                                         return sink.write(body->constData() + offset, std::min(length, half - offset));
                                     std::unique_lock<std::mutex> lock(mutex);
                                     ++held;
                                     stalledClientPorts << clientPort;
                                     // The generation is read when the stall begins, so only a
                                     // release made after that ends it.
                                     const quint64 generation = releaseGeneration;
                                     released.wait(lock, [&] { return stopping || releaseGeneration != generation; });
                                     --held;
                                     stalledClientPorts.removeOne(clientPort);
                                     return false; // drops the connection
                                 });
        return;
    }
    // Fixed-length bodies sent in slices: pieces and trickle shape the writes, and resetMidStream
    // stops at half. Example: 10 bytes in 4 pieces with reset write 3 and then 2 bytes; the call
    // at offset 5 drops the connection, so the client sees 5 of the 10 bytes announced.
    if (pieces > 1 || trickle > 0 || reply.resetMidStream) {
        const bool reset = reply.resetMidStream;
        res.set_content_provider(size_t(body->size()), contentType,
                                 [body, pieces, trickle, reset](size_t offset, size_t length, httplib::DataSink& sink) {
                                     const size_t size = size_t(body->size());
                                     if (reset && offset >= size / 2)
                                         return false; // drops the connection mid-stream
                                     const size_t step = std::max<size_t>(1, (size + pieces - 1) / pieces);
                                     size_t n = std::min(step, length);
                                     if (reset)
                                         n = std::min(n, size / 2 - offset);
                                     if (trickle > 0)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(trickle));
                                     // Writes at least one byte, so each call moves the offset on.
                                     sink.write(body->constData() + offset, std::max<size_t>(1, n));
                                     return true;
                                 });
        return;
    }
    // Small bodies are copied into the response. Larger ones are written from the shared bytes in
    // whatever lengths httplib asks for.
    if (body->size() < kCopiedBodyLimit) {
        res.set_content(body->constData(), size_t(body->size()), contentType.c_str());
        return;
    }
    res.set_content_provider(size_t(body->size()), contentType,
                             [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 return sink.write(body->constData() + offset, length);
                             });
}

// The whole life of one request. Warm-up requests are answered and go no further. Others are
// recorded, routed, maybe delayed and held, sent, and then reported to the observer with their
// status.
void LoopbackWebService::Impl::handle(const httplib::Request& req, httplib::Response& res, int listener)
{
    if (req.has_header(kWarmUp)) {
        res.set_content("ready", "text/plain");
        return;
    }
    // A held answer waits for a release made after its request could be seen: a test that
    // saw the request and released it must not find it held still.
    quint64 releasesBefore;
    {
        std::lock_guard<std::mutex> lock(mutex);
        releasesBefore = releaseGeneration;
    }
    const Request request = record(req, listener);
    const QByteArray rangeHeader = request.header("range");
    const Reply reply = route(request, rangeHeader);
    // The delay sleeps without the lock, holding up only this connection's thread.
    if (reply.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    // Waits until releaseHeld() has been called since releasesBefore was read, or until stop()
    // runs. held lets a test see how many answers wait. A release made before this request arrived
    // does not free it.
    if (reply.hold) {
        std::unique_lock<std::mutex> lock(mutex);
        ++held;
        released.wait(lock, [&] { return stopping || releaseGeneration != releasesBefore; });
        --held;
    }
    // send() only sets up the response, and httplib writes it after handle() returns. The observer
    // may therefore run before the client has the body.
    send(reply, res, req.remote_port, request.path);
    // The observer is copied under the lock and called outside it, so it may call the service's
    // own locking methods.
    std::function<void(const Request&, int)> observe;
    {
        std::lock_guard<std::mutex> lock(mutex);
        observe = observer;
    }
    if (observe)
        observe(request, reply.status);
}

// Installs both listeners, binds them, runs each on its own thread and warms them up. A call while
// running returns true at once; a failed bind sets errorString() and returns false.
bool LoopbackWebService::start(int port)
{
    if (d->running)
        return true;
    d->install(d->main, 0);
    d->install(d->other, 1);
    // A port of zero or below binds any free port on 127.0.0.1.
    if (port > 0)
        d->mainPort = d->main.bind_to_port("127.0.0.1", port) ? port : -1;
    else
        d->mainPort = d->main.bind_to_any_port("127.0.0.1");
    if (d->mainPort <= 0) {
        d->error = port > 0 ? QStringLiteral("cannot bind 127.0.0.1:%1").arg(port)
                            : QStringLiteral("cannot bind 127.0.0.1");
        return false;
    }
    d->otherHost = QStringLiteral("127.0.0.2");
    d->otherPort = d->other.bind_to_any_port("127.0.0.2");
    if (d->otherPort <= 0) {
        d->otherHost = QStringLiteral("127.0.0.1");
        d->otherPort = d->other.bind_to_any_port("127.0.0.1");
    }
    if (d->otherPort <= 0) {
        d->error = QStringLiteral("cannot bind the second listener");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Cleared for a start after stop(), which left it set.
        d->stopping = false;
    }
    d->mainThread = std::thread([this] { d->main.listen_after_bind(); });
    d->otherThread = std::thread([this] { d->other.listen_after_bind(); });
    // Waits in 1 ms steps until both listeners run, so the warm-up requests below find them
    // listening.
    while (!d->main.is_running() || !d->other.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A first request of each kind to each listener, finished before any client's: what
    // httplib sets up on first use (its parsers' tables) is then in place.
    for (const auto& listener : {std::make_pair(QStringLiteral("127.0.0.1"), d->mainPort),
                                 std::make_pair(d->otherHost, d->otherPort)}) {
        httplib::Client client(listener.first.toStdString(), listener.second);
        // Range and Accept-Encoding headers and a JSON body take the warm-up through those parsing
        // paths. The warm-up header makes handle() answer "ready" without recording.
        const httplib::Headers headers{{kWarmUp, "1"}, {"Range", "bytes=0-1"}, {"Accept-Encoding", "gzip, deflate"}};
        client.Get("/", headers);
        client.Post("/", headers, "{}", "application/json");
    }
    d->running = true;
    return true;
}

// Sets stopping under the lock, then wakes every held or stalled answer so its thread can finish.
// Then it stops both listeners and joins their threads. Does nothing unless start() succeeded.
void LoopbackWebService::stop()
{
    if (!d->running)
        return;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->released.notify_all();
    d->main.stop();
    d->other.stop();
    if (d->mainThread.joinable())
        d->mainThread.join();
    if (d->otherThread.joinable())
        d->otherThread.join();
    d->running = false;
}

QString LoopbackWebService::errorString() const { return d->error; }
QString LoopbackWebService::baseUrl() const { return d->mainBaseUrl(); }
QString LoopbackWebService::otherHostBaseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(d->otherHost).arg(d->otherPort);
}
int LoopbackWebService::port() const { return d->mainPort; }

void LoopbackWebService::setRequireValidKey(bool require)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requireValidKey = require;
}

void LoopbackWebService::setSigningConstant(const QByteArray& constant)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->constant = constant;
}

// Appends to the path's queue; route() serves the first entry until its times run out, whatever
// the method.
void LoopbackWebService::scriptReply(const QString& path, const Reply& reply, int times)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->scripts[path].append(Script{reply, times});
}

void LoopbackWebService::clearScripts()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->scripts.clear();
}

// A later mount with the same method and path replaces the earlier one.
void LoopbackWebService::mount(const QByteArray& method, const QString& path, const Handler& handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->mounted.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, handler);
}

void LoopbackWebService::serveFile(const QString& path, const QByteArray& data, Misbehaviour mode)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->files.insert(path, ServedFile{data, mode});
}

// A path not yet served gets an entry with an empty body and this mode.
void LoopbackWebService::setFileMode(const QString& path, Misbehaviour mode)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->files[path].mode = mode;
}

// Empty when nothing is served at the path.
QByteArray LoopbackWebService::servedFile(const QString& path) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->files.value(path).data;
}

// Frees every answer held or stalled now, but not later ones: each waiter compares with the
// generation it read, and only a change wakes it.
void LoopbackWebService::releaseHeld()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        ++d->releaseGeneration;
    }
    d->released.notify_all();
}

int LoopbackWebService::heldCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->held;
}

QList<int> LoopbackWebService::stalledClientPorts() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->stalledClientPorts;
}

// The edit runs under the service's lock, so it must not call the service's other locking methods.
void LoopbackWebService::withCatalogue(const std::function<void(LoopbackCatalogue&)>& edit)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    edit(d->catalogue);
}

void LoopbackWebService::setRecording(bool record)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->recording = record;
}

void LoopbackWebService::setObserver(const std::function<void(const Request&, int)>& observer)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->observer = observer;
}

// Returns a copy, so a test can read it while requests keep arriving.
QList<LoopbackWebService::Request> LoopbackWebService::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->recorded;
}

QList<LoopbackWebService::Request> LoopbackWebService::requestsTo(const QString& path) const
{
    QList<Request> matching;
    for (const Request& request : requests()) {
        if (request.path == path)
            matching << request;
    }
    return matching;
}

// A plain GET of any URL with a 60-second read timeout. Returns the body only on status 200,
// otherwise the text "<not served>".
QByteArray LoopbackWebService::fetch(const QString& url)
{
    const QUrl parsed(url);
    httplib::Client client(parsed.host().toStdString(), parsed.port());
    client.set_read_timeout(60, 0);
    const auto res = client.Get(parsed.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString().c_str());
    return res && res->status == 200 ? QByteArray::fromStdString(res->body) : QByteArray("<not served>");
}

// An empty path counts all recorded requests.
int LoopbackWebService::requestCount(const QString& path) const
{
    return path.isEmpty() ? requests().size() : requestsTo(path).size();
}

// Polls every 5 ms and returns true once at least count requests to the path are recorded. Only
// recorded requests count, so with recording off it waits out the timeout unless enough were
// recorded before.
bool LoopbackWebService::waitForRequests(const QString& path, int count, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (requestCount(path) < count) {
        if (timer.elapsed() > timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

LoopbackWebService::EndlessSent LoopbackWebService::endlessSent(const QString& path) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->endless.value(path);
}

// Also resets the endless-stream tallies.
void LoopbackWebService::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->recorded.clear();
    d->endless.clear();
}
