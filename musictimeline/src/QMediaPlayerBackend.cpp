/*
 * Adapts a QMediaPlayer owned by this object to the MediaBackend interface: each call goes
 * straight to the player, and the player's position and duration signals are re-emitted as the
 * backend's own.
 */
#include "QMediaPlayerBackend.h"

#include <QMediaContent>
#include <QMediaPlayer>
#include <QUrl>

QMediaPlayerBackend::QMediaPlayerBackend(QObject* parent)
    : MediaBackend(parent)
    , m_player(new QMediaPlayer(this))
{
    connect(m_player, &QMediaPlayer::positionChanged, this, &MediaBackend::positionChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &MediaBackend::durationChanged);
}

void QMediaPlayerBackend::setLocalFile(const QString& path)
{
    // An empty path sets empty media, which unloads the current track instead of opening a file.
    m_player->setMedia(path.isEmpty() ? QMediaContent() : QMediaContent(QUrl::fromLocalFile(path)));
}

void QMediaPlayerBackend::setNotifyInterval(int ms)
{
    m_player->setNotifyInterval(ms);
}

void QMediaPlayerBackend::setPosition(qint64 ms)
{
    m_player->setPosition(ms);
}

void QMediaPlayerBackend::play()
{
    m_player->play();
}

void QMediaPlayerBackend::pause()
{
    m_player->pause();
}

void QMediaPlayerBackend::stop()
{
    m_player->stop();
}

bool QMediaPlayerBackend::isPlaying() const
{
    return m_player->state() == QMediaPlayer::PlayingState;
}
