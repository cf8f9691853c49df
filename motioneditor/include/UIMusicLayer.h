#pragma once
// The music layer: the timeline layer whose option panel is the music panel (the music
// timeline with its buttons). It loads the current project's music into the panel and
// passes the timeline's pointer, menu and drop events on to the motion layer, its
// playback requests to the layer manager and music news to the motion panel. Its own
// groups are the music blocks of the project data, read and written back unchanged.
#include "UILayerCommonImpl.h"

class CActionBlockData;

class CUIMusicLayer : public CUILayerCommonImpl
{
public:
    // ILayerUI
    int GetType() override;
    QString GetLayerName() override;
    int GetCellHeight() override { return 100; }
    void CreateOptionHandler() override;
    // Loads the first ".mp3" of the local music folder into the panel; always false.
    bool AddMusicFromMusicDir() override;
    void GetActionSongPath(int groupIndex, int frameIndex, QString& path) override;
    unsigned short* GetActionDescription(int groupIndex, int frameIndex) override;
    bool AddMusicFromExtData(int groupIndex, int frameIndex) override;

    // ILayerOptionHandler_Event: the layer's own data model.
    void ILayerOptionHandler_OnAddActionBlock(int groupId, CActionBlockData* frame, QString name,
                                              bool updateTimeline) override;
    void ILayerOptionHandler_OnDeleteDataBlock(int) override;
    void ILayerOptionHandler_SetBPMValue(int value) override { m_nBeatValue = value; }
    void ILayerOptionHandler_OnAddWave(QString) override {}
    using CUILayerCommonImpl::ILayerOptionHandler_OnDeleteGroupBlock;
    void ILayerOptionHandler_OnDeleteGroupBlock() { CUILayerCommonImpl::ILayerOptionHandler_OnDeleteGroupBlock(true); }
    void ILayerOptionHandler_DeleteMusic() override;

    // ILayerOptionHandler_Event: forwarded to the motion layer, its panel or the manager.
    void ILayerOptionHandler_OnLButtonDown(int column, QPoint point, float time) override;
    void ILayerOptinHandler_OnLButtonDBClick(int column) override;
    void ILayerOptionHandler_OnRButtonDown(int column, QPoint point) override;
    void Ilayeroptionhandler_MotionlayerActionCommand(unsigned int code, int column) override;
    void Ilayeroptionhandler_TreeToView(char* data, int length, int column, QString name) override;
    void ILayerOptionHanlder_LayerPlaying() override;
    void ILayerOptionHanlder_OnStopPlay() override;
    void ILayerOptionHanlder_LayerPause() override;
    void ILayerOptinHandler_FinishMusicPlaying() override;
    void ILayerOptionHandler_MusicLoaded(const QString& path, const QString& title, int seconds) override;
    void ILayerOptionHandler_UpdateMusicPosition(unsigned long long position) override;
    bool ILayerOptionHandler_hasCopyFrame() override;

    // Hands a music file to the panel, which loads and draws it.
    void AddMusic(const QString& path, bool);
    // The end of the first group, 0 without groups: where united play ends the music.
    float GetEndTime();
    int GetStartTime();
    int GetCurrentPos() { return 0; }

    // Deletes the selected groups without an undo step and without telling the panels;
    // later groups close the gap.
    using CUILayerCommonImpl::deleteSelectMotionBlock;
    void deleteSelectMotionBlock();

    // A "music" group named by the path, whose one frame carries the path; replaces a
    // selected group.
    void IMusicChooseEvent_AddMusicLayerBlock(int, const QString& path, QString);
    void IMusicChooseEvent_DeleteMusicLayerBlock() { ILayerOptionHandler_DeleteMusic(); }
    void IMusicChooseEvent_SetFileModified(bool modified);

    void SetActStartTime(float time);
    void SetActEndTime(float time);
    float GetActStartTime() const { return m_fActStartTime; }
    float GetActEndTime() const { return m_fActEndTime; }
    int beatValue() const { return m_nBeatValue; }

    // Values below the threshold are scaled by factor, in place.
    static void WaveSmooth(double* values, int count, double threshold, double factor);

    // The timeline draws and plays the music itself: these are left empty.
    void GetMusicDlgPtr() override {}
    void DoMenuCommand(unsigned int, QPoint, int) {}
    using CUILayerCommonImpl::DoMenuCommand;
    void PlayMusic(int, int, int) {}
    int AddWave(QString) { return 0; }
    void RemoveWave() {}
    void DrawBase() {}
    void DrawMusicGroup() {}
    void DrawBPMLine() {}
    void DrawWave() {}
    void wcharToChar(const unsigned short*, char**) {}

private:
    // The motion layer of the same manager; null without either.
    ILayerUI* motionLayer();
    ILayerOptionHandler* motionPanel();
    static void SetMusicActionExtData(CActionBlockData* frame, const QString& path);

    float m_fActStartTime = 0;
    float m_fActEndTime = 0;
    int m_nBeatValue = 0;
};
