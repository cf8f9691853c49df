#pragma once
// Tests script the login layer: whether a login object can be made and connected, whether
// a logout goes through, and the user that an accepted dialog yields when the dialog did
// not log in itself (a test accepts it without filling it in). The default script is the
// program's own behaviour.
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
    // Requests to edit the user's information since the last reset.
    static int editRequests();
};
