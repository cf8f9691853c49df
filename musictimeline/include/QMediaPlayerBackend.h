#pragma once

#include "MediaBackend.h"

class QMediaPlayer;

// The real media engine: Qt Multimedia's QMediaPlayer, owned as a child.
class QMediaPlayerBackend : public MediaBackend
{
    Q_OBJECT
public:
    explicit QMediaPlayerBackend(QObject* parent = nullptr);

    void setLocalFile(const QString& path) override;
    void setNotifyInterval(int ms) override;
    void setPosition(qint64 ms) override;
    void play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override;

    QMediaPlayer* player() const { return m_player; }

private:
    QMediaPlayer* m_player;
};
