#include "CWholeFile.h"

#include <QSaveFile>

bool CWholeFile::save(const QString& path, const char* data, qint64 len, QString* error)
{
    QSaveFile file(path);
    const auto fail = [&file, error] {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (path.isEmpty() || len < 0 || (len > 0 && !data))
        return false;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail();
    qint64 done = 0;
    while (done < len) {
        const qint64 n = file.write(data + done, len - done);
        if (n <= 0)
            return fail();
        done += n;
    }
    return file.commit() || fail();
}

bool CWholeFile::save(const QString& path, const QByteArray& data, QString* error)
{
    return save(path, data.constData(), data.size(), error);
}
