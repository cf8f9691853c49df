// Open: the file choice, the format test with the conversion of version-1 projects and
// ".tab" scripts, and the read into the editor with the offer of the project's music.
//
// The project in the window is replaced only once a file has been chosen, accepted and
// read: a cancelled choice, a refused or unreadable file leaves the editor, its undo lists,
// the working folders and the project record as they were. A damaged file (cut short, a
// length that lies, a layer the editor cannot read) is refused as unreadable: opened as an
// empty project under its name, the next Save would write over what was left of it.
#include "MainWindowWidget.h"

#include "AesParser.h"
#include "CConfigs.h"
#include "CFilesSaveAsUI.h"
#include "CIniConfig.h"
#include "CMessageBox.h"
#include "CModalRunner.h"
#include "FileDirHandle.h"
#include "IVEXMotionEditor.h"
#include "NelvotronLog.h"
#include "TabConvertor.h"
#include "Util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// The path from its last "." on (the whole path without one), compared as it stands.
QString suffixOf(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? path : path.mid(dot);
}

bool isProjectSuffix(const QString& suffix)
{
    return suffix == QLatin1String(".aesx") || suffix == QLatin1String(".aes");
}

} // namespace

void MainWindowWidget::slotOpen()
{
    if (!askToSaveProject())
        return;
    if (!m_pMotionEditor)
        return;

    const QString name = tr("Action File");
    const QString filter = QString::asprintf("%s(*%s *%s *%s);;%s(*%s *%s *%s)", name.toUtf8().constData(), ".aesx",
                                             ".aes", ".tab", name.toUtf8().constData(), ".aesx", ".aes", ".tab");
    QString path = CModalRunner::getOpenFileName(nullptr, tr("Open Project"), getOpenProjectPath(), filter);
    if (path.isEmpty())
        return;
    path = QDir::toNativeSeparators(path);
    if (!CheckFile(path))
        return;
    const bool read = ReadFromFile(path);
    saveOpenProjectPath(QFileInfo(path).path());
    // The title names the file the project came from; a file that was not read is not it.
    if (read)
        setUIMainLayerLayoutTabText(path);
}

bool MainWindowWidget::CheckFile(QString& path)
{
    const QString suffix = suffixOf(path);
    const auto userWantsConversion = [this] {
        return CMessageBox::question(this, QString(), tr("Convert to new format or not?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
               == QMessageBox::Yes;
    };

    QByteArray converted;
    const char* writeFailure = nullptr;
    if (isProjectSuffix(suffix)) {
        QFile file(path);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        const auto* raw = reinterpret_cast<const unsigned char*>(bytes.constData());
        // Without a sound header the version field means nothing: a higher version is only
        // claimed for what really is project data.
        if (!CAesParser::HasAesHeader(raw, bytes.size())) {
            CMessageBox::warning(this, QString(), tr("open file failed"), QMessageBox::Ok);
            return false;
        }
        CAesParser parser;
        const int version = parser.GetAesFormat(raw, bytes.size());
        if (version >= 3) {
            CMessageBox::warning(this, QString(), tr("Can't open the high version of the file"), QMessageBox::Ok);
            return false;
        }
        if (version == 2)
            return true;
        if (!userWantsConversion())
            return false;
        if (!parser.UpgradeAesFormat(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size())) {
            CMessageBox::warning(this, QString(), tr("Convert format failed"), QMessageBox::Ok);
            return false;
        }
        converted = bytes;
        writeFailure = QT_TR_NOOP("Convert format write file failed");
    } else if (suffix == QLatin1String(".tab")) {
        if (!userWantsConversion())
            return false;
        char* data = nullptr;
        int length = 0;
        CTabConvertor convertor;
        const bool made = convertor.CreateAesData(path, data, length);
        std::unique_ptr<char[]> owned(data);
        if (!made || !data || length <= 0) {
            CMessageBox::warning(this, QString(), tr("Convert format failed"), QMessageBox::Ok);
            return false;
        }
        converted = QByteArray(data, length);
        writeFailure = QT_TR_NOOP("Save the file failed");
    } else {
        return true;
    }

    const QString target = CModalRunner::getSaveFileName(
        this, tr("Save New Format Project"), CUtil::ReplaceFileExt(path, QStringLiteral(".aesx")),
        CFileDirHandle::getFileSelectFormat(tr("Action File"), QStringLiteral(".aesx")));
    if (target.isEmpty())
        return false;
    // Written whole or not at all: the proposal is often the old file itself.
    if (!CFileDirHandle::saveFile(target, converted)) {
        CMessageBox::warning(this, QString(), tr(writeFailure), QMessageBox::Ok);
        return false;
    }
    path = target;
    return true;
}

bool MainWindowWidget::ReadFromFile(QString path)
{
    if (path.isEmpty() || !m_pMotionEditor)
        return false;
    if (!isProjectSuffix(suffixOf(path)))
        return false;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        NelvotronLog::getInstance()->printDebug(tr("open file failed"));
        return false;
    }
    QByteArray bytes = file.readAll();
    file.close();
    if (!IsLoadableProjectData(bytes.constData(), bytes.size())) {
        CMessageBox::warning(this, QString(), tr("open file failed"), QMessageBox::Ok);
        return false;
    }

    // The music offer: a track named like the project, beside it.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString candidate = (dot < 0 ? QString() : path.left(dot)) + QStringLiteral(".mp3");
    QString music;
    if (QFileInfo::exists(candidate)
        && CMessageBox::question(this, QString(), tr("Found music file exist, Open it?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
               == QMessageBox::Yes) {
        const QString musicFilter = CFileDirHandle::getFileSelectFormat(tr("Music File"), QStringLiteral(".mp3"));
        const QString folder = path.left(qMax(0, path.lastIndexOf(QDir::separator())));
        const QString picked = CModalRunner::getOpenFileName(nullptr, tr("Choose a music file"), folder, musicFilter);
        if (!picked.isEmpty())
            music = QDir::toNativeSeparators(picked);
    }

    // From here on the opened file replaces the project in the window.
    clearUndoRedoList();
    clearWaveDir();
    clearMusicDir();
    m_projectDatas.clearDatas();
    // The music goes in before the data: the editor's music layer loads what it finds there.
    QString reason;
    if (!music.isEmpty() && QFileInfo::exists(music)
        && !CFileDirHandle::copyFile(music, CConfigs::getFilePath(CConfigs::getLocalMusicDir(),
                                                                 QFileInfo(candidate).fileName()),
                                     false, &reason))
        CMessageBox::warning(this, QString(), CFilesSaveAsUI::withReason(tr("Copy the music file failed"), reason),
                             QMessageBox::Ok);

    m_projectDatas.strFilePath = CFileDirHandle::getFileDirPath(path);
    // The name without the last suffix only: "a.b.aesx" is saved back as "a.b.aesx".
    m_projectDatas.strFileName = QFileInfo(path).completeBaseName();

    QWidget* widget = m_pMotionEditor->GetWidget();
    const bool shown = widget && !widget->isHidden();
    if (widget)
        widget->hide();
    m_pMotionEditor->SetData(bytes.data(), bytes.size());
    m_pMotionEditor->AdjustData();
    if (shown)
        widget->show();
    m_pMotionEditor->VEXMotionEditor_SetTreeView(m_pTemplateTree);
    clearModifiedFlags();
    return true;
}

QString MainWindowWidget::getOpenProjectPath()
{
    const QString folder = CIniConfig::getInstance()->getPath(eFilePathProject);
    if (folder.isEmpty() || !QDir(folder).exists())
        return QDir::currentPath();
    return folder;
}

void MainWindowWidget::saveOpenProjectPath(const QString& folder)
{
    if (folder.isEmpty())
        return;
    CIniConfig::getInstance()->setPath(eFilePathProject, folder);
}
