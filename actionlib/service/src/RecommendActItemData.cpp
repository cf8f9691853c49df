/*
 * Owns the clickForward entries; the destructor deletes each one.
 */
#include "RecommendActItemData.h"

RecommendActItemData::~RecommendActItemData()
{
    qDeleteAll(clickForward);
    clickForward.clear();
}
