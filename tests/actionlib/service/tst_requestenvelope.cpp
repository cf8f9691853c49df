// The request envelope: MD5 per RFC 1321, the request key and the header fragment.
#include "MD5.h"
#include "NelvoTest.h"
#include "RequestEnvelope.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <openssl/evp.h>

class TestRequestEnvelope : public QObject
{
    Q_OBJECT
private slots:
    // These are the RFC 1321 test-suite vectors, written in upper-case hex because that is how
    // ToString formats the digest.
    void md5MatchesRfc1321Vectors_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QByteArray("") << "D41D8CD98F00B204E9800998ECF8427E";
        QTest::newRow("a") << QByteArray("a") << "0CC175B9C0F1B6A831C399E269772661";
        QTest::newRow("abc") << QByteArray("abc") << "900150983CD24FB0D6963F7D28E17F72";
        QTest::newRow("message digest") << QByteArray("message digest") << "F96B697D7CB7938D525A2F31AAF161D0";
        QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz") << "C3FCD3D76192E4007DFB496CCA67E13B";
        QTest::newRow("alphanumerics")
            << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
            << "D174AB98D277D9F5A5611C2C9F419D9F";
        QTest::newRow("eighty digits")
            << QByteArray("12345678901234567890123456789012345678901234567890123456789012345678901234567890")
            << "57EDF4A22BE3C955AC49DA2E2107B67A";
    }

    void md5MatchesRfc1321Vectors()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, digest);
        CMD5 md5;
        // GenerateMD5 takes unsigned bytes and a length, so the QByteArray's char data is
        // reinterpreted.
        md5.GenerateMD5(reinterpret_cast<unsigned char*>(input.data()), input.size());
        QCOMPARE(md5.ToString(), digest);
    }

    void md5OfBlockBoundaryLengthsMatchesOpenSsl()
    {
        // Lengths around the 56- and 64-byte padding edges, against a second implementation.
        for (int length : {55, 56, 57, 63, 64, 65, 119, 120, 128, 1000}) {
            QByteArray input(length, 'x');
            // The byte value i*7+3 wraps modulo 256, so the input is not a run of one byte. 1000
            // bytes spans many 64-byte blocks.
            for (int i = 0; i < length; ++i)
                input[i] = char(i * 7 + 3);
            CMD5 md5;
            md5.GenerateMD5(reinterpret_cast<unsigned char*>(input.data()), input.size());
            unsigned char reference[EVP_MAX_MD_SIZE];
            unsigned int size = 0;
            // EVP_Digest returns 1 on success. Its raw digest is hex-encoded and upper-cased to
            // match ToString.
            QVERIFY(EVP_Digest(input.constData(), size_t(input.size()), reference, &size, EVP_md5(), nullptr) == 1);
            QCOMPARE(md5.ToString(),
                     QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(reference), int(size)).toHex().toUpper()));
        }
    }

    void digestTextsAndOperators()
    {
        // A default-constructed digest prints as 32 zeros, and an empty text gives the same value
        // as the default.
        QCOMPARE(CMD5().ToString(), QString(32, QLatin1Char('0')));
        // Lower-case pairs read back; an upper-case letter ends its pair's value.
        QCOMPARE(CMD5("c7000000000000000000000000000000").ToString(), "C7" + QString(30, '0'));
        QCOMPARE(CMD5("C7000000000000000000000000000000").ToString(), QString(32, '0'));
        // In "7C" the upper-case C ends the pair after '7', so the first byte reads 07.
        QCOMPARE(CMD5("7C").ToString(), "07" + QString(30, '0'));
        QCOMPARE(CMD5(""), CMD5());
        CMD5 a("ff00ff00ff00ff00ff00ff00ff00ff00");
        CMD5 b("0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f");
        // The expected text equals a byte-wise XOR: 0xFF^0x0F gives 0xF0 and 0x00^0x0F gives 0x0F.
        // Equality is false because the bytes differ.
        QCOMPARE((a + b).ToString(), QString("F00FF00FF00FF00FF00FF00FF00FF00F"));
        QVERIFY(!(a == b));
    }

    // The key is the upper-case hex MD5 of the time's UTF-8 text followed by the constant.
    // Changing a single letter's case in the constant must change it.
    void requestKeySignsTheTimeWithTheConstant()
    {
        const QString time = "2017-03-05 09:07:01";
        const QByteArray constant = "0123456789abcdef";
        const QString key = RequestEnvelope::requestKey(time, constant);
        QCOMPARE(key, QString::fromLatin1(QCryptographicHash::hash(time.toUtf8() + constant, QCryptographicHash::Md5)
                                              .toHex()
                                              .toUpper()));
        QVERIFY(key != RequestEnvelope::requestKey(time, "0123456789abcdeF"));
    }

    // The header is a fragment without braces, so it is wrapped in braces to parse. Its fields
    // come in the order appType, serviceVersion, requestKey, requestTime, exactly four of them.
    // The time is formatted as yyyy-MM-dd HH:mm:ss and signed with the constant.
    void headerForAnInjectedClock()
    {
        const QDateTime now(QDate(2016, 12, 31), QTime(23, 59, 58));
        const QByteArray constant = "Kx9!Kx9!Kx9!Kx9!";
        const QString header = RequestEnvelope::basicParam("1.4.2", now, constant);
        const QJsonObject object = QJsonDocument::fromJson(("{" + header + "}").toUtf8()).object();
        QCOMPARE(header.left(header.indexOf(",\"requestKey\"")),
                 QString("\"appType\":\"1\",\"serviceVersion\":\"1.4.2\""));
        QCOMPARE(object.keys().size(), 4);
        QCOMPARE(object.value("requestTime").toString(), QString("2016-12-31 23:59:58"));
        QCOMPARE(object.value("requestKey").toString(),
                 QString::fromLatin1(QCryptographicHash::hash("2016-12-31 23:59:58" + constant,
                                                              QCryptographicHash::Md5).toHex().toUpper()));
        QVERIFY(header.endsWith(",\"requestTime\":\"2016-12-31 23:59:58\""));
    }

    // The executable sits in MacOS inside the bundle, and the version is read from Info.plist at
    // the bundle's root. Without the file the version is empty and the header holds an empty
    // string. With it, CFBundleVersion gives 2.3.1 rather than the info string.
    void serviceVersionWithAndWithoutInfoPlist()
    {
        QTemporaryDir bundle;
        QVERIFY(QDir().mkpath(bundle.path() + "/MacOS"));
        const QString executable = bundle.path() + "/MacOS/Nelvotron";
        QCOMPARE(RequestEnvelope::serviceVersion(executable), QString());
        QCOMPARE(RequestEnvelope::basicParam(QString(), QDateTime::currentDateTime(), "k").left(39),
                 QString("\"appType\":\"1\",\"serviceVersion\":\"\",\"requ"));
        QVERIFY(NelvoTest::writeFile(bundle.path() + "/Info.plist",
                                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                     "<key>CFBundleGetInfoString</key><string>Nelvotron 2</string>"
                                     "<key>CFBundleVersion</key><string>2.3.1</string></dict></plist>"));
        QCOMPARE(RequestEnvelope::serviceVersion(executable), QString("2.3.1"));
    }

    // Each row holds text that would break or leave a JSON string if copied in raw. The last row
    // tries to close the string and add a key of its own.
    void typedTextCannotEndItsString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << QString("say \"hi\"");
        QTest::newRow("backslash") << QString("a\\b\\");
        QTest::newRow("line breaks and tab") << QString("one\ntwo\r\n\tthree");
        QTest::newRow("control characters") << QString::fromUtf8("\x01\x02\x1f end");
        QTest::newRow("CJK") << QString::fromUtf8("很好的动作");
        QTest::newRow("closing brace") << QString("\"}, \"x\":\"");
    }

    void typedTextCannotEndItsString()
    {
        QFETCH(QString, text);
        // The escaped text is placed between quotes and followed by a second key. Parsing must
        // succeed, return the text unchanged, and find exactly the keys c and n, so nothing was
        // added.
        const QByteArray json = ("{\"c\":\"" + RequestEnvelope::jsonEscaped(text) + "\",\"n\":1}").toUtf8();
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(json, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(object.value("c").toString(), text);
        QCOMPARE(object.keys(), QStringList({"c", "n"}));
    }
};

NELVO_TEST_MAIN(TestRequestEnvelope)
#include "tst_requestenvelope.moc"
