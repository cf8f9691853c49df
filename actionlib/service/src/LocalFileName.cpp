#include "LocalFileName.h"

#include <QCryptographicHash>

namespace {
const int kMaxNameLength = 128;
}

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString localFileNameForUrl(const QString& url)
{
    // The last path segment, as QFileInfo names it, without building a file entry: list
    // replies name two pictures per action.
    const QString name = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    if (isPlainFileName(name))
        return name;
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex());
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot >= 0 ? name.mid(dot + 1) : QString();
    bool plainSuffix = !suffix.isEmpty() && suffix.size() <= 8;
    for (const QChar c : suffix)
        plainSuffix = plainSuffix && c.isLetterOrNumber() && c.unicode() < 0x80;
    return plainSuffix ? hash + QLatin1Char('.') + suffix : hash;
}

bool isFetchableUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
