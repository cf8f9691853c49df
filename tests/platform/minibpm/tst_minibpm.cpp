/*
 * Checks that MiniBPM's tempo estimate lands within 2 BPM of TempoSignals click tracks and drum
 * loops from 50 to 190 BPM. It also checks that the estimate is 0 for empty, null, silent or
 * unusable input and rates. Finally, samples fed in pieces through process and then estimateTempo
 * must give the same estimate as one estimateTempoOfSamples call over all of them. Each row builds
 * its own estimator at the row's rate, so no state passes between rows.
 */
#include "MiniBPM.h"
#include "NelvoTest.h"
#include "TempoSignals.h"

#include <cmath>
#include <vector>

class TestMiniBPM : public QObject
{
    Q_OBJECT
private slots:
    void findsTempoOfClickTrack_data();
    void findsTempoOfClickTrack();
    void findsTempoOfDrumLoop_data();
    void findsTempoOfDrumLoop();
    void answersZeroWithoutTempo_data();
    void answersZeroWithoutTempo();
    void runsInPiecesGiveTheSameTempo();
};

void TestMiniBPM::findsTempoOfClickTrack_data()
{
    // Besides the named rows, the loop below adds 50 to 130 BPM in steps of 10 and 130 to 190 BPM
    // in steps of 5 (50, 60, …, 120, 130, 135, …, 190) at each of the three rates.
    QTest::addColumn<double>("bpm");
    QTest::addColumn<float>("rate");
    QTest::addColumn<float>("scale");
    // 14700 Hz is what the waveform of a 44.1 kHz track gives (every third frame).
    QTest::newRow("120 BPM, 16-bit units") << 120.0 << 14700.f << 16000.f;
    QTest::newRow("120 BPM, unit scale") << 120.0 << 14700.f << 1.f;
    QTest::newRow("95 BPM") << 95.0 << 14700.f << 16000.f;
    QTest::newRow("140 BPM at 16000 Hz") << 140.0 << 16000.f << 16000.f;
    // A 22050 Hz track gives 7350 Hz, below the detector's own minimum rate.
    QTest::newRow("100 BPM at 7350 Hz") << 100.0 << 7350.f << 16000.f;
    // The lowest rate here still expected to yield a tempo; the 500 Hz row of
    // answersZeroWithoutTempo must yield 0 instead.
    QTest::newRow("80 BPM at 2666 Hz") << 80.0 << 2666.f << 16000.f;
    // The whole range at the rates the waveform of 44.1, 48 and 22.05 kHz music gives.
    for (const float rate : {14700.f, 16000.f, 7350.f})
        for (int bpm = 50; bpm <= 190; bpm += bpm < 130 ? 10 : 5)
            QTest::addRow("%d BPM at %g Hz", bpm, double(rate)) << double(bpm) << rate << 16000.f;
}

void TestMiniBPM::findsTempoOfClickTrack()
{
    QFETCH(double, bpm);
    QFETCH(float, rate);
    QFETCH(float, scale);
    // Twelve seconds of signal, for example 24 beats at 120 BPM.
    const std::vector<float> samples = TempoSignals::clickTrack(bpm, rate, 12.0, scale);
    const std::vector<float> copy = samples;
    MiniBPM estimator(rate);
    const double tempo = estimator.estimateTempoOfSamples(samples.data(), int(samples.size()));
    // With a 2 BPM tolerance, a halved or doubled answer fails; for example, 60 or 240 for 120.
    QVERIFY2(std::abs(tempo - bpm) <= 2.0, qPrintable(QString::number(tempo)));
    QVERIFY(samples == copy); // the caller's samples are left alone
}

void TestMiniBPM::findsTempoOfDrumLoop_data()
{
    QTest::addColumn<double>("bpm");
    QTest::addColumn<float>("rate");
    QTest::addColumn<double>("hat");
    for (const float rate : {14700.f, 16000.f, 7350.f})
        for (const int bpm : {50, 72, 95, 118, 140, 163, 190})
            QTest::addRow("%d BPM at %g Hz", bpm, double(rate)) << double(bpm) << rate << 0.3;
    // At 80 BPM the loud eighth-note hats make 160 BPM a likely wrong answer, which the tolerance
    // rejects.
    QTest::newRow("loud hi-hats, 80 BPM") << 80.0 << 14700.f << 0.6;
}

void TestMiniBPM::findsTempoOfDrumLoop()
{
    QFETCH(double, bpm);
    QFETCH(float, rate);
    QFETCH(double, hat);
    const std::vector<float> samples = TempoSignals::drumLoop(bpm, rate, 12.0, hat);
    MiniBPM estimator(rate);
    const double tempo = estimator.estimateTempoOfSamples(samples.data(), int(samples.size()));
    QVERIFY2(std::abs(tempo - bpm) <= 2.0, qPrintable(QString::number(tempo)));
}

void TestMiniBPM::answersZeroWithoutTempo_data()
{
    QTest::addColumn<float>("rate");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("nullData");
    QTest::newRow("no samples") << 14700.f << 0 << false << false;
    QTest::newRow("negative count") << 14700.f << -5 << false << false;
    QTest::newRow("null samples") << 14700.f << 1000 << false << true;
    QTest::newRow("rate 0") << 0.f << 100000 << false << false;
    QTest::newRow("rate too low to analyse") << 500.f << 100000 << false << false;
    QTest::newRow("rate not a number") << float(NAN) << 100000 << false << false;
    QTest::newRow("silence") << 14700.f << 14700 * 10 << true << false;
}

void TestMiniBPM::answersZeroWithoutTempo()
{
    QFETCH(float, rate);
    QFETCH(int, count);
    QFETCH(bool, silent);
    QFETCH(bool, nullData);
    // The buffer always holds count + 1 samples, so the expected 0 comes from the count, rate,
    // null pointer or silence, never from a short buffer. Clamping with max keeps a negative count
    // from becoming a huge size_t; for example, -5 gives a 1-sample buffer. For silence, 147000 +
    // 1 samples are resized and then zeroed.
    std::vector<float> samples = TempoSignals::clickTrack(120, 14700.f, 10.0, 1.f);
    samples.resize(size_t(std::max(count, 0)) + 1);
    if (silent)
        std::fill(samples.begin(), samples.end(), 0.f);
    MiniBPM estimator(rate);
    // Only the null rows pass nullptr, and they do so with a count of 1000.
    QCOMPARE(estimator.estimateTempoOfSamples(nullData ? nullptr : samples.data(), count), 0.0);
}

// Music decoded in chunks is fed in pieces of any length; the estimate must not depend on
// the cuts, and an estimate ends the run.
void TestMiniBPM::runsInPiecesGiveTheSameTempo()
{
    // 15 seconds at 7350 Hz makes 110250 samples.
    const std::vector<float> samples = TempoSignals::clickTrack(128, 7350.f, 15.0, 16000.f);
    MiniBPM whole(7350.f);
    const double expected = whole.estimateTempoOfSamples(samples.data(), int(samples.size()));
    QVERIFY(std::abs(expected - 128) <= 2.0);

    MiniBPM pieces(7350.f);
    // Piece lengths mix single samples with lengths just off powers of two. One cycle sums to
    // 32292, so the cuts repeat about 3.4 times.
    const int cuts[] = {1, 4095, 8193, 20000, 3};
    size_t at = 0;
    for (int i = 0; at < samples.size(); ++i) {
        // min shortens the final piece to whatever samples remain.
        const int n = int(std::min<size_t>(size_t(cuts[i % 5]), samples.size() - at));
        pieces.process(samples.data() + at, n);
        at += size_t(n);
    }
    // estimateTempo ends the run, so a second call without new samples must give 0.
    QCOMPARE(pieces.estimateTempo(), expected);
    QCOMPARE(pieces.estimateTempo(), 0.0); // nothing fed since
}

NELVO_TEST_MAIN(TestMiniBPM)
#include "tst_minibpm.moc"
