// The motion panel's united simulation strip (play, pause, stop, music name and position),
// its part in the playback messages of the observer bus, and the undo of the frame-time
// field.
#include "COptionsMotionWidget.h"

#include "ActItemData.h"

#include "IUILayerManager.h"
#include "VEXUndoRedoManager.h"
#include "ui_COptionsMotionWidget.h"
#include "wqEvent.h"

#include <QCoreApplication>

// Formats whole seconds as hours, minutes and seconds with at least two digits each; 3725 gives
// "01:02:05". Hours do not wrap, so 360000 gives "100:00:00".
QString COptionsMotionWidget::musicTimeText(int seconds)
{
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

// Play and pause share one place in the strip, so exactly one of the two buttons is shown after
// either helper runs.
void COptionsMotionWidget::showPlayButton()
{
    ui->btnPause->hide();
    ui->btnUnitedSimulation->show();
}

void COptionsMotionWidget::showPauseButton()
{
    ui->btnUnitedSimulation->hide();
    ui->btnPause->show();
}

// The stop is announced to observers even without a handler. m_nUnitedPlayStatus is left unchanged
// here.
void COptionsMotionWidget::stopUnitedSimulation()
{
    if (m_pEvent) {
        showPlayButton();
        m_pEvent->ILayerOptionHanlder_StopUnitedSimulation();
    }
    wqLib::NotifyObservers(NOTIFY_MSG_UNITED_PLAY, 0, 0, ePlayStatusStop);
}

void COptionsMotionWidget::on_btnUnitedSimulation_clicked()
{
    // Whatever else plays stops first; a united play only pauses or resumes.
    if (m_pEvent) {
        const int playType = m_pEvent->ILayerOptionHandler_GetPlayType();
        if (playType != ePlayTypeUnited)
            wqLib::NotifyObservers(NOTIFY_MSG_STOP_PLAY, 0, 0, playType);
    }
    // A second click while playing becomes a pause. The handler pauses, the status records it and
    // observers get the pause state. The method returns before any of the start steps below.
    if (m_nUnitedPlayStatus == ePlayStatusPlaying) {
        showPlayButton();
        if (m_pEvent)
            m_pEvent->ILayerOptionHanlder_PauseUnitedSimulation();
        m_nUnitedPlayStatus = ePlayStatusPause;
        wqLib::NotifyObservers(NOTIFY_MSG_UNITED_PLAY, 0, 0, ePlayStatusPause);
        return;
    }
    // From stop, finished or any state other than pause, a full stop is sent first so play starts
    // afresh. A resume from pause skips it and continues where the handler paused.
    if (m_nUnitedPlayStatus != ePlayStatusPause)
        stopUnitedSimulation();
    showPauseButton();
    if (m_pEvent)
        m_pEvent->ILayerOptionHanlder_UnitedSimulation();
    m_nUnitedPlayStatus = ePlayStatusPlaying;
    wqLib::NotifyObservers(NOTIFY_MSG_UNITED_PLAY, 0, 0, ePlayStatusPlaying);
}

void COptionsMotionWidget::on_btnStop_clicked()
{
    // The status follows the layer manager's answer (FinishPlayingMusic, MotionPlayStop).
    stopUnitedSimulation();
}

// The int is cast to emPlayStatus unchecked, and the signal hands it on to OnMotionPlayStop.
void COptionsMotionWidget::MotionPlayStop(int status)
{
    emit SigMotionPlayStop(static_cast<emPlayStatus>(status));
}

// Any status that arrives is stored as the widget's status. Only a stop also asks the layer
// manager to refresh the motion widget at position 0.
void COptionsMotionWidget::OnMotionPlayStop(emPlayStatus eStatus)
{
    showPlayButton();
    m_nUnitedPlayStatus = eStatus;
    if (eStatus != ePlayStatusStop || !m_pEvent)
        return;
    if (IUILayerManager* manager = m_pEvent->ILayerOptionHandler_GetLayerManager())
        manager->updateMotionWidget(0);
}

// The label goes back to the total alone, without the "position/" prefix, and the slider rewinds.
// Observers are told stop while the widget itself keeps finished, so the next click starts afresh
// rather than resuming.
void COptionsMotionWidget::FinishPlayingMusic()
{
    showPlayButton();
    m_nUnitedPlayStatus = ePlayStatusFinished;
    ui->labelMusicTime->setText(m_strTotalMusicTime);
    ui->musicSlider->setValue(0);
    wqLib::NotifyObservers(NOTIFY_MSG_UNITED_PLAY, 0, 0, ePlayStatusStop);
}

// The slider counts whole seconds: a 185-second track gives range 0..185 and the label "00:03:05".
void COptionsMotionWidget::MusicLoaded(const QString& title, int seconds)
{
    ui->labelMusicName->setText(title);
    m_strTotalMusicTime = musicTimeText(seconds);
    ui->labelMusicTime->setText(m_strTotalMusicTime);
    ui->musicSlider->setRange(0, seconds);
    ui->musicSlider->setValue(0);
}

void COptionsMotionWidget::UpdateMusicPosition(unsigned long long milliseconds)
{
    // Milliseconds are truncated, so 61999 shows "00:01:01/" followed by the total.
    const int seconds = int(milliseconds / 1000);
    ui->labelMusicTime->setText(musicTimeText(seconds) + QLatin1Char('/') + m_strTotalMusicTime);
    ui->musicSlider->setValue(seconds);
}

// ---- observer bus ---------------------------------------------------------------------------

void COptionsMotionWidget::OnNotify(int msg, uint context, uint wParam, long lParam)
{
    // A stop of united play is acted on at once (its senders are the panels of the GUI
    // thread); everything else is handled on the GUI thread.
    if (msg == NOTIFY_MSG_STOP_PLAY) {
        // Stop requests for any other play type are ignored by this widget.
        if (lParam == ePlayTypeUnited)
            stopUnitedSimulation();
        return;
    }
    // Posted as an event to this widget; customEvent below handles the message types it knows.
    QtPostMessage(this, uint(msg), context, wParam, lParam);
}

void COptionsMotionWidget::customEvent(QEvent* event)
{
    const int type = int(event->type());
    // Only undo, redo and the three playback messages are handled here; any other custom event
    // goes to the base class.
    if (type != WM_MSG_EXECUTE_UNDO && type != WM_MSG_EXECUTE_REDO && type != NOTIFY_MSG_PLAY_MOTION
        && type != NOTIFY_MSG_PLAY_MUSIC && type != NOTIFY_MSG_UNITED_PLAY) {
        QWidget::customEvent(event);
        return;
    }
    const auto* message = static_cast<const wqLib::wqEvent*>(event);
    if (type == WM_MSG_EXECUTE_UNDO || type == WM_MSG_EXECUTE_REDO) {
        // Only frame-time steps concern this widget; lParam carries the integer restored into the
        // field. m_strLastFrameTime is not updated here.
        if (message->context == Constants::eOperateFrameTime)
            ui->leBeatValue->setText(QStringLiteral("%1").arg(int(message->lParam)));
        return;
    }
    // For the playback messages, lParam carries the play status.
    applyPlaybackState(type, int(message->lParam));
}

// United play leaves the play controls enabled so its own pause and stop stay usable. Music play
// leaves the edit buttons and m_bSimulating alone. Pause, stop and finished re-enable the edit
// buttons, and also the play controls unless the message is united play. Any other status changes
// nothing.
void COptionsMotionWidget::applyPlaybackState(int msg, int status)
{
    if (status == ePlayStatusPlaying) {
        if (msg != NOTIFY_MSG_UNITED_PLAY)
            setPlayControlsEnabled(false);
        if (msg != NOTIFY_MSG_PLAY_MUSIC) {
            setEditButtonsEnabled(false);
            m_bSimulating = true;
        }
    } else if (status == ePlayStatusPause || status == ePlayStatusStop || status == ePlayStatusFinished) {
        if (msg != NOTIFY_MSG_UNITED_PLAY)
            setPlayControlsEnabled(true);
        setEditButtonsEnabled(true);
        m_bSimulating = false;
    }
}

void COptionsMotionWidget::setEditButtonsEnabled(bool enabled)
{
    ui->pbAdd->setEnabled(enabled);
    ui->pbInsert->setEnabled(enabled);
    ui->pbInsertSplit->setEnabled(enabled);
    ui->pbModify->setEnabled(enabled);
}

void COptionsMotionWidget::setPlayControlsEnabled(bool enabled)
{
    ui->btnUnitedSimulation->setEnabled(enabled);
    ui->btnPause->setEnabled(enabled);
    ui->btnStop->setEnabled(enabled);
}

// ---- frame-time field -----------------------------------------------------------------------

void COptionsMotionWidget::slotOnEditFrameRunTimeFinished()
{
    // Records the old and new field values as one undo step. toInt gives 0 for text that is not a
    // number. Without an operation, the stored value still advances.
    IOperation* step = VEXUndoRedoManager::getInstance()->createOperation(Constants::eOperateFrameTime);
    if (step)
        step->cloneDataBeforeChanged(IOperation::intPayload(m_strLastFrameTime.toInt()), 0);
    // Must run between the two clone calls: the before-value comes from the old string, the
    // after-value from the new one.
    m_strLastFrameTime = ui->leBeatValue->text().trimmed();
    if (step)
        step->cloneDataAfterChanged(IOperation::intPayload(m_strLastFrameTime.toInt()), 0);
}
