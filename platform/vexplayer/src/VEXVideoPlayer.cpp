/*
 * Switches a stacked pane between a scaled still picture and a video output driven by one
 * QMediaPlayer. setImage, loadVideoFile and resetVideoPlayer each log their call, then set the
 * stack page, the controls' visibility and the player's media together. Player signals feed the
 * slider, time label and play button through onPositionChanged, onDurationChanged and
 * onStateChanged. m_videoUrl is non-empty only while a video address is loaded, which gates the
 * play/pause button.
 */
#include "VEXVideoPlayer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {
// Shared by every player and read only in loadVideoFile, so a change affects the next load, not a
// video already loaded.
bool g_playbackEnabled = true;

QString formatTime(qint64 ms)
{
    // Negative times count as zero, and minutes never wrap into hours: 125400 ms gives "02:05" and
    // 3725000 ms gives "62:05".
    const qint64 s = qMax<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

void VEXVideoPlayer::setPlaybackEnabled(bool enabled)
{
    g_playbackEnabled = enabled;
}

VEXVideoPlayer::VEXVideoPlayer(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VEXVideoPlayer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_stack = new QStackedWidget(this);
    m_still = new QLabel(m_stack);
    m_still->setObjectName(QStringLiteral("labelVideoStill"));
    m_still->setAlignment(Qt::AlignCenter);
    m_still->setMinimumSize(1, 1);
    // The Ignored policy and the 1x1 minimum keep the label's pixmap from growing the pane.
    // showStill scales the picture to the pane instead.
    m_still->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_video = new QVideoWidget(m_stack);
    m_video->setObjectName(QStringLiteral("videoWidget"));
    m_video->setAspectRatioMode(Qt::KeepAspectRatio);
    // The still page is added first, so it is the current page until a video loads.
    m_stack->addWidget(m_still);
    m_stack->addWidget(m_video);
    layout->addWidget(m_stack, 1);

    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("widgetVideoControls"));
    auto* bar = new QHBoxLayout(m_controls);
    bar->setContentsMargins(6, 4, 6, 4);
    m_playPause = new QPushButton(m_controls);
    m_playPause->setObjectName(QStringLiteral("pbVideoPlayPause"));
    m_playPause->setFixedSize(28, 22);
    m_playPause->setFocusPolicy(Qt::NoFocus);
    m_slider = new QSlider(Qt::Horizontal, m_controls);
    m_slider->setObjectName(QStringLiteral("sliderVideoPosition"));
    m_time = new QLabel(m_controls);
    m_time->setObjectName(QStringLiteral("labelVideoTime"));
    bar->addWidget(m_playPause);
    bar->addWidget(m_slider, 1);
    bar->addWidget(m_time);
    layout->addWidget(m_controls);
    m_controls->hide();

    m_player = new QMediaPlayer(this, QMediaPlayer::StreamPlayback);
    m_player->setVideoOutput(m_video);
    m_player->setNotifyInterval(250); // the slider and the time follow smoothly
    connect(m_playPause, &QPushButton::clicked, this, &VEXVideoPlayer::onPlayPause);
    // sliderMoved fires only on user drags, so the setValue calls in onPositionChanged never seek.
    connect(m_slider, &QSlider::sliderMoved, m_player, [this](int value) { m_player->setPosition(value); });
    connect(m_player, &QMediaPlayer::positionChanged, this, &VEXVideoPlayer::onPositionChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &VEXVideoPlayer::onDurationChanged);
    connect(m_player, &QMediaPlayer::stateChanged, this, &VEXVideoPlayer::onStateChanged);
    // Sets the button to ">", the slider range to 0..0 and the time label from the empty player.
    onStateChanged();
    onDurationChanged(0);
}

VEXVideoPlayer::~VEXVideoPlayer()
{
    // Stops playback while the video widget, a child, still exists.
    m_player->stop();
}

void VEXVideoPlayer::setImage(const QString& path)
{
    // Each call is logged before anything else, so a failing call still appears in callLog.
    m_calls << QStringLiteral("setImage(%1)").arg(path);
    m_player->stop();
    m_player->setMedia(QMediaContent());
    m_videoUrl.clear();
    m_controls->hide();
    // A file that fails to load leaves a null pixmap, which showStill turns into an empty label.
    if (!m_stillPixmap.load(path))
        m_stillPixmap = QPixmap();
    m_stack->setCurrentWidget(m_still);
    showStill();
}

bool VEXVideoPlayer::loadVideoFile(const QString& url)
{
    m_calls << QStringLiteral("loadVideoFile(%1)").arg(url);
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;

    // The text is kept as given for currentVideoUrl. With playback disabled, the pane still
    // switches to video and the controls show, but no media is set.
    m_videoUrl = url;
    m_stack->setCurrentWidget(m_video);
    m_controls->show();
    if (g_playbackEnabled) {
        m_player->setMedia(address);
        m_player->play();
    }
    return true;
}

void VEXVideoPlayer::resetVideoPlayer()
{
    m_calls << QStringLiteral("resetVideoPlayer()");
    m_player->stop();
    m_player->setMedia(QMediaContent());
    m_videoUrl.clear();
    m_stillPixmap = QPixmap();
    m_still->clear();
    m_stack->setCurrentWidget(m_still);
    m_controls->hide();
    // Resets the slider range to 0..0 and refreshes the time label.
    onDurationChanged(0);
}

bool VEXVideoPlayer::isShowingVideo() const
{
    return m_stack->currentWidget() == m_video;
}

void VEXVideoPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Rescales from the kept original, so repeated resizes never scale an already scaled picture.
    showStill();
}

void VEXVideoPlayer::showStill()
{
    if (m_stillPixmap.isNull()) {
        m_still->clear();
        return;
    }
    // Scaled to the stack, not the label: an 800x600 picture in a 400x400 pane becomes 400x300.
    m_still->setPixmap(m_stillPixmap.scaled(m_stack->size(), Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation));
}

void VEXVideoPlayer::onPlayPause()
{
    // Without a video address, as when a still is shown, the button does nothing.
    if (m_videoUrl.isEmpty())
        return;
    if (m_player->state() == QMediaPlayer::PlayingState)
        m_player->pause();
    else
        m_player->play();
}

void VEXVideoPlayer::onPositionChanged(qint64 position)
{
    // While the user holds the handle its value is left alone so it does not jump back. The time
    // label still updates.
    if (!m_slider->isSliderDown())
        m_slider->setValue(int(position));
    m_time->setText(formatTime(position) + QStringLiteral(" / ") + formatTime(m_player->duration()));
}

void VEXVideoPlayer::onDurationChanged(qint64 duration)
{
    // A negative duration gives the range 0..0. The position refresh makes the label show the new
    // total.
    m_slider->setRange(0, int(qMax<qint64>(0, duration)));
    onPositionChanged(m_player->position());
}

void VEXVideoPlayer::onStateChanged()
{
    const bool playing = m_player->state() == QMediaPlayer::PlayingState;
    // "||" only while playing. Paused and stopped both show ">".
    m_playPause->setText(playing ? QStringLiteral("||") : QStringLiteral(">"));
    m_playPause->setToolTip(playing ? tr("Pause") : tr("Play"));
}
