#include "NelvoTest.h"

#include "CMessageBox.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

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
// the runner's output). So does a fatal message of any thread, which ends the run: QtTest
// names the function it ends in and closes its log with a failure (its watchdog tells a
// hung function from a thread of its own, while the function still runs).
void handleMessageOfAnyThread(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (QThread::currentThread() == g_mainThread || type == QtFatalMsg) {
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

// Every run of a test program keeps its files in a folder of its own, made before the
// application object and removed when the process ends: HOME (and so QStandardPaths' test
// folders), XDG_RUNTIME_DIR (and the session bus D-Bus looks for there), the temporary
// folder (Qt's temporary files, the single instance's socket) and the working folder (the
// single instance's key). Two copies of one test at once then share nothing, and nothing is
// left in the system's temporary folder.
// A process the test starts inherits the environment it is given and leaves it as it is;
// the folder belongs to the process that made it (kept across an exec in place).
//
// A run that dies (a crash, a time-out, a kill) cannot remove its folder: the next run
// removes it as it starts. The owner holds a lock on its folder for as long as it lives
// (the kernel lets go of it when the process ends, however it ends; processes it starts
// inherit it), and marks the folder once it holds the lock: a marked folder that nobody
// holds is a dead run's.
const char kRunFolderVariable[] = "NELVO_TEST_RUN_FOLDER";
const char kRunOwnerVariable[] = "NELVO_TEST_RUN_OWNER";
const char kRunFolderPrefix[] = "nelvotest-";
const char kOwnedMark[] = "/owned";

// Removes a folder and all in it, those a test left read-only too.
void removeTree(const char* path)
{
    ::nftw(path, [](const char* entry, const struct stat*, int type, struct FTW*) {
        if (type == FTW_D || type == FTW_DNR)
            ::chmod(entry, S_IRWXU);
        return 0;
    }, 16, FTW_PHYS);
    ::nftw(path, [](const char* entry, const struct stat*, int, struct FTW*) {
        ::remove(entry);
        return 0;
    }, 16, FTW_DEPTH | FTW_PHYS);
}

// Removes the folders under base of this user's runs that have ended.
void removeFoldersOfEndedRuns(const QByteArray& base)
{
    DIR* folder = ::opendir(base.constData());
    if (!folder)
        return;
    while (const struct dirent* entry = ::readdir(folder)) {
        if (std::strncmp(entry->d_name, kRunFolderPrefix, sizeof kRunFolderPrefix - 1) != 0)
            continue;
        const QByteArray path = base + '/' + entry->d_name;
        struct stat about;
        if (::lstat(path.constData(), &about) != 0 || !S_ISDIR(about.st_mode) || about.st_uid != ::geteuid())
            continue;
        const int held = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (held < 0)
            continue;
        // Not marked: its owner may be waiting for this very lock to mark it.
        if (::flock(held, LOCK_EX | LOCK_NB) == 0 && ::access((path + kOwnedMark).constData(), F_OK) == 0)
            removeTree(path.constData());
        ::close(held);
    }
    ::closedir(folder);
}

// A value in a D-Bus address: bytes other than these are written %XX.
QByteArray dbusAddressValue(const QByteArray& value)
{
    return value.toPercentEncoding("/.*", "~");
}

class RunFolder
{
public:
    ~RunFolder()
    {
        if (m_path.empty() || m_owner != ::getpid())
            return;
        if (::chdir("/") != 0)
            return;
        removeTree(m_path.c_str());
    }

    void make()
    {
        const QByteArray inherited = qgetenv(kRunFolderVariable);
        if (!inherited.isEmpty()) {
            if (qgetenv(kRunOwnerVariable).toLongLong() == ::getpid())
                own(inherited.toStdString());
            return;
        }
        QByteArray base = qgetenv("TMPDIR");
        if (base.isEmpty())
            base = "/tmp";
        removeFoldersOfEndedRuns(base);
        QByteArray path = base + '/' + kRunFolderPrefix + program_invocation_short_name + "-XXXXXX";
        if (!::mkdtemp(path.data())) {
            std::fprintf(stderr, "FAIL!  : cannot make the test's own folder under %s\n", base.constData());
            std::exit(1);
        }
        own(path.toStdString());
        // Held, never closed, to the process's end; kept open across an exec.
        const int held = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
        const int mark = held >= 0 && ::flock(held, LOCK_EX) == 0
            ? ::open((path + kOwnedMark).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR)
            : -1;
        if (mark < 0) {
            std::fprintf(stderr, "FAIL!  : cannot hold %s\n", path.constData());
            std::exit(1);
        }
        ::close(mark);
        const QByteArray home = path + "/home";
        const QByteArray runtime = path + "/run";
        const QByteArray temporary = path + "/tmp";
        const QByteArray work = path + "/work";
        for (const QByteArray& folder : {home, runtime, temporary, work}) {
            if (::mkdir(folder.constData(), S_IRWXU) != 0) {
                std::fprintf(stderr, "FAIL!  : cannot make %s\n", folder.constData());
                std::exit(1);
            }
        }
        qputenv(kRunFolderVariable, path);
        qputenv(kRunOwnerVariable, QByteArray::number(qint64(::getpid())));
        qputenv("HOME", home);
        qputenv("XDG_RUNTIME_DIR", runtime);
        // The session bus where D-Bus would look in that runtime folder, which has none.
        // Named outright so that D-Bus never starts a bus of its own for an X display: it
        // would fork this threaded process, and in the sanitizer build the fork can hang on
        // a lock another thread held at that moment.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dbusAddressValue(runtime + "/bus"));
        qputenv("TMPDIR", temporary);
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qunsetenv(variable);
        if (::chdir(work.constData()) != 0) {
            std::fprintf(stderr, "FAIL!  : cannot enter %s\n", work.constData());
            std::exit(1);
        }
    }

private:
    void own(const std::string& path)
    {
        m_path = path;
        m_owner = ::getpid();
    }

    std::string m_path;
    pid_t m_owner = 0;
};

RunFolder g_runFolder;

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
    g_runFolder.make();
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
    if (image.isNull() || !QDir().mkpath(folder))
        return false;
    // Written aside and renamed into place: a copy of the same test running at once, which
    // saves the same picture, never finds it half written.
    const QString target = folder + QLatin1Char('/') + fileName;
    const QString aside = target + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    const QByteArray format = QFileInfo(fileName).suffix().toLatin1();
    if (!image.save(aside, format.isEmpty() ? nullptr : format.constData())) {
        QFile::remove(aside);
        return false;
    }
    return ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(target).constData()) == 0;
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

quint16 refusingPort()
{
    // Bound without SO_REUSEADDR and never closed: no later bind of the port succeeds, and a
    // connection to it is refused as no one listens.
    static const quint16 port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return quint16(0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(fd);
            return quint16(0);
        }
        return quint16(ntohs(address.sin_port));
    }();
    return port;
}

qint64 readyToRunNs()
{
    // The second figure of the thread's scheduler statistics.
    QFile stats(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stats.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stats.readAll().simplified().split(' ');
    bool ok = false;
    const qint64 waited = fields.value(1).toLongLong(&ok);
    return ok ? waited : -1;
}

} // namespace NelvoTest
