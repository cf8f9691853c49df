// The main window's project commands: New, Save, Save As, the ".hts" export, Quit and the
// save prompt of the close. Open with its format test is in MainWindowWidgetOpen.cpp.
//
// A command that would drop the project in the window (New, Open, the close) first offers
// to save it; when the user asks for the save and it does not happen (the Save As dialog is
// cancelled, the file cannot be written) the command stops, so no work is lost unasked.
#include "MainWindowWidget.h"

#include "CConfigs.h"
#include "CFilesSaveAsUI.h"
#include "CMessageBox.h"
#include "CModalRunner.h"
#include "CRobotControlWidget.h"
#include "FileDirHandle.h"
#include "IDendrix.h"
#include "IVEXMotionEditor.h"
#include "ProjectHtsFile.h"
#include "VEXUndoRedoManager.h"
#include "VEXUpdateAdministrator.h"
#include "ui_MainWindowWidget.h"

#include <QCloseEvent>
#include <QFileInfo>

namespace {
// The export's proposal while the project has no name.
const QString kDefaultExportName = QStringLiteral("default");
} // namespace

// --- the save prompt -------------------------------------------------------------------------

bool MainWindowWidget::askToSaveProject()
{
    if (!m_pMotionEditor)
        return true;
    m_pMotionEditor->VEXMotionEditor_StopDebug();
    if (!m_pMotionEditor->VEXMotionEditor_IsProjectModity() && !m_pMotionEditor->VEXMotionEditor_IsMusicModity())
        return true;

    const QMessageBox::StandardButton answer =
        CMessageBox::question(this, QString(), tr("The project has been modified, would you like to save it?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;
    return isProjectLocationKnown() ? saveToKnownLocation() : runSaveAs();
}

bool MainWindowWidget::isProjectLocationKnown() const
{
    return !m_projectDatas.strFilePath.isEmpty() && !m_projectDatas.strFileName.isEmpty();
}

bool MainWindowWidget::saveToKnownLocation()
{
    QString reason;
    if (!CFilesSaveAsUI::saveFile(m_pMotionEditor, m_projectDatas, &reason)) {
        CMessageBox::warning(this, QString(), CFilesSaveAsUI::withReason(tr("Save the file failed"), reason),
                             QMessageBox::Ok);
        return false;
    }
    clearModifiedFlags();
    return true;
}

bool MainWindowWidget::runSaveAs()
{
    m_projectDatas.nActionID = 0;
    // A dialog of its own for each Save As: it outlives exec() while an upload it started can
    // still answer, and then deletes itself.
    auto* dialog = new CFilesSaveAsUI(&m_projectDatas, nullptr);
    dialog->setIVEXMotionEditor(m_pMotionEditor);
    CModalRunner::exec(*dialog);
    const bool saved = dialog->hasSaved();
    dialog->releaseWhenIdle();
    if (!saved)
        return false;
    clearModifiedFlags();
    if (!m_projectDatas.strFileName.isEmpty()) {
        setUIMainLayerLayoutTabText(
            CConfigs::getFilePath(m_projectDatas.strFilePath, m_projectDatas.strFileName + QStringLiteral(".aesx")));
    }
    return true;
}

void MainWindowWidget::clearModifiedFlags()
{
    if (!m_pMotionEditor)
        return;
    m_pMotionEditor->VEXMotionEditor_SetProjectModity(false);
    m_pMotionEditor->VEXMotionEditor_SetMusicModity(false);
}

// --- the commands ------------------------------------------------------------------------------

void MainWindowWidget::slotNew()
{
    if (!askToSaveProject())
        return;
    clearUndoRedoList();
    clearWaveDir();
    clearMusicDir();
    replaceMotionEditor();
    setUIMainLayerLayoutTabText(tr("untitled"));
    m_projectDatas.clearDatas();
}

void MainWindowWidget::replaceMotionEditor()
{
    if (!m_pMotionEditor)
        return;
    QWidget* old = m_pMotionEditor->GetWidget();
    // Where the editor sits in the edit page (after the tree); -1 when the page was not
    // laid out, and then the new editor stays out of sight as the old one did.
    const int index = old ? ui->mainHL->indexOf(old) : -1;
    if (old)
        old->hide();
    m_pMotionEditor->Disconnect();
    m_pMotionEditor = nullptr;

    IVEXMotionEditor* fresh = nullptr;
    const MainWindowFactories& make = factories();
    if (make.createMotionEditor && make.createMotionEditor(&fresh) && fresh) {
        if (fresh->Connect(this)) {
            m_pMotionEditor = fresh;
            m_pMotionEditor->VEXMotionEditor_Set3DRobotViewInterface(m_p3DView);
        } else {
            fresh->Disconnect();
        }
    }
    if (!m_pMotionEditor)
        return;

    QWidget* widget = m_pMotionEditor->GetWidget();
    if (widget)
        widget->hide();
    m_pMotionEditor->SetData(nullptr, 0);
    if (widget && index >= 0)
        ui->mainHL->insertWidget(index, widget, 10);
    else if (widget && !widget->parentWidget())
        widget->setParent(ui->tabEdit);
    m_pMotionEditor->VEXMotionEditor_SetTreeView(m_pTemplateTree);
    if (widget && index >= 0)
        widget->show();
}

void MainWindowWidget::slotSave()
{
    if (!m_pMotionEditor)
        return;
    if (isProjectLocationKnown())
        saveToKnownLocation();
    else
        runSaveAs();
}

void MainWindowWidget::slotSaveAs()
{
    runSaveAs();
}

void MainWindowWidget::slotExportToHts()
{
    if (!m_pMotionEditor)
        return;
    const QString filter = CFileDirHandle::getFileSelectFormat(tr("Action File"), QStringLiteral(".hts"));
    const QString proposal = m_projectDatas.strFileName.isEmpty() ? kDefaultExportName : m_projectDatas.strFileName;
    const QString path = CModalRunner::getSaveFileName(this, tr("Export Hts"), proposal, filter);
    if (path.isEmpty())
        return;
    // The file dialog asked about the name as typed; a name that gets ".hts" added names
    // another file, which is asked about here.
    const QString written = htsExportPath(path);
    if (written != path && QFileInfo::exists(written)
        && CMessageBox::warning(this, QString(),
                                tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(written).fileName()),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    if (!writeEditorHts(m_pMotionEditor, written))
        CMessageBox::warning(this, QString(), tr("create hts file failed."), QMessageBox::Ok);
}

void MainWindowWidget::slotQuit()
{
    close();
}

void MainWindowWidget::closeEvent(QCloseEvent* event)
{
    if (!askToSaveProject()) {
        event->ignore();
        return;
    }
    clearModifiedFlags();
    VEXUpdateAdministrator::getInstance()->onExit();
    if (m_pRobotControlWidget)
        m_pRobotControlWidget->close();
    event->accept();
    QWidget::closeEvent(event);
    emit sigWindowClosed();
}

void MainWindowWidget::on_pbNew_clicked()
{
    slotNew();
}

void MainWindowWidget::on_pbOpen_clicked()
{
    slotOpen();
}

void MainWindowWidget::on_pbSave_clicked()
{
    slotSave();
}

void MainWindowWidget::on_pbSaveAs_clicked()
{
    slotSaveAs();
}

// --- working folders, undo lists and the tab title -------------------------------------------

void MainWindowWidget::clearWaveDir()
{
    CFileDirHandle::clearDir(CConfigs::getLocalWaveDir(), false);
}

void MainWindowWidget::clearMusicDir()
{
    CFileDirHandle::clearDir(CConfigs::getLocalMusicDir(), false);
}

void MainWindowWidget::clearUndoRedoList()
{
    VEXUndoRedoManager::getInstance()->clearAllList();
}

void MainWindowWidget::setUIMainLayerLayoutTabText(const QString& text)
{
    if (m_pMotionEditor)
        m_pMotionEditor->VEXMotionEditor_SetTabWidgetTabText(text);
}
