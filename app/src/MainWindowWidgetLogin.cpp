// Logging in and out: the main window runs the login layer's dialog on request (the title
// bar's login button, the download button, a login request on the observer bus), tells the
// web-service client and the library pages who is logged in, and offers the user menu
// while someone is.
#include "MainWindowWidget.h"

#include "ActUpdateMangr.h"
#include "ActionDetailWidget.h"
#include "ActionLibWidget.h"
#include "ActionListsPage.h"
#include "CModalRunner.h"
#include "ILogin.h"
#include "LoginAuthenticator.h"
#include "NelvotronLog.h"
#include "ShellResources.h"
#include "TitleBar.h"
#include "VEXLogin.h"
#include "ui_MainWindowWidget.h"

#include <QCursor>
#include <QDialog>
#include <QMenu>

namespace {

// The login dialog's check: the web-service client's blocking login against g_sServer. Only
// the service's own verdict is a refusal; no usable answer means the service was not reached.
LoginAnswer loginWithService(const QString& userName, const QString& password, int& userId)
{
    if (!g_actupdatemgr)
        return LoginAnswer::Unreachable;
    if (g_actupdatemgr->ActUserLogin(userName, password, userId))
        return LoginAnswer::Accepted;
    return g_actupdatemgr->LastAccountQueryRefused() ? LoginAnswer::Refused : LoginAnswer::Unreachable;
}

// The dialog's way out of that wait.
void cancelLoginWithService()
{
    if (g_actupdatemgr)
        g_actupdatemgr->CancelBlockingQuery();
}

} // namespace

void MainWindowWidget::onUserLogin()
{
    // While someone is logged in the login button offers the user menu instead.
    if (g_userinfo.m_bLogin) {
        CreateLoginPopMenuActions();
        return;
    }

    if (m_pLogin) {
        m_pLogin->Release();
        m_pLogin = nullptr;
    }
    SetLoginAuthenticator(&loginWithService, &cancelLoginWithService);
    if (!CreateLoginUI(&m_pLogin, this) || !m_pLogin) {
        // Nothing to log in with: the attempt ends here.
        m_pLogin = nullptr;
        NelvotronLog::getInstance()->printError(QStringLiteral("The login dialog could not be made"));
        return;
    }
    if (!m_pLogin->Connect(this, this))
        return;
    QDialog* dialog = m_pLogin->GetLoginDialog();
    if (!dialog || CModalRunner::exec(*dialog) != QDialog::Accepted)
        return;

    const QString name = m_pLogin->GetUserName();
    SetUserLoginStatus(name, QString(), true);
    ui->pbFavorites->show();
    ui->pbMyUpload->show();
    ui->pbDownLoads->show();
    ui->pushButton_actupload->show();
    if (g_actupdatemgr)
        g_actupdatemgr->SetUserID(m_pLogin->GetUserID());

    if (m_pActionListsPage)
        m_pActionListsPage->SetUserLogIn(true);
    if (m_pActionDetailWidget)
        m_pActionDetailWidget->SetUserLogIn(true);
    if (m_pActionLibWidget)
        m_pActionLibWidget->UpdatePreviewItemList();
}

void MainWindowWidget::onUserLogout()
{
    if (!m_pLogin || !m_pLogin->Logout())
        return;
    SetUserLoginStatus(tr("login or reg"), QString(), false);
    if (g_actupdatemgr)
        g_actupdatemgr->SetUserID(-1);
    // The download list and the upload stay offered.
    ui->pbFavorites->hide();
    ui->pbMyUpload->hide();

    if (m_pActionLibWidget)
        m_pActionLibWidget->UpdatePreviewItemList();
    if (m_pActionListsPage)
        m_pActionListsPage->SetUserLogIn(false);
    if (m_pActionDetailWidget)
        m_pActionDetailWidget->SetUserLogIn(false);
}

void MainWindowWidget::onUserMessageEdit()
{
    if (m_pLogin)
        m_pLogin->EditUserInfo();
}

void MainWindowWidget::SetUserLoginStatus(QString text, QString unused, bool bLogin)
{
    Q_UNUSED(unused);
    emit SigTextChange(text);
    g_userinfo.m_bLogin = bLogin;
    if (m_pTitleBar)
        m_pTitleBar->showWelcomeLable(bLogin);
}

void MainWindowWidget::setUserNickName(const QString& name)
{
    emit SigTextChange(name);
}

void MainWindowWidget::CreateLoginPopMenuActions()
{
    // Made anew for every showing.
    auto* menu = new QMenu;
    QAction* userInfo = menu->addAction(tr("userinfo"));
    QAction* logout = menu->addAction(tr("logout"));
    connect(userInfo, &QAction::triggered, this, &MainWindowWidget::onUserMessageEdit);
    connect(logout, &QAction::triggered, this, &MainWindowWidget::onUserLogout);

    // Without its style sheet the menu shows unstyled.
    applyShellStyleSheet(menu, QStringLiteral(":/res/qss/nelvoMenuDefault.qss"));

    CModalRunner::execMenu(*menu, QCursor::pos());
    menu->deleteLater();
}
