#pragma once
// Starts the loopback web service for a benchmark, without recording its requests (a
// benchmark's thousands of requests would only fill memory), and points the client at it.
#include "CIniConfig.h"
#include "LoopbackWebService.h"

#include <cstdio>

inline bool startBenchService(LoopbackWebService& service)
{
    service.setRecording(false);
    if (!service.start()) {
        std::printf("cannot start the loopback service\n");
        return false;
    }
    CIniConfig::getInstance()->setValueServer(service.baseUrl());
    return true;
}
