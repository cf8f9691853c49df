#pragma once
// The layer layout: a tab widget whose one tab is the layer manager's widget, labelled
// with the project's file name ("%1*" while the project or its music is modified). It
// forwards the editor layout's calls down to the layer manager and the manager's events
// up to the editor layout.
#include "ILayerManager.h"
#include "IUILayerManager.h"
#include "UIMainLayerLayoutToolsWidget.h"

#include <QWidget>

class Ui_CUIMainLayerLayout;

class CUIMainLayerLayout : public QWidget,
                           public ILayerManager,
                           public ILayoutTools_Event,
                           public IUILayerManager_Event,
                           public ILayerTabLabel
{
    Q_OBJECT
public:
    explicit CUIMainLayerLayout(QWidget* parent = nullptr);
    ~CUIMainLayerLayout() override;

    // ILayerManager
    bool Connect(QWidget* parent, ILayerManager_Event* event) override;
    void ReleaseConnection() override;
    QWidget* GetWidget() override { return this; }
    bool GetData(char** data, int& length) override;
    bool SetData(char* data, int length) override;
    void AdjustData() override;
    void LayerManager_GetUnUseLayers(int** types, int& count) override;
    QString LayerManager_GetLayerName(int type) override;
    void LayerManager_AddLayer(int type) override;
    void LayerManager_AddMusic() override;
    void LayerManager_ReleaseMusic() override;
    void LayerManager_DeleteLayer(int type) override;
    ILayerUI* LayerManager_GetLayer(int type) override;
    void LayerManager_Set3DRobotViewInterface(IVEXRobot3DView* view) override;
    void LayerManager_SetTimeScale(int scale) override;
    int LayerManager_GetTimeScaleValue() override;
    void LayerManager_SetTreeView(IDendrix* tree) override;
    void LayerManager_TreeToView(char* data, int length, QPoint* position, QString name) override;
    void LayerManager_SetMusicResource(QString) override {}
    void LayerManager_LayerPlaying(int type, ILayerOptionHandler* handler) override;
    void LayerManager_StopLayerDebug() override;
    void LayerManager_LayerStop() override;
    void LayerManager_SetSocketSession(CIVEXSocketSession*) override {}
    void LayerManager_UpdateScrollBar() override;
    void LayerManager_setTabWidgetTabText(const QString& path) override;

    // ILayoutTools_Event
    void OnSrcollChange(int offset) override;
    void EnablePlay(int type, bool enable) override;

    // IUILayerManager_Event
    void LayerUIEvent_SelectChanger(int, int) override {}
    void LayerUIEvent_AddLayerControl(int type) override;
    void LayerUIEvent_SetLayOptionHandler(ILayerOptionHandler* handler) override;
    void LayerUIEvent_SetMusicLayerSourceHandler(ILayerOptionHandler* handler, int type, void* data,
                                                 int a, int b) override;
    void LayerUIEvent_SetScaleValue(int scale) override;
    void LayerUIEvent_DeleteMusciFile(ILayerOptionHandler* handler) override;
    void LayerUIEvent_SetActionBlockDataManager(CActionBlockDataManager* manager, int groupId,
                                                int frameIndex) override;
    void LayerUIEvent_UpdateScrollBar() override {}
    void LayerUIEvent_SetScrollBarPos(int) override {}
    void LayerUIEvent_OnDeletOptionHandler(ILayerOptionHandler* handler) override;
    void LayerDebugStop(int type) override;
    ILayerOptionHandler* LayerUIEvent_GetOptionHandler() override;

    // ILayerTabLabel: the layer manager labels its tab through these.
    void setTabWidgetTabName(QWidget* page, const QString& text) override;
    void setTabWidgetTabToolTip(QWidget* page, const QString& text) override;

    // The tab widget that holds the layer manager (for the host's layout checks).
    class QTabWidget* tabWidget() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui_CUIMainLayerLayout* m_pUi;
    IUILayerManager* m_pLayerManager = nullptr;
    CUIMainLayerLayoutToolsWidget m_toolsWidget;
    ILayerManager_Event* m_pEvent = nullptr;
};
