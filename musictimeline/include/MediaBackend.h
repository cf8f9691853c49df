#pragma once

#include <QObject>
#include <QString>

// The media engine under MP3Player: the few QMediaPlayer operations the player uses, so
// that the player's range logic can run against a scripted engine in tests.
class MediaBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~MediaBackend() override = default;

    // Sets the media to a local file (an empty path clears it).
    virtual void setLocalFile(const QString& path) = 0;
    virtual void setNotifyInterval(int ms) = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // True while the engine is in its playing state (not paused, not stopped).
    virtual bool isPlaying() const = 0;

signals:
    void positionChanged(qint64 position);
    void durationChanged(qint64 duration);
};
