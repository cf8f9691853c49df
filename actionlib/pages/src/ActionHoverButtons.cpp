/*
 * An action counts as downloaded or downloading if its id is in the client's downloaded map, or if
 * containItem finds it in the downloading list.
 */
#include "ActionHoverButtons.h"

#include "ActUpdateMangr.h"

#include <QMap>

#include <vector>

namespace ActionHoverButtons {

bool isDownloadedOrDownloading(const ActItemData& item)
{
    QMap<int, ActItemData> downloaded;
    CActUpdateMangr::GetDownloadedActList(downloaded);
    if (downloaded.contains(item.actionId))
        return true;
    std::vector<ActItemData> downloading;
    CActUpdateMangr::GetDownloadingActList(downloading);
    return containItem(item, downloading);
}

} // namespace ActionHoverButtons
