#pragma once
// The main window's project record: where the project lives and what it is called, and
// its id as an action of the online library.
#include <QString>
#include <QtGlobal>

struct SFileSaveAsDatas
{
    qint64 nActionID = 0;   // 0: not an action of the library yet
    int nSaveType = 0;      // 1 after "Save to local", 2 after "Save and upload", 0 cleared
    QString strFileName;    // the project's name: base name, no folder, no extension
    QString strFilePath;    // the folder of the project file
    QString strMusicPath;   // the project's music copy beside the project file
    QString strReserved1;
    QString strReserved2;

    SFileSaveAsDatas() = default;

    void clearDatas()
    {
        nActionID = 0;
        nSaveType = 0;
        strFileName.clear();
        strFilePath.clear();
        strMusicPath.clear();
        strReserved1.clear();
        strReserved2.clear();
    }
};
