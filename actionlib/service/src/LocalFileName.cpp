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
    // Pictures of different addresses often share their last segment ("…/a/1.png" and
    // "…/b/1.png"): the name starts with a hash of the whole address, so that they never
    // share a file. The last segment follows when it is a plain name (a reader of the file
    // keeps its suffix and marks such as "@2x"), else only its plain suffix.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex());
    const QString name = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    if (isPlainFileName(name))
        return hash + QLatin1Char('-') + name;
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
