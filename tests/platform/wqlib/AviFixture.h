#pragma once
// Writes a small Motion-JPEG AVI file: a video that the Debian GStreamer "good" plugins
// (avidemux, jpegdec) decode, made with Qt's own JPEG writer so the tests need no encoder.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QList>
#include <QtEndian>

namespace AviFixture {

inline void put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

inline void put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

inline QByteArray chunk(const char* id, const QByteArray& data)
{
    QByteArray out(id, 4);
    put32(out, quint32(data.size()));
    out += data;
    if (data.size() % 2)
        out.append('\0');
    return out;
}

inline QByteArray list(const char* type, const QByteArray& content)
{
    return chunk("LIST", QByteArray(type, 4) + content);
}

// One frame a colour, fps frames a second, w x h pixels.
inline bool writeMjpegAvi(const QString& path, const QList<QColor>& frames, int fps, int w, int h)
{
    QList<QByteArray> jpegs;
    quint32 largest = 0;
    for (const QColor& c : frames) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(c);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPG", 95))
            return false;
        largest = qMax(largest, quint32(jpeg.size()));
        jpegs << jpeg;
    }
    const quint32 n = quint32(jpegs.size());

    QByteArray avih;
    put32(avih, 1000000 / fps); // microseconds a frame
    put32(avih, largest * fps);
    put32(avih, 0);
    put32(avih, 0x10); // has an index
    put32(avih, n);
    put32(avih, 0);
    put32(avih, 1); // streams
    put32(avih, largest);
    put32(avih, w);
    put32(avih, h);
    for (int i = 0; i < 4; ++i)
        put32(avih, 0);

    QByteArray strh("vidsMJPG", 8);
    put32(strh, 0); // flags
    put16(strh, 0); // priority
    put16(strh, 0); // language
    put32(strh, 0); // initial frames
    put32(strh, 1); // scale
    put32(strh, fps); // rate
    put32(strh, 0); // start
    put32(strh, n); // length
    put32(strh, largest);
    put32(strh, 0xffffffff); // quality
    put32(strh, 0); // sample size
    put16(strh, 0);
    put16(strh, 0);
    put16(strh, quint16(w));
    put16(strh, quint16(h));

    QByteArray strf;
    put32(strf, 40);
    put32(strf, w);
    put32(strf, h);
    put16(strf, 1);
    put16(strf, 24);
    strf += QByteArray("MJPG", 4);
    put32(strf, quint32(w * h * 3));
    for (int i = 0; i < 4; ++i)
        put32(strf, 0);

    const QByteArray hdrl =
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    QByteArray movi;
    QByteArray idx;
    for (const QByteArray& jpeg : jpegs) {
        idx += QByteArray("00dc", 4);
        put32(idx, 0x10); // key frame
        put32(idx, quint32(4 + movi.size())); // from the "movi" type
        put32(idx, quint32(jpeg.size()));
        movi += chunk("00dc", jpeg);
    }
    const QByteArray body = QByteArray("AVI ", 4) + hdrl + list("movi", movi) + chunk("idx1", idx);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray riff("RIFF", 4);
    put32(riff, quint32(body.size()));
    return file.write(riff + body) == riff.size() + body.size();
}

} // namespace AviFixture
