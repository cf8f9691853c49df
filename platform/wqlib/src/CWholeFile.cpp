/*
 * Writes files whole or not at all: writeWhole feeds pieces from a callback into a QSaveFile,
 * which writes to a temporary file and replaces the target only on commit, so any failure cancels
 * and leaves the old file as it was. save hands over its whole buffer as one piece; copy reads the
 * source in 1 MiB chunks.
 */
#include "CWholeFile.h"

#include <QFile>
#include <QSaveFile>

namespace {
// Writes what next hands out (a piece at a time, 0 at the end, -1 on a failed read) into a
// temporary file beside path and puts it in path's place when every byte was written.
template <typename NextPiece>
bool writeWhole(const QString& path, QString* error, NextPiece next)
{
    QSaveFile file(path);
    const auto fail = [&file, error](const QString& reason) {
        if (error)
            *error = reason;
        file.cancelWriting();
        return false;
    };
    // Unbuffered, so a failing write shows at that write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail(file.errorString());
    for (;;) {
        const char* piece = nullptr;
        QString readError;
        const qint64 len = next(&piece, &readError);
        if (len < 0)
            return fail(readError);
        if (len == 0)
            break;
        // A write may take fewer bytes than asked; it is repeated until all are written, and 0 or
        // less fails instead of looping forever.
        for (qint64 done = 0; done < len;) {
            const qint64 n = file.write(piece + done, len - done);
            if (n <= 0)
                return fail(file.errorString());
            done += n;
        }
    }
    // The temporary file replaces path only here.
    return file.commit() || fail(file.errorString());
}
} // namespace

bool CWholeFile::save(const QString& path, const char* data, qint64 len, QString* error)
{
    // Bad arguments return false without setting error; length 0 with null data writes an empty
    // file.
    if (path.isEmpty() || len < 0 || (len > 0 && !data))
        return false;
    bool given = false;
    // The first call hands out the whole buffer, the next returns 0 to end the loop.
    return writeWhole(path, error, [&](const char** piece, QString*) -> qint64 {
        if (given)
            return 0;
        given = true;
        *piece = data;
        return len;
    });
}

bool CWholeFile::copy(const QString& source, const QString& path, QString* error)
{
    if (path.isEmpty())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    // One 1 MiB buffer is reused for every piece.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    return writeWhole(path, error, [&](const char** piece, QString* readError) -> qint64 {
        // read gives 0 at the end, ending the loop, and -1 on a failed read, which fails with its
        // message.
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0)
            *readError = in.errorString();
        *piece = chunk.constData();
        return got;
    });
}

bool CWholeFile::save(const QString& path, const QByteArray& data, QString* error)
{
    return save(path, data.constData(), data.size(), error);
}
