// CActUpdateMangr: the blocking queries - login, registration and an action's praise
// count. Each posts its JSON body through the synchronous requester and waits for the
// answer (GUI events keep running meanwhile). Nothing here is logged: the bodies carry the
// user's password.
#include "ActUpdateMangr.h"

#include "CommonConstants.h"
#include "GlobalConfig.h"
#include "RequestEnvelope.h"
#include "Util.h"

#include <json/json.h>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Posts body to path and parses the answer; false when the request failed or the answer
// is not JSON. The answer block is released in every case.
bool postAndParse(QtHttpOperSync* requester, const QString& path, const QString& body, Json::Value& answer)
{
    if (!requester)
        return false;
    const QString url = g_sServer + NET_PATH_VEX + path;
    const QByteArray utf8 = body.toUtf8();
    unsigned char* data = nullptr;
    long long length = 0;
    char errorText[255] = {0};
    if (!requester->ExecuteRequest(1, url, utf8.constData(), nullptr, nullptr, data, length, errorText))
        return false;
    // The answer block has no terminator of its own; the conversion reads up to one.
    const QByteArray text(reinterpret_cast<const char*>(data), int(length));
    std::free(data);
    const std::string local = Utf8ToAnsiEx(reinterpret_cast<const unsigned char*>(text.constData()), text.size());
    Json::Reader reader;
    return reader.parse(local, answer, true);
}

QString accountFragment(const QString& userName, const QString& password)
{
    return QStringLiteral("\"userName\":\"%1\",\"userPassword\":\"%2\"")
        .arg(RequestEnvelope::jsonEscaped(userName), RequestEnvelope::jsonEscaped(password));
}

// The lower-case "status" member as a boolean; false when the answer is no object or
// lacks it. (jsoncpp throws for conversions it does not know, and nothing here catches.)
bool statusOf(const Json::Value& answer)
{
    if (!answer.isObject() || !answer.isMember("status"))
        return false;
    const Json::Value& status = answer["status"];
    return status.isBool() ? status.asBool() : status.isNumeric() && status.asDouble() != 0.0;
}

// Whether the answer carries the service's verdict at all: a "status" that statusOf reads.
bool hasStatus(const Json::Value& answer)
{
    return answer.isObject() && answer.isMember("status")
        && (answer["status"].isBool() || answer["status"].isNumeric());
}

} // namespace

bool CActUpdateMangr::ActUserLogin(const QString& userName, const QString& password, int& userId)
{
    m_bAccountRefused = false;
    Json::Value answer;
    if (!postAndParse(m_pHttpOperSync, QStringLiteral("/user/login"),
                      RequestEnvelope::body({accountFragment(userName, password)}), answer)
        || answer.empty())
        return false;
    if (!statusOf(answer)) {
        m_bAccountRefused = hasStatus(answer);
        return false;
    }
    const Json::Value& models = answer["models"];
    if (models.isArray() && !models.empty() && models[0].isObject() && models[0].isMember("userId")
        && models[0]["userId"].isConvertibleTo(Json::intValue))
        userId = models[0]["userId"].asInt();
    return true;
}

bool CActUpdateMangr::ActUserReg(const QString& userName, const QString& password, int type)
{
    m_bAccountRefused = false;
    Json::Value answer;
    if (!postAndParse(m_pHttpOperSync, QStringLiteral("/user/register"),
                      RequestEnvelope::body({accountFragment(userName, password) + QStringLiteral(",\"type\":\"%1\"").arg(type)}),
                      answer)
        || answer.empty())
        return false;
    const bool registered = statusOf(answer);
    m_bAccountRefused = !registered && hasStatus(answer);
    return registered;
}

void CActUpdateMangr::CancelBlockingQuery()
{
    if (m_pHttpOperSync)
        m_pHttpOperSync->Cancel();
}

bool CActUpdateMangr::QueryActParise(int actionId, int& praiseCount)
{
    Json::Value answer;
    if (!postAndParse(m_pHttpOperSync, QStringLiteral("/action/detail"),
                      RequestEnvelope::body({actionId != -1 ? QStringLiteral("\"actionId\":\"%1\"").arg(actionId) : QString()}),
                      answer)
        || answer.empty())
        return false;
    if (!answer.isObject())
        return true;
    const Json::Value& models = answer["models"];
    if (models.isObject() && models.isMember("actionPraiseTime") && models["actionPraiseTime"].isNumeric()) {
        const double count = models["actionPraiseTime"].asDouble();
        if (std::isfinite(count) && count >= INT_MIN && count <= INT_MAX)
            praiseCount = int(count);
    }
    return true;
}
