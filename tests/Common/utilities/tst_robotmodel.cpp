// The robot model description: ReadModelXml in its two forms and getMotorCount.
#include "CConfigs.h"
#include "NelvoTest.h"
#include "RobotModel.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

namespace {

// "id:angle" of each record, in order; deletes the records.
QString describe(std::vector<__stMotorInfo*>& motors)
{
    QStringList parts;
    for (__stMotorInfo* motor : motors) {
        parts << QStringLiteral("%1:%2").arg(motor->nID).arg(motor->nAngle);
        // describe takes ownership of each record and frees it, so tests never delete records
        // themselves.
        delete motor;
    }
    // Leaves the vector empty, so a vector that has been described can be passed to ReadModelXml
    // again and starts with no records.
    motors.clear();
    return parts.join(QLatin1Char(','));
}

// Builds a model of 16 Motor elements where motor i has ID i and InitAngle 80 + i, e.g. motor 3
// reads "3:83".
QByteArray sixteenMotors()
{
    QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Robot>\n");
    for (int i = 1; i <= 16; ++i)
        xml += QStringLiteral("  <Motor><ID>%1</ID><InitAngle>%2</InitAngle></Motor>\n").arg(i).arg(80 + i).toUtf8();
    return xml + "</Robot>\n";
}

// Expected description of sixteenMotors: "1:81,2:82,...,16:96".
QString sixteenDescribed()
{
    QStringList parts;
    for (int i = 1; i <= 16; ++i)
        parts << QStringLiteral("%1:%2").arg(i).arg(80 + i);
    return parts.join(QLatin1Char(','));
}

} // namespace

class TestRobotModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readModelXml_data();
    void readModelXml();
    void deeplyNestedFile_data();
    void deeplyNestedFile();
    void elementFormCountsOnlyBelowElement();
    void appendsToExistingRecords();
    void getMotorCount();

private:
    // Holds every model file written by the tests; QTemporaryDir deletes it along with the test
    // object.
    QTemporaryDir m_dir;
};

void TestRobotModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // CConfigs is created before getMotorCount asks it for the robot folder.
    CConfigs::instance();
}

void TestRobotModel::readModelXml_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("records");

    QTest::newRow("16 motors") << sixteenMotors() << sixteenDescribed();
    // Lowercase "motor" makes no record; in the second Motor, "Id" is not ID, so ID stays 0 while
    // the angle 5 is read, giving "0:5".
    QTest::newRow("names are case-sensitive")
        << QByteArray("<R><motor><ID>1</ID><InitAngle>1</InitAngle></motor>"
                      "<Motor><Id>2</Id><InitAngle>5</InitAngle></Motor></R>")
        << "0:5";
    // A missing InitAngle leaves the angle at 0.
    QTest::newRow("Motor without InitAngle") << QByteArray("<R><Motor><ID>3</ID></Motor></R>") << "3:0";
    // A document element named Motor makes no record, so its ID 8 is lost and only the inner Motor
    // counts.
    QTest::newRow("document element named Motor")
        << QByteArray("<Motor><ID>8</ID><Motor><ID>1</ID><InitAngle>2</InitAngle></Motor></Motor>") << "1:2";
    // Values after a nested Motor go to the record created last.
    QTest::newRow("nested Motor")
        << QByteArray("<R><Motor><ID>1</ID><Motor><ID>2</ID></Motor><InitAngle>7</InitAngle></Motor></R>")
        << "1:0,2:7";
    // ID 9 comes before any record and is dropped; ID 4 comes after the Motor closes and
    // overwrites that record's ID 1, giving "4:0".
    QTest::newRow("ID outside Motor elements")
        << QByteArray("<R><ID>9</ID><Motor><ID>1</ID></Motor><ID>4</ID></R>") << "4:0";
    // An ID inside a Servo element is skipped, while the ID that is a direct child of Motor gives
    // 6.
    QTest::newRow("ID inside another element is skipped")
        << QByteArray("<R><Motor><Servo><ID>5</ID></Servo><ID>6</ID></Motor></R>") << "6:0";
    // A value is taken only from text that comes first; a leading comment or CDATA section leaves
    // the field at 0.
    QTest::newRow("comment or CDATA value")
        << QByteArray("<R><Motor><ID><!--c-->5</ID><InitAngle><![CDATA[6]]></InitAngle></Motor></R>") << "0:0";
    // Text that is not a number gives 0, and a negative angle is kept as it is.
    QTest::newRow("not a number") << QByteArray("<R><Motor><ID>abc</ID><InitAngle>-30</InitAngle></Motor></R>")
                                  << "0:-30";
    // Whitespace-only text before a comment counts as no text, so ID reads 0, while " 7 " is
    // trimmed and read as 7.
    QTest::newRow("whitespace, then a comment: no text child")
        << QByteArray("<R><Motor><ID>  <!--c-->5</ID><InitAngle> 7 <!--c--></InitAngle></Motor></R>") << "0:7";
    // An element as the first child gives 0; for InitAngle only the first text "8" is read and the
    // "9" after the element is ignored.
    QTest::newRow("element as the first child")
        << QByteArray("<R><Motor><ID><v>5</v></ID><InitAngle>8<v/>9</InitAngle></Motor></R>") << "0:8";
    // An ID inside InitAngle does not set the motor's ID, and an element as InitAngle's first
    // child leaves the angle at 0.
    QTest::newRow("ID inside a value is not read")
        << QByteArray("<R><Motor><InitAngle><ID>4</ID></InitAngle><ID>2</ID></Motor></R>") << "2:0";
    // A prefix makes a different name: r:Motor makes no record and r:ID is ignored, so only ID 2
    // is read.
    QTest::newRow("prefixed names are other names")
        << QByteArray("<R xmlns:r=\"u\"><r:Motor><ID>1</ID></r:Motor><Motor><r:ID>3</r:ID><ID>2</ID></Motor></R>")
        << "2:0";
    QTest::newRow("empty value elements") << QByteArray("<R><Motor><ID/><InitAngle>  </InitAngle></Motor></R>")
                                          << "0:0";
    // A parse error drops every record, including the Motor and ID read before the error.
    QTest::newRow("malformed") << QByteArray("<R><Motor><ID>1</ID>") << "";
    // A second top-level element is an error too, so again no records.
    QTest::newRow("content after the document element")
        << QByteArray("<R><Motor><ID>1</ID></Motor></R><R/>") << "";
    QTest::newRow("empty file") << QByteArray("") << "";
}

void TestRobotModel::readModelXml()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, records);

    const QString file = m_dir.filePath(QStringLiteral("model.xml"));
    QVERIFY(NelvoTest::writeFile(file, xml));
    std::vector<__stMotorInfo*> motors;
    ReadModelXml(file, motors);
    QCOMPARE(describe(motors), records);

    // The file form reads a stream; it must agree with the element form on a document tree.
    QDomDocument doc;
    // The element form is checked only where QDomDocument can build a tree; rows that fail to
    // parse have no element to pass.
    if (doc.setContent(xml)) {
        // motors is empty again here because describe cleared it.
        ReadModelXml(doc.documentElement(), motors);
        QCOMPARE(describe(motors), records);
    }
}

// A file nested tens of thousands of levels deep is read without exhausting the stack.
void TestRobotModel::deeplyNestedFile_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("last");
    const int depth = 25000;
    // Each of the 25000 nested Motor elements makes a record, and ID 7 goes to the innermost one,
    // which is created last.
    QTest::newRow("nested Motor elements")
        << "<R>" + QByteArray("<Motor>").repeated(depth) + "<ID>7</ID>" + QByteArray("</Motor>").repeated(depth) + "</R>"
        << depth << "7:0";
    // A Motor inside other elements makes no record, so the ID after the nesting goes to the first
    // <Motor/>: count 1, "3:0".
    QTest::newRow("nested other elements, skipped")
        << "<R><Motor/>" + QByteArray("<a>").repeated(depth) + "<Motor/>" + QByteArray("</a>").repeated(depth)
               + "<ID>3</ID></R>"
        << 1 << "3:0";
    // Never closed, so the document fails to parse and yields no records.
    QTest::newRow("unclosed nesting") << "<R>" + QByteArray("<Motor>").repeated(depth) << 0 << "";
}

void TestRobotModel::deeplyNestedFile()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, count);
    QFETCH(QString, last);
    const QString file = m_dir.filePath(QStringLiteral("deep.xml"));
    QVERIFY(NelvoTest::writeFile(file, xml));
    std::vector<__stMotorInfo*> motors;
    ReadModelXml(file, motors);
    QCOMPARE(int(motors.size()), count);
    // Only the last record is described; the other records are deleted directly so the comparison
    // stays short.
    std::vector<__stMotorInfo*> tail;
    if (!motors.empty()) {
        tail.push_back(motors.back());
        motors.pop_back();
    }
    for (__stMotorInfo* motor : motors)
        delete motor;
    QCOMPARE(describe(tail), last);
}

void TestRobotModel::elementFormCountsOnlyBelowElement()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QByteArray("<R><Motor><ID>1</ID></Motor><Group><Motor><ID>2</ID></Motor></Group></R>")));
    std::vector<__stMotorInfo*> motors;
    // Only Motor elements below the given element count, so the Motor before Group is not read.
    ReadModelXml(doc.documentElement().firstChildElement(QStringLiteral("Group")), motors);
    QCOMPARE(describe(motors), QStringLiteral("2:0"));
    // A null element adds nothing.
    ReadModelXml(QDomElement(), motors);
    QVERIFY(motors.empty());
}

void TestRobotModel::appendsToExistingRecords()
{
    const QString file = m_dir.filePath(QStringLiteral("two.xml"));
    QVERIFY(NelvoTest::writeFile(file, "<R><Motor><ID>1</ID></Motor><Motor><ID>2</ID></Motor></R>"));
    // The record already in the vector is kept first, and its default ID and angle are 0, as "0:0"
    // shows.
    std::vector<__stMotorInfo*> motors{new __stMotorInfo};
    ReadModelXml(file, motors);
    QCOMPARE(describe(motors), QStringLiteral("0:0,1:0,2:0"));
    // describe emptied the vector, so an empty result shows that a missing file adds no record.
    ReadModelXml(m_dir.filePath(QStringLiteral("missing.xml")), motors);
    QVERIFY(motors.empty());
}

void TestRobotModel::getMotorCount()
{
    // The file getMotorCount reads, as the changing counts below show.
    const QString model = CConfigs::getLocalRobotPath(QStringLiteral("Nelvix.xml"));
    // The shipped model, as CConfigs seeds it.
    const QByteArray shipped = NelvoTest::readFile(CConfigs::getLocalResPath(QStringLiteral("Robot/Nelvix.xml")));
    QVERIFY(!shipped.isEmpty());
    QVERIFY(NelvoTest::writeFile(model, shipped));
    // The shipped model lists 16 motors.
    QCOMPARE(::getMotorCount(), 16);

    // Read anew at every call.
    QVERIFY(NelvoTest::writeFile(model, "<R><Motor/><Motor/><Motor/></R>"));
    // Counts Motor elements whether or not they hold an ID.
    QCOMPARE(::getMotorCount(), 3);
    QVERIFY(NelvoTest::writeFile(model, "not xml"));
    // Unparsable content and, below, a missing file both give 0.
    QCOMPARE(::getMotorCount(), 0);
    QVERIFY(QFile::remove(model));
    QCOMPARE(::getMotorCount(), 0);

    // Puts the shipped model back so the local robot folder ends as it began.
    QVERIFY(NelvoTest::writeFile(model, shipped));
}

NELVO_TEST_MAIN(TestRobotModel)
#include "tst_robotmodel.moc"
