#pragma once
// Helpers shared by the test programs.
#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace NelvoTest {

// Prepares the process before the application object exists: a folder of this run's own
// (HOME, XDG_RUNTIME_DIR, TMPDIR and the working folder inside it, removed when the
// process ends; a process the test starts keeps the environment it is given),
// QStandardPaths' test mode (private data and settings folders under that HOME), the
// application name, and message boxes answered without a modal loop.
void prepareEnvironment();

// Path of a file under tests/fixtures.
QString fixturePath(const QString& name);
// Folder of the build tree (for generated artifacts).
QString binaryDir();
// Saves a screenshot as <build>/artifacts/<fileName>; false when it cannot be written.
bool saveArtifact(const QImage& image, const QString& fileName);

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white), as the
// readability guidelines define it.
double contrastRatio(const QColor& a, const QColor& b);
// The contrast of the text drawn in area of a picture (best a tight box around the text),
// between the text's own colour and the background it lies on. Each row's commonest colour
// is the background there (so a shaded button counts where the text lies on it); the
// glyphs are the pixels that stand out from it, and the text's colour is that of their
// stroke cores: the strongest contrast that a fair share of the glyph pixels reach (at
// least 3 of them, and 1 in 40). Shaded edges and a stray pixel of something else do not
// decide; no glyph at all reads as 1. The two colours go to *text and *background when given.
double textContrast(const QImage& picture, const QRect& area, QColor* text = nullptr,
                    QColor* background = nullptr);

QByteArray readFile(const QString& path);
// A PNG picture of one colour, as the web service sends pictures.
QByteArray pngOf(const QColor& colour, const QSize& size);
bool writeFile(const QString& path, const QByteArray& data);
// Every file below root (hidden ones too, in all sub-folders), by its path relative to
// root, sorted.
QStringList filesUnder(const QString& root);

// The most memory the process has held resident so far, in KiB.
long peakResidentKiB();

// A port of 127.0.0.1 where a connection is refused for as long as the process runs: it is
// held bound, not listening, so that no other program (another test's service, say) takes
// it meanwhile. 0 when no port can be had.
quint16 refusingPort();

// How long the calling thread has stood ready to run, waiting for a processor while the
// machine's other work held them, in nanoseconds (the kernel's scheduler statistics); -1
// when the kernel does not tell. Taken from a span's wall-clock time, it leaves the span's
// own work and waits, whatever else the machine is doing.
qint64 readyToRunNs();

// Runs the test object as QTest::qExec does, with messages of threads other than the main
// one kept away from QtTest's own handler (see NelvoTest.cpp).
int exec(QObject* testObject, int argc, char* argv[]);

} // namespace NelvoTest

// Like QTEST_MAIN, with NelvoTest::prepareEnvironment() before the QApplication.
#define NELVO_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char* argv[])                                                       \
    {                                                                                      \
        NelvoTest::prepareEnvironment();                                                   \
        QApplication app(argc, argv);                                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        TestObject tc;                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                         \
        return NelvoTest::exec(&tc, argc, argv);                                           \
    }
