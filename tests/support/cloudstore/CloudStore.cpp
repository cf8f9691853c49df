/*
 * An in-memory object store that answers the HTTP routes of a block upload. mkblk keeps a block
 * body under a new ctx name; mkfile joins named blocks into an object whose key the upload token's
 * scope must name; batch deletes objects under a management signature; GET reads an object back.
 * answer() routes a request; mount() and CloudStoreServer feed it httplib requests. One mutex
 * guards the blocks, the objects and the controls that make block or file requests fail or wait
 * (rejectBlock, rejectMakeFile, holdBlocks and release). CloudStoreServer serves the store from
 * its own thread on a loopback port and can pace the intake of block bodies.
 */
#include "CloudStore.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>

namespace {

const auto kB64Url = QByteArray::Base64UrlEncoding;

QByteArray b64url(const QByteArray& bytes)
{
    return bytes.toBase64(kB64Url);
}

// Strict decoding: text that does not survive a round trip is not ours.
bool fromB64url(const std::string& text, QByteArray& out)
{
    const QByteArray in = QByteArray::fromStdString(text);
    out = QByteArray::fromBase64(in, kB64Url);
    return !in.isEmpty() && b64url(out) == in;
}

// HMAC-SHA1 of data under the secret key, in base64url, as both token kinds carry it.
QByteArray sign(const std::string& secretKey, const QByteArray& data)
{
    return b64url(QMessageAuthenticationCode::hash(data, QByteArray::fromStdString(secretKey),
                                                   QCryptographicHash::Sha1));
}

std::string json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Empty parts are kept: "a,,b" gives three parts and "" gives one empty part.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// At most 15 digits keeps the value below 10^15, so it cannot overflow size_t.
bool toSize(const std::string& digits, size_t& value)
{
    if (digits.empty() || digits.size() > 15)
        return false;
    value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + size_t(c - '0');
    }
    return true;
}

} // namespace

CloudStore::CloudStore(std::string accessKey, std::string secretKey, std::string bucket)
    : m_accessKey(std::move(accessKey))
    , m_secretKey(std::move(secretKey))
    , m_bucket(std::move(bucket))
{
}

// Wakes any block request held in onBlock so that its wait ends.
CloudStore::~CloudStore()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closing = true;
    m_holdChanged.notify_all();
}

namespace {

CloudStore::Answer refusal(int status, const std::string& text)
{
    CloudStore::Answer out;
    out.status = status;
    out.body = json(QJsonObject{{"error", QString::fromStdString(text)}});
    return out;
}

// regex_match needs the whole path to match, so "/mkblk/12x" is no block route.
const std::regex kBlockRoute(R"(/mkblk/(\d+))");
const std::regex kMakeFileRoute(R"(/mkfile/(\d+)/key/([A-Za-z0-9_=-]+))");
const std::regex kObjectRoute(R"(/(.+))");
// The keys the cloud handle makes: "<user id>/<action id>.<suffix>".
const char kObjectKeyShape[] = R"(/(-?\d+/\d+\.[^/]*))";

} // namespace

// Returns false only when no route matches. A refused request still returns true, and its failure
// is in out.status.
bool CloudStore::answer(const std::string& method, const std::string& path, const std::string& authorization,
                        const std::string& body, Answer& out)
{
    std::smatch match;
    if (method == "POST" && std::regex_match(path, match, kBlockRoute))
        onBlock(match[1].str(), authorization, body, out);
    else if (method == "POST" && std::regex_match(path, match, kMakeFileRoute))
        onMakeFile(match[1].str(), match[2].str(), authorization, body, out);
    else if (method == "POST" && path == "/batch")
        onBatch(path, authorization, body, out);
    else if (method == "GET" && std::regex_match(path, match, kObjectRoute))
        onGet(match[1].str(), out);
    else {
        out = refusal(404, "no such route");
        return false;
    }
    return true;
}

void CloudStore::mount(httplib::Server& server)
{
    // The handler ignores answer()'s result, because out already holds a 404 for an unmatched
    // route.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Answer out;
        answer(req.method, req.path, req.get_header_value("Authorization"), req.body, out);
        res.status = out.status;
        res.set_content(out.body, out.contentType.c_str());
    };
    server.Post(R"(/mkblk/.*)", handler);
    server.Post(R"(/mkfile/.*)", handler);
    server.Post("/batch", handler);
    // GET is registered only for keys of that shape, although answer() itself would take any path.
    server.Get(kObjectKeyShape, handler);
}

void CloudStore::setPublisher(std::function<void(const std::string&, const std::string&)> publisher)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_publisher = std::move(publisher);
}

// Expects "UpToken <access key>:<signature>:<encoded policy>". The signature is checked over the
// encoded policy text before it is decoded. The policy needs a string scope and a numeric deadline
// in seconds, strictly later than now.
bool CloudStore::checkUpToken(const std::string& header, Policy& policy) const
{
    const std::string prefix = "UpToken ";
    if (header.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::vector<std::string> parts = split(header.substr(prefix.size()), ':');
    if (parts.size() != 3 || parts[0] != m_accessKey)
        return false;
    const QByteArray encodedPolicy = QByteArray::fromStdString(parts[2]);
    if (sign(m_secretKey, encodedPolicy) != QByteArray::fromStdString(parts[1]))
        return false;
    QByteArray policyText;
    if (!fromB64url(parts[2], policyText))
        return false;
    const QJsonObject object = QJsonDocument::fromJson(policyText).object();
    if (!object.value("scope").isString() || !object.value("deadline").isDouble())
        return false;
    policy.scope = object.value("scope").toString().toStdString();
    policy.deadline = static_cast<long long>(object.value("deadline").toDouble());
    return policy.deadline > QDateTime::currentSecsSinceEpoch();
}

// The signature covers the path, a newline and the body. A header that splits into anything but
// two parts is refused.
bool CloudStore::checkManagementSign(const std::string& header, const std::string& path,
                                     const std::string& body) const
{
    const std::string prefix = "Qiniu ";
    if (header.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::vector<std::string> parts = split(header.substr(prefix.size()), ':');
    if (parts.size() != 2 || parts[0] != m_accessKey)
        return false;
    const QByteArray signedText = QByteArray::fromStdString(path + "\n" + body);
    return sign(m_secretKey, signedText) == QByteArray::fromStdString(parts[1]);
}

// Each refused token is counted in refusedAuthorizations().
bool CloudStore::admitUpToken(const std::string& authorization, Policy& policy, Answer& out)
{
    if (checkUpToken(authorization, policy))
        return true;
    ++m_refusedAuthorizations;
    out = refusal(401, "bad token");
    return false;
}

void CloudStore::onBlock(const std::string& sizeText, const std::string& authorization, const std::string& body,
                         Answer& out)
{
    Policy policy;
    if (!admitUpToken(authorization, policy, out))
        return;
    size_t size = 0;
    // The size in the path must equal the body's length; "/mkblk/4" with a 5-byte body gets 400.
    if (!toSize(sizeText, size) || size != body.size()) {
        out = refusal(400, "the block's size does not match its body");
        return;
    }

    std::unique_lock<std::mutex> lock(m_mutex);
    // While holding, the request counts itself in m_held and notifies, so that waitForHeldBlocks()
    // sees it. It then waits for release(), for the store's destruction, or for holdLimitMs at
    // most, and goes on either way.
    if (m_holding) {
        ++m_held;
        m_holdChanged.notify_all();
        m_holdChanged.wait_for(lock, std::chrono::milliseconds(holdLimitMs),
                               [this] { return !m_holding || m_closing; });
        --m_held;
    }
    // The counter counts this request as well. After rejectBlock(2), requests 0 and 1 pass, the
    // third is refused, and the index becomes -1 so that no later block is refused. A refused
    // block takes no ctx.
    if (m_blockRequestsSinceReject++ == m_rejectBlockIndex) {
        m_rejectBlockIndex = -1;
        out = refusal(500, "block refused");
        return;
    }
    // Names run blk0, blk1, and so on, and are never reused within a store.
    const std::string ctx = "blk" + std::to_string(m_nextBlockId++);
    m_blocks[ctx] = body;
    m_blockSizes.push_back(size);
    lock.unlock();
    out.status = 200;
    // offset is this block's own size.
    out.body = json(QJsonObject{{"ctx", QString::fromStdString(ctx)}, {"offset", double(size)}});
}

void CloudStore::onMakeFile(const std::string& sizeText, const std::string& encodedKey,
                            const std::string& authorization, const std::string& body, Answer& out)
{
    Policy policy;
    if (!admitUpToken(authorization, policy, out))
        return;
    size_t size = 0;
    QByteArray key;
    // The key arrives base64url-encoded in the path, and an empty key is refused.
    if (!toSize(sizeText, size) || !fromB64url(encodedKey, key) || key.isEmpty()) {
        out = refusal(400, "bad file size or key");
        return;
    }
    // A token is good for the one object its scope names, in this store's bucket.
    if (policy.scope != m_bucket + ":" + key.toStdString()) {
        ++m_refusedAuthorizations;
        out = refusal(403, "the key is outside the token's scope");
        return;
    }

    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_rejectMakeFile) {
        out = refusal(500, "file refused");
        return;
    }
    // An empty body means no blocks, hence a file of size 0; split("") would have given one empty
    // ctx.
    const std::vector<std::string> ctxs = body.empty() ? std::vector<std::string>() : split(body, ',');
    size_t total = 0;
    // Every ctx is looked up before any block is used, so a refused file leaves all its blocks in
    // place.
    for (const std::string& ctx : ctxs) {
        const auto block = m_blocks.find(ctx);
        if (block == m_blocks.end()) {
            out = refusal(400, "unknown block");
            return;
        }
        total += block->second.size();
    }
    if (total != size) {
        out = refusal(400, "the blocks do not add up to the file's size");
        return;
    }
    std::string content;
    content.reserve(total);
    for (const std::string& ctx : ctxs) {
        content += m_blocks[ctx];
        // A block is used up by the file it joins, and a second mkfile naming it gets "unknown
        // block".
        m_blocks.erase(ctx);
    }
    // The hex SHA-1 of the joined content goes back as "hash".
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromRawData(content.data(), int(content.size())),
                                 QCryptographicHash::Sha1)
            .toHex();
    const std::string storedKey = key.toStdString();
    m_objects[storedKey] = content;
    // The publisher is copied under the lock and called after it is released, so it may call the
    // store's locking getters without deadlocking.
    const auto publisher = m_publisher;
    lock.unlock();
    if (publisher)
        publisher(storedKey, content);
    out.status = 200;
    out.body = json(QJsonObject{{"key", QString::fromUtf8(key)}, {"hash", QString::fromLatin1(hash)}});
}

void CloudStore::onBatch(const std::string& path, const std::string& authorization, const std::string& body,
                         Answer& out)
{
    if (!checkManagementSign(authorization, path, body)) {
        ++m_refusedAuthorizations;
        out = refusal(401, "bad signature");
        return;
    }
    QJsonArray answers;
    bool allDone = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each op is "op=/delete/<base64url of bucket:key>", and ops are joined by '&'.
    for (const std::string& op : split(body, '&')) {
        const std::string prefix = "op=/delete/";
        QByteArray entry;
        if (op.compare(0, prefix.size(), prefix) != 0 || !fromB64url(op.substr(prefix.size()), entry)) {
            out = refusal(400, "bad operation");
            return;
        }
        const int colon = entry.indexOf(':');
        const std::string bucket = entry.left(colon).toStdString();
        const std::string key = entry.mid(colon + 1).toStdString();
        // A key that is missing, in another bucket, or lacking a colon gets code 612. The answers
        // keep the order of the ops.
        if (colon >= 0 && bucket == m_bucket && m_objects.erase(key)) {
            answers.append(QJsonObject{{"code", 200}});
        } else {
            allDone = false;
            answers.append(QJsonObject{{"code", 612}, {"data", QJsonObject{{"error", "no such file or directory"}}}});
        }
    }
    // 298 tells the client that at least one op failed.
    out.status = allDone ? 200 : 298;
    out.body = QJsonDocument(answers).toJson(QJsonDocument::Compact).toStdString();
}

void CloudStore::onGet(const std::string& key, Answer& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto object = m_objects.find(key);
    if (object == m_objects.end()) {
        out = refusal(404, "no such object");
        return;
    }
    out.status = 200;
    out.body = object->second;
    // Only a found object is sent as raw bytes; refusals keep the Answer's default content type.
    out.contentType = "application/octet-stream";
}

bool CloudStore::hasObject(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_objects.count(key) != 0;
}

std::string CloudStore::object(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_objects.find(key);
    return it == m_objects.end() ? std::string() : it->second;
}

void CloudStore::putObject(const std::string& key, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_objects[key] = bytes;
}

size_t CloudStore::objectCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_objects.size();
}

// Counting restarts here: index 0 refuses the next block request.
void CloudStore::rejectBlock(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rejectBlockIndex = index;
    m_blockRequestsSinceReject = 0;
}

void CloudStore::rejectMakeFile(bool reject)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rejectMakeFile = reject;
}

// Block requests that arrive after this wait in onBlock until release().
void CloudStore::holdBlocks()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = true;
}

void CloudStore::release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = false;
    m_holdChanged.notify_all();
}

// True once count requests are held at the same moment. m_held drops again as each held request
// leaves its wait.
bool CloudStore::waitForHeldBlocks(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_holdChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_held >= count; });
}

std::vector<size_t> CloudStore::blockSizes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_blockSizes;
}

// The counter is atomic and needs no lock.
int CloudStore::refusedAuthorizations() const
{
    return m_refusedAuthorizations.load();
}

CloudStoreServer::CloudStoreServer(CloudStore& store)
    : m_store(store)
{
    // An answer's header and body go out at once instead of the second write waiting for
    // the client's delayed acknowledgement (some 40 ms a request on loopback).
    m_server.set_tcp_nodelay(true);
    // Blocks are read here, at the intake rate of a narrowed link (routes that read their
    // own body come before the store's).
    m_server.Post(R"(/mkblk/.*)", [this](const httplib::Request& req, httplib::Response& res,
                                         const httplib::ContentReader& reader) {
        std::string body;
        const int rate = m_intakeRate.load();
        // A missing Content-Length reads as 0, and then nothing is paced.
        const long long announced = std::atoll(req.get_header_value("Content-Length").c_str());
        // With announced 300000 and fastTailBytes 100000, only the first 200000 bytes are paced;
        // at 100000 B/s the reader sleeps until 2 s after the start, and the last 100000 bytes
        // come unpaced.
        const long long narrowed = std::max(0LL, announced - m_fastTailBytes.load());
        const auto start = std::chrono::steady_clock::now();
        reader([&](const char* data, size_t length) {
            body.append(data, length);
            const long long paced = std::min<long long>((long long)body.size(), narrowed);
            // A rate of 0 or less leaves the intake unpaced.
            if (rate > 0)
                std::this_thread::sleep_until(start + std::chrono::microseconds(paced * 1000000 / rate));
            return true;
        });
        {
            // Each block's intake time goes to blockIntakeMs(), in arrival order.
            const auto took = std::chrono::steady_clock::now() - start;
            const std::lock_guard<std::mutex> lock(m_intakeMutex);
            m_blockIntakeMs.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
        }
        CloudStore::Answer out;
        m_store.answer(req.method, req.path, req.get_header_value("Authorization"), body, out);
        res.status = out.status;
        res.set_content(out.body, out.contentType.c_str());
    });
    m_store.mount(m_server);
}

void CloudStoreServer::narrowLink(int bytesPerSecond, long long fastTailBytes)
{
    m_intakeRate = bytesPerSecond;
    m_fastTailBytes = fastTailBytes;
    // httplib applies these options to the socket it binds in start(), so this takes effect only
    // when called before start().
    m_server.set_socket_options([](socket_t sock) {
        const int yes = 1;
        const int segment = 1400;
        const int buffer = 32 * 1024;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Taken over by every connection the listener accepts.
        setsockopt(sock, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
        setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    });
}

std::vector<long long> CloudStoreServer::blockIntakeMs() const
{
    const std::lock_guard<std::mutex> lock(m_intakeMutex);
    return m_blockIntakeMs;
}

CloudStoreServer::~CloudStoreServer()
{
    // Held requests must end before the server's workers can be joined.
    m_store.release();
    // stop() ends listen_after_bind(), so the join that follows returns.
    m_server.stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool CloudStoreServer::start()
{
    // Port 0 lets the system choose a free port. Only a failed bind returns false, and then no
    // thread starts.
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        return false;
    // The server runs on its own thread, and start() returns without waiting for it to accept
    // connections.
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    return true;
}

std::string CloudStoreServer::baseUrl() const
{
    return "http://" + hostAndPort();
}

std::string CloudStoreServer::hostAndPort() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}
