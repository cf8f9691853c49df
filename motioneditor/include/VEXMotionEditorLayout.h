/*
 * Calls from the facade arrive through IActionLayerManager and are handed to m_pLayerLayout.
 * Option-panel news from the layer layout comes back through ILayerManager_Event and goes to
 * m_pLayerOption, which hosts the current panel. Several event hooks are left empty: music file
 * deletion, debug stop and play enabling do nothing. ILayerManager_GetOptionHandler always answers
 * null, whatever panel the option host holds.
 */
#pragma once
// The editor's top widget: registers the module's resources, applies its style sheet and
// owns the option host and the layer layout. The facade's calls go down to the layer
// layout; the layer layout's events go to the option host.
#include "IActionLayerManager.h"
#include "ILayerManager.h"

#include <QWidget>

class Ui_CVEXMotionEditorLayout;
class ILayerOption;

// It plays two roles at once: the facade's manager (IActionLayerManager) and the receiver of the
// layer layout's events (ILayerManager_Event).
class CVEXMotionEditorLayout : public QWidget, public IActionLayerManager, public ILayerManager_Event
{
    Q_OBJECT
public:
    explicit CVEXMotionEditorLayout(QWidget* parent = nullptr);
    ~CVEXMotionEditorLayout() override;

    // IActionLayerManager
    bool Connect(QWidget* parent) override;
    void ReleaseConnection() override;
    QWidget* GetWidget() override { return this; }
    bool GetData(char** data, int& length) override;
    bool SetData(char* data, int length) override;
    void AdjustData() override;
    void ActionLayerManager_Set3DRobotViewInterface(IVEXRobot3DView* view) override;
    void ActionLayerManager_SetSocketSession(CIVEXSocketSession* session) override;
    void ActionLayerManager_UpdateScrollBar() override;
    void ActionLayerManager_SetMusicResource(QString path) override;
    void ActionLayerManager_StopDebug() override;
    void ActionLayerManager_ReleaseMusicSource() override;
    void ActionLayerManager_SetTreeView(IDendrix* tree) override;
    void ActionLayerManager_TreeToView(char* data, int length, QPoint* position, QString name) override;
    bool ActionLayerManager_IsFileModified() override;
    bool ActionLayerManager_IsRobotDebuging() override;
    void ActionLayerManager_SetFileModified(bool modified) override;
    bool ActionLayerManager_IsMusicModified() override;
    void ActionLayerManager_SetMusicModified(bool modified) override;
    void ActionLayerManager_SetTabWidgetTabText(const QString& path) override;

    // ILayerManager_Event
    void ILayerManager_SetLayOptionHandler(ILayerOptionHandler* handler) override;
    // A music panel's source arrives here together with the layer type and two plain integers,
    // passed through as given.
    void ILayerManager_SetMusicLayerSourceHandler(ILayerOptionHandler* handler, int type, void* data,
                                                  int a, int b) override;
    void ILayerManager_SetActionBlockDataManager(CActionBlockDataManager* manager, int groupId,
                                                 int frameIndex) override;
    void ILayerManager_DeleteMusciFile(ILayerOptionHandler*) override {}
    void ILayerManager_LayerDebugStop(int) override {}
    // Always null, so a caller asking the editor layout for the current panel never gets one from
    // here, even while the option host holds one.
    ILayerOptionHandler* ILayerManager_GetOptionHandler() override { return nullptr; }
    void ILayerManager_OnDeletOptionHandler(ILayerOptionHandler* handler) override;
    void ILayerManager_EnablePlay(int, bool) override {}

    // Layer controls: kept for the layer layout, which reaches them through its parent.
    virtual void ILayerControlEvent_GetUnUseLayers(int** types, int& count);
    virtual QString ILayerControlEvent_GetLayerName(int type);
    virtual void ILayerControlEvent_AddLayer(int type);
    // Empty, like LayerControlEvent_LayerPlaying below: adding a layer control and a playing
    // notice change nothing at this level.
    virtual void ILayerControlEvent_AddLayerControl(int) {}
    virtual void LayerControlEvent_DeleteLayer(int type);
    virtual void LayerControlEvent_SetTimeScaleValue(int scale);
    virtual int LayerControlEvent_GetTimeScaleValue();
    virtual void LayerControlEvent_AddMusic();
    virtual void LayerControlEvent_SetCurrentOption(int type);
    virtual void LayerControlEvent_SetMusicSource(int type, void* data, int a, int b);
    virtual void LayerControlEvent_StopLayerDebug();
    virtual void LayerControlEvent_LayerPlaying(int) {}
    virtual void LayerControlEvent_LayerStop();

    // The children, for the host's checks.
    ILayerOption* layerOption() const { return m_pLayerOption; }
    // Both getters return the stored pointers unchanged, so they read null until the children are
    // set.
    ILayerManager* layerLayout() const { return m_pLayerLayout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class IUILayerManager* layerManagerOf(int type);

    Ui_CVEXMotionEditorLayout* m_pUi;
    // Both children start null.
    ILayerManager* m_pLayerLayout = nullptr;
    ILayerOption* m_pLayerOption = nullptr;
    // Starts null; the layout keeps the session pointer and does not own it by anything shown
    // here.
    CIVEXSocketSession* m_pSocketSession = nullptr;
};
