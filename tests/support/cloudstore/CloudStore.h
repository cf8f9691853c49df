#pragma once
// The cloud object store as the upload kit sees it, for tests and benchmarks: it takes
// blocks and "make file" calls signed with an upload token, keeps the objects in memory and
// serves each at its public URL "/<key>", and answers batch deletes signed with the account
// keys. It checks every token with its own keys, independently of the kit, so a token the
// kit signs wrongly is refused here.
//
// Its routes:
//   POST /mkblk/<size>                    Authorization: UpToken <token>; body = the block
//   POST /mkfile/<size>/key/<b64url key>  Authorization: UpToken <token>; body = "ctx,ctx,..."
//   POST /batch                           Authorization: Qiniu <ak>:<sign>; "op=/delete/<b64url bucket:key>&..."
//   GET  /<key>                           the stored object
// answer() serves them whatever carries the request: mount() puts them on a cpp-httplib
// server (the GET route only for keys "<user>/<action>.<suffix>", the shape the cloud
// handle makes), CloudStoreOnLoopback.h on the loopback web service.
//
// Tests can make it refuse the n-th block or the final call, and hold block requests until
// they release them (to keep uploads running while they look at them).
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CloudStore
{
public:
    CloudStore(std::string accessKey, std::string secretKey, std::string bucket = "norvane");
    ~CloudStore();

    CloudStore(const CloudStore&) = delete;
    CloudStore& operator=(const CloudStore&) = delete;

    struct Answer
    {
        int status = 404;
        std::string body;
        std::string contentType = "application/json";
    };
    // Answers a request: method "GET" or "POST", the decoded path, the Authorization
    // header's value and the body. False (and a 404) when the path is none of the store's.
    bool answer(const std::string& method, const std::string& path, const std::string& authorization,
                const std::string& body, Answer& out);

    // Adds the store's routes to server (before it listens).
    void mount(httplib::Server& server);

    // Called with each object made, after the store has it (outside the store's lock).
    void setPublisher(std::function<void(const std::string& key, const std::string& bytes)> publisher);

    bool hasObject(const std::string& key) const;
    std::string object(const std::string& key) const;
    void putObject(const std::string& key, const std::string& bytes);
    size_t objectCount() const;

    // The block request with this index, counted from now (0: the next one), is refused
    // with HTTP 500; -1 refuses none.
    void rejectBlock(int index);
    // The next "make file" calls are refused with HTTP 500 while set.
    void rejectMakeFile(bool reject);

    // While held, block requests wait (at most holdLimitMs each) until release().
    void holdBlocks();
    void release();
    // Waits until count block requests are waiting in the hold; false after timeoutMs.
    bool waitForHeldBlocks(int count, int timeoutMs);

    // Sizes of the blocks taken, in arrival order.
    std::vector<size_t> blockSizes() const;
    // Requests refused for a missing, foreign, forged or expired token or signature.
    int refusedAuthorizations() const;

    static constexpr int holdLimitMs = 120000;

private:
    struct Policy
    {
        std::string scope;
        long long deadline = 0;
    };
    bool checkUpToken(const std::string& authorization, Policy& policy) const;
    // checkUpToken, counting and answering a refusal.
    bool admitUpToken(const std::string& authorization, Policy& policy, Answer& out);
    bool checkManagementSign(const std::string& authorization, const std::string& path,
                             const std::string& body) const;

    void onBlock(const std::string& sizeText, const std::string& authorization, const std::string& body,
                 Answer& out);
    void onMakeFile(const std::string& sizeText, const std::string& encodedKey,
                    const std::string& authorization, const std::string& body, Answer& out);
    void onBatch(const std::string& path, const std::string& authorization, const std::string& body,
                 Answer& out);
    void onGet(const std::string& key, Answer& out);

    const std::string m_accessKey;
    const std::string m_secretKey;
    const std::string m_bucket;

    mutable std::mutex m_mutex;
    std::condition_variable m_holdChanged;
    std::map<std::string, std::string> m_objects;
    std::map<std::string, std::string> m_blocks;
    std::vector<size_t> m_blockSizes;
    long long m_nextBlockId = 0;
    int m_blockRequestsSinceReject = 0;
    int m_rejectBlockIndex = -1;
    bool m_rejectMakeFile = false;
    bool m_holding = false;
    bool m_closing = false;
    int m_held = 0;
    std::atomic<int> m_refusedAuthorizations{0};
    std::function<void(const std::string&, const std::string&)> m_publisher;
};

// A loopback HTTP server (127.0.0.1, a free port) on a thread of its own, with a store
// mounted. Stops and joins when destroyed.
class CloudStoreServer
{
public:
    explicit CloudStoreServer(CloudStore& store);
    ~CloudStoreServer();

    // Before start(): the server plays a slow uplink. It reads block bodies at most at
    // bytesPerSecond, and its connections ask for the segment size and receive buffer of
    // an ordinary network link, so that fewer of a sender's bytes wait in loopback
    // buffers and its progress follows the rate. The last fastTailBytes of each block come
    // at once: at a block's end the sender's own buffers still hold about a megabyte it has
    // counted as sent, which a real link's buffers do not, and which the slow rate would
    // drain with no progress to show.
    void narrowLink(int bytesPerSecond, long long fastTailBytes);
    // How long each block took to come in, in arrival order, in milliseconds.
    std::vector<long long> blockIntakeMs() const;
    // False when no port could be bound.
    bool start();
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>": the upload host setting.
    std::string baseUrl() const;
    // "127.0.0.1:<port>": the video host setting.
    std::string hostAndPort() const;

private:
    CloudStore& m_store;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
    std::atomic<int> m_intakeRate{0};
    std::atomic<long long> m_fastTailBytes{0};
    mutable std::mutex m_intakeMutex;
    std::vector<long long> m_blockIntakeMs;
};
