#pragma once
// LoopbackWebService: the maker's web service, played in-process on 127.0.0.1 over real
// HTTP/1.1 (cpp-httplib) for the client's tests, its benchmarks and tools/sample-service.
//
//   LoopbackWebService service(signingConstant);   // the constant requestKey is checked with
//   service.start();                               // ephemeral ports; false + errorString()
//   g_sServer = service.baseUrl();                 // "http://127.0.0.1:<port>"
//
// What it answers, in this order of precedence for each request:
//   1. a reply scripted for the path (scriptReply): status, body, delay, pieces, chunked
//      transfer without a length, hold until released, slow trickle, reset mid-stream,
//      stall mid-stream, a chunked body without end, extra headers (a redirect or a
//      Content-Encoding, say);
//   2. a handler mounted for the method and path (mount) - other helpers extend the
//      service this way from their own files (cloud store, uploads, rankings ...);
//   3. a file served by GET (serveFile), with Range support (206 + Content-Range) and the
//      misbehaviours of Misbehaviour;
//   4. the catalogue (LoopbackCatalogue): every endpoint of the service under "/vex";
//   5. otherwise 404.
//
// Every request is recorded (method, path, query, headers, raw body - multipart bodies
// too -, parsed JSON or multipart form, whether its requestKey was valid, which listener
// took it). A second listener on another host (127.0.0.2 where it can bind, else another
// port of 127.0.0.1) serves the same routes, for cross-host redirects: otherHostBaseUrl().
//
// Thread-safe: handlers run on the server's threads; every public function may be called
// from any thread.

#include "LoopbackCatalogue.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class LoopbackWebService
{
public:
    struct Request
    {
        QByteArray method;
        QString path;
        QString query;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;                     // raw, as received
        bool isJson = false;
        QJsonObject json;
        QMap<QString, QByteArray> form;       // multipart fields by name (file parts: content)
        QMap<QString, QString> fileNames;     // multipart file parts: field name to file name
        bool hasRequestKey = false;
        bool keyValid = false;
        int listener = 0;                     // 0 the main one, 1 the other host

        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QMap<QByteArray, QByteArray> headers;
        int delayMs = 0;          // wait before answering
        int pieces = 1;           // with a length, sent in this many writes
        bool chunked = false;     // Transfer-Encoding: chunked, no Content-Length
        int trickleMs = 0;        // pause between pieces
        bool hold = false;        // answer only after releaseHeld() (or stop)
        // Announce the whole length (chunked: announce none), send half, drop the connection.
        bool resetMidStream = false;
        // Announce the whole length, send half, then nothing until releaseHeld() (or stop).
        bool stallMidStream = false;
        // When set, the body is this file, read as it is sent: a large body costs the
        // service no memory (the other body fields are then ignored, but for chunked).
        QString bodyFile;
        // Chunked, no length: body sent over and over without end, until writing fails
        // (the client closed the connection, or read nothing for the service's write
        // time-out) or the service stops. What went out is told by endlessSent().
        bool endless = false;
        // An endless body is cut off (the connection dropped) once this many bytes of it went
        // out; 0: never. Keeps a client that takes in everything from growing on and on.
        qint64 endlessCutOff = 0;
    };
    using Handler = std::function<Reply(const Request&)>;

    enum Misbehaviour {
        Normal,
        IgnoreRange,          // 200 with the whole file whatever Range asks
        WrongContentRange,    // 206 whose Content-Range starts one byte after the asked offset
        ResetMidStream,       // the whole length announced, half sent, connection dropped
        Html404,              // 404 with an HTML page
        ChunkedWithoutLength, // chunked transfer, no Content-Length
        RedirectToOtherHost,  // 302 to the same path on the other host
        Silent,               // takes the request and answers nothing until releaseHeld() (or stop)
        StallMidStream,       // the whole length announced, half sent, then nothing until released
        ChunkedResetMidStream, // chunked transfer, no Content-Length, half sent, connection dropped
        RangeShortOfTotal,    // 206 whose Content-Range names a total 1000 bytes beyond the file
    };

    explicit LoopbackWebService(const QByteArray& signingConstant = QByteArray());
    ~LoopbackWebService();
    LoopbackWebService(const LoopbackWebService&) = delete;
    LoopbackWebService& operator=(const LoopbackWebService&) = delete;

    // port 0: an ephemeral port; another number: that port of 127.0.0.1 (false when it is
    // taken). The second listener always takes an ephemeral port.
    bool start(int port = 0);
    void stop();
    QString errorString() const;
    QString baseUrl() const;          // "http://127.0.0.1:<port>"
    QString otherHostBaseUrl() const; // the second listener
    int port() const;

    // JSON requests whose requestKey does not match the constant get 403 (default on).
    void setRequireValidKey(bool require);
    void setSigningConstant(const QByteArray& constant);

    // Scripted replies: the next `times` requests to path (-1: all) get reply.
    void scriptReply(const QString& path, const Reply& reply, int times = -1);
    void clearScripts();
    // Extension point: method "GET" or "POST" (or "*"), an exact path, or a prefix ending
    // in "*" ("/mkblk/*") that exact paths win over.
    void mount(const QByteArray& method, const QString& path, const Handler& handler);
    // Files served by GET under path.
    void serveFile(const QString& path, const QByteArray& data, Misbehaviour mode = Normal);
    void setFileMode(const QString& path, Misbehaviour mode);
    QByteArray servedFile(const QString& path) const;

    // Held replies go out.
    void releaseHeld();
    int heldCount() const;
    // The client ports of the connections whose reply now stalls mid-stream: its headers and
    // the first half of its body are written, the rest waits for releaseHeld().
    QList<int> stalledClientPorts() const;

    // The catalogue the "/vex" endpoints answer from; edit it under its lock.
    void withCatalogue(const std::function<void(LoopbackCatalogue&)>& edit);

    // Recording (on by default). A service that runs for hours turns it off, so that the
    // requests it has seen do not pile up.
    void setRecording(bool record);
    // Called after each answer, on the server's thread, with the request and its status.
    void setObserver(const std::function<void(const Request&, int status)>& observer);
    QList<Request> requests() const;
    QList<Request> requestsTo(const QString& path) const;
    int requestCount(const QString& path = QString()) const;

    // The endless replies (Reply::endless) to a path since clearRequests(): the body bytes
    // written to them, and how many ended because writing failed (the client closed the
    // connection, or took nothing for the service's write time-out of 5 s).
    struct EndlessSent
    {
        qint64 bytes = 0;
        int ended = 0;
    };
    EndlessSent endlessSent(const QString& path) const;

    // The body a plain GET of url is answered with (status 200), or "<not served>". Any
    // server will do; it waits up to a minute for a slow answer.
    static QByteArray fetch(const QString& url);
    // Waits (polling, no event loop needed) until path has seen count requests.
    bool waitForRequests(const QString& path, int count, int timeoutMs) const;
    void clearRequests();

    // The request key the service expects for a request time.
    static QString expectedKey(const QString& requestTime, const QByteArray& constant);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
