#pragma once
// Changes of handed-out records, carried from the transport's worker thread to the thread
// that made the transport (the GUI thread) and run there. The queue is guarded by a
// standard mutex: whatever the worker wrote before queuing a change is visible to the
// change when it runs (and to ThreadSanitizer, which cannot see Qt's own event queue).

#include "RecordLifetime.h"

#include <QObject>

#include <functional>
#include <mutex>
#include <vector>

class RecordHandOver : public QObject
{
    Q_OBJECT
public:
    struct Change
    {
        RecordLifetime::Watch alive;          // the change runs only while the record lives
        std::function<void()> action;
        std::function<void()> releaseUnrun;   // a first announcement's record, if it never runs
    };

    // Made on the owner thread; changes run there.
    RecordHandOver() = default;
    ~RecordHandOver() override { discardPending(); }

    // Any thread.
    void post(Change change);
    // Owner thread: drops what has not run; records that were never announced are released.
    void discardPending();

public slots:
    void runPending();

private:
    std::vector<Change> takePending();

    std::mutex m_mutex;
    std::vector<Change> m_pending;
};
