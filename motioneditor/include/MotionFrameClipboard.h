#pragma once
// The bytes of the motion panel's frame clipboard, kept under "CopyData" in a QMimeData
// of the panel (never on the system clipboard): int32 N, then N entries of int32 record
// length and one frame record (as CActionBlockData::GetData writes it), little-endian.
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class CActionBlockData;

class CMotionFrameClipboard
{
public:
    static QString mimeType() { return QStringLiteral("CopyData"); }

    // Collects frame records in order.
    class Writer
    {
    public:
        Writer();
        void append(const char* record, int length);
        int count() const { return m_count; }
        // The clipboard bytes, N patched in.
        QByteArray bytes() const;

    private:
        QByteArray m_bytes;
        int m_count = 0;
    };

    // The frames of the first N entries, stopping at the first entry that is not whole in
    // the data (a shorter count than announced gives what is there). False, with frames
    // left empty, when the data has no count field or a whole entry is not a well-formed
    // frame record: a damaged clipboard pastes nothing rather than blank frames.
    static bool decode(const QByteArray& data, std::vector<std::unique_ptr<CActionBlockData>>& frames);
};
