#pragma once
// Makes small MP3 files for the tests at run time: sox synthesises the PCM, lame encodes.
#include <QString>
#include <QStringList>

namespace Mp3Fixtures {

// Empty when sox and lame can be run, else why not (for QSKIP).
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
