// The detail page's player: a still from a local file, a video played from a loopback web
// server, addresses it refuses without a request, the reset, and the call record.
#include "AviFixture.h"
#include "NelvoTest.h"
#include "VEXVideoPlayer.h"

#include <httplib.h>

#include <QLabel>
#include <QMediaPlayer>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>

namespace {
// Playing starts once GStreamer has its pipeline up (in this run's fresh home folder it first
// builds its plug-in registry), which a loaded machine stretches to many seconds: the waits
// for playback are bounded only against a hang (and, unlike QTRY_*, do not wait twice as
// long again before they fail).
const int kPlaybackHangMs = 60000;

// Prerolled, buffered and asked to play, without an error: all that this program does to
// play a video. Whether GStreamer's pipeline then moves the position on is not its doing: on
// a busy machine one has stayed at 0 for a minute, playing and buffered.
bool playingBuffered(const QMediaPlayer* player)
{
    return player->state() == QMediaPlayer::PlayingState && player->mediaStatus() == QMediaPlayer::BufferedMedia
        && player->error() == QMediaPlayer::NoError;
}

// What a wait that failed saw of the player, for its message.
QString playerSeen(const QMediaPlayer* player)
{
    return QString(": state %1, media status %2, position %3 ms, error %4 \"%5\"")
        .arg(int(player->state()))
        .arg(int(player->mediaStatus()))
        .arg(player->position())
        .arg(int(player->error()))
        .arg(player->errorString());
}

// Serves one video at "/media/clip.avi" on 127.0.0.1 and counts the requests.
class VideoServer
{
public:
    explicit VideoServer(QByteArray body)
        : m_body(std::move(body))
    {
        m_server.Get("/media/clip.avi", [this](const httplib::Request&, httplib::Response& res) {
            ++m_requests;
            res.set_content(m_body.constData(), size_t(m_body.size()), "video/x-msvideo");
        });
        m_server.set_error_handler([this](const httplib::Request&, httplib::Response&) { ++m_requests; });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~VideoServer()
    {
        m_server.stop();
        m_thread.join();
    }
    QString url(const QString& path) const { return QString("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    int requests() const { return m_requests; }

private:
    QByteArray m_body;
    httplib::Server m_server;
    int m_port = 0;
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};
} // namespace

class TestVEXVideoPlayer : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<VideoServer> m_server;
    QString m_still;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString video = m_dir.filePath("clip.avi");
        QList<QColor> frames;
        // Ten seconds, so that it still plays while the test looks.
        for (int i = 0; i < 40; ++i)
            frames << QColor::fromHsv(i * 9, 200, 220);
        QVERIFY(AviFixture::writeMjpegAvi(video, frames, 4, 160, 90));
        m_server = std::make_unique<VideoServer>(NelvoTest::readFile(video));

        m_still = m_dir.filePath("still.png");
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        QVERIFY(image.save(m_still));
    }
    void cleanupTestCase() { m_server.reset(); }

    void stillIsShownScaledInThePane()
    {
        VEXVideoPlayer player;
        player.resize(300, 300);
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        player.setImage(m_still);
        auto* label = player.findChild<QLabel*>("labelVideoStill");
        QVERIFY(label);
        // 400 x 200 kept at its aspect within 300 x 300.
        QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(300, 150));
        QVERIFY(!player.isShowingVideo());

        // A file that does not load leaves the pane empty rather than the old picture.
        player.setImage(m_dir.filePath("missing.png"));
        QVERIFY(label->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(player.callLog(),
                 (QStringList{"setImage(" + m_still + ")", "setImage(" + m_dir.filePath("missing.png") + ")"}));
    }

    void videoFromTheWebIsPlayedAndReset()
    {
        VEXVideoPlayer player;
        player.resize(320, 240);
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        const int before = m_server->requests();
        const QString url = m_server->url("/media/clip.avi");
        QVERIFY(player.loadVideoFile(url));
        QVERIFY(player.isShowingVideo());
        QVERIFY2(QTest::qWaitFor([&] { return m_server->requests() > before; }, kPlaybackHangMs),
                 "the video was never asked for");
        QVERIFY2(QTest::qWaitFor([&] { return playingBuffered(player.mediaPlayer()); }, kPlaybackHangMs),
                 qPrintable(QString("the video never buffered to play") + playerSeen(player.mediaPlayer())));

        player.resetVideoPlayer();
        QCOMPARE(player.mediaPlayer()->state(), QMediaPlayer::StoppedState);
        QVERIFY(player.mediaPlayer()->media().isNull());
        QVERIFY(!player.isShowingVideo());
        QVERIFY(player.currentVideoUrl().isEmpty());
        QCOMPARE(player.callLog(), (QStringList{"loadVideoFile(" + url + ")", "resetVideoPlayer()"}));
    }

    void addressesOtherThanTheWebAreRefused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << QString();
        QTest::newRow("local file") << QString("file://%1").arg(m_dir.filePath("clip.avi"));
        QTest::newRow("bare path") << m_dir.filePath("clip.avi");
        QTest::newRow("other scheme") << QString("rtsp://127.0.0.1/clip");
        QTest::newRow("no host") << QString("http:///media/clip.avi");
        QTest::newRow("malformed") << QString("http://127.0.0.1:99999/clip avi");
    }
    void addressesOtherThanTheWebAreRefused()
    {
        QFETCH(QString, url);
        VEXVideoPlayer player;
        player.setImage(m_still);
        QVERIFY(!player.loadVideoFile(url));
        QVERIFY(!player.isShowingVideo());
        QVERIFY(player.mediaPlayer()->media().isNull());
        QCOMPARE(player.callLog().last(), "loadVideoFile(" + url + ")");
    }

    void recordsWithoutPlayingWhenPlaybackIsOff()
    {
        VEXVideoPlayer::setPlaybackEnabled(false);
        VEXVideoPlayer player;
        const int before = m_server->requests();
        QVERIFY(player.loadVideoFile(m_server->url("/media/clip.avi")));
        QVERIFY(player.isShowingVideo());
        QVERIFY(player.mediaPlayer()->media().isNull());
        QTest::qWait(100);
        QCOMPARE(m_server->requests(), before);
        VEXVideoPlayer::setPlaybackEnabled(true);
    }

    void screenshot()
    {
        QWidget window;
        window.setStyleSheet("background: #2b2b2b; color: #d3d3d3;");
        window.resize(660, 260);
        auto* still = new VEXVideoPlayer(&window);
        still->setGeometry(10, 10, 310, 240);
        still->setImage(m_still);
        auto* video = new VEXVideoPlayer(&window);
        video->setGeometry(340, 10, 310, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(video->loadVideoFile(m_server->url("/media/clip.avi")));
        QVERIFY2(QTest::qWaitFor([video] { return playingBuffered(video->mediaPlayer()); }, kPlaybackHangMs),
                 qPrintable(QString("the video never buffered to play") + playerSeen(video->mediaPlayer())));
        // A frame past half a second makes the better picture; it decides nothing.
        QTest::qWaitFor([video] { return video->mediaPlayer()->position() > 500; }, kPlaybackHangMs);
        QVERIFY(NelvoTest::saveArtifact(window.grab().toImage(), "vexplayer_still_and_video.png"));
        video->resetVideoPlayer();
    }
};

NELVO_TEST_MAIN(TestVEXVideoPlayer)
#include "tst_vexvideoplayer.moc"
