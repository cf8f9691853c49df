#pragma once
// How the login dialog checks a user name and password. The layer knows no web service of
// its own: the program hands it the check (the main window logs in with the web-service
// client), and without one the dialog says that logging in is not available.
#include "VEXLoginGlobal.h"

#include <QString>

#include <functional>

enum class LoginAnswer {
    Accepted,    // the service knows the user; userId is filled when it said
    Refused,     // the service's own verdict: no login
    Unreachable, // no usable answer from the service (none, an error, nonsense)
};

// Called on the GUI thread while the dialog waits. The password is the dialog's to pass on
// only: it is neither kept nor logged on either side.
using LoginAuthenticator =
    std::function<LoginAnswer(const QString& userName, const QString& password, int& userId)>;

// Ends the wait of a check that runs now: the user cancelled the login or closed its
// dialog. Called on the GUI thread from within the check; the check then returns at once,
// and its answer is not used.
using LoginCancel = std::function<void()>;

// Replaces the check and the way to end its wait; an empty check takes it away.
VEXLOGIN_EXPORT void SetLoginAuthenticator(LoginAuthenticator authenticator, LoginCancel cancel = {});
