/*
 * Saves one still frame of a video at a given second. captureFrame plays the file muted into a
 * FrameSurface inside a local event loop and ends the loop at the first frame at or past the
 * target, at the end of the media with the last frame seen, or with no picture on an invalid
 * medium, a player error or the timeout. A script set through setScript replaces the whole
 * capture. liveCount reports how many CVideoCapture objects exist, counted atomically by
 * constructor and destructor.
 */
#include "CVideoCapture.h"

#include <QAbstractVideoSurface>
#include <QAtomicInt>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSurfaceFormat>

namespace {

QAtomicInt g_live;

CVideoCapture::Script& script()
{
    static CVideoCapture::Script s;
    return s;
}

// A surface that only takes RGB frames, so the decoder converts for us, and hands each
// frame on as a picture with its time in the video (microseconds; -1 when unknown).
class FrameSurface : public QAbstractVideoSurface
{
public:
    std::function<void(const QImage&, qint64)> onFrame;

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType type) const override
    {
        // Only frames in ordinary memory are taken, since present reads their bytes directly.
        if (type != QAbstractVideoBuffer::NoHandle)
            return {};
        return {QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32,
                QVideoFrame::Format_ARGB32_Premultiplied, QVideoFrame::Format_RGB24};
    }

    bool present(const QVideoFrame& frame) override
    {
        QVideoFrame copy(frame);
        if (!copy.map(QAbstractVideoBuffer::ReadOnly))
            return false;
        const QImage::Format format = QVideoFrame::imageFormatFromPixelFormat(copy.pixelFormat());
        QImage image;
        // An unsupported format leaves a null image and the frame is refused.
        if (format != QImage::Format_Invalid)
            image = QImage(copy.bits(), copy.width(), copy.height(), copy.bytesPerLine(), format)
                        .copy() // the frame's memory goes back to the decoder
                        .convertToFormat(QImage::Format_RGB32);
        copy.unmap();
        if (image.isNull())
            return false;
        if (onFrame)
            onFrame(image, frame.startTime());
        return true;
    }
};

} // namespace

CVideoCapture::CVideoCapture(QObject* parent)
    : QObject(parent)
{
    g_live.ref();
}

CVideoCapture::~CVideoCapture()
{
    g_live.deref();
}

void CVideoCapture::setScript(Script s)
{
    script() = std::move(s);
}

int CVideoCapture::liveCount()
{
    return g_live.loadAcquire();
}

bool CVideoCapture::captureFrame(const QString& video, const QString& imagePath, int second,
                                 int timeoutMs)
{
    if (script())
        return script()(video, imagePath, second, timeoutMs);
    if (video.isEmpty() || imagePath.isEmpty() || !QFileInfo(video).isFile())
        return false;

    // Negative seconds count as 0; 3 gives 3000 ms.
    const qint64 targetMs = qMax(0, second) * qint64(1000);
    // A frame that starts within half a frame of 25 fps of the target is the target frame.
    const qint64 toleranceMs = 20;

    QEventLoop loop;
    QImage chosen;
    QImage last;
    bool finished = false;
    // Only the first result counts; later frames, the end of media or the timeout then change
    // nothing.
    auto finish = [&](const QImage& image) {
        if (finished)
            return;
        finished = true;
        chosen = image;
        loop.quit();
    };

    FrameSurface surface;
    QMediaPlayer player(nullptr, QMediaPlayer::VideoSurface);
    surface.onFrame = [&](const QImage& image, qint64 startUs) {
        if (finished)
            return;
        last = image;
        // The frame's start time in microseconds becomes milliseconds; when unknown, the player's
        // position stands in.
        const qint64 atMs = startUs >= 0 ? startUs / 1000 : player.position();
        // With target 3000 ms, a frame at 2980 ms is taken (2980 + 20 >= 3000) and one at 2979 ms
        // is not.
        if (atMs + toleranceMs >= targetMs)
            finish(image);
    };

    bool seekAsked = false;
    connect(&player, &QMediaPlayer::mediaStatusChanged, &loop,
            [&](QMediaPlayer::MediaStatus status) {
                switch (status) {
                case QMediaPlayer::LoadedMedia:
                case QMediaPlayer::BufferedMedia:
                    // Loaded and buffered may both arrive, so the seek and play happen once.
                    if (!seekAsked) {
                        seekAsked = true;
                        // Past the end the decoder refuses the seek: go to the last
                        // moment, whose frame is then the one taken at the end.
                        const qint64 duration = player.duration();
                        // A 5000 ms video asked for 8000 ms seeks to 4999 ms.
                        const qint64 seekMs =
                            duration > 0 ? qMin(targetMs, duration - 1) : targetMs;
                        // A target of 0 needs no seek: play starts at the beginning.
                        if (seekMs > 0 && player.isSeekable())
                            player.setPosition(seekMs);
                        player.play();
                    }
                    break;
                case QMediaPlayer::EndOfMedia:
                    finish(last); // shorter than the second asked for: its last frame
                    break;
                case QMediaPlayer::InvalidMedia:
                    finish(QImage());
                    break;
                default:
                    break;
                }
            });
    connect(&player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), &loop,
            [&](QMediaPlayer::Error) { finish(QImage()); });
    // The timer is parented to the loop, so it dies with the function.
    QTimer::singleShot(qMax(0, timeoutMs), &loop, [&] { finish(QImage()); });

    player.setMuted(true);
    player.setVideoOutput(&surface);
    player.setMedia(QUrl::fromLocalFile(QFileInfo(video).absoluteFilePath()));
    // A quit before exec would not stop a later exec, so the loop is entered only while nothing
    // has finished.
    if (!finished)
        loop.exec();

    player.stop();
    // The surface is detached and its callback cleared before the locals the callback refers to go
    // away.
    player.setVideoOutput(static_cast<QAbstractVideoSurface*>(nullptr));
    surface.onFrame = nullptr;
    if (chosen.isNull())
        return false;
    // The image format follows the suffix of imagePath.
    return chosen.save(imagePath);
}
