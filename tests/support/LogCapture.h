#pragma once
// Every line written through Qt's message handler (NelvotronLog writes there too) while an
// instance lives, with its type. Lines from any thread are kept.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

class LogCapture
{
public:
    LogCapture() { s_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList lines()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        QStringList texts;
        for (const auto& line : s_lines)
            texts << line.second;
        return texts;
    }
    // The lines of one type (QtDebugMsg, QtCriticalMsg, ...).
    static QStringList lines(QtMsgType type)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        QStringList texts;
        for (const auto& line : s_lines)
            if (line.first == type)
                texts << line.second;
        return texts;
    }
    // The NelvotronLog debug lines, without their level word.
    static QStringList debugLog()
    {
        QStringList texts;
        for (const QString& line : lines(QtDebugMsg))
            if (line.startsWith(QLatin1String("DEBUG ")))
                texts << line.mid(6);
        return texts;
    }
    static void clear()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_lines.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        {
            std::lock_guard<std::mutex> lock(s_mutex);
            s_lines.append(qMakePair(type, text));
        }
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline QList<QPair<QtMsgType, QString>> s_lines;
};
