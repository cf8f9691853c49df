#pragma once
// Makes small MP3 files for the tests at run time: sox synthesises the PCM, lame encodes.
#include <QString>
#include <QStringList>

// Fails the running test when its MP3 files could not be made (`error` says why): the
// tools belong to every test machine, so their absence must not pass as a skip.
#define REQUIRE_MP3_FIXTURES(error)                                                        \
    do {                                                                                   \
        if (!(error).isEmpty())                                                            \
            QFAIL(qPrintable(error));                                                      \
    } while (0)

namespace Mp3Fixtures {

// Empty when sox and lame can be run, else why not.
QString missingTools();

// Runs a program to its end; false with the reason in *error on any failure.
bool run(const QString& program, const QStringList& arguments, QString* error);

// sox -n <rate/channels> <wav> synth <synthArgs...>: a 16-bit WAV made from nothing.
bool synthesize(const QString& wavPath, int rate, int channels, const QStringList& synthArgs,
                QString* error);

// lame --quiet <lameArgs...> <wav> <mp3>
bool encode(const QString& wavPath, const QString& mp3Path, const QStringList& lameArgs,
            QString* error);

// Mean bit rate (kbit/s, integer division) of the audio frames of an MPEG-1 layer III
// file, read from the frame headers; the leading Xing/Info frame is not audio and is
// skipped. -1 when the file cannot be parsed.
int meanLayer3BitRate(const QByteArray& mp3);

// Overwrites the frame count of the Xing/Info header with `frames` (big-endian);
// false when the file has no such header with a frame count.
bool patchXingFrameCount(QByteArray& mp3, quint32 frames);

} // namespace Mp3Fixtures
