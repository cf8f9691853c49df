// WidgetUpload: the passes of "上传" that wait for the package, the cover and the
// description, the information record and its answer, the upload progress and replies of
// the web service, and the cloud upload's progress and end.
#include "WidgetUpload.h"
#include "ui_WidgetUpload.h"

#include "ActUpdateMangr.h"
#include "CActionLibDataPool.h"
#include "CMessageBox.h"
#include "NelvotronLog.h"
#include "UploadDialogSupport.h"
#include "Util.h"
#include "WidgetUploadAddAction.h"

#include <json/json.h>

#include <QDebug>
#include <QRadioButton>

#include <memory>

namespace {

// These request types tell apart the cover picture, the description picture and the information
// record in the manager's shared progress and reply signals.
const QString kCoverType = QStringLiteral("HttpRequestUploadActionHeadImg");
const QString kDescImageType = QStringLiteral("HttpRequestUploadActionDescImg");
const QString kInfoType = QStringLiteral("HttpRequestUploadActionInfo");

// The reply as a JSON object; false when it does not parse or is no object.
bool parseReply(const QByteArray& reply, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    // The reader skips comments while parsing; collectComments only controls whether they are
    // kept.
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // Replies that do not parse, and JSON arrays or scalars, both count as unreadable.
    return reader->parse(reply.constData(), reply.constData() + reply.size(), &root, &errors) && root.isObject();
}

// A picture reply's "models"."imageType" and "models"."imageUrl"; both must be strings.
bool readImageReply(const QByteArray& reply, int& imageType, QString& url)
{
    Json::Value root;
    if (!parseReply(reply, root))
        return false;
    // A missing "models" member reads as null and fails the object check.
    const Json::Value& models = root["models"];
    if (!models.isObject())
        return false;
    const Json::Value& type = models["imageType"];
    const Json::Value& address = models["imageUrl"];
    if (!type.isString() || !address.isString())
        return false;
    // The type comes as text, e.g. "2" gives 2; text that is not a number gives 0.
    imageType = atoi(type.asCString());
    url = QString::fromStdString(address.asString()); // JSON text is UTF-8
    return true;
}

// The service accepted the request: "info" is the text "0000".
bool replySucceeded(const QByteArray& reply)
{
    Json::Value root;
    if (!parseReply(reply, root))
        return false;
    const Json::Value& info = root["info"];
    // Only the string "0000" counts; the number 0 or a missing "info" means failure.
    return info.isString() && info.asString() == "0000";
}

} // namespace

bool WidgetUpload::packageComplete() const
{
    // The package counts as done once the add-action step has seen its upload reach 100%.
    return m_pWidgetUploadAddAction && m_pWidgetUploadAddAction->m_nUploadPercent >= 100;
}

bool WidgetUpload::coverComplete() const
{
    // 100% alone is not enough: the service's reply must also have supplied the picture's URL.
    return m_nCoverPercent >= 100 && !m_coverUrl.isEmpty();
}

bool WidgetUpload::descriptionComplete() const
{
    // With a video, only the cloud upload's end counts; the description picture's percent and URL
    // are ignored.
    if (m_bVideoUploading)
        return m_bVideoUploaded;
    return m_nDescPercent >= 100 && !m_descImageUrl.isEmpty();
}

// Returns 0 when no category is checked, which the caller treats as a missing field.
int WidgetUpload::chosenCategory() const
{
    // The first checked button, in this order.
    const std::pair<const QRadioButton*, int> categories[] = {{m_ui->radioButton_dance, eTypeDance},
                                                              {m_ui->radioButton_sport, eTypeSport},
                                                              {m_ui->radioButton_story, eTypeStory},
                                                              {m_ui->radioButton_childsong, eTypeChant},
                                                              {m_ui->radioButton_science, eTypeEducation}};
    for (const auto& entry : categories) {
        if (entry.first->isChecked())
            return entry.second;
    }
    return 0;
}

QList<int> WidgetUpload::progressMark() const
{
    // Six values: the package, cover and description percents, the video report count, and both
    // completion flags as 0 or 1; any change counts as progress.
    return {m_pWidgetUploadAddAction ? m_pWidgetUploadAddAction->m_nUploadPercent : 0, m_nCoverPercent,
            m_nDescPercent, m_nVideoReports, coverComplete(), descriptionComplete()};
}

// Each pass checks every field again, then either sends the record or arms m_passTimer for another
// pass while the uploads finish.
void WidgetUpload::onupload_clicked()
{
    if (!m_pWidgetUploadAddAction)
        return;
    if (m_coverFile.isEmpty()) {
        refuse(QStringLiteral("action cover image does not exist"));
        return;
    }
    const QString title = m_ui->lineEdit_actname->text().trimmed();
    if (title.isEmpty()) {
        refuse(QStringLiteral("action name does not exist"));
        return;
    }
    const int category = chosenCategory();
    if (category == 0) {
        refuse(QStringLiteral("action type does not exist"));
        return;
    }
    if (m_descFile.isEmpty()) {
        refuse(QStringLiteral("action desc file does not exist"));
        return;
    }
    const QString introduction = m_ui->textEdit_actintro->toPlainText().trimmed();
    if (introduction.isEmpty()) {
        refuse(QStringLiteral("Action info is empty"));
        return;
    }
    // The limit counts the trimmed text's characters.
    if (introduction.length() > kIntroductionLimit) {
        refuse(QStringLiteral("%1 %2 %3!")
                 .arg(tr("Action Introduction is larger than"))
                 .arg(kIntroductionLimit)
                 .arg(tr("character")));
        return;
    }

    setEnabled(false);
    // The dots cycle with the attempt count, e.g. 5 attempts give "Uploading.".
    m_ui->labeHint->setText(tr("Uploading") + QString(m_nAttempts % 4, QLatin1Char('.')));
    m_ui->labeHint->show();

    const QList<int> mark = progressMark();
    // The stall clock starts on a new wait and restarts whenever any progress value changed, so it
    // measures time without progress.
    if (!m_bWaiting || mark != m_lastMark) {
        m_bWaiting = true;
        m_lastMark = mark;
        m_stallClock.start();
    }
    if (packageComplete() && coverComplete() && descriptionComplete()) {
        m_nAttempts = 0;
        m_bWaiting = false;
        sendRecord();
        return;
    }
    // Only a wait for the package or the cover is counted: the description may take long.
    if (descriptionComplete())
        ++m_nAttempts;
    // The wait is given up after kGiveUpPass counted passes or m_stallTimeoutMs without progress,
    // and the whole form is reset.
    if (m_nAttempts >= kGiveUpPass || m_stallClock.elapsed() >= m_stallTimeoutMs) {
        warn(QStringLiteral("action file upload unfinished"));
        reset();
        return;
    }
    // The next pass is scheduled m_passIntervalMs later.
    m_passTimer.start(m_passIntervalMs);
}

void WidgetUpload::refuse(const QString& text)
{
    // Nothing is sent; a wait under way (were a field to change meanwhile) ends too.
    m_passTimer.stop();
    // Clearing the flag makes the next press start a new stall clock.
    m_bWaiting = false;
    m_ui->labeHint->clear();
    m_ui->labeHint->hide();
    setEnabled(true);
    warn(text);
}

void WidgetUpload::sendRecord()
{
    // Three values come from the add-action step: the share id from the zip's name, the zip's
    // size, and the total time parsed from the chosen action file.
    ActItemData record;
    record.actionName = m_ui->lineEdit_actname->text().trimmed();
    record.actionSonType = chosenCategory();
    record.schemeId = m_nSchemId;
    record.schemeName = CActionLibDataPool::getInstance()->getBusinessPromoteName(m_nSchemId);
    // A video upload sends the video URL and no description picture URL; otherwise it is the other
    // way round.
    record.actionVideoPath = m_bVideoUploading ? m_videoUrl : QString();
    record.actionDesciber = m_ui->textEdit_actintro->toPlainText().trimmed();
    const qint64 shareId = m_pWidgetUploadAddAction->getActionID();
    record.actionSize = CUtil::GetFileSize(m_pWidgetUploadAddAction->getZipPath());
    record.actionTime = m_pWidgetUploadAddAction->getActTotalTime();
    if (!g_actupdatemgr) {
        // A missing manager fails like a stalled record, so the form is enabled again.
        onRecordStalled();
        return;
    }
    m_nInfoPercent = 0;
    // The progress and reply handlers accept record signals only while this flag is set.
    m_bAwaitingRecord = true;
    m_nInfoRequestId = g_actupdatemgr->UploadActionInfo(record, m_coverUrl, m_bVideoUploading ? QString() : m_descImageUrl,
                                                        shareId, g_actupdatemgr->GetUserID(), m_nInfoRequestId);
    // m_recordWatch bounds the wait for the reply; each rise in the record's progress restarts it.
    m_recordWatch.start(m_stallTimeoutMs);
}

void WidgetUpload::onRecordStalled()
{
    // The fields are kept, not reset, so the user can simply press upload again.
    m_bAwaitingRecord = false;
    m_ui->labeHint->clear();
    m_ui->labeHint->hide();
    warn(QStringLiteral("File upload failed"));
    setEnabled(true);
}

void WidgetUpload::takeRecordReply(const QByteArray& reply)
{
    // Stopped first so that a late time-out cannot report failure after a reply has arrived.
    m_recordWatch.stop();
    m_bAwaitingRecord = false;
    if (!replySucceeded(reply)) {
        m_ui->labeHint->clear();
        m_ui->labeHint->hide();
        warn(QStringLiteral("File upload failed"));
        // On failure, the form is enabled again with its fields intact for a retry.
        setEnabled(true);
        return;
    }
    m_ui->labeHint->clear();
    CMessageBox::information(this, QString(), tr("Upload Success"), QMessageBox::Ok, QMessageBox::NoButton);
    // Only a success clears the whole form.
    reset();
}

void WidgetUpload::OnUploadProgress(QString sRequestType, int nRequestID, qlonglong nActionID,
                                    qlonglong bytesUploaded, qlonglong bytesTotal)
{
    // A signal is taken only when its type and request id match and its file is still chosen;
    // description picture signals are dropped while a video is in use.
    const bool cover = sRequestType == kCoverType && nRequestID == m_nCoverRequestId && !m_coverFile.isEmpty();
    const bool description = sRequestType == kDescImageType && nRequestID == m_nDescImageRequestId
                             && !m_descFile.isEmpty() && !m_bVideoUploading;
    const bool record = sRequestType == kInfoType && nRequestID == m_nInfoRequestId && m_bAwaitingRecord;
    if (!cover && !description && !record)
        return;
    const int percent = UploadDialogSupport::percentOf(bytesUploaded, bytesTotal);
    // Negative results from percentOf are neither logged nor applied.
    if (percent < 0)
        return;
    qDebug().noquote() << QString::asprintf("UploadType:%s, ActionID:%lld, Percent:%d%%",
                                            sRequestType.toUtf8().constData(), static_cast<long long>(nActionID),
                                            percent);
    if (cover) {
        repainUploadPercentCover(percent);
    } else if (description) {
        repainUploadPercentDesc(percent);
    } else if (percent > m_nInfoPercent) {
        m_nInfoPercent = percent;
        m_recordWatch.start(m_stallTimeoutMs); // still moving
    }
}

void WidgetUpload::onUploadActionResponse(QString sRequestType, int nRequestID, qlonglong nActionID,
                                          QByteArray bytesData)
{
    const bool cover = sRequestType == kCoverType && nRequestID == m_nCoverRequestId && !m_coverFile.isEmpty();
    const bool description = sRequestType == kDescImageType && nRequestID == m_nDescImageRequestId
                             && !m_descFile.isEmpty() && !m_bVideoUploading;
    const bool record = sRequestType == kInfoType && nRequestID == m_nInfoRequestId && m_bAwaitingRecord;
    if (!cover && !description && !record)
        return;
    qDebug().noquote() << QStringLiteral("UploadType:%1, ActionID:%2, bytesData:%3")
                              .arg(sRequestType)
                              .arg(nActionID)
                              .arg(QString::fromUtf8(bytesData));
    if (record) {
        takeRecordReply(bytesData);
        return;
    }
    takeImageReply(cover, bytesData);
}

void WidgetUpload::takeImageReply(bool cover, const QByteArray& reply)
{
    int imageType = 0;
    QString url;
    const bool read = readImageReply(reply, imageType, url);
    if (cover) {
        // A URL counts only when the reply names the expected picture kind; otherwise the earlier
        // URL stays.
        if (read && imageType == eUploadHeadImg)
            m_coverUrl = url;
        return;
    }
    // The description pass is over whatever the reply held, so the upload button can be updated.
    m_bDescriptionRunning = false;
    if (read && imageType == eUploadDescImg)
        m_descImageUrl = url;
    updateUploadButton();
}

void WidgetUpload::onQiniuUploadFinish(int nRequestID, bool bOk)
{
    // The upload queued its steps before it ended; they count before its end, as they came.
    takeQueuedCloudProgress();
    if (m_bVideoUploading && nRequestID == m_nVideoRequestId) {
        m_bDescriptionRunning = false;
        // A failed video upload ends the whole attempt with a reset.
        if (!bOk) {
            NelvotronLog::getInstance()->printError(
                QStringLiteral("onQiniuUploadFinish: nRequestID=%1  false").arg(nRequestID));
            warn(QStringLiteral("video file upload err"));
            reset();
            return;
        }
        m_bVideoUploaded = true;
        // The block estimate can stop short of 100 (a file of whole blocks): the end is sure.
        repainUploadPercentDesc(100);
    }
    updateUploadButton();
}

void WidgetUpload::onQiniuNotify(INotify* notifier, int blockCount, int blockIndex, int blockSize, int offset)
{
    {
        std::lock_guard<std::mutex> lock(m_cloudStepsMutex);
        // The queue is guarded by m_cloudStepsMutex so it can be filled on a thread other than the
        // one that drains it; the waker signals that draining is due.
        m_cloudSteps.push_back({notifier, blockCount, blockIndex, blockSize, offset});
    }
    m_cloudStepWaker.wake();
}

void WidgetUpload::takeQueuedCloudProgress()
{
    // The waker is cleared before draining, so steps pushed during the drain wake it again.
    m_cloudStepWaker.clear();
    for (;;) {
        CloudStep step;
        {
            std::lock_guard<std::mutex> lock(m_cloudStepsMutex);
            // The lock is held only while popping, so takeCloudProgress runs unlocked and the
            // notifier can keep pushing.
            if (m_cloudSteps.empty())
                return;
            step = m_cloudSteps.front();
            m_cloudSteps.pop_front();
        }
        takeCloudProgress(step);
    }
}

void WidgetUpload::takeCloudProgress(const CloudStep& step)
{
    // Steps from another notifier, or arriving when no video is being uploaded, are dropped.
    if (step.notifier != static_cast<INotify*>(this) || !m_bVideoUploading)
        return;
    // The report count is part of progressMark, so each step restarts the stall clock even when
    // the percent stays the same.
    ++m_nVideoReports;
    const int percent = INotify::getPercentage(step.blockCount, step.blockIndex, step.blockSize, step.offset);
    NelvotronLog::getInstance()->printDebug(QStringLiteral("qiniu upload percent: %1").arg(percent));
    repainUploadPercentDesc(percent);
}
