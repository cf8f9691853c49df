/*
 * Declares one timeline layer as the layer manager drives it: lifetime, mouse input by column,
 * drawing, the layer's slice of the project data, position, scroll, cell geometry, time scale, its
 * option panel, menus and tree view. Optional members default to doing nothing or to answering
 * null, false or 0.
 */
#pragma once
// One timeline layer (time, motion or music) as the layer manager sees it.
#include <QPoint>
#include <QString>

class QWidget;
class CActionBlockDataManager;
class IDendrix;
class ILayerOptionHandler;
class IUILayerManager;

class ILayerUI
{
public:
    // Virtual, so a layer may be deleted through this interface.
    virtual ~ILayerUI() = default;

    virtual bool Connect(QWidget* parent) = 0;
    // Unlike the other interfaces here, this release reports success as a bool.
    virtual bool ReleaseConnection() = 0;
    virtual void SetLayerManager(IUILayerManager* manager) = 0;
    virtual IUILayerManager* GetLayerManager() = 0;
    virtual CActionBlockDataManager* GetActionBlockDataManager() = 0;
    virtual void ClearSelectState() = 0;
    virtual void OnLButtonDBClick(int column) = 0;
    // Mouse events address the timeline by column; only the left press also carries a point and a
    // time.
    virtual void OnLButtonDown(int column, QPoint point, float time) = 0;
    virtual void OnLButtonDownAndShift(int column) = 0;
    virtual void OnLButtonUpAndShift() = 0;
    virtual void OnLButtonUp(QPoint point) = 0;
    virtual void OnMouseMove(QPoint point) = 0;
    virtual void OnRButtonDdown(int column) = 0;
    virtual void AddGroupFromMenu() {}
    virtual void SetSelectGroupByOthers(int column) { (void)column; }
    virtual void OnLButtonDownDebug(int) {}
    virtual void OnLButtonDbClickDebug(int) {}
    virtual void AddBlankBlockInTail() = 0;
    virtual void OnDraw() = 0;
    // The layer's payload of the project data, in a new[] buffer the caller frees.
    virtual bool GetData(char** data, int& length) = 0;
    virtual bool SetData(char* data, int length) = 0;
    virtual void AdjustData() = 0;
    virtual int GetType() = 0;
    virtual QString GetLayerName() = 0;
    virtual void SetPosition(int x, int y) = 0;
    virtual void GetPosition(int& x, int& y) = 0;
    virtual void SetHScrollOffset(int cells) = 0;
    virtual void SetScalevalue(int value) = 0;
    virtual int GetScaleValue() = 0;
    virtual void GetLayerWidth(int& width) = 0;
    // The start index is unsigned, so a negative column passed in wraps to a large value.
    virtual void SetCellStartIndex(unsigned int index) = 0;
    virtual unsigned int GetCellStartIndex() = 0;
    virtual int GetCellCount() = 0;
    virtual void SetCellWidth(int width) = 0;
    virtual int GetCellWidth() = 0;
    virtual void SetCellHeight(int height) = 0;
    virtual int GetCellHeight() = 0;
    virtual void SetLineThick(int thick) = 0;
    virtual int GetLineThick() = 0;
    virtual void CreateOptionHandler() = 0;
    virtual ILayerOptionHandler* GetOptionHandler() = 0;
    virtual int GetMaxTimeCellCount() = 0;
    virtual void SetLayerMenuState(bool playing) = 0;
    virtual void onCancelPlayMotionBlock() = 0;
    virtual void SetTreeView(IDendrix* tree) = 0;
    virtual void TreeToView(char* data, int length, int column, QString name) = 0;
    virtual void GetMusicDlgPtr() {}
    // The music and description hooks default to null, false or nothing, so a layer without them
    // does nothing when they are called.
    virtual unsigned short* GetActionDescription(int, int) { return nullptr; }
    virtual void GetActionSongPath(int, int, QString&) {}
    virtual bool AddMusicFromExtData(int, int) { return false; }
    virtual bool AddMusicFromMusicDir() { return false; }
    virtual void DoMenuCommand(unsigned int code, int column) = 0;
    // Group index, frame index and offset under a column; outputs untouched by default.
    virtual void GetSelectGroupAction(int column, int& groupIndex, int& frameIndex, int& offset)
    {
        (void)column; (void)groupIndex; (void)frameIndex; (void)offset;
    }
    // Answers 0 by default, so a layer that does not override it reports no visible cells.
    virtual int GetScreenCellCount() { return 0; }
};
