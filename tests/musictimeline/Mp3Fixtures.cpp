/*
 * Wraps the sox and lame command-line tools to build WAV and MP3 test files, then reads MPEG-1
 * layer III frame headers back out of the bytes. synthesize and encode both launch their tool
 * through run. The unnamed-namespace helpers skip an ID3v2 tag and decode one frame header at a
 * time. meanLayer3BitRate walks from frame to frame after the tag, while patchXingFrameCount edits
 * the first frame's Xing or Info header in place.
 */
#include "Mp3Fixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

namespace Mp3Fixtures {

QString missingTools()
{
    QStringList missing;
    for (const char* tool : {"sox", "lame"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    // Gives, for example, "sox, lame not installed" when both are absent, and an empty string when
    // both are found on PATH.
    return missing.isEmpty() ? QString() : missing.join(QLatin1String(", ")) + QStringLiteral(" not installed");
}

bool run(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    // Merged channels let readAll below return the tool's error text together with its normal
    // output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Allows 30 s to start and 120 s to finish; a program that cannot be found fails at the start
    // wait.
    if (!process.waitForStarted(30000) || !process.waitForFinished(120000)) {
        *error = program + QStringLiteral(": ") + process.errorString();
        // The hung or unstarted process is killed and briefly awaited so it does not outlive this
        // QProcess.
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    // A crash and a nonzero exit code both count as failure; the message repeats the full command
    // line and its output.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
            + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool synthesize(const QString& wavPath, int rate, int channels, const QStringList& synthArgs,
                QString* error)
{
    // With rate 44100, 1 channel and synthArgs {1, sine, 440}, this runs sox -n -r 44100 -c 1 -b
    // 16 <wav> synth 1 sine 440.
    QStringList args{QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate),
                     QStringLiteral("-c"), QString::number(channels), QStringLiteral("-b"),
                     QStringLiteral("16"), wavPath, QStringLiteral("synth")};
    return run(QStringLiteral("sox"), args + synthArgs, error);
}

bool encode(const QString& wavPath, const QString& mp3Path, const QStringList& lameArgs,
            QString* error)
{
    // Input and output paths go last, after the caller's options.
    return run(QStringLiteral("lame"), QStringList{QStringLiteral("--quiet")} + lameArgs + QStringList{wavPath, mp3Path},
               error);
}

namespace {

int skipId3v2(const QByteArray& mp3)
{
    if (mp3.size() < 10 || !mp3.startsWith("ID3"))
        return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(mp3.constData());
    // The tag size is a synchsafe integer with 7 bits per byte, plus the 10-byte header: size
    // bytes 00 00 02 01 give 2<<7|1 = 257, so the first frame is at 267.
    return 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
}

struct Frame
{
    // Byte position of the header in the file.
    int offset;
    // Whole frame size in bytes, header included; 0 means no valid frame was found at offset.
    int length;
    int bitRate;
};

// The frame at offset, or length 0 when there is none.
Frame layer3Frame(const QByteArray& mp3, int offset)
{
    // Indexed by the header's 4-bit bit rate index, in kbit/s; index 0 and index 15 map to 0 and
    // are rejected below.
    static const int kBitRates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    if (offset + 4 > mp3.size())
        return {offset, 0, 0};
    const auto* h = reinterpret_cast<const unsigned char*>(mp3.constData()) + offset;
    // Sync, MPEG-1 (bits 11), layer III (bits 01).
    if (h[0] != 0xFF || (h[1] & 0xFE) != 0xFA)
        return {offset, 0, 0};
    // The high nibble of the third header byte selects the bit rate, and bits 3-2 select the
    // sample rate.
    const int bitRate = kBitRates[h[2] >> 4];
    const int rate = kRates[(h[2] >> 2) & 3];
    if (bitRate == 0 || rate == 0)
        return {offset, 0, 0};
    // Length is 144000 × kbit/s / rate plus the padding bit: 128 kbit/s at 44100 Hz gives 18432000
    // / 44100 = 417, or 418 when padded.
    return {offset, 144000 * bitRate / rate + ((h[2] >> 1) & 1), bitRate};
}

bool isInfoFrame(const QByteArray& mp3, const Frame& f)
{
    const QByteArray body = mp3.mid(f.offset, f.length);
    // The tag text is searched anywhere in the frame body, not at a fixed offset.
    return body.contains("Xing") || body.contains("Info");
}

} // namespace

int meanLayer3BitRate(const QByteArray& mp3)
{
    qint64 sum = 0;
    qint64 count = 0;
    int offset = skipId3v2(mp3);
    // first is true only on the first pass, so only the first frame can be left out as an Info
    // frame.
    for (bool first = true;; first = false) {
        const Frame f = layer3Frame(mp3, offset);
        // The walk ends at the first byte run that is not a frame header, or at a frame cut short
        // by the end of the file.
        if (f.length == 0 || f.offset + f.length > mp3.size())
            break;
        if (!(first && isInfoFrame(mp3, f))) {
            sum += f.bitRate;
            ++count;
        }
        offset += f.length;
    }
    // For example, a file whose only frame is an Info frame yields -1.
    return count > 0 ? int(sum / count) : -1;
}

bool patchXingFrameCount(QByteArray& mp3, quint32 frames)
{
    const Frame f = layer3Frame(mp3, skipId3v2(mp3));
    if (f.length == 0)
        return false;
    // An Xing found beyond the first frame does not count, so the search falls back to Info.
    int tag = mp3.indexOf("Xing", f.offset);
    if (tag < 0 || tag > f.offset + f.length)
        tag = mp3.indexOf("Info", f.offset);
    // The tag, its 4-byte flags word and the 4-byte frame count must all fit inside the first
    // frame.
    if (tag < 0 || tag + 12 > f.offset + f.length)
        return false;
    const quint32 flags = qFromBigEndian<quint32>(mp3.constData() + tag + 4);
    // Bit 0 of the flags says whether the frame count field is present.
    if (!(flags & 1))
        return false;
    qToBigEndian(frames, mp3.data() + tag + 8);
    return true;
}

} // namespace Mp3Fixtures
