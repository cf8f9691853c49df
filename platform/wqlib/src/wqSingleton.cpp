/*
 * Collects release functions for singletons and calls them all at once. Null and duplicate
 * functions are ignored when registering. ReleaseAll takes the whole list under the mutex, leaves
 * the registry empty, and calls the functions newest first.
 */
#include "wqSingleton.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVector>

namespace wqLib {

namespace {
struct Registry {
    QMutex mutex;
    QVector<wqSingletonMangr::ReleaseFunc> releases;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}
} // namespace

void wqSingletonMangr::RegSingletonRelease(ReleaseFunc release)
{
    if (!release)
        return;
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    // Duplicates are refused, so one function runs at most once per ReleaseAll.
    if (!r.releases.contains(release))
        r.releases.append(release);
}

bool wqSingletonMangr::isRegistered(ReleaseFunc release)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.releases.contains(release);
}

void wqSingletonMangr::ReleaseAll()
{
    QVector<ReleaseFunc> releases;
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        // Functions registered while the loop runs go into the emptied registry and wait for the
        // next ReleaseAll.
        releases.swap(r.releases);
    }
    // Outside the lock: a singleton's destructor may register another singleton.
    for (int i = releases.size() - 1; i >= 0; --i)
        releases[i]();
}

} // namespace wqLib
