#pragma once
// Fixtures of the upload tests: files of a given size made at test time (never committed),
// and a capture of everything the process writes to its standard output and error.
#include <QByteArray>
#include <QString>

namespace CloudFixtures {

// Writes size bytes of a seeded pseudo-random pattern (so that a lost, doubled or
// misplaced block changes the content). False when the file cannot be written.
bool writePatternFile(const QString& path, qint64 size, quint32 seed = 1);

// While alive, file descriptors 1 and 2 go to a temporary file; text() ends the capture
// (once) and returns what was written.
class OutputCapture
{
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    bool isCapturing() const { return m_file >= 0; }
    QByteArray text();

private:
    void restore();
    int m_file = -1;
    int m_savedOut = -1;
    int m_savedErr = -1;
    QByteArray m_text;
};

} // namespace CloudFixtures
