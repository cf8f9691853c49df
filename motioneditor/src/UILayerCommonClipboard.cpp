// Moving whole groups in and out of a layer: the layer's own group clipboard, pasting the
// motion panel's copied frames as a new group, saving a group as a custom template and
// inserting a template dropped on the timeline.
#include "UILayerCommonImpl.h"

#include "ActionBlockDataManager.h"
#include "CConfigs.h"
#include "CMessageBox.h"
#include "DialogCommandBox.h"
#include "EditorStyle.h"
#include "IDendrix.h"
#include "IUILayerManager.h"
#include "LayerTypes.h"
#include "CModalRunner.h"
#include "MotionFrameClipboard.h"
#include "NelvotronLog.h"
#include "TemplateFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QMimeData>
#include <QtEndian>

#include <vector>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CUILayerCommonImpl", text);
}

// The group bytes of a clipboard entry follow the copying layer's type.
constexpr int LayerTypeBytes = 4;

} // namespace

void CUILayerCommonImpl::ILayerOptionHandler_CopyGroup()
{
    onCopyMotionBlock();
}

void CUILayerCommonImpl::ILayerOptionHandler_PasteGroup(int column)
{
    if (onPasteMotionBlock(column) && m_pLayerManager)
        m_pLayerManager->IUILayerManager_SetModifiedState(true);
}

void CUILayerCommonImpl::onCopyMotionBlock()
{
    const int id = GetSelectGroupBlock();
    const CActionBlockGroupManager* group =
        id != -1 && m_pDataManager ? m_pDataManager->FindBlockData(id) : nullptr;
    if (!group || !m_pGroupClipboard)
        return;
    char* record = nullptr;
    int length = 0;
    group->GetData(&record, length);
    if (record && length > 0) {
        QByteArray bytes(LayerTypeBytes, '\0');
        qToLittleEndian<qint32>(GetType(), reinterpret_cast<uchar*>(bytes.data()));
        bytes.append(record, length);
        m_pGroupClipboard->setData(groupClipboardMimeType(), bytes);
    }
    delete[] record;
}

CActionBlockGroupManager* CUILayerCommonImpl::groupAtColumn(int column) const
{
    const float t = float(column);
    for (int i = 0; i < m_pDataManager->GetCount(); ++i) {
        CActionBlockGroupManager* group = m_pDataManager->GetAt(i);
        if (group->GetStartTime() <= t && t < group->GetEndTime())
            return group;
    }
    return nullptr;
}

std::unique_ptr<CActionBlockGroupManager> CUILayerCommonImpl::readCopiedGroup(bool& malformed)
{
    malformed = false;
    if (!m_pGroupClipboard) {
        qDebug("can't find mimeData point");
        return nullptr;
    }
    const QByteArray bytes = m_pGroupClipboard->data(groupClipboardMimeType());
    if (bytes.isEmpty())
        return nullptr;
    // A few stray bytes cannot even hold the layer type.
    if (bytes.size() < LayerTypeBytes) {
        malformed = true;
        return nullptr;
    }
    if (qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(bytes.constData()))
        != GetType())
        return nullptr;
    auto group = std::make_unique<CActionBlockGroupManager>();
    if (!group->SetData(bytes.constData() + LayerTypeBytes, bytes.size() - LayerTypeBytes)) {
        malformed = true;
        return nullptr;
    }
    return group;
}

bool CUILayerCommonImpl::onPasteMotionBlock(int column)
{
    if (!m_pDataManager)
        return false;
    // Read before anything changes: damaged bytes paste nothing and record no undo step.
    bool malformed = false;
    std::unique_ptr<CActionBlockGroupManager> copy = readCopiedGroup(malformed);
    if (malformed) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Group clipboard holds no readable group; nothing pasted"));
        return false;
    }

    // Nothing copied still records a step (an empty one) and marks the project modified.
    IOperation* step = beginUndoStep();
    if (copy) {
        CActionBlockGroupManager* hit = groupAtColumn(column);
        const float length = copy->GetEndTime() - copy->GetStartTime();
        copy->SetID(m_pDataManager->GetUnUserID());
        if (hit) {
            // The copy takes the hit group's place; it and all later groups move right.
            const float start = hit->GetStartTime();
            copy->SetStartTime(start);
            copy->SetEndTime(start + length);
            const int id = copy->GetID();
            m_pDataManager->MoveGroup(hit, length);
            m_pDataManager->AddBlockData(copy.release());
            UpdateTimelineLength(truncUnits(m_pDataManager->GetFinalBlockData()->GetEndTime()));
            showInsertedGroup(start, id, 0);
        } else {
            const CActionBlockGroupManager* last = m_pDataManager->GetFinalBlockData();
            const float start = last ? last->GetEndTime() : 0.0f;
            copy->SetStartTime(start);
            copy->SetEndTime(start + length);
            appendPastedGroup(copy.release());
        }
    }
    endUndoStep(step);
    if (m_pLayerManager)
        m_pLayerManager->IUILayerManager_SetModifiedState(true);
    return true;
}

void CUILayerCommonImpl::pasteActionFrameToNewGroup()
{
    if (!m_pDataManager || !m_pOptionHandler)
        return;
    const QMimeData* clipboard = m_pOptionHandler->getCopyFrameData();
    if (!clipboard)
        return;
    std::vector<std::unique_ptr<CActionBlockData>> frames;
    if (!CMotionFrameClipboard::decode(clipboard->data(CMotionFrameClipboard::mimeType()), frames)) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Frame clipboard holds a damaged frame; nothing pasted"));
        return;
    }
    if (frames.empty())
        return;

    IOperation* step = beginUndoStep();
    const CActionBlockGroupManager* last = m_pDataManager->GetFinalBlockData();
    const float start = last ? last->GetEndTime() : 0.0f;
    CActionBlockGroupManager* group = m_pDataManager->createDefaultGroupMgr();
    // A new group of motion frames is a motion group, as every other new group.
    markAsMotion(group);
    for (auto& frame : frames) {
        frame->SetID(group->GetUnUserID());
        group->AddBlockData(frame.release());
    }
    group->SetStartTime(start);
    group->RecalculateTime();
    appendPastedGroup(group);
    endUndoStep(step);
    if (m_pLayerManager)
        m_pLayerManager->IUILayerManager_SetModifiedState(true);
}

void CUILayerCommonImpl::appendPastedGroup(CActionBlockGroupManager* group)
{
    const float start = group->GetStartTime();
    const int id = group->GetID();
    m_pDataManager->AddBlockData(group);
    AdjustAllGroupTime(group, group->GetEndTime() - start);
    showInsertedGroup(start, id, 0);
}

void CUILayerCommonImpl::showInsertedGroup(float start, int groupId, int frameIndex)
{
    ClearSelectGroupBlock();
    SetSelectGroupBlock(truncUnits(start + 2.0f));
    if (!m_pLayerManager)
        return;
    g_IsUpdateUIByData = true;
    m_pLayerManager->SetActionDataGroupManagerToOptions(m_pDataManager, groupId, frameIndex);
    m_pLayerManager->UpdateMP3Widget(m_pDataManager, groupId, frameIndex);
    g_IsUpdateUIByData = false;
}

QString CUILayerCommonImpl::templateNameRefusal(const QString& name)
{
    if (name.isEmpty())
        return tr("The name of the block cant not be empty!");
    if (name == QLatin1String("motion"))
        return tr("Can't name the new block as motion.abc!");
    // The tree writes the name as a file name of its own folder: the same check as the
    // tree's, so that a refused name is told to the user instead of being dropped quietly.
    if (!CTemplateFile::isValidName(name))
        return tr("The name of the block is not a valid template name!");
    const QString folder = CConfigs::getLocalCusTemplateDir();
    // The custom folder is made on first use, so that the tree can write into it.
    QDir dir(folder);
    if (!dir.exists())
        dir.mkpath(folder);
    const QString fileName = name + CTemplateFile::suffix();
    for (const QString& existing : dir.entryList(QDir::Files, QDir::Name)) {
        if (existing.compare(fileName, Qt::CaseInsensitive) == 0)
            return tr("The specified block name is existed!");
    }
    return QString();
}

void CUILayerCommonImpl::onSaveMotionBlockToTemplate()
{
    if (!m_pDataManager || m_selectedGroups.isEmpty())
        return;
    const int groupId = m_selectedGroups.last();
    if (!m_pDataManager->FindBlockData(groupId))
        return;

    DialogCommandBox dialog(nullptr);
    QString sheet;
    if (EditorStyle::readStyleSheet(EditorStyle::motionStyleSheetPath(), sheet))
        dialog.setStyleSheet(sheet);
    if (CModalRunner::exec(dialog) != QDialog::Accepted)
        return;

    const QString name = dialog.GetName();
    const QString refusal = templateNameRefusal(name);
    if (!refusal.isEmpty()) {
        CMessageBox::warning(nullptr, QString(), refusal, QMessageBox::Ok);
        return;
    }
    // The group may be gone if something changed the layer while the dialog was open.
    const CActionBlockGroupManager* group = m_pDataManager->FindBlockData(groupId);
    if (!group)
        return;
    char* record = nullptr;
    int length = 0;
    group->GetData(&record, length);
    qDebug() << "Tree Node: m_treeView = " << static_cast<const void*>(m_pTree);
    if (!m_pTree || !record) {
        delete[] record;
        return;
    }
    // The tree frees the record in every case.
    if (!m_pTree->AddNewTreeNode(record, length, name)) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Template \"%1\" could not be saved").arg(name));
        CMessageBox::warning(nullptr, QString(), tr("The template could not be saved!"), QMessageBox::Ok);
    }
}

void CUILayerCommonImpl::TreeToView(char* data, int length, int column, QString name)
{
    if (m_bPlaying || m_bMenuLocked || !m_pDataManager)
        return;
    // Read before anything changes: bytes that are not a group insert nothing, in a group
    // or after the last one, and record no undo step. The bytes stay the caller's.
    auto dropped = std::make_unique<CActionBlockGroupManager>();
    if (!data || length <= 0 || !dropped->SetData(data, length)) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Dropped template \"%1\" holds no readable group; nothing inserted").arg(name));
        return;
    }

    IOperation* step = beginUndoStep();
    CActionBlockGroupManager* hit = groupAtColumn(column);
    // The template's own times are not kept: its length is that of its frames.
    const float span = dropped->GetActionAllTimeSum();
    dropped->SetID(m_pDataManager->GetUnUserID());
    setGroupDescription(dropped.get(), name);
    const int id = dropped->GetID();
    float start = 0;
    if (hit) {
        start = hit->GetStartTime();
        dropped->SetStartTime(start);
        dropped->SetEndTime(start + span);
        m_pDataManager->MoveGroup(hit, span);
        m_pDataManager->AddBlockData(dropped.release());
        UpdateTimelineLength(truncUnits(m_pDataManager->GetFinalBlockData()->GetEndTime()));
    } else {
        const CActionBlockGroupManager* last = m_pDataManager->GetFinalBlockData();
        start = last ? last->GetEndTime() : 0.0f;
        dropped->SetStartTime(start);
        dropped->SetEndTime(start + span);
        CActionBlockGroupManager* added = dropped.release();
        m_pDataManager->AddBlockData(added);
        AdjustAllGroupTime(added, span);
    }
    ClearSelectGroupBlock();
    SetSelectGroupBlock(truncUnits(start + 2.0f));
    if (m_pLayerManager) {
        int groupIndex = -1, frameIndex = -1, offset = 0;
        m_pDataManager->getSelectGroupFrameArrayIndex(column, groupIndex, frameIndex, offset);
        if (frameIndex < 0)
            frameIndex = 0;
        g_IsUpdateUIByData = true;
        m_pLayerManager->UpdateMP3Widget(m_pDataManager, id, frameIndex);
        m_pLayerManager->SetActionDataGroupManagerToOptions(m_pDataManager, id, frameIndex);
        g_IsUpdateUIByData = false;
    }
    endUndoStep(step);
    if (m_pLayerManager)
        m_pLayerManager->IUILayerManager_SetModifiedState(true);
}
