#pragma once
// The template panel at the left of the edit page: the System and Custom template tabs,
// search, adding and deleting custom templates (deletions undoable through the undo
// manager), and saving a group from the editor as a custom template.
#include "IDendrix.h"
#include "wqObserver.h"

#include <QDockWidget>
#include <QIcon>
#include <QList>
#include <QStringList>

#include <functional>

class CStringListContainer;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class Ui_VEXTreeWidget;

class VEXTreeWidget : public QDockWidget, public IDendrix, public wqLib::wqObserverBaseEx
{
    Q_OBJECT
public:
    explicit VEXTreeWidget(QWidget* parent = nullptr);
    ~VEXTreeWidget() override;

    // IDendrix
    bool AddNewTreeNode(char* data, int len, QString name) override;
    bool connect(QWidget* parent) override;
    void disconnect() override;
    QWidget* GetWidget() override;
    void SetFlowCtrl(IVEXMotionEditor* editor) override;

    // Observer bus: undo and redo of the template list arrive here on any thread and are
    // handled in customEvent on the GUI thread.
    void OnNotify(int msg, uint context, uint wParam, long lParam) override;

    // The paths listed in the Custom tab (the state that undo and redo restore).
    QStringList customFiles() const;
    QStringList defaultFiles() const;
    int currentTab() const { return m_nCurrentTab; }

    // Undo (redo false) or redo of a template deletion, with the list recorded before
    // respectively after it. Undo brings back the recorded templates from the backups the
    // list names; redo deletes again what that undo brought back. Templates saved or added
    // in between are left alone.
    void updateActionTemplate(CStringListContainer* recorded, bool redo);

    // Copies src to dst whole (true without copying when both name one file). With overwrite
    // a file at dst is replaced, and keeps its content when the copy fails; error (when
    // given) then receives the system's reason.
    static bool copyFileToPath(const QString& src, const QString& dst, bool overwrite, QString* error = nullptr);
    static bool deleteFile(const QString& path);

    // Seams for the modal parts, so that they can be answered without a modal loop.
    // The file chooser gets the title, the start folder and the filter and returns the
    // chosen path ("" for none); the menu runner shows the Custom tree's pop-up menu.
    using FileChooser = std::function<QString(const QString&, const QString&, const QString&)>;
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    using MenuRunner = std::function<void(QMenu*)>;
    void setMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void slotOnAddFileButtonClicked();
    void slotOnDeleteFileButtonClicked();
    void on_CustomTreeWidget_itemPressed(QTreeWidgetItem* item, int column);
    void onExpandShrinkPressed();
    void on_tabWidgetModel_currentChanged(int index);
    void slotOnSearch();

private:
    void init();
    void setDefaultStyle();
    void createDefaultDirs();
    static bool createDir(const QString& path);
    // Whether both paths name one file.
    static bool isSameFile(const QString& src, const QString& dst);
    static void getTemplateFiles(const QString& folder, CStringListContainer* list);
    void updateTreeWidget(const QString& folder, QTreeWidget* tree, CStringListContainer* list);
    void addNodeItem(QTreeWidgetItem* parent, const QString& path, const QIcon& icon);
    static QString getActionIconFile();
    bool FindActionFromTreeWidget(QTreeWidget* tree, const QString& text);
    void createPopMenuActions();
    // Writes the template file and lists it; frees data in every case.
    bool saveToTemlpateDir(const QString& path, char* data, int len);
    void refillCustomTree();
    // Copies the template file into the temporary folder under a name no other backup
    // holds; the copy's path, or "" when none could be made.
    static QString backupTemplate(const QString& path);
    // Copies backup over the Custom template at path.
    bool restoreTemplate(const QString& path, const QString& backup) const;

    IVEXMotionEditor* m_pEditor = nullptr;
    Ui_VEXTreeWidget* m_ui = nullptr;
    int m_nCurrentTab = 0;
    bool m_bShrunk = false;
    CStringListContainer* m_pDefaultList = nullptr;
    CStringListContainer* m_pCustomList = nullptr;
    // What each undo brought back, newest last: a redo deletes exactly that again.
    QList<QStringList> m_undoneRestores;
    // The pictures of every template item and of the folder items, decoded once.
    QIcon m_templateIcon;
    QIcon m_folderIcon;
    FileChooser m_fileChooser;
    MenuRunner m_menuRunner;
};
