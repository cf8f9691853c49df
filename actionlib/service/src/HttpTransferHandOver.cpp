// HttpTransfer: banners and schemes handed from the worker thread to the GUI thread.
//
// A record is the worker's until its first announcement; the worker fills it freely until
// then. The announcement hands it out: it runs on the thread that made the transport, and
// the pages read the record and delete it there. From then on the worker keeps only its
// own note of the record (HeldRecord) and sends every change - a new image path, ranking
// rows, a further announcement - to that thread, where it runs only while the record
// still lives.
#include "HttpTransfer.h"

#include "RecordHandOver.h"

namespace {

// Keeps record under id with the worker's note of it. A record it replaces that was never
// handed out is deleted: it belongs to nobody else.
template <class Record, class Note>
void keep(QMap<int, Record*>& records, QMap<int, Note>& notes, int id, Record* record, const Note& note)
{
    Record* previous = records.value(id, nullptr);
    if (previous && previous != record && !notes.value(id).handedOut)
        delete previous;
    records.insert(id, record);
    notes.insert(id, note);
}

// Deletes the records never handed out and forgets all.
template <class Record, class Note>
void release(QMap<int, Record*>& records, QMap<int, Note>& notes)
{
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        if (!notes.value(it.key()).handedOut)
            delete it.value();
    }
    records.clear();
    notes.clear();
}

} // namespace

void HttpTransfer::holdBanner(RecommendActItemData* banner)
{
    HeldRecord held;
    held.alive = banner->lifetime.watch();
    held.image = banner->image;
    keep(m_mapRecommendItems, m_mapRecommendStates, banner->recommendId, banner, held);
}

void HttpTransfer::holdScheme(BusinessPromoteData* scheme)
{
    HeldRecord held;
    held.alive = scheme->lifetime.watch();
    held.image = scheme->coverImage;
    held.detailedImage = scheme->detailedImage;
    keep(m_mapPromoteItems, m_mapPromoteStates, scheme->schemeId, scheme, held);
}

void HttpTransfer::withRecord(HeldRecord& held, const std::function<void()>& action, bool announces,
                              const std::function<void()>& releaseUnannounced)
{
    if (!held.handedOut && !announces) {
        action();
        return;
    }
    RecordHandOver::Change change;
    change.alive = held.alive;
    change.action = action;
    if (!held.handedOut)
        change.releaseUnrun = releaseUnannounced;
    held.handedOut = true;
    m_pHandOver->post(std::move(change));
}

void HttpTransfer::announceBanner(int nRecommendID)
{
    RecommendActItemData* banner = m_mapRecommendItems.value(nRecommendID, nullptr);
    if (!banner)
        return;
    withRecord(
        m_mapRecommendStates[nRecommendID], [this, banner] { emit sigAddRecommendAction(banner); }, true,
        [banner] { delete banner; });
}

void HttpTransfer::announceScheme(int nSchemeID)
{
    BusinessPromoteData* scheme = m_mapPromoteItems.value(nSchemeID, nullptr);
    if (!scheme)
        return;
    withRecord(
        m_mapPromoteStates[nSchemeID], [this, scheme] { emit sigOnAddPromoteItem(scheme); }, true,
        [scheme] { delete scheme; });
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
    release(m_mapRecommendItems, m_mapRecommendStates);
    release(m_mapPromoteItems, m_mapPromoteStates);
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
