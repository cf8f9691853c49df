// A hostile or broken web service on the loopback, through the hub: a list of far more
// records than asked, replies and pictures past their byte limits or sent without end, a
// picture that decodes to 20,000 x 20,000 pixels, an error status carrying JSON and numbers
// out of every integer's range, and lists, pictures and packages sent gzip or deflate
// encoded (bombs that inflate to a gigabyte) although the identity coding was asked for.
// pictures by the hundred that each announce the picture limit and then drip, served from as
// many ports at once. Each ends as a failed or bounded request, and the process stays small.
// Slow pictures hold back neither the pictures of other hosts nor the lists of their own.
#include "ActUpdateMangr.h"
#include "ActionPackagePath.h"
#include "CConfigs.h"
#include "DrippingPictures.h"
#include "HttpDownload.h"
#include "HttpTransfer.h"
#include "NelvoTest.h"
#include "PeakAllocation.h"
#include "ServicePicture.h"
#include "ServiceTestSupport.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include <zlib.h>

// Its peak memory is the point: freed blocks are not held back in AddressSanitizer's
// quarantine (256 MB by default), which would count as the client's. The program sets the
// quarantine itself, so that it holds however the test is started; ASAN_OPTIONS may still
// name other options (or this one) on top.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

namespace {

const QString kList = QStringLiteral("/vex/action/getListByPageForPc");
const QString kComments = QStringLiteral("/vex/comment/findNew");
const QString kEndlessPicture = QStringLiteral("/img/endless.png");
constexpr int kPageSize = 24;
// The request time-out of the hub: only a hang reaches it, however slowly a loaded
// sanitizer build reads the largest answer of a row (a picture up to its 32 MiB).
constexpr int kRequestTimeoutMs = 120000;
// Every event a row waits for comes within this bound, past the request time-out (which
// ends a request at the latest) and short of QtTest's own bound of a test function.
constexpr int kRowBoundMs = kRequestTimeoutMs + 30000;
// The request and idle time-outs of the rows whose slow pictures stay open while others'
// pictures and lists are waited for: past the bound of the row, so that the client never
// ends them first; the row cuts them off itself.
constexpr int kSlowRowTimeoutMs = 2 * kRowBoundMs;
// The request time-out of the row that shows it ending an answer that trickles in.
constexpr int kTrickleTimeoutMs = 3000;
// What the service sends at most to a reader held up while an answer without end streams
// in: far beyond any read-ahead (and the socket's buffers), so that an unbounded reader
// is seen taking it in.
constexpr qint64 kFlood = 64LL << 20;
// Where the service cuts off a body without end: a reader without bound is seen past every
// bound of the rows well before, and takes in no more than this.
constexpr qint64 kEndlessCutOff = 2 * kFlood;
// The pictures of one list that announce the picture limit each and then drip, each from a
// port of its own.
constexpr int kDrippingPictures = 100;
// The most pictures the client has on their way at once, and what it may set aside for
// them: a fixed total (the limit for each), far below what they announce together (3.2 GiB).
constexpr int kMostPicturesOpen = 12;
constexpr qint64 kDrippingPicturesPeak = (kMostPicturesOpen * 32LL + 96) << 20;
// The slow pictures asked for first, each from a port of its own (or from the service's
// own host), and the good pictures asked for after them.
constexpr int kSlowPictures = 6;
constexpr int kGoodPictures = 50;
// The whole run stays below this (the service's own copies of the replies included).
constexpr long kPeakLimitKb = 300 * 1024;

// Standard CRC-32 of PNG chunks (qChecksum gives CRC-16 only).
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + crc;
}

// A valid grey PNG of side x side pixels, all black: a few kilobytes that decode to
// side * side bytes or more.
QByteArray blackPng(int side)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(side), header.data());
    qToBigEndian<quint32>(quint32(side), header.data() + 4);
    header[8] = 1; // bit depth
    header[9] = 0; // grey
    QByteArray rows(qsizetype(side) * (1 + (side + 7) / 8), '\0'); // filter byte + bits per row
    // qCompress writes zlib's stream after a four-byte length of its own.
    const QByteArray data = qCompress(rows, 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) + chunk("IEND", {});
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

LoopbackWebService::Reply jsonReply(const QByteArray& body, int status = 200)
{
    LoopbackWebService::Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

using ServiceTest::itemsOf;

// `piece` repeated `times` over, in the HTTP content coding "gzip" or "deflate" (a zlib
// stream), compressed as it is read: a bomb of a gigabyte of zeros costs a megabyte.
QByteArray encoded(const QByteArray& piece, int times, const QByteArray& coding)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, coding == "gzip" ? MAX_WBITS + 16 : MAX_WBITS, 9,
                     Z_RLE)
        != Z_OK)
        return QByteArray();
    QByteArray out;
    char buffer[64 * 1024];
    for (int i = 0; i < times; ++i) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
        stream.avail_in = uInt(piece.size());
        const int flush = i + 1 == times ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, int(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

int callsWith(const QSignalSpy& spy, int requestId, int at = 0)
{
    int calls = 0;
    for (const QList<QVariant>& call : spy)
        calls += call.at(at).toInt() == requestId ? 1 : 0;
    return calls;
}

// The hub, with a hold on its transport's worker thread: a call queued to the worker that
// waits until the hold is released, as a long reply handler keeps the worker from its
// replies.
class HoldableHub : public CActUpdateMangr
{
public:
    class Hold
    {
    public:
        explicit Hold(QObject* worker) : m_gates(std::make_shared<Gates>())
        {
            // Shared with the call: it may run after a failed test has let the hold go.
            const std::shared_ptr<Gates> gates = m_gates;
            QMetaObject::invokeMethod(
                worker,
                [gates] {
                    gates->taken.release();
                    gates->released.acquire();
                },
                Qt::QueuedConnection);
        }
        ~Hold() { release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        // False when the worker did not take up the hold within timeoutMs.
        bool taken(int timeoutMs) { return m_gates->taken.tryAcquire(1, timeoutMs); }
        void release()
        {
            if (!m_released) {
                m_released = true;
                m_gates->released.release();
            }
        }

    private:
        struct Gates
        {
            QSemaphore taken;
            QSemaphore released;
        };
        std::shared_ptr<Gates> m_gates;
        bool m_released = false;
    };

    std::unique_ptr<Hold> holdWorker() { return std::make_unique<Hold>(m_pHttpTransfer); }
};

} // namespace

class TestHostileReplies : public QObject
{
    Q_OBJECT
private:
    LoopbackWebService m_service;
    HoldableHub* m_hub = nullptr;
    int m_hubTimeoutMs = 0;
    int m_hubIdleTimeoutMs = 0;
    QByteArray m_bomb; // a PNG of 20,000 x 20,000 pixels
    QMap<QByteArray, QByteArray> m_encodedBombs; // by coding: 1 GiB of zeros, encoded

    QString address(const QString& path) const { return m_service.baseUrl() + path; }
    // The hub, made anew when a row needs another request time-out (a hub reads it when it
    // is made).
    // A row may name an idle time-out of its own too (0: the setting's default).
    HoldableHub* hubWithRequestTimeout(int timeoutMs, int idleTimeoutMs = 0)
    {
        if (!m_hub || m_hubTimeoutMs != timeoutMs || m_hubIdleTimeoutMs != idleTimeoutMs) {
            delete m_hub;
            CIniConfig::getInstance()->storeValue("Replies/requestTimeoutMs", QString::number(timeoutMs));
            CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs",
                                                  idleTimeoutMs > 0 ? QString::number(idleTimeoutMs) : QString());
            m_hub = new HoldableHub;
            m_hubTimeoutMs = timeoutMs;
            m_hubIdleTimeoutMs = idleTimeoutMs;
        }
        return m_hub;
    }
    // A list of one action whose preview picture is served under path.
    QByteArray oneActionWithPicture(const QString& path) const
    {
        return compact({{"totalPage", 1},
                        {"models", QJsonArray{QJsonObject{{"actionId", 7}, {"actionHeadUrl", address(path)}}}}});
    }

private slots:
    void initTestCase()
    {
        m_bomb = blackPng(20000);
        QVERIFY2(m_bomb.size() < 256 * 1024, "the fixture should be a small file");
        for (const char* coding : {"gzip", "deflate"}) {
            m_encodedBombs[coding] = encoded(QByteArray(1 << 20, '\0'), 1024, coding);
            QVERIFY2(m_encodedBombs[coding].size() > 0 && m_encodedBombs[coding].size() < 2 << 20,
                     "a gigabyte that packs into a megabyte or so");
        }
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
    }

    void cleanupTestCase()
    {
        delete m_hub;
        CIniConfig::getInstance()->storeValue("Replies/requestTimeoutMs", QString());
        CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", QString());
    }

    void init() { ServiceTest::startAfresh(m_service); }
    void cleanup()
    {
        // A failed row may leave its request running: the next row gets a hub of its own.
        if (QTest::currentTestFailed()) {
            delete m_hub;
            m_hub = nullptr;
        }
    }

    void hostileRepliesEndBounded_data();
    void hostileRepliesEndBounded();
    void picturesAreReadWithinTheirBound();
    void encodedBodiesAreRefused_data();
    void encodedBodiesAreRefused();
};

void TestHostileReplies::hostileRepliesEndBounded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("items");  // actions reported for the list request
    QTest::addColumn<int>("totals"); // SigTotalPage for it
    QTest::addColumn<bool>("failed"); // the query reported as failed (SigQueryFailed)
    QTest::addColumn<QString>("logged"); // empty: either end may be logged

    QTest::newRow("100,000 records for a page of 24") << "records" << kPageSize << 1 << false
                                                      << "99976 records beyond the 24 asked for were ignored";
    QTest::newRow("a 5 MiB list reply") << "json" << 0 << 0 << true << "reply refused: more than 4194304 bytes";
    QTest::newRow("a 5 MiB list reply without a length") << "chunked json" << 0 << 0 << true
                                                         << "reply refused: more than 4194304 bytes";
    // Sent until the client goes away: each is read as it arrives, cut off at its limit,
    // and its connection closed.
    QTest::newRow("a list reply without end or length") << "endless json" << 0 << 0 << true
                                                        << "reply refused: more than 4194304 bytes";
    // While its reader is held up, the client takes in no more than its read-ahead: the
    // service stalls and gives up writing (the reply then ends cut off, or refused when
    // the socket's buffers held more than its limit).
    QTest::newRow("a comment page without end or length, its reader held up")
        << "endless comments" << 0 << 0 << false << QString();
    QTest::newRow("a list reply that drips in a byte at a time")
        << "dripping json" << 0 << 0 << true << QStringLiteral("did not end within %1 ms").arg(kTrickleTimeoutMs);
    QTest::newRow("a 40 MiB picture") << "picture" << 2 << 1 << false << "reply refused: more than 33554432 bytes";
    QTest::newRow("a picture without end or length") << "endless picture" << 2 << 1 << false
                                                     << "reply refused: more than 33554432 bytes";
    // Chunked, its body half of what its length announces: Qt ends it without an error.
    QTest::newRow("a picture that ends short of the length it announces")
        << "short picture" << 2 << 1 << false << "HttpRequestPreviewImage ended after";
    QTest::newRow("a picture of 20,000 x 20,000 pixels") << "bomb" << 2 << 1 << false
                                                         << "the picture declares more than";
    // Each action reported, then again without its picture, once the picture is cut off.
    QTest::newRow("100 pictures on as many ports, each announcing the limit and dripping")
        << "dripping pictures" << 2 * kDrippingPictures << 1 << false << QString();
    // The good pictures are all stored while the slow ones are still on their way; then
    // the slow ones are cut off and their actions reported again without them.
    QTest::newRow("6 pictures dripping a byte a second from 6 ports, asked before 50 good ones")
        << "slow ports dripping" << kSlowPictures + kGoodPictures + kSlowPictures << 1 << false << QString();
    QTest::newRow("6 pictures sending their headers and then nothing from 6 ports, asked before 50 good ones")
        << "slow ports headers only" << kSlowPictures + kGoodPictures + kSlowPictures << 1 << false << QString();
    QTest::newRow("6 silent pictures on 6 ports, asked before 50 good ones")
        << "slow ports silent" << kSlowPictures + kGoodPictures + kSlowPictures << 1 << false << QString();
    // Another list from the same host is answered while they are on their way.
    QTest::newRow("6 silent pictures from the host of the lists")
        << "slow pictures beside the lists" << kSlowPictures << 1 << false << QString();
    QTest::newRow("status 500 with a JSON list") << "500" << 0 << 0 << true << "answered with HTTP status 500";
    QTest::newRow("numbers out of range") << "numbers" << 1 << 1 << false << "HandleActionListData";
}

void TestHostileReplies::hostileRepliesEndBounded()
{
    QFETCH(QString, kind);
    QFETCH(int, items);
    QFETCH(int, totals);
    QFETCH(bool, failed);
    QFETCH(QString, logged);

    LoopbackWebService::Reply reply;
    // Five bytes each, a tenth of a second apart, then cut off.
    std::optional<DrippingPictures> dripping;
    if (kind == "dripping pictures") {
        dripping.emplace(kDrippingPictures, HttpTransfer::kDefaultPictureReplyLimit, 100, 5);
        QVERIFY2(dripping->start(), qPrintable(dripping->errorString()));
        QJsonArray models;
        for (int i = 0; i < kDrippingPictures; ++i)
            models.append(QJsonObject{{"actionId", i + 1}, {"actionHeadUrl", dripping->url(i)}});
        reply = jsonReply(compact({{"totalPage", 1}, {"models", models}}));
    } else if (kind.startsWith("slow ports")) {
        // Until cut off below: the row's verdict comes first.
        const DrippingPictures::Pace pace = kind == "slow ports silent"         ? DrippingPictures::Pace::Silent
                                            : kind == "slow ports headers only" ? DrippingPictures::Pace::HeadersOnly
                                                                                : DrippingPictures::Pace::Drips;
        dripping.emplace(kSlowPictures, HttpTransfer::kDefaultPictureReplyLimit, 1000, std::numeric_limits<int>::max(),
                         pace);
        QVERIFY2(dripping->start(), qPrintable(dripping->errorString()));
        QJsonArray models;
        for (int i = 0; i < kSlowPictures; ++i)
            models.append(QJsonObject{{"actionId", i + 1}, {"actionHeadUrl", dripping->url(i)}});
        for (int i = 0; i < kGoodPictures; ++i) {
            const QString path = QStringLiteral("/img/good%1.png").arg(i);
            m_service.serveFile(path, blackPng(8));
            models.append(QJsonObject{{"actionId", 100 + i}, {"actionHeadUrl", address(path)}});
        }
        reply = jsonReply(compact({{"totalPage", 1}, {"models", models}}));
    } else if (kind == "slow pictures beside the lists") {
        QJsonArray models;
        for (int i = 0; i < kSlowPictures; ++i) {
            const QString path = QStringLiteral("/img/slow%1.png").arg(i);
            m_service.serveFile(path, blackPng(8), LoopbackWebService::Silent);
            models.append(QJsonObject{{"actionId", i + 1}, {"actionHeadUrl", address(path)}});
        }
        reply = jsonReply(compact({{"totalPage", 1}, {"models", models}}));
    } else if (kind == "records") {
        // The first records name pictures; the rest are as small as a record gets. Written
        // as text: a QJsonArray of them would cost the test more than the client.
        QByteArray body = R"({"totalPage":4167,"models":[)";
        for (int i = 1; i <= 100000; ++i) {
            if (i > 1)
                body += ',';
            if (i <= 30) {
                const QString path = QStringLiteral("/img/p%1.png").arg(i);
                m_service.serveFile(path, blackPng(4));
                body += compact({{"actionId", i}, {"actionHeadUrl", address(path)}});
            } else {
                body += R"({"actionId":)" + QByteArray::number(i) + '}';
            }
        }
        reply = jsonReply(body + "]}");
    } else if (kind == "json" || kind == "chunked json") {
        const QJsonObject action{{"actionId", 1}, {"actionName", QString(5 * 1024 * 1024, QLatin1Char('x'))}};
        reply = jsonReply(compact({{"totalPage", 1}, {"models", QJsonArray{action}}}));
        reply.chunked = kind == "chunked json";
        reply.pieces = 64;
    } else if (kind == "picture") {
        m_service.serveFile("/img/huge.png", QByteArray(40 * 1024 * 1024, 'p'));
        reply = jsonReply(oneActionWithPicture("/img/huge.png"));
    } else if (kind.startsWith("endless")) {
        LoopbackWebService::Reply endless = jsonReply(QByteArray(64 * 1024, ' '));
        endless.endless = true;
        endless.endlessCutOff = kEndlessCutOff;
        endless.hold = true; // answered once the worker has sent the request (below)
        if (kind == "endless picture") {
            endless.contentType = "image/png";
            m_service.scriptReply(kEndlessPicture, endless, 1);
            reply = jsonReply(oneActionWithPicture(kEndlessPicture));
        } else {
            reply = endless;
        }
    } else if (kind == "dripping json") {
        // A good list, a byte every half second: never idle, yet a minute long, far beyond
        // the row's request time-out.
        reply = jsonReply(compact({{"totalPage", 1}, {"models", QJsonArray{QJsonObject{{"actionId", 5}}}}}));
        reply.body += QByteArray(120 - reply.body.size(), ' ');
        reply.chunked = true;
        reply.pieces = reply.body.size();
        reply.trickleMs = 500;
    } else if (kind == "short picture") {
        const QByteArray png = blackPng(64);
        LoopbackWebService::Reply picture;
        picture.contentType = "image/png";
        picture.body = png.left(png.size() / 2);
        picture.chunked = true;
        picture.headers.insert("Content-Length", QByteArray::number(png.size()));
        m_service.scriptReply("/img/short.png", picture, 1);
        reply = jsonReply(oneActionWithPicture("/img/short.png"));
    } else if (kind == "bomb") {
        m_service.serveFile("/img/bomb.png", m_bomb);
        reply = jsonReply(oneActionWithPicture("/img/bomb.png"));
    } else if (kind == "500") {
        reply = jsonReply(compact({{"totalPage", 1}, {"models", QJsonArray{QJsonObject{{"actionId", 3}}}}}), 500);
    } else if (kind == "numbers") {
        reply = jsonReply(R"({"totalPage":1e300,"count":-1e297,"models":[{"actionId":-1e297,"actionSonType":1e300,)"
                          R"("schemeId":4294967296,"userId":-2147483649,"actionStatus":1e19,"actionTime":1e300,)"
                          R"("actionDate":-1e297,"actionSize":"1e300","actionDownloadTime":1e300,)"
                          R"("actionCommentTime":18446744073709551616,"actionPraiseTime":9e18,"hostSum":1e20}]})");
    }
    const QString path = kind == "endless comments" ? kComments : kList;
    m_service.scriptReply(path, reply, 1);
    const bool slowPictures = kind.startsWith("slow");
    HoldableHub* const hub =
        hubWithRequestTimeout(kind == "dripping json" ? kTrickleTimeoutMs : slowPictures ? kSlowRowTimeoutMs : kRequestTimeoutMs,
                              slowPictures ? kSlowRowTimeoutMs : 0);

    // Ended before the figures are told, which it would keep to itself.
    std::optional<ServiceTest::LogCapture> log(std::in_place);
    QSignalSpy reported(hub, &CActUpdateMangr::SigItemDate);
    QSignalSpy pages(hub, &CActUpdateMangr::SigTotalPage);
    QSignalSpy counts(hub, &CActUpdateMangr::sigRecordCount);
    QSignalSpy finished(hub, &CActUpdateMangr::sigUploadActionResponse);
    QSignalSpy failures(hub, &CActUpdateMangr::SigQueryFailed);
    QSignalSpy stored(hub, &CActUpdateMangr::SigItemUpdate);
    PeakAllocation peak;
    const QDeadlineTimer rowBound(kRowBoundMs);
    const auto left = [&rowBound] { return int(qMax<qint64>(0, rowBound.remainingTime())); };
    const int pageSize = dripping ? kDrippingPictures : kPageSize;
    QElapsedTimer asked;
    asked.start();
    qint64 goodStoredMs = -1;
    const int id = path == kComments ? hub->queryActionComment(7, 1, -1) : hub->QueryActList(0, 0, 1, pageSize, -1, 0);
    const bool endless = kind.startsWith("endless");
    const QString endlessPath = kind == "endless picture" ? kEndlessPicture : path;
    if (endless) {
        // An answer without end goes out once the worker, held by a call queued after the
        // request it sent, has come back from sending it: the request's read-ahead is in
        // force then, however long the machine's load keeps the worker from its next step.
        QVERIFY(QTest::qWaitFor([&] { return m_service.heldCount() == 1; }, left()));
        const std::unique_ptr<HoldableHub::Hold> hold = hub->holdWorker();
        QVERIFY(hold->taken(left()));
        const bool readerHeldUp = kind == "endless comments";
        if (!readerHeldUp)
            hold->release();
        m_service.releaseHeld();
        if (readerHeldUp) {
            // Held up while the answer streams in, until the service has sent a flood or
            // cannot send any more.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const LoopbackWebService::EndlessSent sending = m_service.endlessSent(endlessPath);
                    return sending.bytes >= kFlood || sending.ended != 0;
                },
                left()));
            const qint64 sent = m_service.endlessSent(endlessPath).bytes;
            QVERIFY2(sent < kFlood, qPrintable(QStringLiteral("%1 MiB went out to a reader held up").arg(sent >> 20)));
        }
    }
    QVERIFY(QTest::qWaitFor([&] { return callsWith(finished, id, 1) >= 1; }, left()));
    QDeadlineTimer reportsBound = rowBound;
    if (kind.startsWith("slow ports")) {
        // Every good picture stored while none of the slow ones has ended: each slow action
        // is still reported once.
        QVERIFY2(QTest::qWaitFor([&] { return stored.count() >= kGoodPictures; }, left()),
                 qPrintable(QStringLiteral("%1 good pictures stored").arg(stored.count())));
        goodStoredMs = asked.elapsed();
        QCOMPARE(QDir(CConfigs::getLocalPreviewImgDir()).entryList(QDir::Files).size(), kGoodPictures);
        const QList<ActItemData> listed = itemsOf(reported, id);
        for (int i = 0; i < kSlowPictures; ++i) {
            const int slowId = i + 1;
            QCOMPARE(std::count_if(listed.begin(), listed.end(),
                                   [slowId](const ActItemData& item) { return item.actionId == slowId; }),
                     1);
        }
        QCOMPARE(dripping->answered(), kSlowPictures);
        dripping->stop();
    } else if (kind == "slow pictures beside the lists") {
        // Another list of the same host, while its pictures are on their way.
        m_service.scriptReply(kList, jsonReply(compact({{"totalPage", 1}, {"models", QJsonArray{QJsonObject{{"actionId", 50}}}}})), 1);
        QVERIFY(QTest::qWaitFor([&] { return m_service.heldCount() > 0; }, left()));
        const int second = hub->QueryActList(0, 0, 1, kPageSize, -1, 0);
        QVERIFY(QTest::qWaitFor([&] { return callsWith(finished, second, 1) >= 1; }, left()));
        QCOMPARE(callsWith(failures, second), 0);
        QCOMPARE(itemsOf(reported, second).size(), 1);
        QCOMPARE(stored.count(), 0);
        // Each picture is answered once a release follows its request.
        QVERIFY(QTest::qWaitFor(
            [&] {
                m_service.releaseHeld();
                return stored.count() == kSlowPictures;
            },
            left()));
    } else if (dripping) {
        // A picture waits for its turn, and its request time-out runs from there: once all
        // were asked for, the bound of every event of a row holds from then on.
        QVERIFY2(QTest::qWaitFor([&] { return dripping->answered() >= kDrippingPictures; }, left()),
                 qPrintable(QStringLiteral("%1 pictures asked for").arg(dripping->answered())));
        reportsBound.setRemainingTime(kRowBoundMs);
    }
    if (!QTest::qWaitFor([&] { return itemsOf(reported, id).size() == items; },
                         int(qMax<qint64>(0, reportsBound.remainingTime()))))
        QCOMPARE(itemsOf(reported, id).size(), items);
    if (!logged.isEmpty()) // logged before the events waited for above
        QTRY_VERIFY_WITH_TIMEOUT(log->contains(logged), 10000);
    QCOMPARE(callsWith(pages, id), totals);
    QCOMPARE(callsWith(failures, id), failed ? 1 : 0);

    if (kind == "records") {
        // Two pictures per record read at most, and the log line is logged once.
        int logLines = 0;
        for (const QString& line : log->lines())
            logLines += line.contains("records beyond") ? 1 : 0;
        QCOMPARE(logLines, 1);
        QVERIFY(m_service.requestCount() <= 1 + 2 * kPageSize);
    }
    // The client hangs up once it has refused the reply (checked below, after what went
    // out: a reader without bound is cut off by the service instead).
    if (endless && !QTest::qWaitFor(
            [&] {
                const LoopbackWebService::EndlessSent sending = m_service.endlessSent(endlessPath);
                return sending.ended == 1 || sending.bytes >= kEndlessCutOff;
            },
            left()))
        QFAIL("the client neither hung up nor took in all the service sends");
    const long long grown = peak.stop();
    if (kind == "picture" || kind == "bomb" || kind == "endless picture" || kind == "short picture") {
        // Reported with its picture, then again without: the picture is not kept.
        QVERIFY(QTest::qWaitFor([&] { return callsWith(finished, id, 1) >= 2; }, left()));
        QCOMPARE(QDir(CConfigs::getLocalPreviewImgDir()).entryList(QDir::Files), QStringList());
        m_service.serveFile("/img/huge.png", QByteArray());
    }
    if (kind == "numbers") {
        QCOMPARE(pages.last().at(1).toInt(), 0);
        QCOMPARE(counts.last().at(1).toInt(), 0);
        const ActItemData item = itemsOf(reported, id).first();
        const QList<qint64> numbers{item.actionId,           item.actionSonType,   item.schemeId,
                                    item.userId,             item.actionStatus,    item.actionTime,
                                    item.actionSize,         item.actionDownloadTime, item.actionCommentTime,
                                    item.hostSum};
        for (const qint64 number : numbers)
            QCOMPARE(number, qint64(0));
        QCOMPARE(item.actionPraiseTime, qint64(9000000000000000000LL));
        // An unreadable date reads as 0: the epoch.
        QCOMPARE(item.actionDate, QDateTime::fromSecsSinceEpoch(0).toString("yyyy-MM-dd hh:mm:ss"));
    }
    // No reply is logged whole.
    for (const QString& line : log->lines())
        QVERIFY2(line.size() < 8 * 1024, qPrintable(line.left(200)));
    log.reset();
    if (goodStoredMs >= 0)
        qInfo("%s: the good pictures stored %lld ms after the list was asked for", QTest::currentDataTag(),
              goodStoredMs);
    if (dripping && !slowPictures) {
        // Every picture was asked for, and what was set aside for them stayed within a fixed
        // total, not the limit for each picture open.
        qInfo("%s: peak heap above the start %lld MiB, at most %d pictures open at once", QTest::currentDataTag(),
              grown >> 20, dripping->mostOpenAtOnce());
        // (A request Qt sent again, its connection closed before it read the answer, is
        // answered twice.)
        QVERIFY2(dripping->answered() >= kDrippingPictures, qPrintable(QString::number(dripping->answered())));
        QVERIFY2(dripping->mostOpenAtOnce() <= kMostPicturesOpen,
                 qPrintable(QStringLiteral("%1 open at once").arg(dripping->mostOpenAtOnce())));
        QVERIFY2(grown < kDrippingPicturesPeak, qPrintable(QStringLiteral("peak %1 MiB").arg(grown >> 20)));
        QCOMPARE(QDir(CConfigs::getLocalPreviewImgDir()).entryList(QDir::Files), QStringList());
    }
    if (endless) {
        // What went out stays far below what an unbounded reader takes in, and so does the
        // heap.
        const qint64 sent = m_service.endlessSent(endlessPath).bytes;
        qInfo("%s: %lld MiB sent, peak heap above the start %lld MiB", QTest::currentDataTag(), sent >> 20,
              grown >> 20);
        const bool picture = kind == "endless picture";
        QVERIFY2(sent < (picture ? kFlood : 32LL << 20), qPrintable(QStringLiteral("%1 MiB sent").arg(sent >> 20)));
        QVERIFY2(grown < (picture ? 112LL : 32LL) << 20, qPrintable(QStringLiteral("peak %1 MiB").arg(grown >> 20)));
        QCOMPARE(m_service.endlessSent(endlessPath).ended, 1);
    }
    QVERIFY2(NelvoTest::peakResidentKiB() < kPeakLimitKb, qPrintable(QStringLiteral("peak %1 KiB").arg(NelvoTest::peakResidentKiB())));
}

void TestHostileReplies::picturesAreReadWithinTheirBound()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString bomb = folder.filePath("bomb.png");
    QFile file(bomb);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(m_bomb) > 0);
    file.close();
    QVERIFY(ServicePicture::read(bomb).isNull());
    QVERIFY(ServicePicture::read(bomb, QSize(60, 40)).isNull());

    const QString picture = folder.filePath("picture.png");
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(picture));
    QCOMPARE(ServicePicture::read(picture).size(), QSize(300, 200));
    const QImage thumbnail = ServicePicture::read(picture, QSize(60, 40));
    QCOMPARE(thumbnail.size(), QSize(60, 40));
    QCOMPARE(thumbnail.pixelColor(30, 20), QColor(Qt::darkCyan));
    QVERIFY2(NelvoTest::peakResidentKiB() < kPeakLimitKb, qPrintable(QStringLiteral("peak %1 KiB").arg(NelvoTest::peakResidentKiB())));
}

void TestHostileReplies::encodedBodiesAreRefused_data()
{
    QTest::addColumn<QString>("target"); // what is asked for: "list", "picture" or "package"
    QTest::addColumn<QByteArray>("coding");
    QTest::addColumn<bool>("bomb"); // 1 GiB of zeros, else a small body that is good once inflated
    for (const char* target : {"list", "picture", "package"}) {
        for (const char* coding : {"gzip", "deflate"})
            QTest::newRow(qPrintable(QStringLiteral("a %1 %2 bomb of 1 GiB").arg(coding, target)))
                << QString(target) << QByteArray(coding) << true;
    }
    QTest::newRow("a good list sent gzip encoded") << "list" << QByteArray("gzip") << false;
}

// Asked for as it is, a body that comes encoded all the same is refused unread: a list
// fails, a picture is not stored (its action is reported again without it), a package
// writes nothing. The encoded bytes are never inflated, so the heap stays small.
void TestHostileReplies::encodedBodiesAreRefused()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, coding);
    QFETCH(bool, bomb);
    QVERIFY2(PeakAllocation::isAvailable(), "this build cannot count its allocations");
    const QString path = target == "list" ? kList : target == "picture" ? QStringLiteral("/img/encoded.png")
                                                                          : QStringLiteral("/p/encoded.zip");
    LoopbackWebService::Reply encodedReply;
    encodedReply.contentType = target == "list" ? "application/json" : "application/octet-stream";
    encodedReply.headers.insert("Content-Encoding", coding);
    encodedReply.body = bomb ? m_encodedBombs.value(coding)
                             : encoded(compact({{"totalPage", 1}, {"models", QJsonArray{QJsonObject{{"actionId", 5}}}}}),
                                       1, coding);
    m_service.scriptReply(path, encodedReply, 1);
    if (target == "picture")
        m_service.scriptReply(kList, jsonReply(oneActionWithPicture(path)), 1);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    long long grown = 0;
    bool refusalLogged = false;
    {
        ServiceTest::LogCapture log; // keeps the client's lines (and the test's own) to itself
        PeakAllocation peak;
        if (target == "package") {
            HttpDownload worker(folder.path());
            ActItemData item;
            item.actionId = 61;
            item.actionPath = address(path);
            QCOMPARE(worker.DownloadAction(item), 0);
            QTRY_VERIFY_WITH_TIMEOUT(!worker.isDownloading(61), 60000);
            QVERIFY(!QFileInfo::exists(actionPackagePath(folder.path(), item.actionPath, 61).file));
        } else {
            CActUpdateMangr* const hub = hubWithRequestTimeout(kRequestTimeoutMs);
            QSignalSpy reported(hub, &CActUpdateMangr::SigItemDate);
            QSignalSpy failures(hub, &CActUpdateMangr::SigQueryFailed);
            QSignalSpy finished(hub, &CActUpdateMangr::sigUploadActionResponse);
            const int id = hub->QueryActList(0, 0, 1, kPageSize, -1, 0);
            if (target == "list") {
                QTRY_COMPARE_WITH_TIMEOUT(callsWith(failures, id), 1, 60000);
                QCOMPARE(itemsOf(reported, id).size(), 0);
            } else {
                // Reported with its picture's path, then again without the picture.
                QTRY_COMPARE_WITH_TIMEOUT(itemsOf(reported, id).size(), 2, 60000);
                QTRY_VERIFY_WITH_TIMEOUT(callsWith(finished, id, 1) >= 2, 60000);
                QCOMPARE(callsWith(failures, id), 0);
                QCOMPARE(QDir(CConfigs::getLocalPreviewImgDir()).entryList(QDir::Files), QStringList());
            }
        }
        grown = peak.stop();
        refusalLogged = QTest::qWaitFor(
            [&] { return log.contains(QStringLiteral("came encoded (%1)").arg(QString(coding))); }, 10000);
    }
    qInfo("%s: peak heap above the start: %lld KiB", QTest::currentDataTag(), grown >> 10);
    QVERIFY2(grown < 32LL << 20, qPrintable(QStringLiteral("peak %1 KiB").arg(grown >> 10)));
    QVERIFY(refusalLogged);
    const QList<LoopbackWebService::Request> asked = m_service.requestsTo(path);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().header("accept-encoding"), QByteArray("identity"));
}

NELVO_TEST_MAIN(TestHostileReplies)
#include "tst_hostilereplies.moc"
