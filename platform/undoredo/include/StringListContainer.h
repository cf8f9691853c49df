#pragma once
// A list of file paths: the custom template list that template deletions record for undo.
// Besides the paths it remembers, for a path whose file was deleted and can come back, the
// backup copy holding that file's content, so that a recorded list names the content it
// stands for.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class CStringListContainer
{
public:
    QList<QString> m_lstFiles; // first member: the paths, in order

    // Appends a path unless it is listed already. The path's file has new content: any
    // backup remembered for it no longer applies.
    void addFile(const QString& path);
    // Removes every occurrence of the path, and its backup.
    void removeFile(const QString& path);
    void removeFiles(const QStringList& paths);
    // Replaces the whole list; backups of paths no longer listed are forgotten.
    void setFiles(const QStringList& paths);
    QStringList getFiles() const { return m_lstFiles; }

    // The backup copy of a listed path's content ("" for none).
    void setBackup(const QString& path, const QString& backup);
    QString backupOf(const QString& path) const { return m_backups.value(path); }

private:
    QHash<QString, QString> m_backups;
};
