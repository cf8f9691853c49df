#pragma once
// A music layer stand-in for timeline tests: records the calls the timeline makes, in
// order, as readable strings.
#include "ILayerOptionHandler.h"

#include <QStringList>

class FakeLayerEvent : public ILayerOptionHandler_Event
{
public:
    QStringList calls;

    void ILayerOptionHandler_OnAddActionBlock(int, CActionBlockData*, QString, bool) override {}
    void ILayerOptionHandler_OnSelectGroupManageChange(int, int) override {}
    void ILayerOptionHandler_OnSelectActionManageChange(int, int) override {}
    void ILayerOptionHandler_OnActionBlockDataChange(int, int, float) override {}
    void ILayerOptionHandler_OnGroupManagerChange(int, float, bool) override {}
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
    void ILayerOptionHandler_OnLButtonDown(int, QPoint, float) override {}
    void ILayerOptinHandler_OnLButtonDBClick(int) override {}
    void ILayerOptionHandler_OnRButtonDown(int, QPoint) override {}
    void ILayerOptionHanlder_OnStopPlay() override {}
    void ILayerOptionHanlder_LayerPlaying() override {}
    void ILayerOptionHanlder_LayerPause() override {}
    void ILayerOptinHandler_FinishMusicPlaying() override {}
    void ILayerOptionHandler_MusicLoaded(const QString& path, const QString& title,
                                         int seconds) override
    {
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
    void Ilayeroptionhandler_MotionlayerActionCommand(unsigned int, int) override {}
    bool ILayerOptionHandler_IsPlaying() override { return false; }
    void Ilayeroptionhandler_TreeToView(char*, int, int, QString) override {}
    void ILayerOptionHandler_SetMusicModifiedState(bool modified) override
    {
        calls << QStringLiteral("SetMusicModifiedState(%1)").arg(modified);
    }
    bool ILayerOptionHandler_GetMusicModifiedState() override { return false; }
    IUILayerManager* ILayerOptionHandler_GetLayerManager() override { return nullptr; }
    int ILayerOptionHandler_GetPlayType() override { return 0; }
};
