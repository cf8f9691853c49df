// Text, encoding and byte helpers of CUtil and the free functions beside it.
#include "NelvoTest.h"
#include "Util.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The bytes of a units buffer as they lie in memory.
QByteArray unitBytes(const std::vector<ushort>& units, int bytes)
{
    // Copies the first bytes of the buffer as they lie in memory; the expected hex rows assume
    // little-endian units, e.g. 'a' is "6100".
    return QByteArray(reinterpret_cast<const char*>(units.data()), bytes);
}

std::vector<ushort> unitsFromBytes(const QByteArray& bytes, int totalBytes)
{
    // One unit more than the field needs and filled with zeros, e.g. 60 bytes give 31 units and 3
    // bytes give 2, so an odd trailing byte becomes the low byte of a unit whose high byte is
    // zero.
    std::vector<ushort> units(static_cast<size_t>(totalBytes / 2 + 1), 0);
    std::memcpy(units.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    return units;
}

const QString kChinese = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87"); // 中文
const QByteArray kChineseGb2312 = QByteArray::fromHex("D6D0CEC4");

} // namespace

class TestUtil : public QObject
{
    Q_OBJECT

private slots:
    // ---- byte vectors ----
    void addVectorData_data();
    void addVectorData();
    void modifyVertorData_data();
    void modifyVertorData();
    void copyVertorToPointer();

    // ---- narrow-in-wide names ----
    void getWString_data();
    void getWString();
    void getQString_data();
    void getQString();
    void ansiToWChar();

    // ---- UTF-16 ----
    void qstringToWchar_data();
    void qstringToWchar();
    void wcharToQString_data();
    void wcharToQString();

    // ---- GB2312 / UTF-8 buffers ----
    void ansiConversions();
    void emptyTextGivesZeroedOneByteBuffer();
    void nullInputsGiveEmptyResults();

    // ---- misc ----
    void formatSizeString_data();
    void formatSizeString();
    void round_data();
    void round();
    void replaceFileExt_data();
    void replaceFileExt();
    void listFilter_data();
    void listFilter();
    void strSplit();

    // ---- Info.plist ----
    void getFileVersion_data();
    void getFileVersion();
    void getFileVersionOfBuildTree();
};

void TestUtil::addVectorData_data()
{
    QTest::addColumn<bool>("nullVector");
    QTest::addColumn<bool>("nullData");
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("contents");

    // Appends "abc" to "xy" and returns the new size, 5.
    QTest::newRow("append") << false << false << 3 << 5 << QByteArray("xyabc");
    QTest::newRow("zero length") << false << false << 0 << 2 << QByteArray("xy");
    // A zero or negative length appends nothing and still returns the current size, 2.
    QTest::newRow("negative length") << false << false << -4 << 2 << QByteArray("xy");
    // A null source or a null vector returns 0 and leaves the vector as it was.
    QTest::newRow("null data") << false << true << 3 << 0 << QByteArray("xy");
    QTest::newRow("null vector") << true << false << 3 << 0 << QByteArray("xy");
}

void TestUtil::addVectorData()
{
    QFETCH(bool, nullVector);
    QFETCH(bool, nullData);
    QFETCH(int, len);
    QFETCH(int, result);
    QFETCH(QByteArray, contents);

    std::vector<char> vec{'x', 'y'};
    const char data[] = "abc";
    QCOMPARE(AddVectorData(nullVector ? nullptr : &vec, nullData ? nullptr : data, len), result);
    QCOMPARE(QByteArray(vec.data(), int(vec.size())), contents);
}

void TestUtil::modifyVertorData_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("len");
    QTest::addColumn<bool>("nullData");
    QTest::addColumn<QByteArray>("contents");

    // Overwrites len bytes from offset, e.g. "AB" at 0 turns "123456" into "AB3456".
    QTest::newRow("length field at 0") << 0 << 2 << false << QByteArray("AB3456");
    // Offset 4 plus 2 bytes ends exactly at size 6, so the write is allowed.
    QTest::newRow("up to the end") << 4 << 2 << false << QByteArray("1234AB");
    // Offset 5 plus 2 bytes would reach 7, past the size 6, so nothing is written at all rather
    // than only part of it.
    QTest::newRow("past the end") << 5 << 2 << false << QByteArray("123456");
    QTest::newRow("negative offset") << -1 << 2 << false << QByteArray("123456");
    // With INT_MAX the end offset does not fit in an int; the vector must still come back
    // unchanged.
    QTest::newRow("huge offset") << std::numeric_limits<int>::max() << 2 << false
                                 << QByteArray("123456");
    QTest::newRow("zero length") << 0 << 0 << false << QByteArray("123456");
    QTest::newRow("null data") << 0 << 2 << true << QByteArray("123456");
}

void TestUtil::modifyVertorData()
{
    QFETCH(int, offset);
    QFETCH(int, len);
    QFETCH(bool, nullData);
    QFETCH(QByteArray, contents);

    std::vector<char> vec{'1', '2', '3', '4', '5', '6'};
    ModifyVertorData(vec, offset, nullData ? nullptr : "AB", len);
    QCOMPARE(QByteArray(vec.data(), int(vec.size())), contents);
}

void TestUtil::copyVertorToPointer()
{
    std::vector<char> vec{'a', 'b', 'c'};
    char dst[4] = {'-', '-', '-', '-'};
    // Returns the number of bytes copied; dst[3] stays '-', so no terminator is written and the
    // caller must size dst from the vector.
    QCOMPARE(CopyVertorToPointer(vec, dst), 3);
    QCOMPARE(QByteArray(dst, 4), QByteArray("abc-"));
    // A null destination or an empty vector copies nothing and returns 0.
    QCOMPARE(CopyVertorToPointer(vec, nullptr), 0);
    std::vector<char> empty;
    QCOMPARE(CopyVertorToPointer(empty, dst), 0);
}

void TestUtil::getWString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Each character becomes a 16-bit unit and a zero unit ends the text; "abc" returns 8 bytes,
    // terminator included.
    QTest::newRow("abc") << QStringLiteral("abc") << QByteArray::fromHex("6100620063000000");
    // Empty text still writes the terminator unit, so the result is 2 bytes.
    QTest::newRow("empty") << QString() << QByteArray::fromHex("0000");
    // Non-ASCII text is stored as its UTF-8 bytes, one per unit.
    QTest::newRow("utf-8 bytes") << kChinese.left(1) << QByteArray::fromHex("E400B800AD000000");
}

void TestUtil::getWString()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    // 0xEEEE marks units the call must leave untouched.
    std::vector<ushort> out(30, 0xEEEE);
    QCOMPARE(CUtil::GetWString(text, out.data()), bytes.size());
    QCOMPARE(unitBytes(out, bytes.size()), bytes);
    // Nothing beyond the returned size is touched.
    QCOMPARE(out[size_t(bytes.size() / 2)], ushort(0xEEEE));
    // And it reads back.
    QCOMPARE(CUtil::GetQString(out.data(), bytes.size()), text);
}

void TestUtil::getQString_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");

    // A 60-byte field holding "Grp" in the low bytes of units 0 to 2, followed by zeros.
    QByteArray grp(60, '\0');
    grp[0] = 'G';
    grp[2] = 'r';
    grp[4] = 'p';
    QTest::newRow("Grp in 60 bytes") << grp << QStringLiteral("Grp");
    QTest::newRow("60 zero bytes") << QByteArray(60, '\0') << QString();

    // High bytes are ignored; reading stops at the first zero low byte.
    QByteArray noisy = QByteArray::fromHex("41FF42FF0043");
    // Units are 0xFF41, 0xFF42, 0x4300; only low bytes are used, and unit 2's low byte is 0, so
    // reading stops there and gives "AB".
    QTest::newRow("high bytes ignored") << noisy << QStringLiteral("AB");

    // A full field without terminator stops at its end.
    QByteArray full(6, '\0');
    // Three nonzero units fill all 6 bytes of the field.
    full[0] = 'x';
    full[2] = 'y';
    full[4] = 'z';
    QTest::newRow("no terminator") << full << QStringLiteral("xyz");
}

void TestUtil::getQString()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);

    const std::vector<ushort> units = unitsFromBytes(field, field.size());
    QCOMPARE(CUtil::GetQString(units.data(), field.size()), text);
}

void TestUtil::ansiToWChar()
{
    std::vector<ushort> out(4, 0xFFFF);
    // Two narrow characters fill 2 units and return 4 bytes; only the low byte of each unit is
    // written.
    QCOMPARE(AnsiToWChar("ab", 2, out.data()), 4);
    // High bytes stay as they were: the caller zeroes the field first.
    QCOMPARE(unitBytes(out, 8), QByteArray::fromHex("61FF62FFFFFFFFFF"));
    // A zero or negative length writes nothing and returns 0.
    QCOMPARE(AnsiToWChar("ab", 0, out.data()), 0);
    QCOMPARE(AnsiToWChar("ab", -3, out.data()), 0);

    char narrow[3] = {'-', '-', '-'};
    // Takes the low byte of each unit: 4 bytes give 2 characters, and narrow[2] stays '-' because
    // no terminator is written.
    QCOMPARE(WCharToAnsi(out.data(), 4, narrow), 2);
    QCOMPARE(QByteArray(narrow, 3), QByteArray("ab-"));
}

void TestUtil::qstringToWchar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Plain UTF-16 units with no terminator: "AB" is 4 bytes.
    QTest::newRow("AB") << QStringLiteral("AB") << QByteArray::fromHex("41004200");
    QTest::newRow("empty") << QString() << QByteArray();
    // Two UTF-16 units, 4 bytes.
    QTest::newRow("chinese") << kChinese << QByteArray::fromHex("2D4E8765");
}

void TestUtil::qstringToWchar()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    std::vector<ushort> out(8, 0xEEEE);
    QCOMPARE(QStringToWCHAR(out.data(), text), bytes.size());
    QCOMPARE(unitBytes(out, bytes.size()), bytes);
    QCOMPARE(out[size_t(bytes.size() / 2)], ushort(0xEEEE)); // no byte-order mark, no terminator
    QCOMPARE(WCHARToQString(out.data(), bytes.size()), text);
}

void TestUtil::wcharToQString_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");

    // Units 0 and 1 hold 'h' and 'i', unit 2 is zero, and 'x' sits in unit 3 to show that reading
    // stops at the first zero unit.
    QByteArray threeUnits(60, '\0');
    threeUnits[0] = 'h';
    threeUnits[2] = 'i';
    // unit 2 is zero, later units are not read
    threeUnits[6] = 'x';
    QTest::newRow("third unit zero") << threeUnits << QStringLiteral("hi");
    // 3 bytes hold one whole unit, so the lone trailing byte is not read and the result is "A".
    QTest::newRow("odd byte count") << QByteArray::fromHex("410042") << QStringLiteral("A");
    QTest::newRow("60 zero bytes") << QByteArray(60, '\0') << QString();
}

void TestUtil::wcharToQString()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);

    const std::vector<ushort> units = unitsFromBytes(field, field.size());
    QCOMPARE(WCHARToQString(units.data(), field.size()), text);
}

void TestUtil::ansiConversions()
{
    char* out = nullptr;
    // Allocates out with new[] and returns the length without the trailing zero it also writes, so
    // 4 here with out[4] == 0; the caller frees it with delete[].
    QCOMPARE(UnicodeToAnsi(kChinese, out), 4);
    QCOMPARE(QByteArray(out, 5), kChineseGb2312 + '\0');
    delete[] out;

    const QByteArray utf8 = kChinese.toUtf8();
    QCOMPARE(Utf8ToAnsi(utf8.constData(), out), 4);
    QCOMPARE(QByteArray(out, 5), kChineseGb2312 + '\0');
    delete[] out;

    const auto* u = reinterpret_cast<const unsigned char*>(utf8.constData());
    QCOMPARE(QByteArray::fromStdString(Utf8ToAnsiEx(u, 0)), kChineseGb2312);

    QCOMPARE(AnsiToUnicode(kChineseGb2312.constData()), kChinese);
    // Returns the UTF-8 byte count, 6, and ends out with a zero, which QByteArray(out) uses to
    // find the end.
    QCOMPARE(AnsiToUtf8(kChineseGb2312.constData(), out), utf8.size());
    QCOMPARE(QByteArray(out), utf8);
    delete[] out;

    // 6 UTF-8 bytes are returned, and out[6] holds the terminator.
    QCOMPARE(UnicodeToUtf8(kChinese, out), 6);
    QCOMPARE(QByteArray(out, 7), utf8 + '\0');
    delete[] out;
    QCOMPARE(Utf8ToUnicode(utf8.constData()), kChinese);
}

void TestUtil::emptyTextGivesZeroedOneByteBuffer()
{
    char* out = nullptr;
    // Empty text still allocates a one-byte buffer holding zero, so callers can always read out as
    // a C string and must always delete[] it.
    QCOMPARE(UnicodeToAnsi(QString(), out), 0);
    QVERIFY(out);
    QCOMPARE(out[0], '\0');
    delete[] out;
    out = nullptr;
    QCOMPARE(UnicodeToUtf8(QString(), out), 0);
    QVERIFY(out);
    QCOMPARE(out[0], '\0');
    delete[] out;
}

void TestUtil::nullInputsGiveEmptyResults()
{
    char* out = nullptr;
    // A null input still allocates out, so delete[] is needed here too.
    QCOMPARE(Utf8ToAnsi(nullptr, out), 0);
    QVERIFY(out);
    delete[] out;
    QVERIFY(Utf8ToAnsiEx(nullptr, 5).empty());
    QVERIFY(AnsiToUnicode(nullptr).isEmpty());
    QCOMPARE(CUtil::GetQString(nullptr, 60), QString());
    QCOMPARE(WCHARToQString(nullptr, 60), QString());
    QCOMPARE(CUtil::GetWString(QStringLiteral("a"), nullptr), 0);
    QCOMPARE(QStringToWCHAR(nullptr, QStringLiteral("a")), 0);
    // Counts units up to the first zero: {'a','b',0,'c'} gives 2.
    QCOMPARE(WCSLen(nullptr), 0);
    const ushort text[] = {'a', 'b', 0, 'c'};
    QCOMPARE(WCSLen(text), 2);
}

void TestUtil::formatSizeString_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");

    // Below 1024 the plain byte count is shown with "B", negative counts included.
    QTest::newRow("0") << qint64(0) << QStringLiteral("0B");
    QTest::newRow("negative") << qint64(-5) << QStringLiteral("-5B");
    QTest::newRow("1023") << qint64(1023) << QStringLiteral("1023B");
    // From 1024 up the value is divided by 1024 and shown with one decimal, e.g. "1.0KB".
    QTest::newRow("1024") << qint64(1024) << QStringLiteral("1.0KB");
    // 1048575 / 1024 = 1023.999, which one decimal rounds to "1024.0KB"; MB starts only at
    // 1048576.
    QTest::newRow("1 MiB - 1") << qint64(1048575) << QStringLiteral("1024.0KB");
    // 1572864 / 1048576 = 1.5, so "1.5MB".
    QTest::newRow("1.5 MiB") << qint64(1572864) << QStringLiteral("1.5MB");
    QTest::newRow("1 GiB") << qint64(1073741824) << QStringLiteral("1.0GB");
    // At 1 TiB the text is the plain byte count with "B".
    QTest::newRow("1 TiB") << qint64(1099511627776LL) << QStringLiteral("1099511627776B");
}

void TestUtil::formatSizeString()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(GetFormatSizeString(bytes), text);
}

void TestUtil::round_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<int>("digits");
    QTest::addColumn<float>("expected");

    // Rounds to the given number of decimals, half away from zero, e.g. 2.345 with 2 digits gives
    // 2.35.
    QTest::newRow("2.345 to 2") << 2.345f << 2 << 2.35f;
    QTest::newRow("half up at 0 digits") << 2.5f << 0 << 3.0f;
    QTest::newRow("down at 0 digits") << 2.4f << 0 << 2.0f;
    QTest::newRow("3.14159 to 4") << 3.14159f << 4 << 3.1416f;
    // A negative x, negative digits and NaN each return -1.0.
    QTest::newRow("negative x") << -0.1f << 1 << -1.0f;
    QTest::newRow("negative digits") << 1.0f << -1 << -1.0f;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 1 << -1.0f;
    // 3e9 does not fit in an int, and the result is INT_MAX as a float.
    QTest::newRow("beyond int range") << 3e9f << 0 << float(std::numeric_limits<int>::max());
}

void TestUtil::round()
{
    QFETCH(float, x);
    QFETCH(int, digits);
    QFETCH(float, expected);
    // qFuzzyCompare compares relative to size, and the message prints the actual value when the
    // check fails.
    QVERIFY2(qFuzzyCompare(Round(x, digits), expected),
             qPrintable(QString::number(double(Round(x, digits)))));
}

void TestUtil::replaceFileExt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("result");

    // The extension is accepted with or without its dot; an empty one leaves the path, a path with
    // no dot gets the extension appended, and only the text after the last dot is replaced.
    QTest::newRow("dotted ext") << "a/b.tab" << ".aesx" << "a/b.aesx";
    QTest::newRow("bare ext") << "a/b.tab" << "aesx" << "a/b.aesx";
    QTest::newRow("empty ext") << "a/b.tab" << "" << "a/b.tab";
    QTest::newRow("path without dot") << "a/b" << ".hts" << "a/b.hts";
    QTest::newRow("last dot counts") << "a/b.x.tab" << ".hts" << "a/b.x.hts";
}

void TestUtil::replaceFileExt()
{
    QFETCH(QString, path);
    QFETCH(QString, ext);
    QFETCH(QString, result);
    QCOMPARE(CUtil::ReplaceFileExt(path, ext), result);
}

void TestUtil::listFilter_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<QStringList>("result");

    const QStringList abc{"a", "b", "a", "c"};
    // An empty filter returns the list unchanged; otherwise every item equal to a filter entry is
    // removed, every occurrence of it, case-sensitively.
    QTest::newRow("empty filter") << abc << QStringList() << abc;
    QTest::newRow("empty list") << QStringList() << QStringList{"a"} << QStringList();
    QTest::newRow("all occurrences") << abc << QStringList{"a"} << QStringList{"b", "c"};
    QTest::newRow("case-sensitive") << abc << QStringList{"A", "c"} << QStringList{"a", "b", "a"};
    QTest::newRow("unknown entry") << abc << QStringList{"z"} << abc;
}

void TestUtil::listFilter()
{
    QFETCH(QStringList, list);
    QFETCH(QStringList, filter);
    QFETCH(QStringList, result);
    QCOMPARE(CUtil::listFilter(list, filter), result);
}

void TestUtil::strSplit()
{
    // Empty fields between separators are kept, but a trailing empty field is dropped.
    QCOMPARE(CUtil::StrSplit(QStringLiteral("a,b,,c"), QChar(',')), (QStringList{"a", "b", "", "c"}));
    QCOMPARE(CUtil::StrSplit(QStringLiteral("a,b,"), QChar(',')), (QStringList{"a", "b"}));
    // With a character separator, text that holds none gives an empty list, while the string form
    // below returns the whole text.
    QCOMPARE(CUtil::StrSplit(QStringLiteral("abc"), QChar(',')), QStringList());

    QCOMPARE(CUtil::StrSplit(QStringLiteral("a::b::c"), QStringLiteral("::")), (QStringList{"a", "b", "c"}));
    QCOMPARE(CUtil::StrSplit(QStringLiteral("abc"), QStringLiteral("::")), QStringList{"abc"});
    // An empty string separator gives an empty list.
    QCOMPARE(CUtil::StrSplit(QStringLiteral("abc"), QString()), QStringList());

    // Text between the opener and closer is returned, plus text after the last closer;
    // "x<<a>>y<<b>>" shows that text before an opener, x and y, is dropped.
    QCOMPARE(CUtil::StrSplit(QStringLiteral("[a][b]c"), QChar('['), QChar(']')), (QStringList{"a", "b", "c"}));
    QCOMPARE(CUtil::StrSplit(QStringLiteral("x<<a>>y<<b>>"), QStringLiteral("<<"), QStringLiteral(">>")),
             (QStringList{"a", "b"}));

    // The extension includes its dot, and a name with no dot gives an empty string.
    QCOMPARE(CUtil::GetFileExt(QStringLiteral("a/b.tab")), QStringLiteral(".tab"));
    QCOMPARE(CUtil::GetFileExt(QStringLiteral("a/b")), QString());
}

void TestUtil::getFileVersion_data()
{
    QTest::addColumn<QByteArray>("plist"); // empty: no file at all
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("infoText");
    QTest::addColumn<QString>("version");

    // Expected value of fields that the call must leave unchanged.
    const QString keep = QStringLiteral("keep");
    QTest::newRow("valid") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\"><dict>\n"
        "<key>CFBundleName</key><string>Nelvotron</string>\n"
        "<key>CFBundleGetInfoString</key><string>Nelvotron 2.3.4</string>\n"
        "<key>CFBundleVersion</key><string>2.3.4</string>\n"
        "</dict></plist>\n") << true << "Nelvotron 2.3.4" << "2.3.4";
    // Root, key and key names are matched case-insensitively; the missing info-string key leaves
    // strFileVersion at "keep".
    QTest::newRow("keys in another case") << QByteArray(
        "<PLIST><dict><KEY>cfbundleversion</KEY><string>7</string></dict></PLIST>")
        << true << keep << "7";
    // A plist with a dict counts as success even when neither key is present.
    QTest::newRow("dict without the keys") << QByteArray("<plist><dict/></plist>") << true << keep << keep;
    // The root must be plist and must contain a dict; otherwise, as with bad XML or no file, the
    // call returns false.
    QTest::newRow("wrong root") << QByteArray(
        "<list><dict><key>CFBundleVersion</key><string>9</string></dict></list>")
        << false << keep << keep;
    QTest::newRow("missing dict") << QByteArray(
        "<plist><array><key>CFBundleVersion</key><string>9</string></array></plist>")
        << false << keep << keep;
    QTest::newRow("not xml") << QByteArray("<plist><dict>") << false << keep << keep;
    QTest::newRow("missing file") << QByteArray() << false << keep << keep;
}

void TestUtil::getFileVersion()
{
    QFETCH(QByteArray, plist);
    QFETCH(bool, result);
    QFETCH(QString, infoText);
    QFETCH(QString, version);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The path passed is <dir>/bin/Nelvotron while Info.plist sits in <dir>, so the call reads the
    // file one level above the executable's folder; the executable itself need not exist.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bin")));
    if (!plist.isEmpty())
        QVERIFY(NelvoTest::writeFile(dir.filePath(QStringLiteral("Info.plist")), plist));

    FILEVERINFO info;
    const QString keep = QStringLiteral("keep");
    // Every field starts as "keep" so the checks can tell which fields the call writes.
    info.strCompanyName = info.strFileDescription = info.strFileVersion = info.strInternalName = keep;
    info.strLegalCopyright = info.strOriginalFileName = info.strProductName = info.strProductVersion = keep;

    QCOMPARE(CUtil::GetFileVersion(dir.filePath(QStringLiteral("bin/Nelvotron")), info), result);
    QCOMPARE(info.strFileVersion, infoText);
    QCOMPARE(info.strProductVersion, version);
    // Only the info text and the version are ever filled.
    for (const QString* other : {&info.strCompanyName, &info.strFileDescription, &info.strInternalName,
                                 &info.strLegalCopyright, &info.strOriginalFileName, &info.strProductName})
        QCOMPARE(*other, keep);
}

void TestUtil::getFileVersionOfBuildTree()
{
    // The build writes <build>/Info.plist, i.e. "<executable folder>/../Info.plist".
    FILEVERINFO info;
    // The test binary's own path, so this passes only where the build placed Info.plist one level
    // above it.
    QVERIFY(CUtil::GetFileVersion(QCoreApplication::applicationFilePath(), info));
    QCOMPARE(info.strProductVersion, QStringLiteral(NELVO_PROJECT_VERSION));
    QCOMPARE(info.strFileVersion, QStringLiteral("Nelvotron " NELVO_PROJECT_VERSION));

    QString appId;
    // Only a non-empty ID is checked, since its value is not set by this test.
    QVERIFY(CUtil::GetAppID(QCoreApplication::applicationFilePath(), appId));
    QVERIFY(!appId.isEmpty());
}

NELVO_TEST_MAIN(TestUtil)
#include "tst_util.moc"
