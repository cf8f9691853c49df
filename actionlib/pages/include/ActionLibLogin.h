#pragma once
// The pages' login gate. Pages never log in themselves: they ask the main window, which
// answers NOTIFY_MSG_LOGIN_REQUEST on the observer bus with its login dialog, at once and
// on the caller's thread, so a caller may look at the user id again right after asking.

namespace ActionLibLogin {

// Posts the login request (context, wParam and lParam 0).
void requestLogin();
// True while the web-service client has a logged-in user (a user id other than -1);
// otherwise asks for a login and returns false. False without a client.
bool ensureLoggedIn();

} // namespace ActionLibLogin
