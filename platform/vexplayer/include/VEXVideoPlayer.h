#pragma once
// The preview pane of the action detail page: shows a still picture from a local file, or
// plays a video from a web address with a play/pause button and a position slider.
//
// Only http and https addresses are played: the address comes from the web service's
// reply, and a reply must not make the player open a local file or another kind of source.
// Every operation is recorded in callLog() so that the pages' tests can tell what the page
// asked of its player.
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QLabel;
class QMediaPlayer;
class QPushButton;
class QSlider;
class QStackedWidget;
class QVideoWidget;

class VEXVideoPlayer : public QWidget
{
    Q_OBJECT
public:
    explicit VEXVideoPlayer(QWidget* parent = nullptr);
    ~VEXVideoPlayer() override;

    // Shows the picture of a local file, scaled to the pane with its aspect kept; a file
    // that does not load leaves the pane empty. Stops a video that was playing.
    void setImage(const QString& path);
    // Loads and plays the video at a web address; false, and nothing played, for an
    // address that is not a valid http or https URL.
    bool loadVideoFile(const QString& url);
    // Stops playback and clears the picture and the video.
    void resetVideoPlayer();

    bool isShowingVideo() const;
    QString currentVideoUrl() const { return m_videoUrl; }

    // --- test support ---------------------------------------------------------------
    // One entry per call, "operation(argument)", in call order.
    QStringList callLog() const { return m_calls; }
    QMediaPlayer* mediaPlayer() const { return m_player; }
    // Off: the player records its calls but loads no media (tests of pages that do not
    // need a decoder). On by default.
    static void setPlaybackEnabled(bool enabled);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showStill();
    void onPlayPause();
    void onPositionChanged(qint64 position);
    void onDurationChanged(qint64 duration);
    void onStateChanged();

    QStackedWidget* m_stack = nullptr;
    QLabel* m_still = nullptr;
    QVideoWidget* m_video = nullptr;
    QWidget* m_controls = nullptr;
    QPushButton* m_playPause = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_time = nullptr;
    QMediaPlayer* m_player = nullptr;
    QPixmap m_stillPixmap;
    QString m_videoUrl;
    QStringList m_calls;
};
