// "Save and upload" of the Save As dialog against the loopback web service: the saved
// project, the ".hts" beside it, the package of exactly "<id>.mp3" and "<id>.hts", the
// fields of the upload, success only once the service answered "0000", failing answers and
// a dropped connection, the time-out of request 0 and after two presses, music the project dropped, a
// robot file of the project's name already in the folder (asked about before it is replaced), and a
// dialog released by its owner that lives until its upload answered.
#include "NelvoTest.h"

#include "ActUpdateMangr.h"
#include "AppTestSupport.h"
#include "CConfigs.h"
#include "CFilesSaveAsUI.h"
#include "CMessageBox.h"
#include "CTimerManager.h"
#include "FileDirHandle.h"
#include "HtsParser.h"
#include "IVEXMotionEditor.h"
#include "LoopbackWebService.h"
#include "VEXLogin.h"
#include "ZipFunctions.h"

#include <QDateTime>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// Every event a test waits for comes within this bound, however loaded the machine: only a
// hang reaches it.
constexpr int kEventBoundMs = 60000;

const char* const kUploadPath = "/vex/createaction/upload";
const int kUserId = 45;

// An answer the service gives only when the test releases it.
LoopbackWebService::Reply heldReply(const QByteArray& body)
{
    LoopbackWebService::Reply reply;
    reply.body = body;
    reply.hold = true;
    return reply;
}

// The progress report in which the upload of requestId had sent all its bytes; empty before.
// (An earlier function's upload may still report.)
QList<QVariant> allSentReport(const QSignalSpy& progress, int requestId)
{
    for (const QList<QVariant>& report : progress) {
        if (report.at(1).toInt() == requestId && report.at(3) == report.at(4))
            return report;
    }
    return {};
}

} // namespace

class TestSaveAndUpload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // First, so that its upload is the transport's first request.
    void timeOutOfTheFirstRequest();
    void uploadSendsThePackage();
    void failingAnswers_data();
    void failingAnswers();
    void timeOutAfterTwoPresses();
    void droppedMusicIsNotPacked();
    void asksBeforeReplacingTheRobotFile_data();
    void asksBeforeReplacingTheRobotFile();
    void releasedDialogLivesUntilTheAnswer();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Name and folder typed in and "Save and upload" pressed.
    void press(CFilesSaveAsUI& dialog)
    {
        AppTest::fillAndPress(dialog, QStringLiteral("tune"), path("projects"), "pushButtonSaveAndUpLoad");
    }
    // The entries of the package the service received last.
    QStringList packageEntries(const QString& intoFolder) const;

    std::unique_ptr<LoopbackWebService> m_service;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppTest::EditorOnFixture> m_fixture;
    IVEXMotionEditor* m_editor = nullptr;
};

void TestSaveAndUpload::initTestCase()
{
    m_service = std::make_unique<LoopbackWebService>();
    QString error;
    QVERIFY2(AppTest::startServiceAndHub(*m_service, kUserId, &error), qPrintable(error));
    g_userinfo.m_bLogin = true;
    g_userinfo.m_nUserID = kUserId;
    m_fixture = std::make_unique<AppTest::EditorOnFixture>("project_v2_model16.aesx");
    QVERIFY(m_fixture->isValid());
    m_editor = m_fixture->editor();
}

void TestSaveAndUpload::cleanupTestCase()
{
    m_fixture.reset();
    AppTest::deleteHub();
    g_userinfo = USERINFO();
}

void TestSaveAndUpload::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    CFileDirHandle::clearDir(CConfigs::getLocalMusicDir(), false);
    CFileDirHandle::clearDir(CConfigs::getLocalTempDir(), false);
    m_service->clearScripts();
    m_service->clearRequests();
    CMessageBox::clearShown();
    CMessageBox::scriptAnswers({});
}

void TestSaveAndUpload::cleanup()
{
    m_service->releaseHeld();
    // Answered before the next function counts what the service holds.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->heldCount(), 0, kEventBoundMs);
    m_dir.reset();
}

QStringList TestSaveAndUpload::packageEntries(const QString& intoFolder) const
{
    const QList<LoopbackWebService::Request> uploads = m_service->requestsTo(kUploadPath);
    if (uploads.isEmpty())
        return {QStringLiteral("<no upload>")};
    const QString zip = intoFolder + QStringLiteral(".zip");
    if (!NelvoTest::writeFile(zip, uploads.last().form.value(QStringLiteral("file"))))
        return {QStringLiteral("<not written>")};
    if (!UnZipFile(zip, intoFolder.toUtf8().constData()))
        return {QStringLiteral("<not a zip>")};
    return QDir(intoFolder).entryList(QDir::Files, QDir::Name);
}

void TestSaveAndUpload::timeOutOfTheFirstRequest()
{
    m_service->scriptReply(kUploadPath, heldReply(R"({"info":"0000"})"));
    SFileSaveAsDatas record;
    const auto shown = AppTest::shownSaveAs(record, m_editor);
    press(*shown);
    // The transport counts its requests from 0, and request 0 times out like any other.
    if (shown->uploadRequestId() != 0)
        QFAIL("the upload is not the transport's first request");
    emit CTimerManager::getInstance()->sigTimeout(0);
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), QStringList{"File upload failed"});
    QVERIFY(shown->isVisible());
    // The request given up is left running. Held at the service before the function ends,
    // it is answered by cleanup; arriving later, it would be held into the next function.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->heldCount(), 1, kEventBoundMs);
}

void TestSaveAndUpload::uploadSendsThePackage()
{
    QVERIFY(NelvoTest::writeFile(CConfigs::getLocalMusicDir() + "/dance.mp3", "the project's music"));
    m_service->scriptReply(kUploadPath, heldReply(R"({"info":"0000","models":{"actionId":900001}})"));
    QSignalSpy progress(g_actupdatemgr, &CActUpdateMangr::SigUploadProgress);

    SFileSaveAsDatas record;
    const auto shown = AppTest::shownSaveAs(record, m_editor);
    CFilesSaveAsUI& dialog = *shown;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    press(dialog);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    // Saved beside each other: the project, its music and its robot file.
    QVERIFY(QFileInfo::exists(path("projects/tune.aesx")));
    QCOMPARE(NelvoTest::readFile(path("projects/tune.mp3")), QByteArray("the project's music"));
    const QByteArray hts = NelvoTest::readFile(path("projects/tune.hts"));
    QVERIFY(hts.size() >= 33);
    QCOMPARE(record.nSaveType, 2);
    QVERIFY(record.nActionID >= before && record.nActionID <= after);
    const QString id = QString::number(record.nActionID);

    // All bytes sent is not success yet: the service has not answered.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->heldCount(), 1, kEventBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(!allSentReport(progress, dialog.uploadRequestId()).isEmpty(), kEventBoundMs);
    QCOMPARE(allSentReport(progress, dialog.uploadRequestId()).at(0).toString(),
             QString("HttpRequestUploadActionFile"));
    QTest::qWait(50);
    QVERIFY(CMessageBox::shown().isEmpty());
    QVERIFY(dialog.isVisible());

    m_service->releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(AppTest::boxTexts(CMessageBox::shown()), QStringList{"Upload completed"}, kEventBoundMs);
    QCOMPARE(CMessageBox::lastShown().icon, QMessageBox::Information);
    QVERIFY(CMessageBox::lastShown().title.isEmpty());
    QVERIFY(!dialog.isVisible());

    const LoopbackWebService::Request upload = m_service->requestsTo(kUploadPath).last();
    QCOMPARE(upload.form.value("actionName"), QByteArray("tune"));
    QCOMPARE(upload.form.value("actionSonType"), QByteArray("4"));
    QCOMPARE(upload.form.value("actionDesciber"), QByteArray("Action info is empty"));
    QCOMPARE(upload.form.value("actionOriginalId"), id.toUtf8());
    QCOMPARE(upload.form.value("actionUserId"), QByteArray::number(kUserId));
    int seconds = -1;
    QVERIFY(CHtsParser::getActTotalTime(hts.constData(), hts.size(), seconds));
    QCOMPARE(upload.form.value("actionTime", "0"), QByteArray::number(seconds));
    QCOMPARE(upload.fileNames.value("file"), id + ".zip");
    // The package holds the music and the robot file under the action id, not the project.
    QCOMPARE(packageEntries(path("received")), (QStringList{id + ".hts", id + ".mp3"}));
    QCOMPARE(NelvoTest::readFile(path("received/" + id + ".hts")), hts);
    QCOMPARE(NelvoTest::readFile(path("received/" + id + ".mp3")), QByteArray("the project's music"));
    QVERIFY(QFileInfo::exists(CConfigs::getLocalTempDir() + "/" + id + "/" + id + ".zip"));
}

void TestSaveAndUpload::failingAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("reset");
    QTest::newRow("error code") << 200 << QByteArray(R"({"info":"0001"})") << false;
    QTest::newRow("no code") << 200 << QByteArray(R"({"models":{}})") << false;
    QTest::newRow("server error") << 500 << QByteArray("<html>boom</html>") << false;
    QTest::newRow("connection dropped") << 200 << QByteArray(R"({"info":"0000","models":{"actionId":1}})") << true;
}

void TestSaveAndUpload::failingAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, reset);
    LoopbackWebService::Reply reply;
    reply.status = status;
    reply.body = body;
    reply.resetMidStream = reset;
    m_service->scriptReply(kUploadPath, reply);

    SFileSaveAsDatas record;
    const auto shown = AppTest::shownSaveAs(record, m_editor);
    CFilesSaveAsUI& dialog = *shown;
    press(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(AppTest::boxTexts(CMessageBox::shown()), QStringList{"File upload failed"},
                              kEventBoundMs);
    QCOMPARE(CMessageBox::lastShown().title, QString("Warning"));
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.isUploadOpen());
    QTest::qWait(50);
    QCOMPARE(CMessageBox::shown().size(), 1);
}

void TestSaveAndUpload::timeOutAfterTwoPresses()
{
    m_service->scriptReply(kUploadPath, heldReply(R"({"info":"0000","models":{"actionId":900002}})"));

    SFileSaveAsDatas record;
    const auto shown = AppTest::shownSaveAs(record, m_editor);
    CFilesSaveAsUI& dialog = *shown;
    CMessageBox::scriptAnswers({QMessageBox::Save});
    press(dialog);
    const int first = dialog.uploadRequestId();
    const qint64 actionId = record.nActionID;
    QTRY_COMPARE_WITH_TIMEOUT(m_service->heldCount(), 1, kEventBoundMs);
    press(dialog); // "File exists": Save
    const int second = dialog.uploadRequestId();
    QVERIFY(first >= 0 && second != first);
    QCOMPARE(record.nActionID, actionId);
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), QStringList{"File exists"});
    CMessageBox::clearShown();

    // The replaced request's time-out is gone; the open one's shows one warning.
    emit CTimerManager::getInstance()->sigTimeout(first);
    QVERIFY(CMessageBox::shown().isEmpty());
    emit CTimerManager::getInstance()->sigTimeout(second);
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()), QStringList{"File upload failed"});
    QVERIFY(dialog.isVisible());

    // The request was left running: its late answer still reports, once. (The service still
    // holds the replaced request too; the client has dropped it.)
    QTRY_COMPARE_WITH_TIMEOUT(m_service->heldCount(), 2, kEventBoundMs);
    m_service->releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(AppTest::boxTexts(CMessageBox::shown()),
                              (QStringList{"File upload failed", "Upload completed"}), kEventBoundMs);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!CTimerManager::getInstance()->isActive(second));
    QTest::qWait(50);
    QCOMPARE(CMessageBox::shown().size(), 2);
}

void TestSaveAndUpload::droppedMusicIsNotPacked()
{
    // An earlier save left a copy of music beside the project; the project has none now.
    QVERIFY(QDir().mkpath(path("projects")));
    QVERIFY(NelvoTest::writeFile(path("projects/tune.mp3"), "music the project dropped"));
    SFileSaveAsDatas record;
    record.strMusicPath = path("projects/tune.mp3");
    const auto shown = AppTest::shownSaveAs(record, m_editor);
    CFilesSaveAsUI& dialog = *shown;
    press(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(AppTest::boxTexts(CMessageBox::shown()), QStringList{"Upload completed"}, kEventBoundMs);
    QVERIFY(record.strMusicPath.isEmpty());
    const QString id = QString::number(record.nActionID);
    QCOMPARE(packageEntries(path("received")), QStringList{id + ".hts"});
}

void TestSaveAndUpload::asksBeforeReplacingTheRobotFile_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Cancel keeps it, nothing sent") << QMessageBox::Cancel;
    QTest::newRow("Save replaces it") << QMessageBox::Save;
}

void TestSaveAndUpload::asksBeforeReplacingTheRobotFile()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QVERIFY(QDir().mkpath(path("projects")));
    QVERIFY(NelvoTest::writeFile(path("projects/tune.hts"), "the user's own robot file"));
    SFileSaveAsDatas record;
    const auto shown = AppTest::shownSaveAs(record, m_editor);
    CMessageBox::scriptAnswers({answer});
    press(*shown);

    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()).value(0), QString("File exists"));
    const QByteArray hts = NelvoTest::readFile(path("projects/tune.hts"));
    if (answer == QMessageBox::Cancel) {
        QCOMPARE(hts, QByteArray("the user's own robot file"));
        QVERIFY(!QFileInfo::exists(path("projects/tune.aesx")));
        QTest::qWait(50);
        QVERIFY(m_service->requestsTo(kUploadPath).isEmpty());
    } else {
        int seconds = -1;
        QVERIFY(CHtsParser::getActTotalTime(hts.constData(), hts.size(), seconds));
        QTRY_COMPARE_WITH_TIMEOUT(AppTest::boxTexts(CMessageBox::shown()),
                                  (QStringList{"File exists", "Upload completed"}), kEventBoundMs);
    }
}

void TestSaveAndUpload::releasedDialogLivesUntilTheAnswer()
{
    m_service->scriptReply(kUploadPath, heldReply(R"({"info":"0000"})"));

    SFileSaveAsDatas record;
    QPointer<CFilesSaveAsUI> dialog = new CFilesSaveAsUI(&record, nullptr);
    dialog->setIVEXMotionEditor(m_editor);
    dialog->show();
    press(*dialog);
    QVERIFY(dialog->isUploadOpen());
    dialog->close();
    dialog->releaseWhenIdle();
    QTRY_COMPARE_WITH_TIMEOUT(m_service->heldCount(), 1, kEventBoundMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog);

    m_service->releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(AppTest::boxTexts(CMessageBox::shown()), QStringList{"Upload completed"}, kEventBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), kEventBoundMs);

    // A dialog without an open upload goes as soon as it is released.
    QPointer<CFilesSaveAsUI> idle = new CFilesSaveAsUI(&record, nullptr);
    idle->releaseWhenIdle();
    QTRY_VERIFY_WITH_TIMEOUT(idle.isNull(), kEventBoundMs);
}

NELVO_TEST_MAIN(TestSaveAndUpload)
#include "tst_saveandupload.moc"
