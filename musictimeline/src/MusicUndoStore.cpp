/*
 * Keeps private copies of music files so undo steps can restore music even after the source file
 * changes or goes away. A single CMusicUndoStore, parented to the undo manager, copies each file
 * into its own numbered sub-folder under the local temp folder. Copies are reused while the
 * source's size and modified time match, and the whole folder is removed once the undo and redo
 * lists are both empty.
 */
#include "MusicUndoStore.h"

#include "CConfigs.h"
#include "NelvotronLog.h"
#include "VEXUndoRedoManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

CMusicUndoStore* CMusicUndoStore::instance()
{
    static CMusicUndoStore* store = new CMusicUndoStore;
    return store;
}

CMusicUndoStore::CMusicUndoStore()
{
    VEXUndoRedoManager* manager = VEXUndoRedoManager::getInstance();
    setParent(manager);
    connect(manager, &VEXUndoRedoManager::sigUndoListSizeChanged, this,
            &CMusicUndoStore::onListSizesChanged);
    connect(manager, &VEXUndoRedoManager::sigRedoListSizeChanged, this,
            &CMusicUndoStore::onListSizesChanged);
}

QString CMusicUndoStore::folder()
{
    return CConfigs::getLocalTempDir() + "/MusicUndo";
}

bool CMusicUndoStore::isKept(const QString& path) const
{
    if (path.isEmpty())
        return false;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder()).canonicalFilePath();
    // The trailing "/" keeps a sibling folder such as "MusicUndo2" from counting as inside the
    // store.
    return !canonical.isEmpty() && !root.isEmpty() && canonical.startsWith(root + "/");
}

QString CMusicUndoStore::keep(const QString& path)
{
    const QFileInfo source(path);
    // An empty path, a missing file, or a file already in the store is returned unchanged.
    if (path.isEmpty() || !source.isFile())
        return path;
    if (isKept(path))
        return path;

    const QString key = source.canonicalFilePath();
    const auto known = m_copies.constFind(key);
    // A cached copy is reused only if the source is unchanged and the copy still exists.
    if (known != m_copies.constEnd() && known->size == source.size()
        && known->modified == source.lastModified() && QFileInfo::exists(known->path))
        return known->path;

    // One sub-folder per copy keeps the file's own name, which is what the music folder
    // and the title shown to the user are made from.
    QString slot;
    // Takes the next slot number that does not exist on disk.
    do {
        slot = folder() + "/" + QString::number(m_nextSlot++);
    } while (QFileInfo::exists(slot));
    const QString copy = slot + "/" + source.fileName();
    if (!QDir().mkpath(slot) || !QFile::copy(path, copy)) {
        NelvotronLog::getInstance()->printError(
            QString("Keeping a copy of music file %1 for undo failed").arg(path));
        // On failure the original path is returned, so the step still points at the source.
        return path;
    }
    m_copies.insert(key, Copy{copy, source.size(), source.lastModified()});
    return copy;
}

void CMusicUndoStore::clear()
{
    m_copies.clear();
    QDir(folder()).removeRecursively();
}

void CMusicUndoStore::onListSizesChanged()
{
    const VEXUndoRedoManager* manager = VEXUndoRedoManager::getInstance();
    // Runs on every list size change but only clears when both lists are empty and copies exist.
    if (manager->getUndoListSize() == 0 && manager->getRedoListSize() == 0 && !m_copies.isEmpty())
        clear();
}
