#pragma once

#include <QObject>
#include <QString>

class MediaBackend;

// Plays a time range of the music's WAV working copy, reports the playing position and
// stops by itself at the end of the range.
class MP3Player : public QObject
{
    Q_OBJECT
public:
    // Plays through QMediaPlayer.
    explicit MP3Player(QObject* parent = nullptr);
    // Plays through the given engine, which becomes this object's child.
    explicit MP3Player(MediaBackend* backend, QObject* parent = nullptr);
    ~MP3Player() override;

    // Sets the media when the path differs from the current one; an equal path keeps the
    // loaded media and its position.
    void SetFileName(const QString& path);
    QString GetFileName() const { return m_fileName; }

    // Plays from start to end (ms); equal values play from 0 to end.
    void Play(quint64 start, quint64 end);
    void Pause();
    void Resume();
    void Stop();
    bool IsPlaying() const;

signals:
    void SigPositionChanged(qulonglong position);
    void SigFinishPlaying();

private slots:
    void OnDurationChanged(qlonglong duration);
    void OnPositionChanged(qlonglong position);

private:
    void finish();

    MediaBackend* m_player;
    QString m_fileName;
    bool m_paused = false;
    bool m_stopped = true;
    quint64 m_start = 0;
    quint64 m_end = 0;
    qint64 m_duration = 0;
    bool m_seekPending = false;
};
