#pragma once
// A bounded first-in first-out queue that several threads may fill and drain. A full queue
// refuses an item instead of waiting for room, so no caller ever blocks on it beyond the
// short hold of its lock.
#include "NelvotronLog.h"

#include <QList>
#include <QString>

#include <atomic>
#include <mutex>

template <typename T>
class CWQQueue
{
public:
    explicit CWQQueue(int capacity = 100) : m_nCapacity(capacity) {}

    // Appends item; false (and nothing changes) when the queue holds its capacity already.
    bool push(const T& item)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nCount.load() >= m_nCapacity)
            return false;
        m_items.append(item);
        const int size = ++m_nCount;
        NelvotronLog::getInstance()->printDebug(QStringLiteral("Push data: current size = %1").arg(size));
        return true;
    }

    // Takes the oldest item into item; false (item untouched) when the queue is empty.
    bool pop(T& item)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nCount.load() <= 0)
            return false;
        item = m_items.takeFirst();
        const int size = --m_nCount;
        NelvotronLog::getInstance()->printDebug(QStringLiteral("Pop data: current size = %1").arg(size));
        return true;
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.clear();
        m_nCount = 0;
    }

    // The capacity applies to later pushes; items already queued stay.
    void setCapacity(int capacity)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nCapacity = capacity;
    }

    int capacity() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nCapacity;
    }

    int size() const { return m_nCount.load(); }
    bool isEmpty() const { return size() == 0; }

private:
    std::atomic<int> m_nCount{0};
    int m_nCapacity;
    QList<T> m_items;
    // A standard mutex: ThreadSanitizer sees its ordering.
    mutable std::mutex m_mutex;
};
