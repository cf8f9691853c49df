#pragma once
// One action of the online action library, carried by value between the web-service
// client, the library pages, the transfer dialogs and the main window (in queued signals
// and QVariants: meta-type "ActItemData").

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <vector>

class ActItemData
{
public:
    ActItemData(); // a fresh guid, empty texts, numbers 0, userId -1
    ActItemData(const ActItemData&) = default;
    ActItemData& operator=(const ActItemData&) = default;
    ~ActItemData() = default;

    QString guid;               // local identity; key of the local download records
    int actionId = 0;           // the action's id on the web service
    qint64 actionOriginalId = 0;
    QString actionHeadUrl;      // cover image
    QString actionImagePath;    // description image
    QString actionVideoPath;    // description video
    QString actionName;
    QString actionDesciber;     // description text
    QString actionDate;         // in NET_ACTION_DATE_FORMAT
    qint64 actionSize = 0;      // package size in bytes
    QString actionPath;         // download address of the package
    QString schemeName;         // promotion scheme
    int actionSonType = 0;      // emActionType
    int actionResource = 0;
    int schemeId = 0;
    qint64 actionTime = 0;      // duration in seconds
    qint64 actionDownloadTime = 0;
    qint64 actionCommentTime = 0;
    qint64 actionPraiseTime = 0;
    qint64 actionCollectTime = 0;
    int actionStatus = 0;
    QString actionUser;
    QString actionTitle;
    QString localPath;          // the downloaded package
    qint64 hasDownloaded = 0;   // bytes already stored: progress and resume offset
    qint64 actionBrowseTime = 0;
    qint64 hostSum = 0;         // hot value
    int userId = -1;            // -1: none
    QString userName;
    QString userImage;
};

Q_DECLARE_METATYPE(ActItemData)

// Registers "ActItemData" and its list types (std::vector, QVector, QMap<int, ...>) for
// queued signals. Safe to call any number of times; every ActItemData construction
// also makes sure it happened.
void registerActItemDataMetaType();

// True when items holds a record with item's actionId.
bool containItem(const ActItemData& item, const std::vector<ActItemData>& items);

// Posts an observer message to receiver as a wqLib::wqEvent (event type msgId), to be
// handled in its customEvent on its own thread. Nothing happens for a null receiver.
void QtPostMessage(QObject* receiver, uint msgId, uint context, uint wParam, long lParam);
