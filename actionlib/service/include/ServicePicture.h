#pragma once
// Pictures from the web service (previews, detailed pictures, banners, icons) are read with
// a bound on their decoded size: a file of a few kilobytes may declare 20,000 x 20,000
// pixels, 1.6 GB once decoded. The size a picture declares is checked before anything is
// decoded, and a picture shown smaller is scaled while it is read.
#include "VEXActionLibGlobal.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace ServicePicture {

// The most pixels a picture from the service may decode to (64 MiB at 32 bits a pixel).
constexpr qint64 kMaxPixels = 4096LL * 4096LL;

// False when bytes are a picture that declares more than kMaxPixels (bytes that are no
// picture at all pass: they decode to nothing).
VEXACTIONLIB_EXPORT bool declaresBoundedSize(const QByteArray& bytes);
// The picture of a file, scaled to `size` while it is read when size is valid (the whole
// picture, aspect ratio not kept); a null image when it does not load or declares more
// than kMaxPixels.
VEXACTIONLIB_EXPORT QImage read(const QString& path, const QSize& size = QSize());

} // namespace ServicePicture
