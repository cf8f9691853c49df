#pragma once
// What the favourite and download buttons over a hovered action row show: the style
// sheets of their states and whether the local download records hold an action. Shared
// by the lists (ActionListItemPreview) and the home page's sections.
#include "ActItemData.h"

#include <QString>

namespace ActionHoverButtons {

inline QString favouredStyle()
{
    return QStringLiteral("QPushButton{background: transparent;border-image: "
                          "url(:/res/images/btn_collection_press.png);width:18px;height:17px;}");
}
inline QString notFavouredStyle()
{
    return QStringLiteral("QPushButton{background: transparent;border-image: "
                          "url(:/res/images/btn_collection.png);width:18px;height:17px;}");
}
inline QString downloadedStyle()
{
    return QStringLiteral("QPushButton{background: transparent;border-image: url(:/res/images/btn_download_press.png);}");
}
inline QString notDownloadedStyle()
{
    return QStringLiteral("QPushButton{background: transparent;border-image: url(:/res/images/btn_download.png);}");
}

// True when the finished or the unfinished download records name the action.
bool isDownloadedOrDownloading(const ActItemData& item);

} // namespace ActionHoverButtons
