#pragma once
// The logged-in user and the program's version record, shared by the program and the
// action library, and the observer-bus message that asks the main window for a login.
#include "Util.h"
#include "VEXLoginGlobal.h"

#include <QEvent>
#include <QString>

// Observer-bus id (Qt's custom event range): "please let the user log in". Sent with
// context, wParam and lParam 0; the main window answers with its login dialog.
enum VEXLoginMessageId {
    NOTIFY_MSG_LOGIN_REQUEST = QEvent::User + 1201,
};

// The logged-in user. Written by the main window's login handling only; read everywhere.
struct USERINFO
{
    bool m_bLogin = false;  // the logged-in flag
    int m_nUserID = -1;     // -1 while nobody is logged in
    QString m_strUserName;
    QString m_strNickName;
    QString m_ZoneCode;     // the user's zone code; its integer value is the country code
};

extern VEXLOGIN_EXPORT USERINFO g_userinfo;
// The program's version as the main window reads it from the bundle (Common's record).
extern VEXLOGIN_EXPORT FILEVERINFO g_exefileinfo;
