#pragma once
// A list of file paths: the custom template list that template deletions record for undo.
#include <QList>
#include <QString>
#include <QStringList>

class CStringListContainer
{
public:
    QList<QString> m_lstFiles; // first member: the paths, in order

    // Appends a path unless it is listed already.
    void addFile(const QString& path);
    // Removes every occurrence of the path.
    void removeFile(const QString& path);
    void removeFiles(const QStringList& paths);
    // Replaces the whole list.
    void setFiles(const QStringList& paths);
    QStringList getFiles() const { return m_lstFiles; }
};
