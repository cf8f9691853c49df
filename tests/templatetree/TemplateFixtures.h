#pragma once
// Template files and group records made by the tests themselves.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TemplateFixtures {

// A real group record of the data model: frameCount frames of a 16-servo pose, the group
// named name, kind "motion".
QByteArray groupRecord(const QString& name, int frameCount);

// Writes bytes to folder/fileName; returns the path with native separators.
QString writeFile(const QString& folder, const QString& fileName, const QByteArray& bytes);

// Deletes every entry of the folder (the folder itself stays).
void emptyFolder(const QString& folder);

// File names of the folder, sorted.
QStringList fileNames(const QString& folder);

} // namespace TemplateFixtures
