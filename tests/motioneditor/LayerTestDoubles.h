#pragma once
// Doubles for the editor tests: a layer layout that records what the layer manager tells
// it, option panels that record their calls (the music panel also supplies the selected
// column), layers that carry such panels, and a rig that puts them into a real layer
// manager. Also a recording stand-in for the template tree.
#include "ActionBlockData.h"
#include "ActionBlockDataManager.h"
#include "IDendrix.h"
#include "ILayerOptionHandler.h"
#include "IUILayerManager.h"
#include "LayerTypes.h"
#include "UIMotionLayer.h"
#include "UIMusicLayer.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace LayerTestDoubles {

class RecordingLayout : public IUILayerManager_Event, public ILayerTabLabel
{
public:
    void LayerUIEvent_SelectChanger(int, int) override {}
    void LayerUIEvent_AddLayerControl(int) override {}
    void LayerUIEvent_SetLayOptionHandler(ILayerOptionHandler*) override {}
    void LayerUIEvent_SetMusicLayerSourceHandler(ILayerOptionHandler*, int, void*, int, int) override {}
    void LayerUIEvent_SetScaleValue(int scale) override { if (manager) manager->SetTimeScaleValues(scale); }
    void LayerUIEvent_DeleteMusciFile(ILayerOptionHandler*) override {}
    void LayerUIEvent_SetActionBlockDataManager(CActionBlockDataManager*, int groupId, int frameIndex) override
    {
        shown << qMakePair(groupId, frameIndex);
    }
    void LayerUIEvent_UpdateScrollBar() override {}
    void LayerUIEvent_SetScrollBarPos(int) override {}
    void LayerUIEvent_OnDeletOptionHandler(ILayerOptionHandler*) override {}
    void LayerDebugStop(int) override {}
    void EnablePlay(int, bool) override {}
    ILayerOptionHandler* LayerUIEvent_GetOptionHandler() override { return nullptr; }
    void setTabWidgetTabName(QWidget*, const QString& text) override { tabName = text; }
    void setTabWidgetTabToolTip(QWidget*, const QString&) override {}

    IUILayerManager* manager = nullptr;
    QList<QPair<int, int>> shown; // group id, frame index pushed to the panels
    QString tabName;
};

// What a panel was told; it outlives the panel, which deletes itself on release.
struct PanelLog
{
    int selectedColumn = 100;
    float insertedFrameTime = 40; // all time of the frame the panel makes on insert
    QList<int> cellCounts;
    QList<QPair<bool, int>> controlStates;
    QList<QPair<int, int>> shown;
    QList<int> inserts;
    QMimeData* frameClipboard = nullptr; // what getCopyFrameData hands out (not owned)
    QList<QPair<int, float>> cursor;     // UpdateMP3Action (group id, time)
    QStringList commands;                // frame commands of the timeline's menu
};

class RecordingPanel : public ILayerOptionHandler
{
public:
    explicit RecordingPanel(PanelLog* log) : m_log(log) {}
    bool Connect(QWidget*, ILayerOptionHandler_Event* layer) override
    {
        m_layer = layer;
        return true;
    }
    void ReleaseConnection() override { delete this; }
    QWidget* GetWidget() override { return nullptr; }
    void SetActionBlockDataManager(CActionBlockDataManager*, int groupId, int frameIndex) override
    {
        m_log->shown << qMakePair(groupId, frameIndex);
    }
    int GetCurrentSelectCol() override { return m_log->selectedColumn; }
    void UpdateMP3Action(int groupId, float time) override { m_log->cursor << qMakePair(groupId, time); }
    void copyMotionFrame() override { m_log->commands << QStringLiteral("copy"); }
    void pasteMotionFrame() override { m_log->commands << QStringLiteral("paste"); }
    void deleteMotionFrame() override { m_log->commands << QStringLiteral("delete"); }
    void modifyMotionFrame() override { m_log->commands << QStringLiteral("modify"); }
    void insertMotionFrame() override { m_log->commands << QStringLiteral("insert"); }
    void splitInsertMotionFrame() override { m_log->commands << QStringLiteral("split"); }
    void addFrameToPreMotionBlock() override { m_log->commands << QStringLiteral("addToLast"); }
    void createFrameInNewBlock() override { m_log->commands << QStringLiteral("newGroup"); }
    void SetCellCount(int count) override { m_log->cellCounts << count; }
    void SetControlState(bool enabled, int type) override { m_log->controlStates << qMakePair(enabled, type); }
    // Like the motion panel: a frame of the shown pose, handed back as a new group.
    void InsertGroupByMenu(int column) override
    {
        m_log->inserts << column;
        auto* frame = new CActionBlockData;
        frame->SetRunTime(m_log->insertedFrameTime);
        frame->SetAllTime(m_log->insertedFrameTime);
        m_layer->ILayerOptionHandler_InsertGroupByMenu(frame, column);
    }
    QMimeData* getCopyFrameData() override { return m_log->frameClipboard; }

private:
    PanelLog* m_log;
    ILayerOptionHandler_Event* m_layer = nullptr;
};

// A layer of the given kind whose option panel is a RecordingPanel.
template <class Layer>
class WithRecordingPanel : public Layer
{
public:
    explicit WithRecordingPanel(PanelLog* log) : m_log(log) {}
    void CreateOptionHandler() override
    {
        this->m_pOptionHandler = new RecordingPanel(m_log);
        this->m_pOptionHandler->Connect(nullptr, this);
    }

private:
    PanelLog* m_log;
};

class RecordingTree : public IDendrix
{
public:
    bool AddNewTreeNode(char* data, int length, QString name) override
    {
        records << QByteArray(data, length);
        delete[] data;
        added << name;
        return result;
    }
    bool connect(QWidget*) override { return true; }
    void disconnect() override {}
    QWidget* GetWidget() override { return nullptr; }
    void SetFlowCtrl(IVEXMotionEditor*) override {}

    QStringList added;
    QList<QByteArray> records; // the group records handed over
    bool result = true;        // what AddNewTreeNode answers
};

// A real layer manager with time, music and motion layers whose panels record.
class LayerRig
{
public:
    using MotionLayer = WithRecordingPanel<CUIMotionLayer>;

    explicit LayerRig(const QByteArray& motionPayload)
    {
        CreateUILayerManager(&manager);
        manager->Connect(nullptr, &layout);
        layout.manager = manager;
        manager->SetData(nullptr, 0);
        manager->DeleteActionLayer(ACTION_LAYER_MUSIC);
        manager->DeleteActionLayer(ACTION_LAYER_MOTION);
        add(new WithRecordingPanel<CUIMusicLayer>(&music));
        motionLayer = new MotionLayer(&motion);
        add(motionLayer);
        QByteArray copy = motionPayload;
        motionLayer->SetData(copy.data(), copy.size());
    }
    ~LayerRig() { manager->ReleaseConnection(); }
    LayerRig(const LayerRig&) = delete;
    LayerRig& operator=(const LayerRig&) = delete;

    // The motion layer after undo or redo replaced its data model.
    CUIMotionLayer* layer() const
    {
        return static_cast<CUIMotionLayer*>(manager->FindLayer(ACTION_LAYER_MOTION));
    }
    CActionBlockDataManager* model() const { return layer()->GetActionBlockDataManager(); }
    QByteArray motionBytes() const
    {
        char* data = nullptr;
        int length = 0;
        layer()->GetData(&data, length);
        QByteArray out(data, length);
        delete[] data;
        return out;
    }

    RecordingLayout layout;
    PanelLog music;
    PanelLog motion;
    IUILayerManager* manager = nullptr;
    MotionLayer* motionLayer = nullptr;

private:
    void add(ILayerUI* layer)
    {
        layer->SetLayerManager(manager);
        layer->Connect(manager->GetWidget());
        manager->AddActionLayer(layer);
    }
};

} // namespace LayerTestDoubles
