// The local download records: file text, listings, numbers, identity, one record per
// action, broken files and characters that must survive a round trip.
#include "ActUpdateMangr.h"
#include "GlobalConfig.h"
#include "NelvoTest.h"

#include <QTemporaryDir>

// Checks the static record-file methods of CActUpdateMangr against real files in a temporary
// folder: the exact text written, what listings keep, number widths, guid matching, one record per
// action, and files that are missing or not XML.
class TestDownloadRecords : public QObject
{
    Q_OBJECT
private:
    // One folder for the whole class; init empties it before every test, so no test sees another's
    // files.
    QTemporaryDir m_folder;

    // The guid stays at the record's default unless one is given; an empty argument also keeps the
    // default.
    static ActItemData item(int actionId, const QString& guid = QString())
    {
        ActItemData record;
        if (!guid.isEmpty())
            record.guid = guid;
        record.actionId = actionId;
        return record;
    }
    // Wraps attribute lines in the file text the writer produces: a UTF-8 XML header and an
    // ACTLIST root, each line ending in CRLF. Lines passed in must bring their own line ends when
    // the result is compared as text.
    static QString record(const QString& attributes)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ACTLIST>\r\n" + attributes + "</ACTLIST>\r\n";
    }

private slots:
    // The static methods take their paths from these globals, so they are set again before each
    // test; removing and remaking the folder drops every record file left from before.
    void init()
    {
        QDir(m_folder.path()).removeRecursively();
        QDir().mkpath(m_folder.path());
        g_sActPath = m_folder.path();
        g_sDownloadingActInfoXMLPath = m_folder.path() + "/downloadinginfo.xml";
        g_sDownloadedActInfoXMLPath = m_folder.path() + "/downloadedinfo.xml";
    }

    void firstAddWritesTheWholeFile()
    {
        ActItemData first = item(12, "{0a0b0c0d-0000-0000-0000-000000000001}");
        first.actionHeadUrl = "/p/h.png";
        first.actionImagePath = "http://s/i.png";
        first.actionVideoPath = "v";
        first.actionName = "Wave";
        first.actionDesciber = "d";
        first.actionDate = "2017-01-02 03:04:05";
        first.actionSize = 2048;
        first.actionPath = "http://s/wave.zip";
        first.actionSonType = 1;
        first.actionTime = 35;
        first.actionDownloadTime = 7;
        first.actionCommentTime = 8;
        first.actionPraiseTime = 9;
        first.actionCollectTime = 10;
        first.actionUser = "u";
        first.actionTitle = "t";
        first.localPath = "/a/wave/wave.zip";
        first.hasDownloaded = 1024;
        // An action folder set in the configuration is made with its first record.
        g_sActPath = m_folder.path() + "/not yet made";
        g_sDownloadingActInfoXMLPath = g_sActPath + "/downloadinginfo.xml";
        // Succeeds with neither the file nor its folder present.
        QVERIFY(CActUpdateMangr::AddDownloadingActInfo(first));
        // Compared as whole text, so attribute order, quoting and line ends all count; actionId is
        // written as ITEMID, actionSonType as ACTTYPE, actionTime as ACTTIMELEN and
        // actionPraiseTime as LIKES.
        QCOMPARE(QString::fromUtf8(NelvoTest::readFile(g_sDownloadingActInfoXMLPath)),
                 record("<ACTINFO GUID=\"{0a0b0c0d-0000-0000-0000-000000000001}\" ITEMID=\"12\" "
                        "IMAGEHEADURL=\"/p/h.png\" IMAGEURL=\"http://s/i.png\" VIDEOURL=\"v\" ACTNAME=\"Wave\" "
                        "ACTDESC=\"d\" PUBLISHTIME=\"2017-01-02 03:04:05\" ACTSIZE=\"2048\" "
                        "DOWNLOADURL=\"http://s/wave.zip\" ACTTYPE=\"1\" ACTTIMELEN=\"35\" DOWNLOADS=\"7\" "
                        "COMMENTS=\"8\" LIKES=\"9\" COLLECTTIME=\"10\" PUBLISHER=\"u\" TITLE=\"t\" "
                        "LOCALPATH=\"/a/wave/wave.zip\" HASDOWNLOADED=\"1024\"/>\r\n"));
    }

    // Each row's text is written to both record files; the listing read from each must hold the
    // given ids in ascending order, with the given names.
    void listingsKeepValidRecordsByActionId_data()
    {
        QTest::addColumn<QString>("records");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("ascending ids whatever the file order")
            << "<ACTINFO GUID=\"a\" ITEMID=\"9\" ACTNAME=\"nine\"/><ACTINFO GUID=\"b\" ITEMID=\"3\" ACTNAME=\"three\"/>"
            << QList<int>{3, 9} << QStringList{"three", "nine"};
        // A record needs a GUID that is present and non-empty and an ITEMID above zero; of the six
        // here only action 7 meets both.
        QTest::newRow("id 0, negative, not a number or no GUID are left out")
            << "<ACTINFO GUID=\"a\" ITEMID=\"0\"/><ACTINFO GUID=\"b\" ITEMID=\"-4\"/>"
               "<ACTINFO GUID=\"c\" ITEMID=\"x\"/><ACTINFO GUID=\"\" ITEMID=\"5\"/><ACTINFO ITEMID=\"6\"/>"
               "<ACTINFO GUID=\"d\" ITEMID=\"7\" ACTNAME=\"seven\"/>"
            << QList<int>{7} << QStringList{"seven"};
        // Both listings keep one entry per id, and the one read last replaces the earlier.
        QTest::newRow("a later record with the same id wins")
            << "<ACTINFO GUID=\"a\" ITEMID=\"4\" ACTNAME=\"old\"/><ACTINFO GUID=\"b\" ITEMID=\"4\" ACTNAME=\"new\"/>"
            << QList<int>{4} << QStringList{"new"};
        // An empty string picks a document whose root is not ACTLIST: it still reads successfully,
        // as an empty listing.
        QTest::newRow("no ACTLIST root: empty and read") << "" << QList<int>{} << QStringList{};
    }

    void listingsKeepValidRecordsByActionId()
    {
        QFETCH(QString, records);
        QFETCH(QList<int>, ids);
        QFETCH(QStringList, names);
        const QString text = records.isEmpty() ? QString("<?xml version=\"1.0\"?><OTHER/>") : record(records);
        QVERIFY(NelvoTest::writeFile(g_sDownloadingActInfoXMLPath, text.toUtf8()));
        QVERIFY(NelvoTest::writeFile(g_sDownloadedActInfoXMLPath, text.toUtf8()));
        // Both outputs start with a record for id 99 that no file names; its absence afterwards
        // shows each getter clears its output first.
        std::vector<ActItemData> list{item(99)};
        QVERIFY(CActUpdateMangr::GetDownloadingActList(list));
        QMap<int, ActItemData> map{{99, item(99)}};
        QVERIFY(CActUpdateMangr::GetDownloadedActList(map));
        QList<int> listed;
        QStringList listedNames;
        for (const ActItemData& record : list) {
            listed << record.actionId;
            listedNames << record.actionName;
        }
        // The vector comes out sorted by id like the map, whatever the order in the file.
        QCOMPARE(listed, ids);
        QCOMPARE(listedNames, names);
        QCOMPARE(map.keys(), ids);
    }

    // 3000000000 is past 2147483647, the largest 32-bit int; six GiB is 6442450944.
    void numbersRoundTripWhole_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::newRow("five million") << qint64(5000000);
        QTest::newRow("three billion: past 32 bits") << qint64(3000000000LL);
        QTest::newRow("six GiB") << qint64(6LL * 1024 * 1024 * 1024);
    }

    // Four fields go through the record file and are read back; each must keep every digit.
    void numbersRoundTripWhole()
    {
        QFETCH(qint64, value);
        ActItemData record = item(5);
        record.actionSize = value;
        record.hasDownloaded = value;
        record.actionTime = value;
        record.actionDownloadTime = value;
        QVERIFY(CActUpdateMangr::AddDownloadingActInfo(record));
        // The raw text is checked too: the value must be written as plain decimal digits.
        QVERIFY(NelvoTest::readFile(g_sDownloadingActInfoXMLPath).contains("HASDOWNLOADED=\"" + QByteArray::number(value) + "\""));
        std::vector<ActItemData> list;
        QVERIFY(CActUpdateMangr::GetDownloadingActList(list));
        QCOMPARE(int(list.size()), 1);
        QCOMPARE(list[0].actionSize, value);
        QCOMPARE(list[0].hasDownloaded, value);
        QCOMPARE(list[0].actionTime, value);
        QCOMPARE(list[0].actionDownloadTime, value);
    }

    // The same text is stored for HASDOWNLOADED and DOWNLOADS; both must read as the given whole
    // number.
    void storedCountsAreRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("read");
        QTest::newRow("digits") << "12" << qint64(12);
        // 12.7 reads as 12, not 13: the fraction is dropped, not rounded.
        QTest::newRow("a fraction is truncated") << "12.7" << qint64(12);
        QTest::newRow("absent") << "" << qint64(0);
        // Text that is no number reads as 0, as an absent attribute does, and the record is still
        // listed.
        QTest::newRow("not a number") << "many" << qint64(0);
    }

    void storedCountsAreRead()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, read);
        const QString attribute = stored.isEmpty() ? QString() : QString(" HASDOWNLOADED=\"%1\" DOWNLOADS=\"%1\"").arg(stored);
        QVERIFY(NelvoTest::writeFile(g_sDownloadingActInfoXMLPath,
                                     record("<ACTINFO GUID=\"g\" ITEMID=\"3\"" + attribute + "/>").toUtf8()));
        std::vector<ActItemData> list;
        QVERIFY(CActUpdateMangr::GetDownloadingActList(list));
        QCOMPARE(list.at(0).hasDownloaded, read);
        QCOMPARE(list.at(0).actionDownloadTime, read);
    }

    void updateAndRemoveFindTheExactGuid_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("update") << "update";
        QTest::newRow("remove") << "remove";
    }

    // Guids are matched exactly, case included: a lower-case form of a stored guid finds nothing,
    // the call returns false and the file keeps every byte.
    void updateAndRemoveFindTheExactGuid()
    {
        QFETCH(QString, operation);
        const QString guid = "{ABCDEF00-0000-0000-0000-000000000000}";
        QVERIFY(CActUpdateMangr::AddDownloadingActInfo(item(1, "{first}")));
        QVERIFY(CActUpdateMangr::AddDownloadingActInfo(item(2, guid)));
        QVERIFY(CActUpdateMangr::AddDownloadingActInfo(item(3, "{third}")));
        const QByteArray before = NelvoTest::readFile(g_sDownloadingActInfoXMLPath);

        // Same action id, guid in lower case; its hex letters make it differ from the stored one.
        ActItemData changed = item(2, guid.toLower());
        changed.hasDownloaded = 777;
        const bool lowerCase = operation == "update" ? CActUpdateMangr::UpdateDownloadingActInfo(changed)
                                                      : CActUpdateMangr::RemoveDownloadingActInfo(guid.toLower());
        QVERIFY(!lowerCase);
        QCOMPARE(NelvoTest::readFile(g_sDownloadingActInfoXMLPath), before);

        changed.guid = guid;
        QVERIFY(operation == "update" ? CActUpdateMangr::UpdateDownloadingActInfo(changed)
                                      : CActUpdateMangr::RemoveDownloadingActInfo(guid));
        std::vector<ActItemData> list;
        QVERIFY(CActUpdateMangr::GetDownloadingActList(list));
        // An update keeps the record in its place, second of three; a removal keeps the other two
        // in their order.
        if (operation == "update") {
            QCOMPARE(int(list.size()), 3);
            QCOMPARE(list[1].hasDownloaded, qint64(777));
            QCOMPARE(list[1].guid, guid);
        } else {
            QCOMPARE(int(list.size()), 2);
            QCOMPARE(list[0].guid, QString("{first}"));
            QCOMPARE(list[1].guid, QString("{third}"));
        }
    }

    void anActionIsRecordedOnce_data()
    {
        QTest::addColumn<QString>("guid"); // of the newer record of action 2
        QTest::newRow("the same download again") << "{g2}";
        QTest::newRow("another download of the action") << "{g9}";
    }

    // A newer record of an action replaces the older one: the file reads as if the older
    // had never been added, and removing the newer leaves nothing of the action.
    void anActionIsRecordedOnce()
    {
        // With {g2} the newer record repeats the older one's guid; with {g9} only the action id is
        // shared, so the replacement goes by action id.
        QFETCH(QString, guid);
        ActItemData older = item(2, "{g2}");
        older.hasDownloaded = 1000;
        ActItemData newer = item(2, guid);
        newer.actionSize = newer.hasDownloaded = 2048;
        // A separate file written with just the three records that should remain, in the order
        // they should end up.
        const QString alone = m_folder.filePath("alone.xml");
        // The newer record goes last: replacing removes the older and appends the newer, rather
        // than writing it in the older's place.
        for (const ActItemData& record : {item(1, "{g1}"), item(3, "{g3}"), newer})
            QVERIFY(CActUpdateMangr::AddActInfo(alone, record));

        QVERIFY(CActUpdateMangr::AddDownloadedActInfo(item(1, "{g1}")));
        QVERIFY(CActUpdateMangr::AddDownloadedActInfo(older));
        QVERIFY(CActUpdateMangr::AddDownloadedActInfo(item(3, "{g3}")));
        QVERIFY(CActUpdateMangr::AddDownloadedActInfo(newer));
        QCOMPARE(NelvoTest::readFile(g_sDownloadedActInfoXMLPath).count("ITEMID=\"2\""), 1);
        // Byte for byte equal to the file that never held the older record.
        QCOMPARE(NelvoTest::readFile(g_sDownloadedActInfoXMLPath), NelvoTest::readFile(alone));

        // Removing by the newer guid leaves no record of action 2 behind.
        QVERIFY(CActUpdateMangr::RemoveDownloadedActInfo(guid));
        QMap<int, ActItemData> map;
        QVERIFY(CActUpdateMangr::GetDownloadedActList(map));
        QCOMPARE(map.keys(), (QList<int>{1, 3}));
    }

    // Text that is not XML makes the getter fail and clear its output, and makes every write
    // refuse rather than start a new file over it.
    void aFileThatIsNotXmlIsNeverOverwritten()
    {
        const QByteArray junk = "downloads: wave.zip, dance.zip\n";
        QVERIFY(NelvoTest::writeFile(g_sDownloadingActInfoXMLPath, junk));
        std::vector<ActItemData> list{item(1)};
        QVERIFY(!CActUpdateMangr::GetDownloadingActList(list));
        QVERIFY(list.empty());
        QVERIFY(!CActUpdateMangr::AddDownloadingActInfo(item(4)));
        QVERIFY(!CActUpdateMangr::UpdateDownloadingActInfo(item(4)));
        QVERIFY(!CActUpdateMangr::RemoveDownloadingActInfo("{x}"));
        // The file still holds exactly the text written at the start.
        QCOMPARE(NelvoTest::readFile(g_sDownloadingActInfoXMLPath), junk);
    }

    // No record file exists after init; reading fails rather than giving an empty listing, and a
    // removal does not create the file.
    void missingFilesReadAsFailures()
    {
        std::vector<ActItemData> list;
        QMap<int, ActItemData> map;
        QVERIFY(!CActUpdateMangr::GetDownloadingActList(list));
        QVERIFY(!CActUpdateMangr::GetDownloadedActList(map));
        QVERIFY(!CActUpdateMangr::RemoveDownloadedActInfo("{x}"));
        QVERIFY(!QFileInfo::exists(g_sDownloadedActInfoXMLPath));
    }

    // Each text goes into three fields and must come back unchanged: markup characters and quotes
    // must be escaped, and an XML parser turns literal line breaks and tabs in attribute values
    // into spaces, so those need character references.
    void textsSurviveARoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ampersand and markup") << QString("Rock & <Roll> >");
        QTest::newRow("quotes") << QString("say \"hi\" it's");
        QTest::newRow("line breaks and tabs") << QString("one\ntwo\r\nthree\tfour");
        QTest::newRow("CJK") << QString::fromUtf8("小猪佩奇 跳舞");
        // Blanks at either end must not be trimmed on write or read.
        QTest::newRow("leading and trailing blanks") << QString("  padded  ");
    }

    void textsSurviveARoundTrip()
    {
        QFETCH(QString, text);
        ActItemData record = item(8);
        record.actionName = text;
        record.actionDesciber = text;
        // The path carries the text too, so path fields get the same escaping.
        record.localPath = "/tmp/" + text + "/x.zip";
        QVERIFY(CActUpdateMangr::AddDownloadedActInfo(record));
        QMap<int, ActItemData> map;
        QVERIFY(CActUpdateMangr::GetDownloadedActList(map));
        QCOMPARE(map.value(8).actionName, text);
        QCOMPARE(map.value(8).actionDesciber, text);
        QCOMPARE(map.value(8).localPath, record.localPath);
        // The guid is read back unchanged as well, so the record can still be found by it.
        QCOMPARE(map.value(8).guid, record.guid);
    }
};

NELVO_TEST_MAIN(TestDownloadRecords)
#include "tst_downloadrecords.moc"
