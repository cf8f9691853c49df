// Writes the templates shipped in the System tab and the template tree's images.
//
//   templatetree_assets <defaultTemplate folder> <res folder> <rcc images folder>
//
// Each template is one group of frames serialised by the data model and wrapped by the
// module's own template writer, so the shipped files are exactly what the editor saves.
#include "ActionBlockData.h"
#include "ActionBlockGroupManager.h"
#include "CommonConstants.h"
#include "TemplateFile.h"
#include "Util.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtEndian>

#include <cstdio>
#include <map>
#include <vector>

namespace {

// Initial angles of the 16 servos of the robot model.
const int kInitAngles[16] = {90, 90, 90, 90, 90, 90, 90, 60, 76, 110, 90, 90, 120, 104, 70, 90};

// One frame of a template. Only the motors listed in changed move away from their initial angle,
// so an empty map returns the robot to its initial pose.
struct Pose
{
    // poseBuffer looks up only ids 1..16, so any other id in this map is never written.
    std::map<int, int> changed; // motor id -> angle, others at their initial angle
    float runTime;              // time units of 10 ms
    float allTime;
};

// name becomes both the group description and the file name. The poses become the group's frames
// in order, with ids counting from 1.
struct TemplateSpec
{
    const char* name;
    std::vector<Pose> poses;
};

// Writes a little-endian int32 length and then one (id, angle) int32 pair for every motor 1..16 in
// ascending order. All 16 motors are written even when the pose changes fewer. Example: Wave's
// first pose yields (1,170), (2,60), (3,90) … and motor 8 gets kInitAngles[7] = 60.
QByteArray poseBuffer(const Pose& pose)
{
    QByteArray bytes;
    auto put = [&bytes](qint32 v) {
        char le[4];
        qToLittleEndian<qint32>(v, le);
        bytes.append(le, 4);
    };
    // 4 + 8 × 16 = 132, which is the whole buffer's size including this field itself.
    put(4 + 8 * 16);
    for (int id = 1; id <= 16; ++id) {
        const auto it = pose.changed.find(id);
        put(id);
        // An unlisted motor falls back to its initial angle, indexed from zero, so id 1 reads
        // kInitAngles[0].
        put(it != pose.changed.end() ? it->second : kInitAngles[id - 1]);
    }
    return bytes;
}

// Returns a zero-filled array of DescriptionBytes / 2 units. The text is cut to one unit less than
// that, so the last unit always stays zero and terminates the name.
QVector<ushort> description(const QString& text)
{
    QVector<ushort> units(CActionBlockData::DescriptionBytes / 2, 0);
    QStringToWCHAR(units.data(), text.left(units.size() - 1));
    return units;
}

// Serialises one group with id 1 and start time 0. Its frames get ids 1, 2, … and the descriptions
// "Action1", "Action2", …, each carrying its pose buffer. The bytes returned are exactly what the
// group manager's GetData produces.
QByteArray groupRecord(const TemplateSpec& spec)
{
    CActionBlockGroupManager group;
    group.SetID(1);
    group.SetDescription(description(QString::fromLatin1(spec.name)).constData());
    group.SetStartTime(0);
    int id = 1;
    for (const Pose& pose : spec.poses) {
        auto* frame = new CActionBlockData;
        frame->SetID(id);
        frame->SetDescription(description(QStringLiteral("Action%1").arg(id)).constData());
        frame->SetRunTime(pose.runTime);
        frame->SetAllTime(pose.allTime);
        const QByteArray buffer = poseBuffer(pose);
        frame->SetExtBlockData(buffer.constData(), buffer.size());
        group.AddBlockData(frame);
        ++id;
    }
    // This runs after every frame has been added, so it sees the complete frame list.
    group.RecalculateTime();
    // The 6-byte "motion" marker is written without a terminator.
    group.SetExtBlockData("motion", 6);

    char* data = nullptr;
    int length = 0;
    group.GetData(&data, length);
    // The record copies the bytes, so the buffer from GetData can be released with delete[] on the
    // next line.
    QByteArray record(data, length);
    delete[] data;
    return record;
}

// Truncates any existing file and treats a short write as a failure. It reports the failure on
// stderr and returns false, so the caller can count it and carry on with the remaining assets.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Draws a 64×64 head on a transparent background. The white eyes are drawn before the dark pupils,
// so the pupils end up on top.
QImage robotHead()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3d, 0x6e, 0xa8));
    p.drawRoundedRect(QRectF(8, 12, 48, 40), 12, 12);           // head
    p.drawRect(QRectF(30, 4, 4, 10));                           // antenna
    p.drawEllipse(QPointF(32, 4), 4, 4);
    p.setBrush(QColor(0xf2, 0xf4, 0xf7));
    p.drawEllipse(QPointF(22, 30), 7, 7);                       // eyes
    p.drawEllipse(QPointF(42, 30), 7, 7);
    p.drawRoundedRect(QRectF(22, 42, 20, 4), 2, 2);             // mouth
    p.setBrush(QColor(0x23, 0x24, 0x27));
    p.drawEllipse(QPointF(22, 30), 3, 3);
    p.drawEllipse(QPointF(42, 30), 3, 3);
    return image;
}

// Draws a 16×16 folder. Its corners sit on half-pixel coordinates so that the 1-pixel outline
// falls on pixel centres and stays sharp.
QImage folderIcon()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xb8, 0x8a, 0x2e), 1));
    p.setBrush(QColor(0xe8, 0xb8, 0x4a));
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(6.5, 3.5);
    path.lineTo(8, 5);
    path.lineTo(14.5, 5);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    p.drawPath(path);
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    // Defaults to the offscreen platform so that the tool runs without a display; a value the
    // caller has already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A usage error exits with 2, while write failures exit with 1.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <defaultTemplate dir> <res dir> <rcc images dir>\n", argv[0]);
        return 2;
    }
    const QString templateDir = QString::fromLocal8Bit(argv[1]);
    const QString resDir = QString::fromLocal8Bit(argv[2]);
    const QString rccImageDir = QString::fromLocal8Bit(argv[3]);
    // The result of mkpath is not checked; a folder that cannot be made shows up later as a failed
    // write.
    for (const QString& dir : {templateDir, resDir, rccImageDir})
        QDir().mkpath(dir);

    // Motors 1-3 right arm, 4-6 left arm, 7-11 right leg, 12-16 left leg.
    const std::vector<TemplateSpec> templates = {
        {"Wave", {{{{1, 170}, {2, 60}}, 40, 50},
                  {{{1, 170}, {2, 120}}, 30, 35},
                  {{{1, 170}, {2, 60}}, 30, 35},
                  {{}, 40, 50}}},
        {"Bow", {{{{7, 60}, {12, 120}, {1, 60}, {4, 120}}, 60, 80},
                 {{}, 60, 70}}},
        {"Raise Arms", {{{{1, 180}, {4, 0}}, 50, 70},
                        {{}, 50, 60}}},
        {"Squat", {{{{8, 20}, {9, 130}, {10, 160}, {13, 160}, {14, 50}, {15, 20}}, 80, 100},
                   {{}, 80, 90}}},
    };
    // Every asset is attempted even after one fails, and any failure makes the exit code 1.
    int failures = 0;
    for (const TemplateSpec& spec : templates) {
        const QByteArray record = groupRecord(spec);
        const QByteArray file = CTemplateFile::build(record.constData(), record.size());
        // The file name is the template name plus the template suffix, spaces kept, so "Raise
        // Arms" gives "Raise Arms" followed by the suffix.
        if (!writeFile(templateDir + QLatin1Char('/') + QLatin1String(spec.name) + CTemplateFile::suffix(), file))
            ++failures;
    }
    if (!robotHead().save(resDir + QLatin1Char('/') + VEX_LOGIN_HEAD_IMAGE))
        ++failures;
    // QImage::save picks the format from the file extension, so this writes a PNG.
    if (!folderIcon().save(rccImageDir + QStringLiteral("/icon_dir.png")))
        ++failures;
    return failures == 0 ? 0 : 1;
}
