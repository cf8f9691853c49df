#pragma once
// Commands of the shell that are declared and connected but not built yet leave one log
// line when they are reached, and do nothing else.
#include "NelvotronLog.h"

#include <QString>

inline void notAvailableYet(const char* what)
{
    NelvotronLog::getInstance()->printDebug(
        QStringLiteral("%1 is not available yet").arg(QLatin1String(what)));
}
