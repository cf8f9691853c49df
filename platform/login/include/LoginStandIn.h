#pragma once
// What the login layer answers while it cannot log in against the web service: a dialog
// that says so. Tests script the answers instead: whether a login object can be made and
// connected, and the user a login yields.
#include "VEXLoginGlobal.h"

#include <QString>

struct LoginScript
{
    bool createSucceeds = true;   // CreateLoginUI's result
    bool connectSucceeds = true;  // ILogin::Connect's result
    bool logoutSucceeds = true;   // ILogin::Logout's result
    QString userName;
    QString nickName;
    int userId = -1;
};

class VEXLOGIN_EXPORT LoginStandIn
{
public:
    static void setScript(const LoginScript& script);
    static LoginScript script();
    // Back to the program's own behaviour.
    static void reset();
    // Login objects alive now (made and not released).
    static int liveObjects();
};
