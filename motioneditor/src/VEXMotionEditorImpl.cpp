/*
 * Defines the editor object that CreateVEXMotionEditor hands to the host: a thin front that owns
 * one action layer manager, made in Connect, and passes each call on to it. Every call checks that
 * manager first, so each one does nothing before Connect, after a failed Connect or after
 * Disconnect, and queries then answer false or null. Disconnect ends the object's life, so the
 * host calls it once and last, on an object the factory made.
 */
#include "VEXMotionEditorImpl.h"

#include "IActionLayerManager.h"

// With a null out nothing is written and false is returned; otherwise the caller gets a new heap
// object, which Disconnect frees rather than delete.
bool CreateVEXMotionEditor(IVEXMotionEditor** out)
{
    if (!out)
        return false;
    *out = new CVEXMotionEditorImpl;
    return true;
}

bool CVEXMotionEditorImpl::Connect(QWidget* parent)
{
    // A failed creation leaves the pointer null, so every later call skips the layout.
    if (!CreateIActionLayerManager(&m_pLayout)) {
        m_pLayout = nullptr;
        return false;
    }
    // The layout ignores parent, so the host must place the widget that GetWidget returns.
    m_pLayout->Connect(parent);
    return true;
}

void CVEXMotionEditorImpl::Disconnect()
{
    // The layout's ReleaseConnection deletes the layout itself, so only the pointer is cleared
    // here; this object then deletes itself and must not be touched afterwards.
    if (m_pLayout) {
        m_pLayout->ReleaseConnection();
        m_pLayout = nullptr;
    }
    delete this;
}

QWidget* CVEXMotionEditorImpl::GetWidget()
{
    // Null until a Connect has succeeded.
    return m_pLayout ? m_pLayout->GetWidget() : nullptr;
}

bool CVEXMotionEditorImpl::GetData(char** data, int& length)
{
    return m_pLayout ? m_pLayout->GetData(data, length) : false;
}

bool CVEXMotionEditorImpl::SetData(char* data, int length)
{
    if (!m_pLayout)
        return false;
    // A running motion playback must not outlive the layers it plays.
    m_pLayout->ActionLayerManager_StopDebug();
    m_pLayout->SetData(data, length);
    return false;
}

void CVEXMotionEditorImpl::AdjustData()
{
    if (m_pLayout)
        m_pLayout->AdjustData();
}

void CVEXMotionEditorImpl::VEXMotionEditor_Set3DRobotViewInterface(IVEXRobot3DView* view)
{
    if (m_pLayout)
        m_pLayout->ActionLayerManager_Set3DRobotViewInterface(view);
}

void CVEXMotionEditorImpl::VEXMotionEditor_SetSocketSession(CIVEXSocketSession* session)
{
    if (m_pLayout)
        m_pLayout->ActionLayerManager_SetSocketSession(session);
}

void CVEXMotionEditorImpl::VEXMotionEditor_UpdateScrollBar()
{
    if (m_pLayout)
        m_pLayout->ActionLayerManager_UpdateScrollBar();
}

void CVEXMotionEditorImpl::VEXMotionEditor_SetMusicResource(QString path)
{
    if (m_pLayout)
        m_pLayout->ActionLayerManager_SetMusicResource(path);
}

void CVEXMotionEditorImpl::VEXMotionEditor_StopDebug()
{
    if (m_pLayout)
        m_pLayout->ActionLayerManager_StopDebug();
}

void CVEXMotionEditorImpl::VEXMotionEditor_ReleaseMusicSource()
{
    if (m_pLayout)
        m_pLayout->ActionLayerManager_ReleaseMusicSource();
}

void CVEXMotionEditorImpl::VEXMotionEditor_SetTreeView(IDendrix* tree)
{
    if (m_pLayout)
        m_pLayout->ActionLayerManager_SetTreeView(tree);
}

void CVEXMotionEditorImpl::VEXMotionEditor_TreeToView(char* data, int length, QPoint* position,
                                                      QString name)
{
    if (m_pLayout)
        m_pLayout->ActionLayerManager_TreeToView(data, length, position, name);
}

bool CVEXMotionEditorImpl::VEXMotionEditor_IsProjectModity()
{
    // Maps to the layout's file-modified query, which reads the motion layer's modified state.
    return m_pLayout ? m_pLayout->ActionLayerManager_IsFileModified() : false;
}

bool CVEXMotionEditorImpl::VEXMotionEditor_IsRobotDebuging()
{
    // The layout created by CreateIActionLayerManager always answers false here.
    return m_pLayout ? m_pLayout->ActionLayerManager_IsRobotDebuging() : false;
}

void CVEXMotionEditorImpl::VEXMotionEditor_SetProjectModity(bool modified)
{
    if (m_pLayout)
        m_pLayout->ActionLayerManager_SetFileModified(modified);
}

bool CVEXMotionEditorImpl::VEXMotionEditor_IsMusicModity()
{
    // Maps to the music layer's modified state, read through the layout.
    return m_pLayout ? m_pLayout->ActionLayerManager_IsMusicModified() : false;
}

void CVEXMotionEditorImpl::VEXMotionEditor_SetMusicModity(bool modified)
{
    if (m_pLayout)
        m_pLayout->ActionLayerManager_SetMusicModified(modified);
}

void CVEXMotionEditorImpl::VEXMotionEditor_SetTabWidgetTabText(const QString& path)
{
    if (m_pLayout)
        m_pLayout->ActionLayerManager_SetTabWidgetTabText(path);
}
