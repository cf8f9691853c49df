/*
 * The facade holds no state beyond m_pLayout, which starts null. Its method names mirror the
 * layout's IActionLayerManager methods, with a VEXMotionEditor_ prefix where the layout has
 * ActionLayerManager_. GetWidget, GetData, SetData and AdjustData keep the same names on both
 * sides.
 */
#pragma once
// The editor facade: holds the editor layout and forwards every operation to it.
#include "IVEXMotionEditor.h"

class IActionLayerManager;

class CVEXMotionEditorImpl : public IVEXMotionEditor
{
public:
    CVEXMotionEditorImpl() = default;
    // The defaulted destructor leaves the layout behind m_pLayout alone: a raw interface pointer
    // is not deleted with the facade.
    ~CVEXMotionEditorImpl() override = default;

    bool Connect(QWidget* parent) override;
    void Disconnect() override;
    QWidget* GetWidget() override;
    bool GetData(char** data, int& length) override;
    bool SetData(char* data, int length) override;
    void AdjustData() override;
    void VEXMotionEditor_Set3DRobotViewInterface(IVEXRobot3DView* view) override;
    void VEXMotionEditor_SetSocketSession(CIVEXSocketSession* session) override;
    void VEXMotionEditor_UpdateScrollBar() override;
    void VEXMotionEditor_SetMusicResource(QString path) override;
    void VEXMotionEditor_StopDebug() override;
    void VEXMotionEditor_ReleaseMusicSource() override;
    void VEXMotionEditor_SetTreeView(IDendrix* tree) override;
    void VEXMotionEditor_TreeToView(char* data, int length, QPoint* position, QString name) override;
    bool VEXMotionEditor_IsProjectModity() override;
    bool VEXMotionEditor_IsRobotDebuging() override;
    void VEXMotionEditor_SetProjectModity(bool modified) override;
    bool VEXMotionEditor_IsMusicModity() override;
    void VEXMotionEditor_SetMusicModity(bool modified) override;
    void VEXMotionEditor_SetTabWidgetTabText(const QString& path) override;

private:
    // Typed as the interface, so the facade depends only on IActionLayerManager.
    IActionLayerManager* m_pLayout = nullptr;
};
