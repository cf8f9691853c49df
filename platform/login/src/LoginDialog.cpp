/*
 * Builds the login form and checks the typed name and password with the authenticator installed by
 * SetLoginAuthenticator; only an Accepted answer accepts the dialog. The authenticator and its
 * cancel function are kept as one pair under a mutex. onLoginClicked copies that pair before
 * calling it. While the check runs, reject() marks the dialog cancelled and calls the cancel
 * function, and onLoginClicked then returns without logging anyone in. Each other answer is shown
 * in an error label that grows the dialog to fit.
 */
#include "LoginDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The check and its cancel are kept side by side, so one locked read always gives a matching pair.
struct AuthenticatorState
{
    QMutex mutex;
    LoginAuthenticator check;
    LoginCancel cancel;
};

AuthenticatorState& authenticatorState()
{
    static AuthenticatorState state;
    return state;
}

// Hands out copies under the lock and returns before calling them, so a long check holds no lock
// and SetLoginAuthenticator may run meanwhile.
LoginAuthenticator currentAuthenticator(LoginCancel& cancel)
{
    QMutexLocker lock(&authenticatorState().mutex);
    cancel = authenticatorState().cancel;
    return authenticatorState().check;
}

} // namespace

// Takes effect on the next click only, because a running check uses its own copy; an empty
// authenticator makes every later click report that logging in is not available.
void SetLoginAuthenticator(LoginAuthenticator authenticator, LoginCancel cancel)
{
    QMutexLocker lock(&authenticatorState().mutex);
    authenticatorState().check = std::move(authenticator);
    authenticatorState().cancel = std::move(cancel);
}

CLoginDialog::CLoginDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(tr("Login"));
    setMinimumWidth(360);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);

    auto* heading = new QLabel(tr("Log in to the action library"), this);
    heading->setObjectName(QStringLiteral("labelLoginHeading"));
    layout->addWidget(heading);

    auto* form = new QFormLayout;
    form->setSpacing(8);
    m_pUserName = new QLineEdit(this);
    m_pUserName->setObjectName(QStringLiteral("lineEditUserName"));
    m_pPassword = new QLineEdit(this);
    m_pPassword->setObjectName(QStringLiteral("lineEditPassword"));
    m_pPassword->setEchoMode(QLineEdit::Password);
    form->addRow(tr("User name"), m_pUserName);
    form->addRow(tr("Password"), m_pPassword);
    layout->addLayout(form);

    m_pError = new QLabel(this);
    m_pError->setObjectName(QStringLiteral("labelLoginError"));
    m_pError->setWordWrap(true);
    m_pError->setStyleSheet(QStringLiteral("QLabel#labelLoginError{color: #ca3520;}"));
    m_pError->hide();
    layout->addWidget(m_pError);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pCancel = new QPushButton(tr("Cancel"), this);
    m_pCancel->setObjectName(QStringLiteral("pbCancel"));
    m_pCancel->setAutoDefault(false);
    m_pLogin = new QPushButton(tr("Login"), this);
    m_pLogin->setObjectName(QStringLiteral("pbLogin"));
    // Enter in either field presses Login; Cancel is kept from becoming the default.
    m_pLogin->setDefault(true);
    buttons->addWidget(m_pCancel);
    buttons->addWidget(m_pLogin);
    layout->addLayout(buttons);

    connect(m_pLogin, &QPushButton::clicked, this, &CLoginDialog::onLoginClicked);
    // Cancel goes through the reject override below, so it also ends a running check.
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CLoginDialog::onLoginClicked()
{
    // The name is trimmed, the password is not: spaces in a password count.
    const QString name = m_pUserName->text().trimmed();
    QString password = m_pPassword->text();
    // The field is emptied at once: a refused password is typed again, an accepted one is
    // not kept.
    m_pPassword->clear();
    // A name of only spaces counts as empty; the check is not called.
    if (name.isEmpty() || password.isEmpty()) {
        showError(tr("Enter your user name and password."));
        return;
    }
    LoginCancel cancel;
    const LoginAuthenticator check = currentAuthenticator(cancel);
    if (!check) {
        showError(tr("Logging in is not available."));
        return;
    }

    // The check waits for the service on a local event loop: no second click meanwhile,
    // but the user may always give up (reject).
    m_pLogin->setEnabled(false);
    m_bChecking = true;
    m_bCancelled = false;
    m_cancelCheck = std::move(cancel);
    // Stays -1 when the check does not set it.
    int userId = -1;
    const LoginAnswer answer = check(name, password, userId);
    m_cancelCheck = nullptr;
    m_bChecking = false;
    // The local copy's characters are overwritten with zeros before it is released.
    password.fill(QChar(0));
    password.clear();
    m_pLogin->setEnabled(true);
    // Set by reject() while check() was running.
    if (m_bCancelled)
        return; // the dialog closed meanwhile: whatever the check says, nobody logs in

    switch (answer) {
    case LoginAnswer::Accepted:
        // A non-empty name is what the login object takes as a finished login.
        m_userName = name;
        m_userId = userId;
        m_pError->hide();
        accept();
        break;
    case LoginAnswer::Refused:
        showError(tr("The user name or the password is not correct."));
        m_pPassword->setFocus();
        break;
    case LoginAnswer::Unreachable:
        showError(tr("The action library service cannot be reached. Check the network connection "
                     "and try again."));
        break;
    }
}

void CLoginDialog::reject()
{
    // Only the first close during a check calls cancel; later closes and closes outside a check
    // just close.
    if (m_bChecking && !m_bCancelled) {
        m_bCancelled = true;
        if (m_cancelCheck)
            m_cancelCheck();
    }
    QDialog::reject();
}

void CLoginDialog::showError(const QString& text)
{
    m_pError->setText(text);
    m_pError->show();
    // A wrapped text needs more lines than the layout's minimum allows for: the dialog grows
    // until it shows the whole text.
    layout()->activate();
    // The layout's height for the current width; the dialog only grows, never shrinks back.
    const int needed = heightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}
