#pragma once
// The motion editor as the application shell sees it: one component that is connected
// under a widget, given the 3D view and the template tree, and takes and gives whole
// projects as one run of bytes (the ".aesx" project data).
#include <QPoint>
#include <QString>

class QWidget;
class CIVEXSocketSession;
class IDendrix;
class IVEXRobot3DView;

class IVEXMotionEditor
{
public:
    virtual ~IVEXMotionEditor() = default;

    // Builds the editor's widgets; false when the editor layout cannot be made.
    virtual bool Connect(QWidget* parent) = 0;
    // Releases everything below and deletes this object: the caller drops its pointer.
    virtual void Disconnect() = 0;
    virtual QWidget* GetWidget() = 0;
    // The project data in a new[] buffer the caller frees (set only when length != 0).
    virtual bool GetData(char** data, int& length) = 0;
    // Loads project data (copied; null and 0 give an empty project). Always false.
    virtual bool SetData(char* data, int length) = 0;
    // Lays the motion and music groups end to end from time 0.
    virtual void AdjustData() = 0;
    virtual void VEXMotionEditor_Set3DRobotViewInterface(IVEXRobot3DView* view) = 0;
    virtual void VEXMotionEditor_SetSocketSession(CIVEXSocketSession* session) = 0;
    virtual void VEXMotionEditor_UpdateScrollBar() = 0;
    virtual void VEXMotionEditor_SetMusicResource(QString path) = 0;
    virtual void VEXMotionEditor_StopDebug() = 0;
    virtual void VEXMotionEditor_ReleaseMusicSource() = 0;
    virtual void VEXMotionEditor_SetTreeView(IDendrix* tree) = 0;
    virtual void VEXMotionEditor_TreeToView(char* data, int length, QPoint* position, QString name) = 0;
    virtual bool VEXMotionEditor_IsProjectModity() = 0;
    virtual bool VEXMotionEditor_IsRobotDebuging() = 0;
    virtual void VEXMotionEditor_SetProjectModity(bool modified) = 0;
    virtual bool VEXMotionEditor_IsMusicModity() = 0;
    virtual void VEXMotionEditor_SetMusicModity(bool modified) = 0;
    // The editor's tab shows the file name of path and has the whole path as tooltip.
    virtual void VEXMotionEditor_SetTabWidgetTabText(const QString& path) = 0;
};

// Stores a new editor without widgets in *out; true.
bool CreateVEXMotionEditor(IVEXMotionEditor** out);

// True when SetData would load data whole: a version-2 header of the data's own length and
// every block and layer inside it. Reads only; the data may be any bytes.
bool IsLoadableProjectData(const char* data, int length);
