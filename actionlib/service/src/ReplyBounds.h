#pragma once
// What every request of the web-service client asks of its answer, and how long it waits
// for one.
//
// Unless a request names the content codings it takes, Qt asks for gzip and deflate and
// inflates such a body by itself, before any byte limit of ours sees it: a reply of a few
// megabytes may inflate to gigabytes. So every request asks for the identity coding (an
// explicit Accept-Encoding turns Qt's inflation off), and an answer that comes encoded all
// the same is refused. A request that receives (or sends) nothing for the idle time fails
// as a network error does, and so does one that has not ended within the request time,
// however its answer trickles in.
//
// Qt's network thread reads an answer ahead of its reader without limit unless the reply
// has a read-buffer size; with one, it hands over no more until the reader has taken what
// it has, and stops reading once the reply is aborted. So every reply gets that size
// (bound()), and its reader takes the bytes as they arrive, refusing the reply (abort())
// as soon as they pass its limit.
//
// Handed over that way, a body crosses to its reader's thread a read-ahead at a time, each
// piece waiting on the reader: a picture of a megabyte takes twice as long as unbounded.
// A 200 answer that announces its length (no chunks, as it is) and whose length is within
// the request's maximum download buffer Qt's network thread reads instead straight into a
// buffer of that length, whatever the read-buffer size (Qt does so by itself up to 128 KiB).
// So a picture request raises that maximum to its limit (readWhole()): a picture within
// its limit arrives whole without waiting on its reader, and one without a length, or
// announcing more, keeps the read-ahead and is refused at its limit. That buffer is set
// aside at the headers, before its bytes arrive: the transport fetches only a few pictures
// at once (HttpTransfer::kPicturesAtOnce).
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

// Setting: how many milliseconds a request may take from start to end. Package downloads
// and uploads have none: a large package on a slow link must still get through.
extern const char* const REQUEST_TIMEOUT_KEY; // "Replies/requestTimeoutMs"
constexpr int kDefaultRequestTimeoutMs = 120000;
// The request time-out of the settings, in milliseconds.
int requestTimeoutMs();

// The most bytes Qt reads of an answer ahead of its reader.
constexpr qint64 kReadAheadBytes = 256 * 1024;

// Asks for the body as it is and ends the request after idleTimeoutMs without traffic
// (the reply then fails with QNetworkReply::OperationCanceledError).
void prepare(QNetworkRequest& request, int idleTimeoutMs);

// Lets an answer to the request that announces at most limit bytes be read whole at once,
// without waiting on its reader (see above); a longer one or one without a length is bound
// by kReadAheadBytes all the same.
void readWhole(QNetworkRequest& request, qint64 limit);

// Puts kReadAheadBytes in force for a reply just made by get() or post() (also after a
// redirect it follows), and, when requestTimeoutMs is positive, aborts the reply once that
// long has passed (it then fails with QNetworkReply::OperationCanceledError, and
// timedOut() tells it from other aborts).
void bound(QNetworkReply* reply, int requestTimeoutMs);
bool timedOut(const QNetworkReply* reply);

// The content coding the answer's body came in ("gzip", say); empty when it came as it is.
QByteArray contentCoding(const QNetworkReply* reply);
// The body length the answer announced; -1 when unknown (chunked, or re-encoded by Qt).
qint64 announcedLength(const QNetworkReply* reply);

} // namespace ReplyBounds
