#pragma once
// The music layer's option panel: add and delete music, play, pause and stop the music and
// the motion, beside the music timeline that it hosts. It implements the layer's
// ILayerOptionHandler mostly by handing requests to the timeline, keeps its buttons in step
// with every playback of the editor through the observer bus, and records choosing and
// deleting music as undo steps of code 3.
#include "ILayerOptionHandler.h"
#include "MusicTimelineConstants.h"
#include "VEXBase.h"
#include "wqObserver.h"

#include <QWidget>

#include <atomic>

class MP3Widget;
class mp3Container;
class QEvent;
class QPaintEvent;
class Ui_MainWidget;

class MainWidget : public QWidget, public ILayerOptionHandler, public wqLib::wqObserverBaseEx
{
    Q_OBJECT
public:
    explicit MainWidget(QWidget* parent = nullptr);
    ~MainWidget() override;

    // ILayerOptionHandler
    bool Connect(QWidget* parent, ILayerOptionHandler_Event* layer) override;
    void ReleaseConnection() override;
    QWidget* GetWidget() override;
    void SetActionBlockDataManager(CActionBlockDataManager* manager, int groupId,
                                   int frameIndex) override;
    int GetCurrentSelectCol() override;
    void SetTimeScale(int scale) override;
    void UpdateMP3Action(int groupId, float time) override;
    void UpdateMP3Action(int column) override;
    void SetCellCount(int count) override;
    void SetMusicResource(QString path) override;
    void HasMotionData(bool hasData) override;
    // May run on the playback thread: the slot runs on the GUI thread.
    void MotionPlayStop(int status) override;
    bool IsMusicLoaded() override;
    void PlayMusic(int startColumn, int end, int status) override;
    void SetControlState(bool enabled, int layerType) override;

    // wqObserverBaseEx
    void OnNotify(int msg, uint context, uint wParam, long lParam) override;

    MP3Widget* GetMP3Widget() const { return m_pMP3Widget; }

signals:
    void SigMotionPlayStop(emPlayStatus eStatus);
    void SigSetControlState(bool enabled, int layerType);
    void sigOnUpdateMP3Info(Constants::MP3Info info);

protected:
    void customEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void on_btnAddMusic_clicked();
    void on_btnDeleteMusic_clicked();
    void on_playMP3_clicked();
    void on_stopMP3_clicked();
    void on_playMotion_clicked();
    void on_stopMotion_clicked();
    void OnFinishMusicPlaying();
    void OnReleaseMusic();
    void OnLoadedMusic(Constants::MP3Info info);
    void OnLButtonDoubleClick(int column);
    void OnMotionPlayStop(emPlayStatus status);
    void OnSetControlState(bool enabled, int layerType);

private:
    void subscribeMsg();
    void applyStyle();
    // A play report of any panel (this one included): which button group may be used.
    void doProcessSimulateMsg(int msg, int status);
    // An undo or redo of the music file: load the recorded file, or release the music.
    void restoreMusic(const QString& path);
    static void notify(int msg, int value);

    void setMusicGroupEnabled(bool enabled);
    void setMotionGroupEnabled(bool enabled);
    void showMusicPause(bool pauseVisible);
    void showMotionPause(bool pauseVisible);
    // btnAddMusic on; btnDeleteMusic as far as music is loaded.
    void enableMusicFileButtons();

    Ui_MainWidget* ui;
    mp3Container* m_pContainer;
    MP3Widget* m_pMP3Widget;
    ILayerOptionHandler_Event* m_pEvent = nullptr;
    bool m_bMotionPlaying = false;
    bool m_bMusicPlaying = false;
    bool m_bMusicPaused = false;
    bool m_bHasMotionData = false;
    // Written by the playback thread, read by the motion play button.
    std::atomic<int> m_nLastMotionStatus{ePlayStatusNone};
};

// Makes the music panel (without parent); the music layer connects it.
bool CreateMusicLayOptionHandler(ILayerOptionHandler** out);
