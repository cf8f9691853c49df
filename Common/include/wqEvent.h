#pragma once
#include <QEvent>
#include <QObject>
#include <QString>

namespace wqLib {

// Carries an observer-bus message to the GUI thread of its receiver: the event type is
// the message id, so every message id lies in Qt's custom event range.
class wqEvent : public QEvent
{
public:
    explicit wqEvent(int msgId) : QEvent(static_cast<QEvent::Type>(msgId)) {}

    int flag = 1;
    QObject* receiver = nullptr;
    uint context = 0;
    int msgId = 0;
    uint wParam = 0;
    long lParam = 0;
    QString text;
};

} // namespace wqLib
