// The Save As dialog: its form, the input checks, "Save to local", Cancel and the static
// save every project save goes through. The upload road is in CFilesSaveAsUIUpload.cpp.
#include "CFilesSaveAsUI.h"

#include "CConfigs.h"
#include "CMessageBox.h"
#include "CModalRunner.h"
#include "FileDirHandle.h"
#include "IVEXMotionEditor.h"
#include "MyTitleBar.h"
#include "VEXWidget.h"
#include "ui_CFilesSaveAsUI.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>
#include <memory>

CFilesSaveAsUI::CFilesSaveAsUI(SFileSaveAsDatas* datas, QWidget* parent)
    : CVEXDialog(parent)
    , ui(new Ui_CFilesSaveAsUI)
    , m_pDatas(datas)
{
    ui->setupUi(this);
    setWindowTitle(tr("Save File"));

    connect(ui->pushButtonFilePath, &QPushButton::clicked, this, &CFilesSaveAsUI::onFilePathClicked);
    connect(ui->pushButtonSaveAndUpLoad, &QPushButton::clicked, this, &CFilesSaveAsUI::onSaveAndUpLoadClicked);
    connect(ui->pushButtonSaveLocal, &QPushButton::clicked, this, &CFilesSaveAsUI::onSaveLocalClicked);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &CFilesSaveAsUI::onCancelClicked);
    connect(ui->myTitleBar, &MyTitleBar::sigClose, this, &CFilesSaveAsUI::onCancelClicked);

    if (m_pDatas) {
        m_backupDatas = *m_pDatas;
        initUI(*m_pDatas);
    }

    // The dialog moves when dragged by its background (CVEXDialog always allows it).
    ui->myTitleBar->setLayoutMargins(15, 20, 20, 10);
    ui->myTitleBar->setMinimumHeight(45);
    ui->myTitleBar->getTitleLabel()->setText(tr("Save File"));

    VEXWidget::setDefaultStyle(this, QStringLiteral(":res/qss/nelvodefault.qss"));
    VEXWidget::applyVEXWinFlags(this);
}

CFilesSaveAsUI::~CFilesSaveAsUI()
{
    delete ui;
}

void CFilesSaveAsUI::setIVEXMotionEditor(IVEXMotionEditor* editor)
{
    m_pMotionEditor = editor;
}

void CFilesSaveAsUI::initUI(SFileSaveAsDatas datas)
{
    ui->lineEditFileName->setText(datas.strFileName);
    ui->lineEditFilePath->setText(datas.strFilePath.isEmpty() ? CConfigs::getLocalDownloadDir()
                                                              : datas.strFilePath);
}

void CFilesSaveAsUI::saveData()
{
    if (!m_pDatas)
        return;
    m_pDatas->strFileName = ui->lineEditFileName->text().trimmed();
    m_pDatas->strFilePath = ui->lineEditFilePath->text().trimmed();
}

bool CFilesSaveAsUI::showMessageIfEmpty()
{
    if (ui->lineEditFileName->text().trimmed().isEmpty()) {
        CMessageBox::warning(this, tr("Warning"), tr("File name is empty"), QMessageBox::Ok);
        return false;
    }
    if (ui->lineEditFilePath->text().trimmed().isEmpty()) {
        CMessageBox::warning(this, tr("Warning"), tr("File path is empty"), QMessageBox::Ok);
        return false;
    }
    return true;
}

bool CFilesSaveAsUI::saveFileWhenExist(bool withRobotFile)
{
    if (!m_pDatas)
        return false;
    // Every file the save would replace: the project, its music and, for an upload, the
    // robot file written beside them.
    QStringList written{projectFile(*m_pDatas)};
    if (!musicToSave().isEmpty())
        written << musicBesideProject(*m_pDatas);
    if (withRobotFile)
        written << robotFileBesideProject(*m_pDatas);
    if (std::none_of(written.cbegin(), written.cend(), [](const QString& file) { return QFileInfo::exists(file); }))
        return true;
    return CMessageBox::warning(this, tr("Warning"), tr("File exists"), QMessageBox::Save | QMessageBox::Cancel,
                                QMessageBox::Save)
           == QMessageBox::Save;
}

bool CFilesSaveAsUI::runInputChecks(bool withRobotFile)
{
    saveData();
    return showMessageIfEmpty() && saveFileWhenExist(withRobotFile);
}

void CFilesSaveAsUI::onFilePathClicked()
{
    if (!m_pDatas)
        return;
    const QString folder = CModalRunner::getExistingDirectory(
        this, tr("Save Project"), m_pDatas->strFilePath,
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    m_pDatas->strFileName = ui->lineEditFileName->text().trimmed();
    m_pDatas->strFilePath = folder;
    initUI(*m_pDatas);
}

void CFilesSaveAsUI::onSaveLocalClicked()
{
    // Save As always hands a record over; without one there is nothing to save into.
    if (!m_pDatas || !runInputChecks(false))
        return;
    m_pDatas->nSaveType = 1;
    if (m_pMotionEditor) {
        QString reason;
        if (!saveFile(m_pMotionEditor, *m_pDatas, &reason)) {
            // The project is not on disk: the dialog stays, so another folder can be chosen.
            CMessageBox::warning(this, tr("Warning"), withReason(tr("Save the file failed"), reason),
                                 QMessageBox::Ok);
            return;
        }
        m_bSaved = true;
    }
    accept();
}

void CFilesSaveAsUI::onCancelClicked()
{
    reject();
}

void CFilesSaveAsUI::reject()
{
    if (m_pDatas)
        *m_pDatas = m_backupDatas;
    CVEXDialog::reject();
}

void CFilesSaveAsUI::resizeEvent(QResizeEvent* event)
{
    ui->myTitleBar->setFixedWidth(width());
    CVEXDialog::resizeEvent(event);
}

QString CFilesSaveAsUI::withReason(const QString& text, const QString& reason)
{
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

bool CFilesSaveAsUI::saveFile(IVEXMotionEditor* editor, SFileSaveAsDatas& datas, QString* error)
{
    if (!editor)
        return false;
    char* data = nullptr;
    int length = 0;
    const bool got = editor->GetData(&data, length);
    std::unique_ptr<char[]> owned(data);
    if (!got || !data || length < 1)
        return false;

    const QString project = projectFile(datas);
    if (!CFileDirHandle::saveFile(project, data, length, error))
        return false;

    // The music folder holds the project's one track. The record names this save's copy
    // only: a path from an earlier save would let an upload pack music the project dropped.
    datas.strMusicPath.clear();
    const QString music = musicToSave();
    if (!music.isEmpty()) {
        const QString target = musicBesideProject(datas);
        // A copy that fails leaves the music already beside the project as it was; the
        // project is then not saved whole. (A project saved into the music folder under its
        // track's name has its music beside it already.)
        const bool besideAlready = QFileInfo(music).canonicalFilePath() == QFileInfo(target).canonicalFilePath();
        if (!besideAlready && !CFileDirHandle::copyFile(music, target, true, error))
            return false;
        datas.strMusicPath = target;
    }
    return true;
}

QString CFilesSaveAsUI::musicToSave()
{
    const QStringList music = CFileDirHandle::getRootFiles(CConfigs::getLocalMusicDir(), QStringLiteral(".mp3"));
    return music.size() == 1 ? music.first() : QString();
}

QString CFilesSaveAsUI::musicBesideProject(const SFileSaveAsDatas& datas)
{
    const QString project = projectFile(datas);
    return CConfigs::getFilePath(CFileDirHandle::getFileDirPath(project), datas.strFileName + QStringLiteral(".mp3"));
}

QString CFilesSaveAsUI::projectFile(const SFileSaveAsDatas& datas)
{
    return CConfigs::getFilePath(datas.strFilePath, datas.strFileName + QStringLiteral(".aesx"));
}

QString CFilesSaveAsUI::robotFileBesideProject(const SFileSaveAsDatas& datas)
{
    return CFileDirHandle::getFilePath(datas.strFilePath, datas.strFileName + QStringLiteral(".hts"));
}
