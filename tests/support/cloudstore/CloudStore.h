#pragma once
// The cloud object store as the upload kit sees it, for tests and benchmarks: it takes
// blocks and "make file" calls signed with an upload token, keeps the objects in memory and
// serves each at its public URL "/<key>", and answers batch deletes signed with the account
// keys. It checks every token with its own keys, independently of the kit, so a token the
// kit signs wrongly is refused here.
//
// Routes it mounts:
//   POST /mkblk/<size>                    Authorization: UpToken <token>; body = the block
//   POST /mkfile/<size>/key/<b64url key>  Authorization: UpToken <token>; body = "ctx,ctx,..."
//   POST /batch                           Authorization: Qiniu <ak>:<sign>; "op=/delete/<b64url bucket:key>&..."
//   GET  /<user>/<action>.<suffix>        the stored object (only keys of that shape, so the
//                                         store can share a server with the web service)
//
// Tests can make it refuse the n-th block or the final call, and hold block requests until
// they release them (to keep uploads running while they look at them).
#include <httplib.h>

#include <atomic>
#include <condition_variable>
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

    // Adds the store's routes to server (before it listens).
    void mount(httplib::Server& server);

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

    static constexpr int holdLimitMs = 20000;

private:
    struct Policy
    {
        std::string scope;
        long long deadline = 0;
    };
    bool checkUpToken(const httplib::Request& req, Policy& policy) const;
    bool checkManagementSign(const httplib::Request& req) const;

    void onBlock(const httplib::Request& req, httplib::Response& res);
    void onMakeFile(const httplib::Request& req, httplib::Response& res);
    void onBatch(const httplib::Request& req, httplib::Response& res);
    void onGet(const httplib::Request& req, httplib::Response& res);

    void refuse(httplib::Response& res, int status, const std::string& text);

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
};

// A loopback HTTP server (127.0.0.1, a free port) on a thread of its own, with a store
// mounted. Stops and joins when destroyed.
class CloudStoreServer
{
public:
    explicit CloudStoreServer(CloudStore& store);
    ~CloudStoreServer();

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
};
