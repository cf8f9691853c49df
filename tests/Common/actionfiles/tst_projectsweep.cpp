// Damaged project data: every truncation of the fixture projects and every off-by-one,
// negative and huge value of each length or count field must give false or records that
// the bytes can hold - never a read outside the data (run under AddressSanitizer).
#include "ActionTestSupport.h"
#include "AesParser.h"
#include "FixtureSet.h"
#include "NelvoTest.h"
#include "ProjectBuilder.h"
#include "TabConvertor.h"

#include <QDir>
#include <QtTest>

#include <climits>

namespace {

void setInt32(QByteArray& b, int offset, int32_t v)
{
    ProjectBuilder::Writer w;
    w.int32(v);
    b.replace(offset, 4, w.bytes);
}

int32_t int32At(const QByteArray& b, int offset)
{
    int32_t v;
    memcpy(&v, b.constData() + offset, 4);
    return v;
}

// Runs every reader on its own exact copy of bytes; returns a failure text or empty.
QString exercise(const QByteArray& bytes)
{
    {
        ActionTest::ExactBuffer data(bytes);
        CAesParser().GetAesFormat(data.get(), data.size);
    }
    long long frames = 0;
    bool parsed = false;
    {
        ActionTest::ExactBuffer data(bytes);
        _MYTABDATA tab;
        CAesParser parser;
        parsed = parser.ParseHeader(data.get(), data.size, &tab);
        // Whatever was read - also before a failure - must fit in the bytes: a group
        // entry takes at least 4 bytes, a frame entry 4, a motor 8.
        long long motors = 0;
        for (const _MYGROUPDATA* g : tab.m_grouplist) {
            if (!g)
                return QStringLiteral("null group");
            for (const _MYACTIONDATA* f : g->m_actionlist) {
                if (!f)
                    return QStringLiteral("null frame");
                for (const __stMotorInfo* m : f->m_motorlist)
                    if (!m)
                        return QStringLiteral("null motor");
                motors += (long long)f->m_motorlist.size();
            }
            frames += (long long)g->m_actionlist.size();
        }
        const long long records = 4LL * (long long)tab.m_grouplist.size() + 4 * frames + 8 * motors;
        if (records > bytes.size())
            return QStringLiteral("records beyond the data: %1 > %2").arg(records).arg(bytes.size());
    }
    {
        ActionTest::ExactBuffer data(bytes);
        if (CAesParser().UpgradeAesFormat(data.get(), data.size) != parsed)
            return QStringLiteral("upgrade and parse disagree");
    }
    {
        ActionTest::ExactBuffer data(bytes);
        CTabConvertor convertor;
        char* out = nullptr;
        int len = 0;
        const bool ok = convertor.CreateHtsDataFromAes(data.chars(), (unsigned long long)data.size, out, len);
        delete[] out;
        if (ok && (!parsed || len != 33 * (frames + 2)))
            return QStringLiteral("robot file from data that does not parse, or of a wrong size");
    }
    return QString();
}

QStringList fixtureProjects()
{
    return QDir(FixtureSet::folder()).entryList({"*.aesx", "*.aes"}, QDir::Files, QDir::Name);
}

// A version-1 project with every record kind, and where its length fields lie.
ProjectBuilder::Project richProject()
{
    using ProjectBuilder::Frame;
    using ProjectBuilder::Group;
    ProjectBuilder::Project p(1, 4);
    p.timeBlock({20, 300});
    Frame music;
    music.run = 1;
    music.all = 2;
    p.layerBlock(4, {Group{"Song", {music}}});
    Frame a;
    a.run = 2.5f;
    a.all = 7.01f;
    a.motors = {{1, 90}, {2, 80}, {3, 70}};
    Frame b;
    b.withPose = false;
    p.layerBlock(1, {Group{"One", {a, b}}, Group{"Two", {a}}});
    p.rawBlock(7, QByteArray("tail"));
    return p;
}

} // namespace

class TestProjectSweep : public QObject
{
    Q_OBJECT

private slots:
    void truncations_data()
    {
        QTest::addColumn<QString>("fixture");
        const QStringList names = fixtureProjects();
        QVERIFY(names.size() >= 6);
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void truncations()
    {
        QFETCH(QString, fixture);
        const QByteArray whole = NelvoTest::readFile(FixtureSet::path(fixture));
        QVERIFY(!whole.isEmpty());
        QVERIFY2(exercise(whole).isEmpty(), qPrintable(exercise(whole)));
        for (int n = 0; n < whole.size(); ++n) {
            const QByteArray cut = whole.left(n);
            ActionTest::ExactBuffer data(cut);
            _MYTABDATA tab;
            QVERIFY2(!CAesParser().ParseHeader(data.get(), data.size, &tab), qPrintable(QString::number(n)));
            QString problem = exercise(cut);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("%1 bytes: %2").arg(n).arg(problem)));
            // With a total length that agrees, the reader has to catch the cut inside.
            if (n >= 4) {
                QByteArray agreeing = cut;
                setInt32(agreeing, 0, n);
                problem = exercise(agreeing);
                QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("%1 bytes: %2").arg(n).arg(problem)));
            }
        }
    }

    void corruptedLengths_data()
    {
        QTest::addColumn<int>("field");
        ProjectBuilder::Project p = richProject();
        for (size_t i = 0; i < p.lengthFields.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("field at %1").arg(p.lengthFields[i]))) << int(i);
    }
    void corruptedLengths()
    {
        QFETCH(int, field);
        ProjectBuilder::Project p = richProject();
        const QByteArray good = p.finish();
        QVERIFY(exercise(good).isEmpty());
        const int offset = p.lengthFields[size_t(field)];
        const int32_t v = int32At(good, offset);
        // A record's length is repeated in the next field (entry and record, block and
        // layer, extension and pose buffer); changing both gets past the equality checks.
        const size_t next = size_t(field) + 1;
        const bool twin = next < p.lengthFields.size() && p.lengthFields[next] == offset + 4
                          && int32At(good, offset + 4) == v;
        const int32_t values[] = {v - 1, v + 1, v + 8, -v, -1, 0, 3, INT_MIN, INT_MAX, INT_MAX - 3, 0x40000000,
                                  good.size()};
        for (int32_t value : values) {
            QByteArray bad = good;
            setInt32(bad, offset, value);
            if (twin) {
                QByteArray both = bad;
                setInt32(both, offset + 4, value);
                const QString problem = exercise(both);
                QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("value %1 twice: %2").arg(value).arg(problem)));
            }
            const QString problem = exercise(bad);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("value %1: %2").arg(value).arg(problem)));
        }
    }
};

NELVO_TEST_MAIN(TestProjectSweep)
#include "tst_projectsweep.moc"
