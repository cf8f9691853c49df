#pragma once
// Upload step 2: the action's details. Step 1 (WidgetUploadAddAction) has packed the
// action, started the package upload and opened this dialog with a proposed title. Here
// the user gives the title, a category, a cover picture, a description (a picture or a
// short ".mp4" video) and an introduction. Cover and description are uploaded as soon as
// they are chosen: pictures to the web service, a video to the cloud store. "上传" waits,
// one pass every 1,200 ms, until the package, the cover and the description are complete,
// then sends the action's information record under the share id of step 1; the share has
// succeeded only when the service accepts that record ("info" "0000").
//
// Each kind of upload (cover, description picture, description video, record) keeps its
// own request id, so a new cover never cancels a running description upload nor the
// reverse. A cover or description picture is complete once its upload reached 100 % and
// its reply brought the picture's address; a video once its cloud upload ended well. The
// wait ends with "action file upload unfinished" when the package or the cover is still
// late on the 11th pass that found the description complete, or when nothing has moved
// for the stall time (30 s).
//
// Threads: everything runs on the GUI thread except onQiniuNotify, which a cloud upload
// calls on its own thread; it queues its values under a lock of its own, wakes the GUI
// thread and touches nothing else.
// A cloud upload keeps a pointer to this dialog until it ends, so the dialog must outlive
// every video upload it started (the main window keeps it until it is destroyed).
#include "INotify.h"
#include "VEXActionLibGlobal.h"

#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "ThreadWaker.h"

#include <deque>
#include <mutex>

class Ui_WidgetUpload;
class WidgetUploadAddAction;

class VEXACTIONLIB_EXPORT WidgetUpload : public QWidget, public INotify
{
    Q_OBJECT
public:
    static constexpr int kPassIntervalMs = 1200;
    static constexpr int kStallTimeoutMs = 30000;
    // The counted pass that gives up.
    static constexpr int kGiveUpPass = 11;
    // Size limits in whole MiB (a file is refused from one MiB above).
    static constexpr int kPictureLimitMiB = 2;
    static constexpr int kVideoLimitMiB = 15;
    static constexpr int kIntroductionLimit = 200;
    static constexpr int kIntroductionBoxLimit = 400;

    explicit WidgetUpload(QWidget* parent = nullptr);
    ~WidgetUpload() override;

    void setActionName(const QString& name);
    // ClearContents, then the picture areas' empty look and the fields' limits.
    void initUI();
    // Empties every field, file, address and percentage, checks "舞蹈" and enables the
    // dialog. The request ids and m_nSchemId stay.
    void ClearContents();
    // A value above the one stored is stored (the description's capped at 100) and shown
    // in the picture area, bold and 6 larger, as "n%" below 100 and as nothing from 100 on.
    void repainUploadPercentCover(int percent);
    void repainUploadPercentDesc(int percent);

    // Time between two passes and the time without any progress after which the wait
    // ends; tests shorten them.
    void setPassTiming(int passIntervalMs, int stallTimeoutMs);

    // The step-1 dialog, set by the main window; not owned.
    WidgetUploadAddAction* m_pWidgetUploadAddAction = nullptr;
    // Promotion scheme of the share; written by step 1's "Next".
    int m_nSchemId = -1;

protected:
    virtual void setDefaultStyle();
    // Called on a cloud upload's thread: hands the values to the GUI thread.
    void onQiniuNotify(INotify* notifier, int blockCount, int blockIndex, int blockSize, int offset) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onprestep_clicked();
    void onupload_clicked();
    void oncoverpic_clicked();
    void ondescpic_clicked();
    void OnUploadProgress(QString sRequestType, int nRequestID, qlonglong nActionID, qlonglong bytesUploaded,
                          qlonglong bytesTotal);
    void onUploadActionResponse(QString sRequestType, int nRequestID, qlonglong nActionID, QByteArray bytesData);
    void onQiniuUploadFinish(int nRequestID, bool bOk);
    void onClose();

private:
    enum DescriptionKind { NoDescription, DescriptionPicture, DescriptionVideo, DescriptionUnsupported };
    static DescriptionKind descriptionKind(const QString& path);

    // One step of a cloud upload, as onQiniuNotify got it.
    struct CloudStep
    {
        INotify* notifier;
        int blockCount;
        int blockIndex;
        int blockSize;
        int offset;
    };
    // Cloud progress, on the GUI thread: the steps queued since the last wake, in order.
    void takeQueuedCloudProgress();
    void takeCloudProgress(const CloudStep& step);
    void takeImageReply(bool cover, const QByteArray& reply);
    void takeRecordReply(const QByteArray& reply);
    void startDescriptionPicture(const QString& path, qint64 shareId, int userId);
    void startDescriptionVideo(const QString& path, qint64 shareId, int userId);
    void sendRecord();
    void onRecordStalled();
    // The category of the first checked button; 0 with none.
    int chosenCategory() const;
    bool packageComplete() const;
    bool coverComplete() const;
    bool descriptionComplete() const;
    // What the stall watch compares between passes.
    QList<int> progressMark() const;
    void showPercent(QWidget* area, int percent);
    // "上传" is usable unless a description upload is under way or the one held failed.
    void updateUploadButton();
    void warn(const QString& text);
    // A refused "上传": the warning, and the dialog usable.
    void refuse(const QString& text);
    // Clears both steps (the package file goes), enables and hides this dialog.
    void reset();

    Ui_WidgetUpload* m_ui = nullptr;
    QPoint m_dragOffset{-1, -1};

    int m_nCoverRequestId = -1;
    int m_nDescImageRequestId = -1;
    int m_nVideoRequestId = -1; // the cloud store's own ids
    int m_nInfoRequestId = -1;

    int m_nInfoPercent = 0;
    int m_nCoverPercent = 0;
    int m_nDescPercent = 0;
    // Reports of the video's cloud upload taken: each one is movement, also where the
    // percentage of a large file stands still.
    int m_nVideoReports = 0;
    int m_nAttempts = 0;

    QString m_coverFile;
    QString m_descFile;
    QString m_coverUrl;
    QString m_descImageUrl;
    QString m_videoUrl;
    // The description is a video: cloud progress and its end count only while set.
    bool m_bVideoUploading = false;
    bool m_bVideoUploaded = false;
    bool m_bDescriptionRunning = false;
    bool m_bAwaitingRecord = false;

    int m_passIntervalMs = kPassIntervalMs;
    int m_stallTimeoutMs = kStallTimeoutMs;
    QTimer m_passTimer;
    QTimer m_recordWatch;
    bool m_bWaiting = false;
    QElapsedTimer m_stallClock;
    QList<int> m_lastMark;

    // Filled on the upload's thread, emptied on the GUI thread. The GUI thread is woken
    // through a pipe rather than a posted Qt event, so that every value crosses under this
    // plain lock, a hand-over ThreadSanitizer sees.
    std::mutex m_cloudStepsMutex;
    std::deque<CloudStep> m_cloudSteps;
    CThreadWaker m_cloudStepWaker;
};
