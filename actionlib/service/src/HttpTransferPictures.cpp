// HttpTransfer: the pictures' turns, and one fetch for all who ask for a picture while it is
// on its way (worker thread).
#include "HttpTransfer.h"

#include "CConfigs.h"
#include "LocalFileName.h"
#include "NelvotronLog.h"
#include "ReplyBounds.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// Set on a picture reply: the file it is fetched into, the key of its askers.
const char* const kPictureTargetProperty = "nelvoPictureTarget";

// What Qt opens its connections to: scheme, host and port.
QString hostOf(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return QStringLiteral("%1://%2:%3")
        .arg(scheme, address.host().toLower())
        .arg(address.port(scheme == QLatin1String("https") ? 443 : 80));
}

} // namespace

void HttpTransfer::requestNetworkImage(const QString& url, const QString& folder,
                                       const QMap<int, QVariant>& attributes)
{
    if (m_shutdown.ending())
        return;
    if (url.isEmpty())
        return;
    const QString target = CConfigs::getFilePath(folder, localFileNameForUrl(url));
    if (QFileInfo::exists(target))
        return;
    const QUrl address(url, QUrl::TolerantMode);
    if (!isFetchableUrl(address)) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("requestNetworkImage: refused an address that is not http or https"));
        return;
    }
    const WaitingPicture picture{url, target, attributes, hostOf(address)};
    auto asked = m_pictureAskers.find(target);
    if (asked != m_pictureAskers.end()) {
        asked.value().append(picture);
        return;
    }
    m_pictureAskers.insert(target, {});
    if (m_nPicturesOpen >= kPicturesAtOnce || m_picturesOpenByHost.value(picture.host) >= kPicturesPerHost) {
        m_waitingPictures.append(picture);
        return;
    }
    startPicture(picture);
}

void HttpTransfer::startPicture(const WaitingPicture& picture)
{
    if (!m_pNetworkManager)
        OnInit();
    QNetworkRequest request(QUrl(picture.url, QUrl::TolerantMode));
    // An image may move to another host, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    ReplyBounds::prepare(request, m_nIdleTimeoutMs);
    ReplyBounds::readWhole(request, m_nPictureReplyLimit);
    for (auto it = picture.attributes.constBegin(); it != picture.attributes.constEnd(); ++it)
        request.setAttribute(QNetworkRequest::Attribute(it.key()), it.value());
    QNetworkReply* reply = m_pNetworkManager->get(request);
    reply->setProperty(kPictureTargetProperty, picture.target);
    const QString host = picture.host;
    ++m_nPicturesOpen;
    ++m_picturesOpenByHost[host];
    // A shutdown disconnects its replies from the transport before they go.
    connect(reply, &QObject::destroyed, this, [this, host] { endPictureTurn(host); });
    ReplyBounds::bound(reply, m_nRequestTimeoutMs);
    connectDownloadReply(reply);
}

void HttpTransfer::endPictureTurn(const QString& host)
{
    --m_nPicturesOpen;
    auto open = m_picturesOpenByHost.find(host);
    if (open != m_picturesOpenByHost.end() && --open.value() <= 0)
        m_picturesOpenByHost.erase(open);
    for (int i = 0; i < m_waitingPictures.size() && m_nPicturesOpen < kPicturesAtOnce;) {
        if (m_picturesOpenByHost.value(m_waitingPictures.at(i).host) >= kPicturesPerHost) {
            ++i;
            continue;
        }
        const WaitingPicture next = m_waitingPictures.takeAt(i);
        // Asked again: the transport may be ending, or the file have come meanwhile.
        if (m_shutdown.ending() || QFileInfo::exists(next.target)) {
            m_pictureAskers.remove(next.target);
            continue;
        }
        startPicture(next);
    }
}

void HttpTransfer::failPictureAskers(QNetworkReply* reply)
{
    const QString target = reply->property(kPictureTargetProperty).toString();
    if (target.isEmpty())
        return;
    const QList<WaitingPicture> askers = m_pictureAskers.take(target);
    for (const WaitingPicture& asker : askers) {
        if (asker.attributes.value(eAttrRequestType).toString() == QLatin1String("HttpRequestPreviewImage"))
            reportPreviewFailed(asker.attributes.value(eAttrRequestId).toInt(),
                                asker.attributes.value(eAttrActionId).toInt());
    }
}

void HttpTransfer::answerPictureAskers(QNetworkReply* reply, const QByteArray& bytes)
{
    const QString target = reply->property(kPictureTargetProperty).toString();
    if (target.isEmpty())
        return;
    // Answered: a later asker finds the file, or fetches it anew should it not be stored.
    reply->setProperty(kPictureTargetProperty, QVariant());
    const QList<WaitingPicture> askers = m_pictureAskers.take(target);
    for (const WaitingPicture& asker : askers) {
        QNetworkRequest request(QUrl(asker.url, QUrl::TolerantMode));
        for (auto it = asker.attributes.constBegin(); it != asker.attributes.constEnd(); ++it)
            request.setAttribute(QNetworkRequest::Attribute(it.key()), it.value());
        dispatchAnswer(request, bytes);
    }
}
