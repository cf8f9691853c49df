// WidgetUpload: construction, the form's look, the choosers of the cover and the
// description, percentages, moving the window, going back and closing. The passes of
// "上传", the replies and the cloud progress are in WidgetUploadPasses.cpp.
#include "WidgetUpload.h"
#include "ui_WidgetUpload.h"

#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "CFont.h"
#include "CMessageBox.h"
#include "CModalRunner.h"
#include "CVideoCapture.h"
#include "FileDirHandle.h"
#include "QiniuUploadHandle.h"
#include "UploadDialogSupport.h"
#include "UploadWindowDrag.h"
#include "VEXWidget.h"
#include "WidgetUploadAddAction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// Shared by both choosers: the cover's filter doubles it, and the description's filter appends it
// after ".mp4".
const char kPicturePatterns[] = "*.png *.jpg";

// Opens a modal chooser that starts at "/". It returns the path with native separators, or an
// empty string when the user cancels.
QString chooseFile(const QString& filter)
{
    const QString chosen =
        CModalRunner::getOpenFileName(nullptr, WidgetUpload::tr("Open File"), QStringLiteral("/"), filter);
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
}

// The comparison is strict, so a file whose size converts to exactly limitMiB still passes.
bool largerThan(const QString& path, int limitMiB)
{
    return CFileDirHandle::dBToMB(CFileDirHandle::getFileSize(path)) > limitMiB;
}

} // namespace

WidgetUpload::WidgetUpload(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_WidgetUpload)
{
    m_ui->setupUi(this);
    // The style is applied before ensurePolished, so the font that the picture areas copy in
    // initUI is the one the style sheet set.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setDefaultStyle();
    ensurePolished(); // the picture areas take the dialog's font as the style sheet sets it
    m_ui->label_coverpic->setEnableElidedText(true);
    m_ui->label_descpic->setEnableElidedText(true);

    // Each timer fires once per start. m_passTimer runs the next pass through onupload_clicked,
    // the same slot as the upload button, and m_recordWatch calls onRecordStalled when a record
    // wait runs out.
    m_passTimer.setSingleShot(true);
    m_recordWatch.setSingleShot(true);
    connect(&m_passTimer, &QTimer::timeout, this, &WidgetUpload::onupload_clicked);
    connect(&m_recordWatch, &QTimer::timeout, this, &WidgetUpload::onRecordStalled);

    connect(m_ui->pushButton_prestep, &QPushButton::clicked, this, &WidgetUpload::onprestep_clicked);
    connect(m_ui->pushButton_upload, &QPushButton::clicked, this, &WidgetUpload::onupload_clicked);
    connect(m_ui->pbClose, &QPushButton::clicked, this, &WidgetUpload::onClose);
    // Without the global manager nothing connects here, so no upload progress or action replies
    // reach this dialog.
    if (g_actupdatemgr) {
        connect(g_actupdatemgr, &CActUpdateMangr::SigUploadProgress, this, &WidgetUpload::OnUploadProgress);
        connect(g_actupdatemgr, &CActUpdateMangr::sigUploadActionResponse, this,
                &WidgetUpload::onUploadActionResponse);
    }
    connect(&CQiniuUpoadHandle::getInstance(), &CQiniuUpoadHandle::sigUploadFinish, this,
            &WidgetUpload::onQiniuUploadFinish);
    // Queued cloud progress is taken only when the waker calls takeQueuedCloudProgress.
    m_cloudStepWaker.start(this, [this] { takeQueuedCloudProgress(); });

    m_ui->pbClose_Win->hide();
    m_ui->radioButton_dance->setChecked(true);
    // initUI begins with ClearContents, so the dialog opens empty, with every percentage at 0 and
    // the upload button enabled.
    initUI();
}

WidgetUpload::~WidgetUpload()
{
    delete m_ui;
}

void WidgetUpload::setActionName(const QString& name)
{
    m_ui->lineEdit_actname->setText(name);
}

void WidgetUpload::initUI()
{
    ClearContents();
    const struct {
        CImageLabel* area;
        QString caption;
    } areas[] = {{m_ui->label_coverpic, tr("add cover")}, {m_ui->label_descpic, tr("picture/video")}};
    // The style sheet draws the add-picture icon at the top of an empty area; the caption
    // goes below it. The area's own picture stays empty until one is chosen: drawn over the
    // whole area, it would hide the caption.
    for (const auto& look : areas) {
        look.area->setFont(font());
        look.area->setText(QStringLiteral("\n\n") + look.caption);
        look.area->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    // The name box is limited by text metrics (200), and the introduction by kIntroductionBoxLimit
    // characters.
    m_ui->lineEdit_actname->setMaxTextMetric(200);
    m_ui->lineEdit_actname->setEnableLimitMetrics(true);
    m_ui->textEdit_actintro->setChartsMaxLength(kIntroductionBoxLimit);
    m_ui->labeHint->clear();
    m_ui->labeHint->hide();
}

// Clears the chosen files, their addresses and the video and description flags. The request ids
// stay as they are, because each new upload call receives the previous id.
void WidgetUpload::ClearContents()
{
    for (CImageLabel* area : {m_ui->label_coverpic, m_ui->label_descpic}) {
        area->clear();
        area->setPixmap(QPixmap());
    }
    m_ui->lineEdit_actname->clear();
    m_ui->textEdit_actintro->clear();
    m_ui->radioButton_dance->setChecked(true);
    // The percentages return to 0 so that the next choice's progress, starting at 1, is shown
    // again.
    m_nInfoPercent = 0;
    m_nCoverPercent = 0;
    m_nDescPercent = 0;
    m_nAttempts = 0;
    m_coverFile.clear();
    m_descFile.clear();
    m_coverUrl.clear();
    m_descImageUrl.clear();
    m_videoUrl.clear();
    m_bVideoUploading = false;
    m_bVideoUploaded = false;
    m_bDescriptionRunning = false;
    m_ui->labeHint->clear();
    m_ui->labeHint->hide();
    setEnabled(true);
    updateUploadButton();
}

// Negative values are clamped to zero, so -5 becomes 0.
void WidgetUpload::setPassTiming(int passIntervalMs, int stallTimeoutMs)
{
    m_passIntervalMs = qMax(0, passIntervalMs);
    m_stallTimeoutMs = qMax(0, stallTimeoutMs);
}

// Progress only rises: 40 followed by 30 keeps 40. Any value of 100 or more clears the area's
// text.
void WidgetUpload::repainUploadPercentCover(int percent)
{
    if (percent <= m_nCoverPercent)
        return;
    m_nCoverPercent = percent;
    showPercent(m_ui->label_coverpic, percent);
}

// Unlike the cover, the value is capped at 100: 130 is stored as 100 and the text is cleared.
void WidgetUpload::repainUploadPercentDesc(int percent)
{
    if (percent <= m_nDescPercent)
        return;
    m_nDescPercent = qMin(percent, 100);
    showPercent(m_ui->label_descpic, m_nDescPercent);
}

// Both callers pass one of the two CImageLabel picture areas. 42 shows "42%", while 100 leaves no
// text over the picture.
void WidgetUpload::showPercent(QWidget* area, int percent)
{
    auto* label = static_cast<CImageLabel*>(area);
    label->setFont(CFont::getFont(font(), 6, true));
    label->setText(percent < 100 ? QString::asprintf("%d%%", percent) : QString());
}

void WidgetUpload::setDefaultStyle()
{
    UploadDialogSupport::applyUploadStyle(this);
}

void WidgetUpload::paintEvent(QPaintEvent* event)
{
    VEXWidget::paintEvent(static_cast<QWidget*>(this));
    QWidget::paintEvent(event);
}

// Other buttons neither start a drag nor open a chooser.
void WidgetUpload::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    UploadWindowDrag::press(*this, m_dragOffset, event);
    // The picture areas let their presses through to here.
    if (m_ui->label_coverpic->geometry().contains(event->pos()))
        oncoverpic_clicked();
    else if (m_ui->label_descpic->geometry().contains(event->pos()))
        ondescpic_clicked();
}

// The offset returns to (-1, -1), so later moves stop moving the window.
void WidgetUpload::mouseReleaseEvent(QMouseEvent* event)
{
    UploadWindowDrag::release(m_dragOffset, event);
}

void WidgetUpload::mouseMoveEvent(QMouseEvent* event)
{
    UploadWindowDrag::move(*this, m_dragOffset, event);
}

// The size is checked before the manager and the add-action page. A refused or cancelled choice
// therefore keeps the earlier cover and its address.
void WidgetUpload::oncoverpic_clicked()
{
    const QString path = chooseFile(UploadDialogSupport::doubledFilter(tr("Image File"), kPicturePatterns));
    if (path.isEmpty())
        return;
    if (largerThan(path, kPictureLimitMiB)) {
        warn(tr("File size must be smaller than") + QStringLiteral(" %1MB").arg(kPictureLimitMiB));
        return;
    }
    if (!g_actupdatemgr || !m_pWidgetUploadAddAction)
        return;
    m_coverFile = path;
    // Reset to 0 and then set to 1, so the area shows "1%" as soon as the upload starts.
    m_nCoverPercent = 0;
    m_coverUrl.clear(); // the address of the cover chosen before no longer counts
    const int userId = g_actupdatemgr->GetUserID();
    const qint64 shareId = m_pWidgetUploadAddAction->getActionID();
    m_ui->label_coverpic->setImage(path, Qt::KeepAspectRatio, 1.0f);
    repainUploadPercentCover(1);
    // The returned id is kept and passed back on the next cover upload.
    m_nCoverRequestId = g_actupdatemgr->UploadActionImage(eUploadHeadImg, path, shareId, userId, m_nCoverRequestId);
}

// The suffix is taken from the last dot and lowercased: "clip.MP4" is a video, "notes" has no dot
// and is unsupported, and ".png" counts as a picture.
WidgetUpload::DescriptionKind WidgetUpload::descriptionKind(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return DescriptionUnsupported;
    const QString suffix = name.mid(dot).toLower();
    if (suffix == QLatin1String(".png") || suffix == QLatin1String(".jpg"))
        return DescriptionPicture;
    if (suffix == QLatin1String(".mp4"))
        return DescriptionVideo;
    return DescriptionUnsupported;
}

void WidgetUpload::ondescpic_clicked()
{
    // Until the new description has answered; a cancelled or refused choice gives the
    // button back as it was.
    m_ui->pushButton_upload->setEnabled(false);
    // Untranslated, this reads "Video File/Image File(*.mp4 *.png *.jpg)".
    const QString filter = QStringLiteral("%1/%2(*%3 %4)")
                               .arg(tr("Video File"), tr("Image File"), QStringLiteral(".mp4"),
                                    QLatin1String(kPicturePatterns));
    const QString path = chooseFile(filter);
    const DescriptionKind kind = path.isEmpty() ? NoDescription : descriptionKind(path);
    if (kind == NoDescription || kind == DescriptionUnsupported) {
        updateUploadButton();
        return;
    }
    // A video is held to kVideoLimitMiB and a picture to kPictureLimitMiB.
    const int limit = kind == DescriptionVideo ? kVideoLimitMiB : kPictureLimitMiB;
    if (largerThan(path, limit)) {
        warn(tr("File size must be smaller than") + QStringLiteral(" %1MB").arg(limit));
        updateUploadButton();
        return;
    }
    // While the uploader refuses new work, the earlier description stays as it was.
    if (!CQiniuUpoadHandle::isEnableUpload()) {
        warn(QStringLiteral("Upload file is busy. please try again later."));
        updateUploadButton();
        return;
    }
    if (!g_actupdatemgr || !m_pWidgetUploadAddAction) {
        updateUploadButton();
        return;
    }
    m_descFile = path;
    m_nDescPercent = 0;
    // Only the new choice may complete the description: the other kind's address and the
    // video's result go, and so does an earlier picture's address.
    m_descImageUrl.clear();
    m_videoUrl.clear();
    m_bVideoUploaded = false;
    // m_bDescriptionRunning stays true until the description answers, which keeps the upload
    // button disabled.
    m_bVideoUploading = kind == DescriptionVideo;
    m_bDescriptionRunning = true;
    const int userId = g_actupdatemgr->GetUserID();
    const qint64 shareId = m_pWidgetUploadAddAction->getActionID();
    if (kind == DescriptionPicture)
        startDescriptionPicture(path, shareId, userId);
    else
        startDescriptionVideo(path, shareId, userId);
    updateUploadButton();
}

// The picture is shown at once and marked 1%. Its request id is kept for the next description
// picture.
void WidgetUpload::startDescriptionPicture(const QString& path, qint64 shareId, int userId)
{
    m_ui->label_descpic->setImage(path, Qt::KeepAspectRatio, 1.0f);
    repainUploadPercentDesc(1);
    m_nDescImageRequestId =
        g_actupdatemgr->UploadActionImage(eUploadDescImg, path, shareId, userId, m_nDescImageRequestId);
}

// The video's start is shown only when a still could be grabbed into the temporary file. The
// upload call also fills url, which becomes m_videoUrl.
void WidgetUpload::startDescriptionVideo(const QString& path, qint64 shareId, int userId)
{
    const QString still = CConfigs::getLocalTempPath(QStringLiteral("captureImg.png"));
    QFile::remove(still); // a still of an earlier video must not stand for this one
    {
        CVideoCapture grabber;
        if (grabber.captureFrame(path, still, 1, 5000) && QFileInfo::exists(still)) {
            m_ui->label_descpic->setPixmap(QPixmap(still));
            repainUploadPercentDesc(1);
        }
    }
    QFile::remove(still);
    QString url;
    m_nVideoRequestId = g_actupdatemgr->UploadActionDescVideo(path, shareId, userId, m_nVideoRequestId, url, this);
    m_videoUrl = url;
    if (m_nVideoRequestId < 0)
        m_bDescriptionRunning = false; // no address could be made: nothing runs
}

// With no description chosen, the button is enabled. While one runs, it is disabled. After one
// ends, the button is enabled only if descriptionComplete holds; for example, a video whose
// request id came back negative keeps it disabled.
void WidgetUpload::updateUploadButton()
{
    const bool heldAndFailed = !m_descFile.isEmpty() && !m_bDescriptionRunning && !descriptionComplete();
    m_ui->pushButton_upload->setEnabled(!m_bDescriptionRunning && !heldAndFailed);
}

// Without the add-action page, this dialog stays where it is.
void WidgetUpload::onprestep_clicked()
{
    if (!m_pWidgetUploadAddAction)
        return;
    hide();
    m_pWidgetUploadAddAction->show();
}

void WidgetUpload::onClose()
{
    reset();
}

// The timers stop first so that no pass or stall check fires into the emptied form. The add-action
// page is cleared too, so both steps start over.
void WidgetUpload::reset()
{
    m_passTimer.stop();
    m_recordWatch.stop();
    m_bWaiting = false;
    m_bAwaitingRecord = false;
    ClearContents();
    initUI();
    if (m_pWidgetUploadAddAction)
        m_pWidgetUploadAddAction->ClearContents();
    setEnabled(true);
    hide();
}

// Modal warning with only an OK button, used for size limits and a busy uploader.
void WidgetUpload::warn(const QString& text)
{
    CMessageBox::warning(this, QString(), text, QMessageBox::Ok, QMessageBox::NoButton);
}
