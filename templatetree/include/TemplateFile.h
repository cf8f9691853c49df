#pragma once
// The template file (".tpl"): one group record behind a small header, little-endian:
//   int32 total length of the file (24 + n), int32 12, the 12 bytes "vex-template",
//   int32 n, then the n bytes of the group record.
#include <QByteArray>
#include <QString>

class CTemplateFile
{
public:
    static constexpr int HeaderBytes = 24;
    static constexpr int TagBytes = 12;

    static const char* tag() { return "vex-template"; }
    static QString suffix() { return QStringLiteral(".tpl"); }

    // The whole file for a payload of len bytes (an empty payload for null data or
    // len <= 0).
    static QByteArray build(const char* data, int len);

    enum ParseResult {
        Ok,
        TooShort,        // fewer bytes than the header
        LengthMismatch,  // the total length field is not the number of bytes
        BadTagLength,    // the tag length field is not 12
        BadTag,          // the tag bytes differ
        BadPayloadLength // negative, or running past the end of the bytes
    };
    // Validates the size bytes of a file and hands out its payload; never reads outside
    // [buffer, buffer + size). payload is untouched unless the result is Ok.
    static ParseResult parse(const char* buffer, int size, QByteArray& payload);
    // The same checks made on the first HeaderBytes bytes of a file of size bytes alone,
    // so that a file can be refused before the rest of it is read.
    static ParseResult checkHeader(const char* header, qint64 size);
    static QString describe(ParseResult result);

    // A name that can be used as a template's file name on its own: not empty, no path
    // separators or drive colons, no control characters, not starting with a dot (which
    // also refuses "." and "..").
    static bool isValidName(const QString& name);
};
