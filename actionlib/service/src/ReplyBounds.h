#pragma once
// What every request of the web-service client asks of its answer, and how long it waits
// for one.
//
// Unless a request names the content codings it takes, Qt asks for gzip and deflate and
// inflates such a body by itself, before any byte limit of ours sees it: a reply of a few
// megabytes may inflate to gigabytes. So every request asks for the identity coding (an
// explicit Accept-Encoding turns Qt's inflation off), and an answer that comes encoded all
// the same is refused. A request that receives (or sends) nothing for the idle time fails
// as a network error does.
#include <QByteArray>
#include <QtGlobal>

class QNetworkReply;
class QNetworkRequest;

namespace ReplyBounds {

// Setting: how many milliseconds a request may go without receiving or sending a byte.
extern const char* const IDLE_TIMEOUT_KEY; // "Replies/idleTimeoutMs"
constexpr int kDefaultIdleTimeoutMs = 30000;

// A positive whole number of the settings: the stored value, else the deployment default,
// else fallback.
qint64 positiveSetting(const char* key, qint64 fallback);
// The idle time-out of the settings, in milliseconds.
int idleTimeoutMs();

// Asks for the body as it is and ends the request after idleTimeoutMs without traffic
// (the reply then fails with QNetworkReply::OperationCanceledError).
void prepare(QNetworkRequest& request, int idleTimeoutMs);

// The content coding the answer's body came in ("gzip", say); empty when it came as it is.
QByteArray contentCoding(const QNetworkReply* reply);

} // namespace ReplyBounds
