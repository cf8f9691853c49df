#pragma once
// What the image tools share: transparent canvases, and PNG files written into the one
// folder the tool was given.
#include <QImage>
#include <QString>

#include <cstdio>

namespace ImageFolder {

inline QString& folder()
{
    static QString path;
    return path;
}

inline QString path(const QString& name)
{
    return folder() + QLatin1Char('/') + name;
}

// Writes image as <folder>/<name> in PNG; false (with a line on stderr) when it cannot.
inline bool save(const QString& name, const QImage& image)
{
    if (!image.save(path(name), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path(name)));
        return false;
    }
    return true;
}

inline QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace ImageFolder
