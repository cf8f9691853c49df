/*
 * A user id other than -1 counts as logged in. Otherwise ensureLoggedIn broadcasts a login request
 * and returns false.
 */
#include "ActionLibLogin.h"

#include "ActUpdateMangr.h"
#include "VEXLogin.h"
#include "wqObserver.h"

namespace ActionLibLogin {

void requestLogin()
{
    wqLib::NotifyObservers(NOTIFY_MSG_LOGIN_REQUEST, 0, 0, 0);
}

bool ensureLoggedIn()
{
    if (!g_actupdatemgr)
        return false;
    if (g_actupdatemgr->GetUserID() != -1)
        return true;
    requestLogin();
    return false;
}

} // namespace ActionLibLogin
