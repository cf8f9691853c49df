/*
 * Registers the action record with Qt's meta-type system so it can cross threads in queued
 * signals, compares records by action id, and posts observer-bus messages to a receiver's thread
 * as wqEvent objects.
 */
#include "ActItemData.h"

#include "wqEvent.h"

#include <QCoreApplication>
#include <QMap>
#include <QUuid>
#include <QVector>

ActItemData::ActItemData() : guid(QUuid::createUuid().toString())
{
    // Records cross threads in queued signals: make sure the type is known by then.
    registerActItemDataMetaType();
}

void registerActItemDataMetaType()
{
    // A function-local static runs its initialiser once, even with concurrent first calls, so each
    // later constructor call costs only a check.
    static const bool registered = [] {
        qRegisterMetaType<ActItemData>("ActItemData");
        qRegisterMetaType<std::vector<ActItemData>>("std::vector<ActItemData>");
        qRegisterMetaType<QVector<ActItemData>>("QVector<ActItemData>");
        qRegisterMetaType<QMap<int, ActItemData>>("QMap<int,ActItemData>");
        return true;
    }();
    Q_UNUSED(registered);
}

bool containItem(const ActItemData& item, const std::vector<ActItemData>& items)
{
    // Only actionId is compared: two records with different guids but one id count as the same
    // item.
    for (const ActItemData& entry : items) {
        if (entry.actionId == item.actionId)
            return true;
    }
    return false;
}

void QtPostMessage(QObject* receiver, uint msgId, uint context, uint wParam, long lParam)
{
    if (!receiver)
        return;
    auto* event = new wqLib::wqEvent(static_cast<int>(msgId));
    event->flag = 1;
    event->receiver = receiver;
    event->msgId = static_cast<int>(msgId);
    event->context = context;
    event->wParam = wParam;
    event->lParam = lParam;
    QCoreApplication::postEvent(receiver, event, Qt::NormalEventPriority); // the queue owns it now
}
