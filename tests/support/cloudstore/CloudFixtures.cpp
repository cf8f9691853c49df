/*
 * Helpers for the upload tests. writePatternFile fills a file with seeded pseudo-random words, so
 * the same seed and size always give the same bytes. OutputCapture redirects descriptors 1 and 2
 * into an unlinked temporary file from construction until restore(), which puts them back and
 * reads the file into m_text; text() and the destructor both go through restore().
 */
#include "CloudFixtures.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <unistd.h>

namespace CloudFixtures {

bool writePatternFile(const QString& path, qint64 size, quint32 seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Chunks draw from one generator in turn, so the content depends on the seed and the offset,
    // not on the chunk size.
    std::mt19937 random(seed);
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        const int n = int(qMin<qint64>(left, chunk.size()));
        char* out = chunk.data();
        for (int i = 0; i < n; i += 4) {
            const quint32 word = quint32(random());
            // Only the file's last chunk can end mid-word. For size 10, words land at 0, 4 and 8,
            // and the word at 8 gives just 2 bytes.
            std::memcpy(out + i, &word, size_t(qMin(4, n - i)));
        }
        if (file.write(chunk.constData(), n) != n)
            return false;
        left -= n;
    }
    return file.flush();
}

OutputCapture::OutputCapture()
{
    char name[] = "/tmp/nelvo-capture-XXXXXX";
    m_file = mkstemp(name);
    if (m_file < 0)
        return;
    // Unlinked at once, the file leaves nothing behind and is freed when m_file closes.
    unlink(name);
    // Flushing first sends text already buffered to the old destinations, not into the capture.
    std::fflush(stdout);
    std::fflush(stderr);
    m_savedOut = dup(1);
    m_savedErr = dup(2);
    dup2(m_file, 1);
    dup2(m_file, 2);
}

OutputCapture::~OutputCapture()
{
    restore();
}

void OutputCapture::restore()
{
    if (m_file < 0)
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(m_savedOut, 1);
    dup2(m_savedErr, 2);
    close(m_savedOut);
    close(m_savedErr);
    // Both descriptors shared m_file's offset while writing, so it is rewound before reading.
    lseek(m_file, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = read(m_file, buffer, sizeof buffer)) > 0;)
        m_text.append(buffer, int(n));
    close(m_file);
    // Marks the capture as ended, so a second restore(), from text() or the destructor, returns at
    // once.
    m_file = -1;
}

QByteArray OutputCapture::text()
{
    restore();
    return m_text;
}

} // namespace CloudFixtures
