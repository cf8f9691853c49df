#pragma once
// LoopbackCatalogue: what the loopback web service knows and how each of the service's
// endpoints (paths under "/vex") answers from it. Plain data: the service guards it with
// its lock (LoopbackWebService::withCatalogue).

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class LoopbackCatalogue
{
public:
    // Action objects as the service sends them ("actionId", "actionResource" "1" for users'
    // actions and "0" for official ones, "actionSonType", "actionDate" in ms, "hostSum",
    // "actionCommentTime", "actionUser" (the uploader's id as text) ...).
    QList<QJsonObject> actions;
    QList<QJsonObject> banners;          // recommendation banners ("clickForward": actions)
    QList<QJsonObject> schemes;          // the "schemeInfo" entries of promotions
    QList<QJsonObject> ranking;          // action objects with "userId", "userName", "userImage"
    QMap<int, QList<QJsonObject>> comments; // by action id
    QMap<int, QList<int>> favourites;    // user id to action ids
    QMap<QString, QPair<QString, int>> users; // user name to (password, user id)
    QList<QJsonObject> uploads;          // the text fields of each upload received
    QString uploadFolder;                // when set, uploaded files are kept there
    // The service's own address ("http://127.0.0.1:<port>", set by the service before each
    // answer), under which an uploaded picture or package is announced; the service serves
    // them by GET from uploadedFiles, by path.
    QString publicBase;
    QMap<QString, QByteArray> uploadedFiles;
    // The path each uploaded package is served at, by the "actionOriginalId" it came with:
    // the action shared under that id announces it as its package address.
    QMap<QString, QString> uploadedPackages;
    int nextCommentId = 1;
    int nextActionId = 900000;

    // Answers a path of the service; false when the path is none of its endpoints.
    bool answer(const QString& path, const QJsonObject& body, const QMap<QString, QByteArray>& form,
                const QMap<QString, QString>& fileNames, int& status, QByteArray& reply);

    // A JSON value sent quoted ("12") or bare (12), as an int; fallback when absent.
    static int intValue(const QJsonObject& object, const QString& key, int fallback = 0);
    // Finds an action by id; null when the catalogue has none.
    const QJsonObject* findAction(int actionId) const;

private:
    QByteArray listReply(const QString& path, const QJsonObject& body) const;
    QByteArray favouritesReply(const QJsonObject& body) const;
    QByteArray uploadReply(const QString& path, const QMap<QString, QByteArray>& form,
                           const QMap<QString, QString>& fileNames);
};
