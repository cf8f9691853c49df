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
    // No template the editor makes comes near this size, so a larger file is refused before
    // it is read. The largest group worth keeping is one the robot can play: a robot file
    // holds at most 65,535 frames (16-bit frame numbers). Its record is an 80-byte head, per
    // frame a 4-byte length and an 80-byte frame head with the pose (4 bytes and 8 per
    // servo), then a 4-byte length and the kind marker (at most 14 bytes). With the 16
    // servos of the robot model, that template is 24 + 80 + 65,535 x (88 + 8 x 16) + 18 =
    // 14,155,682 bytes (13.5 MiB); 64 MiB holds 65,535 frames of a robot of 117 servos.
    static constexpr qint64 MaxFileBytes = qint64(64) << 20;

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
        BadPayloadLength, // negative, or running past the end of the bytes
        TooLarge          // more than MaxFileBytes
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
