#include "StringListContainer.h"

void CStringListContainer::addFile(const QString& path)
{
    if (!m_lstFiles.contains(path))
        m_lstFiles.append(path);
}

void CStringListContainer::removeFile(const QString& path)
{
    m_lstFiles.removeAll(path);
}

void CStringListContainer::removeFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        m_lstFiles.removeAll(path);
}

void CStringListContainer::setFiles(const QStringList& paths)
{
    m_lstFiles = paths;
}
