// CActItemDataHandle: an action record as upload form fields.
#include "ActItemDataHandle.h"

#include "CommonConstants.h"

namespace {

// The web service has no name for the record's local identity; this key carries it.
const QString kLocalIdentityKey = QStringLiteral("strUndefindNetActKey");

void putText(MapStringDataType& fields, const QString& key, const QString& value)
{
    if (!value.isEmpty())
        fields.insert(key, value.toUtf8());
}

void putSigned(MapStringDataType& fields, const QString& key, qint64 value)
{
    if (value != 0)
        fields.insert(key, QByteArray::number(value));
}

// Counters go out as unsigned numbers.
void putUnsigned(MapStringDataType& fields, const QString& key, qint64 value)
{
    if (value != 0)
        fields.insert(key, QByteArray::number(static_cast<quint64>(value)));
}

} // namespace

void CActItemDataHandle::ActItemDataToMapStrType(const ActItemData& item, MapStringDataType& fields)
{
    fields.clear();
    // The order matters: the local path and the downloaded bytes, written last, replace the
    // guid and the download count under the same keys.
    putText(fields, kLocalIdentityKey, item.guid);
    putSigned(fields, NET_SCHEME_ID, item.schemeId);
    putText(fields, NET_SCHEME_NAME, item.schemeName);
    putSigned(fields, NET_ACTION_ID, item.actionId);
    putUnsigned(fields, NET_ACTION_BROWN_TIME, item.actionBrowseTime);
    putSigned(fields, NET_ACTION_ORIGINAL_ID, item.actionOriginalId);
    putText(fields, NET_ACTION_HEADURL, item.actionHeadUrl);
    putText(fields, NET_ACTION_IMAGE_PATH, item.actionImagePath);
    putText(fields, NET_ACTION_VIDEO_PATH, item.actionVideoPath);
    putText(fields, NET_ACTION_NAME, item.actionName);
    putText(fields, NET_ACTION_DESCIBER, item.actionDesciber);
    putText(fields, NET_ACTION_PUBLIC_DATE, item.actionDate);
    putSigned(fields, NET_ACTION_TYPE, item.actionSonType);
    putSigned(fields, NET_ACTION_TIME, item.actionTime);
    putUnsigned(fields, NET_ACTION_DOWNLOAD_TIME, item.actionDownloadTime);
    putUnsigned(fields, NET_ACTION_COMMENT_TIME, item.actionCommentTime);
    putUnsigned(fields, NET_ACTION_PRAISE_TIME, item.actionPraiseTime);
    putUnsigned(fields, NET_ACTION_COLLECT_TIME, item.actionCollectTime);
    putUnsigned(fields, NET_ACTION_HOT_VALUE, item.hostSum);
    putSigned(fields, NET_ACTION_STATUS, item.actionStatus);
    putText(fields, NET_ACTION_USER, item.actionUser);
    putText(fields, NET_ACTION_TITLE, item.actionTitle);
    putText(fields, kLocalIdentityKey, item.localPath);
    putUnsigned(fields, NET_ACTION_DOWNLOAD_TIME, item.hasDownloaded);
}
