// The text fields of an action-package upload form made from an action record.
#include "ActItemDataHandle.h"
#include "NelvoTest.h"

namespace {

// A record with every field set to a value of its own, the six never sent included.
ActItemData everyField()
{
    // Every field differs from its default and from the others, so a value that lands under the
    // wrong key shows up in the last row of recordToFields_data.
    ActItemData item;
    item.guid = QStringLiteral("{00000000-0000-0000-0000-00000000abcd}");
    item.actionId = 101;
    item.actionOriginalId = 9007199254740993LL; // not representable as a double
    item.actionHeadUrl = QStringLiteral("http://img/head.png");
    item.actionImagePath = QStringLiteral("http://img/desc.png");
    item.actionVideoPath = QStringLiteral("http://video/45/1.mp4");
    item.actionName = QStringLiteral("Wave");
    item.actionDesciber = QStringLiteral("Both arms");
    item.actionDate = QStringLiteral("2017-07-14 10:40:00");
    item.actionSize = 2048;
    item.actionPath = QStringLiteral("http://pkg/1.zip");
    item.schemeName = QStringLiteral("Summer");
    item.actionSonType = 3;
    item.actionResource = 1;
    item.schemeId = 12;
    item.actionTime = 35;
    item.actionDownloadTime = 7;
    item.actionCommentTime = 8;
    item.actionPraiseTime = 9;
    item.actionCollectTime = 10;
    // Negative, so the expected "-2" shows the sign passes through into the text as written.
    item.actionStatus = -2;
    item.actionUser = QStringLiteral("45");
    item.actionTitle = QStringLiteral("Title");
    // Left empty so the guid, not a path, goes under strUndefindNetActKey; a non-empty path would
    // take its place.
    item.localPath = QString();
    // Zero, so actionDownloadTime carries the count 7 rather than a number of downloaded bytes.
    item.hasDownloaded = 0;
    // Past 2147483647, the largest 32-bit int, so the expected "5000000000" shows the value is not
    // narrowed to int on the way out.
    item.actionBrowseTime = 5000000000LL;
    item.hostSum = 77;
    item.userId = 45;
    item.userName = QStringLiteral("maker");
    item.userImage = QStringLiteral("http://img/user.png");
    return item;
}

} // namespace

// Checks CActItemDataHandle::ActItemDataToMapStrType, which fills a map of key to UTF-8 bytes from
// one record; each row names the whole expected map, so an extra key fails as surely as a wrong
// value.
class TestActItemDataHandle : public QObject
{
    Q_OBJECT
private slots:
    // Each row starts from a default record with a few fields set, so what a row adds beyond the
    // guid key shows which values are sent and which are held back.
    void recordToFields_data()
    {
        QTest::addColumn<ActItemData>("item");
        QTest::addColumn<MapStringDataType>("expected");

        // A default-constructed record already carries a guid; the expected value reads it back
        // from the record rather than fixing a string.
        const ActItemData plain;
        QTest::newRow("a fresh record: its braced guid alone")
            << plain << MapStringDataType{{"strUndefindNetActKey", plain.guid.toUtf8()}};

        ActItemData typed;
        typed.actionSonType = 4;
        typed.actionTime = 35;
        typed.actionSize = 2048;
        // actionSize 2048 is set but expected nowhere: the size is among the fields never sent,
        // whatever its value.
        QTest::newRow("type and duration; the size never")
            << typed
            << MapStringDataType{{"strUndefindNetActKey", typed.guid.toUtf8()}, {"actionSonType", "4"}, {"actionTime", "35"}};

        ActItemData downloaded;
        // A non-ASCII path, so the row also checks that the replacing value is UTF-8 encoded.
        downloaded.localPath = QString::fromUtf8("/home/u/actions/舞/1.zip");
        QTest::newRow("the local path replaces the guid")
            << downloaded << MapStringDataType{{"strUndefindNetActKey", downloaded.localPath.toUtf8()}};

        ActItemData counted;
        counted.actionDownloadTime = 7;
        QTest::newRow("download count without downloaded bytes")
            << counted << MapStringDataType{{"strUndefindNetActKey", counted.guid.toUtf8()}, {"actionDownloadTime", "7"}};
        // Same record with bytes added: 1024 now stands where the count 7 stood, under the same
        // key.
        counted.hasDownloaded = 1024;
        QTest::newRow("downloaded bytes replace the count")
            << counted << MapStringDataType{{"strUndefindNetActKey", counted.guid.toUtf8()}, {"actionDownloadTime", "1024"}};
        ActItemData bytesOnly;
        bytesOnly.hasDownloaded = 1024;
        QTest::newRow("downloaded bytes without a count")
            << bytesOnly << MapStringDataType{{"strUndefindNetActKey", bytesOnly.guid.toUtf8()}, {"actionDownloadTime", "1024"}};

        ActItemData named;
        named.actionName = QString::fromUtf8("跳舞的机器人 é");
        named.actionDesciber = QString::fromUtf8("两只手");
        // The expected bytes are written out as escapes, so the comparison does not rest on how
        // this source file or QString converts text.
        QTest::newRow("texts as UTF-8")
            << named
            << MapStringDataType{{"strUndefindNetActKey", named.guid.toUtf8()},
                                 {"actionName", QByteArray("\xe8\xb7\xb3\xe8\x88\x9e\xe7\x9a\x84\xe6\x9c\xba\xe5\x99\xa8\xe4\xba\xba \xc3\xa9")},
                                 {"actionDesciber", QByteArray("\xe4\xb8\xa4\xe5\x8f\xaa\xe6\x89\x8b")}};

        ActItemData noGuid;
        noGuid.guid.clear();
        // Clearing the guid with no local path leaves no key at all, not an empty value; the
        // result equals an empty map.
        QTest::newRow("no guid and nothing else: no field") << noGuid << MapStringDataType{};

        // Left out: actionSize, actionPath, actionResource, userId, userName and userImage. QMap
        // orders its keys, so the order of this listing carries no weight.
        QTest::newRow("every field: each under its own key, the six left out")
            << everyField()
            << MapStringDataType{{"strUndefindNetActKey", "{00000000-0000-0000-0000-00000000abcd}"},
                                 {"schemeId", "12"},
                                 {"schemeName", "Summer"},
                                 {"actionId", "101"},
                                 {"actionBrowseTime", "5000000000"},
                                 {"actionOriginalId", "9007199254740993"},
                                 {"actionHeadUrl", "http://img/head.png"},
                                 {"actionImagePath", "http://img/desc.png"},
                                 {"actionVideoPath", "http://video/45/1.mp4"},
                                 {"actionName", "Wave"},
                                 {"actionDesciber", "Both arms"},
                                 {"actionDate", "2017-07-14 10:40:00"},
                                 {"actionSonType", "3"},
                                 {"actionTime", "35"},
                                 {"actionDownloadTime", "7"},
                                 {"actionCommentTime", "8"},
                                 {"actionPraiseTime", "9"},
                                 {"actionCollectTime", "10"},
                                 {"hostSum", "77"},
                                 {"actionStatus", "-2"},
                                 {"actionUser", "45"},
                                 {"actionTitle", "Title"}};
    }

    // Keys are compared first, as lists in QMap order, so a missing or extra key fails with both
    // lists shown; only then is each value checked.
    void recordToFields()
    {
        QFETCH(ActItemData, item);
        QFETCH(MapStringDataType, expected);
        MapStringDataType fields;
        CActItemDataHandle::ActItemDataToMapStrType(item, fields);
        QCOMPARE(fields.keys(), expected.keys());
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
            QCOMPARE(fields.value(it.key()), it.value());
    }

    // 38 bytes is the 36 of a hyphenated UUID plus the two braces.
    void freshGuidIsBraced()
    {
        MapStringDataType fields;
        CActItemDataHandle::ActItemDataToMapStrType(ActItemData(), fields);
        const QByteArray guid = fields.value("strUndefindNetActKey");
        QCOMPARE(guid.size(), 38);
        QVERIFY(guid.startsWith('{') && guid.endsWith('}'));
    }

    // The map holds stale keys beforehand, yet the result holds only the new record's two keys:
    // the call empties its output before filling it rather than merging.
    void earlierContentIsCleared()
    {
        MapStringDataType fields{{"actionUserId", "45"}, {"file", "old"}, {"actionName", "old name"}};
        ActItemData item;
        item.actionName = QStringLiteral("new");
        CActItemDataHandle::ActItemDataToMapStrType(item, fields);
        QCOMPARE(fields, (MapStringDataType{{"strUndefindNetActKey", item.guid.toUtf8()}, {"actionName", "new"}}));
    }
};

NELVO_TEST_MAIN(TestActItemDataHandle)
#include "tst_actitemdatahandle.moc"
