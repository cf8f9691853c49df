#include "FileSystemFixtures.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Mounting needs the right to mount, which root has. A user who is not root gets it in a
// user and mount namespace of the test program's own, where that user is root over their
// own files. The program enters it as it starts, before main() and while it still runs a
// single thread, as the kernel requires. Where no namespace can be made, the mounts fail and
// say why. Root takes a mount namespace of its own too, where it can: either way the small
// file systems of two test programs running at once never meet, and none outlives its
// program.
int g_namespaceErrno = 0;

bool writeProcFile(const char* path, const char* text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t length = ssize_t(std::strlen(text));
    const bool written = ::write(fd, text, size_t(length)) == length;
    ::close(fd);
    return written;
}

bool enterOwnMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) == 0)
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        return true;
    }
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        g_namespaceErrno = errno;
        return false;
    }
    char uidMap[32];
    char gidMap[32];
    std::snprintf(uidMap, sizeof uidMap, "0 %u 1", unsigned(uid));
    std::snprintf(gidMap, sizeof gidMap, "0 %u 1", unsigned(gid));
    if (!writeProcFile("/proc/self/setgroups", "deny") || !writeProcFile("/proc/self/uid_map", uidMap)
        || !writeProcFile("/proc/self/gid_map", gidMap)
        || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        g_namespaceErrno = errno;
        return false;
    }
    return true;
}

const bool g_mayMount = enterOwnMountNamespace();

} // namespace

namespace NelvoTest {

SmallFileSystem::SmallFileSystem(const QString& folder, int kib)
    : m_folder(folder)
{
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("cannot make %1").arg(folder);
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData())
        != 0) {
        m_error = QStringLiteral("mount of a tmpfs on %1 failed: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        if (!g_mayMount)
            m_error += QStringLiteral(" (not root, and no user namespace could be made: %1)")
                           .arg(QString::fromLocal8Bit(std::strerror(g_namespaceErrno)));
        return;
    }
    m_mounted = true;
}

SmallFileSystem::~SmallFileSystem()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool SmallFileSystem::fill(int roomKiB)
{
    QFile filler(m_folder + QStringLiteral("/filler"));
    if (!m_mounted || !filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray page(4096, 'f');
    while (filler.write(page) > 0) {
    }
    if (filler.error() != QFileDevice::WriteError && filler.error() != QFileDevice::ResourceError)
        return false;
    return roomKiB <= 0 || filler.resize(filler.size() - qint64(roomKiB) * 1024);
}

bool SmallFileSystem::unfill()
{
    return m_mounted && QFile::remove(m_folder + QStringLiteral("/filler"));
}

namespace {

// The capabilities that let root read, write and change files whatever their bits say.
const int kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

bool setOverrides(bool on)
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0}; // 0: this thread
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int cap : kOverrides) {
        const __u32 bit = __u32(1) << (cap % 32);
        if (on)
            data[cap / 32].effective |= bit & data[cap / 32].permitted;
        else
            data[cap / 32].effective &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

PermissionsEnforced::PermissionsEnforced()
    : m_ok(setOverrides(false))
{
}

PermissionsEnforced::~PermissionsEnforced()
{
    setOverrides(true);
}

} // namespace NelvoTest
