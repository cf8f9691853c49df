/*
 * Builds the Help menu's addresses by joining a host setting to a fixed path or query, chosen by
 * an exact match on the language. Each host comes from setting(), which takes the user's stored
 * value and falls back to the deployment default only when the stored value is empty.
 */
#include "HelpAddresses.h"

#include "CIniConfig.h"
#include "CommonConstants.h"

namespace HelpAddresses {

const char* const KEY_CHINESE_SITE = "Help/chineseSite";
const char* const KEY_ENGLISH_SITE = "Help/englishSite";
const char* const KEY_TUTORIAL_HOST = "Help/tutorialHost";

namespace {

QString setting(const char* key)
{
    CIniConfig* config = CIniConfig::getInstance();
    const QString stored = config->storedValue(QLatin1String(key));
    return stored.isEmpty() ? config->defaultValue(QLatin1String(key)) : stored;
}

// An empty host gives an empty result, so a caller never gets a bare path with nothing in front of
// it.
QString join(const QString& host, const char* path)
{
    return host.isEmpty() ? QString() : host + QLatin1String(path);
}

} // namespace

QString helpDocument(const QString& language)
{
    if (language == LANGUAGE_CHINESE_POSTFIX)
        return join(setting(KEY_CHINESE_SITE), "/upload/download/2016103121164738.pdf");
    if (language == LANGUAGE_ENGLISH_POSTFIX)
        return join(setting(KEY_ENGLISH_SITE), "/upload/download/nelvo1/PC%20software%20user%20manual_V3.1.pdf");
    return QString();
}

QString videoTutorial(const QString& language)
{
    // A network-path reference: once the scheme is set it reads "http://<host>/...". A bare
    // "<host>/..." would parse as a path and become "http:<host>/...", which no browser opens.
    const char* query = nullptr;
    if (language == LANGUAGE_CHINESE_POSTFIX)
        query = "/vex/system/introduction?systemLanguage=CN";
    else if (language == LANGUAGE_ENGLISH_POSTFIX)
        query = "/vex/system/introduction?systemLanguage=EN";
    // An unknown language returns here, before the host setting is read at all.
    if (!query)
        return QString();
    const QString host = setting(KEY_TUTORIAL_HOST);
    return host.isEmpty() ? QString() : QStringLiteral("//") + host + QLatin1String(query);
}

} // namespace HelpAddresses
