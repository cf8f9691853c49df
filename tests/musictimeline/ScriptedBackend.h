#pragma once
// A media engine for MP3Player that plays nothing: it records the calls made to it and
// reports the positions a test gives it.
#include "MediaBackend.h"

#include <QStringList>

class ScriptedBackend : public MediaBackend
{
public:
    QStringList calls;
    bool playing = false;

    void setLocalFile(const QString& path) override { calls << "media:" + path; }
    void setNotifyInterval(int) override {}
    void setPosition(qint64 ms) override { calls << QStringLiteral("seek:%1").arg(ms); }
    void play() override { calls << "play"; playing = true; }
    void pause() override { calls << "pause"; playing = false; }
    void stop() override { calls << "stop"; playing = false; }
    bool isPlaying() const override { return playing; }
    void report(qint64 position) { emit positionChanged(position); }
};
