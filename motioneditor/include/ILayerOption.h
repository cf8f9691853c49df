#pragma once
// The editor's option host: remembers which layer option panel is current and hands the
// data model and selection on to it.
class QWidget;
class CActionBlockDataManager;
class ILayerOptionHandler;

// Nobody deletes through it: ReleaseConnection destroys the object.
class ILayerOption
{
public:
    virtual bool Connect(QWidget* parent) = 0;
    virtual void ReleaseConnection() = 0;
    virtual QWidget* GetWidget() = 0;
    virtual void SetOptionHandler(ILayerOptionHandler* handler) = 0;
    virtual void SetMusicOptionSources(ILayerOptionHandler* handler, int type, void* data, int a,
                                       int b) = 0;
    virtual void DeleteMusicResource(ILayerOptionHandler* handler) = 0;
    virtual ILayerOptionHandler* GetOptionHandler() = 0;
    virtual void SetActionBlockDataManager(CActionBlockDataManager* manager, int groupId,
                                           int frameIndex) = 0;
    // New project data are coming: no panel is current until one is set again.
    virtual void ResetState() = 0;
    // The given panel is being deleted.
    virtual void OnDeletOptionHandler(ILayerOptionHandler* handler) = 0;
};

bool CreateLayerOption(ILayerOption** out);
