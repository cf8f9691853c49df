#include "NelvoTest.h"

#include "CMessageBox.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include <sys/resource.h>

#ifndef NELVO_FIXTURES_DIR
#define NELVO_FIXTURES_DIR ""
#endif
#ifndef NELVO_BINARY_DIR
#define NELVO_BINARY_DIR ""
#endif

namespace NelvoTest {

void prepareEnvironment()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Nelvotron"));
    QCoreApplication::setApplicationName(QStringLiteral("Nelvotron"));
    CMessageBox::setTestMode(true);
}

QString fixturePath(const QString& name)
{
    return QStringLiteral(NELVO_FIXTURES_DIR) + QLatin1Char('/') + name;
}

QString binaryDir()
{
    return QStringLiteral(NELVO_BINARY_DIR);
}

bool saveArtifact(const QImage& image, const QString& fileName)
{
    const QString folder = binaryDir() + QStringLiteral("/artifacts");
    return !image.isNull() && QDir().mkpath(folder) && image.save(folder + QLatin1Char('/') + fileName);
}

QByteArray pngOf(const QColor& colour, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

long peakResidentKiB()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace NelvoTest
