#pragma once
// Reading the web service's JSON replies, as every reply handler of the transport reads
// them: a value of the wrong type reads as 0 or the empty text.

#include "ActItemData.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace ReplyJson {

// The reply as the log shows it: its bytes up to the first NUL, read as Latin-1, and at
// most the first kLoggedBytes of them (a list reply may run to megabytes).
constexpr int kLoggedBytes = 2048;
QString replyText(const QByteArray& bytes);
// The reply's top-level object; false when it does not parse or is no object.
bool parseObject(const QByteArray& bytes, QJsonObject& object);
// A JSON number as int; anything else, or a number outside the range of int, 0.
int number(const QJsonValue& value);
// A count: a JSON number above 0 truncated; anything else, or a number past the range of
// qint64, 0.
qint64 count(const QJsonValue& value);
// A JSON string; anything else the empty text.
QString text(const QJsonValue& value);
// Milliseconds since 1970 (UTC) as local "yyyy-MM-dd hh:mm:ss"; the seconds are taken as
// an unsigned 32-bit count, as the service's clients always have.
QString dateText(const QJsonValue& value);

// Fills item from one action object of a reply (absent keys leave fields as they are).
void readAction(const QJsonObject& object, ActItemData& item);

// A list reply: "totalPage", "count" and the actions of "models".
struct ActionList
{
    int totalPage = 0;
    bool hasCount = false;
    int count = 0;
    QList<ActItemData> actions; // the first maxActions action objects of "models"
    int ignored = 0;            // action objects beyond them
};
// False when the reply does not parse or is no object. Elements of "models" that are no
// objects are skipped; at most maxActions actions are read.
bool readActionList(const QByteArray& bytes, int maxActions, ActionList& list);

} // namespace ReplyJson
