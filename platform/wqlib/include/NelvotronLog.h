#pragma once
#include "wqlib_global.h"

#include <QFile>
#include <QString>

#include <mutex>

// The program's logger. Every line goes to Qt's debug output; when the INI log switch is
// on, it is also appended to "nelvotron.log" in the local log folder. Thread-safe.
class WQLIB_EXPORT NelvotronLog
{
public:
    static NelvotronLog* getInstance();

    void printDebug(const QString& text);
    void printError(const QString& text);
    void printInfo(const QString& text);

    // Switches writing to the log file on or off (the INI switch is read at first use).
    void setFileLogging(bool enabled);

private:
    NelvotronLog();
    void write(const char* level, const QString& text);

    // A standard mutex: worker threads log too, and ThreadSanitizer sees its ordering (a
    // QMutex is invisible to it).
    std::mutex m_mutex;
    bool m_fileLogging = false;
    QFile m_file;
};
