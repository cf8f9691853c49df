/*
 * Opens a URL with the desktop's handler unless a test has installed an answer, which then gets
 * every URL and decides the result.
 */
#include "CDesktopServices.h"

#include <QDesktopServices>

namespace {
CDesktopServices::UrlAnswer& urlAnswer()
{
    static CDesktopServices::UrlAnswer answer;
    return answer;
}
} // namespace

bool CDesktopServices::openUrl(const QUrl& url)
{
    // An empty answer is false here, so the system handler is used.
    if (urlAnswer())
        return urlAnswer()(url);
    return QDesktopServices::openUrl(url);
}

void CDesktopServices::setUrlAnswer(UrlAnswer answer)
{
    urlAnswer() = std::move(answer);
}
