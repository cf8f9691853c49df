#pragma once
// The login object the main window makes for every login attempt.
#include "VEXLoginGlobal.h"

#include <QString>

class QDialog;
class QWidget;

// Implemented by the host of the login (the main window).
class ILoginEvent
{
public:
    // text: what the title bar shows (the user's name, or the login prompt after a logout);
    // the second string is not used; bLogin: the new logged-in state.
    virtual void SetUserLoginStatus(QString text, QString unused, bool bLogin) = 0;
    virtual void setUserNickName(const QString& name) = 0;

protected:
    virtual ~ILoginEvent() = default;
};

class ILogin
{
public:
    // Makes the login dialog under parent; false when it cannot be made.
    virtual bool Connect(QWidget* parent, ILoginEvent* event) = 0;
    // Deletes the dialog and this object; the caller drops its pointer.
    virtual void Release() = 0;
    // The dialog to run; its result 1 means the user logged in. Null before Connect.
    virtual QDialog* GetLoginDialog() = 0;
    // Logs the user out; false when that did not happen.
    virtual bool Logout() = 0;
    virtual void EditUserInfo() = 0;
    virtual QString GetUserName() = 0;
    virtual QString GetUserNickName() = 0;
    virtual int GetUserID() = 0;

protected:
    virtual ~ILogin() = default;
};

// Makes a new login object into *out with the given parent for its dialog. The program
// calls it anew for every login attempt.
VEXLOGIN_EXPORT bool CreateLoginUI(ILogin** out, QWidget* parent);
