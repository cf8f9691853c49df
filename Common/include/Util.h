#pragma once
// Small stateless helpers shared by the binary file readers and writers, the editor and
// the action library: byte vectors, text encodings, the bundle's version and size texts.
//
// Encodings named in the function names:
//   "Ansi"  - GB2312;
//   "Utf8"  - UTF-8;
//   "WCHAR" - 16-bit little-endian units. QStringToWCHAR / WCHARToQString carry real
//             UTF-16; CUtil::GetWString, CUtil::GetQString and AnsiToWChar put one byte of
//             a narrow text into the low byte of each unit (how project files store names).
// Buffers handed out through a char*& are array-new'ed, zero-filled one byte beyond the
// data, and released by the caller with delete[].

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <string>
#include <vector>

// Version information of the program. Only strFileVersion (the bundle's
// "CFBundleGetInfoString") and strProductVersion ("CFBundleVersion") are filled from the
// bundle's "Info.plist"; the member order matters, callers copy them one by one.
struct FILEVERINFO
{
    QString strCompanyName;
    QString strFileDescription;
    QString strFileVersion;
    QString strInternalName;
    QString strLegalCopyright;
    QString strOriginalFileName;
    QString strProductName;
    QString strProductVersion;
};

class CUtil
{
public:
    virtual ~CUtil() = default;

    // Size of the file opened read-only; 0 when it does not open.
    static qint64 GetFileSize(const QString& path);

    // Low byte of each of the first bytes/2 units up to the first zero byte, as UTF-8.
    static QString GetQString(const ushort* units, int bytes);
    // Writes the n UTF-8 bytes of text into the low bytes of n + 1 zeroed units of out
    // (which must hold them) and returns (n + 1) * 2.
    static int GetWString(const QString& text, ushort* out);

    // Replaces the text after the last "." of path by ext (ext may start with the dot).
    static QString ReplaceFileExt(const QString& path, const QString& ext);
    // The path from its last "." on, the dot included; empty when there is none.
    static QString GetFileExt(const QString& path);

    // Reads "<executable folder>/../Info.plist": CFBundleGetInfoString into
    // strFileVersion and CFBundleVersion into strProductVersion. False (info untouched)
    // when the file is missing or is not a plist holding a dict.
    static bool GetFileVersion(const QString& executablePath, FILEVERINFO& info);
    // The same for the bundle's "CFBundleIdentifier".
    static bool GetAppID(const QString& executablePath, QString& appId);

    // A copy of list without every entry that occurs in filter (case-sensitive).
    static QStringList listFilter(const QStringList& list, const QStringList& filter);

    // Pieces between separators (empty ones kept); the rest after the last separator when
    // not empty. A text without the separator gives no pieces.
    static QStringList StrSplit(const QString& text, QChar separator);
    // The same with a non-empty separator text; a text without it gives one piece.
    static QStringList StrSplit(const QString& text, const QString& separator);
    // The pieces enclosed by open and the next close, then the text after the last open or
    // close character when not empty.
    static QStringList StrSplit(const QString& text, QChar open, QChar close);
    // The pieces enclosed by the open and close texts, in order.
    static QStringList StrSplit(const QString& text, const QString& open, const QString& close);

    static bool moveToLastPoint(const void* p);

    // Deletes every record of the list (each record's destructor releases what it owns)
    // and leaves the list empty.
    template <typename T>
    static void ReleaseVector(std::vector<T*>& records)
    {
        for (T* record : records)
            delete record;
        records.clear();
    }
};

// ---- byte vectors ------------------------------------------------------------------

// Appends len bytes of data (none when len <= 0); returns the vector's size afterwards,
// or 0 with no change when vec or data is null.
int AddVectorData(std::vector<char>* vec, const char* data, int len);
// Overwrites len bytes from offset (length fields patched after the body is built).
// Does nothing for null data, len <= 0, a negative offset or a range past the end.
void ModifyVertorData(std::vector<char>& vec, int offset, const char* data, int len);
// Copies all bytes to dst (sized by the caller); returns their number, 0 for a null dst.
int CopyVertorToPointer(std::vector<char>& vec, char* dst);

// ---- text encodings ----------------------------------------------------------------

int UnicodeToAnsi(const QString& text, char*& out);
int UnicodeToUtf8(const QString& text, char*& out);
// Decodes a zero-terminated UTF-8 text and encodes it as GB2312 (see UnicodeToAnsi).
int Utf8ToAnsi(const char* utf8, char*& out);
// GB2312 form of a zero-terminated UTF-8 text; the length argument is not used.
std::string Utf8ToAnsiEx(const unsigned char* utf8, int length);
// GB2312 text to a new UTF-8 buffer.
int AnsiToUtf8(const char* ansi, char*& out);
QString AnsiToUnicode(const char* ansi);
QString Utf8ToUnicode(const char* utf8);

// Writes data[i] into the low byte of unit i (high bytes untouched: callers zero the field
// first); returns len * 2, or 0 when nothing is written.
int AnsiToWChar(const char* data, int len, ushort* out);
// Low bytes of bytes/2 units into out, no terminator; returns bytes/2.
int WCharToAnsi(const ushort* src, int bytes, char* out);
// UTF-16LE of text without byte-order mark or terminator; returns length * 2 bytes.
int QStringToWCHAR(ushort* dst, const QString& text);
// UTF-16LE text of at most bytes/2 units, up to the first zero unit.
QString WCHARToQString(const ushort* src, int bytes);
// Number of units before the first zero unit.
int WCSLen(const ushort* text);

// ---- misc --------------------------------------------------------------------------

bool PathFileExists(const QString& path);
// "1023B", "1.0KB", "1.5MB", "2.0GB" in binary units; bytes from 1 TiB on as "<n>B".
QString GetFormatSizeString(qint64 bytes);
// x rounded half up to digits decimals; -1 for a negative x or digits.
float Round(float x, int digits);
