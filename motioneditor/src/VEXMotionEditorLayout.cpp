/*
 * Provides the styled widget behind the editor, with two parts made in Connect: a layer option
 * panel and a layer manager, each handed this widget. Editor calls from outside go to the layer
 * manager. The manager's callbacks (the ILayerManager_ and control-event methods) go either to the
 * option panel, for handlers and block data, or back to the manager, for adding, deleting, scaling
 * and stopping layers. Modified flags are read from the motion layer's and the music layer's UI
 * managers, found by layer type. ReleaseConnection releases the manager, then the panel, and then
 * deletes the widget, so the object must come from the factory.
 */
#include "VEXMotionEditorLayout.h"

#include "EditorStyle.h"
#include "ILayerOption.h"
#include "ILayerUI.h"
#include "IUILayerManager.h"
#include "LayerTypes.h"
#include "ui_VEXMotionEditorLayout.h"

#include <QPainter>
#include <QStyleOption>

// A null out yields false; otherwise the new widget belongs to the caller until its
// ReleaseConnection deletes it.
bool CreateIActionLayerManager(IActionLayerManager** out)
{
    if (!out)
        return false;
    *out = new CVEXMotionEditorLayout;
    return true;
}

CVEXMotionEditorLayout::CVEXMotionEditorLayout(QWidget* parent)
    : QWidget(parent)
    , m_pUi(new Ui_CVEXMotionEditorLayout)
{
    // The generated UI is built first so that the style sheet set below also reaches its child
    // widgets.
    m_pUi->setupUi(this);
    // Without the resource file the editor runs unstyled.
    EditorStyle::registerEditorResources();
    QString sheet;
    // The sheet is applied only when it could be read; otherwise the widget keeps the default
    // style.
    if (EditorStyle::readStyleSheet(EditorStyle::motionStyleSheetPath(), sheet))
        setStyleSheet(sheet);
}

CVEXMotionEditorLayout::~CVEXMotionEditorLayout()
{
    // m_pUi is owned here and created in the constructor's initializer list.
    delete m_pUi;
}

// A plain QWidget subclass draws no style-sheet background unless it paints the PE_Widget
// primitive itself, as done here.
void CVEXMotionEditorLayout::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// The panel is made before the manager, and each failed creation leaves its pointer null so every
// call to it is skipped; the result is true even when both fail.
bool CVEXMotionEditorLayout::Connect(QWidget*)
{
    // The host places this widget itself; the parent is not used.
    if (CreateLayerOption(&m_pLayerOption))
        m_pLayerOption->Connect(this);
    else
        m_pLayerOption = nullptr;
    if (CreateLayerManager(&m_pLayerLayout))
        m_pLayerLayout->Connect(this, this);
    else
        m_pLayerLayout = nullptr;
    return true;
}

// The manager is released before the panel it reports to. disconnect() then drops all of this
// object's Qt connections before it deletes itself, so no caller may use it after this.
void CVEXMotionEditorLayout::ReleaseConnection()
{
    if (m_pLayerLayout) {
        m_pLayerLayout->ReleaseConnection();
        m_pLayerLayout = nullptr;
    }
    if (m_pLayerOption) {
        m_pLayerOption->ReleaseConnection();
        m_pLayerOption = nullptr;
    }
    disconnect();
    delete this;
}

bool CVEXMotionEditorLayout::GetData(char** data, int& length)
{
    // False when there is no layer manager.
    return m_pLayerLayout ? m_pLayerLayout->GetData(data, length) : false;
}

bool CVEXMotionEditorLayout::SetData(char* data, int length)
{
    // The panels of the old layers are about to go.
    if (m_pLayerOption)
        m_pLayerOption->ResetState();
    // Unlike GetData, this answers true when there is no layer manager.
    return m_pLayerLayout ? m_pLayerLayout->SetData(data, length) : true;
}

void CVEXMotionEditorLayout::AdjustData()
{
    if (m_pLayerLayout)
        m_pLayerLayout->AdjustData();
}

void CVEXMotionEditorLayout::ActionLayerManager_Set3DRobotViewInterface(IVEXRobot3DView* view)
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_Set3DRobotViewInterface(view);
}

void CVEXMotionEditorLayout::ActionLayerManager_SetSocketSession(CIVEXSocketSession* session)
{
    // The session is kept even when no layer manager exists to receive it.
    m_pSocketSession = session;
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_SetSocketSession(session);
}

void CVEXMotionEditorLayout::ActionLayerManager_UpdateScrollBar()
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_UpdateScrollBar();
}

void CVEXMotionEditorLayout::ActionLayerManager_SetMusicResource(QString path)
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_SetMusicResource(path);
}

void CVEXMotionEditorLayout::ActionLayerManager_StopDebug()
{
    // This and LayerControlEvent_StopLayerDebug end in the same manager call.
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_StopLayerDebug();
}

void CVEXMotionEditorLayout::ActionLayerManager_ReleaseMusicSource()
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_ReleaseMusic();
}

void CVEXMotionEditorLayout::ActionLayerManager_SetTreeView(IDendrix* tree)
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_SetTreeView(tree);
}

void CVEXMotionEditorLayout::ActionLayerManager_TreeToView(char* data, int length, QPoint* position,
                                                           QString name)
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_TreeToView(data, length, position, name);
}

IUILayerManager* CVEXMotionEditorLayout::layerManagerOf(int type)
{
    // A two-step lookup that yields null when there is no manager, no layer of that type, or no UI
    // manager on the layer.
    ILayerUI* layer = m_pLayerLayout ? m_pLayerLayout->LayerManager_GetLayer(type) : nullptr;
    return layer ? layer->GetLayerManager() : nullptr;
}

bool CVEXMotionEditorLayout::ActionLayerManager_IsFileModified()
{
    // The file-modified state is the motion layer's, and false when that layer is absent.
    IUILayerManager* manager = layerManagerOf(ACTION_LAYER_MOTION);
    return manager ? manager->IUILayerManager_GetModifiedState() : false;
}

bool CVEXMotionEditorLayout::ActionLayerManager_IsRobotDebuging()
{
    // Nothing here drives a real robot.
    return false;
}

void CVEXMotionEditorLayout::ActionLayerManager_SetFileModified(bool modified)
{
    if (IUILayerManager* manager = layerManagerOf(ACTION_LAYER_MOTION))
        manager->IUILayerManager_SetModifiedState(modified);
}

bool CVEXMotionEditorLayout::ActionLayerManager_IsMusicModified()
{
    // The music flags come from the music layer, not the motion layer.
    IUILayerManager* manager = layerManagerOf(ACTION_LAYER_MUSIC);
    return manager ? manager->IUILayerManager_GetMusicModifiedState() : false;
}

void CVEXMotionEditorLayout::ActionLayerManager_SetMusicModified(bool modified)
{
    if (IUILayerManager* manager = layerManagerOf(ACTION_LAYER_MUSIC))
        manager->IUILayerManager_SetMusicModifiedState(modified);
}

void CVEXMotionEditorLayout::ActionLayerManager_SetTabWidgetTabText(const QString& path)
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_setTabWidgetTabText(path);
}

void CVEXMotionEditorLayout::ILayerManager_SetLayOptionHandler(ILayerOptionHandler* handler)
{
    if (m_pLayerOption)
        m_pLayerOption->SetOptionHandler(handler);
}

// Only the handler is used; the other arguments are dropped, so this acts like
// ILayerManager_SetLayOptionHandler.
void CVEXMotionEditorLayout::ILayerManager_SetMusicLayerSourceHandler(ILayerOptionHandler* handler,
                                                                      int, void*, int, int)
{
    if (m_pLayerOption)
        m_pLayerOption->SetOptionHandler(handler);
}

void CVEXMotionEditorLayout::ILayerManager_SetActionBlockDataManager(CActionBlockDataManager* manager,
                                                                     int groupId, int frameIndex)
{
    // The group id and frame index are passed through unchanged for the panel to select.
    if (m_pLayerOption)
        m_pLayerOption->SetActionBlockDataManager(manager, groupId, frameIndex);
}

void CVEXMotionEditorLayout::ILayerManager_OnDeletOptionHandler(ILayerOptionHandler* handler)
{
    if (m_pLayerOption)
        m_pLayerOption->OnDeletOptionHandler(handler);
}

// Without a manager, types and count are left as the caller set them.
void CVEXMotionEditorLayout::ILayerControlEvent_GetUnUseLayers(int** types, int& count)
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_GetUnUseLayers(types, count);
}

QString CVEXMotionEditorLayout::ILayerControlEvent_GetLayerName(int type)
{
    // An empty string when there is no manager.
    return m_pLayerLayout ? m_pLayerLayout->LayerManager_GetLayerName(type) : QString();
}

void CVEXMotionEditorLayout::ILayerControlEvent_AddLayer(int type)
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_AddLayer(type);
}

void CVEXMotionEditorLayout::LayerControlEvent_DeleteLayer(int type)
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_DeleteLayer(type);
}

void CVEXMotionEditorLayout::LayerControlEvent_SetTimeScaleValue(int scale)
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_SetTimeScale(scale);
}

int CVEXMotionEditorLayout::LayerControlEvent_GetTimeScaleValue()
{
    // -1 stands for no layer manager; callers must not take it for a scale.
    return m_pLayerLayout ? m_pLayerLayout->LayerManager_GetTimeScaleValue() : -1;
}

void CVEXMotionEditorLayout::LayerControlEvent_AddMusic()
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_AddMusic();
}

void CVEXMotionEditorLayout::LayerControlEvent_SetCurrentOption(int type)
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_GetLayer(type);
}

void CVEXMotionEditorLayout::LayerControlEvent_SetMusicSource(int type, void*, int, int)
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_GetLayer(type);
}

void CVEXMotionEditorLayout::LayerControlEvent_StopLayerDebug()
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_StopLayerDebug();
}

void CVEXMotionEditorLayout::LayerControlEvent_LayerStop()
{
    if (m_pLayerLayout)
        m_pLayerLayout->LayerManager_LayerStop();
}
