#pragma once
// Helpers shared by the test programs.
#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace NelvoTest {

// Prepares the process before the application object exists: QStandardPaths' test mode
// (private data and settings folders under the test's own HOME), the application name,
// and message boxes answered without a modal loop.
void prepareEnvironment();

// Path of a file under tests/fixtures.
QString fixturePath(const QString& name);
// Folder of the build tree (for generated artifacts).
QString binaryDir();
// Saves a screenshot as <build>/artifacts/<fileName>; false when it cannot be written.
bool saveArtifact(const QImage& image, const QString& fileName);

QByteArray readFile(const QString& path);
// A PNG picture of one colour, as the web service sends pictures.
QByteArray pngOf(const QColor& colour, const QSize& size);
bool writeFile(const QString& path, const QByteArray& data);
// Every file below root (hidden ones too, in all sub-folders), by its path relative to
// root, sorted.
QStringList filesUnder(const QString& root);

// The most memory the process has held resident so far, in KiB.
long peakResidentKiB();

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
        return QTest::qExec(&tc, argc, argv);                                              \
    }
