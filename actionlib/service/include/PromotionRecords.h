#pragma once
// The records of a promotion scheme and of one row of its ranking. The client creates and
// fills them from its replies; the pages show them (the library's data pool owns schemes).

#include "ActItemData.h"
#include "RecordLifetime.h"
#include "VEXActionLibGlobal.h"

#include <QMetaType>
#include <QString>
#include <QVector>

class VEXACTIONLIB_EXPORT UserRankItem
{
public:
    UserRankItem() = default;
    UserRankItem(const UserRankItem&) = default;
    UserRankItem& operator=(const UserRankItem&) = default;
    virtual ~UserRankItem() = default;

    int getActionHotValue() const { return actionHotValue; }
    void setActionHotValue(int value) { actionHotValue = value; }

    int rankOrder = 0;        // place in the ranking, 1 for the first
    int actionHotValue = 0;
    ActItemData actItemData;  // the ranked action and its uploader
};
Q_DECLARE_METATYPE(UserRankItem)

class VEXACTIONLIB_EXPORT BusinessPromoteData
{
public:
    BusinessPromoteData() = default;
    BusinessPromoteData(const BusinessPromoteData&) = delete;
    BusinessPromoteData& operator=(const BusinessPromoteData&) = delete;

    void addUserRankItem(UserRankItem item) { rankActionList.append(item); }
    void clearRankActionList() { rankActionList.clear(); }

    int schemeId = -1;
    int schemeType = -1;
    QString schemeName;
    QString schemeDate;       // "yyyy-MM-dd hh:mm:ss", local time
    QString coverImage;       // the URL, then the path of the local copy
    QString detailedImage;    // the URL, then the path of the local copy
    QString schemeContent;
    QVector<UserRankItem> rankActionList; // first place first
    RecordLifetime lifetime;  // lets the client apply late replies only while the scheme lives
};
