#pragma once
// The body of a multipart/form-data upload, written byte for byte as the web service reads
// it: "--B" CRLF, one part per field in ascending field-name order, CRLF "--B" CRLF only
// between parts, and CRLF "--B--" CRLF at the end. A part is
//   Content-Disposition:form-data;name="K"            (";filename="F"" for the field "file")
//   Content-Transfer-Encoding: 8bit
//   (empty line)
//   the value's bytes
// with no space after "Content-Disposition:" or the semicolons and no content type. Field
// and file names go in Latin-1 ("?" for other characters).
//
// The field "file" holds a packed file record (little-endian int32 name length N, N bytes
// of UTF-8 name, int32 data length D, D bytes of data); its part carries the name and the
// data. A record that is not well formed is left out of the body, like an unreadable file.

#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <vector>

namespace MultipartFormBody {

// The name of the field that carries a packed file record.
VEXACTIONLIB_EXPORT extern const char* const FILE_FIELD;

// A fresh boundary: 27 "-" followed by a new QUuid in its braced text form.
VEXACTIONLIB_EXPORT QByteArray newBoundary();

// "multipart/form-data;boundary=" + boundary (no space, no quotes).
VEXACTIONLIB_EXPORT QByteArray contentType(const QByteArray& boundary);

// Where the parts of a packed file record lie. False, and nothing read beyond the
// record, when it is shorter than its lengths say or a length is negative.
VEXACTIONLIB_EXPORT bool readFileRecord(const QByteArray& record, QString& fileName, int& dataOffset,
                                        int& dataLength);

// The whole body in one array (a copy of everything the device below reads).
VEXACTIONLIB_EXPORT QByteArray build(const MapStringDataType& fields, const QByteArray& boundary,
                                     QStringList* leftOut = nullptr);

} // namespace MultipartFormBody

// The body as a read-only, random-access device over the form's own bytes: a package is
// not copied into a body of its own, only read out a piece at a time as the network takes
// it. Opened on construction; size() is the body's length.
class VEXACTIONLIB_EXPORT MultipartBodyDevice : public QIODevice
{
public:
    MultipartBodyDevice(const MapStringDataType& fields, const QByteArray& boundary, QObject* parent = nullptr);

    // The fields left out (a "file" value that is no well-formed record).
    QStringList leftOut() const { return m_leftOut; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // length bytes of bytes from offset; the body's own texts and the form's values share
    // their data with the form (implicitly shared arrays).
    struct Segment
    {
        QByteArray bytes;
        qint64 offset = 0;
        qint64 length = 0;
        qint64 start = 0; // where it begins in the body
    };
    void append(const QByteArray& bytes, qint64 offset, qint64 length);

    std::vector<Segment> m_segments;
    QStringList m_leftOut;
    qint64 m_size = 0;
};
