// The commands behind the Help menu and the "Setting" item of the File menu, the update
// marks of the Help menu's items, and two folder copies of the main window.
#include "MainWindowWidget.h"

#include "CConfigs.h"
#include "CDesktopServices.h"
#include "CMenu.h"
#include "CModalRunner.h"
#include "CommonConstants.h"
#include "FileDirHandle.h"
#include "GlobalConfig.h"
#include "HelpAddresses.h"
#include "SettingDialog.h"
#include "ShellTranslators.h"
#include "TitleBar.h"
#include "Util.h"
#include "VEXUpdateAdministrator.h"
#include "VEXWidget.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

namespace {

const int kSoftVersionCheckMs = 14400000; // four hours

// Opens a help address in the desktop's browser; an address that does not parse (an empty
// one among them) is logged and nothing opens.
void openHelpAddress(const QString& address, bool httpScheme)
{
    char* ansi = nullptr;
    const int length = Utf8ToAnsi(address.toUtf8().constData(), ansi);
    QUrl url = QUrl::fromEncoded(QByteArray(ansi, length), QUrl::TolerantMode);
    delete[] ansi;
    // An empty address stays empty: it has nothing to open.
    if (httpScheme && !url.isEmpty())
        url.setScheme(QStringLiteral("http"));
    if (url.isValid() && !url.isEmpty()) {
        CDesktopServices::openUrl(url);
        return;
    }
    qDebug().noquote() << QStringLiteral("Error: ") + url.errorString();
    qCritical().noquote() << QStringLiteral("Invalid url: ") + url.toString();
}

// The language of the help: the one the program shows for the language now set, by the
// translators' own choice. A language without translations of its own (the C locale,
// "de_DE", no stored language on an "en_US" system) shows English, and so does its help.
QString helpLanguage()
{
    const QString shown = ShellTranslators::shownLanguage(CConfigs::getLocalLanguageDir(), getUserLanguage());
    return shown == LANGUAGE_CHINESE_POSTFIX ? shown : LANGUAGE_ENGLISH_POSTFIX;
}

// The update mark of a Help item: the alert property, and the status icon.
void markItem(QAction* item, TitleBar* titleBar, int status)
{
    if (!item)
        return;
    if (titleBar)
        item->setIcon(titleBar->getVersionStatusIcon(status));
    item->setProperty(CMenu::ALERT_PROPERTY, TitleBar::getAlertMarkFlag(status));
}

} // namespace

void MainWindowWidget::slotOnSetting()
{
    const QString path = CConfigs::getLocalUserConfigPath(QStringLiteral("settings.ini"));
    if (!m_pSettingDialog) {
        m_pSettingDialog = new SettingDialog(path, this);
        // The dialog's style sheet selects on this name.
        m_pSettingDialog->setObjectName(QStringLiteral("m_pSettingDialog"));
    }
    m_pSettingDialog->loadAllSettingFromFile(path);
    m_pSettingDialog->show();
}

void MainWindowWidget::slotOnOpenHelpDoc()
{
    openHelpAddress(HelpAddresses::helpDocument(helpLanguage()), false);
}

void MainWindowWidget::slotOnVideoTutorial()
{
    openHelpAddress(HelpAddresses::videoTutorial(helpLanguage()), true);
}

void MainWindowWidget::slotOnCheckUpdateSysEmbedVersion()
{
    VEXUpdateAdministrator* updates = VEXUpdateAdministrator::getInstance();
    updates->checkUpdateSystemsEmbedded(true);
    VEXWidget::execByAppModal(updates->getSysEmbedUpdateWidget());
}

void MainWindowWidget::onRefreshSystemEmbedVersionIcon(int nStatus)
{
    markItem(m_pFirmwareVersionAction, m_pTitleBar, nStatus);
}

void MainWindowWidget::onRefreshVersionIcon()
{
    // The program's own version item is not offered by the Help menu; it is made here so
    // that its mark is kept like the video tutorial's.
    if (!m_pSoftVersionAction) {
        m_pSoftVersionAction = new QAction(m_pHelpMenu ? static_cast<QObject*>(m_pHelpMenu) : this);
        m_pSoftVersionAction->setObjectName(QStringLiteral("softVersionAction"));
    }
    VEXUpdateAdministrator* updates = VEXUpdateAdministrator::getInstance();
    markItem(m_pSoftVersionAction, m_pTitleBar, updates->getSystemPCSoftVersionUI()->getUpdateCheckStatus());
    updates->checkUpdateSystemsEmbedded(false);
    QTimer::singleShot(kSoftVersionCheckMs, this, &MainWindowWidget::onRefreshVersionIcon);
}

void MainWindowWidget::slotOnShowSystemPCSoftVersion()
{
    VEXUpdateAdministrator::getInstance()->showSytemPCSoftVersionUI();
}

// --- folder copies ------------------------------------------------------------------------

void MainWindowWidget::myCopyDirectory(QString source, QString target)
{
    QDir targetDir(target);
    if (!targetDir.exists())
        targetDir.mkpath(QStringLiteral("."));
    const QFileInfoList files = QDir(source).entryInfoList(QDir::Files);
    for (const QFileInfo& file : files)
        QFile::copy(file.absoluteFilePath(), targetDir.filePath(file.fileName()));
}

void MainWindowWidget::myCopyDirectoryAndRename(QString source, QString target, QString name)
{
    if (!QDir(target).exists())
        return;
    const QFileInfoList files = QDir(source).entryInfoList(QDir::Files);
    if (files.isEmpty())
        return;
    const QString proposal = CConfigs::getFilePath(target, name + QStringLiteral(".mp3"));
    const QString filter = CFileDirHandle::getFileSelectFormat(tr("Music File"), QStringLiteral(".mp3"));
    const QString destination = CModalRunner::getSaveFileName(this, tr("Save Music file"), proposal, filter);
    if (destination.isEmpty())
        return;
    CFileDirHandle::copyFile(files.first().absoluteFilePath(), destination, true);
}
