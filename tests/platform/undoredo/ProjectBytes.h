/*
 * Builds each record as a four-byte little-endian length followed by its body, and that length
 * counts its own four bytes, so a record of n body bytes starts with n + 4. Containers nest whole
 * records: a group holds frames and a layer holds groups, each child preceded by a second copy of
 * its size and the children preceded by a count. A block is different: type, then the payload size
 * without those eight bytes, then the payload. A project wraps blocks behind a fixed tag, a
 * version and a block count, again with a self-counting length in front.
 */
#pragma once
// Builds project data for the tests byte by byte, independently of the code under test:
// frames, groups, layer payloads, blocks and whole projects, little-endian.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>
#include <QtEndian>

#include <cstring>

namespace ProjectBytes {

inline QByteArray i32(int v)
{
    QByteArray b(4, '\0');
    // qToLittleEndian stores the low byte first whatever the host order is, so the tests produce
    // the same bytes on every machine.
    qToLittleEndian<qint32>(v, reinterpret_cast<uchar*>(b.data()));
    return b;
}

inline QByteArray f32(float v)
{
    qint32 bits;
    // memcpy copies the float's IEEE bit pattern into an integer without breaking C++ aliasing
    // rules, so NaN, infinities and -0.0 reach the bytes unchanged.
    std::memcpy(&bits, &v, 4);
    return i32(bits);
}

// 60 bytes: the UTF-16 units of name (at most 30), zero-padded.
inline QByteArray name60(const QString& name)
{
    QByteArray b(60, '\0');
    // Only 30 units fit in the 60 bytes. A name of exactly 30 units fills the field and leaves no
    // zero terminator.
    const QString cut = name.left(30);
    for (int i = 0; i < cut.size(); ++i)
        qToLittleEndian<quint16>(cut.at(i).unicode(), reinterpret_cast<uchar*>(b.data()) + 2 * i);
    return b;
}

inline int readI32(const QByteArray& b, int offset)
{
    // No bounds check: the caller keeps offset + 4 within the array.
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(b.constData()) + offset);
}

inline void writeI32(QByteArray& b, int offset, int v)
{
    qToLittleEndian<qint32>(v, reinterpret_cast<uchar*>(b.data()) + offset);
}

using Pose = QVector<QPair<int, int>>; // motor id, angle

inline QByteArray pose(const Pose& motors)
{
    QByteArray body;
    for (const auto& m : motors)
        body += i32(m.first) + i32(m.second);
    // Two motors give a 16-byte body, so the length field reads 20 and the pose is 20 bytes in
    // all.
    return i32(4 + body.size()) + body;
}

inline QByteArray frame(int id, float run, float all, const QString& name, const Pose& motors)
{
    // A frame without motors carries an extension length of 0 and no pose bytes, not an empty
    // four-byte pose.
    const QByteArray ext = motors.isEmpty() ? QByteArray() : pose(motors);
    // The fields before the extension take 4 + 4 + 4 + 60 + 4 = 76 bytes; with the outer length in
    // front, a pose starts at offset 80 of the frame.
    const QByteArray body = i32(id) + f32(run) + f32(all) + name60(name) + i32(ext.size()) + ext;
    return i32(4 + body.size()) + body;
}

inline QByteArray group(int id, float start, float end, const QString& name,
                        const QList<QByteArray>& frames, const QByteArray& marker = "motion")
{
    QByteArray body = i32(id) + f32(start) + f32(end) + name60(name) + i32(frames.size());
    for (const QByteArray& f : frames)
        body += i32(f.size()) + f;
    // The marker goes in without a terminator; an empty marker leaves only its length of 0.
    body += i32(marker.size()) + marker;
    return i32(4 + body.size()) + body;
}

inline QByteArray layer(const QList<QByteArray>& groups)
{
    // Each group already starts with its own length, so its size appears twice: once here and once
    // inside the group.
    QByteArray body = i32(groups.size());
    for (const QByteArray& g : groups)
        body += i32(g.size()) + g;
    return i32(4 + body.size()) + body;
}

inline QByteArray block(int type, const QByteArray& payload)
{
    // Unlike the other records, the size here excludes the type and size fields.
    return i32(type) + i32(payload.size()) + payload;
}

inline QByteArray timePayload(int scale, int cells)
{
    return i32(scale) + i32(cells);
}

inline QByteArray project(const QList<QByteArray>& blocks, int version = 2)
{
    // The tag goes in as its 9 characters without a terminator.
    QByteArray body = QByteArray("vex-nelvo") + i32(version) + i32(blocks.size());
    for (const QByteArray& b : blocks)
        body += b;
    return i32(4 + body.size()) + body;
}

// A motion layer of two groups, four frames, with poses, in time order.
inline QByteArray sampleMotionLayer()
{
    return layer({
        group(1, 0.0f, 100.0f, QStringLiteral("Wave"),
              {frame(1, 30.0f, 30.0f, QStringLiteral("Action"), {{1, 90}, {2, 45}}),
               frame(2, 50.0f, 70.0f, QStringLiteral("Action"), {{1, 100}, {2, -20}})}),
        group(2, 100.0f, 250.0f, QString::fromUtf16(u"\u821e\u8e48"),
              {frame(1, 50.0f, 50.0f, QStringLiteral("A"), {{1, 10}}),
               frame(2, 25.5f, 100.0f, QStringLiteral("B"), {})}),
    });
}

} // namespace ProjectBytes
