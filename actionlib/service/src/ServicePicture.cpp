#include "ServicePicture.h"

#include <QBuffer>
#include <QImageReader>

namespace ServicePicture {

namespace {

bool withinBound(const QSize& size)
{
    // A size the format cannot tell before decoding is let through: the usual formats
    // (PNG, JPEG, GIF, BMP) all tell it from their header.
    return !size.isValid() || qint64(size.width()) * qint64(size.height()) <= kMaxPixels;
}

} // namespace

bool declaresBoundedSize(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return !reader.canRead() || withinBound(reader.size());
}

QImage read(const QString& path, const QSize& size)
{
    QImageReader reader(path);
    const QSize declared = reader.size();
    if (!withinBound(declared))
        return QImage();
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size);
    return reader.read();
}

} // namespace ServicePicture
