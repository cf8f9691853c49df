/*
 * Registers the editor's compiled resource file from a res folder beside the application
 * directory, at most once successfully per process. Also reads a style sheet file into a string.
 */
#include "EditorStyle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QResource>

namespace EditorStyle {

bool registerEditorResources()
{
    // Each registration maps the file again; one mapping serves every editor.
    static bool registered = false;
    if (!registered) {
        const QString path = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()
                                                      + QStringLiteral("/../res/VEXMotionEditor.rcc"));
        // A failed registration leaves the flag false, so the next call tries again.
        registered = QResource::registerResource(path, QString());
    }
    return registered;
}

bool readStyleSheet(const QString& path, QString& sheet)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // Text from the first NUL byte on is dropped. The rest is read as Latin-1, one character per
    // byte.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    sheet = QString::fromLatin1(bytes);
    return true;
}

} // namespace EditorStyle
