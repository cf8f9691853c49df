/*
 * Keeps an ordered list of file paths and a map from a path to its backup. Removing a path, or
 * replacing the list, drops the backups of paths that are no longer listed.
 */
#include "StringListContainer.h"

#include <QSet>

void CStringListContainer::addFile(const QString& path)
{
    // Adding a path again discards its old backup, and addFile never adds a duplicate.
    m_backups.remove(path);
    if (!m_lstFiles.contains(path))
        m_lstFiles.append(path);
}

void CStringListContainer::removeFile(const QString& path)
{
    m_lstFiles.removeAll(path);
    m_backups.remove(path);
}

void CStringListContainer::removeFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        removeFile(path);
}

void CStringListContainer::setFiles(const QStringList& paths)
{
    m_lstFiles = paths;
    if (m_backups.isEmpty())
        return;
    const QSet<QString> listed(paths.begin(), paths.end());
    for (auto it = m_backups.begin(); it != m_backups.end();) {
        if (listed.contains(it.key()))
            ++it;
        else
            it = m_backups.erase(it);
    }
}

void CStringListContainer::setBackup(const QString& path, const QString& backup)
{
    // An empty backup removes the entry instead of being stored.
    if (backup.isEmpty())
        m_backups.remove(path);
    else
        m_backups.insert(path, backup);
}
