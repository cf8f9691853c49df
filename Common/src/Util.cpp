/*
 * Gathers small helpers: file size and existence, extension edits, Info.plist lookups, string
 * splitters, byte-vector edits, size formatting, rounding and text conversions. Conversions named
 * Ansi go through the GB2312 codec. Those returning through char*& allocate with new[] via
 * handOut, so the caller frees the result with delete[]. The ushort buffers are read and written
 * byte by byte as little-endian 16-bit units: some helpers carry one narrow byte in each unit's
 * low byte, while QStringToWCHAR and WCHARToQString carry whole UTF-16 units. GetFileVersion and
 * GetAppID share readPlistDict, each passing a visitor that claims the keys it wants.
 */
#include "Util.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

QTextCodec* ansiCodec()
{
    // When the codec is unavailable this is null, and toAnsi and fromAnsi then yield empty results
    // instead of failing.
    return QTextCodec::codecForName("GB2312");
}

// Hands bytes out as a new buffer zero-filled one byte beyond the data.
int handOut(const QByteArray& bytes, char*& out)
{
    const int n = bytes.size();
    // The returned count excludes the terminator, so an empty input gives a one-byte buffer and 0.
    out = new char[n + 1];
    std::memcpy(out, bytes.constData(), static_cast<size_t>(n));
    out[n] = '\0';
    return n;
}

QByteArray toAnsi(const QString& text)
{
    QTextCodec* codec = ansiCodec();
    return codec ? codec->fromUnicode(text) : QByteArray();
}

QString fromAnsi(const char* ansi)
{
    if (!ansi)
        return QString();
    QTextCodec* codec = ansiCodec();
    return codec ? codec->toUnicode(ansi) : QString();
}

// The units are little-endian in memory whatever the host: address them byte by byte.
uchar* bytesOf(ushort* units) { return reinterpret_cast<uchar*>(units); }
const uchar* bytesOf(const ushort* units) { return reinterpret_cast<const uchar*>(units); }

// Reads the bundle's plist and hands each key/value pair of its dict to visit. False when
// the file is missing, unreadable, not XML, not a plist or without dict.
template <typename Visit>
bool readPlistDict(const QString& executablePath, Visit visit)
{
    const int slash = executablePath.lastIndexOf(QLatin1Char('/'));
    // For "/A.app/Contents/MacOS/tool" this gives "/A.app/Contents/MacOS/../Info.plist", the
    // Contents folder's plist. A path without '/' gives left(-1), the whole path, with the suffix
    // appended.
    const QString plistPath = executablePath.left(slash) + QStringLiteral("/../Info.plist");
    if (!PathFileExists(plistPath))
        return false;
    QFile file(plistPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    QDomDocument doc;
    if (!doc.setContent(stream.readAll()))
        return false;
    const QDomElement root = doc.documentElement();
    if (root.tagName().compare(QLatin1String("plist"), Qt::CaseInsensitive) != 0)
        return false;
    const QDomElement dict = root.firstChildElement(QStringLiteral("dict"));
    if (dict.isNull())
        return false;
    for (QDomElement e = dict.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName().compare(QLatin1String("key"), Qt::CaseInsensitive) != 0)
            continue;
        // The value is simply the next element after the key, whatever its tag. When visit claims
        // the pair, e jumps to that value so the loop's step passes over it.
        const QDomElement value = e.nextSiblingElement();
        if (visit(e.text(), value.text()))
            e = value; // the value element is not a key: skip it
        // A claimed key with no following element leaves e null; stopping here ends the walk.
        if (e.isNull())
            break;
    }
    return true;
}

} // namespace

// ---- CUtil -------------------------------------------------------------------------

qint64 CUtil::GetFileSize(const QString& path)
{
    // An unopenable file reports 0, the same as an empty one.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.size();
}

QString CUtil::GetQString(const ushort* units, int bytes)
{
    if (!units || bytes < 2)
        return QString();
    // Only the low byte of each unit is kept, up to the first zero low byte or bytes / 2 units (7
    // bytes give 3 units). The collected bytes are decoded as UTF-8, which undoes GetWString.
    const uchar* raw = bytesOf(units);
    QByteArray narrow;
    for (int i = 0; i < bytes / 2; ++i) {
        const char c = static_cast<char>(raw[2 * i]);
        if (c == '\0')
            break;
        narrow.append(c);
    }
    return QString::fromUtf8(narrow);
}

int CUtil::GetWString(const QString& text, ushort* out)
{
    if (!out)
        return 0;
    const QByteArray utf8 = text.toUtf8();
    // Every UTF-8 byte takes one unit plus a zero terminator unit, so "héllo" (6 UTF-8 bytes)
    // writes 14 bytes. out must hold that many.
    const int total = (utf8.size() + 1) * 2;
    uchar* raw = bytesOf(out);
    std::memset(raw, 0, static_cast<size_t>(total));
    for (int i = 0; i < utf8.size(); ++i)
        raw[2 * i] = static_cast<uchar>(utf8.at(i));
    return total;
}

QString CUtil::ReplaceFileExt(const QString& path, const QString& ext)
{
    if (ext.isEmpty())
        return path;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // The last dot is searched over the whole path, directories included. Examples: ("a.txt",
    // ".md") and ("a.txt", "md") give "a.md"; ("a", ".md") gives "a.md" but ("a", "md") gives
    // "amd".
    if (dot < 0)
        return path + ext;
    if (ext.startsWith(QLatin1Char('.')))
        return path.left(dot) + ext;
    return path.left(dot + 1) + ext;
}

QString CUtil::GetFileExt(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // The result keeps the dot and only the last suffix: "a.tar.gz" gives ".gz".
    return dot < 0 ? QString() : path.mid(dot);
}

bool CUtil::GetFileVersion(const QString& executablePath, FILEVERINFO& info)
{
    QString infoText, version;
    bool haveInfo = false, haveVersion = false;
    // Returning true claims the pair so its value is skipped. A key repeated in the dict
    // overwrites the earlier value.
    const bool ok = readPlistDict(executablePath, [&](const QString& key, const QString& value) {
        if (key.compare(QLatin1String("CFBundleVersion"), Qt::CaseInsensitive) == 0) {
            version = value;
            haveVersion = true;
            return true;
        }
        if (key.compare(QLatin1String("CFBundleGetInfoString"), Qt::CaseInsensitive) == 0) {
            infoText = value;
            haveInfo = true;
            return true;
        }
        return false;
    });
    if (!ok)
        return false;
    // Fields whose key is absent are left as the caller had them. The info string fills
    // strFileVersion, and CFBundleVersion fills strProductVersion.
    if (haveInfo)
        info.strFileVersion = infoText;
    if (haveVersion)
        info.strProductVersion = version;
    return true;
}

bool CUtil::GetAppID(const QString& executablePath, QString& appId)
{
    QString id;
    bool found = false;
    const bool ok = readPlistDict(executablePath, [&](const QString& key, const QString& value) {
        if (key.compare(QLatin1String("CFBundleIdentifier"), Qt::CaseInsensitive) != 0)
            return false;
        id = value;
        found = true;
        return true;
    });
    // A readable plist without an identifier still returns true, with appId unchanged.
    if (ok && found)
        appId = id;
    return ok;
}

QStringList CUtil::listFilter(const QStringList& list, const QStringList& filter)
{
    QStringList result = list;
    if (list.isEmpty() || filter.isEmpty())
        return result;
    // Every occurrence of each filter entry is removed; the remaining entries keep their order.
    for (const QString& entry : filter)
        result.removeAll(entry);
    return result;
}

QStringList CUtil::StrSplit(const QString& text, QChar separator)
{
    QStringList pieces;
    int from = 0;
    int at;
    // A trailing separator adds no empty piece, and text without any separator yields an empty
    // list. So "a,b," gives [a, b], ",a" gives ["", a], and "abc" gives [].
    while ((at = text.indexOf(separator, from)) >= 0) {
        pieces << text.mid(from, at - from);
        from = at + 1;
    }
    if (!pieces.isEmpty() && from < text.size())
        pieces << text.mid(from);
    return pieces;
}

QStringList CUtil::StrSplit(const QString& text, const QString& separator)
{
    QStringList pieces;
    if (separator.isEmpty())
        return pieces;
    // Unlike the QChar overload, text without the separator comes back as a one-element list. An
    // empty separator gives an empty list.
    if (!text.contains(separator))
        return QStringList{text};
    int from = 0;
    int at;
    while ((at = text.indexOf(separator, from)) >= 0) {
        pieces << text.mid(from, at - from);
        from = at + separator.size();
    }
    if (from < text.size())
        pieces << text.mid(from);
    return pieces;
}

QStringList CUtil::StrSplit(const QString& text, QChar open, QChar close)
{
    QStringList pieces;
    int from = 0;
    // Each open…close pair yields its inside, then the text after the last bracket of either kind
    // is added. "[a][b]c" gives [a, b, c]. An unclosed "[a" stops the loop, but "a" is still added
    // as that tail. Text with no brackets gives an empty list.
    for (;;) {
        const int begin = text.indexOf(open, from);
        if (begin < 0)
            break;
        const int end = text.indexOf(close, begin + 1);
        if (end < 0)
            break;
        pieces << text.mid(begin + 1, end - begin - 1);
        from = end + 1;
    }
    const int last = qMax(text.lastIndexOf(open), text.lastIndexOf(close));
    if (last >= 0 && last + 1 < text.size())
        pieces << text.mid(last + 1);
    return pieces;
}

QStringList CUtil::StrSplit(const QString& text, const QString& open, const QString& close)
{
    QStringList pieces;
    if (open.isEmpty() || close.isEmpty())
        return pieces;
    int from = 0;
    for (;;) {
        // Only enclosed pieces are kept; no tail is added, unlike the QChar overload. "<<x>>y"
        // with "<<" and ">>" gives [x].
        const int begin = text.indexOf(open, from);
        if (begin < 0)
            break;
        const int content = begin + open.size();
        const int end = text.indexOf(close, content);
        if (end < 0)
            break;
        pieces << text.mid(content, end - content);
        from = end + close.size();
    }
    return pieces;
}

bool CUtil::moveToLastPoint(const void* p)
{
    // Reports only whether p is non-null.
    return p != nullptr;
}

// ---- byte vectors ------------------------------------------------------------------

int AddVectorData(std::vector<char>* vec, const char* data, int len)
{
    // The new size is returned, and also for len <= 0, when nothing is appended. Null arguments
    // give 0 instead.
    if (!vec || !data)
        return 0;
    if (len > 0)
        vec->insert(vec->end(), data, data + len);
    return static_cast<int>(vec->size());
}

void ModifyVertorData(std::vector<char>& vec, int offset, const char* data, int len)
{
    if (!data || len <= 0 || offset < 0)
        return;
    // The vector never grows: a write reaching past its end is dropped whole. The sum is taken in
    // qint64 so a large offset plus len cannot overflow int.
    if (static_cast<qint64>(offset) + len > static_cast<qint64>(vec.size()))
        return;
    std::memcpy(vec.data() + offset, data, static_cast<size_t>(len));
}

int CopyVertorToPointer(std::vector<char>& vec, char* dst)
{
    // dst must hold vec.size() bytes; no terminator is written.
    if (!dst)
        return 0;
    if (!vec.empty())
        std::memcpy(dst, vec.data(), vec.size());
    return static_cast<int>(vec.size());
}

// ---- text encodings ----------------------------------------------------------------

int UnicodeToAnsi(const QString& text, char*& out)
{
    // Without the codec this still hands out a one-byte zero buffer and returns 0.
    return handOut(toAnsi(text), out);
}

int UnicodeToUtf8(const QString& text, char*& out)
{
    return handOut(text.toUtf8(), out);
}

int Utf8ToAnsi(const char* utf8, char*& out)
{
    return UnicodeToAnsi(Utf8ToUnicode(utf8), out);
}

std::string Utf8ToAnsiEx(const unsigned char* utf8, int /*length*/)
{
    const QByteArray ansi = toAnsi(Utf8ToUnicode(reinterpret_cast<const char*>(utf8)));
    return std::string(ansi.constData(), static_cast<size_t>(ansi.size()));
}

int AnsiToUtf8(const char* ansi, char*& out)
{
    return UnicodeToUtf8(AnsiToUnicode(ansi), out);
}

QString AnsiToUnicode(const char* ansi)
{
    return fromAnsi(ansi);
}

QString Utf8ToUnicode(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

int AnsiToWChar(const char* data, int len, ushort* out)
{
    // Only the low byte of each of the len units is written; the high bytes keep whatever out
    // held. No terminator is added, and out must hold 2 * len bytes.
    if (!data || !out || len <= 0)
        return 0;
    uchar* raw = bytesOf(out);
    for (int i = 0; i < len; ++i)
        raw[2 * i] = static_cast<uchar>(data[i]);
    return len * 2;
}

int WCharToAnsi(const ushort* src, int bytes, char* out)
{
    // Every low byte is copied, zeros included, and an odd trailing byte is ignored. The count
    // returned is bytes / 2, with no terminator written.
    if (!src || !out || bytes < 2)
        return 0;
    const uchar* raw = bytesOf(src);
    const int count = bytes / 2;
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<char>(raw[2 * i]);
    return count;
}

int QStringToWCHAR(ushort* dst, const QString& text)
{
    if (!dst)
        return 0;
    // Whole UTF-16 units are stored low byte first, without a terminator. dst must hold
    // text.size() * 2 bytes.
    uchar* raw = bytesOf(dst);
    for (int i = 0; i < text.size(); ++i) {
        const ushort unit = text.at(i).unicode();
        raw[2 * i] = static_cast<uchar>(unit & 0xFF);
        raw[2 * i + 1] = static_cast<uchar>(unit >> 8);
    }
    return text.size() * 2;
}

QString WCHARToQString(const ushort* src, int bytes)
{
    if (!src || bytes < 2)
        return QString();
    const uchar* raw = bytesOf(src);
    QString text;
    text.reserve(bytes / 2);
    for (int i = 0; i < bytes / 2; ++i) {
        // Each unit is assembled low byte first, the inverse of QStringToWCHAR, and reading stops
        // at the first zero unit.
        const ushort unit = static_cast<ushort>(raw[2 * i] | (raw[2 * i + 1] << 8));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

int WCSLen(const ushort* text)
{
    if (!text)
        return 0;
    int n = 0;
    // The count is in units, read in host order; a zero unit is zero in either byte order. text
    // must end in a zero unit.
    while (text[n] != 0)
        ++n;
    return n;
}

// ---- misc --------------------------------------------------------------------------

bool PathFileExists(const QString& path)
{
    // An empty path answers false without asking the file system.
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString GetFormatSizeString(qint64 bytes)
{
    const qint64 KiB = 1024;
    const qint64 MiB = KiB * 1024;
    const qint64 GiB = MiB * 1024;
    const qint64 TiB = GiB * 1024;
    // Values below 1 KiB, negatives and values from 1 TiB up print as raw bytes. Otherwise one
    // decimal in the largest fitting unit: 1536 gives "1.5KB", 1048576 gives "1.0MB".
    if (bytes < KiB || bytes >= TiB)
        return QString::asprintf("%lldB", static_cast<long long>(bytes));
    if (bytes < MiB)
        return QString::asprintf("%.1fKB", static_cast<double>(bytes) / KiB);
    if (bytes < GiB)
        return QString::asprintf("%.1fMB", static_cast<double>(bytes) / MiB);
    return QString::asprintf("%.1fGB", static_cast<double>(bytes) / GiB);
}

float Round(float x, int digits)
{
    // Rounds half up: Round(1.25f, 1) scales to 12.5, floor(13.0) gives 13, and 13 / 10 gives 1.3.
    // Negative x and NaN report -1.
    if (!(x >= 0) || digits < 0) // NaN included
        return -1;
    // 10^digits no longer fits 32 bits beyond 9 digits, and a float holds no such
    // precision anyway: nothing to round.
    if (digits > 9)
        return x;
    int power = 1;
    for (int i = 0; i < digits; ++i)
        power *= 10;
    const float p = static_cast<float>(power);
    // The product x * p is formed in float before widening, so it carries float precision.
    const double scaled = std::floor(static_cast<double>(x * p) + 0.5);
    // Out-of-range float-to-int conversion is undefined: saturate instead.
    const int whole = scaled >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(scaled);
    return static_cast<float>(whole) / p;
}
