// The cloud kit against the loopback object store: tokens, block uploads, public URLs,
// batch deletes, refusals, and that no key or token leaks into the process's output.
#include "CloudFixtures.h"
#include "CloudStore.h"
#include "NelvoTest.h"

#include "qiniu/base.h"
#include "qiniu/rio.h"
#include "qiniu/rs.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QTemporaryDir>

#include <QFileInfo>

#include <ctime>
#include <memory>
#include <unistd.h>
#include <thread>

namespace {

// Drives the cloud kit's C API (put-policy tokens, block uploads, base URLs, batch deletes)
// against a CloudStore that CloudStoreServer serves over loopback. The test checks both what the
// kit returns and what the store ends up holding. initTestCase starts the server and points the
// kit's global hosts and keys at it. init resets the store's injected refusals and those globals
// before every test, because several tests repoint them. The upload helper signs a token, runs one
// upload with a Recorder receiving its callbacks, and copies the results into an Outcome. Blocks
// are counted from a snapshot, because the store keeps state across tests.
const char kAccessKey[] = "Tk1AccessKeyForTheLoopbackStore000000001";
// This pair is given to the CloudStore in initTestCase, so uploads and tokens signed with it are
// the ones expected to succeed.
const char kSecretKey[] = "Tk1SecretKeyForTheLoopbackStore000000002";
// The store never receives this secret, so signing with it is expected to give 401 from uploads
// and batch deletes.
const char kOtherSecret[] = "SomeoneElsesSecretKey0000000000000000003";
const int kMiB = 1024 * 1024;

// One callback report. Error reports reuse this type: offset then holds the error code and stored
// is false.
struct BlockStep
{
    int index;
    int size;
    // Bytes of the block reported as sent so far. It is 0 when the kit passed no return struct.
    unsigned offset;
    bool stored; // the store has the block (its id came with the report)
};

// What the kit's callbacks reported during one upload.
struct Recorder
{
    // Every progress report in arrival order, including partial reports for a block still going
    // out.
    std::vector<BlockStep> steps;
    std::vector<BlockStep> errors;
    // Thread of each callback, for steps and errors together. uploadsFileInBlocks indexes it in
    // step with steps, which lines up only while errors stays empty.
    std::vector<std::thread::id> threads;

    // The reports of stored blocks; the others tell of a block still going out.
    std::vector<BlockStep> stored() const
    {
        std::vector<BlockStep> blocks;
        for (const BlockStep& step : steps) {
            if (step.stored)
                blocks.push_back(step);
        }
        return blocks;
    }

    // Receiver for extra.notify. self is the notifyRecvr set by the caller, so it must point to a
    // Recorder. A null ret is recorded as offset 0 and not stored. A report counts as stored only
    // when ret carries a non-null ctx.
    static void onBlock(void* self, int index, int size, Qiniu_Rio_BlkputRet* ret)
    {
        auto* rec = static_cast<Recorder*>(self);
        rec->steps.push_back({index, size, ret ? ret->offset : 0u, ret && ret->ctx});
        rec->threads.push_back(std::this_thread::get_id());
    }
    // Receiver for extra.notifyErr. The error code goes into offset, so refusalsEndTheUpload can
    // compare it with the HTTP code.
    static void onError(void* self, int index, int size, Qiniu_Error err)
    {
        auto* rec = static_cast<Recorder*>(self);
        rec->errors.push_back({index, size, unsigned(err.code), false});
        rec->threads.push_back(std::this_thread::get_id());
    }
};

// Holds copies of one upload's results, taken before the client is cleaned up and the token freed.
// Tests can therefore read them after the kit's memory is released.
struct Outcome
{
    int code = 0;
    QByteArray message;
    QByteArray key;
    QByteArray hash;
    QByteArray token;
};

// Block sizes of the given reports, in order, in the QList form used by the data columns.
QList<int> sizesOf(const std::vector<BlockStep>& steps)
{
    QList<int> sizes;
    for (const BlockStep& s : steps)
        sizes << s.size;
    return sizes;
}

// Sizes the store recorded from index from onward. Passing the count taken before an upload leaves
// only that upload's blocks. For example, 3 recorded before and 6 after gives the last three.
QList<int> sizesSince(const std::vector<size_t>& all, size_t from)
{
    QList<int> sizes;
    for (size_t i = from; i < all.size(); ++i)
        sizes << int(all[i]);
    return sizes;
}

} // namespace

// Tests run in declaration order and share one store and one server. Objects and blocks from
// earlier tests remain, which is why keys differ per test and block counts start from a snapshot.
class TestQiniuKit : public QObject
{
    Q_OBJECT

public:
    // The server goes first, since it was built from a reference to the store.
    ~TestQiniuKit() override
    {
        m_server.reset();
        m_store.reset();
    }

private:
    std::unique_ptr<CloudStore> m_store;
    std::unique_ptr<CloudStoreServer> m_server;
    // Owns the base URL text. QINIU_UP_HOST and QINIU_RS_HOST point into it, so it must live as
    // long as any test uses them.
    std::string m_upHost;
    QTemporaryDir m_dir;

    // A file of size bytes, made once per size.
    QString makeFile(qint64 size)
    {
        // The file name carries the size, so each size is written once and later callers reuse it.
        // The pattern argument is derived from the size.
        const QString path = m_dir.filePath(QStringLiteral("file-%1.bin").arg(size));
        // An existing file is reused without checking its contents. A failed write returns an
        // empty path, which callers check.
        if (!QFileInfo::exists(path) && !CloudFixtures::writePatternFile(path, size, quint32(size) + 7))
            return QString();
        return path;
    }

    // One upload as the cloud handle makes it: token for "norvane:<key>" (or scopeKey), then
    // the file in blocks.
    Outcome upload(const QString& path, const QByteArray& key, Recorder& rec, const Qiniu_Mac* mac = nullptr,
                   const QByteArray& scopeKey = QByteArray())
    {
        Outcome out;
        // The scope is bucket:key. scopeKey lets a token name a different object from the one
        // uploaded: key 45/a.bin with scopeKey 45/other.bin gives norvane:45/other.bin.
        const QByteArray scope = "norvane:" + (scopeKey.isEmpty() ? key : scopeKey);
        Qiniu_RS_PutPolicy policy{};
        policy.scope = scope.constData();
        // Lifetime in seconds. tokenIsSignedPolicy shows the kit turns it into a deadline of
        // time() plus 600.
        policy.expires = 600;
        // A null mac makes the kit sign with the global keys. The returned string belongs to the
        // kit and is released with Qiniu_Free at the end.
        char* token = Qiniu_RS_PutPolicy_Token(&policy, mac);
        // Copied so that keysAndTokensStayOutOfOutput can still search the output after the token
        // is freed.
        out.token = token;

        Qiniu_Client client;
        // The client signs with the same mac as the token, so a foreign key affects both the token
        // and the requests.
        Qiniu_Client_InitMacAuth(&client, 1024, mac);
        Qiniu_Rio_PutExtra extra{};
        extra.bucket = scope.constData();
        extra.notifyRecvr = &rec;
        extra.notify = &Recorder::onBlock;
        extra.notifyErr = &Recorder::onError;
        Qiniu_Rio_PutRet ret{};
        const QByteArray file = path.toUtf8();
        // The whole upload runs inside this call on this thread. The Recorder therefore gets every
        // callback before the call returns.
        const Qiniu_Error err = Qiniu_Rio_PutFile(&client, &ret, token, key.constData(), file.constData(), &extra);
        // Code, message, key and hash are all copied out before the client is cleaned up and the
        // token freed, so the Outcome does not depend on memory the kit owns.
        out.code = err.code;
        out.message = err.message;
        out.key = ret.key;
        out.hash = ret.hash;
        Qiniu_Client_Cleanup(&client);
        Qiniu_Free(token);
        return out;
    }

private slots:
    // The globals are set only after the server starts, because the host strings come from its
    // base URL. Upload and resource requests both go to the same loopback server.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        Qiniu_Global_Init(0);
        m_store = std::make_unique<CloudStore>(kAccessKey, kSecretKey);
        m_server = std::make_unique<CloudStoreServer>(*m_store);
        QVERIFY2(m_server->start(), "no loopback port for the store");
        m_upHost = m_server->baseUrl();
        QINIU_ACCESS_KEY = kAccessKey;
        QINIU_SECRET_KEY = kSecretKey;
        QINIU_UP_HOST = m_upHost.c_str();
        QINIU_RS_HOST = m_upHost.c_str();
    }

    // Undoes what tests change: the block refusal (tests pass -1 to refuse none and 1 to refuse
    // the second block), the make-file refusal, and the upload host and keys. QINIU_RS_HOST is not
    // reset here; no test changes it.
    void init()
    {
        m_store->rejectBlock(-1);
        m_store->rejectMakeFile(false);
        QINIU_UP_HOST = m_upHost.c_str();
        QINIU_ACCESS_KEY = kAccessKey;
        QINIU_SECRET_KEY = kSecretKey;
    }

    // The server stops before the kit's global cleanup. The store stays alive until the test
    // object is destroyed.
    void cleanupTestCase()
    {
        m_server.reset();
        Qiniu_Global_Cleanup();
    }

    void tokenIsSignedPolicy_data()
    {
        QTest::addColumn<bool>("withMac");
        QTest::newRow("keys from the globals") << false;
        QTest::newRow("keys from a MAC") << true;
    }
    void tokenIsSignedPolicy()
    {
        QFETCH(bool, withMac);
        // Both rows expect a signature made with kSecretKey: the globals in the first row, the mac
        // in the second.
        const Qiniu_Mac mac{kAccessKey, kSecretKey};
        if (withMac) {
            // The MAC wins over whatever the globals hold.
            QINIU_ACCESS_KEY = "GlobalKeyThatMustNotBeUsed";
            QINIU_SECRET_KEY = kOtherSecret;
        }
        Qiniu_RS_PutPolicy policy{};
        policy.scope = "norvane:45/1207.mp4";
        policy.expires = 600;
        // The kit stamps the deadline with time(), which may lag Qt's finer clock by a
        // tick: the bounds are read from the kit's own clock around the call.
        const qint64 before = qint64(time(nullptr));
        char* token = Qiniu_RS_PutPolicy_Token(&policy, withMac ? &mac : nullptr);
        const qint64 after = qint64(time(nullptr));
        QVERIFY(token);
        // The token must be three parts split at ':': the access key, the URL-safe base64
        // HMAC-SHA1 of the encoded policy under the secret, and the policy as URL-safe base64
        // JSON.
        const QList<QByteArray> parts = QByteArray(token).split(':');
        // Freed right after the split, since parts holds copies.
        Qiniu_Free(token);
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0], QByteArray(kAccessKey));
        const QByteArray expectedSign =
            QMessageAuthenticationCode::hash(parts[2], kSecretKey, QCryptographicHash::Sha1)
                .toBase64(QByteArray::Base64UrlEncoding);
        QCOMPARE(parts[1], expectedSign);
        const QJsonObject json =
            QJsonDocument::fromJson(QByteArray::fromBase64(parts[2], QByteArray::Base64UrlEncoding)).object();
        QCOMPARE(json.value("scope").toString(), QString("norvane:45/1207.mp4"));
        const qint64 deadline = qint64(json.value("deadline").toDouble());
        // For example, with before 1000 and after 1001, the deadline must be 1600 or 1601. On
        // failure the message shows deadline minus before.
        QVERIFY2(deadline >= before + 600 && deadline <= after + 600, qPrintable(QString::number(deadline - before)));
    }

    void tokenNeedsScopeAndKeys_data()
    {
        QTest::addColumn<QByteArray>("scope");
        QTest::addColumn<QByteArray>("globalAccess");
        QTest::addColumn<QByteArray>("globalSecret");
        QTest::newRow("empty scope") << QByteArray("") << QByteArray(kAccessKey) << QByteArray(kSecretKey);
        QTest::newRow("no access key") << QByteArray("norvane:1/2.mp4") << QByteArray("") << QByteArray(kSecretKey);
        QTest::newRow("no secret key") << QByteArray("norvane:1/2.mp4") << QByteArray(kAccessKey) << QByteArray("");
    }
    void tokenNeedsScopeAndKeys()
    {
        QFETCH(QByteArray, scope);
        QFETCH(QByteArray, globalAccess);
        QFETCH(QByteArray, globalSecret);
        // The globals point into the QByteArrays fetched above. init restores them before the next
        // test, after these arrays have gone out of scope.
        QINIU_ACCESS_KEY = globalAccess.constData();
        QINIU_SECRET_KEY = globalSecret.constData();
        Qiniu_RS_PutPolicy policy{};
        policy.scope = scope.constData();
        // Each row lacks one ingredient (scope, access key or secret), and the kit must return
        // null instead of a token.
        char* token = Qiniu_RS_PutPolicy_Token(&policy, nullptr);
        QVERIFY(!token);
        // A zero-initialised policy has a null scope. This is checked on every row, besides the
        // empty string above.
        Qiniu_RS_PutPolicy noScope{};
        QVERIFY(!Qiniu_RS_PutPolicy_Token(&noScope, nullptr));
    }

    void publicUrl_data()
    {
        QTest::addColumn<QByteArray>("domain");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("plain key") << QByteArray("video.example.com") << QByteArray("45/1207.mp4")
                                   << QByteArray("http://video.example.com/45/1207.mp4");
        QTest::newRow("host and port") << QByteArray("127.0.0.1:8080") << QByteArray("45/1207.")
                                       << QByteArray("http://127.0.0.1:8080/45/1207.");
        // Reserved characters in the key are percent-encoded, while '/' stays a path separator: '
        // ' becomes %20, '#' %23, '%' %25 and '?' %3F.
        QTest::newRow("space, hash, percent, query")
            << QByteArray("v.example.com") << QByteArray("45/my clip#1%?.mp4")
            << QByteArray("http://v.example.com/45/my%20clip%231%25%3F.mp4");
        // Non-ASCII keys are encoded byte by byte from UTF-8, in upper-case hex.
        QTest::newRow("UTF-8") << QByteArray("v.example.com") << QByteArray("45/\xc3\xa9t\xc3\xa9.mp4")
                               << QByteArray("http://v.example.com/45/%C3%A9t%C3%A9.mp4");
        // A null expected url means the kit must return null for this row.
        QTest::newRow("no domain") << QByteArray("") << QByteArray("45/1207.mp4") << QByteArray();
        QTest::newRow("no key") << QByteArray("v.example.com") << QByteArray("") << QByteArray();
        // A host setting cannot smuggle in a user, a path or a second address.
        QTest::newRow("domain with path") << QByteArray("v.example.com/x") << QByteArray("1/2.mp4") << QByteArray();
        QTest::newRow("domain with user") << QByteArray("evil@v.example.com") << QByteArray("1/2.mp4")
                                          << QByteArray();
        QTest::newRow("domain with space") << QByteArray("v.example.com x") << QByteArray("1/2.mp4")
                                           << QByteArray();
    }
    void publicUrl()
    {
        QFETCH(QByteArray, domain);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, url);
        char* made = Qiniu_RS_MakeBaseUrl(domain.constData(), key.constData());
        const QByteArray text(made);
        Qiniu_Free(made);
        QCOMPARE(text, url);
        // QByteArray(nullptr) is empty, so the first comparison cannot tell a null result from an
        // empty URL. This line ties null results to the rows whose url is null.
        QCOMPARE(made == nullptr, url.isNull());
    }

    void uploadsFileInBlocks_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<int>>("blocks");
        // The block size the store is expected to see: a 10 MiB file splits into 4 + 4 + 2 MiB.
        const int block = 4 * kMiB;
        // An empty file stores no blocks but still succeeds, and its hash is the SHA-1 hex of no
        // data.
        QTest::newRow("empty file") << qint64(0) << QList<int>{};
        QTest::newRow("one byte") << qint64(1) << QList<int>{1};
        QTest::newRow("exactly one block") << qint64(block) << QList<int>{block};
        QTest::newRow("one block and a byte") << qint64(block + 1) << QList<int>{block, 1};
        QTest::newRow("10 MiB") << qint64(10 * kMiB) << QList<int>{block, block, 2 * kMiB};
    }
    void uploadsFileInBlocks()
    {
        QFETCH(qint64, size);
        QFETCH(QList<int>, blocks);
        const QString path = makeFile(size);
        QVERIFY(!path.isEmpty());
        const QByteArray key = "45/" + QByteArray::number(size) + ".bin";
        // Snapshot taken because the store's block list grows across tests.
        const size_t before = m_store->blockSizes().size();

        Recorder rec;
        const Outcome out = upload(path, key, rec);
        QCOMPARE(out.code, 200);
        QCOMPARE(out.key, key);
        const QByteArray content = NelvoTest::readFile(path);
        // The returned hash must be the SHA-1 hex of the whole file's content.
        QCOMPARE(out.hash, QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
        QVERIFY(m_store->hasObject(key.toStdString()));
        QVERIFY(m_store->object(key.toStdString()) == content.toStdString());
        QCOMPARE(sizesSince(m_store->blockSizes(), before), blocks);

        // One report per stored block, in order, each with the whole block; before it, any
        // reports of the block going out, each with more of it sent and none whole; all on
        // the caller's thread.
        const std::vector<BlockStep> stored = rec.stored();
        QCOMPARE(sizesOf(stored), blocks);
        for (size_t i = 0; i < stored.size(); ++i) {
            QCOMPARE(stored[i].index, int(i));
            QCOMPARE(stored[i].offset, unsigned(stored[i].size));
        }
        // block tracks the current block index and sent the bytes reported for it so far. For
        // example, a 4 MiB block reporting 1 MiB and then 4 MiB passes. Its second report is the
        // stored one, after which block becomes 1 and sent returns to 0.
        int block = 0;
        unsigned sent = 0;
        for (size_t i = 0; i < rec.steps.size(); ++i) {
            const BlockStep& step = rec.steps[i];
            QCOMPARE(step.index, block);
            // Offsets must rise strictly within a block, so a repeated or shrinking report fails.
            QVERIFY(step.offset > sent);
            // A report is stored exactly when its offset equals the block size, so no partial
            // report may be whole.
            QCOMPARE(step.stored, step.offset == unsigned(step.size));
            sent = step.stored ? 0 : step.offset;
            block += step.stored ? 1 : 0;
            // threads lines up with steps here only because errors must be empty, as checked
            // below.
            QVERIFY(rec.threads[i] == std::this_thread::get_id());
        }
        QVERIFY(rec.errors.empty());
    }

    void storeServesObjectAtItsPublicUrl()
    {
        const QString path = makeFile(3000);
        // The key holds a space and a '#', and both must be encoded in the URL path.
        const QByteArray key = "45/1207.m p#4";
        Recorder rec;
        QCOMPARE(upload(path, key, rec).code, 200);

        // The domain is the server's own host:port, so the base URL points at the loopback store.
        const std::string host = m_server->hostAndPort();
        char* url = Qiniu_RS_MakeBaseUrl(host.c_str(), key.constData());
        QVERIFY(url);
        const std::string target = std::string(url).substr(std::string("http://").size() + host.size());
        Qiniu_Free(url);
        QCOMPARE(QByteArray::fromStdString(target), QByteArray("/45/1207.m%20p%234"));
        // Fetches by that path from the store's own HTTP server, so the encoding must match what
        // the server decodes back to the key.
        httplib::Client client("127.0.0.1", m_server->port());
        const auto res = client.Get(target.c_str());
        QVERIFY(res);
        QCOMPARE(res->status, 200);
        QVERIFY(res->body == NelvoTest::readFile(path).toStdString());
    }

    // failedBlock -1 means no error callback is expected, and storedBlocks counts the blocks the
    // store keeps. The 5 MiB file makes two blocks. Refusing block 1 leaves one stored block.
    // Refusing the final call, or signing for another key, leaves both blocks stored but no
    // object. A foreign key fails at block 0.
    void refusalsEndTheUpload_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("failedBlock");
        QTest::addColumn<int>("storedBlocks");
        QTest::newRow("second block refused") << "block" << 500 << 1 << 1;
        QTest::newRow("final call refused") << "makefile" << 500 << -1 << 2;
        QTest::newRow("foreign secret key") << "secret" << 401 << 0 << 0;
        QTest::newRow("foreign access key") << "access" << 401 << 0 << 0;
        QTest::newRow("token for another object") << "scope" << 403 << -1 << 2;
    }
    void refusalsEndTheUpload()
    {
        QFETCH(QString, fault);
        QFETCH(int, code);
        QFETCH(int, failedBlock);
        QFETCH(int, storedBlocks);
        // 5 MiB is one 4 MiB block plus one 1 MiB block.
        const QString path = makeFile(5 * kMiB); // two blocks
        const QByteArray key = "45/refused-" + fault.toLatin1() + ".bin";
        // A local mac lets the secret and access rows change one field without touching the
        // globals.
        Qiniu_Mac mac{kAccessKey, kSecretKey};
        if (fault == "block")
            m_store->rejectBlock(1);
        else if (fault == "makefile")
            m_store->rejectMakeFile(true);
        else if (fault == "secret")
            mac.secretKey = kOtherSecret;
        else if (fault == "access")
            mac.accessKey = "SomeoneElsesAccessKey000000000000000004";
        const size_t before = m_store->blockSizes().size();

        Recorder rec;
        // Only the scope row passes a scopeKey, so its token names 45/other.bin while the file
        // goes to this row's key.
        const Outcome out = upload(path, key, rec, &mac, fault == "scope" ? QByteArray("45/other.bin") : QByteArray());
        QCOMPARE(out.code, code);
        QVERIFY(!out.message.isEmpty());
        QVERIFY(!m_store->hasObject(key.toStdString()));
        // Counts only the blocks the store recorded during this upload, including those of an
        // upload whose final call failed.
        QCOMPARE(int(m_store->blockSizes().size() - before), storedBlocks);
        QCOMPARE(int(rec.stored().size()), storedBlocks);
        if (failedBlock < 0) {
            QVERIFY(rec.errors.empty());
        } else {
            QCOMPARE(int(rec.errors.size()), 1);
            QCOMPARE(rec.errors[0].index, failedBlock);
            // Error reports carry the code in offset, as Recorder::onError stores it.
            QCOMPARE(int(rec.errors[0].offset), code);
        }
    }

    void localFaultsSendNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no upload host") << "nohost";
        QTest::newRow("upload host of another scheme") << "ftp";
        QTest::newRow("upload host with a path") << "path";
        QTest::newRow("missing file") << "missing";
        QTest::newRow("folder for a file") << "folder";
        QTest::newRow("no token") << "token";
        QTest::newRow("no key") << "key";
    }
    void localFaultsSendNothing()
    {
        QFETCH(QString, fault);
        QString path = makeFile(1000);
        // Host strings live in locals so the global pointer stays valid through the call. init
        // restores the global for the next test.
        const std::string ftp = "ftp://" + m_server->hostAndPort();
        const std::string withPath = m_upHost + "/elsewhere";
        if (fault == "nohost")
            QINIU_UP_HOST = "";
        else if (fault == "ftp")
            QINIU_UP_HOST = ftp.c_str();
        else if (fault == "path")
            QINIU_UP_HOST = withPath.c_str();
        else if (fault == "missing")
            path = m_dir.filePath("no-such-file.bin");
        else if (fault == "folder")
            path = m_dir.path();
        const size_t before = m_store->blockSizes().size();

        Qiniu_RS_PutPolicy policy{};
        policy.scope = "norvane:45/local.bin";
        // Signed with the global keys. The token and key faults are injected at the call below,
        // not here.
        char* token = Qiniu_RS_PutPolicy_Token(&policy, nullptr);
        Qiniu_Client client;
        Qiniu_Client_InitMacAuth(&client, 1024, nullptr);
        Recorder rec;
        Qiniu_Rio_PutExtra extra{};
        extra.notifyRecvr = &rec;
        extra.notify = &Recorder::onBlock;
        extra.notifyErr = &Recorder::onError;
        const QByteArray file = path.toUtf8();
        // The ret pointer is null and extra names no bucket. Each row must be refused before
        // anything is sent.
        const Qiniu_Error err = Qiniu_Rio_PutFile(&client, nullptr, fault == "token" ? "" : token,
                                                  fault == "key" ? "" : "45/local.bin", file.constData(), &extra);
        // Read before the client is cleaned up.
        const int errCode = err.code;
        const QByteArray message = err.message;
        Qiniu_Client_Cleanup(&client);
        Qiniu_Free(token);

        // Every row fails locally: the store gets no block, and neither callback fires.
        QCOMPARE(errCode, int(QINIU_ERR_LOCAL));
        QVERIFY(!message.isEmpty());
        QCOMPARE(m_store->blockSizes().size(), before);
        QVERIFY(rec.steps.empty());
        QVERIFY(rec.errors.empty());
    }

    void unreachableHostIsTransportFailure()
    {
        // A port that refuses connections, so the request fails at connection time instead of
        // getting an HTTP answer.
        const int freePort = NelvoTest::refusingPort();
        QVERIFY(freePort > 0);
        const std::string host = "http://127.0.0.1:" + std::to_string(freePort);
        QINIU_UP_HOST = host.c_str();
        Recorder rec;
        const Outcome out = upload(makeFile(100), "45/unreachable.bin", rec);
        // A transport failure is reported once through notifyErr, for the first block.
        QCOMPARE(out.code, int(QINIU_ERR_TRANSPORT));
        QCOMPARE(int(rec.errors.size()), 1);
        QCOMPARE(rec.errors[0].index, 0);
    }

    void redirectIsNotFollowed()
    {
        // A host that sends the block on to the store: following it would hand the token
        // to an address nobody configured.
        httplib::Server redirector;
        const std::string storeBase = m_upHost;
        // Answers every block request with a 307 to the same path on the real store.
        redirector.Post(R"(/mkblk/(\d+))", [storeBase](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(storeBase + req.path, 307);
        });
        // Bound before listening, so the port is known before the serving thread starts.
        const int port = redirector.bind_to_any_port("127.0.0.1");
        QVERIFY(port > 0);
        // The thread captures the local server by reference. It is stopped and joined before the
        // server goes out of scope.
        std::thread serving([&] { redirector.listen_after_bind(); });
        const std::string host = "http://127.0.0.1:" + std::to_string(port);
        QINIU_UP_HOST = host.c_str();
        const size_t before = m_store->blockSizes().size();

        Recorder rec;
        const Outcome out = upload(makeFile(100), "45/redirected.bin", rec);
        // Stopped only after the upload, so the upload is served by the redirector.
        redirector.stop();
        serving.join();
        // The kit must return the redirect status as its error code, and the store must not
        // receive the block.
        QCOMPARE(out.code, 307);
        QCOMPARE(m_store->blockSizes().size(), before);
        QCOMPARE(int(rec.errors.size()), 1);
    }

    void batchDeleteAnswersPerEntry_data()
    {
        QTest::addColumn<QByteArray>("secret");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("entryCodes");
        QTest::addColumn<bool>("firstRemains");
        // Mixed results: the call as a whole must return 298, with 200 for the present key and 612
        // for the absent one.
        QTest::newRow("one present, one missing") << QByteArray(kSecretKey) << 298 << QList<int>{200, 612} << false;
        // A bad signature refuses the whole batch: both entry codes must read 0 and the first
        // object stays.
        QTest::newRow("foreign secret key") << QByteArray(kOtherSecret) << 401 << QList<int>{0, 0} << true;
    }
    void batchDeleteAnswersPerEntry()
    {
        QFETCH(QByteArray, secret);
        QFETCH(int, code);
        QFETCH(QList<int>, entryCodes);
        QFETCH(bool, firstRemains);
        // Both objects are put on every row, so the second row starts with 7/1.mp4 present again
        // after the first row deleted it.
        m_store->putObject("7/1.mp4", "one");
        m_store->putObject("7/2.mp4", "two");
        const Qiniu_Mac mac{kAccessKey, secret.constData()};
        Qiniu_Client client;
        Qiniu_Client_InitMacAuth(&client, 1024, &mac);
        // Only 7/1.mp4 and the absent 7/3.mp4 are named, so 7/2.mp4 must survive in every row.
        const Qiniu_RS_EntryPath entries[] = {{"norvane", "7/1.mp4"}, {"norvane", "7/3.mp4"}};
        Qiniu_RS_BatchItemRet rets[2];
        const Qiniu_Error err = Qiniu_RS_BatchDelete(&client, rets, entries, 2);
        QCOMPARE(err.code, code);
        QCOMPARE((QList<int>{rets[0].code, rets[1].code}), entryCodes);
        if (code == 298) {
            QVERIFY(rets[0].error == nullptr);
            QCOMPARE(QByteArray(rets[1].error), QByteArray("no such file or directory"));
        }
        Qiniu_Client_Cleanup(&client);
        QCOMPARE(m_store->hasObject("7/1.mp4"), firstRemains);
        QVERIFY(m_store->hasObject("7/2.mp4"));
    }

    void keysAndTokensStayOutOfOutput()
    {
        const QString path = makeFile(5 * kMiB);
        // Output is captured from here on. The marker written next proves the capture sees stderr.
        CloudFixtures::OutputCapture capture;
        QVERIFY(capture.isCapturing());
        std::fputs("capture-marker\n", stderr);
        QByteArrayList tokens;
        QByteArrayList messages;
        Recorder rec;
        // Four uploads, one per outcome: success, refused block, forged signature and unreachable
        // host. They share one Recorder, since only tokens, codes and messages are checked.
        Outcome ok = upload(path, "45/quiet.bin", rec);
        m_store->rejectBlock(1);
        Outcome refused = upload(path, "45/quiet-refused.bin", rec);
        const Qiniu_Mac foreign{kAccessKey, kOtherSecret};
        Outcome forged = upload(path, "45/quiet-forged.bin", rec, &foreign);
        // A refusing port makes the last upload fail in transport.
        const std::string closed = "http://127.0.0.1:" + std::to_string(NelvoTest::refusingPort());
        QINIU_UP_HOST = closed.c_str();
        Outcome unreachable = upload(path, "45/quiet-unreachable.bin", rec);
        // Read after all four uploads, so it covers whatever the kit printed during them.
        const QByteArray output = capture.text();

        QVERIFY(output.contains("capture-marker"));
        QCOMPARE(ok.code, 200);
        QCOMPARE(refused.code, 500);
        QCOMPARE(forged.code, 401);
        // The unreachable upload's code is not compared, but its token and message are checked
        // like the others.
        for (const Outcome* o : {&ok, &refused, &forged, &unreachable}) {
            QVERIFY(!o->token.isEmpty());
            QVERIFY2(!output.contains(o->token), "a token reached the output");
            // An error message must not echo the token, nor any of the three keys.
            QVERIFY(!o->message.contains(o->token));
            for (const char* secret : {kAccessKey, kSecretKey, kOtherSecret})
                QVERIFY2(!o->message.contains(secret), o->message.constData());
        }
        for (const char* secret : {kAccessKey, kSecretKey, kOtherSecret})
            QVERIFY2(!output.contains(secret), "a key reached the output");
    }
};

NELVO_TEST_MAIN(TestQiniuKit)
#include "tst_qiniukit.moc"
