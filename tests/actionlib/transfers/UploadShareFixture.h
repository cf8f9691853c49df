#pragma once
// Shared set-up of the upload dialogs' tests: the loopback web service with the cloud store
// mounted on it, the real client published as g_actupdatemgr with a logged-in user, both
// upload steps wired to each other as the main window wires them, file choosers answered
// from a queue, and the files a share is made of, written at test time.
#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "CIniConfig.h"
#include "CImageLabel.h"
#include "CMessageBox.h"
#include "CModalRunner.h"
#include "CloudStore.h"
#include "CloudStoreOnLoopback.h"
#include "LoopbackWebService.h"
#include "NelvoTest.h"
#include "QiniuUploadHandle.h"
#include "RequestEnvelope.h"
#include "WidgetUpload.h"
#include "WidgetUploadAddAction.h"
#include "ZipFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace UploadShareTest {

const int kWait = 30000;
const int kUserId = 45;
const char kAccessKey[] = "ShareAccessKeyOfTheLoopbackStore00000045";
const char kSecretKey[] = "ShareSecretKeyOfTheLoopbackStore00000046";

const QString kPackagePath = QStringLiteral("/vex/createaction/upload");
const QString kImagePath = QStringLiteral("/vex/action/uploadImage");
const QString kRecordPath = QStringLiteral("/vex/action/uploadActionFromPC");

// An action file the robot plays for seconds: 32 bytes of frames, then the running time in
// milliseconds as a little-endian int32.
inline QByteArray htsBytes(int seconds)
{
    QByteArray bytes(32, '\x11');
    const qint32 ms = seconds * 1000;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((ms >> (8 * i)) & 0xff));
    return bytes;
}

inline QByteArray pngBytes(const QColor& color)
{
    return NelvoTest::pngOf(color, QSize(40, 30));
}

// A file of size bytes that takes no room on disk.
inline bool writeSparse(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

// The files left in the program's temporary folder.
inline QStringList tempFiles()
{
    return QDir(CConfigs::getLocalTempDir()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// The entries of a zip archive by name; empty when it does not unpack.
inline QMap<QString, QByteArray> unpack(const QByteArray& zipBytes)
{
    QMap<QString, QByteArray> entries;
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("package.zip"));
    if (!dir.isValid() || !NelvoTest::writeFile(zip, zipBytes))
        return entries;
    const QString out = dir.filePath(QStringLiteral("out"));
    if (!UnZipFile(zip, out.toUtf8().constData()))
        return entries;
    for (const QString& name : QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        entries.insert(name, NelvoTest::readFile(QDir(out).filePath(name)));
    return entries;
}

// File choosers answered from a queue (an empty answer is a cancelled chooser); every
// chooser's caption and filter are kept.
class ChooserScript
{
public:
    ChooserScript()
    {
        CModalRunner::setFileAnswer([this](const QString& caption, const QString& folder, const QString& filter) {
            asked << QStringList{caption, folder, filter};
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~ChooserScript() { CModalRunner::setFileAnswer(nullptr); }

    QStringList answers;
    QList<QStringList> asked;
};

// The service with the store on it, the client, and the two steps.
class ShareFixture
{
public:
    LoopbackWebService service{RequestEnvelope::signingConstant()};
    std::unique_ptr<CloudStore> store;
    std::unique_ptr<CActUpdateMangr> hub;
    std::unique_ptr<WidgetUploadAddAction> step1;
    std::unique_ptr<WidgetUpload> step2;
    // Ends of cloud uploads since build().
    std::unique_ptr<QSignalSpy> cloudFinished;
    QTemporaryDir files;
    bool adopted = false;

    // Once per test program.
    bool startService()
    {
        // The loopback needs no network bearer plugin (and ThreadSanitizer no D-Bus thread).
        QCoreApplication::setLibraryPaths(QStringList());
        if (!files.isValid() || !service.start())
            return false;
        CIniConfig::getInstance()->setValueServer(service.baseUrl());
        store = std::make_unique<CloudStore>(kAccessKey, kSecretKey);
        mountCloudStore(service, *store);
        useCloudStoreSettings(service, QString::fromLatin1(kAccessKey), QString::fromLatin1(kSecretKey));
        return true;
    }

    // The client and both steps, made afresh, as the main window makes them.
    void build()
    {
        tearDown();
        hub = std::make_unique<CActUpdateMangr>();
        hub->SetUserID(kUserId);
        g_actupdatemgr = hub.get();
        step1 = std::make_unique<WidgetUploadAddAction>();
        step2 = std::make_unique<WidgetUpload>();
        step1->m_pWidgetUpload = step2.get();
        step2->m_pWidgetUploadAddAction = step1.get();
        cloudFinished = std::make_unique<QSignalSpy>(&CQiniuUpoadHandle::getInstance(),
                                                     &CQiniuUpoadHandle::sigUploadFinish);
        service.clearRequests();
        service.clearScripts();
        CMessageBox::clearShown();
    }

    // Drives the two steps a main window made and keeps, in place of the fixture's own.
    void adopt(WidgetUploadAddAction* windowStep1, WidgetUpload* windowStep2)
    {
        step2.reset();
        step1.reset();
        step1.reset(windowStep1);
        step2.reset(windowStep2);
        adopted = true;
    }
    // Lets go of adopted steps without deleting them (their window does).
    void disown()
    {
        if (!adopted)
            return;
        step2.release();
        step1.release();
        adopted = false;
    }

    // A test that starts cloud uploads waits for their ends (cloudFinished) before this:
    // a running upload holds step 2 as its progress receiver.
    void tearDown()
    {
        disown();
        cloudFinished.reset();
        step2.reset();
        step1.reset();
        // The client stops its workers' threads first: they may still reach g_actupdatemgr.
        hub.reset();
        g_actupdatemgr = nullptr;
    }

    QString file(const QString& name) const { return files.filePath(name); }
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        return NelvoTest::writeFile(file(name), bytes) ? file(name) : QString();
    }

    template <typename T>
    T* child1(const char* name) const
    {
        return step1->findChild<T*>(QLatin1String(name));
    }
    template <typename T>
    T* child2(const char* name) const
    {
        return step2->findChild<T*>(QLatin1String(name));
    }

    // Step 1 chooses the files through the choosers and presses "Next".
    void chooseAndNext(ChooserScript& choosers, const QString& actionFile, const QString& audioFile)
    {
        choosers.answers << actionFile;
        child1<QPushButton>("pushButton_actsel")->click();
        if (!audioFile.isNull()) {
            choosers.answers << audioFile;
            child1<QPushButton>("pushButton_audiosel")->click();
        }
        child1<QPushButton>("pushButton_nextstep")->click();
    }

    // A press on one of step 2's picture areas, as the user gives it.
    void pressArea(const char* name) const
    {
        QWidget* area = child2<QWidget>(name);
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, area->rect().center());
    }

    // A share under way: step 1 has packed a 35-second action and its music and its package
    // has been sent; step 2 is open.
    void startShare(ChooserScript& choosers, int schemeId = -1)
    {
        const QString action = writeFile(QStringLiteral("dance.final.hts"), htsBytes(35));
        const QString music = writeFile(QStringLiteral("tune.mp3"), QByteArray(4000, 'm'));
        QVERIFY(!action.isEmpty() && !music.isEmpty());
        step1->setSchemId(schemeId);
        step1->show();
        chooseAndNext(choosers, action, music);
        QVERIFY(step2->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(step1->m_nUploadPercent, 100, kWait);
    }

    void chooseCover(ChooserScript& choosers, const QString& path)
    {
        choosers.answers << path;
        pressArea("label_coverpic");
    }
    void chooseDescription(ChooserScript& choosers, const QString& path)
    {
        choosers.answers << path;
        pressArea("label_descpic");
    }
    // Title and introduction.
    void fill(const QString& title, const QString& introduction)
    {
        child2<QLineEdit>("lineEdit_actname")->setText(title);
        child2<QTextEdit>("textEdit_actintro")->setPlainText(introduction);
    }
    QPushButton* uploadButton() const { return child2<QPushButton>("pushButton_upload"); }
    QLabel* hint() const { return child2<QLabel>("labeHint"); }

    // The picture uploads the service has answered so far.
    int imageReplies() const { return service.requestCount(kImagePath); }
    // Waits until the client has reported count picture replies (the dialog has taken them).
    bool waitForImageReplies(QSignalSpy& replies, int count) const
    {
        return QTest::qWaitFor([&] { return imageReplyCount(replies) >= count; }, kWait);
    }
    static int imageReplyCount(const QSignalSpy& replies)
    {
        int count = 0;
        for (const QList<QVariant>& reply : replies) {
            if (reply.at(0).toString().startsWith(QLatin1String("HttpRequestUploadActionHeadImg"))
                || reply.at(0).toString().startsWith(QLatin1String("HttpRequestUploadActionDescImg")))
                ++count;
        }
        return count;
    }
    // The fields of the information records the service has received.
    QList<QMap<QString, QByteArray>> records() const
    {
        QList<QMap<QString, QByteArray>> forms;
        for (const LoopbackWebService::Request& request : service.requestsTo(kRecordPath))
            forms << request.form;
        return forms;
    }
    // The picture address in the last reply of that request type (as the service sent it).
    static QString lastImageUrl(const QSignalSpy& replies, const QString& type)
    {
        for (int i = replies.size() - 1; i >= 0; --i) {
            if (replies.at(i).at(0).toString() == type)
                return QJsonDocument::fromJson(replies.at(i).at(3).toByteArray())
                    .object()
                    .value(QStringLiteral("models"))
                    .toObject()
                    .value(QStringLiteral("imageUrl"))
                    .toString();
        }
        return QString();
    }

    QString lastBoxText() const
    {
        const QList<CMessageBox::Shown> boxes = CMessageBox::shown();
        return boxes.isEmpty() ? QString() : boxes.last().text;
    }
};

} // namespace UploadShareTest
