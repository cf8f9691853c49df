#pragma once
// The editor layout as the facade sees it. Every operation forwards one level down, to
// the layer layout (ILayerManager).
#include <QPoint>
#include <QString>

class QWidget;
class CIVEXSocketSession;
class IDendrix;
class IVEXRobot3DView;

// Nobody deletes through it: ReleaseConnection destroys the object.
class IActionLayerManager
{
public:
    virtual bool Connect(QWidget* parent) = 0;
    virtual void ReleaseConnection() = 0;
    virtual QWidget* GetWidget() = 0;
    virtual bool GetData(char** data, int& length) = 0;
    virtual bool SetData(char* data, int length) = 0;
    virtual void AdjustData() = 0;
    virtual void ActionLayerManager_Set3DRobotViewInterface(IVEXRobot3DView* view) = 0;
    virtual void ActionLayerManager_SetSocketSession(CIVEXSocketSession* session) = 0;
    virtual void ActionLayerManager_UpdateScrollBar() = 0;
    virtual void ActionLayerManager_SetMusicResource(QString path) = 0;
    virtual void ActionLayerManager_StopDebug() = 0;
    virtual void ActionLayerManager_ReleaseMusicSource() = 0;
    virtual void ActionLayerManager_SetTreeView(IDendrix* tree) = 0;
    virtual void ActionLayerManager_TreeToView(char* data, int length, QPoint* position, QString name) = 0;
    virtual bool ActionLayerManager_IsFileModified() = 0;
    virtual bool ActionLayerManager_IsRobotDebuging() = 0;
    virtual void ActionLayerManager_SetFileModified(bool modified) = 0;
    virtual bool ActionLayerManager_IsMusicModified() = 0;
    virtual void ActionLayerManager_SetMusicModified(bool modified) = 0;
    virtual void ActionLayerManager_SetTabWidgetTabText(const QString& path) = 0;
};

// A new editor layout without parent.
bool CreateIActionLayerManager(IActionLayerManager** out);
