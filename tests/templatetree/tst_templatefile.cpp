// The ".tpl" format (writer and validating reader), template names, the folder listing
// and the shipped default templates.
#include "NelvoTest.h"
#include "TemplateFixtures.h"

#include "ActionBlockGroupManager.h"
#include "CConfigs.h"
#include "TemplateFile.h"
#include "TemplateFolder.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <vector>

// Registers ParseResult so that addColumn and QFETCH can carry it as a column of test data.
Q_DECLARE_METATYPE(CTemplateFile::ParseResult)

namespace {

// Reads a little-endian int32; offset + 4 must lie within bytes.
qint32 int32At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

void setInt32(QByteArray& bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
}

// Parses from an exact-size heap buffer, so that AddressSanitizer reports any read past
// the end (a QByteArray keeps a terminator and spare capacity behind its data).
CTemplateFile::ParseResult parseExact(const QByteArray& bytes, QByteArray& payload)
{
    std::vector<char> exact(bytes.begin(), bytes.end());
    // An empty input reaches parse as a null pointer with size 0, never as the data() of an empty
    // vector.
    return CTemplateFile::parse(exact.empty() ? nullptr : exact.data(), int(exact.size()), payload);
}

} // namespace

class TestTemplateFile : public QObject
{
    Q_OBJECT

private slots:
    void writerLayout_data();
    void writerLayout();
    void malformedFilesAreRefused_data();
    void malformedFilesAreRefused();
    void templateNames_data();
    void templateNames();
    void folderListingOrderAndNames();
    void shippedTemplatesAreValidGroups();
};

// Three payloads: empty, one byte, and a real 3-frame group record. A frames value of -1 skips the
// check against the data model.
void TestTemplateFile::writerLayout_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("frames"); // -1: not a group record
    QTest::newRow("empty payload") << QByteArray() << -1;
    QTest::newRow("one byte") << QByteArray("\x7f", 1) << -1;
    QTest::newRow("group record") << TemplateFixtures::groupRecord(QStringLiteral("Walk"), 3) << 3;
}

void TestTemplateFile::writerLayout()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, frames);
    // An empty payload is passed to build as a null pointer.
    const QByteArray file = CTemplateFile::build(payload.isEmpty() ? nullptr : payload.constData(),
                                                 payload.size());

    // The asserts spell out the layout: an int32 total length (24 + payload), an int32 tag length
    // of 12, the 12 tag bytes, an int32 payload length at offset 20, then the payload from offset
    // 24. A 5-byte payload gives a 29-byte file with 29 at offset 0 and 5 at offset 20.
    QCOMPARE(file.size(), 24 + payload.size());
    QCOMPARE(int32At(file, 0), 24 + payload.size());
    QCOMPARE(int32At(file, 4), 12);
    QCOMPARE(file.mid(8, 12), QByteArray("vex-template"));
    QCOMPARE(int32At(file, 20), payload.size());
    QCOMPARE(file.mid(24), payload);

    // Preset to something else, so the comparison shows that a successful parse replaced it.
    QByteArray read("untouched");
    QCOMPARE(parseExact(file, read), CTemplateFile::Ok);
    QCOMPARE(read, payload);
    if (frames >= 0) {
        // What the timeline gets back is a record the data model reads.
        CActionBlockGroupManager group;
        // The payload that comes back must load into the data model with the same frame count it
        // was built with.
        QVERIFY(group.SetData(read.constData(), read.size()));
        QCOMPARE(group.GetActionCount(), frames);
    }
}

void TestTemplateFile::malformedFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CTemplateFile::ParseResult>("expected");

    // A 29-byte file with a 5-byte payload; each row below damages one copy of it in one way.
    const QByteArray good = CTemplateFile::build("\x01\x02\x03\x04\x05", 5);

    QByteArray longer = good;
    setInt32(longer, 0, good.size() + 1);
    QTest::newRow("length field +1") << longer << CTemplateFile::LengthMismatch;
    QByteArray shorter = good;
    setInt32(shorter, 0, good.size() - 1);
    QTest::newRow("length field -1") << shorter << CTemplateFile::LengthMismatch;
    // The length field still says 29 while only 28 bytes are there.
    QTest::newRow("file cut by one byte") << good.left(good.size() - 1) << CTemplateFile::LengthMismatch;

    QByteArray tagLength = good;
    // Every byte stays correct except the tag length, which is 11 instead of 12.
    setInt32(tagLength, 4, 11);
    QTest::newRow("tag length 11") << tagLength << CTemplateFile::BadTagLength;
    for (int i : {0, 6, 11}) {
        QByteArray tag = good;
        // XOR 0x20 flips the case of one letter of "vex-template", at the first, a middle and the
        // last position, while every length still matches.
        tag[8 + i] = char(tag[8 + i] ^ 0x20);
        QTest::newRow(qPrintable(QStringLiteral("tag byte %1 changed").arg(i)))
            << tag << CTemplateFile::BadTag;
    }

    // Shorter than the 24-byte header, down to the empty file.
    QTest::newRow("10-byte file") << good.left(10) << CTemplateFile::TooShort;
    QTest::newRow("empty file") << QByteArray() << CTemplateFile::TooShort;
    QByteArray header23 = good.left(23);
    // The length field agrees with the 23 bytes, so only the missing header byte can get it
    // refused.
    setInt32(header23, 0, 23);
    QTest::newRow("23 bytes claiming 23") << header23 << CTemplateFile::TooShort;

    QByteArray negative = good;
    // A payload length of -1, INT_MIN, 6 (one more than the 5 bytes after the header) or INT_MAX
    // must each be refused; for INT_MAX, 24 plus the length goes past the int range.
    setInt32(negative, 20, -1);
    QTest::newRow("negative payload length") << negative << CTemplateFile::BadPayloadLength;
    QByteArray hugeNegative = good;
    setInt32(hugeNegative, 20, INT_MIN);
    QTest::newRow("most negative payload length") << hugeNegative << CTemplateFile::BadPayloadLength;
    QByteArray past = good;
    setInt32(past, 20, 6);
    QTest::newRow("payload length one past the end") << past << CTemplateFile::BadPayloadLength;
    QByteArray huge = good;
    setInt32(huge, 20, INT_MAX);
    QTest::newRow("payload length INT_MAX") << huge << CTemplateFile::BadPayloadLength;
}

void TestTemplateFile::malformedFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CTemplateFile::ParseResult, expected);

    // On any refusal the caller's buffer must be left as it was.
    QByteArray payload("kept");
    QCOMPARE(parseExact(bytes, payload), expected);
    QCOMPARE(payload, QByteArray("kept"));
}

void TestTemplateFile::templateNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    // Valid names include spaces, inner dots and non-ASCII text. Invalid ones are empty, dot-led,
    // path-like, contain a colon, or contain control characters or DEL.
    QTest::newRow("plain") << QStringLiteral("Wave") << true;
    QTest::newRow("space") << QStringLiteral("Raise Arms") << true;
    QTest::newRow("inner dot") << QStringLiteral("a.b") << true;
    QTest::newRow("non-ASCII") << QStringLiteral("挥手") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot") << QStringLiteral(".") << false;
    QTest::newRow("dot dot") << QStringLiteral("..") << false;
    QTest::newRow("leading dot") << QStringLiteral(".hidden") << false;
    QTest::newRow("parent path") << QStringLiteral("../outside") << false;
    QTest::newRow("slash") << QStringLiteral("a/b") << false;
    QTest::newRow("absolute") << QStringLiteral("/tmp/x") << false;
    QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
    QTest::newRow("colon") << QStringLiteral("C:x") << false;
    QTest::newRow("tab") << QStringLiteral("a\tb") << false;
    QTest::newRow("newline") << QStringLiteral("a\nb") << false;
    // The NUL is appended as QChar(0), giving a two-character string.
    QTest::newRow("NUL") << QString(QStringLiteral("a")) + QChar(0) << false;
    QTest::newRow("DEL") << QStringLiteral("a\x7f") << false;
}

void TestTemplateFile::templateNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(CTemplateFile::isValidName(name), valid);
}

void TestTemplateFile::folderListingOrderAndNames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    using TemplateFixtures::writeFile;
    // The sizes are set so the expected order checks both keys: Walk 50, b and a.b at 100, .hidden
    // 200, big 300. notes.txt and the bare "tpl" lack the extension, Walk.TPL shows that the
    // extension is matched regardless of case, and link.tpl is a symlink that must be left out.
    writeFile(folder, QStringLiteral("big.tpl"), QByteArray(300, 'x'));
    writeFile(folder, QStringLiteral("a.b.tpl"), QByteArray(100, 'x'));
    writeFile(folder, QStringLiteral("b.tpl"), QByteArray(100, 'x'));
    writeFile(folder, QStringLiteral("Walk.TPL"), QByteArray(50, 'x'));
    writeFile(folder, QStringLiteral(".hidden.tpl"), QByteArray(200, 'x'));
    writeFile(folder, QStringLiteral("notes.txt"), QByteArray(10, 'x'));
    writeFile(folder, QStringLiteral("tpl"), QByteArray(10, 'x'));
    QVERIFY(QFile::link(folder + QStringLiteral("/big.tpl"), folder + QStringLiteral("/link.tpl")));

    const QStringList paths = CTemplateFolder::listTemplateFiles(folder);
    QStringList names;
    for (const QString& path : paths) {
        names << QFileInfo(path).fileName();
        // Each listed path lies directly in the folder, not below it.
        QVERIFY(CTemplateFolder::isDirectlyInside(path, folder));
    }
    // Smallest first; equal sizes in reverse name order; hidden files in, links out.
    QCOMPARE(names, (QStringList{QStringLiteral("Walk.TPL"), QStringLiteral("b.tpl"),
                                 QStringLiteral("a.b.tpl"), QStringLiteral(".hidden.tpl"),
                                 QStringLiteral("big.tpl")}));
    QCOMPARE(CTemplateFolder::displayName(paths.at(0)), QStringLiteral("Walk"));
    // Index 2 is "a.b.tpl", whose display name stops at its first dot.
    QCOMPARE(CTemplateFolder::displayName(paths.at(2)), QStringLiteral("a"));

    // A folder that does not exist yields an empty list.
    QVERIFY(CTemplateFolder::listTemplateFiles(folder + QStringLiteral("/missing")).isEmpty());
    // The path starts with the folder's text but leads out through "..", so it is refused, as is a
    // path in a subfolder.
    QVERIFY(!CTemplateFolder::isDirectlyInside(folder + QStringLiteral("/../x.tpl"), folder));
    QVERIFY(!CTemplateFolder::isDirectlyInside(folder + QStringLiteral("/sub/x.tpl"), folder));
}

void TestTemplateFile::shippedTemplatesAreValidGroups()
{
    // Reads the installed default template folder and fails when it holds no template.
    const QStringList paths = CTemplateFolder::listTemplateFiles(CConfigs::getLocalDefaultTemplateDir());
    QVERIFY2(!paths.isEmpty(), "no default template is shipped");
    for (const QString& path : paths) {
        const QByteArray file = NelvoTest::readFile(path);
        QByteArray payload;
        QCOMPARE(parseExact(file, payload), CTemplateFile::Ok);
        // Rebuilding from the parsed payload must give the same bytes, so a shipped file holds
        // nothing beyond what build writes.
        QCOMPARE(file, CTemplateFile::build(payload.constData(), payload.size()));
        CActionBlockGroupManager group;
        QVERIFY2(group.SetData(payload.constData(), payload.size()), qPrintable(path));
        QVERIFY(group.GetActionCount() > 0);
        char* kind = nullptr;
        int kindLength = 0;
        // The kind comes back in an allocated buffer, freed with delete[] after it is checked to
        // be "motion".
        QVERIFY(group.GetExtBlockData(&kind, kindLength));
        QCOMPARE(QByteArray(kind, kindLength), QByteArray("motion"));
        delete[] kind;
    }
}

NELVO_TEST_MAIN(TestTemplateFile)
#include "tst_templatefile.moc"
