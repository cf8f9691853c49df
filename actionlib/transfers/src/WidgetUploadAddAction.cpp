/*
 * The first step of an action upload. This frameless dialog lets the user pick an ".hts" action
 * file and an optional ".mp3" audio file. "Next" copies them into the local temp directory under a
 * millisecond-clock stem, zips them into "<stem>.zip", starts the package upload through
 * g_actupdatemgr, and hands over to the details widget m_pWidgetUpload. m_zipPath is the shared
 * state: getActionID reads the share id from its name, and discardPackage, ClearContents, the
 * destructor and showEvent delete the file. Progress for the package request only raises
 * m_nUploadPercent, which the details step reads to learn that the package is done.
 */
#include "WidgetUploadAddAction.h"
#include "ui_WidgetUploadAddAction.h"

#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "CMessageBox.h"
#include "CModalRunner.h"
#include "FileDirHandle.h"
#include "HtsParser.h"
#include "UploadDialogSupport.h"
#include "UploadWindowDrag.h"
#include "VEXWidget.h"
#include "WidgetUpload.h"
#include "ZipFunctions.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QShowEvent>

namespace {

// The chooser's answer, trimmed, with native separators; empty when cancelled.
QString chooseFile(const QString& kind, const char* patterns)
{
    // The chooser opens at the root with the filter built by doubledFilter; trimming makes an
    // answer of only spaces count as a cancel.
    const QString chosen =
        CModalRunner::getOpenFileName(nullptr, WidgetUploadAddAction::tr("Open File"), QStringLiteral("/"),
                                      UploadDialogSupport::doubledFilter(kind, patterns))
            .trimmed();
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
}

} // namespace

WidgetUploadAddAction::WidgetUploadAddAction(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_WidgetUploadAddAction)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setDefaultStyle();
    // ClearContents sets m_nSchemId back to -1, so setSchemId only holds if it is called after
    // construction and again after any close.
    ClearContents();

    connect(m_ui->pushButton_actsel, &QPushButton::clicked, this, &WidgetUploadAddAction::onactsel_clicked);
    connect(m_ui->pushButton_audiosel, &QPushButton::clicked, this, &WidgetUploadAddAction::onaudiosel_clicked);
    connect(m_ui->pushButton_nextstep, &QPushButton::clicked, this, &WidgetUploadAddAction::onnextstep_clicked);
    // The progress signal is connected only if the manager exists at construction; without it
    // m_nUploadPercent stays 0 and the details step never sees the package finish.
    if (g_actupdatemgr)
        connect(g_actupdatemgr, &CActUpdateMangr::SigUploadProgress, this, &WidgetUploadAddAction::OnUploadProgress);
    connect(m_ui->pbClose, &QPushButton::clicked, this, &WidgetUploadAddAction::onClose);

    m_ui->pbClose_Win->hide();
    m_ui->label_remarktext->setText(tr("Please make sure that two file names are the same"));
    m_ui->label_remark->hide();
    m_ui->label_remarktext->hide();
    // Both fields are read-only displays of the chosen file names; the full paths live in
    // m_actionFile and m_audioFile.
    m_ui->lineEdit_uploadact->setEnabled(false);
    m_ui->lineEdit_uploadaudio->setEnabled(false);
}

WidgetUploadAddAction::~WidgetUploadAddAction()
{
    // The zip on disk goes with the dialog.
    discardPackage();
    delete m_ui;
}

void WidgetUploadAddAction::ClearContents()
{
    m_ui->lineEdit_uploadact->clear();
    m_ui->lineEdit_uploadaudio->clear();
    m_actionFile.clear();
    m_audioFile.clear();
    // A clear also deletes any built package from the temp directory.
    discardPackage();
    m_nUploadPercent = 0;
    m_nSchemId = -1;
}

void WidgetUploadAddAction::setSchemId(int nSchemId)
{
    m_nSchemId = nSchemId;
}

qint64 WidgetUploadAddAction::getActionID() const
{
    // 0 means no package has been built yet.
    if (m_zipPath.isEmpty())
        return 0;
    const QString name = CFileDirHandle::getFileName(m_zipPath);
    // The number before the last dot of the zip's name, e.g. "12345.zip" gives 12345; text that is
    // not a number yields 0.
    return name.left(name.lastIndexOf(QLatin1Char('.'))).toLongLong(nullptr, 10);
}

qint64 WidgetUploadAddAction::getActTotalTime() const
{
    char* data = nullptr;
    // The user's original action file is read, not the temp copy, and the whole file lands in one
    // buffer that is released below.
    const qint64 length = CFileDirHandle::read(m_actionFile, &data, 0);
    if (!data)
        return 0;
    int seconds = 0;
    // A negative length from read is clamped to 0 before parsing.
    CHtsParser::getActTotalTime(data, qMax<qint64>(length, 0), seconds);
    delete[] data;
    return seconds;
}

QString WidgetUploadAddAction::getZipPath()
{
    return m_zipPath;
}

void WidgetUploadAddAction::setDefaultStyle()
{
    UploadDialogSupport::applyUploadStyle(this);
}

void WidgetUploadAddAction::paintEvent(QPaintEvent* event)
{
    VEXWidget::paintEvent(static_cast<QWidget*>(this));
    QWidget::paintEvent(event);
}

void WidgetUploadAddAction::mousePressEvent(QMouseEvent* event)
{
    UploadWindowDrag::press(*this, m_dragOffset, event);
}

void WidgetUploadAddAction::mouseReleaseEvent(QMouseEvent* event)
{
    UploadWindowDrag::release(m_dragOffset, event);
}

void WidgetUploadAddAction::mouseMoveEvent(QMouseEvent* event)
{
    UploadWindowDrag::move(*this, m_dragOffset, event);
}

void WidgetUploadAddAction::showEvent(QShowEvent* event)
{
    // Coming back from step 2: the package built last is rebuilt by the next "Next".
    if (event->type() == QEvent::Show && !m_zipPath.isEmpty())
        QFile::remove(m_zipPath);
    QWidget::showEvent(event);
}

void WidgetUploadAddAction::onactsel_clicked()
{
    // The full path is kept for the copy made by "Next"; a cancel empties it.
    m_actionFile = chooseFile(tr("Action File"), "*.hts");
    if (!m_actionFile.isEmpty())
        m_ui->lineEdit_uploadact->setText(QFileInfo(m_actionFile).fileName());
}

void WidgetUploadAddAction::onaudiosel_clicked()
{
    // The audio is optional: an empty path packs the action file alone.
    m_audioFile = chooseFile(tr("Audio File"), "*.mp3");
    if (!m_audioFile.isEmpty())
        m_ui->lineEdit_uploadaudio->setText(QFileInfo(m_audioFile).fileName());
}

void WidgetUploadAddAction::onnextstep_clicked()
{
    // Without a details widget, "Next" does nothing, not even the checks.
    if (!m_pWidgetUpload)
        return;
    if (!QFileInfo::exists(m_actionFile)) {
        warn(QStringLiteral("action file does not exist"));
        return;
    }
    const bool withAudio = !m_audioFile.isEmpty();
    if (withAudio && !QFileInfo::exists(m_audioFile)) {
        warn(QStringLiteral("audio file does not exist"));
        return;
    }

    // One clock value names every file and becomes the share id, e.g. 12345 gives "12345.hts",
    // "12345.mp3" and "12345.zip", and getActionID returns 12345.
    const qint64 id = QDateTime::currentMSecsSinceEpoch();
    const QString stem = CConfigs::getLocalTempDir() + QLatin1Char('/') + QString::number(id);
    const QString actionCopy = QDir::toNativeSeparators(stem + QStringLiteral(".hts"));
    const QString audioCopy = QDir::toNativeSeparators(stem + QStringLiteral(".mp3"));
    if (!QFile::copy(m_actionFile, actionCopy)) {
        warn(QStringLiteral("action file copy failed"));
        return;
    }
    std::vector<QString> packed{actionCopy};
    if (withAudio) {
        if (!QFile::copy(m_audioFile, audioCopy)) {
            QFile::remove(actionCopy); // no copy outlives a failed "Next"
            warn(QStringLiteral("audio file copy failed"));
            return;
        }
        packed.push_back(audioCopy);
    }

    // A package of the share before (going back and on) is no longer needed.
    discardPackage();
    m_zipPath = QDir::toNativeSeparators(CConfigs::getLocalTempDir() + QLatin1Char('/'))
                + QString::asprintf("%lld.zip", static_cast<long long>(id));
    const bool packedOk = ZipFile(packed, m_zipPath);
    // The copies are removed whether or not zipping worked; removing the audio copy is harmless
    // when none was made.
    QFile::remove(actionCopy);
    QFile::remove(audioCopy);
    if (!packedOk) {
        warn(QStringLiteral("file package failed"));
        return;
    }

    const qint64 shareId = getActionID();
    // Without the manager, the zip stays and the dialog stays open.
    if (!g_actupdatemgr)
        return;
    // Reset so that the details step waits for this package's progress, not for an earlier one.
    m_nUploadPercent = 0;
    // The previous request id goes in and the new one comes back; OnUploadProgress only counts
    // reports that carry it.
    m_nPackageRequestId =
        g_actupdatemgr->UploadActionFile(m_zipPath, shareId, g_actupdatemgr->GetUserID(), m_nPackageRequestId);

    hide();
    if (auto* details = qobject_cast<WidgetUpload*>(m_pWidgetUpload)) {
        // The action name is the base name of the displayed file, e.g. "wave.hts" gives "wave".
        details->setActionName(QFileInfo(m_ui->lineEdit_uploadact->text().trimmed()).baseName());
        details->m_nSchemId = m_nSchemId;
    }
    m_pWidgetUpload->setEnabled(true);
    m_pWidgetUpload->show();
    hide();
}

void WidgetUploadAddAction::OnUploadProgress(QString sRequestType, int nRequestID, qlonglong nActionID,
                                             qlonglong bytesUploaded, qlonglong bytesTotal)
{
    if (nRequestID != m_nPackageRequestId)
        return;
    const int percent = UploadDialogSupport::percentOf(bytesUploaded, bytesTotal);
    // Repeated or lower reports are ignored, so the percent never falls.
    if (percent <= m_nUploadPercent)
        return;
    m_nUploadPercent = percent;
    qDebug().noquote() << QString::asprintf("UploadType:%s, ActionID:%lld, Percent:%d%%",
                                            sRequestType.toUtf8().constData(), static_cast<long long>(nActionID),
                                            percent);
}

void WidgetUploadAddAction::onClose()
{
    // Closing drops the chosen files, the package and the scheme id.
    ClearContents();
    hide();
}

void WidgetUploadAddAction::discardPackage()
{
    if (!m_zipPath.isEmpty())
        QFile::remove(m_zipPath);
    m_zipPath.clear();
}

void WidgetUploadAddAction::warn(const QString& text)
{
    // A warning with an empty title and only an Ok button.
    CMessageBox::warning(this, QString(), text, QMessageBox::Ok, QMessageBox::NoButton);
}
