// Multipart uploads of the transport against the loopback service: the body byte for byte
// (boundary from the request header), headers, malformed file records, progress, and the
// answer each finished request reports as its own.
#include "HttpTransfer.h"
#include "NelvoTest.h"
#include "ServiceTestSupport.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>

namespace {

// Passed as the request type of every upload here; the progress test expects it back as the only
// type any SigUploadProgress report carries.
const char* const kUploadType = "HttpRequestUploadActionFile";

// Four little-endian bytes of a signed 32-bit value: 5 gives 05 00 00 00 and -1 gives ff ff ff ff,
// which is how the malformed rows below write negative lengths.
QByteArray int32le(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(value, reinterpret_cast<uchar*>(bytes.data()));
    return bytes;
}

// A packed file record as the hub builds it.
QByteArray fileRecord(const QByteArray& utf8Name, const QByteArray& data)
{
    // Name length, name, data length, data: fileRecord("a.zip", "DATA") is 4 + 5 + 4 + 4 = 17
    // bytes, and the transport is expected to send only the name and the data from it.
    return int32le(utf8Name.size()) + utf8Name + int32le(data.size()) + data;
}

QByteArray textPart(const QByteArray& name, const QByteArray& value)
{
    // Matched byte for byte, so the missing space after "Content-Disposition:" matters; the part
    // carries no trailing CRLF, which expectedBody adds as part of the next delimiter.
    return "Content-Disposition:form-data;name=\"" + name + "\"\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + value;
}

QByteArray filePart(const QByteArray& fileName, const QByteArray& data)
{
    // The filename attribute carries the name taken from the record, and the data follows as raw
    // bytes.
    return "Content-Disposition:form-data;name=\"file\";filename=\"" + fileName
           + "\"\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + data;
}

// The body the service must receive for these parts, with "@B@" standing for the boundary.
QByteArray expectedBody(const QList<QByteArray>& parts)
{
    // Two parts give "--@B@\r\nP1\r\n--@B@\r\nP2\r\n--@B@--\r\n"; no parts give
    // "--@B@\r\n\r\n--@B@--\r\n", the opening delimiter then straight to the closing one.
    QByteArray body = "--@B@\r\n";
    for (int i = 0; i < parts.size(); ++i) {
        body += parts[i];
        // No middle delimiter follows the last part; the closing delimiter takes its place.
        if (i + 1 < parts.size())
            body += "\r\n--@B@\r\n";
    }
    return body + "\r\n--@B@--\r\n";
}

// What the transport reported, collected on the test's thread (queued from the worker).
struct Reports
{
    QMap<int, QList<QByteArray>> answers;   // request id to each sigUploadActionResponse's bytes
    QMap<int, QList<QByteArray>> comments;  // request id to each sigOnHttpRequestFinished's bytes
    // Four numbers per report in this order; progressTypes holds each report's type string at the
    // same index.
    QList<QList<qlonglong>> progress;       // id, action id, sent, total
    QStringList progressTypes;
};

} // namespace

class TestMultipartUpload : public QObject
{
    Q_OBJECT
private:
    LoopbackWebService m_service;
    // One transport for the whole case, made in initTestCase and deleted in cleanupTestCase, so
    // request ids keep rising from test to test; init clears only the reports, never the
    // transport.
    HttpTransfer* m_transfer = nullptr;
    Reports m_reports;

    QString url(const QString& path) const { return m_service.baseUrl() + path; }

    // The user id is always 45 and the action id 12 unless given; a previous id of -1 leaves any
    // open upload alone, while passing an open upload's id aborts it.
    int upload(const QString& path, const MapStringDataType& fields, qlonglong actionId = 12, int previous = -1)
    {
        return m_transfer->postUploadData(kUploadType, url(path), fields, actionId, 45, previous);
    }

    // True once any sigUploadActionResponse arrived for this id, even one with empty bytes.
    bool answered(int id) const { return m_reports.answers.contains(id); }

    LoopbackWebService::Request onlyRequestTo(const QString& path)
    {
        const QList<LoopbackWebService::Request> requests = m_service.requestsTo(path);
        // A default Request when there is not exactly one, so a duplicate send fails the later
        // comparisons instead of one request being picked.
        return requests.size() == 1 ? requests.first() : LoopbackWebService::Request();
    }

    static QByteArray boundaryOf(const LoopbackWebService::Request& request)
    {
        const QByteArray type = request.header("content-type");
        const QByteArray prefix = "multipart/form-data;boundary=";
        // The prefix must match exactly, with no space after the semicolon; any other form gives
        // an empty boundary, which then fails the pattern check or the body comparison.
        return type.startsWith(prefix) ? type.mid(prefix.size()) : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        m_transfer = new HttpTransfer;
        // Receivers on this thread: the worker's signals arrive queued, as at the hub.
        connect(m_transfer, &HttpTransfer::sigUploadActionResponse, this,
                [this](const QString&, int id, qlonglong, const QByteArray& bytes) { m_reports.answers[id] << bytes; });
        connect(m_transfer, &HttpTransfer::sigOnHttpRequestFinished, this,
                [this](int id, const QByteArray& bytes) { m_reports.comments[id] << bytes; });
        connect(m_transfer, &HttpTransfer::SigUploadProgress, this,
                [this](const QString& type, int id, qlonglong actionId, qlonglong sent, qlonglong total) {
                    m_reports.progress << QList<qlonglong>{id, actionId, sent, total};
                    m_reports.progressTypes << type;
                });
    }

    void cleanupTestCase() { delete m_transfer; }

    // Requests, scripted replies and reports are all reset so each test sees only what it caused.
    void init()
    {
        m_service.clearRequests();
        m_service.clearScripts();
        m_reports = Reports();
    }

    void bodiesAreByteExact_data()
    {
        QTest::addColumn<MapStringDataType>("fields");
        QTest::addColumn<QByteArray>("expected");
        // The explicit lengths keep the embedded NUL; the data also holds CR LF, "--" and a 0xff
        // byte, which must go through unaltered.
        const QByteArray zip = QByteArray("PK\x03\x04", 4) + QByteArray("\0\r\n--\xff", 6) + "tail";
        // Parts follow the map's key order, "actionOriginalId" < "actionUserId" < "file", not the
        // order written here.
        QTest::newRow("three fields in key order")
            << MapStringDataType{{"file", fileRecord("pack.zip", zip)}, {"actionUserId", "45"}, {"actionOriginalId", "12"}}
            << expectedBody({textPart("actionOriginalId", "12"), textPart("actionUserId", "45"), filePart("pack.zip", zip)});
        QTest::newRow("one field: no middle delimiter")
            << MapStringDataType{{"imageType", "2"}} << expectedBody({textPart("imageType", "2")});
        QTest::newRow("no field: start then closing delimiter") << MapStringDataType{} << expectedBody({});
        // Keys compare by character code, so "Alpha" < "Zeta" < "alpha".
        QTest::newRow("upper case sorts before lower case")
            << MapStringDataType{{"alpha", "a"}, {"Zeta", "z"}, {"Alpha", "A"}}
            << expectedBody({textPart("Alpha", "A"), textPart("Zeta", "z"), textPart("alpha", "a")});
        // Each character outside Latin-1 becomes '?' while é stays as its one Latin-1 byte 0xE9,
        // in the field name and in the record's UTF-8 file name alike; "file" sorts first because
        // 'f' is below any of those characters.
        QTest::newRow("names outside Latin-1 become ?")
            << MapStringDataType{{QString::fromUtf8("名字é"), "v"}, {"file", fileRecord(QString::fromUtf8("动作é.zip").toUtf8(), "D")}}
            << expectedBody({filePart("??\xe9.zip", "D"), textPart("??\xe9", "v")});
        QTest::newRow("values are sent as their bytes")
            << MapStringDataType{{"actionName", QString::fromUtf8("舞蹈").toUtf8()}, {"empty", QByteArray()}}
            << expectedBody({textPart("actionName", QString::fromUtf8("舞蹈").toUtf8()), textPart("empty", "")});
        // Only the exact key "file" is unpacked as a record; "File" sends the record's raw bytes,
        // length prefixes included, as text.
        QTest::newRow("a file field by another case is a text field")
            << MapStringDataType{{"File", fileRecord("x", "y")}}
            << expectedBody({textPart("File", fileRecord("x", "y"))});
        // The data length bounds what is sent; "TRAILING" is dropped.
        QTest::newRow("bytes after the record's data are not sent")
            << MapStringDataType{{"file", fileRecord("a.zip", "DATA") + "TRAILING"}}
            << expectedBody({filePart("a.zip", "DATA")});
    }

    void bodiesAreByteExact()
    {
        QFETCH(MapStringDataType, fields);
        QFETCH(QByteArray, expected);
        const int id = upload("/vex/createaction/upload", fields);
        QTRY_VERIFY_WITH_TIMEOUT(answered(id), 10000);
        const LoopbackWebService::Request request = onlyRequestTo("/vex/createaction/upload");
        const QByteArray boundary = boundaryOf(request);
        // Twenty-seven hyphens then a braced lower-case UUID; on failure the whole content-type
        // header is shown.
        QVERIFY2(QRegularExpression("^-{27}\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$")
                     .match(QString::fromLatin1(boundary))
                     .hasMatch(),
                 request.header("content-type").constData());
        // The service's boundary is put into a copy of the expected body before the byte-for-byte
        // comparison.
        QCOMPARE(request.body, QByteArray(expected).replace("@B@", boundary));
        QCOMPARE(request.header("content-length"), QByteArray::number(request.body.size()));
        // Lower-cased before the comparison, so any letter case of keep-alive passes.
        QCOMPARE(request.header("connection").toLower(), QByteArray("keep-alive"));
        QCOMPARE(request.method, QByteArray("POST"));
    }

    void everyUploadDrawsANewBoundary()
    {
        const MapStringDataType fields{{"actionUserId", "45"}};
        const int a = upload("/vex/one", fields);
        const int b = upload("/vex/two", fields);
        QTRY_VERIFY_WITH_TIMEOUT(answered(a) && answered(b), 10000);
        const QByteArray first = boundaryOf(onlyRequestTo("/vex/one"));
        const QByteArray second = boundaryOf(onlyRequestTo("/vex/two"));
        // Checked non-empty first, so two missing boundaries cannot pass as different.
        QVERIFY(!first.isEmpty());
        QVERIFY(first != second);
    }

    void malformedFileRecordsAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("empty") << QByteArray();
        // Seven bytes: a name length of 3 and "abc", with no room left for the data length.
        QTest::newRow("shorter than both lengths") << QByteArray("\x03\0\0\0abc", 7);
        QTest::newRow("negative name length") << int32le(-1) + int32le(0);
        QTest::newRow("name overruns the record") << int32le(40) + QByteArray("name") + int32le(0);
        QTest::newRow("name ends where the data length should be") << int32le(4) + QByteArray("name");
        QTest::newRow("negative data length") << int32le(1) + "n" + int32le(-5) + "xxxxx";
        QTest::newRow("data overruns the record") << int32le(1) + "n" + int32le(100) + "short";
        // 4 + 4 + 4 + 0x7ffffff8 is 0x80000004, past the largest signed 32-bit value, so a bounds
        // check that adds in 32 bits would wrap; the record holds only eight data bytes.
        QTest::newRow("lengths that wrap in 32 bits") << int32le(4) + "name" + int32le(0x7ffffff8) + "xxxxxxxx";
        QTest::newRow("largest name length") << int32le(0x7fffffff) + int32le(0);
    }

    void malformedFileRecordsAreLeftOut()
    {
        QFETCH(QByteArray, record);
        ServiceTest::LogCapture log;
        const int id = upload("/vex/createaction/upload", {{"file", record}, {"actionUserId", "45"}});
        QTRY_VERIFY_WITH_TIMEOUT(answered(id), 10000);
        const LoopbackWebService::Request request = onlyRequestTo("/vex/createaction/upload");
        // The bad field leaves no part at all, not an empty one, and the other field still goes
        // out.
        QCOMPARE(request.body,
                 expectedBody({textPart("actionUserId", "45")}).replace("@B@", boundaryOf(request)));
        QVERIFY(log.contains("[uploadData] field [file] holds no readable file record; sent without it"));
    }

    // An address with a percent escape is logged as it is, the ids after it in their places.
    void theDebugLineKeepsTheAddress()
    {
        ServiceTest::LogCapture log;
        // %2F must not be decoded before the address is logged.
        const QString address = url("/vex/up%2Fload");
        const int id = m_transfer->postUploadData(kUploadType, address, {{"actionUserId", "45"}}, 1234, 45, -1);
        QTRY_VERIFY_WITH_TIMEOUT(answered(id), 10000);
        // The whole debug line is compared, parameters as "key->value" in brackets after a
        // newline.
        QVERIFY(log.contains(QStringLiteral("[uploadData] requestType: %1, serverUrl: %2, actionOriginalId: 1234, "
                                            "userId: 45\nparam: [actionUserId->45]")
                                 .arg(kUploadType, address)));
    }

    void progressSkipsNothingSentAndEndsAtTheTotal()
    {
        // Three MiB makes the upload send in several steps, so more than one progress report can
        // arrive.
        const QByteArray data(3 * 1024 * 1024, 'p');
        const int id = upload("/vex/createaction/upload", {{"file", fileRecord("big.zip", data)}}, 77);
        QTRY_VERIFY_WITH_TIMEOUT(answered(id), 20000);
        // Lets progress signals still queued behind the answer reach the receivers before they are
        // checked.
        QCoreApplication::processEvents();
        const qlonglong bodySize = onlyRequestTo("/vex/createaction/upload").body.size();
        // The body adds the part headers and delimiters to the data, so the progress total is this
        // and not the data's size.
        QVERIFY(bodySize > data.size());
        QVERIFY(!m_reports.progress.isEmpty());
        for (const QList<qlonglong>& report : m_reports.progress) {
            QCOMPARE(report[0], qlonglong(id));
            QCOMPARE(report[1], qlonglong(77));
            QVERIFY(report[2] > 0);
        }
        // The last report has sent equal to total, and both equal the bytes the service received.
        QCOMPARE(m_reports.progress.last().mid(2), (QList<qlonglong>{bodySize, bodySize}));
        QCOMPARE(QSet<QString>(m_reports.progressTypes.begin(), m_reports.progressTypes.end()),
                 QSet<QString>{kUploadType});
    }

    void eachFinishedRequestReportsItsOwnAnswer()
    {
        // Two uploads, two added comments and a list query are all open at once; each
        // answer is released only when every request has reached the service.
        const QMap<QString, QByteArray> answers{{"/vex/up/a", R"({"info":"0000","models":{"actionId":1}})"},
                                                {"/vex/up/b", R"({"info":"0000","models":{"actionId":2}})"},
                                                {"/vex/comment/a", R"({"info":"0000","models":[{"replyId":7}]})"},
                                                {"/vex/comment/b", R"({"info":"0000","models":[{"replyId":8}]})"},
                                                {"/vex/list", R"({"info":"0000","totalPage":1,"models":[]})"}};
        for (auto it = answers.constBegin(); it != answers.constEnd(); ++it) {
            LoopbackWebService::Reply reply;
            reply.body = it.value();
            reply.hold = true;
            // Each reply is held once, so none can answer before all five requests are open, which
            // heldCount then confirms.
            m_service.scriptReply(it.key(), reply, 1);
        }
        QMap<QString, int> ids;
        ids["/vex/up/a"] = upload("/vex/up/a", {{"actionUserId", "1"}});
        ids["/vex/comment/a"] = m_transfer->postAddActionComment(url("/vex/comment/a"), "{\"c\":1}", -1);
        ids["/vex/up/b"] = upload("/vex/up/b", {{"actionUserId", "2"}});
        ids["/vex/comment/b"] = m_transfer->postAddActionComment(url("/vex/comment/b"), "{\"c\":2}", -1);
        ids["/vex/list"] = m_transfer->postQueryActList(url("/vex/list"), "{}", -1);
        QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(), 5, 10000);
        m_service.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(ids.begin(), ids.end(), [this](int id) { return answered(id); }), 10000);
        // A comment's own report follows its answer's.
        QTRY_VERIFY_WITH_TIMEOUT(m_reports.comments.contains(ids["/vex/comment/a"])
                                     && m_reports.comments.contains(ids["/vex/comment/b"]),
                                 10000);
        QCoreApplication::processEvents();

        for (const QString& path : {"/vex/up/a", "/vex/up/b", "/vex/comment/a", "/vex/comment/b"})
            QCOMPARE(m_reports.answers.value(ids[path]), QList<QByteArray>{answers[path]});
        QCOMPARE(m_reports.comments.value(ids["/vex/comment/a"]), QList<QByteArray>{answers["/vex/comment/a"]});
        QCOMPARE(m_reports.comments.value(ids["/vex/comment/b"]), QList<QByteArray>{answers["/vex/comment/b"]});
        // A reply that gathers nothing reports no bytes, never another request's answer.
        QCOMPARE(m_reports.answers.value(ids["/vex/list"]), QList<QByteArray>{QByteArray()});
    }

    void anUploadReportsItsEndHoweverItEnds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("abortedByNext");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("accepted") << 200 << false << QByteArray(R"({"info":"0000"})");
        QTest::newRow("refused with a body") << 500 << false << QByteArray(R"({"info":"9999","message":"full"})");
        QTest::newRow("aborted by the next upload") << 200 << true << QByteArray();
    }

    void anUploadReportsItsEndHoweverItEnds()
    {
        QFETCH(int, status);
        QFETCH(bool, abortedByNext);
        QFETCH(QByteArray, expected);
        LoopbackWebService::Reply reply;
        reply.status = status;
        // When aborted, a body is still scripted but held, so only the abort can end the request
        // and its report must be empty.
        reply.body = abortedByNext ? QByteArray(R"({"info":"0000"})") : expected;
        reply.hold = abortedByNext;
        m_service.scriptReply("/vex/ending", reply, 1);
        const int id = upload("/vex/ending", {{"actionUserId", "45"}});
        int next = -1;
        if (abortedByNext) {
            QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(), 1, 10000);
            // Passing the held upload's id as the previous one aborts it.
            next = upload("/vex/next", {{"actionUserId", "45"}}, 12, id);
        }
        QTRY_VERIFY_WITH_TIMEOUT(answered(id), 10000);
        // Released only after the first report, so the held reply cannot be the one that ended it;
        // processEvents then flushes any later report, which would break the single-element
        // comparison.
        m_service.releaseHeld();
        if (next >= 0)
            QTRY_VERIFY_WITH_TIMEOUT(answered(next), 10000);
        QCoreApplication::processEvents();
        QCOMPARE(m_reports.answers.value(id), QList<QByteArray>{expected});
    }
};

NELVO_TEST_MAIN(TestMultipartUpload)
#include "tst_multipartupload.moc"
