// Group editing shared by the timeline layers, run on a real layer manager: selection,
// adding a frame to a group or as a new group, inserting a group from the menu, deleting
// the selected groups, the timeline length, the description dialog, shift-selection
// merges, laying groups end to end, group play; and undo and redo of every edit.
#include "NelvoTest.h"
#include "LayerTestDoubles.h"
#include "ProjectBytes.h"

#include "CMessageBox.h"
#include "DialogBlockDescription.h"
#include "CModalRunner.h"
#include "VEXUndoRedoManager.h"

#include <QLineEdit>
#include <QPushButton>

using namespace ProjectBytes;
using namespace LayerTestDoubles;

namespace {

using Columns = QList<int>;

// Frame helper: passes half of `all` and then `all` itself to frame, names it "A" and gives it the
// single pose entry {1, id}; act(2, 70) passes 35 and 70.
QByteArray act(int id, float all) { return frame(id, all / 2, all, QStringLiteral("A"), {{1, id}}); }

QByteArray wave(float start = 0, float end = 100)
{
    // By default group 1 spans 0-100 and its frames of 30 and 70 fill it exactly; with the
    // defaults of jump and bow, the three groups lie end to end at 0-100, 100-250 and 250-300.
    return group(1, start, end, QStringLiteral("Wave"), {act(1, 30), act(2, 70)});
}

QByteArray jump(float start = 100, float end = 250)
{
    // The default span 100-250 equals its frames, 50 + 100 = 150. Rows that pass other bounds
    // describe a group that the edit moved or stretched.
    return group(2, start, end, QStringLiteral("Jump"), {act(1, 50), act(2, 100)});
}

QByteArray bow(float start = 250, float end = 300)
{
    // The default span 250-300 holds its one frame of 50.
    return group(3, start, end, QStringLiteral("Bow"), {act(1, 50)});
}

// A new frame as a panel hands it over: no id yet, no name, no pose.
CActionBlockData* panelFrame(float all)
{
    // The frame is allocated here and handed to ILayerOptionHandler_OnAddActionBlock; no test
    // keeps a pointer to it afterwards.
    auto* f = new CActionBlockData;
    // A nonzero all time is kept as the frame's length, while zero lets the layer size the frame
    // from the selected column, as the addFrameToGroup rows show.
    f->SetRunTime(all / 4);
    f->SetAllTime(all);
    return f;
}

// How an added frame comes back in the bytes: no name and no pose entries, with `all` passed for
// both times, so panelFrame(30) is expected back as added(3, 30).
QByteArray added(int id, float all) { return frame(id, all, all, QString(), {}); }

// One undo step around an edit that records none itself, as the motion panel makes it.
class PanelStep
{
public:
    // The snapshot before the edit is taken here and the one after in the destructor, so the edit
    // must run inside the object's lifetime. The tests put it in a block of its own so that both
    // snapshots exist before any check or undo.
    explicit PanelStep(LayerRig& rig)
        : m_rig(rig)
        , m_step(VEXUndoRedoManager::getInstance()->createOperation(Constants::eOperateMotionData))
    {
        // Both snapshots pass 0 as the second argument.
        m_step->cloneDataBeforeChanged(rig.model(), 0);
    }
    ~PanelStep() { m_step->cloneDataAfterChanged(m_rig.model(), 0); }

private:
    // Kept only so that the destructor can reach the model again.
    LayerRig& m_rig;
    // Made through the undo manager singleton; nothing in this file deletes it.
    IOperation* m_step;
};

// Undo gives back `before` and redo `after`, byte for byte.
void checkUndoRedo(LayerRig& rig, const QByteArray& before, const QByteArray& after)
{
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    // Exactly one step is allowed: an edit that also recorded a step of its own inside a PanelStep
    // would make two. init empties the list before each test, so earlier tests add nothing.
    QCOMPARE(undo->getUndoListSize(), 1);
    QVERIFY(undo->executeUndoOperation());
    // Lets work queued by the undo reach the layer before its bytes are read; the same holds for
    // redo below.
    QCoreApplication::processEvents();
    QCOMPARE(rig.motionBytes(), before);
    QVERIFY(undo->executeRedoOperation());
    QCoreApplication::processEvents();
    QCOMPARE(rig.motionBytes(), after);
}

// Answers the description dialog: types `text` and presses OK or Cancel. What the dialog
// showed is kept.
struct DescriptionAnswer
{
    // accept picks the button to click, and text replaces the description field whatever the field
    // showed.
    DescriptionAnswer(const QString& typed, bool pressOk) : text(typed), accept(pressOk) {}

    QString text;
    bool accept = true;
    // Counts the dialogs answered, so a test can prove that a dialog was, or was not, opened.
    int calls = 0;
    QStringList shown; // start, end, description as displayed

    void install()
    {
        // The hook captures this, so the answer object must outlive every dialog run while it is
        // installed; cleanup removes the hook after each test.
        CModalRunner::setDialogAnswer([this](QDialog& dialog) {
            ++calls;
            // The three fields are read before anything is typed, so shown holds the dialog's own
            // values in the order start, end, description.
            for (const char* name : {"lineEditStartime", "lineEditEndTime", "lineEditDescription"})
                shown << dialog.findChild<QLineEdit*>(QLatin1String(name))->text();
            dialog.findChild<QLineEdit*>(QStringLiteral("lineEditDescription"))->setText(text);
            // The click closes the dialog and sets the result that the hook hands back.
            dialog.findChild<QPushButton*>(accept ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))->click();
            return dialog.result();
        });
    }
};

} // namespace

class TestLayerCommon : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void selectionIsEndExclusive_data();
    void selectionIsEndExclusive();
    void deleteSelectedGroups_data();
    void deleteSelectedGroups();
    void addFrameAsNewGroup_data();
    void addFrameAsNewGroup();
    void addFrameToGroup_data();
    void addFrameToGroup();
    void addFrameRefused_data();
    void addFrameRefused();
    void insertGroupFromMenu_data();
    void insertGroupFromMenu();
    void insertOutsideFramesDoesNothing_data();
    void insertOutsideFramesDoesNothing();
    void descriptionDialog_data();
    void descriptionDialog();
    void shiftSelectionMerges_data();
    void shiftSelectionMerges();
    void adjustDataLaysGroupsEndToEnd();
    void groupPlayLocksEditing();
    void insertBlankTimeMovesLaterGroups();
};

// Resets the undo manager's singleton list and the recorded message boxes, both of which outlive a
// single test, then flushes queued events so nothing from the last test lands in this one.
void TestLayerCommon::init()
{
    VEXUndoRedoManager::getInstance()->clearAllList();
    CMessageBox::clearShown();
    QCoreApplication::processEvents();
}

void TestLayerCommon::cleanup()
{
    // Removes the dialog hook, whose lambda may point at a DescriptionAnswer that lived on the
    // stack of the test that just ended.
    CModalRunner::setDialogAnswer({});
}

void TestLayerCommon::selectionIsEndExclusive_data()
{
    QTest::addColumn<Columns>("clicks");
    QTest::addColumn<int>("selected");
    // Rows use the layout built in the test: wave 0-100, jump 100-250, a gap at 250-280 and bow
    // 280-300. -1 means no group is selected.
    QTest::newRow("start of the first group") << Columns{0} << 1;
    QTest::newRow("last unit of the first group") << Columns{99} << 1;
    // A group's end is exclusive, so column 100 already belongs to jump (id 2) while 99 is still
    // in wave.
    QTest::newRow("end of a group is the next group") << Columns{100} << 2;
    // 120 selects jump; 260 falls in the gap and leaves jump selected.
    QTest::newRow("a gap keeps the old selection") << Columns{120, 260} << 2;
    // 300 is bow's end, which lies outside bow, and no group follows it.
    QTest::newRow("past the last group") << Columns{300} << -1;
    QTest::newRow("before time 0") << Columns{-5} << -1;
}

void TestLayerCommon::selectionIsEndExclusive()
{
    QFETCH(Columns, clicks);
    QFETCH(int, selected);
    // A gap from 250 to 280.
    LayerRig rig(layer({wave(), jump(), bow(280, 300)}));
    for (int column : clicks)
        rig.layer()->SetSelectGroupBlock(column);
    QCOMPARE(rig.layer()->GetSelectGroupBlock(), selected);
    // The panel's selection starts afresh: a gap leaves nothing selected.
    rig.layer()->ILayerOptionHandler_SetSelectGroupBlock(260);
    QCOMPARE(rig.layer()->GetSelectGroupBlock(), -1);
    rig.layer()->ILayerOptionHandler_SetSelectGroupBlock(clicks.value(0));
    // The panel entry point selects the one group under the column or none: the size is 1 for 99
    // or 120 and 0 for -5 or 300.
    QCOMPARE(rig.layer()->selectedGroups().size(), clicks.value(0) >= 0 && clicks.value(0) < 300 ? 1 : 0);
}

void TestLayerCommon::deleteSelectedGroups_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Columns>("select");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("selectedAfter");
    // Later groups move left to close the space of a deleted one, so jump 100-250 becomes 0-150.
    // selectedAfter is the id of the group now in the deleted one's place, or -1 when no group
    // follows.
    QTest::newRow("first of two: the second closes the gap")
        << layer({wave(), jump()}) << Columns{50} << layer({jump(0, 150)}) << 7 << 2;
    QTest::newRow("the only group") << layer({wave()}) << Columns{50} << layer({}) << 5 << -1;
    QTest::newRow("last of two") << layer({wave(), jump()}) << Columns{150} << layer({wave()}) << 6 << -1;
    // Deleting jump moves bow left by jump's 150 units, from 250-300 to 100-150, and selects bow
    // (id 3).
    QTest::newRow("middle of three")
        << layer({wave(), jump(), bow()}) << Columns{150} << layer({wave(), bow(100, 150)}) << 7 << 3;
    // Clicking 50 and then 150 leaves both wave and jump to be deleted, so bow alone remains, at
    // 0-50.
    QTest::newRow("two selected")
        << layer({wave(), jump(), bow()}) << Columns{50, 150} << layer({bow(0, 50)}) << 6 << 3;
    // With nothing selected the data stays as it was and nothing is marked modified.
    QTest::newRow("nothing selected") << layer({wave(), jump()}) << Columns{} << layer({wave(), jump()})
                                      << 10 << -1;
}

void TestLayerCommon::deleteSelectedGroups()
{
    QFETCH(QByteArray, before);
    QFETCH(Columns, select);
    QFETCH(QByteArray, after);
    QFETCH(int, cells);
    QFETCH(int, selectedAfter);
    LayerRig rig(before);
    for (int column : select)
        rig.layer()->SetSelectGroupBlock(column);
    // The call records its own undo step; no PanelStep wraps it.
    rig.layer()->ILayerOptionHandler_OnDeleteGroupBlock(true);

    QCOMPARE(rig.motionBytes(), after);
    QCOMPARE(rig.manager->GetCellCount(), cells);
    QCOMPARE(rig.layer()->GetSelectGroupBlock(), selectedAfter);
    // Modified only when a group was selected, so a delete of nothing leaves the project
    // unmodified.
    QCOMPARE(rig.manager->IUILayerManager_GetModifiedState(), !select.isEmpty());
    // Both the layout and the music panel last received the model at the new selection's first
    // frame, with -1 as the group id when nothing is selected.
    QCOMPARE(rig.layout.shown.last(), qMakePair(selectedAfter, 0));
    QCOMPARE(rig.music.shown.last(), qMakePair(selectedAfter, 0));
    // Even the nothing-selected row expects one undo step, whose undo and redo both give back the
    // same bytes.
    checkUndoRedo(rig, before, after);
}

void TestLayerCommon::addFrameAsNewGroup_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("cells");
    const QByteArray two = layer({wave(), jump(100, 300)});
    auto plus = [](const QByteArray& g) { return layer({wave(), jump(100, 300), g}); };
    // A new group starts at the end of the last group (300) and reaches the selected column, but
    // it is at least 20 units long: column 310 gives 300-320. An unnamed group is called Group1.
    QTest::newRow("just after the end: the 200 ms minimum")
        << two << 310 << "" << plus(group(3, 300, 320, "Group1", {added(1, 20)})) << 9;
    // Column 300 is the end itself, so the length would be 0 and the 20-unit minimum applies.
    QTest::newRow("at the end") << two << 300 << "" << plus(group(3, 300, 320, "Group1", {added(1, 20)})) << 9;
    // 5000 - 300 = 4700 units, which is within both limits; the typed name replaces Group1.
    QTest::newRow("far right") << two << 5000 << "Kick" << plus(group(3, 300, 5000, "Kick", {added(1, 4700)}))
                               << 55;
    // The length is cut to 60000 units, so the group ends at 300 + 60000 = 60300.
    QTest::newRow("beyond the 600000 ms maximum")
        << two << 1000000 << "" << plus(group(3, 300, 60300, "Group1", {added(1, 60000)})) << 608;
    QTest::newRow("a name longer than 30 units is cut")
        << two << 5000 << QString(40, QLatin1Char('n'))
        << plus(group(3, 300, 5000, QString(30, QLatin1Char('n')), {added(1, 4700)})) << 55;
    // On an empty layer the new group starts at 0 and gets id 1; column 50 gives a length of 50.
    QTest::newRow("empty layer") << layer({}) << 50 << "" << layer({group(1, 0, 50, "Group1", {added(1, 50)})})
                                 << 6;
}

void TestLayerCommon::addFrameAsNewGroup()
{
    QFETCH(QByteArray, before);
    QFETCH(int, column);
    QFETCH(QString, name);
    QFETCH(QByteArray, after);
    QFETCH(int, cells);
    LayerRig rig(before);
    // The layer reads the cursor column from the music panel double.
    rig.music.selectedColumn = column;
    {
        PanelStep step(rig);
        // -1 asks for a new group; the frame has no time of its own, so the column decides its
        // length.
        rig.layer()->ILayerOptionHandler_OnAddActionBlock(-1, panelFrame(0), name, true);
    }
    QCOMPARE(rig.motionBytes(), after);
    QCOMPARE(rig.manager->GetCellCount(), cells);
    // The new group is the last one in the model, and the selection and both panels must point at
    // its first frame.
    const int newId = rig.model()->GetFinalBlockData()->GetID();
    QCOMPARE(rig.layer()->GetSelectGroupBlock(), newId);
    QCOMPARE(rig.layout.shown.last(), qMakePair(newId, 0));
    QCOMPARE(rig.music.shown.last(), qMakePair(newId, 0));
    QVERIFY(rig.manager->IUILayerManager_GetModifiedState());
    checkUndoRedo(rig, before, after);
}

void TestLayerCommon::addFrameToGroup_data()
{
    QTest::addColumn<int>("groupId");
    QTest::addColumn<float>("frameTime");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("cells");
    const QByteArray wave3 = act(1, 30) + act(2, 70);
    // The frame keeps its 30 units: wave grows to 0-130 and jump moves right by 30, to 130-330.
    // The new frame gets id 3, after the group's frames 1 and 2.
    QTest::newRow("frame time kept; later groups follow")
        << 1 << 30.0f << 0
        << layer({group(1, 0, 130, "Wave", {act(1, 30), act(2, 70), added(3, 30)}), jump(130, 330)}) << 9;
    // With no time, the frame reaches from the group's end to the column, 150 - 100 = 50, and jump
    // moves 50 to 150-350.
    QTest::newRow("no time: up to the selected column")
        << 1 << 0.0f << 150
        << layer({group(1, 0, 150, "Wave", {act(1, 30), act(2, 70), added(3, 50)}), jump(150, 350)}) << 9;
    // Column 50 lies inside wave, before its end, so the 20-unit minimum applies and wave ends at
    // 120.
    QTest::newRow("no time, column inside: the minimum")
        << 1 << 0.0f << 50
        << layer({group(1, 0, 120, "Wave", {act(1, 30), act(2, 70), added(3, 20)}), jump(120, 320)}) << 9;
    // Column 100 lies inside jump (100-300), so the minimum of 20 extends jump to 320; no group
    // follows it.
    QTest::newRow("last group")
        << 2 << 0.0f << 100
        << layer({wave(), group(2, 100, 320, "Jump", {act(1, 50), act(2, 100), added(3, 20)})}) << 9;
}

void TestLayerCommon::addFrameToGroup()
{
    QFETCH(int, groupId);
    QFETCH(float, frameTime);
    QFETCH(int, column);
    QFETCH(QByteArray, after);
    QFETCH(int, cells);
    const QByteArray before = layer({wave(), jump(100, 300)});
    LayerRig rig(before);
    rig.music.selectedColumn = column;
    {
        PanelStep step(rig);
        rig.layer()->ILayerOptionHandler_OnAddActionBlock(groupId, panelFrame(frameTime), QString(), false);
    }
    QCOMPARE(rig.motionBytes(), after);
    QCOMPARE(rig.manager->GetCellCount(), cells);
    QVERIFY(rig.manager->IUILayerManager_GetModifiedState());
    checkUndoRedo(rig, before, after);
}

void TestLayerCommon::addFrameRefused_data()
{
    QTest::addColumn<int>("groupId");
    QTest::addColumn<int>("column");
    // A new group may only start at or after the last group's end, here 300, so column 200 is
    // refused.
    QTest::newRow("new group before the end of the last one") << -1 << 200;
    QTest::newRow("a group that does not exist") << 9 << 500;
}

void TestLayerCommon::addFrameRefused()
{
    QFETCH(int, groupId);
    QFETCH(int, column);
    const QByteArray before = layer({wave(), jump(100, 300)});
    LayerRig rig(before);
    rig.music.selectedColumn = column;
    // The refused frame is freed by the layer (checked by the leak sanitizer).
    rig.layer()->ILayerOptionHandler_OnAddActionBlock(groupId, panelFrame(0), QString(), true);
    // No PanelStep wraps this call, and undo is not checked, since nothing changed.
    QCOMPARE(rig.motionBytes(), before);
    // An empty cellCounts log means the music panel double was given no new cell count.
    QVERIFY(rig.music.cellCounts.isEmpty());
    QVERIFY(!rig.manager->IUILayerManager_GetModifiedState());
}

void TestLayerCommon::insertGroupFromMenu_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("selectedAfter");
    const QByteArray two = layer({wave(), jump()});
    const QByteArray inserted = added(1, 40);
    // A 40-unit group is inserted before the group under the column. It takes that group's start
    // and id 3, and every group from there on moves right by 40: jump 100-250 becomes 140-290.
    QTest::newRow("before the second group")
        << two << 120 << layer({wave(), group(3, 100, 140, "Group1", {inserted}), jump(140, 290)}) << 3;
    // Column 50 lies in wave, so the new group takes 0-40 and both sample groups move right by 40.
    QTest::newRow("before the first group")
        << two << 50 << layer({group(3, 0, 40, "Group1", {inserted}), wave(40, 140), jump(140, 290)}) << 3;
    // A group longer than its frames: the walk lays its end to its frames first.
    QTest::newRow("after a group longer than its frames")
        << layer({wave(0, 120), jump(120, 270)}) << 130
        << layer({wave(0, 100), group(3, 100, 140, "Group1", {inserted}), jump(160, 310)}) << 3;
}

void TestLayerCommon::insertGroupFromMenu()
{
    QFETCH(QByteArray, before);
    QFETCH(int, column);
    QFETCH(QByteArray, after);
    QFETCH(int, selectedAfter);
    LayerRig rig(before);
    // The menu command records its own undo step, as checkUndoRedo below expects one.
    rig.layer()->onInsertMotionBlock(column);
    // The layer passes the column on to the motion panel double exactly once.
    QCOMPARE(rig.motion.inserts, QList<int>{column});
    QCOMPARE(rig.motionBytes(), after);
    QCOMPARE(rig.layer()->GetSelectGroupBlock(), selectedAfter);
    QCOMPARE(rig.layout.shown.last(), qMakePair(selectedAfter, 0));
    QVERIFY(rig.manager->IUILayerManager_GetModifiedState());
    checkUndoRedo(rig, before, after);
}

void TestLayerCommon::insertOutsideFramesDoesNothing_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("column");
    // jump ends at 250, so column 260 lies after every group.
    QTest::newRow("past the last group") << layer({wave(), jump()}) << 260;
    // wave ends at 100 and jump starts at 150; 120 lies between them.
    QTest::newRow("in a gap") << layer({wave(), jump(150, 300)}) << 120;
    // wave spans 0-200 but its frames end at 100, so column 150 is under the group but under no
    // frame.
    QTest::newRow("in a group, past its frames") << layer({wave(0, 200)}) << 150;
}

void TestLayerCommon::insertOutsideFramesDoesNothing()
{
    QFETCH(QByteArray, before);
    QFETCH(int, column);
    LayerRig rig(before);
    rig.layer()->onInsertMotionBlock(column);
    QVERIFY(rig.motion.inserts.isEmpty());
    QCOMPARE(rig.motionBytes(), before);
    // Nothing is recorded in the undo list either, which init emptied.
    QCOMPARE(VEXUndoRedoManager::getInstance()->getUndoListSize(), 0);
    QVERIFY(!rig.manager->IUILayerManager_GetModifiedState());
}

void TestLayerCommon::descriptionDialog_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("warning");
    const QByteArray odd = layer({wave(12.34f, 100), jump(100, 250.55f)});
    // The dialog shows times ten times larger and rounded up: 12.34 gives 123.4 and then 124, and
    // 100 gives 1000. On OK the start is stored as 124 / 10 = 12.4 and the name as typed.
    QTest::newRow("times round up to whole milliseconds")
        << odd << 50 << "Hello" << true << QStringList{"124", "1000", "Wave"}
        << layer({group(1, 12.4f, 100, "Hello", {act(1, 30), act(2, 70)}), jump(100, 250.55f)}) << "";
    // jump's end of 250.55 shows as 2505.5 rounded up to 2506 and is stored as 250.6, so the bytes
    // change even though the name is typed unchanged.
    QTest::newRow("end rounds up too")
        << odd << 200 << "Jump" << true << QStringList{"1000", "2506", "Jump"}
        << layer({wave(12.34f, 100), jump(100, 250.6f)}) << "";
    // An empty description brings up one warning and leaves the data as it was.
    QTest::newRow("empty description is refused")
        << odd << 50 << "" << true << QStringList{"124", "1000", "Wave"} << odd
        << "the name of the bolck can't be empty!";
    QTest::newRow("cancel changes nothing")
        << odd << 50 << "Hello" << false << QStringList{"124", "1000", "Wave"} << odd << "";
    // No group lies under column 400: the dialog still opens once, with all three fields empty,
    // and nothing changes.
    QTest::newRow("no group under the column")
        << odd << 400 << "Hello" << true << QStringList{"", "", ""} << odd << "";
}

void TestLayerCommon::descriptionDialog()
{
    QFETCH(QByteArray, before);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, after);
    QFETCH(QString, warning);
    LayerRig rig(before);
    DescriptionAnswer answer(typed, accept);
    answer.install();
    {
        PanelStep step(rig);
        rig.layer()->ILayerOptionHandler_ModifyGroupName(column);
    }
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.shown, shown);
    QCOMPARE(rig.motionBytes(), after);
    // Modified exactly when the bytes changed, so a cancel or a refused name leaves the project
    // unmodified.
    QCOMPARE(rig.manager->IUILayerManager_GetModifiedState(), after != before);
    if (warning.isEmpty()) {
        QVERIFY(CMessageBox::shown().isEmpty());
    } else {
        QCOMPARE(CMessageBox::shown().size(), 1);
        QCOMPARE(CMessageBox::lastShown().text, warning);
        QCOMPARE(CMessageBox::lastShown().title, QString());
        QCOMPARE(CMessageBox::lastShown().icon, QMessageBox::Warning);
    }
    // The PanelStep records one step in every row, so undo and redo are checked even where the
    // bytes stay the same.
    checkUndoRedo(rig, before, after);
}

void TestLayerCommon::shiftSelectionMerges_data()
{
    QTest::addColumn<int>("click");
    QTest::addColumn<int>("shiftClick");
    QTest::addColumn<Columns>("selection");
    QTest::addColumn<QByteArray>("after");
    // The merged group: wave's frames keep ids 1 and 2, while jump's and bow's follow as 3, 4 and
    // 5 with their pose entries unchanged. The group spans from wave's start to bow's end, 0-300.
    const QByteArray all = layer({group(1, 0, 300, "Wave", {act(1, 30), act(2, 70),
                                                             frame(3, 25, 50, "A", {{1, 1}}),
                                                             frame(4, 50, 100, "A", {{1, 2}}),
                                                             frame(5, 25, 50, "A", {{1, 1}})})});
    QTest::newRow("rightwards over all three") << 50 << 260 << Columns{1, 2, 3} << all;
    // The order of the two clicks does not matter: the range covers the same groups.
    QTest::newRow("leftwards over all three") << 260 << 50 << Columns{1, 2, 3} << all;
    // Merging jump and bow: jump keeps its start at 100, takes bow's frame as id 3 and ends at
    // 300.
    QTest::newRow("the last two")
        << 150 << 260 << Columns{2, 3}
        << layer({wave(), group(2, 100, 300, "Jump", {act(1, 50), act(2, 100), frame(3, 25, 50, "A", {{1, 1}})})});
    // Both columns lie in jump, so the selection holds one group and the release merges nothing.
    QTest::newRow("inside the clicked group: no merge")
        << 150 << 160 << Columns{2} << layer({wave(), jump(), bow()});
}

void TestLayerCommon::shiftSelectionMerges()
{
    QFETCH(int, click);
    QFETCH(int, shiftClick);
    QFETCH(Columns, selection);
    QFETCH(QByteArray, after);
    const QByteArray before = layer({wave(), jump(), bow()});
    LayerRig rig(before);
    // The plain click sets the anchor; the shift-click then selects every group between the two
    // columns.
    rig.layer()->OnLButtonDown(click, QPoint(), 0);
    rig.layer()->OnLButtonDownAndShift(shiftClick);
    QCOMPARE(rig.layer()->selectedGroups(), selection);
    {
        PanelStep step(rig);
        // The merge happens on the release, inside its own PanelStep.
        rig.layer()->OnLButtonUpAndShift();
    }
    QCOMPARE(rig.motionBytes(), after);
    // Modified only when at least two groups were merged.
    QCOMPARE(rig.manager->IUILayerManager_GetModifiedState(), selection.size() > 1);
    checkUndoRedo(rig, before, after);
}

void TestLayerCommon::adjustDataLaysGroupsEndToEnd()
{
    LayerRig rig(layer({wave(10, 110), jump(200, 360)}));
    // AdjustData packs the groups from 0, end to end, and sets each span to the sum of its frames:
    // wave 10-110 becomes 0-100 and jump 200-360 becomes 100-250.
    rig.layer()->AdjustData();
    QCOMPARE(rig.motionBytes(), layer({wave(0, 100), jump(100, 250)}));
}

void TestLayerCommon::groupPlayLocksEditing()
{
    LayerRig rig(layer({wave(), jump()}));
    rig.layer()->onPlaySelectMotionBlock(); // nothing selected: nothing plays
    QVERIFY(!rig.layer()->ILayerOptionHandler_IsPlaying());
    QVERIFY(rig.motion.controlStates.isEmpty());

    // Column 150 selects jump.
    rig.layer()->SetSelectGroupBlock(150);
    rig.layer()->onPlaySelectMotionBlock();
    QVERIFY(rig.layer()->ILayerOptionHandler_IsPlaying());
    QVERIFY(rig.layer()->isMenuLocked());
    QVERIFY(!rig.motion.controlStates.isEmpty());
    // The last control state sent to the motion panel double disables type 1 while the group
    // plays.
    QCOMPARE(rig.motion.controlStates.last(), qMakePair(false, 1));

    // No description edits while a group plays.
    DescriptionAnswer answer(QStringLiteral("Hello"), true);
    answer.install();
    // A double click at 50, over wave, would otherwise open the description dialog.
    rig.layer()->OnLButtonDBClick(50);
    QCOMPARE(answer.calls, 0);

    // Cancel releases the menu lock as well as the playing flag.
    rig.layer()->onCancelPlayMotionBlock();
    QVERIFY(!rig.layer()->ILayerOptionHandler_IsPlaying());
    QVERIFY(!rig.layer()->isMenuLocked());

    rig.layer()->onPlaySelectMotionBlock();
    // A stop report from the motion layer, here with status 3, ends the play and enables type 1
    // again.
    rig.layer()->PlayEvent_OnDebugStop(ACTION_LAYER_MOTION, 3);
    QVERIFY(!rig.layer()->ILayerOptionHandler_IsPlaying());
    QCOMPARE(rig.motion.controlStates.last(), qMakePair(true, 1));
}

void TestLayerCommon::insertBlankTimeMovesLaterGroups()
{
    LayerRig rig(layer({wave(), jump()}));
    rig.layer()->InsertBlankTime(0); // nothing selected
    QCOMPARE(rig.motionBytes(), layer({wave(), jump()}));
    rig.layer()->SetSelectGroupBlock(50);
    // With wave selected, the blank time goes in at wave's start, and wave and every later group
    // move right by one unit.
    rig.layer()->InsertBlankTime(0);
    QCOMPARE(rig.motionBytes(), layer({wave(1, 101), jump(101, 251)}));
    QCOMPARE(rig.manager->GetCellCount(), 8);
}

NELVO_TEST_MAIN(TestLayerCommon)
#include "tst_layercommon.moc"
