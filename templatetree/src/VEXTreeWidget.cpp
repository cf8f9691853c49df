#include "VEXTreeWidget.h"

#include "ActItemData.h"

#include "ui_VEXTreeWidget.h"

#include "CConfigs.h"
#include "CMessageBox.h"
#include "FileDirHandle.h"
#include "NelvotronLog.h"
#include "StringListContainer.h"
#include "TemplateFile.h"
#include "TemplateFolder.h"
#include "TemplateTrees.h"
#include "UndoRedoConstants.h"
#include "VEXUndoRedoManager.h"
#include "wqEvent.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QResource>
#include <QSet>
#include <QStyleOption>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

// Style sheets are read up to their first zero byte.
QString readStyleSheet(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

void registerModuleResources()
{
    // Once per process: registering the same file again would only stack copies.
    static const bool registered = QResource::registerResource(
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath()
                                 + QStringLiteral("/../res/dendrix.rcc")),
        QString());
    Q_UNUSED(registered);
}

void logError(const QString& text)
{
    NelvotronLog::getInstance()->printError(text);
}

} // namespace

bool CreateDendrixTree(IDendrix** out)
{
    if (!out)
        return false;
    *out = new VEXTreeWidget(nullptr);
    return true;
}

VEXTreeWidget::VEXTreeWidget(QWidget* parent)
    : QDockWidget(parent),
      m_ui(new Ui_VEXTreeWidget),
      m_fileChooser([](const QString& title, const QString& dir, const QString& filter) {
          return QFileDialog::getOpenFileName(nullptr, title, dir, filter);
      }),
      m_menuRunner([](QMenu* menu) { menu->exec(QCursor::pos()); })
{
    m_ui->setupUi(this);
    registerModuleResources();
    setDefaultStyle();
    createDefaultDirs();
    init();
    AddSubscribe({WM_MSG_EXECUTE_REDO, WM_MSG_EXECUTE_UNDO});
    EnableRecvNotify(1);
}

VEXTreeWidget::~VEXTreeWidget()
{
    // No bus call may reach the members while they are torn down.
    EnableRecvNotify(0);
    delete m_pDefaultList;
    delete m_pCustomList;
    delete m_ui;
}

// ---- IDendrix -----------------------------------------------------------------------

bool VEXTreeWidget::AddNewTreeNode(char* data, int len, QString name)
{
    // The buffer is ours from here on, whatever happens.
    std::unique_ptr<char[]> owned(data);
    if (!CTemplateFile::isValidName(name)) {
        logError(QStringLiteral("Template name refused: \"%1\"").arg(name));
        return false;
    }
    const QString folder = CConfigs::getLocalCusTemplateDir();
    const QString path = QDir::toNativeSeparators(
        CConfigs::getFilePath(folder, name + CTemplateFile::suffix()));
    qDebug() << path;
    if (!CTemplateFolder::isDirectlyInside(path, folder)) {
        logError(QStringLiteral("Template path outside the Custom folder refused: %1").arg(path));
        return false;
    }
    return saveToTemlpateDir(path, owned.release(), len);
}

bool VEXTreeWidget::connect(QWidget* parent)
{
    Q_UNUSED(parent);
    return true;
}

void VEXTreeWidget::disconnect()
{
    delete this;
}

QWidget* VEXTreeWidget::GetWidget()
{
    return this;
}

void VEXTreeWidget::SetFlowCtrl(IVEXMotionEditor* editor)
{
    m_pEditor = editor;
}

QStringList VEXTreeWidget::customFiles() const
{
    return m_pCustomList ? m_pCustomList->getFiles() : QStringList();
}

QStringList VEXTreeWidget::defaultFiles() const
{
    return m_pDefaultList ? m_pDefaultList->getFiles() : QStringList();
}

// ---- construction -------------------------------------------------------------------

void VEXTreeWidget::setDefaultStyle()
{
    const QString style = readStyleSheet(QStringLiteral(":/res/qss/DendrixTreeDefault.qss"));
    if (!style.isEmpty())
        setStyleSheet(style);
}

void VEXTreeWidget::createDefaultDirs()
{
    if (!QDir(CConfigs::getLocalDefaultTemplateDir()).exists())
        CMessageBox::warning(nullptr, QString(),
                             tr("DefaultTemplate isn't exist!Please check your app!"),
                             QMessageBox::Ok);
    createDir(CConfigs::getLocalCusTemplateDir());
}

bool VEXTreeWidget::createDir(const QString& path)
{
    QDir dir(path);
    if (dir.exists())
        return true;
    return QDir().mkdir(path);
}

void VEXTreeWidget::init()
{
    m_ui->DefaultTreeWidget->clear();
    m_ui->CustomTreeWidget->clear();
    m_ui->DefaultTreeWidget->setFocusPolicy(Qt::NoFocus);
    m_ui->CustomTreeWidget->setFocusPolicy(Qt::NoFocus);

    m_pDefaultList = new CStringListContainer;
    m_pCustomList = new CStringListContainer;
    m_nCurrentTab = 0;
    m_ui->tabWidgetModel->setCurrentIndex(0);

    m_ui->addFileButton->setEnabled(true);
    m_ui->addFileButton->setFlat(true);
    m_ui->addFileButton->setStyle(QApplication::style());

    setTitleBarWidget(new QWidget(this));

    m_ui->DefaultTreeWidget->installEventFilter(this);
    m_ui->CustomTreeWidget->installEventFilter(this);
    m_ui->listActionName->installEventFilter(this);
    m_bShrunk = false;

    for (QTreeWidget* tree : {static_cast<QTreeWidget*>(m_ui->DefaultTreeWidget),
                              static_cast<QTreeWidget*>(m_ui->CustomTreeWidget)}) {
        tree->setHeaderHidden(true);
        tree->setAttribute(Qt::WA_MacShowFocusRect, false);
    }

    delete m_ui->addMotionButton;
    m_ui->addMotionButton = nullptr;
    delete m_ui->deleteFileButton;
    m_ui->deleteFileButton = nullptr;

    QObject::connect(m_ui->addFileButton, &QPushButton::clicked,
                     this, &VEXTreeWidget::slotOnAddFileButtonClicked);
    QObject::connect(m_ui->findButton, &QPushButton::clicked,
                     this, &VEXTreeWidget::slotOnSearch);

    // Every template shows the same picture: it is decoded once, and the items share it,
    // so that refilling a tree of thousands of templates does not decode it thousands of
    // times.
    m_templateIcon = QIcon(QPixmap(getActionIconFile()));
    m_folderIcon = QIcon(QPixmap(QStringLiteral(":/res/images/icon_dir.png")));

    getTemplateFiles(CConfigs::getLocalDefaultTemplateDir(), m_pDefaultList);
    getTemplateFiles(CConfigs::getLocalCusTemplateDir(), m_pCustomList);
    updateTreeWidget(CConfigs::getLocalDefaultTemplateDir(), m_ui->DefaultTreeWidget, m_pDefaultList);
    updateTreeWidget(CConfigs::getLocalCusTemplateDir(), m_ui->CustomTreeWidget, m_pCustomList);
}

// ---- listing ------------------------------------------------------------------------

void VEXTreeWidget::getTemplateFiles(const QString& folder, CStringListContainer* list)
{
    if (list)
        list->setFiles(CTemplateFolder::listTemplateFiles(folder));
}

void VEXTreeWidget::updateTreeWidget(const QString& folder, QTreeWidget* tree,
                                     CStringListContainer* list)
{
    if (!tree)
        return;
    tree->clear();
    if (!list || list->m_lstFiles.isEmpty())
        return;

    // Built complete before it joins the tree: the view sees one insertion.
    auto* folderItem = new QTreeWidgetItem;
    folderItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    folderItem->setText(0, QFileInfo(folder).baseName());
    folderItem->setIcon(0, m_folderIcon);

    for (const QString& path : list->m_lstFiles)
        addNodeItem(folderItem, path, m_templateIcon);
    tree->addTopLevelItem(folderItem);
    tree->expandAll();
}

void VEXTreeWidget::addNodeItem(QTreeWidgetItem* parent, const QString& path, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, CTemplateFolder::displayName(path));
    item->setData(0, CTemplateTreeWidget::PathRole, path);
    item->setIcon(0, icon);
}

QString VEXTreeWidget::getActionIconFile()
{
    return CTemplateTreeWidget::templateImageFile();
}

void VEXTreeWidget::refillCustomTree()
{
    updateTreeWidget(CConfigs::getLocalCusTemplateDir(), m_ui->CustomTreeWidget, m_pCustomList);
}

// ---- search -------------------------------------------------------------------------

void VEXTreeWidget::slotOnSearch()
{
    QTreeWidget* tree = m_nCurrentTab == 1
        ? static_cast<QTreeWidget*>(m_ui->CustomTreeWidget)
        : static_cast<QTreeWidget*>(m_ui->DefaultTreeWidget);
    FindActionFromTreeWidget(tree, m_ui->listActionName->currentText());
}

bool VEXTreeWidget::FindActionFromTreeWidget(QTreeWidget* tree, const QString& text)
{
    if (!tree)
        return false;
    QTreeWidgetItem* best = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (item->childCount() > 0 || !item->text(0).contains(text, Qt::CaseSensitive))
            continue;
        if (!best || item->text(0).length() > best->text(0).length())
            best = item;
    }
    if (best) {
        tree->setCurrentItem(best);
        return true;
    }
    tree->setCurrentItem(nullptr);
    CMessageBox::information(nullptr, QString(), tr("Failed to find any matched template file."),
                             QMessageBox::Ok);
    return false;
}

// ---- saving -------------------------------------------------------------------------

bool VEXTreeWidget::saveToTemlpateDir(const QString& path, char* data, int len)
{
    std::unique_ptr<char[]> owned(data);
    if (QFileInfo::exists(path)) {
        // The editor refuses existing names; a template is never overwritten here.
        logError(QStringLiteral("Template not saved, the file exists already: %1").arg(path));
        return false;
    }
    QString error;
    if (!CFileDirHandle::saveFile(path, CTemplateFile::build(owned.get(), len), &error)) {
        logError(QStringLiteral("Template file cannot be written: %1 (%2)").arg(path, error));
        return false;
    }
    m_ui->CustomTreeWidget->clear();
    m_pCustomList->addFile(path);
    refillCustomTree();
    return true;
}

// ---- adding and deleting ------------------------------------------------------------

bool VEXTreeWidget::isSameFile(const QString& src, const QString& dst)
{
    if (src == dst)
        return true;
    // Two spellings of one file ("./", "..", a linked folder).
    const QString target = QFileInfo(dst).canonicalFilePath();
    return !target.isEmpty() && target == QFileInfo(src).canonicalFilePath();
}

bool VEXTreeWidget::copyFileToPath(const QString& src, const QString& dst, bool overwrite, QString* error)
{
    if (src == dst)
        return true;
    if (!QFile::exists(src))
        return false;
    // Replacing the "target" would destroy the source: it is where it should be already.
    if (isSameFile(src, dst))
        return true;
    // The copy takes the place of a file already there only once it is whole: a copy that
    // fails (a full disk) leaves that file as it was.
    return CFileDirHandle::copyFile(src, dst, overwrite, error);
}

bool VEXTreeWidget::deleteFile(const QString& path)
{
    if (!QFile::exists(path))
        return false;
    return QFile::remove(path);
}

QString VEXTreeWidget::backupTemplate(const QString& path)
{
    // Each deletion keeps a copy of its own: a later deletion of a template of the same name
    // must not overwrite the copy an earlier step restores from. The first copy of a name
    // takes the name itself, later ones a numbered name beside it.
    const QFileInfo info(path);
    const QString folder = CConfigs::getLocalTempDir();
    QString backup = QDir::toNativeSeparators(CConfigs::getFilePath(folder, info.fileName()));
    for (int n = 1; QFileInfo::exists(backup); ++n) {
        backup = QDir::toNativeSeparators(CConfigs::getFilePath(
            folder, QStringLiteral("%1~%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix())));
    }
    return copyFileToPath(path, backup, false) ? backup : QString();
}

bool VEXTreeWidget::restoreTemplate(const QString& path, const QString& backup) const
{
    // Recorded lists hold only Custom templates; anything else is never written to.
    if (backup.isEmpty() || !CTemplateFolder::isDirectlyInside(path, CConfigs::getLocalCusTemplateDir()))
        return false;
    return QFile::exists(backup) && copyFileToPath(backup, path, true);
}

void VEXTreeWidget::slotOnAddFileButtonClicked()
{
    if (m_nCurrentTab != 1 || !m_ui->CustomTreeWidget)
        return;
    const QString kind = tr("Template File");
    const QString filter = QStringLiteral("%1(*%2);;%1(*%2)").arg(kind, CTemplateFile::suffix());
    const QString chosen = m_fileChooser ? m_fileChooser(tr("Open File"), QDir::currentPath(), filter)
                                         : QString();
    if (chosen.isEmpty())
        return;

    const QString src = QDir::toNativeSeparators(chosen);
    const QString dst = QDir::toNativeSeparators(CConfigs::getFilePath(
        CConfigs::getLocalCusTemplateDir(), QFileInfo(src).fileName()));
    // A template of that name is the user's own work: it is replaced only when they say so.
    if (QFile::exists(src) && QFileInfo::exists(dst) && !isSameFile(src, dst)
        && CMessageBox::question(nullptr, QString(),
                                 tr("A template named \"%1\" exists already, replace it?")
                                     .arg(CTemplateFolder::displayName(dst)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    QString reason;
    if (!copyFileToPath(src, dst, true, &reason)) {
        // The list keeps following the folder: a template already there is still whole.
        logError(QStringLiteral("Template file cannot be added: %1 (%2)").arg(src, reason));
        const QString text = tr("Template file cannot be added");
        CMessageBox::warning(nullptr, QString(), reason.isEmpty() ? text : text + QLatin1Char('\n') + reason,
                             QMessageBox::Ok);
        return;
    }
    m_ui->CustomTreeWidget->clear();
    m_pCustomList->addFile(dst);
    refillCustomTree();
}

void VEXTreeWidget::slotOnDeleteFileButtonClicked()
{
    QTreeWidgetItem* item = m_ui->CustomTreeWidget->currentItem();
    if (!item || !item->parent())
        return;

    // The item's own file, so that "a.tpl" and "a.b.tpl" (both shown as "a") stay apart.
    const QString path = CTemplateTreeWidget::itemPath(item);
    qDebug() << path;
    if (path.isEmpty() || !CTemplateFolder::isDirectlyInside(path, CConfigs::getLocalCusTemplateDir())) {
        logError(QStringLiteral("Not a Custom template, not deleted: %1").arg(path));
        return;
    }
    // A deletion is undoable only with a copy to restore from.
    QString backup;
    if (QFile::exists(path)) {
        backup = backupTemplate(path);
        if (backup.isEmpty()) {
            logError(QStringLiteral("No backup could be made, template not deleted: %1").arg(path));
            return;
        }
    }

    IOperation* operation =
        VEXUndoRedoManager::getInstance()->createOperation(Constants::eOperateTemplateList);
    // The list recorded before the deletion names the copy that brings this content back.
    if (!backup.isEmpty())
        m_pCustomList->setBackup(path, backup);
    if (operation)
        operation->cloneDataBeforeChanged(m_pCustomList, 0);

    if (!deleteFile(path))
        qDebug() << "Can't delete" << path << "Please check if file exist";
    if (!QFile::exists(path))
        m_pCustomList->removeFile(path);
    refillCustomTree();

    // Completing the step empties the redo list, and with it what a redo would repeat.
    m_undoneRestores.clear();
    if (operation)
        operation->cloneDataAfterChanged(m_pCustomList, 0);
}

// ---- undo and redo ------------------------------------------------------------------

void VEXTreeWidget::updateActionTemplate(CStringListContainer* recorded, bool redo)
{
    if (!recorded)
        return;
    const QStringList target = recorded->getFiles();
    const QStringList current = m_pCustomList->getFiles();
    const QSet<QString> targetSet(target.begin(), target.end());
    // The files listed now are the files there: the list follows every change the panel
    // makes. Only the others are asked of the file system, so that an undo with thousands
    // of templates listed costs a few queries, not thousands.
    QSet<QString> present(current.begin(), current.end());
    auto exists = [&present](const QString& path) { return present.contains(path) || QFile::exists(path); };

    // A recorded template comes back from the copy its list names when its file is missing,
    // or when the file there came from another deletion's copy (a template of the same name
    // deleted twice). A file the user saved or added is left alone.
    QStringList restored;
    QHash<QString, QString> restoredFrom; // the copy each restored file now holds
    QSet<QString> lost;
    for (const QString& path : target) {
        const QString wanted = recorded->backupOf(path);
        const bool there = exists(path);
        if (there && wanted.isEmpty())
            continue;
        const QString held = m_pCustomList->backupOf(path);
        if (there && (held.isEmpty() || wanted == held))
            continue;
        if (restoreTemplate(path, wanted)) {
            present.insert(path);
            restored.append(path);
            restoredFrom.insert(path, wanted);
        } else if (!there) {
            lost.insert(path);
        }
    }

    QSet<QString> removed;
    if (redo && !m_undoneRestores.isEmpty()) {
        // What the matching undo brought back goes again; its copy is still in the list
        // recorded before the deletion, so a further undo can restore it once more.
        const QStringList again = m_undoneRestores.takeLast();
        for (const QString& path : again) {
            if (targetSet.contains(path))
                continue;
            if (!QFile::exists(path) || deleteFile(path)) {
                present.remove(path);
                removed.insert(path);
            } else {
                logError(QStringLiteral("Template could not be deleted again: %1").arg(path));
            }
        }
    }
    if (!redo)
        m_undoneRestores.append(restored);

    // The recorded templates first, then those saved or added after the step.
    QStringList files;
    QSet<QString> listed;
    for (const QString& path : target) {
        if (!lost.contains(path) && !listed.contains(path)) {
            files.append(path);
            listed.insert(path);
        }
    }
    for (const QString& path : current) {
        if (!listed.contains(path) && !removed.contains(path) && exists(path)) {
            files.append(path);
            listed.insert(path);
        }
    }
    for (const QString& path : lost)
        logError(QStringLiteral("Template cannot be restored, dropped from the list: %1").arg(path));

    // Every other listed file keeps the content it had, and with it its copy.
    m_pCustomList->setFiles(files);
    for (auto it = restoredFrom.cbegin(); it != restoredFrom.cend(); ++it)
        m_pCustomList->setBackup(it.key(), it.value());
    refillCustomTree();
}

// ---- events -------------------------------------------------------------------------

void VEXTreeWidget::OnNotify(int msg, uint context, uint wParam, long lParam)
{
    QtPostMessage(this, uint(msg), context, wParam, lParam);
}

void VEXTreeWidget::customEvent(QEvent* event)
{
    auto* message = dynamic_cast<wqLib::wqEvent*>(event);
    if (!message || message->context != uint(Constants::eOperateTemplateList))
        return;
    if (message->msgId != WM_MSG_EXECUTE_UNDO && message->msgId != WM_MSG_EXECUTE_REDO)
        return;
    updateActionTemplate(reinterpret_cast<CStringListContainer*>(message->lParam),
                         message->msgId == WM_MSG_EXECUTE_REDO);
}

bool VEXTreeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        qDebug() << "MouseButtonPress";
    if (event->type() == QEvent::KeyPress && watched == m_ui->listActionName) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            slotOnSearch();
    }
    return QDockWidget::eventFilter(watched, event);
}

void VEXTreeWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void VEXTreeWidget::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    const int tabWidth = (m_ui->tabWidgetModel->width() - 10) / 2;
    m_ui->tabWidgetModel->setStyleSheet(
        QStringLiteral("QTabBar::tab{width: %1px; height: 25px}").arg(tabWidth));
}

// ---- tabs, menu, shrink -------------------------------------------------------------

void VEXTreeWidget::on_tabWidgetModel_currentChanged(int index)
{
    if (index == 0 || index == 1) {
        m_ui->addFileButton->setEnabled(index == 1);
        m_ui->addFileButton->setFlat(index == 1);
        m_ui->addFileButton->setStyle(QApplication::style());
    }
    m_nCurrentTab = index;
}

void VEXTreeWidget::on_CustomTreeWidget_itemPressed(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column);
    if (item && item->parent() && QApplication::mouseButtons() == Qt::RightButton)
        createPopMenuActions();
}

void VEXTreeWidget::createPopMenuActions()
{
    auto* menu = new QMenu;
    // The actions belong to the menu, so that each pop-up leaves nothing behind.
    QAction* add = menu->addAction(tr("Add"));
    QAction* remove = menu->addAction(tr("Delete"));
    QObject::connect(add, &QAction::triggered, this, &VEXTreeWidget::slotOnAddFileButtonClicked);
    QObject::connect(remove, &QAction::triggered, this, &VEXTreeWidget::slotOnDeleteFileButtonClicked);
    const QString style = readStyleSheet(QStringLiteral(":/res/qss/DendrixTreeMenuDefault.qss"));
    if (!style.isEmpty())
        menu->setStyleSheet(style);
    if (m_menuRunner)
        m_menuRunner(menu);
    menu->deleteLater();
}

void VEXTreeWidget::onExpandShrinkPressed()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    const bool show = m_bShrunk;
    m_ui->listActionName->setVisible(show);
    m_ui->findButton->setVisible(show);
    m_ui->addFileButton->setVisible(show);
    m_ui->tabWidgetModel->setVisible(show);
    button->setText(show ? QStringLiteral("<<") : QStringLiteral(">>"));
    m_bShrunk = !show;
}
