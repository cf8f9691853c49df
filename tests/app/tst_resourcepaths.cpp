// Every module compiles its pictures and style sheets into the program under ":/…". Two
// modules registering one path with different files leave the picture shown to the order in
// which their resources happen to register: each path must come from one resource file.
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The ":/…" paths a .qrc file registers (prefix joined with the alias, or the file name).
QStringList registeredPaths(const QString& qrcFile, QString* error)
{
    QFile file(qrcFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QStringList paths;
    QString prefix;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("qresource")) {
            prefix = xml.attributes().value(QLatin1String("prefix")).toString();
        } else if (xml.name() == QLatin1String("file")) {
            const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
            const QString name = xml.readElementText().trimmed();
            QString path = prefix + QLatin1Char('/') + (alias.isEmpty() ? name : alias);
            paths << QDir::cleanPath(QLatin1Char('/') + path);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return paths;
}

} // namespace

class TestResourcePaths : public QObject
{
    Q_OBJECT
private slots:
    void eachPathHasOneSource();
};

void TestResourcePaths::eachPathHasOneSource()
{
    const QString root = QStringLiteral(NELVO_SOURCE_DIR);
    QHash<QString, QString> owner;
    int files = 0;
    for (const char* module : {"res", "Common", "motioneditor", "musictimeline", "templatetree", "app",
                                  "actionlib", "platform"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(module), {QStringLiteral("*.qrc")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString qrc = it.next();
            ++files;
            QString error;
            const QStringList paths = registeredPaths(qrc, &error);
            QVERIFY2(error.isEmpty(), qPrintable(qrc + ": " + error));
            for (const QString& path : paths) {
                const QString first = owner.value(path);
                QVERIFY2(first.isEmpty() || first == qrc,
                         qPrintable(path + " is registered by " + first + " and " + qrc));
                owner.insert(path, qrc);
            }
        }
    }
    // The program's own and the action library's resources at least.
    QVERIFY(files >= 2);
    QVERIFY(owner.contains(QStringLiteral("/res/images/btn_close.png")));
}

QTEST_GUILESS_MAIN(TestResourcePaths)
#include "tst_resourcepaths.moc"
