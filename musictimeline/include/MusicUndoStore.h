#pragma once
// Keeps copies of the music files that undo steps of code 3 name. Loading other music or
// deleting the music empties the local music folder, and the file a user once chose may
// go as well; an undo or redo must still find the file it names. The copies lie in their
// own folder under the temp folder and are removed once the undo and redo lists are both
// empty (the temp folder itself is emptied when the program ends).
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

class CMusicUndoStore : public QObject
{
public:
    static CMusicUndoStore* instance();

    // The path an undo step should record for the music at path: a kept copy of the file
    // (made now, or an earlier copy of the unchanged file; a kept copy stands for itself).
    // path itself when it is empty, names no file or cannot be copied.
    QString keep(const QString& path);
    bool isKept(const QString& path) const;
    // "<temp folder>/MusicUndo"
    static QString folder();
    // Removes every kept copy.
    void clear();

private:
    CMusicUndoStore();
    void onListSizesChanged();

    struct Copy
    {
        QString path;
        qint64 size = 0;
        QDateTime modified;
    };
    QHash<QString, Copy> m_copies; // by the canonical path of the original
    int m_nextSlot = 0;
};
