#pragma once
// Zip archives written byte by byte for the tests, so that an archive can carry what a
// hostile or foreign tool would put in it (any entry name, an Info-ZIP Unicode Path field,
// other extra records) whatever the zip library would write itself; and a reader of the
// central directory to see what an archive really holds.
#include "Crc32.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <zlib.h>

namespace ZipFixture {

struct Entry
{
    QByteArray name;          // the stored (legacy) name, as bytes
    QByteArray data;          // stored uncompressed, unless deflated
    QByteArray unicodeName;   // UTF-8 name of a Unicode Path field (none when empty)
    QByteArray extraBefore;   // other extra records placed before the Unicode Path field
    bool deflated = false;    // data deflated, so that a small archive can unpack to much
    qint64 declaredSize = -1; // the uncompressed size the archive claims; -1 the real one
};

// Raw deflate (no zlib header), as zip entries hold it.
inline QByteArray deflateRaw(const QByteArray& data)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

inline void le16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xff)).append(char(v >> 8));
}

inline void le32(QByteArray& out, quint32 v)
{
    le16(out, quint16(v & 0xffff));
    le16(out, quint16(v >> 16));
}

inline quint32 crc(const QByteArray& bytes)
{
    return crc32_standard(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData())),
                          unsigned(bytes.size()));
}

// One extra record: id, size, data.
inline QByteArray extraRecord(quint16 id, const QByteArray& data)
{
    QByteArray out;
    le16(out, id);
    le16(out, quint16(data.size()));
    return out + data;
}

// The Info-ZIP Unicode Path record for an entry whose stored name is storedName.
inline QByteArray unicodePathRecord(const QByteArray& storedName, const QByteArray& utf8Name)
{
    QByteArray data(1, char(1));
    le32(data, crc(storedName));
    return extraRecord(0x7075, data + utf8Name);
}

inline QByteArray build(const QList<Entry>& entries)
{
    QByteArray archive;
    QByteArray central;
    for (const Entry& entry : entries) {
        QByteArray extra = entry.extraBefore;
        if (!entry.unicodeName.isEmpty())
            extra += unicodePathRecord(entry.name, entry.unicodeName);
        const quint32 offset = quint32(archive.size());
        const quint32 sum = crc(entry.data);
        const QByteArray packed = entry.deflated ? deflateRaw(entry.data) : entry.data;
        const quint32 declared = quint32(entry.declaredSize >= 0 ? entry.declaredSize : entry.data.size());
        auto common = [&](QByteArray& out) {
            le16(out, 20);  // version needed
            le16(out, 0);   // flags
            le16(out, entry.deflated ? 8 : 0); // deflated or stored
            le16(out, 0);   // time
            le16(out, 0x21); // date 1980-01-01
            le32(out, sum);
            le32(out, quint32(packed.size()));
            le32(out, declared);
            le16(out, quint16(entry.name.size()));
            le16(out, quint16(extra.size()));
        };
        le32(archive, 0x04034b50);
        common(archive);
        archive += entry.name + extra + packed;

        le32(central, 0x02014b50);
        le16(central, 20); // made by
        common(central);
        le16(central, 0); // comment
        le16(central, 0); // disk
        le16(central, 0); // internal attributes
        le32(central, 0); // external attributes
        le32(central, offset);
        central += entry.name + extra;
    }
    const quint32 centralOffset = quint32(archive.size());
    archive += central;
    le32(archive, 0x06054b50);
    le16(archive, 0);
    le16(archive, 0);
    le16(archive, quint16(entries.size()));
    le16(archive, quint16(entries.size()));
    le32(archive, quint32(central.size()));
    le32(archive, centralOffset);
    le16(archive, 0);
    return archive;
}

// What the central directory lists: each entry's stored name and compression method.
struct Listed
{
    QByteArray name;
    int method = -1;
};

inline quint32 read32(const QByteArray& b, int at)
{
    return quint8(b[at]) | (quint8(b[at + 1]) << 8) | (quint8(b[at + 2]) << 16) | (quint32(quint8(b[at + 3])) << 24);
}

inline quint16 read16(const QByteArray& b, int at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

inline QList<Listed> list(const QByteArray& archive)
{
    QList<Listed> listed;
    const int end = archive.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > archive.size())
        return listed;
    const int count = read16(archive, end + 10);
    int pos = int(read32(archive, end + 16));
    for (int i = 0; i < count && pos + 46 <= archive.size(); ++i) {
        Listed entry;
        entry.method = read16(archive, pos + 10);
        const int nameLength = read16(archive, pos + 28);
        const int extraLength = read16(archive, pos + 30);
        const int commentLength = read16(archive, pos + 32);
        entry.name = archive.mid(pos + 46, nameLength);
        listed << entry;
        pos += 46 + nameLength + extraLength + commentLength;
    }
    return listed;
}

} // namespace ZipFixture
