/*
 * Builds the inputs of the template tests. groupRecord assembles a group of frames through the
 * data model and serializes it with GetData, so the tests get a record the model itself reads
 * back. The group has ID 3, start time 0 and the extension data "motion", and each frame carries a
 * little-endian pose blob. writeFile, emptyFolder and fileNames make, clear and list the files of
 * a test folder.
 */
#include "TemplateFixtures.h"

#include "ActionBlockData.h"
#include "ActionBlockGroupManager.h"
#include "Util.h"

#include <QDir>
#include <QFile>
#include <QVector>
#include <QtEndian>

namespace TemplateFixtures {

QByteArray groupRecord(const QString& name, int frameCount)
{
    auto units = [](const QString& text) {
        // The description buffer holds DescriptionBytes / 2 zero-filled UTF-16 units, and the text
        // is cut to one unit fewer to leave room for a final zero.
        QVector<ushort> out(CActionBlockData::DescriptionBytes / 2, 0);
        QStringToWCHAR(out.data(), text.left(out.size() - 1));
        return out;
    };
    CActionBlockGroupManager group;
    group.SetID(3);
    group.SetDescription(units(name).constData());
    group.SetStartTime(0);
    for (int i = 0; i < frameCount; ++i) {
        QByteArray pose;
        auto put = [&pose](qint32 v) {
            char le[4];
            qToLittleEndian<qint32>(v, le);
            pose.append(le, 4);
        };
        // The blob's leading int32 is its own byte length: 4 for this field plus 16 pairs of 8
        // bytes, so 132. Each pair is a servo number and an angle of 60 + id + i, so frame 0 gives
        // servo 1 an angle of 61.
        put(4 + 8 * 16);
        for (int id = 1; id <= 16; ++id) {
            put(id);
            put(60 + id + i);
        }
        auto* frame = new CActionBlockData;
        frame->SetID(i + 1);
        frame->SetDescription(units(QStringLiteral("f%1").arg(i)).constData());
        frame->SetRunTime(10.0f + i);
        frame->SetAllTime(20.0f + i);
        frame->SetExtBlockData(pose.constData(), pose.size());
        group.AddBlockData(frame);
    }
    // Runs once all frames are in the group, so the group's times are taken from every frame.
    group.RecalculateTime();
    group.SetExtBlockData("motion", 6);
    char* data = nullptr;
    int length = 0;
    // GetData allocates the buffer, which is copied into the QByteArray and then freed with
    // delete[].
    group.GetData(&data, length);
    QByteArray record(data, length);
    delete[] data;
    return record;
}

QString writeFile(const QString& folder, const QString& fileName, const QByteArray& bytes)
{
    // A missing folder is created first. When the file cannot be opened, nothing is written but
    // the path is still returned.
    QDir().mkpath(folder);
    const QString path = QDir::toNativeSeparators(folder + QLatin1Char('/') + fileName);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

void emptyFolder(const QString& folder)
{
    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link to a directory is removed as a link, so its target's contents are left alone.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

QStringList fileNames(const QString& folder)
{
    // Only files, hidden ones included, sorted by name; subdirectories are not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace TemplateFixtures
