#include "ILogin.h"
#include "LoginStandIn.h"
#include "VEXLogin.h"

#include "NelvotronLog.h"

#include <QAtomicInt>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QVBoxLayout>

USERINFO g_userinfo;
FILEVERINFO g_exefileinfo;

namespace {

struct ScriptState
{
    QMutex mutex;
    LoginScript script;
};

ScriptState& scriptState()
{
    static ScriptState state;
    return state;
}

QAtomicInt g_liveObjects;

class CLoginDialog : public QDialog
{
public:
    explicit CLoginDialog(QWidget* parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("LoginDialog"));
        setWindowTitle(tr("Login"));
        auto* layout = new QVBoxLayout(this);
        auto* text = new QLabel(tr("Logging in is not available yet."), this);
        text->setObjectName(QStringLiteral("labelNotice"));
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
};

class CLoginStandIn : public ILogin
{
public:
    CLoginStandIn() { g_liveObjects.ref(); }
    ~CLoginStandIn() override { g_liveObjects.deref(); }

    bool Connect(QWidget* parent, ILoginEvent* event) override
    {
        m_pEvent = event;
        if (!LoginStandIn::script().connectSucceeds)
            return false;
        if (!m_pDialog)
            m_pDialog = new CLoginDialog(parent);
        return true;
    }

    void Release() override
    {
        delete m_pDialog.data();
        delete this;
    }

    QDialog* GetLoginDialog() override { return m_pDialog; }

    bool Logout() override
    {
        const bool done = LoginStandIn::script().logoutSucceeds;
        NelvotronLog::getInstance()->printDebug(done ? QStringLiteral("User logged out")
                                                     : QStringLiteral("Logout refused"));
        return done;
    }

    void EditUserInfo() override
    {
        NelvotronLog::getInstance()->printDebug(
            QStringLiteral("Editing the user's information is not available yet"));
    }

    QString GetUserName() override { return LoginStandIn::script().userName; }
    QString GetUserNickName() override { return LoginStandIn::script().nickName; }
    int GetUserID() override { return LoginStandIn::script().userId; }

private:
    ILoginEvent* m_pEvent = nullptr;
    QPointer<QDialog> m_pDialog;
};

} // namespace

bool CreateLoginUI(ILogin** out, QWidget* parent)
{
    Q_UNUSED(parent);
    if (!out)
        return false;
    if (!LoginStandIn::script().createSucceeds) {
        *out = nullptr;
        return false;
    }
    *out = new CLoginStandIn;
    return true;
}

void LoginStandIn::setScript(const LoginScript& script)
{
    QMutexLocker lock(&scriptState().mutex);
    scriptState().script = script;
}

LoginScript LoginStandIn::script()
{
    QMutexLocker lock(&scriptState().mutex);
    return scriptState().script;
}

void LoginStandIn::reset()
{
    setScript(LoginScript());
}

int LoginStandIn::liveObjects()
{
    return g_liveObjects.loadAcquire();
}
