#pragma once
#include "wqlib_global.h"

#include <QMap>
#include <QObject>

class QTimer;

// Named single-shot timers: addTimer(id, ms) leads to sigTimeout(id) once, unless
// removeTimer(id) comes first. Adding an id that runs restarts it. GUI thread only.
class WQLIB_EXPORT CTimerManager : public QObject
{
    Q_OBJECT
public:
    static CTimerManager* getInstance();

    void addTimer(int id, int ms);
    void removeTimer(int id);
    bool isActive(int id) const;

signals:
    void sigTimeout(int id);

private:
    explicit CTimerManager(QObject* parent = nullptr);
    QMap<int, QTimer*> m_timers;
};
