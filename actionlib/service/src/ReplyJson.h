#pragma once
// Reading the web service's JSON replies, as every reply handler of the transport reads
// them: a value of the wrong type reads as 0 or the empty text.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace ReplyJson {

// The reply as the log shows it: its bytes up to the first NUL, read as Latin-1.
QString replyText(const QByteArray& bytes);
// The reply's top-level object; false when it does not parse or is no object.
bool parseObject(const QByteArray& bytes, QJsonObject& object);
// A JSON number as int; anything else 0.
int number(const QJsonValue& value);
// A JSON string; anything else the empty text.
QString text(const QJsonValue& value);
// Milliseconds since 1970 (UTC) as local "yyyy-MM-dd hh:mm:ss"; the seconds are taken as
// an unsigned 32-bit count, as the service's clients always have.
QString dateText(const QJsonValue& value);

} // namespace ReplyJson
