#include "NelvoTest.h"

#include "CMessageBox.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#ifndef NELVO_FIXTURES_DIR
#define NELVO_FIXTURES_DIR ""
#endif
#ifndef NELVO_BINARY_DIR
#define NELVO_BINARY_DIR ""
#endif

namespace {

QtMessageHandler g_testRunnerHandler = nullptr;
QThread* g_mainThread = nullptr;

// QtTest's own handler names each message after the running test function and data row,
// which the main thread frees as a row ends: a message of another thread (the transport's
// workers log at any moment) may then read freed memory. Those messages go straight to the
// standard error instead; the main thread's keep QtTest's handler (QTest::ignoreMessage,
// the runner's output).
void handleMessageOfAnyThread(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (QThread::currentThread() == g_mainThread) {
        g_testRunnerHandler(type, context, message);
        return;
    }
    static const char* const kinds[] = {"QDEBUG", "QWARN", "QCRITICAL", "QFATAL", "QINFO"};
    const int kind = int(type);
    std::fprintf(stderr, "%-9s: %s\n", kind >= 0 && kind < 5 ? kinds[kind] : "QMESSAGE",
                 message.toLocal8Bit().constData());
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

namespace NelvoTest {

int exec(QObject* testObject, int argc, char* argv[])
{
    // qInit installs QtTest's handler and qCleanup puts back the one before it, so ours
    // stands above it for exactly the run.
    QTest::qInit(testObject, argc, argv);
    g_mainThread = QThread::currentThread();
    g_testRunnerHandler = qInstallMessageHandler(handleMessageOfAnyThread);
    const int failures = QTest::qRun();
    QTest::qCleanup();
    return failures;
}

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

namespace {

double relativeLuminance(const QColor& colour)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

double textContrast(const QImage& picture, const QRect& area, QColor* text, QColor* background)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area & image.rect();
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    if (counts.isEmpty())
        return 1.0;
    QRgb commonest = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(commonest))
            commonest = it.key();
    const QColor back = QColor::fromRgb(commonest);
    QColor ink = back;
    double best = 1.0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        const double ratio = contrastRatio(QColor::fromRgb(it.key()), back);
        if (ratio > best) {
            best = ratio;
            ink = QColor::fromRgb(it.key());
        }
    }
    if (text)
        *text = ink;
    if (background)
        *background = back;
    return best;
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
