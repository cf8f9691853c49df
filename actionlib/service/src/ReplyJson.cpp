#include "ReplyJson.h"

#include "CommonConstants.h"

#include <QDateTime>
#include <QJsonDocument>

#include <cstring>
#include <ctime>

namespace ReplyJson {

// The reply as the log shows it: its bytes up to the first NUL, read as Latin-1. (memchr:
// QByteArray::indexOf steps byte by byte through half a megabyte of list.)
QString replyText(const QByteArray& bytes)
{
    const void* zero = std::memchr(bytes.constData(), '\0', size_t(bytes.size()));
    const int length = zero ? int(static_cast<const char*>(zero) - bytes.constData()) : bytes.size();
    return QString::fromLatin1(bytes.constData(), length);
}

bool parseObject(const QByteArray& bytes, QJsonObject& object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    object = document.object();
    return true;
}

int number(const QJsonValue& value)
{
    return value.isDouble() ? value.toInt() : 0;
}

QString text(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

// Milliseconds since 1970 (UTC) as local "yyyy-MM-dd hh:mm:ss"; the seconds are taken as
// an unsigned 32-bit count, as the service's clients always have. Converted by the C
// library's local time (what QDateTime uses, without re-reading the zone and rebuilding the
// date for every action of a list) and written digit by digit.
QString dateText(const QJsonValue& value)
{
    const double ms = value.isDouble() ? value.toDouble() : 0.0;
    const quint32 seconds = quint32(quint64(qint64(ms / 1000.0)));
    const time_t when = time_t(seconds);
    tm local{};
    if (!localtime_r(&when, &local))
        return QDateTime::fromSecsSinceEpoch(qint64(seconds)).toString(NET_ACTION_DATE_FORMAT);
    char text[19];
    auto put = [&text](int at, int digits, int number) {
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            text[at + i] = char('0' + number % 10);
    };
    put(0, 4, local.tm_year + 1900);
    text[4] = '-';
    put(5, 2, local.tm_mon + 1);
    text[7] = '-';
    put(8, 2, local.tm_mday);
    text[10] = ' ';
    put(11, 2, local.tm_hour);
    text[13] = ':';
    put(14, 2, local.tm_min);
    text[16] = ':';
    put(17, 2, local.tm_sec);
    return QString::fromLatin1(text, 19);
}

} // namespace ReplyJson
