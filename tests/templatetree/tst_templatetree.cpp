// The template panel: listing, search, tab state, saving from the editor, press-to-load
// and the drag, adding and deleting custom templates, and undo/redo of deletions checked
// on disk and in the tree.
#include "FileSystemFixtures.h"
#include "NelvoTest.h"
#include "TemplateFixtures.h"

#include "CConfigs.h"
#include "CMessageBox.h"
#include "CommonConstants.h"
#include "StringListContainer.h"
#include "TemplateFile.h"
#include "TemplateFolder.h"
#include "TemplateTrees.h"
#include "VEXTreeWidget.h"
#include "VEXUndoRedoManager.h"
#include "wqObserver.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// The tree takes the buffers the editor hands it and frees them with delete[]. This
// program's own array allocation functions tell whether a watched buffer was freed, in
// every build (a sanitizer build's allocator then sees malloc and free underneath).
namespace {
// Address of the one array whose release is being watched. It is null when nothing is watched, and
// delete[] also checks the block for null, so freeing a null pointer never counts as a match.
std::atomic<const void*> g_watchedArray{nullptr};
// Set by operator delete[] when the watched address comes through. Each check clears it to false,
// sets the watch, hands the buffer over, and reads it afterwards.
std::atomic<bool> g_watchedArrayFreed{false};
} // namespace

// Replaces the program-wide array new so that every array allocation comes from malloc and pairs
// with the free in the replaced delete[]. A request for zero bytes asks malloc for one byte, so
// each call still yields a distinct non-null block. Failure throws bad_alloc, as array new must.
void* operator new[](std::size_t size)
{
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

// Records the match before handing the block to free. Every block, watched or not, is released
// through std::free, matching the malloc above.
void operator delete[](void* block) noexcept
{
    if (block && block == g_watchedArray.load())
        g_watchedArrayFreed.store(true);
    std::free(block);
}

// The sized form, which the compiler may call when the array's size is known, forwards to the
// unsized one so both paths report the watched buffer.
void operator delete[](void* block, std::size_t) noexcept
{
    operator delete[](block);
}

using namespace TemplateFixtures;

// Registers StandardButton with the meta-type system so that a QTest data column can hold it, as
// the addingOverATemplateOfTheSameName rows do.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// The Custom template folder and the folder that receives copies of deleted templates, both taken
// from the configuration. init empties both before each test.
QString customDir() { return CConfigs::getLocalCusTemplateDir(); }
QString tempDir() { return CConfigs::getLocalTempDir(); }

// Wraps a payload in the full template file format, header included. Tests compare whole files
// against this, so both the header and the payload are checked. An empty payload gives the 24-byte
// file that saveTemplateFromEditor expects.
QByteArray templateFile(const QByteArray& payload)
{
    return CTemplateFile::build(payload.constData(), payload.size());
}

// Texts of the template items (second level) in tree order.
QStringList templateTexts(const QTreeWidget* tree)
{
    // Folder items are skipped and only their children are collected. A tree without any top-level
    // item yields an empty list, which the tests read as an empty tree.
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* folder = tree->topLevelItem(i);
        for (int j = 0; j < folder->childCount(); ++j)
            texts << folder->child(j)->text(0);
    }
    return texts;
}

// Looks under the first top-level folder only, and matches on the file name of the path the tree
// keeps for each item, not on the shown text. Both "a.tpl" and "a.b.tpl" show "a", so matching by
// text could not tell them apart. Returns null for an empty tree or when nothing matches.
QTreeWidgetItem* itemForFile(const QTreeWidget* tree, const QString& fileName)
{
    if (tree->topLevelItemCount() == 0)
        return nullptr;
    const QTreeWidgetItem* folder = tree->topLevelItem(0);
    for (int j = 0; j < folder->childCount(); ++j) {
        if (QFileInfo(CTemplateTreeWidget::itemPath(folder->child(j))).fileName() == fileName)
            return folder->child(j);
    }
    return nullptr;
}

// Cuts full paths down to bare file names, so that a path list can be compared with fileNames() of
// a folder whatever separators the paths use.
QStringList fileNamesOf(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

// Delivers a synthetic mouse event straight to the viewport with sendEvent, so the tree's handlers
// run before this returns and no event loop is needed. The global position is derived from the
// same local point.
void sendMouse(QWidget* viewport, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// A left press that both changes and holds the left button, as a real press would report it.
void leftPress(QTreeWidget* tree, const QPoint& pos)
{
    sendMouse(tree->viewport(), QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
}

// A move with no changing button but the left button held, which is the state in which the tree
// may start a drag. No release is ever sent, so one press stays in effect across several moves.
void leftDragTo(QTreeWidget* tree, const QPoint& pos)
{
    sendMouse(tree->viewport(), QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
}

// Item centre in viewport coordinates, the same coordinates that sendMouse and itemAt use.
QPoint centerOf(QTreeWidget* tree, QTreeWidgetItem* item)
{
    return tree->visualItemRect(item).center();
}

// The panel with its modal parts answered by the test.
struct Panel
{
    // The file dialog is replaced by a lambda that counts its calls, keeps the filter it was given
    // and returns chosenFile. An empty chosenFile therefore acts as a cancelled dialog.
    Panel()
    {
        widget = std::make_unique<VEXTreeWidget>();
        widget->setFileChooser([this](const QString&, const QString&, const QString& filter) {
            ++chooserCalls;
            lastFilter = filter;
            return chosenFile;
        });
        // Instead of running the popup modally, records its action texts and triggers the action
        // whose text equals menuChoice. While menuChoice is empty, no action fires.
        widget->setMenuRunner([this](QMenu* menu) {
            QStringList texts;
            for (QAction* action : menu->actions())
                texts << action->text();
            menus << texts;
            // Triggering runs only after the texts were recorded, so menus holds the list even
            // when the chosen action removes the item that was clicked.
            for (QAction* action : menu->actions()) {
                if (action->text() == menuChoice)
                    action->trigger();
            }
        });
        // The child widgets are found by object name, so the tests depend on these names staying
        // as they are.
        system = widget->findChild<DefTreeWidget*>(QStringLiteral("DefaultTreeWidget"));
        custom = widget->findChild<CusTreeWidget*>(QStringLiteral("CustomTreeWidget"));
        tabs = widget->findChild<QTabWidget*>(QStringLiteral("tabWidgetModel"));
        // Each tree gets two things. The first is a model tester that reports model
        // inconsistencies as QtTest failures for as long as the Panel lives. The second is a drag
        // runner that copies the drag's mime data and pixmap size instead of starting a blocking
        // system drag, and counts the drags.
        for (CTemplateTreeWidget* tree : {static_cast<CTemplateTreeWidget*>(system),
                                          static_cast<CTemplateTreeWidget*>(custom)}) {
            testers.emplace_back(std::make_unique<QAbstractItemModelTester>(
                tree->model(), QAbstractItemModelTester::FailureReportingMode::QtTest));
            tree->setDragRunner([this](QDrag* drag) {
                ++drags;
                dragData = drag->mimeData()->data(QStringLiteral("TemplateAction"));
                dragText = drag->mimeData()->text();
                dragFormats = drag->mimeData()->formats();
                dragPixmapSize = drag->pixmap().size();
            });
        }
        // Showing the window and waiting for it to be exposed gives visualItemRect real geometry
        // for the press and drag positions; exposed records whether the wait succeeded.
        widget->resize(225, 600);
        widget->show();
        exposed = QTest::qWaitForWindowExposed(widget.get());
    }

    // Index 1 is the Custom tab and 0 the System tab, as the tab texts checked in
    // systemTabListsShippedTemplates show.
    void showCustomTab() { tabs->setCurrentIndex(1); }

    // Runs the Delete command on the template of that file, as its menu item does.
    void deleteFromMenu(const QString& fileName)
    {
        QTreeWidgetItem* item = itemForFile(custom, fileName);
        QVERIFY2(item, qPrintable(fileName));
        custom->setCurrentItem(item);
        QMetaObject::invokeMethod(widget.get(), "slotOnDeleteFileButtonClicked");
    }

    std::unique_ptr<VEXTreeWidget> widget;
    bool exposed = false;
    DefTreeWidget* system = nullptr;
    CusTreeWidget* custom = nullptr;
    QTabWidget* tabs = nullptr;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;

    // What the replaced file dialog returns on its next call; empty means nothing was chosen.
    QString chosenFile;
    int chooserCalls = 0;
    QString lastFilter;
    QString menuChoice;
    // Action texts of every popup the trees asked to run, one list per popup, in order.
    QList<QStringList> menus;
    // Number of drags started in either tree. The fields below hold the mime payload, text,
    // formats and pixmap size of the latest drag only.
    int drags = 0;
    QByteArray dragData;
    QString dragText;
    QStringList dragFormats;
    QSize dragPixmapSize;
};

// Runs one undo step through the manager singleton, then flushes posted events so that whatever
// the undo posted is handled before the test looks at the disk and the tree. A failed undo fails
// the calling test.
void undo()
{
    QVERIFY(VEXUndoRedoManager::getInstance()->executeUndoOperation());
    QCoreApplication::sendPostedEvents();
}

// The same for redo: the step must succeed, and posted events are flushed before any check.
void redo()
{
    QVERIFY(VEXUndoRedoManager::getInstance()->executeRedoOperation());
    QCoreApplication::sendPostedEvents();
}

} // namespace

// Qt Test calls init before each test function and before each data row, so every function here
// starts from empty folders and an empty undo history.
class TestTemplateTree : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void systemTabListsShippedTemplates();
    void customTabListing_data();
    void customTabListing();
    void search_data();
    void search();
    void addFileButtonFollowsTab();
    void tabWidthFollowsPanelWidth_data();
    void tabWidthFollowsPanelWidth();

    void saveTemplateFromEditor();
    void refusedTemplateNames_data();
    void refusedTemplateNames();
    void savedBufferIsAlwaysFreed();

    void pressLoadsEachItemsOwnFile();
    void dragStartsAtManhattanDistance();
    void pressOnEmptyAreaOrFolder();
    void malformedTemplateIsSkipped();

    void popupMenuOnCustomTemplatesOnly();
    void addTemplateFile();
    void addingOverATemplateOfTheSameName_data();
    void addingOverATemplateOfTheSameName();

    void deleteUndoRedoUndo();
    void templateSavedAfterDeletionSurvivesUndo();
    void undoWithoutBackupDropsTemplate();
    void undoMessagesOfOtherModulesAreIgnored();
    void noDeletionWithoutBackup();
    void sameNameDeletedTwiceUndoesBoth();
    void addingAliasOfCustomTemplate_data();
    void addingAliasOfCustomTemplate();
    void hugeTemplateRefusedByItsHeader_data();
    void hugeTemplateRefusedByItsHeader();
};

void TestTemplateTree::init()
{
    // Every test starts with empty Custom and backup folders, no undo history and no recorded
    // message boxes. Boxes are recorded without being drawn unless a test turns drawing on.
    emptyFolder(customDir());
    emptyFolder(tempDir());
    VEXUndoRedoManager::getInstance()->clearAllList();
    // Flushes what clearing the history may have posted, so that it cannot reach the panel the
    // test builds next.
    QCoreApplication::sendPostedEvents();
    CMessageBox::clearShown();
    CMessageBox::setRenderShown(false);
}

void TestTemplateTree::systemTabListsShippedTemplates()
{
    Panel panel;
    // The shipped folder listing is the reference. The widget must report the same files in the
    // same order, and the tree must show their base names in that order.
    const QStringList shipped = CTemplateFolder::listTemplateFiles(CConfigs::getLocalDefaultTemplateDir());
    QVERIFY(!shipped.isEmpty());
    QCOMPARE(panel.widget->defaultFiles(), shipped);

    QCOMPARE(panel.system->topLevelItemCount(), 1);
    QTreeWidgetItem* folder = panel.system->topLevelItem(0);
    QCOMPARE(folder->text(0), QStringLiteral("defaultTemplate"));
    // The flags must equal exactly these two, so the folder item carries no drag, drop or edit
    // flags.
    QCOMPARE(folder->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QVERIFY(folder->isExpanded());
    QStringList expected;
    for (const QString& path : shipped)
        expected << QFileInfo(path).baseName();
    QCOMPARE(templateTexts(panel.system), expected);
    QVERIFY(expected.contains(QStringLiteral("Wave")));
    // Every template shows the robot head, the resource other modules find by the same name.
    QVERIFY(!QPixmap(CConfigs::getLocalResPath(VEX_LOGIN_HEAD_IMAGE)).isNull());
    // An icon whose availableSizes is not empty has a real pixmap behind it, so the head image
    // loaded for every item.
    for (int i = 0; i < folder->childCount(); ++i)
        QVERIFY(!folder->child(i)->icon(0).availableSizes().isEmpty());
    QCOMPARE(panel.widget->currentTab(), 0);
    QCOMPARE(panel.tabs->currentIndex(), 0);
    QCOMPARE(panel.tabs->tabText(0), QStringLiteral("System"));
    QCOMPARE(panel.tabs->tabText(1), QStringLiteral("Custom"));
    QVERIFY(CMessageBox::shown().isEmpty());
}

void TestTemplateTree::customTabListing_data()
{
    // Sizes are 10, 11, 12 … bytes in row order, so the expected order below is both the writing
    // order and the size order.
    QTest::addColumn<QStringList>("files"); // written with growing sizes, in this order
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("empty folder") << QStringList() << QStringList();
    // Files of any other suffix are not listed, and a folder holding none gives no items.
    QTest::newRow("only other files") << QStringList{QStringLiteral("notes.txt")} << QStringList();
    // The text is everything before the first dot, so "a.b.tpl" shows "a". "x.TPL" is listed
    // because the suffix check ignores case, and readme.md is left out.
    QTest::newRow("names up to the first dot, any suffix case")
        << QStringList{QStringLiteral("x.TPL"), QStringLiteral("a.b.tpl"), QStringLiteral("Walk.tpl"),
                       QStringLiteral("readme.md")}
        << QStringList{QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("Walk")};
}

void TestTemplateTree::customTabListing()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, texts);
    for (int i = 0; i < files.size(); ++i)
        writeFile(customDir(), files.at(i), QByteArray(10 + i, 'x'));

    Panel panel;
    QCOMPARE(templateTexts(panel.custom), texts);
    // An empty list gives an empty tree, without even the folder item.
    QCOMPARE(panel.custom->topLevelItemCount(), texts.isEmpty() ? 0 : 1);
    if (!texts.isEmpty())
        QCOMPARE(panel.custom->topLevelItem(0)->text(0), QStringLiteral("CusTemplate"));
}

void TestTemplateTree::search_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("expected"); // "" = no match

    // Written with sizes 10 to 13 bytes in this order, so the tree lists abc, xabc, wave, Walk.
    const QStringList names{QStringLiteral("abc"), QStringLiteral("xabc"), QStringLiteral("wave"),
                            QStringLiteral("Walk")};
    // "ab" occurs in "abc" (3 letters) and "xabc" (4), and the longer name, xabc, wins.
    QTest::newRow("longest match wins") << names << QStringLiteral("ab") << false << QStringLiteral("xabc");
    // An empty text occurs in every name. xabc, wave and Walk tie at four letters, and xabc is
    // listed above the other two, so it wins.
    QTest::newRow("empty text selects longest name") << names << QString() << false << QStringLiteral("xabc");
    // No name contains "Wave" with a capital W, so there is no match, one Information box, and no
    // current item.
    QTest::newRow("case-sensitive") << names << QStringLiteral("Wave") << false << QString();
    // The Return key starts the same search. "wal" misses "Walk" only because of case, while "Wal"
    // finds it.
    QTest::newRow("Return key searches") << names << QStringLiteral("wal") << true << QString();
    QTest::newRow("Return key finds") << names << QStringLiteral("Wal") << true << QStringLiteral("Walk");
    // Equal lengths: the upper item wins. "wave" and "Walk" both have four letters and
    // contain "a"; the smaller file is listed first.
    QTest::newRow("equal lengths, upper wins")
        << QStringList{QStringLiteral("aaaa"), QStringLiteral("baaa")} << QStringLiteral("aa") << false
        << QStringLiteral("aaaa");
}

void TestTemplateTree::search()
{
    QFETCH(QStringList, names);
    QFETCH(QString, text);
    QFETCH(bool, byKey);
    QFETCH(QString, expected);
    for (int i = 0; i < names.size(); ++i)
        writeFile(customDir(), names.at(i) + QStringLiteral(".tpl"), QByteArray(10 + i, 'x'));

    Panel panel;
    panel.showCustomTab();
    auto* box = panel.widget->findChild<QComboBox*>(QStringLiteral("listActionName"));
    // setEditText puts the text in the editable field without adding an entry to the combo's list.
    box->setEditText(text);
    if (byKey)
        QTest::keyClick(box, Qt::Key_Return);
    else
        QTest::mouseClick(panel.widget->findChild<QPushButton*>(QStringLiteral("findButton")), Qt::LeftButton);

    QTreeWidgetItem* current = panel.custom->currentItem();
    if (expected.isEmpty()) {
        QVERIFY(!current);
        QCOMPARE(CMessageBox::shown().size(), 1);
        QCOMPARE(CMessageBox::lastShown().icon, QMessageBox::Information);
        QCOMPARE(CMessageBox::lastShown().text, QStringLiteral("Failed to find any matched template file."));
    } else {
        QVERIFY(current);
        QCOMPARE(current->text(0), expected);
        QVERIFY(CMessageBox::shown().isEmpty());
    }
    // The System tree is not searched while Custom is current.
    QVERIFY(!panel.system->currentItem());
}

void TestTemplateTree::addFileButtonFollowsTab()
{
    Panel panel;
    auto* button = panel.widget->findChild<QPushButton*>(QStringLiteral("addFileButton"));
    QVERIFY(button->isEnabled());
    // Only the add-file button exists in this panel; the motion and delete buttons are looked up
    // to prove they are absent.
    QVERIFY(!panel.widget->findChild<QPushButton*>(QStringLiteral("addMotionButton")));
    QVERIFY(!panel.widget->findChild<QPushButton*>(QStringLiteral("deleteFileButton")));

    // While System is current, adding does nothing at all.
    panel.chosenFile = writeFile(QDir::tempPath(), QStringLiteral("ignored.tpl"), templateFile("x"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(panel.chooserCalls, 0);

    panel.showCustomTab();
    QVERIFY(button->isEnabled());
    QVERIFY(button->isFlat());
    QCOMPARE(panel.widget->currentTab(), 1);
    // Switching back to System disables the button, unlike the initial state, where it was enabled
    // with System current.
    panel.tabs->setCurrentIndex(0);
    QVERIFY(!button->isEnabled());
    QCOMPARE(panel.widget->currentTab(), 0);
    // The offered file lies in the system temporary folder, which init does not empty, so it is
    // removed here.
    QFile::remove(panel.chosenFile);
}

void TestTemplateTree::tabWidthFollowsPanelWidth_data()
{
    QTest::addColumn<int>("tabWidgetWidth");
    QTest::addColumn<int>("tabWidth");
    // The expected widths fit half the tab widget's width, rounded down, minus 5. For example 200
    // gives 100−5 = 95, 201 gives 100−5 = 95, and 159 gives 79−5 = 74.
    QTest::newRow("200 px") << 200 << 95;
    QTest::newRow("odd width rounds down") << 201 << 95;
    QTest::newRow("narrow") << 159 << 74;
}

void TestTemplateTree::tabWidthFollowsPanelWidth()
{
    QFETCH(int, tabWidgetWidth);
    QFETCH(int, tabWidth);
    Panel panel;
    // The panel's frame around the tab widget, so that the tab widget gets the width asked.
    const int frame = panel.widget->width() - panel.tabs->width();
    panel.widget->resize(tabWidgetWidth + frame, 500);
    // Flushes the layout work the resize posted, so the tab widget's width and style sheet are up
    // to date before they are read.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(panel.tabs->width(), tabWidgetWidth);
    QCOMPARE(panel.tabs->styleSheet(), QStringLiteral("QTabBar::tab{width: %1px; height: 25px}").arg(tabWidth));
}

void TestTemplateTree::saveTemplateFromEditor()
{
    writeFile(customDir(), QStringLiteral("Older.tpl"), templateFile("old"));
    Panel panel;
    const QByteArray record = groupRecord(QStringLiteral("Hop"), 2);
    // AddNewTreeNode takes this buffer over, so the test neither frees it nor touches it after the
    // call.
    char* buffer = new char[record.size()];
    memcpy(buffer, record.constData(), size_t(record.size()));

    QVERIFY(panel.widget->AddNewTreeNode(buffer, record.size(), QStringLiteral("Hop")));

    const QString path = QDir::toNativeSeparators(customDir() + QStringLiteral("/Hop.tpl"));
    const QByteArray file = NelvoTest::readFile(path);
    // The file on disk is the editor's record wrapped in the template format, and the native path
    // is appended after Older's entry.
    QCOMPARE(file, templateFile(record));
    QCOMPARE(panel.widget->customFiles().last(), path);
    QCOMPARE(templateTexts(panel.custom), (QStringList{QStringLiteral("Older"), QStringLiteral("Hop")}));
    // Saving shows the template at once, whichever tab is current, and is no undo step.
    QCOMPARE(panel.widget->currentTab(), 0);
    QCOMPARE(VEXUndoRedoManager::getInstance()->getUndoListSize(), 0);

    // An empty group is a valid 24-byte template.
    QVERIFY(panel.widget->AddNewTreeNode(nullptr, 0, QStringLiteral("Empty")));
    QCOMPARE(NelvoTest::readFile(customDir() + QStringLiteral("/Empty.tpl")), templateFile(QByteArray()));

    // An existing template is never overwritten.
    char* again = new char[3]{'n', 'e', 'w'};
    QVERIFY(!panel.widget->AddNewTreeNode(again, 3, QStringLiteral("Hop")));
    // The refusal leaves the earlier Hop file byte for byte as it was.
    QCOMPARE(NelvoTest::readFile(path), file);
}

void TestTemplateTree::refusedTemplateNames_data()
{
    // Each row is a name that points out of the Custom folder, into a subfolder, or at a drive, or
    // that starts with a dot, holds a control character or is empty; all must be refused.
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << QStringLiteral("../escape");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("absolute path") << QDir::tempPath() + QStringLiteral("/escape");
    QTest::newRow("sub-folder") << QStringLiteral("sub/escape");
    QTest::newRow("backslash") << QStringLiteral("..\\escape");
    QTest::newRow("colon") << QStringLiteral("c:escape");
    QTest::newRow("leading dot") << QStringLiteral(".escape");
    QTest::newRow("control character") << QStringLiteral("es\ncape");
    QTest::newRow("empty") << QString();
}

void TestTemplateTree::refusedTemplateNames()
{
    QFETCH(QString, name);
    Panel panel;
    // A snapshot of the Custom folder's parent catches a "../escape.tpl" written next to the
    // folder.
    const QString outsideParent = QFileInfo(customDir()).absolutePath();
    const QStringList parentBefore = fileNames(outsideParent);

    char* buffer = new char[4]{1, 2, 3, 4};
    QVERIFY(!panel.widget->AddNewTreeNode(buffer, 4, name));

    QVERIFY(fileNames(customDir()).isEmpty());
    QCOMPARE(fileNames(outsideParent), parentBefore);
    // Covers the absolute-path row, whose target would be the system temporary folder.
    QVERIFY(!QFile::exists(QDir::tempPath() + QStringLiteral("/escape.tpl")));
    // A refused name must leave the widget's file list and the tree as empty as the folder.
    QVERIFY(panel.widget->customFiles().isEmpty());
    QCOMPARE(panel.custom->topLevelItemCount(), 0);
}

void TestTemplateTree::savedBufferIsAlwaysFreed()
{
    writeFile(customDir(), QStringLiteral("Taken.tpl"), templateFile("t"));
    Panel panel;
    // Saved, refused name, existing file: the buffer is released every time.
    for (const QString& name : {QStringLiteral("Fresh"), QStringLiteral("../bad"), QStringLiteral("Taken")}) {
        char* buffer = new char[64]();
        // The flag is cleared before the watch is set, so a true left from the previous name
        // cannot pass this one. The watch is removed right after the call, so unrelated frees
        // later cannot set the flag.
        g_watchedArrayFreed.store(false);
        g_watchedArray.store(buffer);
        panel.widget->AddNewTreeNode(buffer, 64, name);
        g_watchedArray.store(nullptr);
        QVERIFY2(g_watchedArrayFreed.load(), qPrintable(name));
    }
}

void TestTemplateTree::pressLoadsEachItemsOwnFile()
{
    // The three records differ in name and count, so each payload is unique and a press that
    // loaded the wrong file would show.
    const QByteArray plain = groupRecord(QStringLiteral("a"), 1);
    const QByteArray dotted = groupRecord(QStringLiteral("a.b"), 2);
    const QByteArray upper = groupRecord(QStringLiteral("Walk"), 3);
    writeFile(customDir(), QStringLiteral("a.tpl"), templateFile(plain));
    writeFile(customDir(), QStringLiteral("a.b.tpl"), templateFile(dotted));
    writeFile(customDir(), QStringLiteral("Walk.TPL"), templateFile(upper));

    Panel panel;
    panel.showCustomTab();
    // "a.b.tpl" comes first: if items were looked up by their text "a", it would load a.tpl's
    // payload and fail at once. "Walk.TPL" checks that an upper-case suffix still loads.
    const struct { const char* file; QByteArray payload; const char* text; } cases[] = {
        {"a.b.tpl", dotted, "a"}, {"a.tpl", plain, "a"}, {"Walk.TPL", upper, "Walk"}};
    for (const auto& c : cases) {
        QTreeWidgetItem* item = itemForFile(panel.custom, QLatin1String(c.file));
        QVERIFY(item);
        QCOMPARE(item->text(0), QLatin1String(c.text));
        leftPress(panel.custom, centerOf(panel.custom, item));
        // templateData holds the payload without the file header, the same bytes the editor record
        // had.
        QCOMPARE(panel.custom->templateData(), c.payload);
        QCOMPARE(panel.custom->templateName(), QLatin1String(c.text));
        QCOMPARE(panel.custom->currentItem(), item);
    }
    QVERIFY(CMessageBox::shown().isEmpty());

    // A right press reads no file.
    QTreeWidgetItem* plainItem = itemForFile(panel.custom, QStringLiteral("a.tpl"));
    // After Walk was loaded, a right press on a.tpl leaves the loaded payload as Walk's, so a
    // right press reads nothing.
    sendMouse(panel.custom->viewport(), QEvent::MouseButtonPress, centerOf(panel.custom, plainItem),
              Qt::RightButton, Qt::RightButton);
    QCOMPARE(panel.custom->templateData(), upper);
}

void TestTemplateTree::dragStartsAtManhattanDistance()
{
    Panel panel; // the System tab: the shipped templates
    QTreeWidgetItem* item = panel.system->topLevelItem(0)->child(0);
    // The expected payload is the file minus its header, read straight from disk for the first
    // shipped template.
    const QByteArray expected =
        NelvoTest::readFile(CTemplateTreeWidget::itemPath(item)).mid(CTemplateFile::HeaderBytes);
    QVERIFY(!expected.isEmpty());
    const QPoint press = centerOf(panel.system, item);
    leftPress(panel.system, press);
    QCOMPARE(panel.system->templateData(), expected);

    const int distance = QApplication::startDragDistance();
    // With d the start distance, the first move is (d/2, d−d/2−1) and the second (d/2, d−d/2). For
    // d = 10 that is (5,4), summing 9, then (5,5), summing 10, although its straight-line length
    // is only about 7.1. A d of at least 2 keeps the first move from being a zero offset.
    QVERIFY(distance >= 2);
    // One short of the distance, measured as |dx| + |dy|: no drag yet.
    leftDragTo(panel.system, press + QPoint(distance / 2, distance - distance / 2 - 1));
    QCOMPARE(panel.drags, 0);
    // Without the left button held nothing starts.
    sendMouse(panel.system->viewport(), QEvent::MouseMove, press + QPoint(distance * 3, 0),
              Qt::NoButton, Qt::NoButton);
    QCOMPARE(panel.drags, 0);
    // Exactly the distance, split over both axes (less than it along the diagonal).
    leftDragTo(panel.system, press + QPoint(distance / 2, distance - distance / 2));
    QCOMPARE(panel.drags, 1);
    QCOMPARE(panel.dragFormats.contains(QStringLiteral("TemplateAction")), true);
    QCOMPARE(panel.dragData, expected);
    QCOMPARE(panel.dragText, item->text(0));
    // The drag shows a 30×30 pixmap and carries the template's name as plain text.
    QCOMPARE(panel.dragPixmapSize, QSize(30, 30));
}

void TestTemplateTree::pressOnEmptyAreaOrFolder()
{
    const QByteArray payload = groupRecord(QStringLiteral("Kick"), 1);
    writeFile(customDir(), QStringLiteral("Kick.tpl"), templateFile(payload));
    Panel panel;
    panel.showCustomTab();
    const int distance = QApplication::startDragDistance();

    // The folder item before any template was loaded: an empty payload and name.
    QTreeWidgetItem* folder = panel.custom->topLevelItem(0);
    const QPoint folderPos = centerOf(panel.custom, folder);
    leftPress(panel.custom, folderPos);
    // Exactly the start distance along x is enough to begin the drag.
    leftDragTo(panel.custom, folderPos + QPoint(distance, 0));
    QCOMPARE(panel.drags, 1);
    QVERIFY(panel.dragData.isEmpty());
    QVERIFY(panel.dragText.isEmpty());

    QTreeWidgetItem* kick = folder->child(0);
    leftPress(panel.custom, centerOf(panel.custom, kick));
    QCOMPARE(panel.custom->currentItem(), kick);

    // An empty area: no drag, and the selection stays.
    const QPoint empty(10, panel.custom->viewport()->height() - 5);
    QVERIFY(!panel.custom->itemAt(empty));
    leftPress(panel.custom, empty);
    // A press on empty space clears the pressed item, so the following move starts no drag and the
    // current item stays Kick.
    QVERIFY(!panel.custom->pressedItem());
    leftDragTo(panel.custom, empty + QPoint(distance * 2, 0));
    QCOMPARE(panel.drags, 1);
    QCOMPARE(panel.custom->currentItem(), kick);

    // The folder again: the template loaded last goes along.
    leftPress(panel.custom, folderPos);
    leftDragTo(panel.custom, folderPos + QPoint(0, -distance));
    QCOMPARE(panel.drags, 2);
    QCOMPARE(panel.dragData, payload);
    QCOMPARE(panel.dragText, QStringLiteral("Kick"));
}

void TestTemplateTree::malformedTemplateIsSkipped()
{
    QByteArray bad = templateFile(groupRecord(QStringLiteral("Bad"), 1));
    // Puts −5 into the int32 at byte 20, the field that the huge-file test fills with the payload
    // length, so the header no longer agrees with the file.
    qToLittleEndian<qint32>(-5, bad.data() + 20);
    writeFile(customDir(), QStringLiteral("Bad.tpl"), bad);
    // Ten bytes is shorter than the 24-byte header.
    writeFile(customDir(), QStringLiteral("Tiny.tpl"), QByteArray(10, '\x01'));
    const QByteArray good = groupRecord(QStringLiteral("Good"), 1);
    writeFile(customDir(), QStringLiteral("Good.tpl"), templateFile(good));

    Panel panel;
    panel.showCustomTab();
    // Good is loaded first, so the empty data after each bad press shows that the press cleared
    // what was loaded, rather than leaving it.
    leftPress(panel.custom, centerOf(panel.custom, itemForFile(panel.custom, QStringLiteral("Good.tpl"))));
    QCOMPARE(panel.custom->templateData(), good);

    for (const QString& name : {QStringLiteral("Bad"), QStringLiteral("Tiny")}) {
        // The list is cleared for each file, so each bad press must raise exactly one box.
        CMessageBox::clearShown();
        QTreeWidgetItem* item = itemForFile(panel.custom, name + QStringLiteral(".tpl"));
        const QPoint pos = centerOf(panel.custom, item);
        leftPress(panel.custom, pos);
        QCOMPARE(CMessageBox::shown().size(), 1);
        QCOMPARE(CMessageBox::lastShown().title, QStringLiteral("data"));
        QCOMPARE(CMessageBox::lastShown().text, QStringLiteral("invalid file"));
        QVERIFY(panel.custom->templateData().isEmpty());
        // The name is still taken from the item, although the data was refused.
        QCOMPARE(panel.custom->templateName(), name);
        // The drag that follows carries an empty payload.
        leftDragTo(panel.custom, pos + QPoint(QApplication::startDragDistance(), 0));
        QVERIFY(panel.dragData.isEmpty());
        QCOMPARE(panel.dragText, name);
    }
}

void TestTemplateTree::popupMenuOnCustomTemplatesOnly()
{
    writeFile(customDir(), QStringLiteral("Spin.tpl"), templateFile("s"));
    Panel panel;
    panel.showCustomTab();
    QTreeWidgetItem* folder = panel.custom->topLevelItem(0);
    QWindow* window = panel.widget->windowHandle();
    QVERIFY(window);
    // Presses and releases through the window with QTest, so the platform layer turns the right
    // click into a context-menu event. Positions are mapped into the top-level widget's
    // coordinates, which the window functions take.
    auto rightClick = [&](QTreeWidgetItem* item) {
        const QPoint inWindow = panel.custom->viewport()->mapTo(panel.widget.get(),
                                                                 centerOf(panel.custom, item));
        QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, inWindow);
        QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, inWindow);
    };

    rightClick(folder);
    // The folder item raises no menu; only template items do, with Add and Delete in that order.
    QVERIFY(panel.menus.isEmpty());
    rightClick(folder->child(0));
    QCOMPARE(panel.menus.size(), 1);
    QCOMPARE(panel.menus.first(), (QStringList{QStringLiteral("Add"), QStringLiteral("Delete")}));

    // The System tree has no menu.
    panel.tabs->setCurrentIndex(0);
    QTreeWidgetItem* shipped = panel.system->topLevelItem(0)->child(0);
    const QPoint inWindow = panel.system->viewport()->mapTo(panel.widget.get(),
                                                             centerOf(panel.system, shipped));
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, inWindow);
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, inWindow);
    // Still one recorded menu, so a right click in the System tree asked for none.
    QCOMPARE(panel.menus.size(), 1);

    // "Delete" from the menu deletes the pressed template.
    panel.tabs->setCurrentIndex(1);
    // The runner triggers Delete. The file goes, and with the list now empty even the folder item
    // is gone.
    panel.menuChoice = QStringLiteral("Delete");
    rightClick(panel.custom->topLevelItem(0)->child(0));
    QVERIFY(!QFile::exists(customDir() + QStringLiteral("/Spin.tpl")));
    QCOMPARE(panel.custom->topLevelItemCount(), 0);
}

void TestTemplateTree::addTemplateFile()
{
    QTemporaryDir source;
    QVERIFY(source.isValid());
    const QByteArray payload = groupRecord(QStringLiteral("Roll"), 1);
    const QString src = writeFile(source.path(), QStringLiteral("Roll.tpl"), templateFile(payload));

    Panel panel;
    panel.showCustomTab();
    panel.chosenFile = src;
    QTest::mouseClick(panel.widget->findChild<QPushButton*>(QStringLiteral("addFileButton")), Qt::LeftButton);
    QCOMPARE(panel.chooserCalls, 1);
    // The filter lists the same template entry twice.
    QCOMPARE(panel.lastFilter, QStringLiteral("Template File(*.tpl);;Template File(*.tpl)"));
    const QString dst = QDir::toNativeSeparators(customDir() + QStringLiteral("/Roll.tpl"));
    QCOMPARE(NelvoTest::readFile(dst), templateFile(payload));
    QCOMPARE(panel.widget->customFiles(), QStringList{dst});
    QCOMPARE(templateTexts(panel.custom), QStringList{QStringLiteral("Roll")});
    // The copy keeps its name in the Custom folder, is listed under its native path, and adding
    // records no undo step.
    QCOMPARE(VEXUndoRedoManager::getInstance()->getUndoListSize(), 0);

    // The file already in the Custom folder: nothing is copied, it stays listed once.
    panel.chosenFile = dst;
    QTest::mouseClick(panel.widget->findChild<QPushButton*>(QStringLiteral("addFileButton")), Qt::LeftButton);
    QCOMPARE(panel.widget->customFiles(), QStringList{dst});

    // A vanished file is not listed.
    panel.chosenFile = source.path() + QStringLiteral("/missing.tpl");
    QTest::mouseClick(panel.widget->findChild<QPushButton*>(QStringLiteral("addFileButton")), Qt::LeftButton);
    QCOMPARE(panel.widget->customFiles(), QStringList{dst});

    // Nothing chosen: nothing happens.
    panel.chosenFile.clear();
    QTest::mouseClick(panel.widget->findChild<QPushButton*>(QStringLiteral("addFileButton")), Qt::LeftButton);
    QCOMPARE(panel.widget->customFiles(), QStringList{dst});
}

// Adding a file named like a Custom template: the user is asked first, and their template
// keeps every byte unless a whole copy replaced it; a copy that fails on a full disk says
// why. The tree lists what the folder holds.
void TestTemplateTree::addingOverATemplateOfTheSameName_data()
{
    QTest::addColumn<bool>("mineThere"); // Mine.tpl in the Custom folder before
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("full"); // the Custom folder's disk has no room left
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("shot"); // artifact of the last box, "" none
    const QString question = QStringLiteral("A template named \"Mine\" exists already, replace it?");
    // The failure box shows a fixed line, then the system's text for "no space left on device" in
    // the local 8-bit encoding.
    const QString failed =
        QStringLiteral("Template file cannot be added\n") + QString::fromLocal8Bit(std::strerror(ENOSPC));
    // Answering No keeps Mine and saves a picture of the question box. Yes replaces it, and on a
    // full disk a failure box follows the question. A new name on a full disk raises only the
    // failure box.
    QTest::newRow("No keeps Mine") << true << QMessageBox::No << false << QStringList{question} << false
                                   << QStringLiteral("template_replace_question.png");
    QTest::newRow("Yes replaces Mine") << true << QMessageBox::Yes << false << QStringList{question} << true
                                       << QString();
    QTest::newRow("Yes on a full disk keeps Mine")
        << true << QMessageBox::Yes << true << QStringList{question, failed} << false
        << QStringLiteral("template_add_failed.png");
    QTest::newRow("new name on a full disk") << false << QMessageBox::NoButton << true << QStringList{failed}
                                             << false << QString();
}

void TestTemplateTree::addingOverATemplateOfTheSameName()
{
    QFETCH(bool, mineThere);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, full);
    QFETCH(QStringList, boxes);
    QFETCH(bool, replaced);
    QFETCH(QString, shot);

    // Mounts a small file system over the Custom folder, so it can be filled to see what adding
    // does when no room is left.
    NelvoTest::SmallFileSystem disk(customDir(), 64);
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    const QByteArray mine = templateFile(groupRecord(QStringLiteral("Mine"), 1));
    const QString dst = QDir::toNativeSeparators(customDir() + QStringLiteral("/Mine.tpl"));
    if (mineThere)
        writeFile(customDir(), QStringLiteral("Mine.tpl"), mine);
    QTemporaryDir source;
    QVERIFY(source.isValid());
    // More than the room that removing Mine.tpl would give back.
    const QByteArray theirs = templateFile(groupRecord(QStringLiteral("Mine"), 40));
    QVERIFY(theirs.size() > 2 * 4096 && mine.size() < 4096);
    const QString src = writeFile(source.path(), QStringLiteral("Mine.tpl"), theirs);

    Panel panel;
    panel.showCustomTab();
    // Filled only after the panel listed the folder, so listing itself never meets a full disk.
    if (full)
        QVERIFY(disk.fill());
    CMessageBox::clearShown();
    // Boxes are drawn so the last one's picture can be saved, and the scripted answer replies to
    // the replace question.
    CMessageBox::setRenderShown(true);
    if (answer != QMessageBox::NoButton)
        CMessageBox::scriptAnswers({answer});
    panel.chosenFile = src;
    QTest::mouseClick(panel.widget->findChild<QPushButton*>(QStringLiteral("addFileButton")), Qt::LeftButton);

    if (mineThere)
        QCOMPARE(NelvoTest::readFile(dst), replaced ? theirs : mine);
    else
        QVERIFY(!QFile::exists(dst));
    QStringList held = fileNames(customDir());
    // fill leaves a file named "filler", which is not a template; everything else the folder holds
    // must match the widget's list exactly.
    held.removeOne(QStringLiteral("filler"));
    QCOMPARE(fileNamesOf(panel.widget->customFiles()), held);
    QCOMPARE(templateTexts(panel.custom), mineThere ? QStringList{QStringLiteral("Mine")} : QStringList());
    QStringList texts;
    for (const CMessageBox::Shown& box : CMessageBox::shown())
        texts << box.text;
    QCOMPARE(texts, boxes);
    if (!shot.isEmpty())
        QVERIFY(NelvoTest::saveArtifact(CMessageBox::lastShown().picture, shot));
}

void TestTemplateTree::deleteUndoRedoUndo()
{
    // Both files show "a", so the checks below fail if deletion or restoring picked a file by its
    // shown text.
    const QByteArray plain = templateFile(groupRecord(QStringLiteral("a"), 1));
    const QByteArray dotted = templateFile(groupRecord(QStringLiteral("a.b"), 2));
    writeFile(customDir(), QStringLiteral("a.tpl"), plain);
    writeFile(customDir(), QStringLiteral("a.b.tpl"), dotted);
    Panel panel;
    panel.showCustomTab();
    const QStringList before = fileNamesOf(panel.widget->customFiles());

    // "a.b" is deleted as itself, although both items read "a".
    panel.deleteFromMenu(QStringLiteral("a.b.tpl"));
    QCOMPARE(fileNames(customDir()), QStringList{QStringLiteral("a.tpl")});
    QCOMPARE(NelvoTest::readFile(customDir() + QStringLiteral("/a.tpl")), plain);
    // Deletion copies the file to the backup folder before removing it, and records one undo step.
    QCOMPARE(NelvoTest::readFile(tempDir() + QStringLiteral("/a.b.tpl")), dotted);
    QCOMPARE(fileNamesOf(panel.widget->customFiles()), QStringList{QStringLiteral("a.tpl")});
    QVERIFY(!itemForFile(panel.custom, QStringLiteral("a.b.tpl")));
    QCOMPARE(VEXUndoRedoManager::getInstance()->getUndoListSize(), 1);

    undo();
    QCOMPARE(fileNames(customDir()), (QStringList{QStringLiteral("a.b.tpl"), QStringLiteral("a.tpl")}));
    QCOMPARE(NelvoTest::readFile(customDir() + QStringLiteral("/a.b.tpl")), dotted);
    // Undo puts the file back from its copy and restores the list exactly as it was before, order
    // included.
    QCOMPARE(fileNamesOf(panel.widget->customFiles()), before);
    QVERIFY(itemForFile(panel.custom, QStringLiteral("a.b.tpl")));

    redo();
    QCOMPARE(fileNames(customDir()), QStringList{QStringLiteral("a.tpl")});
    QCOMPARE(fileNamesOf(panel.widget->customFiles()), QStringList{QStringLiteral("a.tpl")});
    QVERIFY(!itemForFile(panel.custom, QStringLiteral("a.b.tpl")));
    QCOMPARE(NelvoTest::readFile(customDir() + QStringLiteral("/a.tpl")), plain);

    // The copy survives the redo, so a second undo restores the same bytes again.
    undo();
    QCOMPARE(NelvoTest::readFile(customDir() + QStringLiteral("/a.b.tpl")), dotted);
    QCOMPARE(fileNamesOf(panel.widget->customFiles()), before);
    QCOMPARE(templateTexts(panel.custom), (QStringList{QStringLiteral("a"), QStringLiteral("a")}));
}

void TestTemplateTree::templateSavedAfterDeletionSurvivesUndo()
{
    const QByteArray gone = templateFile(groupRecord(QStringLiteral("Gone"), 1));
    writeFile(customDir(), QStringLiteral("Gone.tpl"), gone);
    Panel panel;
    panel.showCustomTab();

    panel.deleteFromMenu(QStringLiteral("Gone.tpl"));
    const QByteArray record = groupRecord(QStringLiteral("New"), 1);
    char* buffer = new char[record.size()];
    memcpy(buffer, record.constData(), size_t(record.size()));
    // Saved between the deletion and its undo, and recorded as no undo step of its own.
    QVERIFY(panel.widget->AddNewTreeNode(buffer, record.size(), QStringLiteral("New")));

    undo();
    // Undo restores Gone and keeps New. The tree then lists both, as the folder holds them.
    QCOMPARE(fileNames(customDir()), (QStringList{QStringLiteral("Gone.tpl"), QStringLiteral("New.tpl")}));
    QCOMPARE(NelvoTest::readFile(customDir() + QStringLiteral("/Gone.tpl")), gone);
    QCOMPARE(NelvoTest::readFile(customDir() + QStringLiteral("/New.tpl")), templateFile(record));
    QCOMPARE(fileNamesOf(panel.widget->customFiles()),
             (QStringList{QStringLiteral("Gone.tpl"), QStringLiteral("New.tpl")}));
    QCOMPARE(templateTexts(panel.custom), (QStringList{QStringLiteral("Gone"), QStringLiteral("New")}));

    // Redo takes away only what the deletion took.
    redo();
    QCOMPARE(fileNames(customDir()), QStringList{QStringLiteral("New.tpl")});
    QCOMPARE(templateTexts(panel.custom), QStringList{QStringLiteral("New")});
}

void TestTemplateTree::undoWithoutBackupDropsTemplate()
{
    writeFile(customDir(), QStringLiteral("Keep.tpl"), templateFile("k"));
    writeFile(customDir(), QStringLiteral("Lost.tpl"), templateFile("lost"));
    Panel panel;
    panel.showCustomTab();
    panel.deleteFromMenu(QStringLiteral("Lost.tpl"));
    // The copy that the deletion made is removed, so undo has nothing to restore. The manager
    // still reports the step as done, since undo() requires success.
    emptyFolder(tempDir());

    undo();
    // Lost stays gone from the disk, the list and the tree; only Keep remains.
    QCOMPARE(fileNames(customDir()), QStringList{QStringLiteral("Keep.tpl")});
    QCOMPARE(fileNamesOf(panel.widget->customFiles()), QStringList{QStringLiteral("Keep.tpl")});
    QCOMPARE(templateTexts(panel.custom), QStringList{QStringLiteral("Keep")});
    redo();
    QCOMPARE(fileNames(customDir()), QStringList{QStringLiteral("Keep.tpl")});
}

void TestTemplateTree::undoMessagesOfOtherModulesAreIgnored()
{
    writeFile(customDir(), QStringLiteral("Stay.tpl"), templateFile("s"));
    Panel panel;
    CStringListContainer empty;
    // Another module's undo step: its lParam is not a template list.
    wqLib::NotifyObservers(WM_MSG_EXECUTE_UNDO, 0, 0, long(reinterpret_cast<intptr_t>(&empty)));
    wqLib::NotifyObservers(WM_MSG_EXECUTE_REDO, 1, 0, long(reinterpret_cast<intptr_t>(&empty)));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(fileNames(customDir()), QStringList{QStringLiteral("Stay.tpl")});
    QCOMPARE(templateTexts(panel.custom), QStringList{QStringLiteral("Stay")});
}

void TestTemplateTree::noDeletionWithoutBackup()
{
    const QByteArray bytes = templateFile("precious");
    writeFile(customDir(), QStringLiteral("Precious.tpl"), bytes);
    // A file where the temporary folder should be: no copy can be made there.
    const QString temp = tempDir();
    // Puts a plain file where the backup folder should be, so the copy that deletion needs cannot
    // be made.
    QVERIFY(QDir(temp).removeRecursively());
    QVERIFY(NelvoTest::writeFile(temp, "not a folder"));
    Panel panel;
    panel.showCustomTab();

    panel.deleteFromMenu(QStringLiteral("Precious.tpl"));
    QCOMPARE(NelvoTest::readFile(customDir() + QStringLiteral("/Precious.tpl")), bytes);
    QCOMPARE(templateTexts(panel.custom), QStringList{QStringLiteral("Precious")});
    // Without a copy nothing is deleted: the bytes, the tree and the empty undo history all stay
    // as they were.
    QCOMPARE(VEXUndoRedoManager::getInstance()->getUndoListSize(), 0);
    // Restores the backup folder as a directory, since init only empties it.
    QVERIFY(QFile::remove(temp));
    QVERIFY(QDir().mkpath(temp));
}

// A template deleted, saved again under its name and deleted again: each deletion has its
// own copy, so each undo brings back the content that deletion took.
void TestTemplateTree::sameNameDeletedTwiceUndoesBoth()
{
    const QByteArray first = templateFile(groupRecord(QStringLiteral("Hop"), 1));
    writeFile(customDir(), QStringLiteral("Hop.tpl"), first);
    writeFile(customDir(), QStringLiteral("Other.tpl"), templateFile(groupRecord(QStringLiteral("Other"), 3)));
    Panel panel;
    panel.showCustomTab();
    const QString path = customDir() + QStringLiteral("/Hop.tpl");

    panel.deleteFromMenu(QStringLiteral("Hop.tpl"));
    const QByteArray record = groupRecord(QStringLiteral("Hop"), 2);
    char* buffer = new char[record.size()];
    memcpy(buffer, record.constData(), size_t(record.size()));
    QVERIFY(panel.widget->AddNewTreeNode(buffer, record.size(), QStringLiteral("Hop")));
    const QByteArray second = templateFile(record);
    QCOMPARE(NelvoTest::readFile(path), second);
    panel.deleteFromMenu(QStringLiteral("Hop.tpl"));
    QVERIFY(!QFile::exists(path));

    // Undo runs newest first, so the first undo brings back the second content and the next one
    // the first.
    undo(); // the second deletion
    QCOMPARE(NelvoTest::readFile(path), second);
    undo(); // the first one
    QCOMPARE(NelvoTest::readFile(path), first);
    QCOMPARE(templateTexts(panel.custom), (QStringList{QStringLiteral("Hop"), QStringLiteral("Other")}));

    redo();
    QVERIFY(!QFile::exists(path));
    // Saving recorded no step, so once the first redo has removed Hop, the second redo leaves it
    // absent. Undoing twice again restores second, then first.
    redo();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(templateTexts(panel.custom), QStringList{QStringLiteral("Other")});
    undo();
    QCOMPARE(NelvoTest::readFile(path), second);
    undo();
    QCOMPARE(NelvoTest::readFile(path), first);
    QCOMPARE(fileNames(customDir()), (QStringList{QStringLiteral("Hop.tpl"), QStringLiteral("Other.tpl")}));
}

// Adding a file that lies in the Custom folder already, under another spelling of its
// path, copies nothing and loses nothing.
void TestTemplateTree::addingAliasOfCustomTemplate_data()
{
    // The first three rows still name the Custom folder through extra path parts. The "link" row
    // is replaced below by a path through a symbolic link made in a temporary folder.
    QTest::addColumn<QString>("spelling"); // "%1" stands for the Custom folder
    QTest::newRow("dot folder") << QStringLiteral("%1/./Twist.tpl");
    QTest::newRow("parent and back") << QStringLiteral("%1/../CusTemplate/Twist.tpl");
    QTest::newRow("doubled separator") << QStringLiteral("%1//Twist.tpl");
    QTest::newRow("linked folder") << QStringLiteral("link");
}

void TestTemplateTree::addingAliasOfCustomTemplate()
{
    QFETCH(QString, spelling);
    const QByteArray bytes = templateFile(groupRecord(QStringLiteral("Twist"), 2));
    const QString dst = writeFile(customDir(), QStringLiteral("Twist.tpl"), bytes);
    QTemporaryDir links;
    QVERIFY(links.isValid());
    QString chosen = spelling.arg(customDir());
    if (spelling == QLatin1String("link")) {
        const QString linked = links.filePath(QStringLiteral("custom"));
        QVERIFY(QFile::link(customDir(), linked));
        chosen = linked + QStringLiteral("/Twist.tpl");
    }
    // Reading through the chosen spelling gives Twist's bytes, so each spelling really reaches the
    // Custom folder's file.
    QCOMPARE(NelvoTest::readFile(chosen), bytes);

    Panel panel;
    panel.showCustomTab();
    panel.chosenFile = chosen;
    QTest::mouseClick(panel.widget->findChild<QPushButton*>(QStringLiteral("addFileButton")), Qt::LeftButton);
    QCOMPARE(panel.chooserCalls, 1);
    // The dialog was used once, yet the file keeps its bytes and is listed once under its real
    // path.
    QCOMPARE(NelvoTest::readFile(dst), bytes);
    QCOMPARE(panel.widget->customFiles(), QStringList{dst});
    QCOMPARE(templateTexts(panel.custom), QStringList{QStringLiteral("Twist")});
}

// A huge file is refused by its header and size, read before the rest: no buffer of the
// file's size is made. A file of 2 GiB or more cannot be a template at all (its length
// field is an int32), and none far smaller can either, however plausible its header: no
// template the editor makes comes near the size.
void TestTemplateTree::hugeTemplateRefusedByItsHeader_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("header");
    // The first int32 is set to INT_MAX and byte 19, which the row name calls the tag, is changed
    // to 'X'.
    QByteArray tagWrong = templateFile("h");
    tagWrong[19] = 'X';
    qToLittleEndian<qint32>(INT_MAX, tagWrong.data());
    // The header of a template of size bytes.
    const auto plausible = [](qint32 size) {
        QByteArray header = templateFile("h").left(24);
        qToLittleEndian<qint32>(size, header.data());
        qToLittleEndian<qint32>(size - 24, header.data() + 20);
        return header;
    };
    // INT_MAX + 1 is 2147483648 bytes, one past what an int32 length can state.
    QTest::newRow("2 GiB") << qint64(INT_MAX) + 1 << templateFile("h");
    QTest::newRow("2 GiB - 1 byte") << qint64(INT_MAX) << templateFile("h");
    QTest::newRow("2 GiB - 1 byte, length field right, tag wrong") << qint64(INT_MAX) << tagWrong;
    QTest::newRow("2 GiB - 1 byte, every field right") << qint64(INT_MAX) << plausible(INT_MAX);
    QTest::newRow("256 MiB, every field right") << qint64(256) * 1024 * 1024 << plausible(256 * 1024 * 1024);
}

void TestTemplateTree::hugeTemplateRefusedByItsHeader()
{
    QFETCH(qint64, size);
    QFETCH(QByteArray, header);
    const QString path = writeFile(customDir(), QStringLiteral("Huge.tpl"), header);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The header stays at the front while the file grows to the row's size without the
        // remaining bytes being written.
        QVERIFY(file.resize(size)); // sparse: no disk space is used
    }
    const QByteArray good = groupRecord(QStringLiteral("Good"), 1);
    writeFile(customDir(), QStringLiteral("Good.tpl"), templateFile(good));
    Panel panel;
    panel.showCustomTab();
    // Good is loaded first, so the empty data after the huge press shows that the press cleared
    // it.
    leftPress(panel.custom, centerOf(panel.custom, itemForFile(panel.custom, QStringLiteral("Good.tpl"))));
    QCOMPARE(panel.custom->templateData(), good);

    CMessageBox::clearShown();
    // The peak resident size is sampled before and after the press. The growth must stay under 64
    // MiB, a quarter of the smallest file here, so a buffer the size of the file would fail.
    const long peakBefore = NelvoTest::peakResidentKiB();
    // The measure means something only while the process has held far less than the file.
    QVERIFY2(peakBefore < 1024 * 1024, "the process held 1 GiB before the press");
    leftPress(panel.custom, centerOf(panel.custom, itemForFile(panel.custom, QStringLiteral("Huge.tpl"))));
    const long grown = NelvoTest::peakResidentKiB() - peakBefore;
    qInfo("peak memory grew by %ld KiB for a file of %lld bytes", grown, size);
    QCOMPARE(CMessageBox::shown().size(), 1);
    QCOMPARE(CMessageBox::lastShown().text, QStringLiteral("invalid file"));
    QVERIFY(panel.custom->templateData().isEmpty());
    // The name comes from the item although the data was refused.
    QCOMPARE(panel.custom->templateName(), QStringLiteral("Huge"));
    QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("peak memory grew by %1 KiB").arg(grown)));
    // Removed at once, so this large file does not remain in the Custom folder.
    QVERIFY(QFile::remove(path));
}

NELVO_TEST_MAIN(TestTemplateTree)
#include "tst_templatetree.moc"
