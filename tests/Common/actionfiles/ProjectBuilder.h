#pragma once
// Builds project data byte by byte, independently of the writer under test, so that the
// reader can be fed any variant: old versions, legacy time blocks, odd block orders and
// hand-made records. Remembers where every length and count field lies.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace ProjectBuilder {

struct Frame
{
    float run = 0;
    float all = 0;
    std::vector<std::pair<int, int>> motors; // {id, angle}
    bool withPose = true;                    // false: extension length 0
    QByteArray name = "Action";              // one byte per 16-bit unit
};

struct Group
{
    QString name;
    std::vector<Frame> frames;
    QByteArray marker = "motion";
};

class Writer
{
public:
    QByteArray bytes;
    std::vector<int> lengthFields; // offsets of every length or count field

    int size() const { return bytes.size(); }

    void int32(int32_t v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        const char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
        bytes.append(b, 4);
    }
    void length(int32_t v)
    {
        lengthFields.push_back(size());
        int32(v);
    }
    void real(float f)
    {
        int32_t v;
        std::memcpy(&v, &f, 4);
        int32(v);
    }
    void patch(int offset, int32_t v)
    {
        Writer w;
        w.int32(v);
        bytes.replace(offset, 4, w.bytes);
    }
    // 30 units, one byte of the given bytes in the low half of each.
    void name(const QByteArray& lowBytes)
    {
        QByteArray field(60, '\0');
        for (int i = 0; i < lowBytes.size() && i < 30; ++i)
            field[2 * i] = lowBytes[i];
        bytes.append(field);
    }
    // 30 raw 16-bit units.
    void units(const std::vector<uint16_t>& u)
    {
        QByteArray field(60, '\0');
        for (size_t i = 0; i < u.size() && i < 30; ++i) {
            field[int(2 * i)] = char(u[i] & 0xFF);
            field[int(2 * i + 1)] = char(u[i] >> 8);
        }
        bytes.append(field);
    }

    void frame(const Frame& f, int id)
    {
        const int start = size();
        length(0);
        length(0);
        int32(id);
        real(f.run);
        real(f.all);
        name(f.name);
        if (f.withPose) {
            const int n = 4 + 8 * int(f.motors.size());
            length(n);
            length(n);
            for (const auto& m : f.motors) {
                int32(m.first);
                int32(m.second);
            }
        } else {
            length(0);
        }
        patch(start, size() - start - 4);
        patch(start + 4, size() - start - 4);
    }

    void group(const Group& g, int& id)
    {
        const int start = size();
        length(0);
        length(0);
        int32(id++);
        real(0);
        real(0);
        name(g.name.toUtf8());
        length(int(g.frames.size()));
        for (const Frame& f : g.frames)
            frame(f, id++);
        length(g.marker.size());
        bytes.append(g.marker);
        patch(start, size() - start - 4);
        patch(start + 4, size() - start - 4);
    }

    // A layer block (type 1 motion, 4 music) holding the groups.
    void layerBlock(int type, const std::vector<Group>& groups)
    {
        int32(type);
        const int start = size();
        length(0);
        length(0);
        length(int(groups.size()));
        int id = 1;
        for (const Group& g : groups)
            group(g, id);
        patch(start, size() - start - 4);
        patch(start + 4, size() - start - 4);
    }

    void timeBlock(const std::vector<int32_t>& values)
    {
        int32(0);
        length(int(values.size()) * 4);
        for (int32_t v : values)
            int32(v);
    }

    void rawBlock(int type, const QByteArray& payload)
    {
        int32(type);
        length(payload.size());
        bytes.append(payload);
    }
};

// Header and blocks; call finish() when all blocks are written.
class Project : public Writer
{
public:
    explicit Project(int version, int blockCount)
    {
        length(0);
        bytes.append("vex-nelvo", 9);
        int32(version);
        length(blockCount);
    }
    QByteArray finish()
    {
        patch(0, size());
        return bytes;
    }
};

} // namespace ProjectBuilder
