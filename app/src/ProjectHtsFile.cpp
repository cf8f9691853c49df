/*
 * Writes the editor's project as a robot file: the editor's raw project data is turned into hts
 * bytes by CTabConvertor and saved in one call. htsExportPath chooses the file name.
 */
#include "ProjectHtsFile.h"

#include "FileDirHandle.h"
#include "IVEXMotionEditor.h"
#include "TabConvertor.h"

#include <QFileInfo>

#include <memory>

bool writeEditorHts(IVEXMotionEditor* editor, const QString& path)
{
    if (!editor)
        return false;
    char* project = nullptr;
    int projectLength = 0;
    const bool got = editor->GetData(&project, projectLength);
    // Each buffer goes into a unique_ptr before any check, so every early return frees what the
    // editor or the converter handed back.
    std::unique_ptr<char[]> ownedProject(project);
    if (!got || !project || projectLength <= 0)
        return false;

    char* hts = nullptr;
    int htsLength = 0;
    CTabConvertor convertor;
    const bool converted = convertor.CreateHtsDataFromAes(project, static_cast<unsigned long long>(projectLength),
                                                          hts, htsLength);
    std::unique_ptr<char[]> ownedHts(hts);
    if (!converted || !hts || htsLength <= 0)
        return false;
    return CFileDirHandle::saveFile(path, hts, htsLength);
}

QString htsExportPath(const QString& typed)
{
    // "a.hts" and "a.txt" are kept as typed; "a" and "a." both become "a.hts".
    if (!QFileInfo(typed).suffix().isEmpty())
        return typed;
    // "name." names no suffix either: the dot it ends with starts the one added.
    return typed.endsWith(QLatin1Char('.')) ? typed + QStringLiteral("hts") : typed + QStringLiteral(".hts");
}
