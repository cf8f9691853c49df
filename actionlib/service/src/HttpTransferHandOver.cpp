// HttpTransfer: banners and schemes handed from the worker thread to the GUI thread.
//
// A record is the worker's until its first announcement; the worker fills it freely until
// then. The announcement hands it out: the pages read it and delete it on the GUI thread.
// From then on the worker keeps only its own note of the record (HeldRecord) and sends
// every change - a new image path, ranking rows, a further announcement - to the thread
// that made the transport, where it runs only while the record still lives.
#include "HttpTransfer.h"

#include <QCoreApplication>
#include <QMetaObject>

void HttpTransfer::holdBanner(RecommendActItemData* banner)
{
    const int id = banner->recommendId;
    RecommendActItemData* previous = m_mapRecommendItems.value(id, nullptr);
    if (previous && previous != banner && !m_mapRecommendStates.value(id).handedOut)
        delete previous;
    m_mapRecommendItems.insert(id, banner);
    HeldRecord held;
    held.alive = banner->lifetime.watch();
    held.image = banner->image;
    m_mapRecommendStates.insert(id, held);
}

void HttpTransfer::holdScheme(BusinessPromoteData* scheme)
{
    const int id = scheme->schemeId;
    BusinessPromoteData* previous = m_mapPromoteItems.value(id, nullptr);
    if (previous && previous != scheme && !m_mapPromoteStates.value(id).handedOut)
        delete previous;
    m_mapPromoteItems.insert(id, scheme);
    HeldRecord held;
    held.alive = scheme->lifetime.watch();
    held.image = scheme->coverImage;
    held.detailedImage = scheme->detailedImage;
    m_mapPromoteStates.insert(id, held);
}

void HttpTransfer::withRecord(HeldRecord& held, const std::function<void()>& action, bool announces)
{
    if (!held.handedOut) {
        held.handedOut = announces;
        action();
        return;
    }
    const RecordLifetime::Watch alive = held.alive;
    QMetaObject::invokeMethod(
        m_pOwnerContext,
        [alive, action] {
            if (RecordLifetime::alive(alive))
                action();
        },
        Qt::QueuedConnection);
}

void HttpTransfer::announceBanner(int nRecommendID)
{
    RecommendActItemData* banner = m_mapRecommendItems.value(nRecommendID, nullptr);
    if (!banner)
        return;
    withRecord(m_mapRecommendStates[nRecommendID], [this, banner] { emit sigAddRecommendAction(banner); }, true);
}

void HttpTransfer::announceScheme(int nSchemeID)
{
    BusinessPromoteData* scheme = m_mapPromoteItems.value(nSchemeID, nullptr);
    if (!scheme)
        return;
    withRecord(m_mapPromoteStates[nSchemeID], [this, scheme] { emit sigOnAddPromoteItem(scheme); }, true);
}

BusinessPromoteData* HttpTransfer::liveScheme(int nSchemeID) const
{
    BusinessPromoteData* scheme = m_mapPromoteItems.value(nSchemeID, nullptr);
    if (!scheme)
        return nullptr;
    // Safe on this thread: a weak reference only reads the shared count. A record seen
    // alive here may still go before a change reaches it; the change checks again.
    const HeldRecord held = m_mapPromoteStates.value(nSchemeID);
    return !held.handedOut || RecordLifetime::alive(held.alive) ? scheme : nullptr;
}

void HttpTransfer::releaseHeldRecords()
{
    for (auto it = m_mapRecommendItems.constBegin(); it != m_mapRecommendItems.constEnd(); ++it) {
        if (!m_mapRecommendStates.value(it.key()).handedOut)
            delete it.value();
    }
    for (auto it = m_mapPromoteItems.constBegin(); it != m_mapPromoteItems.constEnd(); ++it) {
        if (!m_mapPromoteStates.value(it.key()).handedOut)
            delete it.value();
    }
    m_mapRecommendItems.clear();
    m_mapRecommendStates.clear();
    m_mapPromoteItems.clear();
    m_mapPromoteStates.clear();
}

ActItemData* HttpTransfer::findActionItem(int nRecommendID, int nActionID)
{
    RecommendActItemData* banner = m_mapRecommendItems.value(nRecommendID, nullptr);
    if (!banner || m_mapRecommendStates.value(nRecommendID).handedOut)
        return nullptr;
    for (ActItemData* action : banner->clickForward) {
        if (action && action->actionId == nActionID)
            return action;
    }
    return nullptr;
}
