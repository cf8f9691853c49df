/*
 * Overrides the layer handler hooks so that only the mouse, playback, music, command and drop
 * hooks leave a trace: each of these appends one formatted string to calls, and TreeToView also
 * keeps its payload. The other hooks do nothing. GetScaleValue always answers 10, and IsPlaying
 * and GetMusicModifiedState answer false. GetLayerManager answers null, while GetPlayType and
 * hasCopyFrame return whatever the test stored.
 */
#pragma once
// A music layer stand-in for timeline and music panel tests: records the calls the
// timeline and the panel make, in order, as readable strings. playType and hasCopyFrame are
// what the layer answers.
#include "ILayerOptionHandler.h"

#include <QStringList>

class FakeLayerEvent : public ILayerOptionHandler_Event
{
public:
    // One entry per recorded hook, in call order, written as Name(args) with comma-separated
    // arguments and no spaces, so a test can compare the whole list at once.
    QStringList calls;
    int playType = 0;
    bool hasCopyFrame = false;
    // Holds only the most recent TreeToView payload; each call replaces it.
    QByteArray droppedBytes;

    void ILayerOptionHandler_OnAddActionBlock(int, CActionBlockData*, QString, bool) override {}
    void ILayerOptionHandler_OnSelectGroupManageChange(int, int) override {}
    void ILayerOptionHandler_OnSelectActionManageChange(int, int) override {}
    void ILayerOptionHandler_OnActionBlockDataChange(int, int, float) override {}
    void ILayerOptionHandler_OnGroupManagerChange(int, float, bool) override {}
    // Fixed at 10 whatever SetScaleValue was given, because that setter stores nothing.
    int ILayerOptionHandler_GetScaleValue() override { return 10; }
    void ILayerOptionHandler_SetScaleValue(int) override {}
    void ILayerOptionHandler_OnDeleteGroupBlock(bool) override {}
    void ILayerOptionHandler_OnDataBlockPlaying(CActionBlockData*) override {}
    void ILayerOptionHandler_ModifyGroupName(int) override {}
    void ILayerOptionHandler_CopyGroup() override {}
    void ILayerOptionHandler_PasteGroup(int) override {}
    void ILayerOptionHandler_SetSelectGroupBlock(int) override {}
    void ILayerOptionHandler_SetModifiedState(bool) override {}
    void ILayerOptionHandler_InsertGroupByMenu(CActionBlockData*, int) override {}
    void ILayerOptionHandler_OnLButtonDown(int column, QPoint point, float leftEdge) override
    {
        // leftEdge goes through double so arg prints it in its shortest form: column 3 at (40,7)
        // with edge 2.5 gives LButtonDown(3,40,7,2.5).
        calls << QStringLiteral("LButtonDown(%1,%2,%3,%4)")
                     .arg(column).arg(point.x()).arg(point.y()).arg(double(leftEdge));
    }
    void ILayerOptinHandler_OnLButtonDBClick(int column) override
    {
        calls << QStringLiteral("LButtonDBClick(%1)").arg(column);
    }
    void ILayerOptionHandler_OnRButtonDown(int column, QPoint point) override
    {
        calls << QStringLiteral("RButtonDown(%1,%2,%3)").arg(column).arg(point.x()).arg(point.y());
    }
    void ILayerOptionHanlder_OnStopPlay() override { calls << QStringLiteral("OnStopPlay"); }
    void ILayerOptionHanlder_LayerPlaying() override { calls << QStringLiteral("LayerPlaying"); }
    void ILayerOptionHanlder_LayerPause() override { calls << QStringLiteral("LayerPause"); }
    void ILayerOptinHandler_FinishMusicPlaying() override
    {
        calls << QStringLiteral("FinishMusicPlaying");
    }
    void ILayerOptionHandler_MusicLoaded(const QString& path, const QString& title,
                                         int seconds) override
    {
        // The two-string arg fills %1 and %2 in one pass, so a % inside the path is not
        // substituted again; seconds then fills %3, e.g. MusicLoaded(/a.mp3,Song,12).
        calls << QStringLiteral("MusicLoaded(%1,%2,%3)").arg(path, title).arg(seconds);
    }
    void ILayerOptionHandler_UpdateMusicPosition(unsigned long long position) override
    {
        calls << QStringLiteral("UpdateMusicPosition(%1)").arg(position);
    }
    void ILayerOptionHandler_DeleteMusic() override { calls << QStringLiteral("DeleteMusic"); }
    void ILayerOptionHanlder_UnitedSimulation() override {}
    void ILayerOptionHanlder_PauseUnitedSimulation() override {}
    void ILayerOptionHanlder_StopUnitedSimulation() override {}
    void ILayerOptionHandler_HasMotionData(bool) override {}
    void Ilayeroptionhandler_MotionlayerActionCommand(unsigned int code, int column) override
    {
        calls << QStringLiteral("ActionCommand(%1,%2)").arg(code).arg(column);
    }
    bool ILayerOptionHandler_IsPlaying() override { return false; }
    void Ilayeroptionhandler_TreeToView(char* data, int length, int column, QString name) override
    {
        // QByteArray copies length bytes here, so the record stays valid after the caller frees
        // data.
        droppedBytes = QByteArray(data, length);
        calls << QStringLiteral("TreeToView(%1,%2,%3)").arg(length).arg(column).arg(name);
    }
    void ILayerOptionHandler_SetMusicModifiedState(bool modified) override
    {
        // The bool is formatted as an integer, so true is recorded as SetMusicModifiedState(1).
        calls << QStringLiteral("SetMusicModifiedState(%1)").arg(modified);
    }
    bool ILayerOptionHandler_GetMusicModifiedState() override { return false; }
    IUILayerManager* ILayerOptionHandler_GetLayerManager() override { return nullptr; }
    // Both answers come from the public fields, so a test can steer the code under test by setting
    // them before the call.
    int ILayerOptionHandler_GetPlayType() override { return playType; }
    bool ILayerOptionHandler_hasCopyFrame() override { return hasCopyFrame; }
};
