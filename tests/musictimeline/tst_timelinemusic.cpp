// The timeline's music: the queued loading and release flow, the copy into the local
// music folder, the bit-rate warning, and playback of a time range.
#include "CConfigs.h"
#include "CMessageBox.h"
#include "FakeLayerEvent.h"
#include "MP3Player.h"
#include "MP3Widget.h"
#include "ScriptedBackend.h"
#include "Mp3Fixtures.h"
#include "NelvoTest.h"
#include "TimelineModel.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Lists every entry of the folder, hidden ones included but not "." and "..", sorted by name so it
// can be compared with a literal QStringList. A folder that does not exist gives an empty list.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

} // namespace

// Qt Test fixture in which each private slot is one case. initTestCase runs once to build the MP3
// files, and init runs before every case to reset the shared state below.
class TestTimelineMusic : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void loadNotifiesAndCopiesIntoMusicFolder();
    void loadFromMusicFolderKeepsIt_data();
    void loadFromMusicFolderKeepsIt();
    void failedCopyIsReported();
    void bitRateAboveLimitWarns();
    void refusedLoadKeepsLoadedMusic_data();
    void refusedLoadKeepsLoadedMusic();
    void overLongMusicIsReported_data();
    void overLongMusicIsReported();
    void reloadUnderSameWaveNameReopensMedia();
    void missingWaveFileIsNotLoaded();
    void releaseEmptiesFolderAndRestoresLength();
    void playsRangeFromColumn();
    void waveformFollowsZoom();

private:
    // A shown widget of 1000 x 296 with the fake music layer connected.
    void makeWidget();
    // Loads and waits for the widget's answer; false when none came.
    bool loadAndWait(const QString& path);
    // Pixels of the waveform's colour in the wave band.
    int waveformPixels() const;

    // Why the MP3 files could not be made (sox or lame missing); empty when they were.
    QString m_fixtureError;
    // Holds the generated WAV and MP3 files and is deleted together with them when the fixture is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_song;  // 20 s, 64 kbit/s
    QString m_loud;  // 2 s, 160 kbit/s
    QString m_remix; // 3 s, 64 kbit/s, with the working-copy name of m_song
    QString m_long;  // 121 s, 8 kHz mono
    QString m_broken; // not an MP3
    // Taken from CConfigs and read again in init after the folder is removed, so every case works
    // in a freshly emptied music folder.
    QString m_musicDir;
    // Reset in init, so a case only has a widget after it calls makeWidget.
    std::unique_ptr<MP3Widget> m_widget;
    // Records each call the widget makes on the music layer as a string in calls; the cases
    // compare that list exactly.
    FakeLayerEvent m_layer;
};

// Each case starts with this, so it depends on the reason stored by initTestCase.
#define REQUIRE_FIXTURES() REQUIRE_MP3_FIXTURES(m_fixtureError)

// Each WAV is synthesized with a sample rate, a channel count and generator arguments, then
// encoded at a constant bit rate. The durations and rates are chosen to land on either side of the
// widget's limits.
void TestTimelineMusic::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_musicDir = CConfigs::getLocalMusicDir();
    m_fixtureError = Mp3Fixtures::missingTools();
    QVERIFY2(m_fixtureError.isEmpty(), qPrintable(m_fixtureError));
    QString error;
    const QString songWav = m_dir.filePath("song.wav");
    const QString loudWav = m_dir.filePath("loud.wav");
    // 22050 Hz matters: waveformFollowsZoom reads it back as the wave's sample rate and derives
    // its draw steps from it.
    QVERIFY2(Mp3Fixtures::synthesize(songWav, 22050, 2, {"20", "sine", "330", "sine", "440", "vol", "0.5"}, &error), qPrintable(error));
    QVERIFY2(Mp3Fixtures::synthesize(loudWav, 44100, 2, {"2", "sine", "300", "sine", "500"}, &error), qPrintable(error));
    m_song = m_dir.filePath("song20.mp3");
    m_loud = m_dir.filePath("loud.mp3");
    QVERIFY2(Mp3Fixtures::encode(songWav, m_song, {"--cbr", "-b", "64"}, &error), qPrintable(error));
    // 160 kbit/s is above the 128 kbps limit named in the expected warning text.
    QVERIFY2(Mp3Fixtures::encode(loudWav, m_loud, {"--cbr", "-b", "160"}, &error), qPrintable(error));
    const QString remixWav = m_dir.filePath("remix.wav");
    const QString longWav = m_dir.filePath("long.wav");
    QVERIFY2(Mp3Fixtures::synthesize(remixWav, 22050, 2, {"3", "sine", "600", "vol", "0.5"}, &error), qPrintable(error));
    QVERIFY2(Mp3Fixtures::synthesize(longWav, 8000, 1, {"121", "sine", "300", "vol", "0.5"}, &error), qPrintable(error));
    m_remix = m_dir.filePath("song20.remix.mp3");
    m_long = m_dir.filePath("long.mp3");
    QVERIFY2(Mp3Fixtures::encode(remixWav, m_remix, {"--cbr", "-b", "64"}, &error), qPrintable(error));
    // 121 s is one second over the 120 s limit used in overLongMusicIsReported. 8 kHz mono at 8
    // kbit/s keeps the file small.
    QVERIFY2(Mp3Fixtures::encode(longWav, m_long, {"--cbr", "-b", "8"}, &error), qPrintable(error));
    m_broken = m_dir.filePath("broken.mp3");
    // 50 copies of a 17-byte line give an 850-byte file with no MP3 frames.
    QVERIFY(NelvoTest::writeFile(m_broken, QByteArray("not music at all\n").repeated(50)));
}

// The recorded boxes and layer calls are cleared and the old widget destroyed before the folder is
// removed, so nothing from the previous case reaches this one.
void TestTimelineMusic::init()
{
    CMessageBox::clearShown();
    m_layer.calls.clear();
    m_widget.reset();
    // Start each case with an empty music folder.
    QDir(m_musicDir).removeRecursively();
    // Later cases write straight into this folder, and loadFromMusicFolderKeepsIt expects it to be
    // named "Music".
    m_musicDir = CConfigs::getLocalMusicDir();
}

// The maximum height is lifted first so that resize is not clamped. Events are processed after
// show so the widget has been laid out and shown before the fake layer is connected.
void TestTimelineMusic::makeWidget()
{
    m_widget = std::make_unique<MP3Widget>();
    m_widget->setMaximumHeight(QWIDGETSIZE_MAX);
    m_widget->resize(1000, 296);
    m_widget->show();
    QCoreApplication::processEvents();
    m_widget->Connect(nullptr, &m_layer);
}

// The spy is made before LoadMusic so an early signal is not missed. The result is true once
// decoding finished, even if the widget then refuses the file; the refusal cases rely on that. It
// is false if LoadMusic refuses at once or no signal comes within 120 s.
bool TestTimelineMusic::loadAndWait(const QString& path)
{
    // GetWaveLayer returns a const reference, but QSignalSpy needs a non-const object to connect
    // to.
    QSignalSpy decoded(const_cast<WaveLayer*>(&m_widget->GetWaveLayer()), &WaveLayer::SigMusicLoaded);
    if (!m_widget->LoadMusic(path))
        return false;
    if (!decoded.wait(120000))
        return false;
    // The widget's reaction is queued behind the decoding.
    QCoreApplication::processEvents();
    return true;
}

// Counts exact matches of the waveform colour in the rendered widget. Every column is scanned, but
// only every second row of the wave band. With a 100-row band and 1000 columns that is 50 rows, at
// most 50000 pixels.
int TestTimelineMusic::waveformPixels() const
{
    const QImage image = m_widget->grab().toImage();
    const int top = m_widget->GetRulerHeight();
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = top; y < top + m_widget->GetWaveHeight(); y += 2)
            count += QColor(image.pixel(x, y)) == QColor(221, 141, 95);
    return count;
}

// Leftovers from an earlier project are placed in the folder first: a file and a sub-folder
// holding a file. The checks at the end show how loading empties the folder.
void TestTimelineMusic::loadNotifiesAndCopiesIntoMusicFolder()
{
    REQUIRE_FIXTURES();
    QVERIFY(NelvoTest::writeFile(m_musicDir + "/old.mp3", "previous project's music"));
    QVERIFY(QDir(m_musicDir).mkpath("sub"));
    QVERIFY(NelvoTest::writeFile(m_musicDir + "/sub/inner.txt", "x"));

    CActionBlockDataManager manager;
    TimelineModel::addGroup(manager, 1, 0, {1400}); // ends before 15 s
    makeWidget();
    m_widget->SetActionBlockDataManager(&manager, 1, 0);
    // Two zoom-outs reach level 5, as the comment below states; after loading, the level reads 3
    // while the cursor keeps x 300.
    m_widget->findChild<QPushButton*>("btnZoomOut")->click();
    m_widget->findChild<QPushButton*>("btnZoomOut")->click();
    m_widget->UpdateMP3Action(3000); // 30 s at level 5: x 300
    QCOMPARE(m_widget->GetCursorX(), 300.0);
    QCOMPARE(m_widget->GetLength(), qint64(19));

    QSignalSpy notified(m_widget.get(), &MP3Widget::SigNotifyLoadedMusic);
    // LoadMusic returns at once with only the path recorded; the music counts as loaded only after
    // the notification.
    QVERIFY(m_widget->LoadMusic(m_song));
    // The load is queued: nothing has happened yet.
    QVERIFY(!m_widget->IsMusicLoaded());
    QCOMPARE(m_widget->getMP3File(), m_song);
    QVERIFY(notified.wait(120000));

    QVERIFY(m_widget->IsMusicLoaded());
    // The notification's first argument carries the MP3Info record of the loaded file.
    const auto info = notified.first().at(0).value<Constants::MP3Info>();
    QCOMPARE(info.strMp3Path, m_song);
    // The record carries the wave's own seconds and tempo (read from its waveform).
    QCOMPARE(info.nSeconds, m_widget->GetWaveLayer().GetWave().GetSeconds());
    QCOMPARE(info.nBPM, m_widget->GetWaveLayer().GetWave().GetTempo());
    QCOMPARE(m_widget->GetWaveLayer().GetTime(), 20);
    // The layer is told to delete the old music before it is given the new one: source path, file
    // name and 20 seconds, followed by the modified state.
    QCOMPARE(m_layer.calls, (QStringList{"DeleteMusic", "MusicLoaded(" + m_song + ",song20.mp3,20)",
                                         "SetMusicModifiedState(1)"}));
    // 20 s of music outlasts the groups (19 s): 21 s, at level 3 with the cursor's x kept.
    QCOMPARE(m_widget->GetLength(), qint64(21));
    QCOMPARE(m_widget->GetTimeLevel(), 3);
    QCOMPARE(m_widget->GetCellCount(), 21);
    QCOMPARE(m_widget->GetCursorX(), 300.0);
    // The folder holds the new music only; sub-folders are emptied, not removed.
    QCOMPARE(entriesOf(m_musicDir), (QStringList{"song20.mp3", "sub"}));
    QVERIFY(entriesOf(m_musicDir + "/sub").isEmpty());
    // The working copy must be byte-identical to the source file.
    QCOMPARE(NelvoTest::readFile(m_musicDir + "/song20.mp3"), NelvoTest::readFile(m_song));
    QVERIFY(CMessageBox::shown().isEmpty());
}

// Both spellings name the same file. The second climbs out of the folder with ".." and comes back
// through "Music", which is why the case checks the folder's name.
void TestTimelineMusic::loadFromMusicFolderKeepsIt_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::newRow("the target path itself") << "%1/song20.mp3";
    QTest::newRow("another spelling of it") << "%1/../Music/./song20.mp3";
}

void TestTimelineMusic::loadFromMusicFolderKeepsIt()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, spelling);
    // The file is already at its target place, plus an unrelated file. Loading it must neither
    // empty the folder nor copy the file onto itself.
    QVERIFY(QFile::copy(m_song, m_musicDir + "/song20.mp3"));
    QVERIFY(NelvoTest::writeFile(m_musicDir + "/keep.txt", "stays"));
    QCOMPARE(QFileInfo(m_musicDir).fileName(), QString("Music"));
    makeWidget();
    QSignalSpy notified(m_widget.get(), &MP3Widget::SigNotifyLoadedMusic);
    // %1 is replaced by the folder path, and separators are made native before loading.
    QVERIFY(loadAndWait(QDir::toNativeSeparators(spelling.arg(m_musicDir))));

    QCOMPARE(notified.count(), 1);
    QVERIFY(m_widget->IsMusicLoaded());
    // keep.txt survives here, whereas old.mp3 was removed when music came from outside the folder.
    QCOMPARE(entriesOf(m_musicDir), (QStringList{"keep.txt", "song20.mp3"}));
    QCOMPARE(NelvoTest::readFile(m_musicDir + "/song20.mp3"), NelvoTest::readFile(m_song));
}

void TestTimelineMusic::failedCopyIsReported()
{
    REQUIRE_FIXTURES();
    // A folder in the copy's place survives the emptying and makes the copy fail.
    QVERIFY(QDir(m_musicDir).mkpath("song20.mp3"));
    makeWidget();
    // Taken before the load, to show that a failed copy leaves the timeline length unchanged.
    const qint64 length = m_widget->GetLength();
    QSignalSpy notified(m_widget.get(), &MP3Widget::SigNotifyLoadedMusic);
    QVERIFY(loadAndWait(m_song));

    QCOMPARE(notified.count(), 0);
    QVERIFY(!m_widget->IsMusicLoaded());
    // The layer is told nothing, not even DeleteMusic, when the copy fails.
    QVERIFY(m_layer.calls.isEmpty());
    QCOMPARE(m_widget->GetLength(), length);
    QCOMPARE(CMessageBox::shown().size(), 1);
    QCOMPARE(CMessageBox::lastShown().title, QString("Nelvotronix"));
    QCOMPARE(CMessageBox::lastShown().icon, QMessageBox::Warning);
    // The source file is not touched by the failed copy.
    QVERIFY(QFileInfo::exists(m_song));
}

void TestTimelineMusic::bitRateAboveLimitWarns()
{
    REQUIRE_FIXTURES();
    makeWidget();
    QSignalSpy notified(m_widget.get(), &MP3Widget::SigNotifyLoadedMusic);
    QVERIFY(loadAndWait(m_loud));

    QCOMPARE(notified.count(), 0);
    QVERIFY(!m_widget->IsMusicLoaded());
    QVERIFY(m_layer.calls.isEmpty());
    QCOMPARE(CMessageBox::shown().size(), 1);
    const CMessageBox::Shown box = CMessageBox::lastShown();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QString("Nelvotronix"));
    QCOMPARE(box.text, QString("The bit rate of the current music is 160kbps, the robot can not play "
                               "a music whose bit rate more than 128kbps, please select another music!"));
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.defaultButton, QMessageBox::NoButton);
    // Nothing is copied into the folder for a refused file.
    QVERIFY(entriesOf(m_musicDir).isEmpty());
}

// Three ways to refuse a second file. A maxSeconds of 0 keeps the widget's default limit. An
// unreadable file is refused without a message box. The 3 s remix is refused once the limit is set
// to 2 s.
void TestTimelineMusic::refusedLoadKeepsLoadedMusic_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("maxSeconds"); // 0: the default limit
    QTest::addColumn<bool>("box");
    QTest::newRow("bit rate") << "loud" << 0 << true;
    QTest::newRow("unreadable") << "broken" << 0 << false;
    QTest::newRow("too long") << "remix" << 2 << true;
}

// A refused file must leave the loaded music as it was: still drawn, still playing from
// its own working copy, still the path of the music, and the music layer told nothing.
void TestTimelineMusic::refusedLoadKeepsLoadedMusic()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, refused);
    QFETCH(int, maxSeconds);
    QFETCH(bool, box);
    // Any name other than "loud" or "broken" selects the remix.
    const QString file = refused == "loud" ? m_loud : refused == "broken" ? m_broken : m_remix;
    makeWidget();
    QVERIFY(loadAndWait(m_song));
    QVERIFY(m_widget->IsMusicLoaded());
    // The wave path, the working copy's bytes and the drawn pixel count are snapshotted so they
    // can be compared after the refused load.
    const QString wave = m_widget->GetWaveLayer().GetWavPath();
    const QByteArray workingCopy = NelvoTest::readFile(wave);
    const int drawn = waveformPixels();
    // Requiring over 100 pixels makes the later equality meaningful: the waveform really is on
    // screen.
    QVERIFY(drawn > 100);
    m_layer.calls.clear();
    // The limit is set only after the 20 s song is loaded; set before, it would have refused the
    // song itself.
    if (maxSeconds > 0)
        m_widget->SetMaxMusicSeconds(maxSeconds);

    QSignalSpy notified(m_widget.get(), &MP3Widget::SigNotifyLoadedMusic);
    QVERIFY(loadAndWait(file));
    QCOMPARE(notified.count(), 0);
    QCOMPARE(CMessageBox::shown().size(), box ? 1 : 0);
    QVERIFY(m_layer.calls.isEmpty());
    QVERIFY(m_widget->IsMusicLoaded());
    QCOMPARE(m_widget->getMP3File(), m_song);
    QCOMPARE(m_widget->GetWaveLayer().GetWavPath(), wave);
    QCOMPARE(NelvoTest::readFile(wave), workingCopy);
    // Still 21, the length the loaded song gave the timeline.
    QCOMPARE(m_widget->GetLength(), qint64(21));
    QCOMPARE(entriesOf(m_musicDir), QStringList{"song20.mp3"});
    // Redrawing first ensures the pixel count reflects the widget's current state, not a stale
    // image.
    m_widget->ReDrawAll();
    QCOMPARE(waveformPixels(), drawn);

    auto* backend = new ScriptedBackend;
    m_widget->SetMP3Player(new MP3Player(backend));
    m_widget->OnPlayMP3FromCur();
    // The first backend call opens the media, and it must be the song's working copy, not anything
    // made from the refused file.
    QCOMPARE(backend->calls.first(), "media:" + wave);
    QVERIFY(backend->calls.endsWith("play"));
}

// The limit is written in seconds for 10 and in minutes for 120, since 120 / 60 = 2 whole minutes.
// Each file is longer than its limit: 20 s against 10 s, and 121 s against 120 s.
void TestTimelineMusic::overLongMusicIsReported_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("maxSeconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("limit in seconds") << "song" << 10
        << "The current music is longer than 10 seconds, the editor can not load a music longer "
           "than 10 seconds, please select another music!";
    QTest::newRow("limit in whole minutes") << "long" << 120
        << "The current music is longer than 2 minutes, the editor can not load a music longer "
           "than 2 minutes, please select another music!";
}

void TestTimelineMusic::overLongMusicIsReported()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, file);
    QFETCH(int, maxSeconds);
    QFETCH(QString, text);
    makeWidget();
    m_widget->SetMaxMusicSeconds(maxSeconds);
    QVERIFY(loadAndWait(file == "song" ? m_song : m_long));

    QVERIFY(!m_widget->IsMusicLoaded());
    // With no earlier music, the refused path is not kept; compare refusedLoadKeepsLoadedMusic,
    // where the song's path stays.
    QVERIFY(m_widget->getMP3File().isEmpty());
    QVERIFY(m_layer.calls.isEmpty());
    QVERIFY(entriesOf(m_musicDir).isEmpty());
    QCOMPARE(CMessageBox::shown().size(), 1);
    const CMessageBox::Shown box = CMessageBox::lastShown();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QString("Nelvotronix"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.defaultButton, QMessageBox::NoButton);
}

// Music whose working copy has the name of the loaded music's ("song20.remix.mp3" and
// "song20.mp3" both work on "song20.wav"): the player must open the new copy, not keep
// the media it opened before under that name.
void TestTimelineMusic::reloadUnderSameWaveNameReopensMedia()
{
    REQUIRE_FIXTURES();
    makeWidget();
    QVERIFY(loadAndWait(m_song));
    auto* backend = new ScriptedBackend;
    m_widget->SetMP3Player(new MP3Player(backend));
    m_widget->OnPlayMP3FromCur();
    // Stopping before reloading means the reload happens with no playback running.
    m_widget->OnStopMP3();
    const QString wave = m_widget->GetWaveLayer().GetWavPath();
    QCOMPARE(backend->calls.first(), "media:" + wave);
    // Cleared so the check below sees only calls made after the reload.
    backend->calls.clear();

    QVERIFY(loadAndWait(m_remix));
    QCOMPARE(m_widget->GetWaveLayer().GetWavPath(), wave);
    // The same wave path now holds the 3 s remix.
    QCOMPARE(m_widget->GetWaveLayer().GetTime(), 3);
    m_widget->OnPlayMP3FromCur();
    // The backend must be asked to open the path again, even though it equals the path it opened
    // before.
    QVERIFY2(backend->calls.contains("media:" + wave), qPrintable(backend->calls.join(' ')));
    QVERIFY(backend->calls.endsWith("play"));
}

void TestTimelineMusic::missingWaveFileIsNotLoaded()
{
    REQUIRE_FIXTURES();
    // An existing file stands for music already in the folder; it must survive a load that fails.
    QVERIFY(NelvoTest::writeFile(m_musicDir + "/current.mp3", "current music"));
    makeWidget();
    const int cells = m_widget->GetCellCount();
    // The working copy disappears between the decoding and the widget's reaction.
    auto* wave = const_cast<WaveLayer*>(&m_widget->GetWaveLayer());
    // DirectConnection runs the removal inside the emission itself, before the widget's queued
    // reaction gets to look for the file.
    connect(wave, &WaveLayer::SigMusicLoaded, this,
            [wave]() { QFile::remove(wave->GetWavPath()); }, Qt::DirectConnection);
    QSignalSpy notified(m_widget.get(), &MP3Widget::SigNotifyLoadedMusic);
    QVERIFY(loadAndWait(m_song));

    QCOMPARE(notified.count(), 0);
    QVERIFY(!m_widget->IsMusicLoaded());
    QVERIFY(m_layer.calls.isEmpty());
    QCOMPARE(m_widget->GetCellCount(), cells);
    // The new song is not copied, and the existing file is not removed.
    QCOMPARE(entriesOf(m_musicDir), QStringList{"current.mp3"});
    // Nothing to play.
    m_widget->OnPlayMP3FromCur();
    // No player is created when there is nothing to play.
    QVERIFY(!m_widget->GetMP3Player());
}

void TestTimelineMusic::releaseEmptiesFolderAndRestoresLength()
{
    REQUIRE_FIXTURES();
    CActionBlockDataManager manager;
    TimelineModel::addGroup(manager, 1, 0, {1400});
    makeWidget();
    m_widget->SetActionBlockDataManager(&manager, 1, 0);
    QVERIFY(loadAndWait(m_song));
    QVERIFY(m_widget->IsMusicLoaded());
    QCOMPARE(m_widget->GetLength(), qint64(21));
    m_layer.calls.clear();

    QSignalSpy released(m_widget.get(), &MP3Widget::SigNotifyReleasedMusic);
    QSignalSpy range(m_widget.get(), &MP3Widget::SigRangeChanged);
    // The path is cleared at once; the release itself is queued, so the music still counts as
    // loaded until SigNotifyReleasedMusic.
    m_widget->OnDeleteSelectedMusic();
    QCOMPARE(m_widget->getMP3File(), QString());
    QVERIFY(m_widget->IsMusicLoaded()); // queued
    QVERIFY(released.wait(10000));

    QVERIFY(!m_widget->IsMusicLoaded());
    QVERIFY(entriesOf(m_musicDir).isEmpty());
    // The layer gets MusicLoaded with an empty path, an empty name and 0 seconds to mark the
    // release.
    QCOMPARE(m_layer.calls, (QStringList{"DeleteMusic", "MusicLoaded(,,0)", "SetMusicModifiedState(1)"}));
    // First the empty timeline's range, then the groups' length again.
    QCOMPARE(range.first(), (QList<QVariant>{0, (0 - 10 + 1) * 100, 100}));
    // Back to the 19 the groups gave before the music made it 21.
    QCOMPARE(m_widget->GetLength(), qint64(19));
    QCOMPARE(m_widget->GetCellCount(), 19);

    // Nothing left to release.
    QSignalSpy releaseRequest(m_widget.get(), &MP3Widget::SigReleaseMusic);
    m_widget->OnDeleteSelectedMusic();
    QCOMPARE(releaseRequest.count(), 0);
}

void TestTimelineMusic::playsRangeFromColumn()
{
    REQUIRE_FIXTURES();
    makeWidget();
    QVERIFY(loadAndWait(m_song));
    QVERIFY(m_widget->IsMusicLoaded());
    auto* backend = new ScriptedBackend;
    m_widget->SetMP3Player(new MP3Player(backend));
    m_layer.calls.clear();
    QSignalSpy finished(m_widget.get(), &MP3Widget::SigFinishMusicPlaying);

    // Column 300 becomes a seek to 3000 ms, a ratio of 10 ms per unit.
    emit m_widget->SigOnPlayMP3(300, 0, ePlayStatusPlaying);
    const QString wave = m_widget->GetWaveLayer().GetWavPath();
    QCOMPARE(backend->calls, (QStringList{"media:" + wave, "seek:3000", "play"}));

    // Zoom waits while the music plays.
    m_widget->findChild<QPushButton*>("btnZoomIn")->click();
    QCOMPARE(m_widget->GetTimeLevel(), 3);

    backend->report(5000);
    // At level 3, 5000 ms maps back to x 500, the same ten-to-one ratio as the seek. The position
    // is also forwarded to the layer.
    QCOMPARE(m_widget->GetCursorX(), 500.0);
    QCOMPARE(m_layer.calls, QStringList{"UpdateMusicPosition(5000)"});
    // Preparing again does not double the position reports.
    emit m_widget->SigOnPlayMP3(0, 0, ePlayStatusPause);
    emit m_widget->SigOnPlayMP3(500, 0, ePlayStatusPlaying);
    backend->report(6000);
    QCOMPARE(m_layer.calls.size(), 2);
    QCOMPARE(finished.count(), 0);
    // The range ends with the music's 20 s.
    backend->report(20000);
    QCOMPARE(finished.count(), 1);

    m_widget->OnPlayMP3FromCur();
    QVERIFY(backend->calls.endsWith("play"));
    m_widget->OnStopMP3();
    QVERIFY(backend->calls.endsWith("stop"));
    const int reports = m_layer.calls.size();
    // After stop, even a backend that claims to be playing must not reach the layer.
    backend->playing = true;
    backend->report(7000);
    QCOMPARE(m_layer.calls.size(), reports); // disconnected from the player
}

void TestTimelineMusic::waveformFollowsZoom()
{
    REQUIRE_FIXTURES();
    makeWidget();
    QVERIFY(loadAndWait(m_song));
    // The sample rate the wave reports for the 22050 Hz song.
    QCOMPARE(m_widget->GetWaveLayer().GetSimpleRate(), 22050);

    // 22050 / 100 = 220 points a step at one second per cell.
    const QList<int> steps{2, 11, 22, 220, 1100, 2200, 13200, 66000, 132000};
    auto* zoomIn = m_widget->findChild<QPushButton*>("btnZoomIn");
    auto* zoomOut = m_widget->findChild<QPushButton*>("btnZoomOut");
    // Three zoom-ins from level 3 reach level 0, which the loop's first check expects.
    for (int i = 0; i < 3; ++i)
        zoomIn->click();
    // Each pass checks a level and then zooms out. The last click may leave the widget past level
    // 8 or at it; the loop below returns to level 3 in either case.
    for (int level = 0; level < 9; ++level) {
        QCOMPARE(m_widget->GetTimeLevel(), level);
        QCOMPARE(m_widget->GetDrawInterval(), steps.at(level));
        zoomOut->click();
    }
    while (m_widget->GetTimeLevel() > 3)
        zoomIn->click();

    // The wave band shows the red centre line and the waveform over its background.
    const QImage image = m_widget->grab().toImage();
    const int top = m_widget->GetRulerHeight();
    const int centre = top + m_widget->GetWaveHeight() / 2;
    int red = 0, wave = 0;
    // 1000 columns matches the widget's width set in makeWidget.
    for (int x = 0; x < 1000; ++x) {
        red += QColor(image.pixel(x, centre)) == QColor(Qt::red);
        for (int y = top; y < top + m_widget->GetWaveHeight(); y += 2)
            wave += QColor(image.pixel(x, y)) == QColor(221, 141, 95);
    }
    QVERIFY(red > 0);
    QVERIFY(wave > 100);
    // Nothing is drawn above the ruler's band edge by the wave band.
    QCOMPARE(QColor(image.pixel(50, 3)), QColor("#404040"));
}

// The .moc include that follows is needed because this Q_OBJECT class is declared in a .cpp file.
NELVO_TEST_MAIN(TestTimelineMusic)
#include "tst_timelinemusic.moc"
