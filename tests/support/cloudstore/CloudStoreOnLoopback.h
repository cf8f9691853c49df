#pragma once
// Mounts a cloud store on the loopback web service, so that one server plays both the web
// service and the object store: the store's POST routes go to the store, and each object
// it makes is published as a file the service serves at "/<key>" (its public URL).
// Link nelvo_loopback with nelvo_cloudstore to use it.
#include "CIniConfig.h"
#include "CloudStore.h"
#include "LoopbackWebService.h"
#include "QiniuUploadHandle.h"

inline void mountCloudStore(LoopbackWebService& service, CloudStore& store)
{
    const auto handler = [&store](const LoopbackWebService::Request& request) {
        CloudStore::Answer answer;
        store.answer(request.method.toStdString(), request.path.toStdString(),
                     request.header("Authorization").toStdString(), request.body.toStdString(), answer);
        LoopbackWebService::Reply reply;
        reply.status = answer.status;
        reply.body = QByteArray::fromStdString(answer.body);
        reply.contentType = QByteArray::fromStdString(answer.contentType);
        return reply;
    };
    service.mount("POST", QStringLiteral("/mkblk/*"), handler);
    service.mount("POST", QStringLiteral("/mkfile/*"), handler);
    service.mount("POST", QStringLiteral("/batch"), handler);
    store.setPublisher([&service](const std::string& key, const std::string& bytes) {
        service.serveFile(QLatin1Char('/') + QString::fromStdString(key), QByteArray::fromStdString(bytes));
    });
}

// Points the cloud handle's settings at the store mounted on service: uploads go to the
// service, public URLs name its address, and the account keys are those the store checks.
inline void useCloudStoreSettings(const LoopbackWebService& service, const QString& accessKey, const QString& secretKey)
{
    CIniConfig* config = CIniConfig::getInstance();
    config->storeValue(QLatin1String(CQiniuUpoadHandle::SETTING_ACCESS_KEY), accessKey);
    config->storeValue(QLatin1String(CQiniuUpoadHandle::SETTING_SECRET_KEY), secretKey);
    config->storeValue(QLatin1String(CQiniuUpoadHandle::SETTING_UPLOAD_HOST), service.baseUrl());
    config->storeValue(QLatin1String(CQiniuUpoadHandle::SETTING_VIDEO_HOST),
                       QStringLiteral("127.0.0.1:%1").arg(service.port()));
}
