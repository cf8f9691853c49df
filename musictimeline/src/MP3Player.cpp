#include "MP3Player.h"

#include "MediaBackend.h"
#include "QMediaPlayerBackend.h"

MP3Player::MP3Player(QObject* parent)
    : MP3Player(new QMediaPlayerBackend, parent)
{
}

MP3Player::MP3Player(MediaBackend* backend, QObject* parent)
    : QObject(parent)
    , m_player(backend)
{
    m_player->setParent(this);
    connect(m_player, &MediaBackend::durationChanged, this, &MP3Player::OnDurationChanged);
    connect(m_player, &MediaBackend::positionChanged, this, &MP3Player::OnPositionChanged);
    // Lets the cursor follow the music and the range end be caught promptly.
    m_player->setNotifyInterval(1);
}

MP3Player::~MP3Player()
{
    m_stopped = true;
}

void MP3Player::SetFileName(const QString& path)
{
    if (path == m_fileName)
        return;
    m_fileName = path;
    m_player->setLocalFile(path);
}

void MP3Player::Play(quint64 start, quint64 end)
{
    m_start = start == end ? 0 : start;
    m_end = end;
    m_player->setPosition(qint64(m_start));
    m_player->play();
    m_seekPending = true;
    m_paused = false;
    m_stopped = false;
}

void MP3Player::Pause()
{
    m_player->pause();
    m_paused = true;
}

void MP3Player::Resume()
{
    m_player->play();
    m_paused = false;
    m_stopped = false;
}

void MP3Player::Stop()
{
    if (!m_stopped)
        m_player->stop();
    m_paused = false;
    m_stopped = true;
}

bool MP3Player::IsPlaying() const
{
    return !m_stopped && !m_paused;
}

void MP3Player::OnDurationChanged(qlonglong duration)
{
    m_duration = duration;
}

void MP3Player::finish()
{
    m_stopped = true;
    m_player->stop();
    emit SigFinishPlaying();
}

void MP3Player::OnPositionChanged(qlonglong position)
{
    // An empty range ends at the first report. Only once: stopping the engine may itself
    // report a position, which must not finish (and stop) again and again.
    if (m_start > m_end) {
        if (!m_stopped)
            finish();
        return;
    }
    if (!m_player->isPlaying())
        return;
    // The engine may still report where it was before the seek: send it back once more.
    if (m_seekPending && (position < 0 || quint64(position) < m_start)) {
        m_player->pause();
        m_player->setPosition(qint64(m_start));
        m_player->play();
        return;
    }
    m_seekPending = false;
    const quint64 p = position < 0 ? 0 : quint64(position);
    emit SigPositionChanged(p);
    if (p >= m_end && !m_stopped)
        finish();
}
