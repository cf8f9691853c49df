#include "ReplyJson.h"

#include "CommonConstants.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>

namespace ReplyJson {

namespace {

// 2^63 is exact in a double; a value below it (and above -2^63) fits a signed 64-bit integer.
constexpr double kTwoTo63 = 9223372036854775808.0;

// A double truncated to a signed 64-bit integer; outside its range (no number a service
// means) it reads as 0, as a value of the wrong type does.
qint64 truncated(double d)
{
    return d > -kTwoTo63 && d < kTwoTo63 ? qint64(d) : 0;
}

} // namespace

// The reply as the log shows it. (memchr: QByteArray::indexOf steps byte by byte through
// half a megabyte of list.)
QString replyText(const QByteArray& bytes)
{
    const int shown = std::min(bytes.size(), kLoggedBytes);
    const void* zero = std::memchr(bytes.constData(), '\0', size_t(shown));
    const int length = zero ? int(static_cast<const char*>(zero) - bytes.constData()) : shown;
    QString text = QString::fromLatin1(bytes.constData(), length);
    if (!zero && bytes.size() > shown)
        text += QStringLiteral("... (%1 bytes in all)").arg(bytes.size());
    return text;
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
    if (!value.isDouble())
        return 0;
    // QJsonValue::toInt casts the double unchecked.
    const double d = value.toDouble();
    return d >= double(INT_MIN) && d <= double(INT_MAX) ? value.toInt() : 0;
}

qint64 count(const QJsonValue& value)
{
    // Counts are kept in a signed 64-bit field: a count past its range reads as 0 too.
    const double d = value.isDouble() ? value.toDouble() : 0.0;
    return d > 0 && d < kTwoTo63 ? qint64(d) : 0;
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
    const quint32 seconds = quint32(quint64(truncated(ms / 1000.0)));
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

namespace {

// The fields readAction fills, by the JSON key that carries each.
enum class ActionKey {
    SonType, Resource, Id, SchemeId, SchemeName, Name, Desciber, HeadUrl, ImagePath, VideoPath, Path, Time, Date,
    Size, DownloadTime, CommentTime, PraiseTime, BrowseTime, HotValue, User, Title, CollectTime, Status, UserId,
    UserName, UserImage
};

const QHash<QString, ActionKey>& actionKeys()
{
    static const QHash<QString, ActionKey> keys = {
        {NET_ACTION_TYPE, ActionKey::SonType},
        {NET_ACTION_RESOURCE, ActionKey::Resource},
        {NET_ACTION_ID, ActionKey::Id},
        {NET_SCHEME_ID, ActionKey::SchemeId},
        {NET_SCHEME_NAME, ActionKey::SchemeName},
        {NET_ACTION_NAME, ActionKey::Name},
        {NET_ACTION_DESCIBER, ActionKey::Desciber},
        {NET_ACTION_HEADURL, ActionKey::HeadUrl},
        {NET_ACTION_IMAGE_PATH, ActionKey::ImagePath},
        {NET_ACTION_VIDEO_PATH, ActionKey::VideoPath},
        {NET_ACTION_PATH, ActionKey::Path},
        {NET_ACTION_TIME, ActionKey::Time},
        {NET_ACTION_PUBLIC_DATE, ActionKey::Date},
        {NET_ACTION_SIZE, ActionKey::Size},
        {NET_ACTION_DOWNLOAD_TIME, ActionKey::DownloadTime},
        {NET_ACTION_COMMENT_TIME, ActionKey::CommentTime},
        {NET_ACTION_PRAISE_TIME, ActionKey::PraiseTime},
        {NET_ACTION_BROWN_TIME, ActionKey::BrowseTime},
        {NET_ACTION_HOT_VALUE, ActionKey::HotValue},
        {NET_ACTION_USER, ActionKey::User},
        {NET_ACTION_TITLE, ActionKey::Title},
        {NET_ACTION_COLLECT_TIME, ActionKey::CollectTime},
        {NET_ACTION_STATUS, ActionKey::Status},
        {NET_USER_ID, ActionKey::UserId},
        {NET_USER_NAME, ActionKey::UserName},
        {NET_USER_IMAGE, ActionKey::UserImage},
    };
    return keys;
}

} // namespace

void readAction(const QJsonObject& object, ActItemData& item)
{
    // One pass over the members: a lookup by key scans the object, and a list reply holds
    // a thousand objects of some twenty members each. Members the record does not know
    // are skipped; absent keys leave their fields as they are.
    const QHash<QString, ActionKey>& keys = actionKeys();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const auto key = keys.constFind(it.key());
        if (key == keys.constEnd())
            continue;
        const QJsonValue value = it.value();
        switch (key.value()) {
        case ActionKey::SonType: item.actionSonType = number(value); break;
        case ActionKey::Resource: item.actionResource = text(value).toInt(); break;
        case ActionKey::Id: item.actionId = number(value); break;
        case ActionKey::SchemeId: item.schemeId = number(value); break;
        case ActionKey::SchemeName: item.schemeName = text(value); break;
        case ActionKey::Name: item.actionName = text(value); break;
        case ActionKey::Desciber: item.actionDesciber = text(value); break;
        case ActionKey::HeadUrl: item.actionHeadUrl = text(value); break;
        case ActionKey::ImagePath: item.actionImagePath = text(value); break;
        case ActionKey::VideoPath: item.actionVideoPath = text(value); break;
        case ActionKey::Path: item.actionPath = text(value); break;
        case ActionKey::Time: {
            const double d = value.isDouble() ? value.toDouble() : 0.0;
            item.actionTime = d > 0 ? truncated(d) : 0;
            break;
        }
        case ActionKey::Date: item.actionDate = dateText(value); break;
        case ActionKey::Size: item.actionSize = truncated(text(value).toDouble()); break;
        case ActionKey::DownloadTime: item.actionDownloadTime = count(value); break;
        case ActionKey::CommentTime: item.actionCommentTime = count(value); break;
        case ActionKey::PraiseTime: item.actionPraiseTime = count(value); break;
        case ActionKey::BrowseTime: item.actionBrowseTime = count(value); break;
        case ActionKey::HotValue: item.hostSum = count(value); break;
        case ActionKey::User: item.actionUser = text(value); break;
        case ActionKey::Title: item.actionTitle = text(value); break;
        case ActionKey::CollectTime: item.actionCollectTime = count(value); break;
        case ActionKey::Status: item.actionStatus = number(value); break;
        case ActionKey::UserId: item.userId = number(value); break;
        case ActionKey::UserName: item.userName = text(value); break;
        case ActionKey::UserImage: item.userImage = text(value); break;
        }
    }
}

bool readActionList(const QByteArray& bytes, int maxActions, ActionList& list)
{
    QJsonObject reply;
    if (!parseObject(bytes, reply))
        return false;
    list.totalPage = number(reply.value(NET_ACTION_TOTALPAGE));
    list.hasCount = reply.contains(NET_TOTAL_RECORDS_COUNT);
    list.count = number(reply.value(NET_TOTAL_RECORDS_COUNT));
    const QJsonValue models = reply.value(NET_MODELS);
    if (!models.isArray())
        return true;
    for (const QJsonValue& element : models.toArray()) {
        if (!element.isObject())
            continue;
        if (list.actions.size() >= maxActions) {
            ++list.ignored;
            continue;
        }
        ActItemData item;
        readAction(element.toObject(), item);
        list.actions.append(item);
    }
    return true;
}

} // namespace ReplyJson
