/*
 * Defines the shared user and version records, the login object that CreateLoginUI hands out, and
 * the scripted answers that object falls back on. The script sits under a mutex, and each read
 * returns a copy, so a test may change it between calls. A login object builds its dialog on the
 * first successful Connect and copies the dialog's user into g_userinfo each time the dialog is
 * accepted. Release deletes both the dialog and the object.
 */
#include "ILogin.h"
#include "LoginDialog.h"
#include "LoginStandIn.h"
#include "VEXLogin.h"

#include "NelvotronLog.h"

#include <QAtomicInt>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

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
QAtomicInt g_editRequests;

// The login object: its dialog logs in through the check the program installed
// (SetLoginAuthenticator). What a test scripted (LoginStandIn) answers where the dialog did
// not log in itself - a test that accepts the dialog without filling it in.
class CLoginObject : public ILogin
{
public:
    // Counts objects from construction to Release; reset() leaves this count alone.
    CLoginObject() { g_liveObjects.ref(); }
    ~CLoginObject() override { g_liveObjects.deref(); }

    bool Connect(QWidget* parent, ILoginEvent* event) override
    {
        // Kept even when the script makes Connect fail.
        m_pEvent = event;
        if (!LoginStandIn::script().connectSucceeds)
            return false;
        // Built once; a later Connect reuses it under its first parent. QPointer goes null if the
        // dialog is destroyed elsewhere, and the next Connect builds a new one.
        if (!m_pDialog) {
            m_pDialog = new CLoginDialog(parent);
            QObject::connect(m_pDialog.data(), &QDialog::accepted, [this] {
                g_userinfo.m_strUserName = GetUserName();
                g_userinfo.m_nUserID = GetUserID();
            });
        }
        return true;
    }

    void Release() override
    {
        // A null QPointer deletes nothing here.
        delete m_pDialog.data();
        delete this;
    }

    QDialog* GetLoginDialog() override { return m_pDialog; }

    bool Logout() override
    {
        // The service keeps no session: logging out forgets the user here.
        if (!LoginStandIn::script().logoutSucceeds) {
            NelvotronLog::getInstance()->printDebug(QStringLiteral("Logout refused"));
            return false;
        }
        g_userinfo.m_strUserName.clear();
        g_userinfo.m_strNickName.clear();
        g_userinfo.m_nUserID = -1;
        NelvotronLog::getInstance()->printDebug(QStringLiteral("User logged out"));
        return true;
    }

    void EditUserInfo() override
    {
        g_editRequests.ref();
        NelvotronLog::getInstance()->printDebug(
            QStringLiteral("Editing the user's information is not available yet"));
    }

    QString GetUserName() override
    {
        // The script's values answer when there is no dialog or it accepted no login.
        return loggedIn() ? m_pDialog->userName() : LoginStandIn::script().userName;
    }
    QString GetUserNickName() override
    {
        return loggedIn() ? m_pDialog->userName() : LoginStandIn::script().nickName;
    }
    int GetUserID() override { return loggedIn() ? m_pDialog->userId() : LoginStandIn::script().userId; }

private:
    bool loggedIn() const { return m_pDialog && !m_pDialog->userName().isEmpty(); }

    ILoginEvent* m_pEvent = nullptr;
    QPointer<CLoginDialog> m_pDialog;
};

} // namespace

bool CreateLoginUI(ILogin** out, QWidget* parent)
{
    Q_UNUSED(parent);
    // Nothing is created without somewhere to store it.
    if (!out)
        return false;
    if (!LoginStandIn::script().createSucceeds) {
        *out = nullptr;
        return false;
    }
    *out = new CLoginObject;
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
    // Zeroes the edit count and restores the default script.
    setScript(LoginScript());
    g_editRequests.storeRelease(0);
}

int LoginStandIn::liveObjects()
{
    return g_liveObjects.loadAcquire();
}

int LoginStandIn::editRequests()
{
    return g_editRequests.loadAcquire();
}
