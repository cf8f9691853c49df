// The hub's uploads against the loopback web service: the form each upload sends (fields,
// their order, the packed file as its name and bytes, an unreadable file left out), the
// request type and action id its progress and answer carry, the abort of a previous upload,
// and description videos through the object store mounted on the same service.
#include "ActItemDataHandle.h"
#include "ActUpdateMangr.h"
#include "CloudFixtures.h"
#include "CloudStore.h"
#include "CloudStoreOnLoopback.h"
#include "INotify.h"
#include "NelvoTest.h"
#include "QiniuUploadHandle.h"
#include "ServiceTestSupport.h"
#include "ZipFunctions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

// The same key pair creates the loopback store and goes to useCloudStoreSettings. The round trip
// also checks that no log line contains either key.
const char kAccessKey[] = "Up5AccessKeyOfTheLoopbackStore0000000005";
const char kSecretKey[] = "Up5SecretKeyOfTheLoopbackStore0000000006";
// Upper bound for every wait in this file. The video round trip moves 5 MiB.
const int kTimeoutMs = 30000;
const int kMiB = 1024 * 1024;

// The paths the hub posts packages, record information and images to.
const QString kFileUpload = QStringLiteral("/vex/createaction/upload");
const QString kInfoUpload = QStringLiteral("/vex/action/uploadActionFromPC");
const QString kImageUpload = QStringLiteral("/vex/action/uploadImage");

// Every byte of a literal, zeros included.
template <int N>
QByteArray bytes(const char (&text)[N])
{
    // N - 1 drops only the literal's terminating zero. A const char* constructor would stop at the
    // first embedded zero.
    return QByteArray(text, N - 1);
}

// Bytes that a careless multipart writer or reader would cut or change.
const QByteArray kPackage = bytes("PK\x03\x04\0\0\r\n--boundary\r\n\xff\xfe") + QByteArray(5000, 'z');
const QByteArray kImage = bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR") + QByteArray(300, '\x7f');

// The form fields in the order the body carries them (the fixtures' contents hold no part
// header of their own).
QStringList partNames(const QByteArray& body)
{
    QStringList names;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("Content-Disposition:form-data;name=\"([^\"]*)\"")).globalMatch(
            QString::fromLatin1(body.constData(), body.size())); // all of it: the package holds zero bytes
    // Names are collected in body order, which the test compares with the expected sorted key
    // order.
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

// Records each block report's count and thread.
class BlockReceiver : public INotify
{
public:
    // Stores -1 instead of the count when a report names another receiver, so the round trip's
    // count check catches misaddressed reports. It also records the calling thread.
    void onQiniuNotify(INotify* receiver, int blockCount, int, int, int) override
    {
        // Reports arrive on upload threads while the test reads them on its own thread, hence the
        // lock in every accessor.
        QMutexLocker lock(&m_mutex);
        m_counts << (receiver == this ? blockCount : -1);
        m_threads << QThread::currentThread();
    }
    QList<int> counts() const
    {
        QMutexLocker lock(&m_mutex);
        return m_counts;
    }
    QList<QThread*> threads() const
    {
        QMutexLocker lock(&m_mutex);
        return m_threads;
    }

private:
    // mutable so the const accessors can lock it.
    mutable QMutex m_mutex;
    QList<int> m_counts;
    QList<QThread*> m_threads;
};

// What the hub reported for one request id.
struct Reported
{
    QList<QVariantList> progress; // type, action id, sent, total
    QList<QVariantList> answers;  // type, action id, bytes
};

} // namespace

// Runs the hub's uploads against one loopback service that also hosts the object store. Progress
// and answer signals are collected per request id, and each row reads only the id it got back.
class TestUploadOperations : public QObject
{
    Q_OBJECT
private:
    LoopbackWebService m_service;
    // Mounted on m_service in initTestCase. The video tests inspect its blocks and stored objects.
    std::unique_ptr<CloudStore> m_store;
    CActUpdateMangr* m_hub = nullptr;
    // Holds the fixture files written in initTestCase, which every row reads.
    QTemporaryDir m_dir;
    QMap<int, Reported> m_reported;

    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Each field gets its own value so the form shows which one was sent. actionId 33 differs from
    // actionOriginalId 1207, and the head and image URLs differ from those passed to
    // UploadActionInfo. The "information" row therefore proves the arguments replace the record's
    // URLs.
    static ActItemData sampleRecord()
    {
        ActItemData item;
        item.actionId = 33;
        item.actionOriginalId = 1207;
        item.actionName = QString::fromUtf8("机器人舞");
        item.actionDesciber = QStringLiteral("Both arms up");
        item.actionHeadUrl = QStringLiteral("http://img/record-head.png");
        item.actionImagePath = QStringLiteral("http://img/record-desc.png");
        item.actionVideoPath = QStringLiteral("http://video/45/1207.mp4");
        item.actionSonType = 1;
        item.actionTime = 35;
        item.actionSize = 5024;
        item.schemeId = 12;
        item.schemeName = QStringLiteral("Summer");
        item.userId = 99; // the uploader is the user id argument, never the record's
        return item;
    }

    // Runs one upload of a row and returns its request id.
    int issue(const QString& operation, const QString& path, int previous = -1)
    {
        if (operation == "file")
            return m_hub->UploadActionFile(path, 12, 45, previous);
        if (operation == "save")
            return m_hub->saveFileActInfoToServer(path, sampleRecord(), 45, previous);
        if (operation == "info")
            return m_hub->UploadActionInfo(sampleRecord(), "http://img/cover.png", QString::fromUtf8("http://img/描述.png"),
                                           1207, 45, previous);
        if (operation == "emptyInfo") {
            // A default record with its guid cleared, to show every field is still sent with empty
            // or zero values.
            ActItemData empty;
            empty.guid.clear();
            return m_hub->UploadActionInfo(empty, QString(), QString(), 0, 45, previous);
        }
        if (operation.startsWith("image"))
            return m_hub->UploadActionImage(emUploadFileType(operation.mid(5).toInt()), path, 12, 45, previous);
        return -2;
    }

    // Writes the loopback store's settings. It is called again after the test that changes the
    // video host.
    void pointSettingsAtTheStore()
    {
        useCloudStoreSettings(m_service, kAccessKey, kSecretKey);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        m_store = std::make_unique<CloudStore>(kAccessKey, kSecretKey);
        mountCloudStore(m_service, *m_store);
        pointSettingsAtTheStore();
        // The package, an image whose name has a space and an accent, and a folder named like a
        // package back the file-name and unreadable-file rows.
        QVERIFY(NelvoTest::writeFile(file("1207.zip"), kPackage));
        QVERIFY(NelvoTest::writeFile(file(QString::fromUtf8("cover é.png")), kImage));
        QVERIFY(QDir(m_dir.path()).mkdir("folder.zip"));
        m_hub = new CActUpdateMangr;
        // Both handlers file reports under the request id that issue returns.
        connect(m_hub, &CActUpdateMangr::SigUploadProgress, this,
                [this](const QString& type, int id, qlonglong actionId, qlonglong sent, qlonglong total) {
                    m_reported[id].progress << QVariantList{type, actionId, sent, total};
                });
        connect(m_hub, &CActUpdateMangr::sigUploadActionResponse, this,
                [this](const QString& type, int id, qlonglong actionId, const QByteArray& bytes) {
                    m_reported[id].answers << QVariantList{type, actionId, bytes};
                });
    }

    void cleanupTestCase()
    {
        // The hub is deleted while the service is still running.
        delete m_hub;
        m_service.stop();
    }

    void init()
    {
        m_service.clearRequests();
        m_service.clearScripts();
        m_reported.clear();
    }

    void uploadsSendTheirForms_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qlonglong>("actionId");
        QTest::addColumn<MapStringDataType>("fields"); // "file": the content
        QTest::addColumn<QString>("fileName");

        // Expected form for the plain package upload. The "file" entry holds the package content,
        // and fileName is the name that part must carry.
        const MapStringDataType fileFields{{"actionOriginalId", "12"}, {"actionUserId", "45"}, {"file", kPackage}};
        QTest::newRow("package") << "file" << "1207.zip" << kFileUpload << "HttpRequestUploadActionFile" << 12ll
                                 << fileFields << "1207.zip";
        // A missing file and a folder both leave the file part out, while the other fields are
        // still sent.
        QTest::newRow("package missing: no file field")
            << "file" << "gone.zip" << kFileUpload << "HttpRequestUploadActionFile" << 12ll
            << MapStringDataType{{"actionOriginalId", "12"}, {"actionUserId", "45"}} << "";
        QTest::newRow("package is a folder: no file field")
            << "file" << "folder.zip" << kFileUpload << "HttpRequestUploadActionFile" << 12ll
            << MapStringDataType{{"actionOriginalId", "12"}, {"actionUserId", "45"}} << "";

        MapStringDataType saved;
        // The expected form is the record converted by ActItemDataToMapStrType, plus the uploader
        // id 45 from the argument.
        CActItemDataHandle::ActItemDataToMapStrType(sampleRecord(), saved);
        saved.remove("strUndefindNetActKey"); // a fresh guid per record: checked on its own
        saved.insert("actionUserId", "45");
        MapStringDataType savedWithFile = saved;
        savedWithFile.insert("file", kPackage);
        QTest::newRow("package with the record") << "save" << "1207.zip" << kFileUpload << "HttpRequestUploadActionFile"
                                                 << 1207ll << savedWithFile << "1207.zip";
        QTest::newRow("package with the record, package missing")
            << "save" << "gone.zip" << kFileUpload << "HttpRequestUploadActionFile" << 1207ll << saved << "";

        // The head and description URLs are the ones passed to UploadActionInfo, and
        // actionOriginalId is the 1207 argument.
        QTest::newRow("information")
            << "info" << "" << kInfoUpload << "HttpRequestUploadActionInfo" << 1207ll
            << MapStringDataType{{"actionUserId", "45"},
                                 {"actionOriginalId", "1207"},
                                 {"schemeId", "12"},
                                 {"schemeName", "Summer"},
                                 {"actionName", QString::fromUtf8("机器人舞").toUtf8()},
                                 {"actionSonType", "1"},
                                 {"actionDesciber", "Both arms up"},
                                 {"actionHeadUrl", "http://img/cover.png"},
                                 {"actionImagePath", QString::fromUtf8("http://img/描述.png").toUtf8()},
                                 {"actionVideoPath", "http://video/45/1207.mp4"},
                                 {"actionSize", "5024"},
                                 {"actionTime", "35"}}
            << "";
        QTest::newRow("information of an empty record: every field still sent")
            << "emptyInfo" << "" << kInfoUpload << "HttpRequestUploadActionInfo" << 0ll
            << MapStringDataType{{"actionUserId", "45"},  {"actionOriginalId", "0"}, {"schemeId", "0"},
                                 {"schemeName", ""},      {"actionName", ""},        {"actionSonType", "0"},
                                 {"actionDesciber", ""},  {"actionHeadUrl", ""},     {"actionImagePath", ""},
                                 {"actionVideoPath", ""}, {"actionSize", "0"},       {"actionTime", "0"}}
            << "";

        const QString image = QString::fromUtf8("cover é.png");
        const auto imageFields = [](const QByteArray& type) {
            return MapStringDataType{
                {"actionOriginalId", "12"}, {"actionUserId", "45"}, {"file", kImage}, {"imageType", type}};
        };
        QTest::newRow("cover image") << "image1" << image << kImageUpload << "HttpRequestUploadActionHeadImg" << 12ll
                                     << imageFields("1") << image;
        QTest::newRow("description image") << "image2" << image << kImageUpload << "HttpRequestUploadActionDescImg"
                                           << 12ll << imageFields("2") << image;
        // Only types 1 and 2 map to a request type. Type 3 still uploads, but its reports carry an
        // empty type string.
        QTest::newRow("image of another type: no request type")
            << "image3" << image << kImageUpload << "" << 12ll << imageFields("3") << image;
        QTest::newRow("image missing: no file field")
            << "image2" << "gone.png" << kImageUpload << "HttpRequestUploadActionDescImg" << 12ll
            << MapStringDataType{{"actionOriginalId", "12"}, {"actionUserId", "45"}, {"imageType", "2"}} << "";
    }

    void uploadsSendTheirForms()
    {
        QFETCH(QString, operation);
        QFETCH(QString, source);
        QFETCH(QString, path);
        QFETCH(QString, type);
        QFETCH(qlonglong, actionId);
        QFETCH(MapStringDataType, fields);
        QFETCH(QString, fileName);

        // Rows without a source pass a null path.
        const int id = issue(operation, source.isEmpty() ? QString() : file(source));
        QVERIFY(id >= 0);
        // The answer marks the end of the upload, so the request is inspected only after it
        // arrives.
        QTRY_VERIFY_WITH_TIMEOUT(!m_reported.value(id).answers.isEmpty(), kTimeoutMs);
        const QList<LoopbackWebService::Request> requests = m_service.requestsTo(path);
        QCOMPARE(requests.size(), 1);
        LoopbackWebService::Request request = requests.first();
        QCOMPARE(request.method, QByteArray("POST"));

        if (operation == "save") {
            // The record's local identity goes too: its fresh, braced guid.
            const QByteArray guid = request.form.take("strUndefindNetActKey");
            // A braced guid holds 36 lowercase hex digits and dashes inside the braces.
            QVERIFY2(QRegularExpression("^\\{[0-9a-f-]{36}\\}$").match(QString::fromLatin1(guid)).hasMatch(), guid);
        }
        // QMap keys come out sorted, so this compares key sets. The loop that follows compares
        // each value byte for byte.
        QCOMPARE(request.form.keys(), fields.keys());
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            QCOMPARE(request.form.value(it.key()), it.value());
        QCOMPARE(request.fileNames.value("file"), fileName);
        // Exactly one file name is expected when a file part is expected, and none otherwise.
        QCOMPARE(request.fileNames.size(), fileName.isEmpty() ? 0 : 1);

        // The transport sends the fields in ascending key order.
        QStringList order = fields.keys();
        if (operation == "save")
            order.insert(std::lower_bound(order.begin(), order.end(), "strUndefindNetActKey"), "strUndefindNetActKey");
        QCOMPARE(partNames(request.body), order);

        // Progress and answer name the request by its type and action id.
        const Reported reported = m_reported.value(id);
        QCOMPARE(reported.answers.size(), 1);
        QCOMPARE(reported.answers.first().at(0).toString(), type);
        QCOMPARE(reported.answers.first().at(1).toLongLong(), actionId);
        const QJsonObject answer = QJsonDocument::fromJson(reported.answers.first().at(2).toByteArray()).object();
        QCOMPARE(answer.value("info").toString(), QStringLiteral("0000"));
        QVERIFY(!reported.progress.isEmpty());
        for (const QVariantList& step : reported.progress) {
            QCOMPARE(step.at(0).toString(), type);
            QCOMPARE(step.at(1).toLongLong(), actionId);
        }
        // The last progress step reports everything as sent, and its total equals the whole body
        // the service received.
        QCOMPARE(reported.progress.last().at(2), reported.progress.last().at(3));
        QCOMPARE(reported.progress.last().at(3).toLongLong(), qlonglong(request.body.size()));
        if (path == kImageUpload && !fileName.isEmpty()) {
            // The image's address the upload dialog reads from the answer.
            QVERIFY(answer.value("models").toObject().value("imageUrl").toString().endsWith(fileName));
        }
    }

    void uploadAbortsThePreviousOne()
    {
        LoopbackWebService::Reply held;
        held.body = R"({"info":"0000"})";
        held.hold = true;
        // Only the first request to this path is held. The second upload is answered normally.
        m_service.scriptReply(kImageUpload, held, 1);
        const int first = m_hub->UploadActionImage(eUploadHeadImg, file(QString::fromUtf8("cover é.png")), 12, 45, -1);
        // Waiting until the service holds the first request makes sure the abort hits an upload
        // still in flight.
        QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(), 1, kTimeoutMs);
        const int second = m_hub->UploadActionImage(eUploadHeadImg, file(QString::fromUtf8("cover é.png")), 12, 45, first);
        // Request ids are consecutive.
        QCOMPARE(second, first + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_reported.value(first).answers.isEmpty() && !m_reported.value(second).answers.isEmpty(),
                                 kTimeoutMs);
        // The first ended without its answer, while the service still held it.
        QCOMPARE(m_service.heldCount(), 1);
        QVERIFY(m_reported.value(first).answers.first().at(2).toByteArray().isEmpty());
        QVERIFY(!m_reported.value(second).answers.first().at(2).toByteArray().isEmpty());
        // Releases the held reply so it does not linger into later tests.
        m_service.releaseHeld();
    }

    void zipFilesPacksTheFiles()
    {
        QVERIFY(NelvoTest::writeFile(file("a.hts"), "robot"));
        const QString zip = file("out/pack.zip");
        QVERIFY(QDir().mkpath(file("out")));
        // The package fixture holds zero bytes, so the unpacked comparison also shows binary
        // content survives packing.
        QVERIFY(CActUpdateMangr::zipFiles({file("a.hts"), file("1207.zip")}, zip));
        QTemporaryDir unpacked;
        QVERIFY(UnZipFile(zip, unpacked.path().toUtf8().constData()));
        QCOMPARE(NelvoTest::readFile(unpacked.filePath("a.hts")), QByteArray("robot"));
        QCOMPARE(NelvoTest::readFile(unpacked.filePath("1207.zip")), kPackage);
        // No folder to write into: false, and nothing made.
        QVERIFY(!CActUpdateMangr::zipFiles({file("a.hts")}, file("missing/folder/pack.zip")));
        QVERIFY(!QFileInfo::exists(file("missing/folder/pack.zip")));
    }

    // Runs before any video was uploaded: a refused call must not take an upload id.
    void videoWithoutPublicUrlUploadsNothing()
    {
        // With this host value, the upload is expected to return -1 with an empty address, as the
        // log and checks below show.
        CIniConfig::getInstance()->storeValue(QLatin1String(CQiniuUpoadHandle::SETTING_VIDEO_HOST),
                                              QStringLiteral("video.example.com/not-a-host"));
        const QString path = file("clip.mp4");
        QVERIFY(CloudFixtures::writePatternFile(path, 1000));
        ServiceTest::LogCapture log;
        QString url = QStringLiteral("stale");
        BlockReceiver receiver;
        QCOMPARE(m_hub->UploadActionDescVideo(path, 1207, 45, 0, url, &receiver), -1);
        // The stale value passed in is cleared.
        QVERIFY(url.isEmpty());
        QVERIFY(log.lines().contains("DEBUG CActUpdateMangr::UploadActionDescVideo"));
        QVERIFY(log.lines().contains("ERROR UploadActionDescVideo: get Null video Url from qiniu"));
        // The refused call leaves uploads enabled and sends no block to the store.
        QVERIFY(CQiniuUpoadHandle::isEnableUpload());
        QVERIFY(m_store->blockSizes().empty());
        // Restores the store's settings for the round trip that follows.
        pointSettingsAtTheStore();
    }

    void videoRoundTripsThroughTheStore()
    {
        const QString path = file("dance.mp4");
        // A 5 MiB pattern file, which the receiver checks below expect to be reported as two
        // blocks.
        QVERIFY(CloudFixtures::writePatternFile(path, 5 * kMiB, 7));
        CQiniuUpoadHandle& handle = CQiniuUpoadHandle::getInstance();
        QSignalSpy finished(&handle, &CQiniuUpoadHandle::sigUploadFinish);
        ServiceTest::LogCapture log;
        BlockReceiver receiver;
        QString url;
        // Holding blocks pauses the upload at its first block, so the call can be seen returning
        // before the upload ends.
        m_store->holdBlocks();
        const int id = m_hub->UploadActionDescVideo(path, 1207, 45, 0, url, &receiver);
        // Id 0 holds only because the refused video call earlier took no id.
        QCOMPARE(id, 0);
        // The address is known while the upload is still on its way.
        QCOMPARE(url, m_service.baseUrl() + "/45/1207.mp4");
        QVERIFY(m_store->waitForHeldBlocks(1, kTimeoutMs));
        QCOMPARE(finished.count(), 0);
        m_store->release();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(finished.at(0), (QVariantList{id, true}));
        const QByteArray content = NelvoTest::readFile(path);
        // The object key is the user id followed by the action id with the file's suffix.
        QVERIFY(m_store->object("45/1207.mp4") == content.toStdString());
        QVERIFY(LoopbackWebService::fetch(url) == content);
        // Both blocks reported (and any report of a block going out), each with the estimate.
        QVERIFY(receiver.counts().size() >= 2);
        for (int count : receiver.counts())
            QCOMPARE(count, 2);
        for (QThread* thread : receiver.threads())
            QVERIFY(thread != QCoreApplication::instance()->thread());
        for (const QString& line : log.lines())
            QVERIFY2(!line.contains(kAccessKey) && !line.contains(kSecretKey), qPrintable(line));

        // The next video gets the next id and its own address.
        const QString other = file("spin");
        // A name without a suffix, so the address ends in the action id and a bare dot, as the
        // check below shows.
        QVERIFY(CloudFixtures::writePatternFile(other, 2000, 9));
        QString otherUrl;
        // A null receiver is accepted, and the id is one more than the previous upload's.
        QCOMPARE(m_hub->UploadActionDescVideo(other, 1208, 45, 0, otherUrl, nullptr), id + 1);
        QCOMPARE(otherUrl, m_service.baseUrl() + "/45/1208.");
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kTimeoutMs);
        QCOMPARE(finished.at(1), (QVariantList{id + 1, true}));
        QVERIFY(LoopbackWebService::fetch(otherUrl) == NelvoTest::readFile(other));
    }
};

NELVO_TEST_MAIN(TestUploadOperations)
#include "tst_uploadoperations.moc"
