#pragma once
// The addresses of the Help menu's commands. The hosts are settings (the user's
// "config.ini", else the deployment's "nelvotron-defaults.ini", group "Help"); the paths
// and queries are fixed. A language other than exactly "zh_CN" or "en", or a host that is
// not set, gives an empty address.
#include <QString>

namespace HelpAddresses {

// The user manual: a full web address ("<site><path>").
QString helpDocument(const QString& language);
// The video tutorials, without a scheme ("//<host><path>?<query>"); the caller gives it one.
QString videoTutorial(const QString& language);

// Setting keys of the hosts.
extern const char* const KEY_CHINESE_SITE;
extern const char* const KEY_ENGLISH_SITE;
extern const char* const KEY_TUTORIAL_HOST;

} // namespace HelpAddresses
