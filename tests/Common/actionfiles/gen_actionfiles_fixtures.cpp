// Regenerates tests/fixtures/actionfiles (or the folder given as the first argument).
// The robot model it needs lives in a temporary HOME, never the user's folders.
#include "FixtureSet.h"
#include "NelvoTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    NelvoTest::prepareEnvironment();
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : FixtureSet::folder();
    QDir().mkpath(folder);
    for (const auto& fixture : FixtureSet::build()) {
        const QString path = folder + QLatin1Char('/') + fixture.first;
        if (!NelvoTest::writeFile(path, fixture.second)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s (%d bytes)\n", qPrintable(path), int(fixture.second.size()));
    }
    return 0;
}
