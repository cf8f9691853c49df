/*
 * Drives MP3Player through a FakeMediaBackend that logs each engine call and lets the test inject
 * position reports. The tests check which reports the player re-emits as SigPositionChanged, when
 * it emits SigFinishPlaying, and which seek, play, pause and stop calls it sends. init builds a
 * fresh player around a new fake, and cleanup deletes the player, expecting the fake to be deleted
 * with it. The last test runs the player's own engine on a synthesised WAV and waits only a
 * bounded time.
 */
#include "MP3Player.h"
#include "MediaBackend.h"
#include "NelvoTest.h"
#include "Wave.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>

namespace {

// A scripted media engine: records what the player asks of it and reports the positions
// the test feeds it.
class FakeMediaBackend : public MediaBackend
{
public:
    QStringList calls;
    bool playing = false;
    bool reportOnStop = false; // some engines report position 0 from inside stop()
    // Stays -1 until the player sets it; init expects 1.
    int notifyInterval = -1;

    void setLocalFile(const QString& path) override { calls << "media:" + path; }
    void setNotifyInterval(int ms) override { notifyInterval = ms; }
    void setPosition(qint64 ms) override { calls << QStringLiteral("seek:%1").arg(ms); }
    void play() override { calls << "play"; playing = true; }
    void pause() override { calls << "pause"; playing = false; }
    void stop() override
    {
        calls << "stop";
        playing = false;
        if (reportOnStop)
            emit positionChanged(0);
    }
    bool isPlaying() const override { return playing; }
    // Lets a test inject a position as if the engine had reported it.
    void report(qint64 position) { emit positionChanged(position); }
};

// Collects the first argument of each recorded emission as qulonglong.
QVector<qulonglong> positionsOf(const QSignalSpy& spy)
{
    QVector<qulonglong> out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toULongLong();
    return out;
}

} // namespace

class TestMP3Player : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void playsRange_data();
    void playsRange();
    void pausedEngineReportsNothing();
    void stopAfterEndLeavesEngineAlone();
    void engineReportingFromStopFinishesOnce();
    void setFileNameKeepsEqualMedia();
    void realPlayerSmoke();

private:
    // QPointer becomes null once the backend is deleted, which is what cleanup checks.
    QPointer<FakeMediaBackend> m_backend;
    MP3Player* m_player = nullptr;
};

void TestMP3Player::init()
{
    m_backend = new FakeMediaBackend;
    m_player = new MP3Player(m_backend);
    // The player becomes the backend's parent and sets a 1 ms notify interval.
    QCOMPARE(m_backend->parent(), m_player);
    QCOMPARE(m_backend->notifyInterval, 1);
    QVERIFY(!m_player->IsPlaying());
}

void TestMP3Player::cleanup()
{
    delete m_player;
    m_player = nullptr;
    QVERIFY(m_backend.isNull()); // the engine goes with the player
}

void TestMP3Player::playsRange_data()
{
    QTest::addColumn<qulonglong>("start");
    QTest::addColumn<qulonglong>("end");
    QTest::addColumn<QVector<qint64>>("reports");
    QTest::addColumn<QVector<qulonglong>>("signalled");
    QTest::addColumn<int>("finishes");
    QTest::addColumn<QStringList>("calls");

    // Reports up to and including 3000 are re-emitted; reaching the end stops the engine and
    // finishes once, and the later 3001 is dropped.
    QTest::newRow("range ends at its end")
        << 1000ull << 3000ull << QVector<qint64>{1000, 2000, 3000, 3001}
        << QVector<qulonglong>{1000, 2000, 3000} << 1 << QStringList{"seek:1000", "play", "stop"};
    // A report that overshoots the end (2507 > 2500) is still emitted before the finish.
    QTest::newRow("end passed between reports")
        << 0ull << 2500ull << QVector<qint64>{0, 2499, 2507}
        << QVector<qulonglong>{0, 2499, 2507} << 1 << QStringList{"seek:0", "play", "stop"};
    // When start equals end, the player seeks to 0 instead of 5000 and finishes at 5000.
    QTest::newRow("equal bounds play from 0")
        << 5000ull << 5000ull << QVector<qint64>{0, 2500, 5000}
        << QVector<qulonglong>{0, 2500, 5000} << 1 << QStringList{"seek:0", "play", "stop"};
    // Reports below start that come before any in-range report (0, 3999) are not emitted, and each
    // triggers pause, seek:4000 and play again; once 4000 has arrived, the lower 3990 passes
    // through. The end is never reached, so no finish.
    QTest::newRow("stale report before the seek is sent back")
        << 4000ull << 6000ull << QVector<qint64>{0, 3999, 4000, 3990, 5000}
        << QVector<qulonglong>{4000, 3990, 5000} << 0
        << QStringList{"seek:4000", "play", "pause", "seek:4000", "play", "pause", "seek:4000", "play"};
    // When start lies after end, the first report finishes without emitting anything, and the
    // report of 10 is dropped.
    QTest::newRow("start after end finishes at the first report")
        << 3000ull << 1000ull << QVector<qint64>{0, 10}
        << QVector<qulonglong>{} << 1 << QStringList{"seek:3000", "play", "stop"};
}

void TestMP3Player::playsRange()
{
    QFETCH(qulonglong, start);
    QFETCH(qulonglong, end);
    QFETCH(QVector<qint64>, reports);
    QFETCH(QVector<qulonglong>, signalled);
    QFETCH(int, finishes);
    QFETCH(QStringList, calls);

    QSignalSpy positions(m_player, &MP3Player::SigPositionChanged);
    QSignalSpy finished(m_player, &MP3Player::SigFinishPlaying);
    m_player->Play(start, end);
    QVERIFY(m_player->IsPlaying());
    for (qint64 p : reports)
        m_backend->report(p);

    QCOMPARE(positionsOf(positions), signalled);
    QCOMPARE(finished.count(), finishes);
    QCOMPARE(m_backend->calls, calls);
    // The player is still playing exactly when no finish was signalled.
    QCOMPARE(m_player->IsPlaying(), finishes == 0);
}

void TestMP3Player::pausedEngineReportsNothing()
{
    QSignalSpy positions(m_player, &MP3Player::SigPositionChanged);
    m_player->Play(0, 10000);
    m_backend->report(100);
    m_player->Pause();
    QVERIFY(!m_player->IsPlaying());
    // A report that arrives while paused is not re-emitted.
    m_backend->report(150);
    QCOMPARE(positionsOf(positions), (QVector<qulonglong>{100}));

    m_player->Resume();
    QVERIFY(m_player->IsPlaying());
    m_backend->report(200);
    QCOMPARE(positionsOf(positions), (QVector<qulonglong>{100, 200}));
    // Resume sends play without a new seek.
    QCOMPARE(m_backend->calls, (QStringList{"seek:0", "play", "pause", "play"}));
}

void TestMP3Player::stopAfterEndLeavesEngineAlone()
{
    m_player->Play(0, 1000);
    m_backend->report(1000);
    QVERIFY(!m_player->IsPlaying());
    const int before = m_backend->calls.size();
    // After the range end has already stopped the engine, Stop adds no engine call.
    m_player->Stop();
    QCOMPARE(m_backend->calls.size(), before);

    // A stop while playing reaches the engine once; no finish is signalled for it.
    QSignalSpy finished(m_player, &MP3Player::SigFinishPlaying);
    m_player->Play(0, 1000);
    m_player->Stop();
    m_player->Stop();
    // One stop comes from the earlier end and one from the first explicit Stop; the second Stop
    // adds nothing.
    QCOMPARE(m_backend->calls.count("stop"), 2);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!m_player->IsPlaying());
}

// An engine that reports a position from inside stop() must not make the player stop
// and finish again for that report (it would recurse without end on an empty range).
void TestMP3Player::engineReportingFromStopFinishesOnce()
{
    // The fake now emits position 0 from inside stop().
    m_backend->reportOnStop = true;
    QSignalSpy finished(m_player, &MP3Player::SigFinishPlaying);
    m_player->Play(3000, 1000);
    // The report of 0 finishes the reversed range; the 0 reported from within stop must not finish
    // it again.
    m_backend->report(0);
    QCOMPARE(finished.count(), 1);

    // For an ordinary range, the 0 reported from inside stop is ignored as well, giving two
    // finishes and two stops in all.
    m_player->Play(0, 500);
    m_backend->report(500);
    QCOMPARE(finished.count(), 2);
    QCOMPARE(m_backend->calls.count("stop"), 2);
}

void TestMP3Player::setFileNameKeepsEqualMedia()
{
    m_player->SetFileName(QStringLiteral("/music/a.wav"));
    // Setting the same path again sends no media call; the path differing only in case counts as
    // new media.
    m_player->SetFileName(QStringLiteral("/music/a.wav"));
    m_player->SetFileName(QStringLiteral("/music/A.wav"));
    QCOMPARE(m_backend->calls, (QStringList{"media:/music/a.wav", "media:/music/A.wav"}));
    QCOMPARE(m_player->GetFileName(), QStringLiteral("/music/A.wav"));
}

// The real engine under the offscreen platform: there may be no audio output, so the run
// only has to end within a bounded wait and stay consistent.
void TestMP3Player::realPlayerSmoke()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 4 bytes per sample frame (2 channels × 16 bits), 44100 frames.
    QByteArray tone(44100 * 4, 0); // 1 s of 16-bit stereo at 44100 Hz
    for (int i = 0; i < 44100; ++i) {
        // A 440 Hz sine at amplitude 8000, written little-endian to both the left and right slot.
        const qint16 s = qint16(8000 * std::sin(i * 2 * M_PI * 440 / 44100));
        qToLittleEndian(s, tone.data() + 4 * i);
        qToLittleEndian(s, tone.data() + 4 * i + 2);
    }
    char* wav = nullptr;
    int size = 0;
    QVERIFY(Wave::CreateWaveFileFromData(tone.constData(), tone.size(), wav, size));
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    const bool saved = Wave::SaveToFile(path, wav, size);
    // The buffer is freed before the save is verified, so a failed save does not leak it.
    std::free(wav);
    QVERIFY(saved);

    // Built without a backend, so it uses the player's own engine.
    MP3Player player;
    QSignalSpy positions(&player, &MP3Player::SigPositionChanged);
    QSignalSpy finished(&player, &MP3Player::SigFinishPlaying);
    player.SetFileName(path);
    player.Play(0, 300);
    // Waits only if the finish has not already arrived, and gives up after 3 s.
    if (finished.isEmpty())
        finished.wait(3000); // bounded: false when no output ever plays
    if (finished.isEmpty())
        qInfo("no audio output here: the player did not reach the end of the range");
    else
        QVERIFY(!player.IsPlaying());
    QVERIFY(finished.count() <= 1);
    // No reported position lies past the 1000 ms length of the tone.
    for (qulonglong p : positionsOf(positions))
        QVERIFY(p <= 1000);
    // Stop leaves the player not playing whether or not the range finished.
    player.Stop();
    QVERIFY(!player.IsPlaying());
}

NELVO_TEST_MAIN(TestMP3Player)
#include "tst_mp3player.moc"
