#pragma once
// One recommendation banner of the home page's cover flow. It owns the actions of its
// topic; whoever receives it from CActUpdateMangr::sigAddRecommendAction owns the banner.

#include "ActItemData.h"
#include "RecordLifetime.h"
#include "VEXActionLibGlobal.h"

#include <QList>
#include <QString>

class VEXACTIONLIB_EXPORT RecommendActItemData
{
public:
    RecommendActItemData() = default;
    ~RecommendActItemData();
    RecommendActItemData(const RecommendActItemData&) = delete;
    RecommendActItemData& operator=(const RecommendActItemData&) = delete;

    int recommendId = 0;
    int recommendType = 0;
    int recommendOrder = 0;         // larger values are shown first
    int recommendForwardType = 0;   // 4: a click opens the promotion page
    QString image;                  // the image URL, then the path of the local copy
    QList<ActItemData*> clickForward; // the topic's actions, owned
    RecordLifetime lifetime;        // lets the client apply late replies only while the banner lives
};
