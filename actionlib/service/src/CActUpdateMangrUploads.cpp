// CActUpdateMangr: uploads. Packages, images and an action's information go to the web
// service as multipart forms through the transport; description videos go to the cloud
// object store through CQiniuUpoadHandle; zipFiles packs the files of a package.
#include "ActUpdateMangr.h"

#include "ActItemDataHandle.h"
#include "CommonConstants.h"
#include "FileDirHandle.h"
#include "GlobalConfig.h"
#include "HttpTransfer.h"
#include "NelvotronLog.h"
#include "QiniuUploadHandle.h"
#include "ZipFunctions.h"

namespace {

// Both image kinds are posted to the same address; they differ only in this request type and in
// the imageType field.
const QString kUploadFileType = QStringLiteral("HttpRequestUploadActionFile");
const QString kUploadInfoType = QStringLiteral("HttpRequestUploadActionInfo");
const QString kUploadHeadImageType = QStringLiteral("HttpRequestUploadActionHeadImg");
const QString kUploadDescImageType = QStringLiteral("HttpRequestUploadActionDescImg");
const QString kFileField = QStringLiteral("file");
const QString kImageTypeField = QStringLiteral("imageType");

// Joins the global server address, the shared path prefix and the given path in that order, with
// nothing added between them. Every path passed here starts with a slash, so "/action/uploadImage"
// is appended to the prefix as it is.
QString serviceUrl(const QString& path)
{
    return g_sServer + NET_PATH_VEX + path;
}

// The file packed as the transport unpacks it (name and content). A file that cannot be
// read is left out: the service still gets the other fields and answers for itself.
void putFile(MapStringDataType& fields, const QString& path)
{
    QByteArray record;
    // Removing the key on a failed read means the map never keeps a file record that an earlier
    // put left under the same field.
    if (CFileDirHandle::getFileByteArrayForUpload(path, record))
        fields.insert(kFileField, record);
    else
        fields.remove(kFileField);
}

// Any value other than the two image kinds gives an empty request type. It is handed to the
// transport unchanged.
QString imageRequestType(emUploadFileType type)
{
    switch (type) {
    case eUploadHeadImg: return kUploadHeadImageType;
    case eUploadDescImg: return kUploadDescImageType;
    }
    return QString();
}

} // namespace

// The package goes to the same address as UploadActionFile, but with every field that
// ActItemDataToMapStrType derives from the item. The transport is given the item's original id as
// the action id.
int CActUpdateMangr::saveFileActInfoToServer(const QString& zipPath, const ActItemData& item, int userId,
                                             int previousId)
{
    MapStringDataType fields;
    CActItemDataHandle::ActItemDataToMapStrType(item, fields);
    putFile(fields, zipPath);
    fields.insert(NET_ACTION_USER_ID, QByteArray::number(userId));
    // The transport's return value is passed straight back to the caller as this method's result.
    return m_pHttpTransfer->postUploadData(kUploadFileType, serviceUrl(QStringLiteral("/createaction/upload")), fields,
                                           item.actionOriginalId, userId, previousId);
}

// Unlike saveFileActInfoToServer, this sends only the file, the user and the action id, with no
// fields from an item.
int CActUpdateMangr::UploadActionFile(const QString& zipPath, qlonglong actionId, int userId, int previousId)
{
    MapStringDataType fields;
    putFile(fields, zipPath);
    fields.insert(NET_ACTION_USER_ID, QByteArray::number(userId));
    fields.insert(NET_ACTION_ORIGINAL_ID, QByteArray::number(actionId));
    return m_pHttpTransfer->postUploadData(kUploadFileType, serviceUrl(QStringLiteral("/createaction/upload")), fields,
                                           actionId, userId, previousId);
}

int CActUpdateMangr::UploadActionInfo(const ActItemData& item, const QString& coverUrl, const QString& descriptionUrl,
                                      qlonglong actionId, int userId, int previousId)
{
    // Every field goes, empty texts and zeros included: the service takes the whole set.
    MapStringDataType fields;
    fields.insert(NET_ACTION_USER_ID, QByteArray::number(userId));
    fields.insert(NET_ACTION_ORIGINAL_ID, QByteArray::number(actionId));
    fields.insert(NET_SCHEME_ID, QByteArray::number(item.schemeId));
    fields.insert(NET_SCHEME_NAME, item.schemeName.toUtf8());
    fields.insert(NET_ACTION_NAME, item.actionName.toUtf8());
    fields.insert(NET_ACTION_TYPE, QByteArray::number(item.actionSonType));
    fields.insert(NET_ACTION_DESCIBER, item.actionDesciber.toUtf8());
    fields.insert(NET_ACTION_HEADURL, coverUrl.toUtf8());
    fields.insert(NET_ACTION_IMAGE_PATH, descriptionUrl.toUtf8());
    fields.insert(NET_ACTION_VIDEO_PATH, item.actionVideoPath.toUtf8());
    fields.insert(NET_ACTION_SIZE, QByteArray::number(item.actionSize));
    fields.insert(NET_ACTION_TIME, QByteArray::number(item.actionTime));
    // The information goes to its own address under its own request type, separate from the
    // package and image uploads.
    return m_pHttpTransfer->postUploadData(kUploadInfoType, serviceUrl(QStringLiteral("/action/uploadActionFromPC")),
                                           fields, actionId, userId, previousId);
}

int CActUpdateMangr::UploadActionImage(emUploadFileType type, const QString& imagePath, qlonglong actionId,
                                       int userId, int previousId)
{
    MapStringDataType fields;
    putFile(fields, imagePath);
    fields.insert(NET_ACTION_USER_ID, QByteArray::number(userId));
    fields.insert(NET_ACTION_ORIGINAL_ID, QByteArray::number(actionId));
    // The image kind is sent as the integer value of its enum, next to the file, the user and the
    // action id.
    fields.insert(kImageTypeField, QByteArray::number(static_cast<int>(type)));
    return m_pHttpTransfer->postUploadData(imageRequestType(type), serviceUrl(QStringLiteral("/action/uploadImage")),
                                           fields, actionId, userId, previousId);
}

int CActUpdateMangr::UploadActionDescVideo(const QString& videoPath, qlonglong actionId, int userId, int,
                                           QString& videoUrl, INotify* receiver)
{
    NelvotronLog::getInstance()->printDebug(QStringLiteral("CActUpdateMangr::UploadActionDescVideo"));
    // The address is cleared first, so the early return below leaves the caller an empty address
    // rather than one from an earlier call.
    videoUrl.clear();
    // The bucket name is first created from the action, the user and the file, then read back by
    // file and user. That gives the scope whose download address is requested.
    CQiniuUpoadHandle::createBucketName(static_cast<unsigned long long>(actionId), userId, videoPath);
    const QString scope = CQiniuUpoadHandle::getBucketName(videoPath, userId);
    QString url;
    CQiniuUpoadHandle::getQiniuDownloadURL(scope, nullptr, QString(), url);
    if (url.isEmpty()) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("UploadActionDescVideo: get Null video Url from qiniu"));
        return -1;
    }
    // The caller sends the address with the action's information while the upload runs.
    videoUrl = url;
    // The previous upload id goes in and the returned id replaces it; that same id is also this
    // method's result.
    m_nVideoUploadID = CQiniuUpoadHandle::getInstance().uploadFile(videoPath, userId, m_nVideoUploadID, receiver);
    return m_nVideoUploadID;
}

bool CActUpdateMangr::zipFiles(const std::vector<QString>& files, const QString& zipPath)
{
    // This only forwards to ZipFile, and ZipFile's result is returned unchanged.
    return ZipFile(files, zipPath);
}
