/*
 * A layer widget holding a tab widget whose one tab shows the layer manager's widget, acting as a
 * two-way relay. Calls from the editor go down to the inner layer manager made in Connect. Events
 * from the layers go up to the ILayerManager_Event given to Connect. Until Connect has run, both
 * pointers are null, so every forwarder does nothing and the getters return false, null, an empty
 * string or -1. ReleaseConnection tears down the inner manager before the widget deletes itself.
 */
#include "UIMainLayerLayout.h"

#include "ILayerUI.h"
#include "LayerTypes.h"
#include "VEXMotionEditorLayout.h"
#include "ui_UIMainLayerLayout.h"

#include <QLayout>
#include <QPainter>
#include <QStyleOption>

// Fails only on a null out pointer; the new widget has no parent and is freed through its own
// ReleaseConnection.
bool CreateLayerManager(ILayerManager** out)
{
    if (!out)
        return false;
    *out = new CUIMainLayerLayout;
    return true;
}

CUIMainLayerLayout::CUIMainLayerLayout(QWidget* parent)
    : QWidget(parent)
    , m_pUi(new Ui_CUIMainLayerLayout)
{
    m_pUi->setupUi(this);
}

CUIMainLayerLayout::~CUIMainLayerLayout()
{
    delete m_pUi;
}

QTabWidget* CUIMainLayerLayout::tabWidget() const
{
    return m_pUi->tabWidgetManager;
}

void CUIMainLayerLayout::paintEvent(QPaintEvent*)
{
    // A QWidget subclass draws no style sheet background by itself; drawing PE_Widget with an
    // option taken from this widget lets the style sheet apply.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

bool CUIMainLayerLayout::Connect(QWidget* parent, ILayerManager_Event* event)
{
    // Inside a parent with a layout, the widget joins that layout, which also reparents it;
    // otherwise it is only reparented.
    if (parent && parent->layout())
        parent->layout()->addWidget(this);
    else
        setParent(parent);
    m_pEvent = event;

    // If the manager cannot be made, the pointer is forced to null, and Connect still reports
    // success.
    if (CreateUILayerManager(&m_pLayerManager))
        m_pLayerManager->Connect(this, this);
    else
        m_pLayerManager = nullptr;
    if (m_pLayerManager) {
        // The first tab starts as the translated untitled text, as both label and tooltip, and the
        // layer manager is told the same text along with this widget.
        const QString untitled = tr("untitled");
        const int index = m_pUi->tabWidgetManager->addTab(m_pLayerManager->GetWidget(), untitled);
        m_pUi->tabWidgetManager->setTabToolTip(index, untitled);
        LayerManager_setTabWidgetTabText(untitled);
    }
    return true;
}

void CUIMainLayerLayout::ReleaseConnection()
{
    // The inner manager is released before this object goes away, because it was connected with
    // this widget as its parent and event sink.
    if (m_pLayerManager) {
        m_pLayerManager->ReleaseConnection();
        m_pLayerManager = nullptr;
    }
    delete this;
}

bool CUIMainLayerLayout::GetData(char** data, int& length)
{
    return m_pLayerManager ? m_pLayerManager->GetData(data, length) : false;
}

bool CUIMainLayerLayout::SetData(char* data, int length)
{
    return m_pLayerManager ? m_pLayerManager->SetData(data, length) : false;
}

void CUIMainLayerLayout::AdjustData()
{
    if (m_pLayerManager)
        m_pLayerManager->AdjustData();
}

// Reports the layer types from ACTION_LAYER_TIME to ACTION_LAYER_MUSIC, stepping by one, that have
// no layer yet. The array comes from new[] and the caller frees it with delete[]. For example, if
// only one type in the range lacks a layer, count is 1 and the array holds that type. With no
// manager, no free type or a null types, count is 0 and no array is made.
void CUIMainLayerLayout::LayerManager_GetUnUseLayers(int** types, int& count)
{
    // Outputs are reset first so every early return leaves them defined.
    count = 0;
    if (types)
        *types = nullptr;
    if (!m_pLayerManager || !types)
        return;
    QVector<int> missing;
    for (int type = ACTION_LAYER_TIME; type <= ACTION_LAYER_MUSIC; ++type) {
        if (!m_pLayerManager->FindLayer(type))
            missing.append(type);
    }
    if (missing.isEmpty())
        return;
    *types = new int[missing.size()];
    std::copy(missing.cbegin(), missing.cend(), *types);
    count = missing.size();
}

QString CUIMainLayerLayout::LayerManager_GetLayerName(int type)
{
    return m_pLayerManager ? m_pLayerManager->GetLayerName(type) : QString();
}

void CUIMainLayerLayout::LayerManager_AddLayer(int type)
{
    if (m_pLayerManager)
        m_pLayerManager->AddAcionLayer(type);
}

void CUIMainLayerLayout::LayerManager_AddMusic()
{
    if (m_pLayerManager)
        m_pLayerManager->AddMusic();
}

void CUIMainLayerLayout::LayerManager_ReleaseMusic()
{
    if (m_pLayerManager)
        m_pLayerManager->ReleaseMusic();
}

void CUIMainLayerLayout::LayerManager_DeleteLayer(int type)
{
    if (m_pLayerManager)
        m_pLayerManager->DeleteActionLayer(type);
}

ILayerUI* CUIMainLayerLayout::LayerManager_GetLayer(int type)
{
    return m_pLayerManager ? m_pLayerManager->FindLayer(type) : nullptr;
}

void CUIMainLayerLayout::LayerManager_Set3DRobotViewInterface(IVEXRobot3DView* view)
{
    if (m_pLayerManager)
        m_pLayerManager->Set3DRobotViewInterface(view);
}

void CUIMainLayerLayout::LayerManager_SetTimeScale(int scale)
{
    if (m_pLayerManager)
        m_pLayerManager->SetTimeScaleValues(scale);
}

int CUIMainLayerLayout::LayerManager_GetTimeScaleValue()
{
    // -1 marks that no manager exists.
    return m_pLayerManager ? m_pLayerManager->GetTimeScaleValues() : -1;
}

void CUIMainLayerLayout::LayerManager_SetTreeView(IDendrix* tree)
{
    if (m_pLayerManager)
        m_pLayerManager->SetTreeView(tree);
}

void CUIMainLayerLayout::LayerManager_TreeToView(char* data, int length, QPoint* position,
                                                 QString name)
{
    if (m_pLayerManager)
        m_pLayerManager->TreeToView(data, length, position, name);
}

void CUIMainLayerLayout::LayerManager_LayerPlaying(int type, ILayerOptionHandler* handler)
{
    if (m_pLayerManager)
        m_pLayerManager->LayerPlaying(type, handler);
}

void CUIMainLayerLayout::LayerManager_StopLayerDebug()
{
    if (m_pLayerManager)
        m_pLayerManager->StopLayerDebug();
}

void CUIMainLayerLayout::LayerManager_LayerStop()
{
    if (m_pLayerManager)
        m_pLayerManager->LayerStop();
}

void CUIMainLayerLayout::LayerManager_UpdateScrollBar()
{
    if (m_pLayerManager)
        m_pLayerManager->UpdateScrollBar();
}

void CUIMainLayerLayout::LayerManager_setTabWidgetTabText(const QString& path)
{
    if (m_pLayerManager)
        m_pLayerManager->IUILayerManager_SetTabWidgetTabText(this, path);
}

void CUIMainLayerLayout::OnSrcollChange(int offset)
{
    if (m_pLayerManager)
        m_pLayerManager->SetHScrollOffset(unsigned(offset));
}

void CUIMainLayerLayout::EnablePlay(int type, bool enable)
{
    if (m_pEvent)
        m_pEvent->ILayerManager_EnablePlay(type, enable);
}

void CUIMainLayerLayout::LayerUIEvent_AddLayerControl(int type)
{
    // The parent is the editor layout, which keeps the layer controls.
    if (auto* editorLayout = qobject_cast<CVEXMotionEditorLayout*>(parentWidget()))
        editorLayout->ILayerControlEvent_AddLayerControl(type);
}

void CUIMainLayerLayout::LayerUIEvent_SetLayOptionHandler(ILayerOptionHandler* handler)
{
    if (m_pEvent)
        m_pEvent->ILayerManager_SetLayOptionHandler(handler);
}

// The extra source arguments are ignored; only the handler goes up, by the same event as
// LayerUIEvent_SetLayOptionHandler.
void CUIMainLayerLayout::LayerUIEvent_SetMusicLayerSourceHandler(ILayerOptionHandler* handler, int,
                                                                 void*, int, int)
{
    if (m_pEvent)
        m_pEvent->ILayerManager_SetLayOptionHandler(handler);
}

// Unlike the other LayerUIEvent calls, this goes down to the layer manager, not up to the event
// sink.
void CUIMainLayerLayout::LayerUIEvent_SetScaleValue(int scale)
{
    if (m_pLayerManager)
        m_pLayerManager->SetTimeScaleValues(scale);
}

void CUIMainLayerLayout::LayerUIEvent_DeleteMusciFile(ILayerOptionHandler* handler)
{
    if (m_pEvent)
        m_pEvent->ILayerManager_DeleteMusciFile(handler);
}

void CUIMainLayerLayout::LayerUIEvent_SetActionBlockDataManager(CActionBlockDataManager* manager,
                                                                int groupId, int frameIndex)
{
    if (m_pEvent)
        m_pEvent->ILayerManager_SetActionBlockDataManager(manager, groupId, frameIndex);
}

void CUIMainLayerLayout::LayerUIEvent_OnDeletOptionHandler(ILayerOptionHandler* handler)
{
    if (m_pEvent)
        m_pEvent->ILayerManager_OnDeletOptionHandler(handler);
}

void CUIMainLayerLayout::LayerDebugStop(int type)
{
    if (m_pEvent)
        m_pEvent->ILayerManager_LayerDebugStop(type);
}

ILayerOptionHandler* CUIMainLayerLayout::LayerUIEvent_GetOptionHandler()
{
    return m_pEvent ? m_pEvent->ILayerManager_GetOptionHandler() : nullptr;
}

void CUIMainLayerLayout::setTabWidgetTabName(QWidget* page, const QString& text)
{
    // indexOf gives -1 for a page that is not a tab here, and then nothing changes.
    const int index = m_pUi->tabWidgetManager->indexOf(page);
    if (index >= 0)
        m_pUi->tabWidgetManager->setTabText(index, text);
}

void CUIMainLayerLayout::setTabWidgetTabToolTip(QWidget* page, const QString& text)
{
    const int index = m_pUi->tabWidgetManager->indexOf(page);
    if (index >= 0)
        m_pUi->tabWidgetManager->setTabToolTip(index, text);
}
