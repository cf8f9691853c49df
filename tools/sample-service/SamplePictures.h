#pragma once
// Pictures of the sample catalogue, drawn at run time and encoded as PNG: action covers and
// description pictures, recommendation banners, promotion pictures and user icons. Text
// needs a QGuiApplication (fonts).

#include <QByteArray>
#include <QSize>
#include <QString>

namespace SamplePictures {

// A picture of size in the colour of hue (0-359): a gradient, a robot figure and title
// (and, when given, a second line of smaller text).
QByteArray poster(const QSize& size, int hue, const QString& title, const QString& subtitle = QString());
// A round icon with the initials of name.
QByteArray userIcon(int size, int hue, const QString& name);

} // namespace SamplePictures
