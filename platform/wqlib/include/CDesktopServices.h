#pragma once
#include "wqlib_global.h"

// Hands addresses to the desktop: a folder or a file opens in the user's file browser or
// its program. A program does it for real; a test installs an answer that takes the
// address instead, so no outside program starts.
#include <QUrl>

#include <functional>

class WQLIB_EXPORT CDesktopServices
{
public:
    // Takes the address; returns whether it was opened.
    using UrlAnswer = std::function<bool(const QUrl& url)>;

    // QDesktopServices::openUrl, or the installed answer.
    static bool openUrl(const QUrl& url);
    // An empty function restores the real behaviour.
    static void setUrlAnswer(UrlAnswer answer);
};
