#pragma once
// The wave band of the timeline: owns the music's Wave, loads and releases it when the
// timeline asks (queued, so a request returns at once) and draws the waveform.
#include "MusicTimelineConstants.h"
#include "Wave.h"

#include <QObject>

class MP3Widget;
class QPixmap;

class WaveLayer : public QObject
{
    Q_OBJECT
public:
    explicit WaveLayer(MP3Widget* widget);

    int GetTime() const { return m_wave.GetTime(); }
    QString GetMusicTitle() const { return m_wave.GetMusicTitle(); }
    int GetSimpleRate() const { return m_wave.GetSimpleRate(); }
    QString GetWavPath() const { return m_wave.GetWavePath(); }
    bool IsLoaded() const { return m_bLoaded; }
    const Wave& GetWave() const { return m_wave; }
    void SetMaxSeconds(int seconds) { m_wave.SetMaxSeconds(seconds); }

    // Drops a load that turned out unusable (its working copy is missing, or the MP3
    // could not be kept in the music folder): the decoded data go and the flag clears.
    void DiscardLoaded();

    void DrawWaveBackGround(QPixmap* pixmap);
    void DrawWavePixmap(QPixmap* pixmap);

signals:
    void SigMusicLoaded(bool sucessed, Constants::MP3Info stMp3Info, int bitRate);
    void SigMusicRelease(bool sucessed);

public slots:
    void OnLoadMusic(QString strFilePath);
    void OnReleaseMusic();

private:
    void DrawWave(QPixmap* pixmap);

    MP3Widget* m_pWidget;
    Wave m_wave;
    bool m_bLoaded = false;
};
