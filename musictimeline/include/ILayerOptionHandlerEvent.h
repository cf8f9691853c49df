/*
 * Declares the callback table a layer gives its option panel. Most members are pure, so every
 * layer behind a panel must supply them. A few have empty defaults, and hasCopyFrame answers
 * false, so those layers that have nothing to do with them can skip them. Groups and frames go by
 * id or index, and timeline places go by column, given as an int. Frame data goes by pointer to
 * CActionBlockData. The involved types are only forward-declared, so including this header needs
 * no more than the Qt point and string types.
 */
#pragma once
// The calls of a layer's option panel back into its layer. The layer hands itself to the
// panel's Connect; the music timeline reaches the music layer only through it. Nobody
// deletes through this interface, so it has no virtual destructor. The misspellings in
// the names are part of the interface.
#include <QPoint>
#include <QString>

class CActionBlockData;
class IUILayerManager;

class ILayerOptionHandler_Event
{
public:
    // The frame is passed by pointer, along with the id of the group it is added to.
    virtual void ILayerOptionHandler_OnAddActionBlock(int groupId, CActionBlockData* frame,
                                                      QString name, bool updateTimeline) = 0;
    // As with the other empty defaults, overriding this is optional, and the default ignores its
    // argument.
    virtual void ILayerOptionHandler_OnAddWave(QString) {}
    virtual void ILayerOptionHandler_OnSelectGroupManageChange(int groupId, int) = 0;
    virtual void ILayerOptionHandler_OnSelectActionManageChange(int groupId, int frameIndex) = 0;
    virtual void ILayerOptionHandler_SetActionBlockState(bool) {}
    virtual void ILayerOptionHandler_SetBPMValue(int) {}
    // The change arrives as a float delta, together with the ids of the group and the frame.
    virtual void ILayerOptionHandler_OnActionBlockDataChange(int groupId, int frameId,
                                                             float delta) = 0;
    virtual void ILayerOptionHandler_OnGroupManagerChange(int groupId, float delta,
                                                          bool updateTimeline) = 0;
    virtual void ILayerOptionHandler_OnDeleteDataBlock(int) {}
    virtual int ILayerOptionHandler_GetScaleValue() = 0;
    virtual void ILayerOptionHandler_SetScaleValue(int scale) = 0;
    virtual void ILayerOptionHandler_OnDeleteGroupBlock(bool recordUndo) = 0;
    virtual void ILayerOptionHandler_OnDataBlockPlaying(CActionBlockData* frame) = 0;
    virtual void ILayerOptionHandler_ModifyGroupName(int column) = 0;
    virtual void ILayerOptionHandler_CopyGroup() = 0;
    virtual void ILayerOptionHandler_PasteGroup(int column) = 0;
    virtual void ILayerOptionHandler_SetSelectGroupBlock(int column) = 0;
    virtual void ILayerOptionHandler_SetModifiedState(bool modified) = 0;
    virtual void ILayerOptionHandler_InsertGroupByMenu(CActionBlockData* frame, int column) = 0;
    // time is passed as a float beside the column and the pointer position.
    virtual void ILayerOptionHandler_OnLButtonDown(int column, QPoint point, float time) = 0;
    virtual void ILayerOptinHandler_OnLButtonDBClick(int column) = 0;
    virtual void ILayerOptionHandler_OnRButtonDown(int column, QPoint point) = 0;
    virtual void ILayerOptionHanlder_OnStopPlay() = 0;
    virtual void ILayerOptionHanlder_LayerPlaying() = 0;
    virtual void ILayerOptionHanlder_LayerPause() = 0;
    virtual void ILayerOptinHandler_FinishMusicPlaying() = 0;
    virtual void ILayerOptionHandler_MusicLoaded(const QString& path, const QString& title,
                                                 int seconds) = 0;
    // The position is unsigned 64-bit, the same as the qulonglong that MP3Player signals.
    virtual void ILayerOptionHandler_UpdateMusicPosition(unsigned long long position) = 0;
    virtual void ILayerOptionHandler_DeleteMusic() = 0;
    virtual void ILayerOptionHanlder_UnitedSimulation() = 0;
    virtual void ILayerOptionHanlder_PauseUnitedSimulation() = 0;
    virtual void ILayerOptionHanlder_StopUnitedSimulation() = 0;
    virtual void ILayerOptionHandler_HasMotionData(bool has) = 0;
    // The command code is unsigned and goes with the column where it applies.
    virtual void Ilayeroptionhandler_MotionlayerActionCommand(unsigned int code, int column) = 0;
    virtual bool ILayerOptionHandler_IsPlaying() = 0;
    virtual void Ilayeroptionhandler_TreeToView(char* data, int length, int column,
                                                QString name) = 0;
    virtual void ILayerOptionHandler_SetMusicModifiedState(bool modified) = 0;
    virtual bool ILayerOptionHandler_GetMusicModifiedState() = 0;
    // A layer hands out its IUILayerManager here, through a forward declaration.
    virtual IUILayerManager* ILayerOptionHandler_GetLayerManager() = 0;
    virtual int ILayerOptionHandler_GetPlayType() = 0;
    // The only default here that returns a value: false.
    virtual bool ILayerOptionHandler_hasCopyFrame() { return false; }

protected:
    // Being protected, the destructor turns a delete through this interface into a compile error,
    // so objects are destroyed only through their own type.
    ~ILayerOptionHandler_Event() = default;
};
