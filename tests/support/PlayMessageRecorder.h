#pragma once
// Records the playback messages of the observer bus in the order they are sent, as
// "MOTION:1", "MUSIC:3", "UNITED:2", "STOP:2" (kind, then lParam).
#include "VEXBase.h"
#include "wqObserver.h"

#include <QMap>
#include <QStringList>

class PlayMessageRecorder : public wqLib::wqObserverBaseEx
{
public:
    QStringList messages;
    PlayMessageRecorder()
    {
        AddSubscribe({NOTIFY_MSG_PLAY_MOTION, NOTIFY_MSG_PLAY_MUSIC, NOTIFY_MSG_UNITED_PLAY,
                      NOTIFY_MSG_STOP_PLAY});
        EnableRecvNotify(1);
    }
    ~PlayMessageRecorder() override { EnableRecvNotify(0); }
    void OnNotify(int msg, uint, uint, long lParam) override
    {
        static const QMap<int, QString> names{{NOTIFY_MSG_PLAY_MOTION, "MOTION"},
                                              {NOTIFY_MSG_PLAY_MUSIC, "MUSIC"},
                                              {NOTIFY_MSG_UNITED_PLAY, "UNITED"},
                                              {NOTIFY_MSG_STOP_PLAY, "STOP"}};
        messages << QStringLiteral("%1:%2").arg(names.value(msg)).arg(lParam);
    }
};
