/*
 * A process-wide logger. Every line goes to the debug output with its level. While file logging is
 * on, each line is also appended to nelvotron.log in the local log folder, with a timestamp. The
 * single instance reads the on/off switch from the ini configuration when it is first used. One
 * mutex covers both switching and writing, so a file being closed is never written to, and lines
 * from different threads stay whole.
 */
#include "NelvotronLog.h"

#include "CConfigs.h"
#include "CIniConfig.h"

#include <QDateTime>
#include <QDebug>
#include <QTextStream>

NelvotronLog::NelvotronLog()
{
    bool enabled = false;
    CIniConfig::getInstance()->getValueIsLogEnable(enabled);
    setFileLogging(enabled);
}

NelvotronLog* NelvotronLog::getInstance()
{
    static NelvotronLog log;
    return &log;
}

void NelvotronLog::setFileLogging(bool enabled)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_fileLogging = enabled;
    if (enabled && !m_file.isOpen()) {
        m_file.setFileName(CConfigs::getLocalLogDir() + QStringLiteral("/nelvotron.log"));
        // If the file cannot be opened, file logging stays off and lines only reach the debug
        // output.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            m_fileLogging = false;
    } else if (!enabled && m_file.isOpen()) {
        m_file.close();
    }
}

void NelvotronLog::printDebug(const QString& text) { write("DEBUG", text); }
void NelvotronLog::printError(const QString& text) { write("ERROR", text); }
void NelvotronLog::printInfo(const QString& text) { write("INFO", text); }

void NelvotronLog::write(const char* level, const QString& text)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    qDebug().noquote() << level << text;
    if (!m_fileLogging)
        return;
    QTextStream out(&m_file);
    out << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) << ' ' << level << ' ' << text << '\n';
    // Flushing each line while the lock is held puts it in the file before another thread can
    // write its own line.
    out.flush();
}
