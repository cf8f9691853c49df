#pragma once
// The loopback web service in a child process (see ChildService), sending a package file
// under a path as it reads it: the package costs the service no memory, and neither its
// bytes nor the service's work count as the client's. Made before the QCoreApplication.
//
//   const auto service = startPackageService("/bench/package.bin", packageFile);
//   if (service->port() <= 0) ...   // the service did not start

#include "ChildService.h"
#include "LoopbackWebService.h"

#include <memory>

inline std::unique_ptr<ChildService> startPackageService(const QString& path, const QString& packageFile)
{
    return std::make_unique<ChildService>([path, packageFile] {
        auto* web = new LoopbackWebService;
        web->mount("GET", path, [packageFile](const LoopbackWebService::Request&) {
            LoopbackWebService::Reply reply;
            reply.contentType = "application/octet-stream";
            reply.bodyFile = packageFile;
            return reply;
        });
        if (!web->start())
            return -1;
        web->setRequireValidKey(false);
        web->setRecording(false);
        return web->port();
    });
}
