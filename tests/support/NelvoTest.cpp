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
#include <QVector>

#include <algorithm>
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
    const auto commonest = [](const QHash<QRgb, int>& counts) {
        QRgb colour = 0;
        int most = 0;
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
            if (it.value() > most || (it.value() == most && it.key() < colour)) {
                most = it.value();
                colour = it.key();
            }
        }
        return colour;
    };
    // Row by row, so that a background shaded from top to bottom (a button's gradient) is
    // taken where each row of the glyphs lies on it: a row's commonest colour is its
    // background, and its glyph pixels are those that differ from that at least a little.
    struct GlyphPixel
    {
        QRgb colour;
        QRgb behind;
        double ratio;
    };
    const double kGlyph = 1.05;
    QHash<QRgb, int> all;
    QVector<GlyphPixel> glyphs;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        QHash<QRgb, int> row;
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++row[image.pixel(x, y)];
        const QRgb rowBackground = commonest(row);
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            all[it.key()] += it.value();
            const double ratio = contrastRatio(QColor::fromRgb(it.key()), QColor::fromRgb(rowBackground));
            if (ratio >= kGlyph)
                glyphs.insert(glyphs.size(), it.value(), GlyphPixel{it.key(), rowBackground, ratio});
        }
    }
    // The text's own colour is that of its stroke cores: the strongest that a fair share of
    // the glyph pixels reach (at least 3, and 1 in 40). Shaded edges lie between text and
    // background; a stray pixel of something else, however strong, is too alone to count.
    const int shared = qMax(3, glyphs.size() / 40);
    if (glyphs.size() < shared) {
        const QColor back = QColor::fromRgb(commonest(all));
        if (text)
            *text = back;
        if (background)
            *background = back;
        return 1.0;
    }
    std::nth_element(glyphs.begin(), glyphs.begin() + (shared - 1), glyphs.end(),
                     [](const GlyphPixel& a, const GlyphPixel& b) { return a.ratio > b.ratio; });
    const GlyphPixel& core = glyphs.at(shared - 1);
    if (text)
        *text = QColor::fromRgb(core.colour);
    if (background)
        *background = QColor::fromRgb(core.behind);
    return core.ratio;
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
