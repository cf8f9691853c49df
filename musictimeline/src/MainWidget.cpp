/*
 * Hosts the music timeline panel: an embedded mp3Container whose MP3Widget draws and plays the
 * music, plus play, pause, stop, add and delete buttons for music and motion. Timeline calls from
 * the host layer are forwarded to MP3Widget, and player events come back through its signals. The
 * flags m_bMusicPlaying, m_bMusicPaused, m_bMotionPlaying and m_bHasMotionData decide which
 * buttons are enabled or visible. Other panels are reached over the observer bus: notify()
 * broadcasts, OnNotify() receives, and customEvent() handles the messages it posts.
 * CreateMusicLayOptionHandler makes the panel, Connect() must run before any call that reports to
 * m_pEvent, and ReleaseConnection() destroys it.
 */
#include "MainWidget.h"

#include "ActItemData.h"

#include "CIniConfig.h"
#include "CMessageBox.h"
#include "IOperation.h"
#include "LittleEndian.h"
#include "MP3Widget.h"
#include "NelvotronLog.h"
#include "CModalRunner.h"
#include "VEXUndoRedoManager.h"
#include "mp3Container.h"
#include "ui_MainWidget.h"
#include "wqEvent.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QPainter>
#include <QResource>
#include <QStyleOption>

namespace {

// Qt resource path of the panel's style sheet; it only resolves once registerResourceFile() has
// registered the .rcc that holds it.
const char* const kStyleSheet = ":/res/qss/wavedeskdefault.qss";

// The function-local static runs the registration on the first call only; if it fails,
// applyStyle() simply finds no file and leaves the style unchanged.
void registerResourceFile()
{
    // Once per process: every panel of every project shares it.
    static const bool registered = QResource::registerResource(
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/../res/wavedesk.rcc"),
        QString());
    Q_UNUSED(registered);
}

} // namespace

// Factory for the host; a null out returns false before anything is allocated, otherwise the new
// panel is handed over and later destroyed through ReleaseConnection().
bool CreateMusicLayOptionHandler(ILayerOptionHandler** out)
{
    if (!out)
        return false;
    *out = new MainWidget;
    return true;
}

MainWidget::MainWidget(QWidget* parent) : QWidget(parent), ui(new Ui_MainWidget)
{
    ui->setupUi(this);
    m_pContainer = new mp3Container(this);
    ui->horizontalLayout_mp3->addWidget(m_pContainer);
    m_pMP3Widget = m_pContainer->GetMP3Widget();

    // MP3Widget reports the end of playback, loading and release of music through these signals,
    // which keep the music buttons in step with what is loaded.
    connect(m_pMP3Widget, &MP3Widget::SigFinishMusicPlaying, this, &MainWidget::OnFinishMusicPlaying);
    connect(m_pMP3Widget, &MP3Widget::SigNotifyReleasedMusic, this, &MainWidget::OnReleaseMusic);
    connect(m_pMP3Widget, &MP3Widget::SigNotifyLoadedMusic, this, &MainWidget::OnLoadedMusic);
    // The pause buttons share the play handlers, which toggle between play and pause from the
    // playing flags, so play and pause act as one control shown in two forms.
    connect(ui->pauseMP3, &QPushButton::clicked, this, &MainWidget::on_playMP3_clicked);
    connect(ui->pauseMotion, &QPushButton::clicked, this, &MainWidget::on_playMotion_clicked);
    // These two signals loop back to this widget, so MotionPlayStop() and SetControlState() may be
    // called from another thread: Qt's default connection queues the slot onto the widget's thread
    // in that case.
    connect(this, &MainWidget::SigMotionPlayStop, this, &MainWidget::OnMotionPlayStop);
    connect(this, &MainWidget::SigSetControlState, this, &MainWidget::OnSetControlState);

    ui->verticalLayout_btn->setAlignment(ui->btnAddMusic, Qt::AlignHCenter);
    ui->verticalLayout_btn->setAlignment(ui->btnDeleteMusic, Qt::AlignHCenter);
    // Pause buttons start hidden; showMusicPause and showMotionPause swap them with the play
    // buttons while a run is active.
    ui->pauseMP3->hide();
    ui->pauseMotion->hide();

    // All playback controls stay disabled until OnLoadedMusic or HasMotionData reports something
    // to play.
    ui->btnDeleteMusic->setEnabled(false);
    setMusicGroupEnabled(false);
    setMotionGroupEnabled(false);

    subscribeMsg();
    // Registered so emPlayStatus can travel through the queued SigMotionPlayStop connection.
    qRegisterMetaType<emPlayStatus>("emPlayStatus");
}

MainWidget::~MainWidget()
{
    // No bus call may reach a half-destroyed panel.
    EnableRecvNotify(0);
    // ui was allocated in the constructor and is owned by this widget; the child widgets
    // themselves are freed by QWidget.
    delete ui;
}

void MainWidget::subscribeMsg()
{
    AddSubscribe({WM_MSG_EXECUTE_REDO, WM_MSG_EXECUTE_UNDO, NOTIFY_MSG_UNITED_PLAY,
                  NOTIFY_MSG_PLAY_MUSIC, NOTIFY_MSG_PLAY_MOTION, NOTIFY_MSG_STOP_PLAY});
    // Receiving is switched on only after the subscription list is in place.
    EnableRecvNotify(1);
}

// --- ILayerOptionHandler ---------------------------------------------------------------------

bool MainWidget::Connect(QWidget* parent, ILayerOptionHandler_Event* layer)
{
    // Reparents into the host, and joins its layout only when the host has one; a null parent
    // leaves the panel top-level.
    setParent(parent);
    if (parent && parent->layout())
        parent->layout()->addWidget(this);
    m_pMP3Widget->Connect(parent, layer);
    // UniqueConnection keeps a repeated Connect() from forwarding each double click more than
    // once.
    connect(m_pMP3Widget, &MP3Widget::SigLButtonDoubleClick, this,
            &MainWidget::OnLButtonDoubleClick, Qt::UniqueConnection);
    m_pEvent = layer;
    registerResourceFile();
    applyStyle();
    return true;
}

void MainWidget::applyStyle()
{
    QFile file(kStyleSheet);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    // The sheet is cut at the first NUL byte, so "QWidget{}\0xyz" applies only "QWidget{}".
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    setStyleSheet(QString::fromLatin1(bytes));
}

void MainWidget::ReleaseConnection()
{
    // Every signal from this widget is dropped before deletion so no receiver is called with a
    // dead sender; the caller must not touch the pointer afterwards.
    disconnect(this, nullptr, nullptr, nullptr);
    delete this;
}

QWidget* MainWidget::GetWidget()
{
    return this;
}

void MainWidget::SetActionBlockDataManager(CActionBlockDataManager* manager, int groupId,
                                           int frameIndex)
{
    m_pMP3Widget->SetActionBlockDataManager(manager, groupId, frameIndex);
}

int MainWidget::GetCurrentSelectCol()
{
    return LittleEndian::truncToInt(m_pMP3Widget->GetCurrentSelectCol());
}

void MainWidget::SetTimeScale(int scale)
{
    m_pMP3Widget->SetTimeScale(scale);
}

void MainWidget::UpdateMP3Action(int groupId, float time)
{
    m_pMP3Widget->UpdateMP3Action(groupId, time);
}

void MainWidget::UpdateMP3Action(int column)
{
    m_pMP3Widget->UpdateMP3Action(column);
}

void MainWidget::SetCellCount(int count)
{
    m_pMP3Widget->SetCellCount(count);
}

void MainWidget::SetMusicResource(QString path)
{
    // An empty path keeps the current music; otherwise the music is loaded and a full redraw
    // requested.
    if (path.isEmpty())
        return;
    m_pMP3Widget->LoadMusic(path);
    emit m_pMP3Widget->SigReDrawAll();
}

void MainWidget::HasMotionData(bool hasData)
{
    m_bHasMotionData = hasData;
    // While a motion run is active and data is still reported, the buttons keep their playing
    // state; in every other case they follow hasData.
    if (hasData && m_bMotionPlaying)
        return;
    setMotionGroupEnabled(hasData);
}

void MainWidget::MotionPlayStop(int status)
{
    // Remembered so on_playMotion_clicked can tell a paused run, which resumes, from one that has
    // to restart.
    m_nLastMotionStatus = status;
    emit SigMotionPlayStop(emPlayStatus(status));
}

bool MainWidget::IsMusicLoaded()
{
    return m_pMP3Widget->IsMusicLoaded();
}

void MainWidget::PlayMusic(int startColumn, int end, int status)
{
    // Only with music loaded: Playing or Pause counts as a music run in progress, any other status
    // ends it and tells the host the music finished.
    if (IsMusicLoaded()) {
        if (status == ePlayStatusPlaying || status == ePlayStatusPause) {
            m_bMusicPlaying = true;
        } else {
            m_bMusicPlaying = false;
            if (m_pEvent)
                m_pEvent->ILayerOptinHandler_FinishMusicPlaying();
        }
    }
    // The request reaches MP3Widget whether or not music is loaded.
    emit m_pMP3Widget->SigOnPlayMP3(startColumn, end, emPlayStatus(status));
    if (status == ePlayStatusPlaying) {
        // During playback all six buttons are locked; any other status restores them from what is
        // loaded and whether motion data exists.
        for (QPushButton* button : {ui->btnAddMusic, ui->btnDeleteMusic, ui->playMotion,
                                    ui->playMP3, ui->stopMotion, ui->stopMP3})
            button->setEnabled(false);
        m_pMP3Widget->SetPlaying(true);
    } else {
        enableMusicFileButtons();
        if (IsMusicLoaded())
            setMusicGroupEnabled(true);
        if (m_bHasMotionData)
            setMotionGroupEnabled(true);
        m_pMP3Widget->SetPlaying(false);
    }
}

void MainWidget::SetControlState(bool enabled, int layerType)
{
    emit SigSetControlState(enabled, layerType);
}

// --- buttons ---------------------------------------------------------------------------------

void MainWidget::on_btnAddMusic_clicked()
{
    QString folder = CIniConfig::getInstance()->getPath(eFilePathMusic);
    // Falls back to the working directory when no music folder is configured or the configured one
    // no longer exists.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::currentPath();
    const QString label = tr("Music File");
    // With the label "Music File" the filter becomes "Music File(*.mp3);;Music File(*.mp3)".
    const QString filter = QString::asprintf("%s(*%s);;%s(*%s)", label.toUtf8().constData(),
                                             ".mp3", label.toUtf8().constData(), ".mp3");
    const QString path =
        CModalRunner::getOpenFileName(nullptr, tr("Choose a music file"), folder, filter);
    if (path.isEmpty())
        return;
    // The folder of the chosen file becomes the starting folder of the next dialog.
    CIniConfig::getInstance()->setPath(eFilePathMusic, QFileInfo(path).absolutePath());

    m_pMP3Widget->ChooseMusic(QDir::toNativeSeparators(path));
    emit m_pMP3Widget->SigReDrawAll();
}

void MainWidget::on_btnDeleteMusic_clicked()
{
    IOperation* operation =
        VEXUndoRedoManager::getInstance()->createOperation(Constants::eOperateMusicFile);
    // The before and after snapshots around the delete go into one undo operation, so a single
    // undo brings the music back.
    m_pMP3Widget->cloneMusicFileBeforeChanged(operation);
    m_pMP3Widget->OnDeleteSelectedMusic();
    m_pMP3Widget->cloneMusicFileAfterChanged(operation);
}

void MainWidget::on_playMP3_clicked()
{
    if (m_pEvent) {
        // A run of the other play type is stopped first over the bus, so music and motion do not
        // play at once.
        const int playType = m_pEvent->ILayerOptionHandler_GetPlayType();
        if (playType != ePlayTypeMusic)
            notify(NOTIFY_MSG_STOP_PLAY, playType);
    }
    // Not playing with music loaded starts playback, resuming when paused and otherwise playing
    // from the cursor; playing pauses; not playing with no music does nothing beyond the stop
    // request.
    if (!m_bMusicPlaying && IsMusicLoaded()) {
        if (m_bMusicPaused) {
            m_pMP3Widget->OnResumeMP3();
            m_bMusicPaused = false;
        } else {
            m_pMP3Widget->OnPlayMP3FromCur();
        }
        m_bMusicPlaying = true;
        showMusicPause(true);
        ui->btnAddMusic->setEnabled(false);
        ui->btnDeleteMusic->setEnabled(false);
        notify(NOTIFY_MSG_PLAY_MUSIC, ePlayStatusPlaying);
    } else if (m_bMusicPlaying) {
        m_pMP3Widget->OnPauseMP3();
        m_bMusicPlaying = false;
        m_bMusicPaused = true;
        showMusicPause(false);
        enableMusicFileButtons();
        notify(NOTIFY_MSG_PLAY_MUSIC, ePlayStatusPause);
    }
}

void MainWidget::on_stopMP3_clicked()
{
    m_pMP3Widget->OnStopMP3();
    enableMusicFileButtons();
    m_bMusicPlaying = false;
    // Clearing m_bMusicPaused makes the next play start from the cursor rather than resume.
    m_bMusicPaused = false;
    showMusicPause(false);
    if (m_pEvent)
        m_pEvent->ILayerOptinHandler_FinishMusicPlaying();
    notify(NOTIFY_MSG_PLAY_MUSIC, ePlayStatusStop);
}

void MainWidget::OnFinishMusicPlaying()
{
    m_bMusicPlaying = false;
    ui->btnAddMusic->setEnabled(true);
    showMusicPause(false);
    if (IsMusicLoaded()) {
        ui->btnDeleteMusic->setEnabled(true);
        setMusicGroupEnabled(true);
    }
    // With no motion run active the full stop path runs as well, which also clears the paused
    // flag.
    if (!m_bMotionPlaying)
        on_stopMP3_clicked();
    if (m_bHasMotionData && !m_bMotionPlaying)
        setMotionGroupEnabled(true);
    if (m_pEvent)
        m_pEvent->ILayerOptinHandler_FinishMusicPlaying();
    notify(NOTIFY_MSG_PLAY_MUSIC, ePlayStatusStop);
}

void MainWidget::on_playMotion_clicked()
{
    if (!m_pEvent)
        return;
    const int playType = m_pEvent->ILayerOptionHandler_GetPlayType();
    if (playType != ePlayTypeMotion)
        notify(NOTIFY_MSG_STOP_PLAY, playType);
    // Toggles: a running motion is paused, otherwise a run is started and the pause form of the
    // button shown.
    if (m_bMotionPlaying) {
        m_pEvent->ILayerOptionHanlder_LayerPause();
        showMotionPause(false);
        m_bMotionPlaying = false;
        notify(NOTIFY_MSG_PLAY_MOTION, ePlayStatusPause);
    } else {
        // After a pause the run resumes from the time cursor; otherwise it starts anew.
        if (m_nLastMotionStatus != ePlayStatusPause)
            on_stopMotion_clicked();
        m_pEvent->ILayerOptionHanlder_LayerPause();
        m_pEvent->ILayerOptionHanlder_LayerPlaying();
        showMotionPause(true);
        m_bMotionPlaying = true;
        notify(NOTIFY_MSG_PLAY_MOTION, ePlayStatusPlaying);
    }
    // MP3Widget is told whether a motion run is now active.
    m_pMP3Widget->SetPlaying(m_bMotionPlaying);
}

void MainWidget::on_stopMotion_clicked()
{
    // Without a host layer the local state is left alone, but the stop is still broadcast.
    if (m_pEvent) {
        m_pEvent->ILayerOptionHanlder_OnStopPlay();
        showMotionPause(false);
        m_bMotionPlaying = false;
        m_pMP3Widget->SetPlaying(false);
    }
    notify(NOTIFY_MSG_PLAY_MOTION, ePlayStatusStop);
}

void MainWidget::OnMotionPlayStop(emPlayStatus status)
{
    // While music is still playing its own path owns the buttons; only the motion flags are
    // cleared below.
    if (!m_bMusicPlaying) {
        showMotionPause(false);
        ui->btnAddMusic->setEnabled(true);
        if (IsMusicLoaded()) {
            ui->btnDeleteMusic->setEnabled(true);
            setMusicGroupEnabled(true);
        }
        if (m_bHasMotionData)
            setMotionGroupEnabled(true);
        // Only a stop or finish is broadcast from here, not a pause.
        if (status == ePlayStatusStop || status == ePlayStatusFinished)
            notify(NOTIFY_MSG_PLAY_MOTION, status);
    }
    m_bMotionPlaying = false;
    m_pMP3Widget->SetSinglePlaying(false);
    m_pMP3Widget->SetPlaying(false);
}

void MainWidget::OnSetControlState(bool enabled, int layerType)
{
    // Enabling resets both runs and restores every button from the loaded state; when disabled,
    // layer type 5 locks all controls and marks MP3Widget playing, layer type 1 marks a single
    // run, and other types change nothing.
    if (enabled) {
        enableMusicFileButtons();
        if (IsMusicLoaded())
            setMusicGroupEnabled(true);
        showMotionPause(false);
        if (m_bHasMotionData)
            setMotionGroupEnabled(true);
        m_bMotionPlaying = false;
        m_bMusicPlaying = false;
        m_pMP3Widget->SetSinglePlaying(false);
        m_pMP3Widget->SetPlaying(false);
    } else if (layerType == 5) {
        ui->btnAddMusic->setEnabled(false);
        ui->btnDeleteMusic->setEnabled(false);
        setMusicGroupEnabled(false);
        setMotionGroupEnabled(false);
        m_pMP3Widget->SetSinglePlaying(false);
        m_pMP3Widget->SetPlaying(true);
        m_bMotionPlaying = true;
    } else if (layerType == 1) {
        m_bMotionPlaying = true;
        m_pMP3Widget->SetSinglePlaying(true);
        m_pMP3Widget->SetPlaying(false);
        showMotionPause(true);
    }
}

void MainWidget::OnLoadedMusic(Constants::MP3Info info)
{
    emit sigOnUpdateMP3Info(info);
    // Controls are enabled only if MP3Widget confirms the music is loaded after the signal.
    if (IsMusicLoaded()) {
        ui->btnDeleteMusic->setEnabled(true);
        setMusicGroupEnabled(true);
    }
}

void MainWidget::OnReleaseMusic()
{
    // A release while music is still loaded leaves the controls unchanged.
    if (IsMusicLoaded())
        return;
    ui->btnDeleteMusic->setEnabled(false);
    setMusicGroupEnabled(false);
}

void MainWidget::OnLButtonDoubleClick(int column)
{
    if (m_pEvent)
        m_pEvent->ILayerOptinHandler_OnLButtonDBClick(column);
}

// --- observer bus ----------------------------------------------------------------------------

void MainWidget::notify(int msg, int value)
{
    // The value travels in lParam, with context and wParam set to zero; receivers read it there.
    wqLib::NotifyObservers(msg, 0, 0, value);
}

void MainWidget::OnNotify(int msg, uint context, uint wParam, long lParam)
{
    // Stop requests come from the panels on the GUI thread and must act before the
    // sender goes on.
    if (msg == NOTIFY_MSG_STOP_PLAY) {
        // Stop requests carry the play type in lParam; other play types are ignored.
        if (lParam == ePlayTypeMotion)
            on_stopMotion_clicked();
        else if (lParam == ePlayTypeMusic)
            on_stopMP3_clicked();
        return;
    }
    // All other messages are posted to this widget and handled later in customEvent.
    QtPostMessage(this, uint(msg), context, wParam, lParam);
}

void MainWidget::customEvent(QEvent* event)
{
    const int type = int(event->type());
    const auto* message = static_cast<const wqLib::wqEvent*>(event);
    switch (type) {
    case WM_MSG_EXECUTE_UNDO:
    case WM_MSG_EXECUTE_REDO:
        // For music-file steps lParam holds the file path as UTF-8 text; for mark-line steps it
        // holds a CMarkLineContainer.
        if (message->context == Constants::eOperateMusicFile) {
            // The state is the undo manager's copy: read it now, keep nothing.
            const char* text = reinterpret_cast<const char*>(message->lParam);
            // A null text becomes an empty path, which restoreMusic treats as a step without music
            // and deletes the current one.
            restoreMusic(text ? QString::fromUtf8(text) : QString());
        } else if (message->context == Constants::eOperateMarkLine) {
            m_pMP3Widget->updateMarkLines(reinterpret_cast<CMarkLineContainer*>(message->lParam));
        }
        break;
    case NOTIFY_MSG_PLAY_MUSIC:
    case NOTIFY_MSG_PLAY_MOTION:
    case NOTIFY_MSG_UNITED_PLAY:
        // lParam carries the play status sent by notify().
        doProcessSimulateMsg(type, int(message->lParam));
        break;
    default:
        QWidget::customEvent(event);
        break;
    }
}

// Brings the music back to an undo step's state: empty path means no music, a missing file is
// logged and reported without changing anything, and any other path is loaded.
void MainWidget::restoreMusic(const QString& path)
{
    if (path.isEmpty()) {
        m_pMP3Widget->OnDeleteSelectedMusic();
        return;
    }
    if (!QFileInfo(path).isFile()) {
        // The step names a file that has gone: say so instead of leaving the music as it
        // was without a word.
        NelvotronLog::getInstance()->printError(
            QString("Music file %1 of an undo step no longer exists").arg(path));
        CMessageBox::warning(nullptr, QString(),
                             tr("The music file %1 could not be found, the music was not "
                                "restored.")
                                 .arg(QFileInfo(path).fileName()),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    SetMusicResource(path);
}

void MainWidget::doProcessSimulateMsg(int msg, int status)
{
    // Only Playing, Pause, Stop and Finished change controls; any other status is ignored.
    const bool ended = status == ePlayStatusPause || status == ePlayStatusStop
                       || status == ePlayStatusFinished;
    if (status != ePlayStatusPlaying && !ended)
        return;
    const bool playing = status == ePlayStatusPlaying;
    // A run of one kind locks the other kind's group: music Playing disables motion, music Stop
    // re-enables it only if motion data exists; a united run covers both groups.
    if (msg == NOTIFY_MSG_PLAY_MUSIC) {
        setMotionGroupEnabled(!playing && m_bHasMotionData);
    } else if (msg == NOTIFY_MSG_PLAY_MOTION) {
        setMusicGroupEnabled(!playing && IsMusicLoaded());
    } else if (msg == NOTIFY_MSG_UNITED_PLAY) {
        setMusicGroupEnabled(!playing && IsMusicLoaded());
        setMotionGroupEnabled(!playing && m_bHasMotionData);
    }
}

// --- controls --------------------------------------------------------------------------------

void MainWidget::setMusicGroupEnabled(bool enabled)
{
    // Pause is in the group because it replaces play on screen during a run.
    ui->playMP3->setEnabled(enabled);
    ui->pauseMP3->setEnabled(enabled);
    ui->stopMP3->setEnabled(enabled);
}

void MainWidget::setMotionGroupEnabled(bool enabled)
{
    ui->playMotion->setEnabled(enabled);
    ui->pauseMotion->setEnabled(enabled);
    ui->stopMotion->setEnabled(enabled);
}

void MainWidget::showMusicPause(bool pauseVisible)
{
    ui->pauseMP3->setVisible(pauseVisible);
    ui->playMP3->setVisible(!pauseVisible);
}

void MainWidget::showMotionPause(bool pauseVisible)
{
    ui->pauseMotion->setVisible(pauseVisible);
    ui->playMotion->setVisible(!pauseVisible);
}

void MainWidget::enableMusicFileButtons()
{
    ui->btnAddMusic->setEnabled(true);
    // Delete is enabled only with music loaded, but never disabled here.
    if (IsMusicLoaded())
        ui->btnDeleteMusic->setEnabled(true);
}

// QWidget ignores style sheet backgrounds in subclasses unless the PE_Widget primitive is drawn
// like this.
void MainWidget::paintEvent(QPaintEvent*)
{
    // Lets the style sheet paint the panel's background.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
