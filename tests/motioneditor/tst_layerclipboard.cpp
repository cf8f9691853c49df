// Whole groups in and out of a layer, run on a real layer manager: the layer's own group
// clipboard, pasting the motion panel's copied frames as a new group, saving a group as a
// custom template (with the template-name checks) and inserting a dropped template; undo
// and redo of each, and damaged clipboard or drop bytes that must change nothing.
#include "NelvoTest.h"
#include "LayerTestDoubles.h"
#include "ProjectBytes.h"

#include "CConfigs.h"
#include "CMessageBox.h"
#include "CModalRunner.h"
#include "VEXUndoRedoManager.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

using namespace ProjectBytes;
using namespace LayerTestDoubles;

namespace {

using Columns = QList<int>;

// Makes a frame whose pose sets motor 1 to the frame's own id, so frames built here can be told
// apart in the expected bytes; the second argument is always half the third.
QByteArray act(int id, float all) { return frame(id, all / 2, all, QStringLiteral("A"), {{1, id}}); }

// A frame whose pose does not follow its id (pasted frames are numbered anew).
QByteArray move(int id, float all, int angle) { return frame(id, all / 2, all, QStringLiteral("M"), {{1, angle}}); }

// Group id 1 over [0, 100); its frames of 30 and 70 add up to the 100 units the group spans.
QByteArray wave(float start = 0, float end = 100)
{
    return group(1, start, end, QStringLiteral("Wave"), {act(1, 30), act(2, 70)});
}

QByteArray jump(float start = 100, float end = 250, int id = 2)
{
    // The id is a parameter so expected layers can hold a pasted copy of Jump under id 4 next to
    // the original id 2.
    return group(id, start, end, QStringLiteral("Jump"), {act(1, 50), act(2, 100)});
}

QByteArray bow(float start = 400, float end = 500)
{
    // Bow alone carries the analysis marker, which the copy-and-paste rows use to show that the
    // marker travels with a copy.
    return group(3, start, end, QStringLiteral("Bow"), {act(1, 100)}, "analysis");
}

// A template as the tree hands it over: its own id, times and name are not kept.
QByteArray spin(const QByteArray& marker = "analysisRecoup")
{
    // Every caller in this file takes the default marker; the frames of 30 and 40 give the 70
    // units an inserted template spans.
    return group(7, 5, 9, QStringLiteral("Tpl"), {act(1, 30), act(2, 40)}, marker);
}

QByteArray spinAt(int id, float start, const QString& name)
{
    // The bytes a dropped spin() is expected to become: the given id, start and name, a length of
    // 70 from its frames, and the same frames and marker.
    return group(id, start, start + 70, name, {act(1, 30), act(2, 40)}, "analysisRecoup");
}

// The motion panel's "CopyData": int32 count, then length-prefixed frame records.
QByteArray copyData(int count, const QList<QByteArray>& records)
{
    // The count is written apart from the records so rows can make it disagree with them, such as
    // 3 over two records, 0, or a negative count.
    QByteArray out = i32(count);
    for (const QByteArray& r : records)
        out += i32(r.size()) + r;
    return out;
}

// A pose of n motors, ids from 1.
Pose motors(int n)
{
    // Motor i gets the value 90 + i, so a pose of 16 motors runs from 91 to 106.
    Pose p;
    for (int i = 1; i <= n; ++i)
        p << qMakePair(i, 90 + i);
    return p;
}

// Undo gives back `before` and redo `after`, byte for byte.
void checkUndoRedo(LayerRig& rig, const QByteArray& before, const QByteArray& after)
{
    // Exactly one undo entry means the operation was recorded as a single step; processEvents lets
    // any posted events run before the bytes are compared.
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    QCOMPARE(undo->getUndoListSize(), 1);
    QVERIFY(undo->executeUndoOperation());
    QCoreApplication::processEvents();
    QCOMPARE(rig.motionBytes(), before);
    QVERIFY(undo->executeRedoOperation());
    QCoreApplication::processEvents();
    QCOMPARE(rig.motionBytes(), after);
}

// Forgets what the rig's set-up pushed to the panels.
void forgetPushes(LayerRig& rig)
{
    // The rig's set-up already pushes a selection to both panels, so these lists are cleared
    // before a refused operation to make the emptiness checks in checkUntouched meaningful.
    rig.layout.shown.clear();
    rig.music.shown.clear();
}

// Nothing changed, nothing was recorded and nothing pushed since forgetPushes.
void checkUntouched(LayerRig& rig, const QByteArray& before)
{
    // Together the checks cover the bytes, the undo list, the manager's modified flag and both
    // panels, so an operation that changed only one of them still fails.
    QCOMPARE(rig.motionBytes(), before);
    QCOMPARE(VEXUndoRedoManager::getInstance()->getUndoListSize(), 0);
    QVERIFY(!rig.manager->IUILayerManager_GetModifiedState());
    QVERIFY(rig.layout.shown.isEmpty());
    QVERIFY(rig.music.shown.isEmpty());
}

// Answers the template-name dialog: types the name and presses OK or Cancel.
struct NameAnswer
{
    // The name written into lineEditBlockName before a button is clicked.
    QString typed;
    // true clicks btnOK, false clicks btnCancel.
    bool accept = true;
    // How many times a dialog was answered; saveAsTemplate expects exactly one.
    int calls = 0;

    void install()
    {
        // The callback captures this, so the NameAnswer must outlive every dialog it answers;
        // cleanup removes the callback after each test for that reason.
        CModalRunner::setDialogAnswer([this](QDialog& dialog) {
            ++calls;
            dialog.findChild<QLineEdit*>(QStringLiteral("lineEditBlockName"))->setText(typed);
            dialog.findChild<QPushButton*>(accept ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))->click();
            return dialog.result();
        });
    }
};

} // namespace

class TestLayerClipboard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copyAndPasteGroup_data();
    void copyAndPasteGroup();
    void pasteWithoutCopy_data();
    void pasteWithoutCopy();
    void damagedBytesInsertNothing_data();
    void damagedBytesInsertNothing();
    void pasteFramesAsNewGroup_data();
    void pasteFramesAsNewGroup();
    void pasteFramesRefused_data();
    void pasteFramesRefused();
    void saveAsTemplate_data();
    void saveAsTemplate();
    void dropTemplate_data();
    void dropTemplate();
    void dropWhilePlayingIsIgnored();
};

// Each test starts with an empty undo list and message-box log, and the custom template folder is
// deleted so the files a row lists in existing are the only ones there.
void TestLayerClipboard::init()
{
    VEXUndoRedoManager::getInstance()->clearAllList();
    CMessageBox::clearShown();
    QCoreApplication::processEvents();
    QDir(CConfigs::getLocalCusTemplateDir()).removeRecursively();
}

// Removes the name answer, whose captured NameAnswer was a local of the finished test.
void TestLayerClipboard::cleanup()
{
    CModalRunner::setDialogAnswer({});
}

// Start layer: Wave [0, 100) id 1, Jump [100, 250) id 2, Bow [400, 500) id 3; each row copies the
// group under copyAt.
void TestLayerClipboard::copyAndPasteGroup_data()
{
    QTest::addColumn<int>("copyAt");
    QTest::addColumn<int>("pasteAt");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("cells");
    // The copy of Jump [100, 250) is 150 units long and gets the next free id, 4.
    QTest::newRow("inside a later group: it and all after it move right")
        << 150 << 450 << layer({wave(), jump(), jump(400, 550, 4), bow(550, 650)}) << 12;
    // Column 400 is Bow's start, so the copy goes where Bow was and Bow shifts by 150 to [550,
    // 650), the same result as pasting inside Bow at 450.
    QTest::newRow("at a group's start") << 150 << 400 << layer({wave(), jump(), jump(400, 550, 4), bow(550, 650)})
                                        << 12;
    // Pasting at Jump's own start puts the copy, id 4, at 100 and pushes the original Jump to
    // [250, 400) and Bow on by 150.
    QTest::newRow("onto the copied group itself")
        << 150 << 100 << layer({wave(), jump(100, 250, 4), jump(250, 400), bow(550, 650)}) << 12;
    QTest::newRow("after the last group: appended at its end")
        << 150 << 900 << layer({wave(), jump(), bow(), jump(500, 650, 4)}) << 12;
    // 300 lies in the gap after Jump, yet the copy lands at Bow's end, 500, as in a paste past the
    // last group.
    QTest::newRow("in a gap: appended at the end, not in the gap")
        << 150 << 300 << layer({wave(), jump(), bow(), jump(500, 650, 4)}) << 12;
    // Copying at 450 takes Bow; pasted at 0 inside Wave, the copy keeps analysis and every group
    // after it moves by Bow's 100 units.
    QTest::newRow("kind marker travels with the copy")
        << 450 << 0
        << layer({group(4, 0, 100, "Bow", {act(1, 100)}, "analysis"), wave(100, 200), jump(200, 350), bow(500, 600)})
        << 11;
}

// Copying must leave the bytes and the modified flag alone; only the paste changes bytes, selects
// the new group 4, shows its frame 0 on both panels and records one undo step.
void TestLayerClipboard::copyAndPasteGroup()
{
    QFETCH(int, copyAt);
    QFETCH(int, pasteAt);
    QFETCH(QByteArray, after);
    QFETCH(int, cells);
    const QByteArray before = layer({wave(), jump(), bow()});
    LayerRig rig(before);
    rig.layer()->ILayerOptionHandler_SetSelectGroupBlock(copyAt);
    rig.layer()->ILayerOptionHandler_CopyGroup();
    QCOMPARE(rig.motionBytes(), before); // copying changes nothing
    QVERIFY(!rig.manager->IUILayerManager_GetModifiedState());

    rig.layer()->ILayerOptionHandler_PasteGroup(pasteAt);
    QCOMPARE(rig.motionBytes(), after);
    QCOMPARE(rig.manager->GetCellCount(), cells);
    QCOMPARE(rig.layer()->GetSelectGroupBlock(), 4);
    QCOMPARE(rig.layout.shown.last(), qMakePair(4, 0));
    QCOMPARE(rig.music.shown.last(), qMakePair(4, 0));
    QVERIFY(rig.manager->IUILayerManager_GetModifiedState());
    checkUndoRedo(rig, before, after);

    // The copy stays: a second paste appends another one with a fresh id.
    VEXUndoRedoManager::getInstance()->clearAllList();
    QVERIFY(rig.layer()->onPasteMotionBlock(100000));
    QCOMPARE(rig.model()->GetFinalBlockData()->GetID(), 5);
}

// copyAt -1 skips the copy step; 300 lies past Jump's end in this two-group layer, so that copy
// finds no selected group.
void TestLayerClipboard::pasteWithoutCopy_data()
{
    QTest::addColumn<int>("copyAt");
    QTest::addColumn<QByteArray>("clipboard"); // put in place of the layer's own copy
    QTest::newRow("nothing copied") << -1 << QByteArray();
    QTest::newRow("copy with nothing selected") << 300 << QByteArray();
    // A leading int32 layer tag precedes the group record, the shape the damaged-bytes test builds
    // with ACTION_LAYER_MOTION; here the tag is a different one.
    QTest::newRow("a copy of the music layer") << -1 << i32(4) + jump();
}

void TestLayerClipboard::pasteWithoutCopy()
{
    QFETCH(int, copyAt);
    QFETCH(QByteArray, clipboard);
    const QByteArray before = layer({wave(), jump()});
    LayerRig rig(before);
    forgetPushes(rig);
    if (copyAt >= 0) {
        rig.layer()->ILayerOptionHandler_SetSelectGroupBlock(copyAt);
        rig.layer()->onCopyMotionBlock();
    }
    // Bytes set here replace whatever the copy step stored under the layer's own group MIME type.
    if (!clipboard.isEmpty())
        rig.layer()->groupClipboard()->setData(CUILayerCommonImpl::groupClipboardMimeType(), clipboard);
    // onPasteMotionBlock returns true in every row even though nothing is inserted.
    QVERIFY(rig.layer()->onPasteMotionBlock(50));
    // No group, but the paste still counts as an edit: modified, and an (empty) undo step.
    QCOMPARE(rig.motionBytes(), before);
    QVERIFY(rig.manager->IUILayerManager_GetModifiedState());
    QCOMPARE(VEXUndoRedoManager::getInstance()->getUndoListSize(), 1);
    QVERIFY(rig.layout.shown.isEmpty());
}

void TestLayerClipboard::damagedBytesInsertNothing_data()
{
    QTest::addColumn<QByteArray>("groupBytes");
    QTest::addColumn<int>("column");
    // Three corruptions are written into copies of a good record: at offset 0, at 4+4+4+4+60 = 76,
    // and at 80 just after it, the fields the row names give.
    const QByteArray good = spin();
    QByteArray lyingLength = good;
    writeI32(lyingLength, 0, good.size() + 8);
    QByteArray hugeFrameCount = good;
    writeI32(hugeFrameCount, 4 + 4 + 4 + 4 + 60, 0x7fffffff);
    QByteArray negativeFrameLength = good;
    writeI32(negativeFrameLength, 4 + 4 + 4 + 4 + 60 + 4, -100);
    const struct { const char* name; QByteArray bytes; } damaged[] = {
        {"three bytes", QByteArray("\x10\0\0", 3)},
        {"cut short", good.left(good.size() - 5)},
        {"trailing bytes", good + "xyz"},
        {"length field lies", lyingLength},
        {"huge frame count", hugeFrameCount},
        {"negative frame length", negativeFrameLength},
    };
    // Each damaged form is tried at 150, inside Jump, and at 900, after the last group, the
    // insert-before and append cases seen in the paste rows.
    for (const auto& d : damaged) {
        QTest::newRow(qPrintable(QStringLiteral("%1, inside a group").arg(QLatin1String(d.name)))) << d.bytes << 150;
        QTest::newRow(qPrintable(QStringLiteral("%1, after the last group").arg(QLatin1String(d.name)))) << d.bytes
                                                                                                         << 900;
    }
}

// Each half builds a fresh rig: the first drops the bytes through TreeToView, the second pastes
// them from the group clipboard behind the motion-layer tag, and both must leave the layer exactly
// as it was.
void TestLayerClipboard::damagedBytesInsertNothing()
{
    QFETCH(QByteArray, groupBytes);
    QFETCH(int, column);
    const QByteArray before = layer({wave(), jump()});
    {
        LayerRig rig(before);
        forgetPushes(rig);
        // A copy is handed over by raw pointer and size so the original stays available to compare
        // against.
        QByteArray dropped = groupBytes;
        rig.layer()->TreeToView(dropped.data(), dropped.size(), column, QStringLiteral("Spin"));
        QCOMPARE(dropped, groupBytes); // the bytes stay the caller's, unread beyond their end
        checkUntouched(rig, before);
    }
    {
        LayerRig rig(before);
        forgetPushes(rig);
        rig.layer()->groupClipboard()->setData(CUILayerCommonImpl::groupClipboardMimeType(),
                                               i32(ACTION_LAYER_MOTION) + groupBytes);
        rig.layer()->ILayerOptionHandler_PasteGroup(column);
        checkUntouched(rig, before);
    }
}

// Start layer for most rows: Wave [0, 100) and Jump [100, 250); the new group goes after the last
// group at 250, and its length is the copied frames' sum, 60 + 40 = 100, giving [250, 350).
void TestLayerClipboard::pasteFramesAsNewGroup_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("clipboard");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("cells");
    const QByteArray two = layer({wave(), jump()});
    // The new group: the next free id and description, the kind marker "motion", frames
    // numbered from 1 in the copied order, run and all times as copied.
    QTest::newRow("two frames after the last group")
        << two << copyData(2, {move(9, 60, 10), move(4, 40, 20)})
        << layer({wave(), jump(), group(3, 250, 350, "Group1", {move(1, 60, 10), move(2, 40, 20)}, "motion")}) << 9;
    // With no groups the pasted frame starts at 0 and becomes group 1 spanning its 70 units.
    QTest::newRow("empty layer")
        << layer({}) << copyData(1, {move(5, 70, 30)}) << layer({group(1, 0, 70, "Group1", {move(1, 70, 30)}, "motion")})
        << 6;
    // The count says 3 but only two whole records follow, then a lone int32 99; the two whole
    // records are pasted and the rest is not.
    QTest::newRow("a count past the whole records pastes those")
        << two << copyData(3, {move(9, 60, 10), move(4, 40, 20)}) + i32(99)
        << layer({wave(), jump(), group(3, 250, 350, "Group1", {move(1, 60, 10), move(2, 40, 20)}, "motion")}) << 9;
    const QByteArray p0 = frame(1, 10, 20, "P", {});
    const QByteArray p16 = frame(1, 10, 20, "P", motors(16));
    const QByteArray p20 = frame(1, 10, 20, "P", motors(20));
    // Three frames of 20 units give [250, 310); each pose is kept whatever its motor count, the
    // empty one included.
    QTest::newRow("poses of 0, 16 and 20 motors are kept")
        << two << copyData(3, {p0, p16, p20})
        << layer({wave(), jump(),
                  group(3, 250, 310, "Group1",
                        {frame(1, 10, 20, "P", {}), frame(2, 10, 20, "P", motors(16)), frame(3, 10, 20, "P", motors(20))},
                        "motion")})
        << 9;
}

// The motion panel's frame clipboard points at this test's QMimeData under the CopyData format, so
// the mime data must stay alive until the paste returns.
void TestLayerClipboard::pasteFramesAsNewGroup()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, clipboard);
    QFETCH(QByteArray, after);
    QFETCH(int, cells);
    QMimeData frames;
    frames.setData(QStringLiteral("CopyData"), clipboard);
    LayerRig rig(before);
    rig.motion.frameClipboard = &frames;
    rig.layer()->pasteActionFrameToNewGroup();
    QCOMPARE(rig.motionBytes(), after);
    QCOMPARE(rig.manager->GetCellCount(), cells);
    // The new group is the model's final block, and that id must also be selected and shown at
    // frame 0.
    const int newId = rig.model()->GetFinalBlockData()->GetID();
    QCOMPARE(rig.layer()->GetSelectGroupBlock(), newId);
    QCOMPARE(rig.layout.shown.last(), qMakePair(newId, 0));
    QVERIFY(rig.manager->IUILayerManager_GetModifiedState());
    checkUndoRedo(rig, before, after);
}

void TestLayerClipboard::pasteFramesRefused_data()
{
    QTest::addColumn<bool>("hasClipboard");
    QTest::addColumn<QByteArray>("clipboard");
    // Built from a good act frame so that only the rewritten length differs from a record the
    // paste accepts.
    QByteArray badFrame = act(1, 30);
    writeI32(badFrame, 0, badFrame.size() - 4); // the record's own length lies
    QTest::newRow("no clipboard") << false << QByteArray();
    // A clipboard whose CopyData entry is empty.
    QTest::newRow("nothing copied") << true << QByteArray();
    QTest::newRow("N = 0") << true << copyData(0, {});
    // A count of 0 refuses the paste even when a whole record follows it.
    QTest::newRow("N = 0 with records behind it") << true << copyData(0, {act(1, 30)});
    QTest::newRow("negative N") << true << copyData(-3, {act(1, 30)});
    // Two bytes cannot hold the int32 count.
    QTest::newRow("count field cut short") << true << QByteArray("\x01\0", 2);
    // The record's length prefix says 500, more than the bytes behind it.
    QTest::newRow("first record not whole") << true << i32(1) + i32(500) + act(1, 30);
    // One bad record refuses the whole paste, the good record before it included.
    QTest::newRow("a damaged record among good ones") << true << copyData(2, {act(1, 30), badFrame});
}

void TestLayerClipboard::pasteFramesRefused()
{
    QFETCH(bool, hasClipboard);
    QFETCH(QByteArray, clipboard);
    QMimeData frames;
    frames.setData(QStringLiteral("CopyData"), clipboard);
    const QByteArray before = layer({wave(), jump()});
    LayerRig rig(before);
    forgetPushes(rig);
    // false gives the panel a null clipboard pointer; every row must leave the layer untouched.
    rig.motion.frameClipboard = hasClipboard ? &frames : nullptr;
    rig.layer()->pasteActionFrameToNewGroup();
    checkUntouched(rig, before);
}

// saved is the record the tree should receive, the last selected group; names are checked against
// the reserved name case-sensitively (Motion passes, motion is refused) but against existing files
// case-insensitively (kICK.TPL blocks Kick, while Kick2.tpl and Kic.tpl do not).
void TestLayerClipboard::saveAsTemplate_data()
{
    QTest::addColumn<Columns>("select");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("existing"); // files already in the custom folder
    QTest::addColumn<bool>("treeAccepts");
    QTest::addColumn<QByteArray>("saved");     // the record handed to the tree, empty: none
    QTest::addColumn<QString>("warning");
    const QString none;
    QTest::newRow("saved") << Columns{50} << "Kick" << true << QStringList{} << true << wave() << none;
    QTest::newRow("several selected: the last selected group")
        << Columns{150, 50} << "Kick" << true << QStringList{} << true << wave() << none;
    QTest::newRow("reserved name differs in case: accepted")
        << Columns{150} << "Motion" << true << QStringList{} << true << jump() << none;
    QTest::newRow("another name's file exists") << Columns{50} << "Kick" << true << QStringList{"Kick2.tpl", "Kic.tpl"}
                                                << true << wave() << none;
    QTest::newRow("cancel") << Columns{50} << "Kick" << false << QStringList{} << true << QByteArray() << none;
    QTest::newRow("empty name") << Columns{50} << "" << true << QStringList{} << true << QByteArray()
                                << "The name of the block cant not be empty!";
    QTest::newRow("reserved name") << Columns{50} << "motion" << true << QStringList{} << true << QByteArray()
                                   << "Can't name the new block as motion.abc!";
    QTest::newRow("exists in another letter case")
        << Columns{50} << "Kick" << true << QStringList{"kICK.TPL"} << true << QByteArray()
        << "The specified block name is existed!";
    QTest::newRow("a path is not a name") << Columns{50} << "../Kick" << true << QStringList{} << true << QByteArray()
                                          << "The name of the block is not a valid template name!";
    QTest::newRow("a hidden file name") << Columns{50} << ".Kick" << true << QStringList{} << true << QByteArray()
                                        << "The name of the block is not a valid template name!";
    QTest::newRow("a control character") << Columns{50} << "Ki\tck" << true << QStringList{} << true << QByteArray()
                                         << "The name of the block is not a valid template name!";
    // When the tree refuses, the record has still been handed to it, and a warning follows.
    QTest::newRow("the tree fails to save") << Columns{50} << "Kick" << true << QStringList{} << false << wave()
                                            << "The template could not be saved!";
}

// The listed files are written first with spin bytes; the file count is compared at the end to
// show the layer itself writes nothing into the folder.
void TestLayerClipboard::saveAsTemplate()
{
    QFETCH(Columns, select);
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QStringList, existing);
    QFETCH(bool, treeAccepts);
    QFETCH(QByteArray, saved);
    QFETCH(QString, warning);
    const QString folder = CConfigs::getLocalCusTemplateDir();
    QVERIFY(QDir().mkpath(folder));
    for (const QString& name : existing)
        QVERIFY(NelvoTest::writeFile(QDir(folder).filePath(name), spin()));

    const QByteArray before = layer({wave(), jump()});
    LayerRig rig(before);
    forgetPushes(rig);
    RecordingTree tree;
    tree.result = treeAccepts;
    rig.layer()->SetTreeView(&tree);
    // SetSelectGroupBlock is called once per column so several groups end up selected, the later
    // column last.
    for (int column : select)
        rig.layer()->SetSelectGroupBlock(column);
    // answer lives until this method returns, past the one synchronous dialog; cleanup then
    // removes its callback.
    NameAnswer answer{typed, accept};
    answer.install();
    rig.layer()->onSaveMotionBlockToTemplate();

    // The dialog is asked once in every row, including the rows whose name is then refused.
    QCOMPARE(answer.calls, 1);
    // tree.records and tree.added stay empty when the name is refused or the dialog is cancelled.
    QCOMPARE(tree.records, saved.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{saved});
    QCOMPARE(tree.added, saved.isEmpty() ? QStringList{} : QStringList{typed});
    if (warning.isEmpty()) {
        QVERIFY(CMessageBox::shown().isEmpty());
    } else {
        QCOMPARE(CMessageBox::shown().size(), 1);
        QCOMPARE(CMessageBox::lastShown().text, warning);
        QCOMPARE(CMessageBox::lastShown().title, QString());
        QCOMPARE(CMessageBox::lastShown().icon, QMessageBox::Warning);
    }
    // Saving a template is no edit of the project, and the refused names leave the folder.
    checkUntouched(rig, before);
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name).size(), existing.size());
}

// Start layer two is Wave [0, 100) and Jump [100, 250); for frameShown, at 150 the template goes
// in at Jump's start 100, so the column sits 50 into it, past the first frame's 30 units, giving
// frame 1; at 40 in an empty layer it is frame 1 again.
void TestLayerClipboard::dropTemplate_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("frameShown"); // frame index under the column, 0 when none
    QTest::addColumn<int>("cells");
    const QByteArray two = layer({wave(), jump()});
    const QString cut30 = QString(30, QLatin1Char('s'));
    // The template's length is its frames' (70); its marker and frames are kept.
    QTest::newRow("inside a group: in front of it")
        << two << 150 << "Spin" << layer({wave(), spinAt(3, 100, "Spin"), jump(170, 320)}) << 1 << 9;
    // At column 0 the template takes Wave's place, Wave and Jump move on by 70 units, and the
    // column hits frame 0.
    QTest::newRow("at the first group's start")
        << two << 0 << "Spin" << layer({spinAt(3, 0, "Spin"), wave(70, 170), jump(170, 320)}) << 0 << 9;
    QTest::newRow("after the last group")
        << two << 900 << "Spin" << layer({wave(), jump(), spinAt(3, 250, "Spin")}) << 0 << 9;
    // 120 lies in the gap between Wave and Jump, yet the template is appended at Jump's end, 300.
    QTest::newRow("in a gap: after the last group")
        << layer({wave(), jump(150, 300)}) << 120 << "Spin"
        << layer({wave(), jump(150, 300), spinAt(3, 300, "Spin")}) << 0 << 9;
    QTest::newRow("empty layer") << layer({}) << 40 << "Spin" << layer({spinAt(1, 0, "Spin")}) << 1 << 6;
    // The 40-character name comes out as its first 30 characters.
    QTest::newRow("a name longer than 30 units is cut")
        << two << 900 << QString(40, QLatin1Char('s')) << layer({wave(), jump(), spinAt(3, 250, cut30)}) << 0 << 9;
}

// The new id is read as the model's count because in every row the inserted group's id equals the
// number of groups afterwards: 3 after two groups, 1 in an empty layer.
void TestLayerClipboard::dropTemplate()
{
    QFETCH(QByteArray, before);
    QFETCH(int, column);
    QFETCH(QString, name);
    QFETCH(QByteArray, after);
    QFETCH(int, frameShown);
    QFETCH(int, cells);
    LayerRig rig(before);
    QByteArray bytes = spin();
    rig.layer()->TreeToView(bytes.data(), bytes.size(), column, name);
    QCOMPARE(rig.motionBytes(), after);
    QCOMPARE(rig.manager->GetCellCount(), cells);
    const int newId = rig.model()->GetCount();
    QCOMPARE(rig.layer()->GetSelectGroupBlock(), newId);
    QCOMPARE(rig.layout.shown.last(), qMakePair(newId, frameShown));
    QCOMPARE(rig.music.shown.last(), qMakePair(newId, frameShown));
    QVERIFY(rig.manager->IUILayerManager_GetModifiedState());
    QCOMPARE(bytes, spin()); // the dropped bytes are the timeline's and stay as they were
    checkUndoRedo(rig, before, after);
}

// SetLayerMenuState(true) marks the layer as playing; a drop then changes nothing and records no
// undo step, and the same bytes go in front of Jump once the state is reset.
void TestLayerClipboard::dropWhilePlayingIsIgnored()
{
    const QByteArray before = layer({wave(), jump()});
    LayerRig rig(before);
    forgetPushes(rig);
    rig.layer()->SetLayerMenuState(true); // what the layer manager does while the layer plays
    QByteArray bytes = spin();
    rig.layer()->TreeToView(bytes.data(), bytes.size(), 150, QStringLiteral("Spin"));
    checkUntouched(rig, before);

    // Once the run ends, the same drop goes in.
    rig.layer()->SetLayerMenuState(false);
    rig.layer()->TreeToView(bytes.data(), bytes.size(), 150, QStringLiteral("Spin"));
    QCOMPARE(rig.motionBytes(), layer({wave(), spinAt(3, 100, "Spin"), jump(170, 320)}));
}

NELVO_TEST_MAIN(TestLayerClipboard)
#include "tst_layerclipboard.moc"
