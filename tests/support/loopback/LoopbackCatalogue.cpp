/*
 * Answers the web service's JSON endpoints from in-memory state. answer() picks a handler by path
 * and hands it either the parsed JSON body or, for uploads, the multipart form with its file
 * names; it fills a status and a compact JSON reply. The handlers read and change the catalogue's
 * members (actions, favourites, comments, users, uploads, published files), so a shared action, a
 * comment or a favourite shows up in later list, detail or comment queries. Replies are built on
 * result(): an "info" code, "0000" for success and other codes for refusals, plus a models value.
 */
#include "LoopbackCatalogue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Compact output: no indentation or line breaks in any reply body.
QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// models is inserted unless it is Undefined; handlers pass an array, or a single object for a
// detail.
QJsonObject result(const QString& info, const QJsonValue& models = QJsonValue())
{
    QJsonObject object{{QStringLiteral("info"), info}};
    if (!models.isUndefined())
        object.insert(QStringLiteral("models"), models);
    return object;
}

// Sort key for listReply, which accepts numbers or numeric strings; a missing key or a non-numeric
// string counts as 0.
double number(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString().toDouble() : value.toDouble();
}

} // namespace

// Clients send ids both as JSON numbers and as strings, so "12" and 12 both give 12. A missing
// key, a bool or a string that is not a whole number ("1.5", "3,4") gives fallback.
int LoopbackCatalogue::intValue(const QJsonObject& object, const QString& key, int fallback)
{
    const QJsonValue value = object.value(key);
    if (value.isString()) {
        bool ok = false;
        const int parsed = value.toString().toInt(&ok);
        return ok ? parsed : fallback;
    }
    return value.isDouble() ? value.toInt() : fallback;
}

// The pointer points into actions, so use it before actions is next changed (upload, delete,
// download or praise).
const QJsonObject* LoopbackCatalogue::findAction(int actionId) const
{
    for (const QJsonObject& action : actions) {
        if (action.value(QStringLiteral("actionId")).toInt() == actionId)
            return &action;
    }
    return nullptr;
}

// Filters, sorts and pages the actions. An empty actionResource, an actionSonType of 0 or an
// actionUser of 0 or less means no filter on that field.
QByteArray LoopbackCatalogue::listReply(const QString& path, const QJsonObject& body) const
{
    QList<QJsonObject> matching;
    const QString resource = body.value(QStringLiteral("actionResource")).toString();
    const int type = intValue(body, QStringLiteral("actionSonType"), 0);
    const int user = intValue(body, QStringLiteral("actionUser"), 0);
    for (const QJsonObject& action : actions) {
        if (!resource.isEmpty() && action.value(QStringLiteral("actionResource")).toString() != resource)
            continue;
        if (type != 0 && action.value(QStringLiteral("actionSonType")).toInt() != type)
            continue;
        // Actions keep actionUser as a string, so the number from the request is compared as its
        // decimal text.
        if (user > 0 && action.value(QStringLiteral("actionUser")).toString() != QString::number(user))
            continue;
        matching << action;
    }
    QString order = QStringLiteral("actionDate");
    if (path.endsWith(QLatin1String("Host")))
        order = QStringLiteral("hostSum");
    else if (path.endsWith(QLatin1String("Comment")))
        order = QStringLiteral("actionCommentTime");
    // Descending, newest or highest first. Stable, so ties keep their insertion order.
    std::stable_sort(matching.begin(), matching.end(), [&order](const QJsonObject& a, const QJsonObject& b) {
        return number(a, order) > number(b, order);
    });
    const int page = std::max(1, intValue(body, QStringLiteral("page"), 1));
    const int pageSize = intValue(body, QStringLiteral("pageSize"), -1);
    // A missing or non-positive pageSize puts everything on one page. With no matches, size is
    // still 1 and totalPage comes out 0.
    const int size = pageSize > 0 ? pageSize : std::max(1, int(matching.size()));
    const int totalPage = (int(matching.size()) + size - 1) / size;
    QJsonArray models;
    // Example: 23 matches, pageSize 10, page 3 gives totalPage (23+9)/10 = 3 and indices 20..22. A
    // page past the last gives empty models with the same totalPage.
    for (int i = (page - 1) * size; i < std::min(int(matching.size()), page * size); ++i)
        models.append(matching.at(i));
    QJsonObject reply = result(QStringLiteral("0000"), models);
    reply.insert(QStringLiteral("totalPage"), totalPage);
    reply.insert(QStringLiteral("count"), int(matching.size()));
    return json(reply);
}

// A user with no favourites gets an empty list.
QByteArray LoopbackCatalogue::favouritesReply(const QJsonObject& body) const
{
    const int user = intValue(body, QStringLiteral("collectUserId"), -1);
    const QList<int> ids = favourites.value(user);
    // With collectRelationId the reply is a membership test: models holds one entry if that action
    // is a favourite, otherwise it is empty.
    if (body.contains(QStringLiteral("collectRelationId"))) {
        // Whether one action is a favourite.
        const int actionId = intValue(body, QStringLiteral("collectRelationId"), -1);
        QJsonArray models;
        if (ids.contains(actionId))
            models.append(QJsonObject{{QStringLiteral("collectRelationId"), actionId}});
        return json(result(QStringLiteral("0000"), models));
    }
    QJsonArray models;
    for (int id : ids) {
        QJsonObject entry{{QStringLiteral("collectRelationId"), id}};
        // A favourite whose action was deleted is still listed, without actionInfo.
        if (const QJsonObject* action = findAction(id))
            entry.insert(QStringLiteral("actionInfo"), *action);
        models.append(entry);
    }
    return json(result(QStringLiteral("0000"), models));
}

// Records every upload in uploads. A "file" part is published under "/uploads/<n>-<base name>",
// where n is the count of earlier uploads. Example: the third upload of "dir/a.png" becomes
// "2-a.png", so equal names do not collide. The file is also written to uploadFolder when that is
// set.
QByteArray LoopbackCatalogue::uploadReply(const QString& path, const QMap<QString, QByteArray>& form,
                                          const QMap<QString, QString>& fileNames)
{
    QJsonObject fields;
    for (auto it = form.constBegin(); it != form.constEnd(); ++it) {
        if (!fileNames.contains(it.key()))
            fields.insert(it.key(), QString::fromUtf8(it.value()));
    }
    QString storedName;
    if (fileNames.contains(QStringLiteral("file"))) {
        // Only the base name of the client's file name is kept, so a path in it does not choose
        // the folder.
        storedName = QStringLiteral("%1-%2").arg(uploads.size()).arg(QFileInfo(fileNames.value("file")).fileName());
        fields.insert(QStringLiteral("fileName"), fileNames.value(QStringLiteral("file")));
        if (!uploadFolder.isEmpty()) {
            QDir().mkpath(uploadFolder);
            QFile file(QDir(uploadFolder).filePath(storedName));
            if (file.open(QIODevice::WriteOnly))
                file.write(form.value(QStringLiteral("file")));
        }
    }
    fields.insert(QStringLiteral("path"), path);
    uploads << fields;
    // Pictures and packages are published as the real service does: under an absolute
    // address that it serves.
    const QString published = QStringLiteral("/uploads/") + storedName;
    const QString originalId = QString::fromUtf8(form.value(QStringLiteral("actionOriginalId")));
    if (!storedName.isEmpty())
        uploadedFiles.insert(published, form.value(QStringLiteral("file")));
    // A package is remembered under actionOriginalId. A later uploadActionFromPC with the same id
    // gets it as actionPath, so the package must come first.
    if (!storedName.isEmpty() && path.endsWith(QLatin1String("/createaction/upload")))
        uploadedPackages.insert(originalId, published);
    // Image uploads answer with the absolute address and take no action id.
    if (path.endsWith(QLatin1String("/uploadImage"))) {
        const QString address = publicBase + published;
        return json(result(QStringLiteral("0000"),
                           QJsonObject{{QStringLiteral("imageType"), QString::fromUtf8(form.value("imageType"))},
                                       {QStringLiteral("imageUrl"), address}}));
    }
    // Every other upload, createaction/upload included, takes a fresh id, even if no action is
    // added for it.
    const int id = nextActionId++;
    if (path.endsWith(QLatin1String("/uploadActionFromPC"))) {
        // A shared action is listed among its user's own uploads from now on.
        const QString user = QString::fromUtf8(form.value(QStringLiteral("actionUserId")));
        const QString name = QString::fromUtf8(form.value(QStringLiteral("actionName")));
        // The action is stored the way list queries expect: actionUser as text, to match
        // listReply's comparison, and actionDate in milliseconds, so the newest sorts first.
        actions << QJsonObject{
            {QStringLiteral("actionId"), id},
            {QStringLiteral("actionResource"), QStringLiteral("1")},
            {QStringLiteral("actionSonType"), intValue(fields, QStringLiteral("actionSonType"))},
            {QStringLiteral("actionName"), name},
            {QStringLiteral("actionTitle"), name},
            {QStringLiteral("actionDesciber"), QString::fromUtf8(form.value(QStringLiteral("actionDesciber")))},
            {QStringLiteral("actionHeadUrl"), QString::fromUtf8(form.value(QStringLiteral("actionHeadUrl")))},
            {QStringLiteral("actionImagePath"), QString::fromUtf8(form.value(QStringLiteral("actionImagePath")))},
            {QStringLiteral("actionVideoPath"), QString::fromUtf8(form.value(QStringLiteral("actionVideoPath")))},
            {QStringLiteral("actionSize"), QString::fromUtf8(form.value(QStringLiteral("actionSize")))},
            {QStringLiteral("actionPath"),
             uploadedPackages.contains(originalId) ? publicBase + uploadedPackages.value(originalId) : QString()},
            {QStringLiteral("actionTime"), intValue(fields, QStringLiteral("actionTime"))},
            {QStringLiteral("actionDate"), double(QDateTime::currentMSecsSinceEpoch())},
            {QStringLiteral("actionStatus"), 0},
            {QStringLiteral("actionUser"), user},
            {QStringLiteral("userId"), user.toInt()},
        };
    }
    return json(result(QStringLiteral("0000"), QJsonObject{{QStringLiteral("actionId"), id}}));
}

// Status is always 200. Refusals are told by the info or status field in the body. False means the
// path is none of the catalogue's, and reply is left untouched.
bool LoopbackCatalogue::answer(const QString& path, const QJsonObject& body, const QMap<QString, QByteArray>& form,
                               const QMap<QString, QString>& fileNames, int& status, QByteArray& reply)
{
    status = 200;
    // A prefix match, so the suffix (…Host, …Comment) can pick listReply's sort order.
    if (path.startsWith(QLatin1String("/vex/action/getListByPage"))) {
        reply = listReply(path, body);
    } else if (path == QLatin1String("/vex/recommend/find")) {
        QJsonArray models;
        for (const QJsonObject& banner : banners)
            models.append(banner);
        reply = json(result(QStringLiteral("0000"), models));
    } else if (path == QLatin1String("/vex/action/getScheme")) {
        QJsonArray info;
        for (const QJsonObject& scheme : schemes)
            info.append(scheme);
        reply = json(result(QStringLiteral("0000"), QJsonObject{{QStringLiteral("schemeInfo"), info}}));
    } else if (path == QLatin1String("/vex/action/host")) {
        QJsonArray models;
        for (const QJsonObject& row : ranking)
            models.append(row);
        QJsonObject object = result(QStringLiteral("0000"), models);
        object.insert(QStringLiteral("Status"), true);
        reply = json(object);
    } else if (path == QLatin1String("/vex/comment/findNew")) {
        const QList<QJsonObject> list = comments.value(intValue(body, QStringLiteral("actionId"), -1));
        const int page = std::max(1, intValue(body, QStringLiteral("page"), 1));
        const int size = 10;
        QJsonArray models;
        for (int i = (page - 1) * size; i < std::min(int(list.size()), page * size); ++i)
            models.append(list.at(i));
        QJsonObject object = result(QStringLiteral("0000"), models);
        object.insert(QStringLiteral("count"), int(list.size()));
        object.insert(QStringLiteral("totalPage"), (int(list.size()) + size - 1) / size);
        reply = json(object);
    } else if (path == QLatin1String("/vex/comment/addNew")) {
        const int actionId = intValue(body, QStringLiteral("actionId"), -1);
        const int userId = intValue(body, QStringLiteral("commentUserId"));
        // The author is the registered name whose id matches, or "user<id>" when none does.
        QString author = QStringLiteral("user%1").arg(userId);
        for (auto user = users.constBegin(); user != users.constEnd(); ++user) {
            if (user->second == userId)
                author = user.key();
        }
        // 0 when absent, and no comment has replyId 0, since ids come from nextCommentId.
        const int repliedId = intValue(body, QStringLiteral("replyCommentId"), 0);
        QJsonObject comment{{QStringLiteral("replyId"), nextCommentId++},
                            {QStringLiteral("replyDetail"), body.value(QStringLiteral("commentContext"))},
                            {QStringLiteral("upReplyId"), repliedId},
                            {QStringLiteral("hostName"), author},
                            {QStringLiteral("replyTime"),
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}};
        // A reply (type 2) joins the replies of the comment it answers; anything else is a
        // new comment on the action, newest first.
        QList<QJsonObject>& list = comments[actionId];
        // Only top-level comments are searched. A reply to a reply therefore does not find its
        // target and becomes a new top-level comment.
        auto answered = std::find_if(list.begin(), list.end(), [repliedId](const QJsonObject& c) {
            return c.value(QStringLiteral("replyId")).toInt() == repliedId;
        });
        if (intValue(body, QStringLiteral("commentType")) == 2 && repliedId != 0 && answered != list.end()) {
            comment.insert(QStringLiteral("replyTo"), answered->value(QStringLiteral("hostName")));
            // The reply list is copied out, extended and put back, because value() returns a copy.
            QJsonArray replies = answered->value(QStringLiteral("replyList")).toArray();
            replies.append(comment);
            answered->insert(QStringLiteral("replyList"), replies);
        } else {
            list.prepend(comment);
        }
        reply = json(result(QStringLiteral("0000"), QJsonArray{comment}));
    } else if (path == QLatin1String("/vex/collect/find")) {
        reply = favouritesReply(body);
    } else if (path == QLatin1String("/vex/collect/add")) {
        const int user = intValue(body, QStringLiteral("collectUserId"), -1);
        const int actionId = intValue(body, QStringLiteral("collectRelationId"), -1);
        // A repeat add is refused with 4200 and adds nothing twice.
        if (favourites.value(user).contains(actionId)) {
            reply = json(result(QStringLiteral("4200")));
        } else {
            favourites[user] << actionId;
            reply = json(result(QStringLiteral("0000")));
        }
    } else if (path == QLatin1String("/vex/collect/cancel")) {
        const int user = intValue(body, QStringLiteral("collectUserId"), -1);
        // Removes every occurrence and succeeds even when the action was not a favourite.
        favourites[user].removeAll(intValue(body, QStringLiteral("collectRelationId"), -1));
        reply = json(result(QStringLiteral("0000")));
    } else if (path == QLatin1String("/vex/action/addDownload")) {
        // Each matching action's counter goes up by one, a missing one counting as 0, and the
        // updated actions are returned.
        const int actionId = intValue(body, QStringLiteral("actionId"), -1);
        QJsonArray models;
        for (QJsonObject& action : actions) {
            if (action.value(QStringLiteral("actionId")).toInt() == actionId) {
                action.insert(QStringLiteral("actionDownloadTime"),
                              action.value(QStringLiteral("actionDownloadTime")).toDouble() + 1);
                models.append(action);
            }
        }
        reply = json(result(QStringLiteral("0000"), models));
    } else if (path == QLatin1String("/vex/action/delete")) {
        // "actionIds" is read as a single id. A value that does not parse gives -1, removes
        // nothing and answers 4004.
        const int actionId = intValue(body, QStringLiteral("actionIds"), -1);
        const int before = actions.size();
        actions.erase(std::remove_if(actions.begin(), actions.end(), [actionId](const QJsonObject& a) {
                          return a.value(QStringLiteral("actionId")).toInt() == actionId;
                      }),
                      actions.end());
        reply = json(result(actions.size() < before ? QStringLiteral("0000") : QStringLiteral("4004")));
    } else if (path == QLatin1String("/vex/action/praise")) {
        // An unknown id changes nothing and still answers "0000".
        const int actionId = intValue(body, QStringLiteral("praiseObjectId"), -1);
        for (QJsonObject& action : actions) {
            if (action.value(QStringLiteral("actionId")).toInt() == actionId)
                action.insert(QStringLiteral("actionPraiseTime"),
                              action.value(QStringLiteral("actionPraiseTime")).toDouble() + 1);
        }
        reply = json(result(QStringLiteral("0000")));
    } else if (path == QLatin1String("/vex/action/detail")) {
        // models is the action object itself, not an array. status tells whether it was found.
        const QJsonObject* action = findAction(intValue(body, QStringLiteral("actionId"), -1));
        QJsonObject object = action ? result(QStringLiteral("0000"), *action) : result(QStringLiteral("4004"));
        object.insert(QStringLiteral("status"), action != nullptr);
        reply = json(object);
    } else if (path == QLatin1String("/vex/user/login")) {
        const QString name = body.value(QStringLiteral("userName")).toString();
        const auto user = users.find(name);
        // users maps a name to (password, user id). The userId is read only when ok, since user
        // may be end().
        const bool ok = user != users.end() && user->first == body.value(QStringLiteral("userPassword")).toString();
        QJsonObject object{{QStringLiteral("status"), ok}};
        object.insert(QStringLiteral("models"), ok ? QJsonArray{QJsonObject{{QStringLiteral("userId"), user->second}}}
                                                   : QJsonArray());
        reply = json(object);
    } else if (path == QLatin1String("/vex/user/register")) {
        const QString name = body.value(QStringLiteral("userName")).toString();
        // An empty name or a taken name is refused.
        const bool ok = !name.isEmpty() && !users.contains(name);
        // Ids count up from 1000 by the users already present. Example: with two users the new one
        // gets 1002.
        if (ok)
            users.insert(name, qMakePair(body.value(QStringLiteral("userPassword")).toString(), 1000 + users.size()));
        reply = json(QJsonObject{{QStringLiteral("status"), ok}});
    } else if (path == QLatin1String("/vex/createaction/upload") || path == QLatin1String("/vex/action/uploadActionFromPC")
               || path == QLatin1String("/vex/action/uploadImage")) {
        reply = uploadReply(path, form, fileNames);
    } else {
        return false;
    }
    return true;
}
