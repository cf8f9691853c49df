#pragma once
// Reading the web service's JSON replies, as every reply handler of the transport reads
// them: a value of the wrong type reads as 0 or the empty text.

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace ReplyJson {

// The reply as log text: its bytes up to the first NUL, read as Latin-1.
inline QString text(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

// The reply's top-level object; false when it does not parse or is no object.
inline bool parseObject(const QByteArray& bytes, QJsonObject& object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    object = document.object();
    return true;
}

// A JSON number as int; anything else 0.
inline int number(const QJsonValue& value)
{
    return value.isDouble() ? value.toInt() : 0;
}

// A JSON string; anything else the empty text.
inline QString string(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

// Milliseconds since 1970 (UTC) as local "yyyy-MM-dd hh:mm:ss"; the seconds are taken as
// an unsigned 32-bit count, as the service's clients always have.
inline QString dateText(const QJsonValue& value, const QString& format)
{
    const double ms = value.isDouble() ? value.toDouble() : 0.0;
    const quint32 seconds = quint32(quint64(qint64(ms / 1000.0)));
    return QDateTime::fromSecsSinceEpoch(qint64(seconds)).toString(format);
}

} // namespace ReplyJson
