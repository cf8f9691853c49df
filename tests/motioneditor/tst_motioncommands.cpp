// The motion panel's frame and group commands, run against the real motion layer inside a
// real layer manager: add, insert, split insert (halves and warnings), delete (markers,
// the row selected afterwards, an emptied group), modify as one undo step, a frame of the
// shown pose as a new group, the enabling of the two context menus, and the refusal of
// every editing command while a playback reads the data.
#include "NelvoTest.h"

#include "ActionBlockDataManager.h"
#include "CConfigs.h"
#include "CMessageBox.h"
#include "COptionsMotionWidget.h"
#include "IUILayerManager.h"
#include "LayerTestDoubles.h"
#include "LayerTypes.h"
#include "CModalRunner.h"
#include "PlaybackDoubles.h"
#include "UILayerManager.h"
#include "UIMotionLayer.h"
#include "Util.h"
#include "VEXBase.h"
#include "VEXUndoRedoManager.h"
#include "wqObserver.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QWindow>

using PlaybackDoubles::Angles;
using PlaybackDoubles::anglesOf;
using PlaybackDoubles::poseBytes;

namespace {

constexpr int Motors = 16;

Angles anglesFrom(int first)
{
    Angles angles;
    for (int k = 0; k < Motors; ++k)
        angles << (first + k) % 181;
    return angles;
}

const Angles ViewAngles = anglesFrom(140);

void writeRobotModel()
{
    QByteArray xml = "<Robot>";
    for (int id = 1; id <= Motors; ++id)
        xml += QStringLiteral("<Motor><ID>%1</ID><InitAngle>90</InitAngle></Motor>").arg(id).toUtf8();
    xml += "</Robot>";
    QVERIFY(NelvoTest::writeFile(CConfigs::getLocalRobotPath(QStringLiteral("Nelvix.xml")), xml));
}

void setName(CActionBlockData* frame, const QString& name)
{
    ushort units[CActionBlockData::DescriptionBytes / 2] = {};
    QStringToWCHAR(units, name);
    frame->SetDescription(units);
}

QByteArray marker(const CActionBlockGroupManager* group)
{
    char* data = nullptr;
    int length = 0;
    group->GetExtBlockData(&data, length);
    const QByteArray out(data, length);
    delete[] data;
    return out;
}

Angles framePose(const CActionBlockData* frame)
{
    char* data = nullptr;
    int length = 0;
    frame->GetExtBlockData(&data, length);
    const QByteArray pose(data, length);
    delete[] data;
    return anglesOf(pose);
}

QList<int> frameIds(const CActionBlockGroupManager* group)
{
    QList<int> ids;
    for (const CActionBlockData* frame : group->GetAllBlockData())
        ids << frame->GetID();
    return ids;
}

int undoSize()
{
    return VEXUndoRedoManager::getInstance()->getUndoListSize();
}

// The robot view: shows a settable pose of 16 servos.
class PoseView : public PlaybackDoubles::RecordingView
{
public:
    PoseView() { setPose(poseBytes(ViewAngles)); }
    int GetModelMotorCount() override { return Motors; }
};

// A playback that never ends until released: the manager reports playback running.
class RunningPlayer : public IGroupDataPlay
{
public:
    bool Connect(ILayerUI*, int, int, IGroupDataPlayEvent*) override { return true; }
    void ReleaseConnection() override { delete this; }
    void StartPlay(CActionBlockGroupManager*, IVEXRobot3DView*) override {}
    void StartBlockPlay(CActionBlockData*, IVEXRobot3DView*) override {}
    void PausePlay() override {}
    void StopPlay() override {}
    void SetCurrentPos(int, int, int) override {}
    bool IsPlaying() override { return true; }
};

// The layer layout's part that matters here: the motion layer's pushes reach its panel.
class PanelHost : public IUILayerManager_Event, public ILayerTabLabel
{
public:
    void LayerUIEvent_SelectChanger(int, int) override {}
    void LayerUIEvent_AddLayerControl(int) override {}
    void LayerUIEvent_SetLayOptionHandler(ILayerOptionHandler* h) override { handler = h; }
    void LayerUIEvent_SetMusicLayerSourceHandler(ILayerOptionHandler*, int, void*, int, int) override {}
    void LayerUIEvent_SetScaleValue(int) override {}
    void LayerUIEvent_DeleteMusciFile(ILayerOptionHandler*) override {}
    void LayerUIEvent_SetActionBlockDataManager(CActionBlockDataManager* m, int g, int f) override
    {
        if (handler)
            handler->SetActionBlockDataManager(m, g, f);
    }
    void LayerUIEvent_UpdateScrollBar() override {}
    void LayerUIEvent_SetScrollBarPos(int) override {}
    void LayerUIEvent_OnDeletOptionHandler(ILayerOptionHandler* h) override
    {
        if (handler == h)
            handler = nullptr;
    }
    void LayerDebugStop(int) override {}
    void EnablePlay(int, bool) override {}
    ILayerOptionHandler* LayerUIEvent_GetOptionHandler() override { return handler; }
    void setTabWidgetTabName(QWidget*, const QString&) override {}
    void setTabWidgetTabToolTip(QWidget*, const QString&) override {}

    ILayerOptionHandler* handler = nullptr;
};

// A layer manager with its real motion layer and panel, and a model of two groups:
// group 1 "Wave" [0, 60) with frames 1..4 and group 2 "Bow" [60, 100) with frames 1..2.
// Scale 10 ms per unit; the timeline cursor stands at 100 (no music panel).
struct Rig
{
    Rig()
    {
        writeRobotModel();
        CMessageBox::clearShown();
        CreateUILayerManager(&manager);
        manager->Connect(nullptr, &host);
        manager->Set3DRobotViewInterface(&view);
        manager->SetData(nullptr, 0);
        // A music panel whose timeline cursor the test sets.
        manager->DeleteActionLayer(ACTION_LAYER_MUSIC);
        ILayerUI* music = new LayerTestDoubles::WithRecordingPanel<CUIMusicLayer>(&musicLog);
        music->SetLayerManager(manager);
        music->Connect(manager->GetWidget());
        manager->AddActionLayer(music);
        layer = static_cast<CUIMotionLayer*>(manager->FindLayer(ACTION_LAYER_MOTION));
        model = layer->GetActionBlockDataManager();
        panel = static_cast<COptionsMotionWidget*>(layer->GetOptionHandler());
        table = panel->findChild<QTableWidget*>(QStringLiteral("twActionList"));
        list = panel->findChild<QListWidget*>(QStringLiteral("m_ListActionGroup"));
        field = panel->findChild<QLineEdit*>(QStringLiteral("leBeatValue"));
        addGroup(1, 0, {{20, 20, anglesFrom(10)}, {10, 15, anglesFrom(20)}, {10, 10, anglesFrom(30)},
                        {15, 15, anglesFrom(40)}});
        addGroup(2, 60, {{20, 20, anglesFrom(50)}, {20, 20, anglesFrom(60)}});
    }
    ~Rig()
    {
        manager->ReleaseConnection();
        g_IsUpdateUIByData = false;
        g_IsModifyGroup = false;
        CModalRunner::setMenuAnswer({});
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void addGroup(int id, float start, const QVector<PlaybackDoubles::FrameData>& frames)
    {
        CActionBlockGroupManager* group = PlaybackDoubles::newGroup(id, start, frames);
        for (int i = 0; i < group->GetActionCount(); ++i)
            group->GetAt(i)->SetID(i + 1);
        group->SetExtBlockData("motion", 6);
        model->AddBlockData(group);
    }
    CActionBlockGroupManager* group(int id) const { return model->FindBlockData(id); }
    // The user picks the group on the timeline: the layer selects it and the panel shows it.
    void pick(int groupId, int frameIndex = -1)
    {
        layer->ILayerOptionHandler_SetSelectGroupBlock(int(group(groupId)->GetStartTime()) + 1);
        g_IsModifyGroup = true;
        g_IsUpdateUIByData = true;
        panel->SetActionBlockDataManager(model, groupId, frameIndex);
        g_IsUpdateUIByData = false;
    }
    void selectRows(const QList<int>& rows, int current)
    {
        table->clearSelection();
        if (current >= 0)
            table->setCurrentCell(current, 1, QItemSelectionModel::NoUpdate);
        for (int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    int selectedRow() const
    {
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1 - rows.size();
    }
    QPushButton* button(const char* name) const { return panel->findChild<QPushButton*>(QLatin1String(name)); }
    void setPlaybackRunning() { static_cast<CUILayerManager*>(manager)->setGroupDataPlayer(new RunningPlayer); }

    PanelHost host;
    PoseView view;
    LayerTestDoubles::PanelLog musicLog; // cursor at column 100
    IUILayerManager* manager = nullptr;
    CUIMotionLayer* layer = nullptr;
    CActionBlockDataManager* model = nullptr;
    COptionsMotionWidget* panel = nullptr;
    QTableWidget* table = nullptr;
    QListWidget* list = nullptr;
    QLineEdit* field = nullptr;
};

// Records the texts and enabled states of the next menu, and dismisses it.
struct MenuCapture
{
    MenuCapture()
    {
        CModalRunner::setMenuAnswer([this](QMenu& menu) -> QAction* {
            ++opened;
            items.clear();
            for (QAction* action : menu.actions())
                items << QStringLiteral("%1=%2").arg(action->text()).arg(action->isEnabled());
            return nullptr;
        });
    }
    int opened = 0;
    QStringList items;
};

void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestMotionCommands : public QObject
{
    Q_OBJECT
private slots:
    void addFrame_data();
    void addFrame();
    void addFrameToNewGroupAndLastGroup();
    void insertBeforeCurrentRow_data();
    void insertBeforeCurrentRow();
    void splitInsert_data();
    void splitInsert();
    void deleteFrames_data();
    void deleteFrames();
    void deleteEveryFrameRemovesThatGroup();
    void modifyGivesSelectedRowsThePoseInOneStep();
    void frameOfPoseAsNewGroup();
    void pasteFramesToEnd();
    void pasteFramesToEndWithoutGroup();
    void frameTableMenu_data();
    void frameTableMenu();
    void groupMenu();
    void commandsRefusedWhilePlaying_data();
    void commandsRefusedWhilePlaying();
};

// Add to the shown group: the frame's time from the time field (at least 10 ms, the
// layer's choice while the field is disabled), the shown pose, a new selected row.
void TestMotionCommands::addFrame_data()
{
    QTest::addColumn<bool>("fieldEnabled");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("units");
    QTest::newRow("200 ms") << true << "200" << 20.0f;
    QTest::newRow("5 ms counts as 10") << true << "5" << 1.0f;
    QTest::newRow("no number counts as 10") << true << "abc" << 1.0f;
    // The layer's choice: from the group's end (60) to the cursor (100).
    QTest::newRow("disabled: the layer chooses") << false << "200" << 40.0f;
    QTest::newRow("450 ms") << true << "450" << 45.0f;
}

void TestMotionCommands::addFrame()
{
    QFETCH(bool, fieldEnabled);
    QFETCH(QString, text);
    QFETCH(float, units);
    Rig rig;
    rig.pick(1);
    rig.field->setEnabled(fieldEnabled);
    rig.field->setText(text);
    const int before = undoSize();

    QTest::mouseClick(rig.button("pbAdd"), Qt::LeftButton);

    const CActionBlockGroupManager* wave = rig.group(1);
    QCOMPARE(wave->GetActionCount(), 5);
    const CActionBlockData* added = wave->GetAt(4);
    QCOMPARE(added->GetAllTime(), units);
    QCOMPARE(added->GetRunTime(), units);
    QCOMPARE(framePose(added), ViewAngles);
    QCOMPARE(wave->GetEndTime(), 60 + units);
    QCOMPARE(rig.group(2)->GetStartTime(), 60 + units); // the next group follows
    QCOMPARE(rig.table->rowCount(), 5);
    QCOMPARE(rig.selectedRow(), 4);
    QCOMPARE(rig.table->item(4, 0)->text(), QString::number(ViewAngles[0]));
    QCOMPARE(undoSize(), before + 1);
}

void TestMotionCommands::addFrameToNewGroupAndLastGroup()
{
    Rig rig;
    // No group shown: a new group after the last one, at the cursor (100).
    g_IsUpdateUIByData = true;
    rig.panel->SetActionBlockDataManager(rig.model, -1, -1);
    g_IsUpdateUIByData = false;
    rig.panel->createFrameInNewBlock();
    QCOMPARE(rig.model->GetCount(), 3);
    const CActionBlockGroupManager* made = rig.model->GetAt(2);
    QCOMPARE(made->GetStartTime(), 100.0f);
    QCOMPARE(made->GetEndTime(), 120.0f);
    QCOMPARE(marker(made), QByteArray("motion"));
    QCOMPARE(framePose(made->GetAt(0)), ViewAngles);
    QCOMPARE(rig.list->count(), 3);

    // Add to the last group from the timeline's menu: the panel shows it at its new frame.
    rig.panel->addFrameToPreMotionBlock();
    QCOMPARE(made->GetActionCount(), 2);
    QCOMPARE(rig.table->rowCount(), 2);
    QCOMPARE(rig.selectedRow(), 1);
    QVERIFY(rig.list->item(2)->isSelected());

    // A view without a pose adds nothing and records nothing.
    rig.view.setPose(QByteArray());
    const int before = undoSize();
    rig.panel->createFrameInNewBlock();
    rig.panel->addFrameToPreMotionBlock();
    QCOMPARE(rig.model->GetCount(), 3);
    QCOMPARE(made->GetActionCount(), 2);
    QCOMPARE(undoSize(), before);
}

void TestMotionCommands::insertBeforeCurrentRow_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("row 3") << 3 << QList<int>{1, 2, 3, 5, 4};
    QTest::newRow("row 0") << 0 << QList<int>{5, 1, 2, 3, 4};
    QTest::newRow("no current row") << -1 << QList<int>{1, 2, 3, 4};
}

void TestMotionCommands::insertBeforeCurrentRow()
{
    QFETCH(int, current);
    QFETCH(QList<int>, ids);
    Rig rig;
    rig.pick(1);
    rig.field->setText(QStringLiteral("300"));
    rig.selectRows({}, current);
    const int before = undoSize();

    rig.panel->insertMotionFrame();

    const CActionBlockGroupManager* wave = rig.group(1);
    QCOMPARE(frameIds(wave), ids);
    if (current < 0) {
        QCOMPARE(undoSize(), before);
        return;
    }
    const CActionBlockData* inserted = wave->FindBlockData(5);
    QCOMPARE(inserted->GetAllTime(), 30.0f);
    QCOMPARE(framePose(inserted), ViewAngles);
    QCOMPARE(wave->GetEndTime(), 90.0f);
    QCOMPARE(rig.group(2)->GetStartTime(), 90.0f);
    QCOMPARE(rig.table->rowCount(), 5);
    QCOMPARE(rig.selectedRow(), current); // the new frame
    QCOMPARE(rig.table->item(current, 0)->text(), QString::number(ViewAngles[0]));
    QCOMPARE(undoSize(), before + 1);
}

// Split insert of the frame in row 1: halves of at least 200 ms, the second half taking
// the shown pose, and the group's marker turned into an analysis.
void TestMotionCommands::splitInsert_data()
{
    QTest::addColumn<float>("run");
    QTest::addColumn<float>("all");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("400/400 ms") << 40.0f << 40.0f << QByteArray("motion") << "" << QByteArray("analysis");
    QTest::newRow("run 300 of 400 ms") << 30.0f << 40.0f << QByteArray("motion")
                                       << "Average Run Time can't less than 200 ms!" << QByteArray("motion");
    QTest::newRow("all 390 ms") << 39.0f << 39.0f << QByteArray("motion")
                                << "Average All Time can't less than 200 ms!" << QByteArray("motion");
    QTest::newRow("12-byte marker") << 40.0f << 50.0f << QByteArray("motionRecoup") << ""
                                    << QByteArray("analysisRecoup");
    QTest::newRow("14-byte marker") << 40.0f << 40.0f << QByteArray("analysisRecoup") << ""
                                    << QByteArray("analysisRecoup");
    QTest::newRow("music marker") << 40.0f << 40.0f << QByteArray("music") << "" << QByteArray("analysis");
}

void TestMotionCommands::splitInsert()
{
    QFETCH(float, run);
    QFETCH(float, all);
    QFETCH(QByteArray, before);
    QFETCH(QString, warning);
    QFETCH(QByteArray, after);
    Rig rig;
    CActionBlockGroupManager* wave = rig.group(1);
    wave->GetAt(1)->SetRunTime(run);
    wave->GetAt(1)->SetAllTime(all);
    wave->RecalculateTime();
    rig.group(2)->SetStartTime(wave->GetEndTime());
    rig.group(2)->RecalculateTime();
    wave->SetExtBlockData(before.constData(), before.size());
    const float end = wave->GetEndTime();
    rig.pick(1);
    rig.selectRows({}, 1);
    const int steps = undoSize();

    QTest::mouseClick(rig.button("pbInsertSplit"), Qt::LeftButton);

    QCOMPARE(marker(wave), after);
    QCOMPARE(wave->GetEndTime(), end);
    QCOMPARE(rig.group(2)->GetStartTime(), end);
    if (!warning.isEmpty()) {
        QCOMPARE(CMessageBox::lastShown().text, warning);
        QCOMPARE(frameIds(wave), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(wave->GetAt(1)->GetRunTime(), run);
        QCOMPARE(undoSize(), steps);
        return;
    }
    QVERIFY(CMessageBox::shown().isEmpty());
    QCOMPARE(frameIds(wave), (QList<int>{1, 2, 5, 3, 4}));
    for (int index : {1, 2}) {
        QCOMPARE(wave->GetAt(index)->GetRunTime(), run / 2);
        QCOMPARE(wave->GetAt(index)->GetAllTime(), all / 2);
    }
    QCOMPARE(framePose(wave->GetAt(1)), anglesFrom(20));
    QCOMPARE(framePose(wave->GetAt(2)), ViewAngles);
    QCOMPARE(rig.selectedRow(), 2);
    QCOMPARE(undoSize(), steps + 1);
}

// Delete of fully selected rows: frames gone, later groups moved up, the marker set by the
// rule of the remaining frames, the frame after the deleted ones selected.
void TestMotionCommands::deleteFrames_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("recoupName"); // name given to frame 4
    QTest::addColumn<QList<int>>("remaining");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("row 1") << QList<int>{1} << QByteArray("motion") << "" << QList<int>{1, 3, 4} << 1
                           << QByteArray("motion");
    QTest::newRow("rows 0 and 1") << QList<int>{0, 1} << QByteArray("motion") << "" << QList<int>{3, 4} << 0
                                  << QByteArray("motion");
    // The panel selects nothing; only the layer's choice stays (frame 1 of the group
    // now under the cursor).
    QTest::newRow("last row") << QList<int>{3} << QByteArray("motion") << "" << QList<int>{1, 2, 3}
                              << 1 << QByteArray("motion");
    QTest::newRow("12-byte marker") << QList<int>{1} << QByteArray("motionRecoup") << "" << QList<int>{1, 3, 4}
                                    << 1 << QByteArray("motion");
    QTest::newRow("analysisRecoup") << QList<int>{2} << QByteArray("analysisRecoup") << ""
                                    << QList<int>{1, 2, 4} << 2 << QByteArray("analysis");
    QTest::newRow("a Recoup frame keeps it") << QList<int>{2} << QByteArray("analysisRecoup") << "rEcOuP"
                                             << QList<int>{1, 2, 4} << 2 << QByteArray("analysisRecoup");
    QTest::newRow("only one cell: nothing") << QList<int>{} << QByteArray("motion") << ""
                                            << QList<int>{1, 2, 3, 4} << -1 << QByteArray("motion");
}

void TestMotionCommands::deleteFrames()
{
    QFETCH(QList<int>, rows);
    QFETCH(QByteArray, before);
    QFETCH(QString, recoupName);
    QFETCH(QList<int>, remaining);
    QFETCH(int, selected);
    QFETCH(QByteArray, after);
    Rig rig;
    CActionBlockGroupManager* wave = rig.group(1);
    wave->SetExtBlockData(before.constData(), before.size());
    if (!recoupName.isEmpty())
        setName(wave->FindBlockData(4), recoupName);
    // The layer's answer selects the frame index under the cursor (0 while nothing moved).
    rig.musicLog.selectedColumn = 70;
    rig.pick(1);
    rig.selectRows(rows, rows.isEmpty() ? 1 : rows.first());
    if (rows.isEmpty())
        rig.table->setCurrentCell(1, 3); // a single cell is not a row
    float removed = 0;
    for (int row : rows)
        removed += wave->GetAt(row)->GetAllTime();

    rig.panel->deleteMotionFrame();

    QCOMPARE(frameIds(wave), remaining);
    QCOMPARE(marker(wave), after);
    QCOMPARE(wave->GetEndTime(), 60 - removed);
    QCOMPARE(rig.group(2)->GetStartTime(), 60 - removed);
    QCOMPARE(rig.table->rowCount(), remaining.size());
    if (!rows.isEmpty())
        QCOMPARE(rig.selectedRow(), selected);
}

// Deleting every frame of the shown group removes that group, also when the layer's
// selection has meanwhile gone to another group (as a playback leaves it).
void TestMotionCommands::deleteEveryFrameRemovesThatGroup()
{
    Rig rig;
    rig.pick(1);
    rig.layer->ILayerOptionHandler_SetSelectGroupBlock(70); // the layer now selects group 2
    rig.selectRows({0, 1, 2, 3}, 0);
    const int before = undoSize();

    rig.panel->deleteMotionFrame();

    QCOMPARE(rig.model->GetCount(), 1);
    QVERIFY(!rig.group(1));
    QVERIFY(rig.group(2));
    // The emptied group had no length left to close.
    QCOMPARE(rig.group(2)->GetStartTime(), 60.0f);
    QCOMPARE(rig.group(2)->GetActionCount(), 2);
    QCOMPARE(rig.list->count(), 1);
    QCOMPARE(undoSize(), before + 1);
    // The panel goes on with the group that followed.
    rig.selectRows({0}, 0);
    rig.panel->deleteMotionFrame();
    QCOMPARE(frameIds(rig.group(2)), QList<int>{2});
}

void TestMotionCommands::modifyGivesSelectedRowsThePoseInOneStep()
{
    Rig rig;
    rig.pick(1);
    rig.selectRows({0, 2, 3}, 0);
    const int before = undoSize();

    QTest::mouseClick(rig.button("pbModify"), Qt::LeftButton);

    const CActionBlockGroupManager* wave = rig.group(1);
    for (int index : {0, 2, 3}) {
        QCOMPARE(framePose(wave->GetAt(index)), ViewAngles);
        QCOMPARE(rig.table->item(index, 5)->text(), QString::number(ViewAngles[5]));
    }
    QCOMPARE(framePose(wave->GetAt(1)), anglesFrom(20));
    QCOMPARE(rig.table->item(1, 0)->text(), QString::number(anglesFrom(20)[0]));
    // Times are untouched; the time cells keep their text.
    QCOMPARE(wave->GetEndTime(), 60.0f);
    QCOMPARE(rig.table->item(0, Motors)->text(), QStringLiteral("200"));
    QCOMPARE(undoSize(), before + 1);

    // Undo brings the old poses back.
    VEXUndoRedoManager::getInstance()->executeUndoOperation();
    deliverPosted();
    QCOMPARE(framePose(rig.layer->GetActionBlockDataManager()->FindBlockData(1)->GetAt(0)), anglesFrom(10));
}

// Command 18 of the timeline: a frame of the shown pose, with the time field's time, goes
// in as a new group before the group under the column.
void TestMotionCommands::frameOfPoseAsNewGroup()
{
    Rig rig;
    rig.pick(2);
    rig.field->setText(QStringLiteral("250"));
    const int before = undoSize();
    rig.layer->DoMenuCommand(CUIMotionLayer::CmdInsertPoseGroup, 70);
    QCOMPARE(rig.model->GetCount(), 3);
    const CActionBlockGroupManager* made = rig.model->GetAt(1);
    QCOMPARE(made->GetStartTime(), 60.0f);
    QCOMPARE(made->GetEndTime(), 85.0f);
    QCOMPARE(framePose(made->GetAt(0)), ViewAngles);
    QCOMPARE(rig.group(2)->GetStartTime(), 85.0f);
    QCOMPARE(undoSize(), before + 1);
}

// Copied frames pasted at the end of the shown group: in copied order, with their poses and
// times, as one undo step; the table gets their rows and the last one is selected.
void TestMotionCommands::pasteFramesToEnd()
{
    Rig rig;
    rig.pick(1);
    rig.selectRows({0, 2}, 0);
    rig.panel->copyMotionFrame();
    rig.pick(2);
    const int before = undoSize();

    rig.panel->onMotionFramePasteToEnd();

    const CActionBlockGroupManager* bow = rig.group(2);
    QCOMPARE(bow->GetActionCount(), 4);
    QCOMPARE(framePose(bow->GetAt(2)), anglesFrom(10));
    QCOMPARE(framePose(bow->GetAt(3)), anglesFrom(30));
    QCOMPARE(bow->GetAt(2)->GetAllTime(), 20.0f);
    QCOMPARE(bow->GetAt(3)->GetAllTime(), 10.0f);
    QCOMPARE(bow->GetEndTime(), 130.0f);
    QCOMPARE(QSet<int>({bow->GetAt(0)->GetID(), bow->GetAt(1)->GetID(), bow->GetAt(2)->GetID(),
                        bow->GetAt(3)->GetID()}).size(), 4); // numbered anew
    QCOMPARE(rig.table->rowCount(), 4);
    QCOMPARE(rig.table->item(2, 0)->text(), QString::number(anglesFrom(10)[0]));
    QCOMPARE(rig.table->item(3, 0)->text(), QString::number(anglesFrom(30)[0]));
    QCOMPARE(rig.selectedRow(), 3);
    QCOMPARE(undoSize(), before + 1);

    VEXUndoRedoManager::getInstance()->executeUndoOperation();
    deliverPosted();
    QCOMPARE(rig.layer->GetActionBlockDataManager()->FindBlockData(2)->GetActionCount(), 2);
}

// With no group shown each frame goes to the layer as a new group; nothing copied, or a
// running playback, pastes nothing and records nothing.
void TestMotionCommands::pasteFramesToEndWithoutGroup()
{
    Rig rig;
    const int before = undoSize();
    rig.panel->onMotionFramePasteToEnd(); // nothing copied yet
    QCOMPARE(undoSize(), before);

    rig.pick(1);
    rig.selectRows({1}, 1);
    rig.panel->copyMotionFrame();
    rig.setPlaybackRunning();
    rig.panel->onMotionFramePasteToEnd();
    QCOMPARE(rig.group(1)->GetActionCount(), 4);
    QCOMPARE(undoSize(), before);
    static_cast<CUILayerManager*>(rig.manager)->setGroupDataPlayer(nullptr);

    g_IsUpdateUIByData = true;
    rig.panel->SetActionBlockDataManager(rig.model, -1, -1);
    g_IsUpdateUIByData = false;
    rig.panel->onMotionFramePasteToEnd();
    QCOMPARE(rig.model->GetCount(), 3);
    const CActionBlockGroupManager* made = rig.model->GetAt(2);
    QCOMPARE(made->GetStartTime(), 100.0f);
    QCOMPARE(marker(made), QByteArray("motion"));
    QCOMPARE(made->GetActionCount(), 1);
    QCOMPARE(framePose(made->GetAt(0)), anglesFrom(20));
    QCOMPARE(undoSize(), before + 1);
}

// The frame table menu from the row header: Copy, Paste, Delete, enabled only for a fully
// selected current row and never while a playback runs; Paste only after a copy.
void TestMotionCommands::frameTableMenu_data()
{
    QTest::addColumn<bool>("fullRow");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<int>("playing"); // 0 none, 1 motion message, 2 group play
    QTest::addColumn<QStringList>("items");
    QTest::newRow("full row") << true << false << 0 << QStringList{"Copy=1", "Paste=0", "Delete=1"};
    QTest::newRow("full row, copied") << true << true << 0 << QStringList{"Copy=1", "Paste=1", "Delete=1"};
    QTest::newRow("single cell") << false << true << 0 << QStringList{"Copy=0", "Paste=0", "Delete=0"};
    QTest::newRow("motion playing") << true << true << 1 << QStringList{"Copy=0", "Paste=0", "Delete=0"};
    QTest::newRow("group playing") << true << true << 2 << QStringList{"Copy=0", "Paste=0", "Delete=0"};
}

void TestMotionCommands::frameTableMenu()
{
    QFETCH(bool, fullRow);
    QFETCH(bool, copied);
    QFETCH(int, playing);
    QFETCH(QStringList, items);
    Rig rig;
    rig.pick(1);
    rig.selectRows({1}, 1);
    if (copied)
        rig.panel->copyMotionFrame();
    if (!fullRow)
        rig.table->setCurrentCell(1, 2);
    if (playing == 1) {
        wqLib::NotifyObservers(NOTIFY_MSG_PLAY_MOTION, 0, 0, ePlayStatusPlaying);
        deliverPosted();
    } else if (playing == 2) {
        rig.setPlaybackRunning();
    }
    MenuCapture menu;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2));
    QCoreApplication::sendEvent(rig.table->verticalHeader(), &event);
    QCOMPARE(menu.opened, 1);
    QCOMPARE(menu.items, items);
    if (playing == 1) {
        wqLib::NotifyObservers(NOTIFY_MSG_PLAY_MOTION, 0, 0, ePlayStatusStop);
        deliverPosted();
    }
}

// The group menu opens on a right press in the group list: Delete, Modify group name,
// Copy, Paste, all disabled while a playback runs; its commands act on the pressed group.
void TestMotionCommands::groupMenu()
{
    Rig rig;
    QWidget host;
    host.resize(900, 500);
    rig.panel->setParent(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    rig.pick(1);
    auto rightPress = [&](int row) {
        const QPoint p = rig.list->viewport()->mapTo(
            &host, rig.list->visualItemRect(rig.list->item(row)).center());
        QTest::mousePress(host.windowHandle(), Qt::RightButton, Qt::NoModifier, p);
        QCoreApplication::processEvents(); // the queued press runs while the button is held
        QTest::mouseRelease(host.windowHandle(), Qt::RightButton, Qt::NoModifier, p);
        QCoreApplication::processEvents();
    };
    auto choose = [](const QString& text) {
        CModalRunner::setMenuAnswer([text](QMenu& menu) -> QAction* {
            for (QAction* action : menu.actions())
                if (action->text() == text)
                    return action;
            return nullptr;
        });
    };
    {
        MenuCapture menu;
        rightPress(1);
        QCOMPARE(menu.opened, 1);
        QCOMPARE(menu.items, (QStringList{"Delete=1", "Modify group name=1", "Copy=1", "Paste=1"}));
    }

    // Copy group 1, paste it before group 1: the copy [0, 60), the rest moved right.
    choose(QStringLiteral("Copy"));
    rightPress(0);
    choose(QStringLiteral("Paste"));
    rightPress(0);
    QCOMPARE(rig.model->GetCount(), 3);
    QCOMPARE(rig.model->GetAt(0)->GetEndTime(), 60.0f);
    QCOMPARE(rig.model->GetAt(1)->GetStartTime(), 60.0f);
    QCOMPARE(rig.group(2)->GetStartTime(), 120.0f);
    QCOMPARE(rig.list->count(), 3);

    // Delete the last group: one undo step, the list follows.
    const int before = undoSize();
    choose(QStringLiteral("Delete"));
    rightPress(2);
    QCOMPARE(rig.model->GetCount(), 2);
    QVERIFY(!rig.group(2));
    QCOMPARE(rig.list->count(), 2);
    QCOMPARE(undoSize(), before + 1);
    QVERIFY(rig.button("pbModify")->isEnabled());

    rig.setPlaybackRunning();
    {
        MenuCapture menu;
        rightPress(0);
        QCOMPARE(menu.opened, 1);
        QCOMPARE(menu.items, (QStringList{"Delete=0", "Modify group name=0", "Copy=0", "Paste=0"}));
    }
    rig.panel->setParent(nullptr);
}

// While a playback reads the data, every command that changes frames or groups leaves
// them alone, from the panel and from the timeline's menu alike.
void TestMotionCommands::commandsRefusedWhilePlaying_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("how"); // 1 motion message, 2 group play
    for (const char* command : {"add", "insert", "split", "delete", "modify", "paste", "new group",
                                "group delete", "group paste"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, motion play").arg(command))) << command << 1;
        QTest::newRow(qPrintable(QStringLiteral("%1, group play").arg(command))) << command << 2;
    }
    // The timeline's menu reaches the layer, which asks the layer manager.
    for (const char* command : {"menu 1", "menu 2", "menu 3", "menu 6", "menu 7", "menu 8", "menu 10",
                                "menu 11", "menu 13", "menu 14", "menu 15", "menu 18"})
        QTest::newRow(qPrintable(QStringLiteral("%1, group play").arg(command))) << command << 2;
}

void TestMotionCommands::commandsRefusedWhilePlaying()
{
    QFETCH(QString, command);
    QFETCH(int, how);
    Rig rig;
    rig.pick(1);
    rig.list->setCurrentRow(0);
    rig.selectRows({1}, 1);
    rig.panel->copyMotionFrame();
    rig.layer->DoMenuCommand(CUIMotionLayer::CmdCopyGroup, 10);
    rig.layer->ILayerOptionHandler_SetSelectGroupBlock(10);
    rig.view.setPose(poseBytes(anglesFrom(170)));
    char* data = nullptr;
    int length = 0;
    rig.layer->GetData(&data, length);
    const QByteArray before(data, length);
    delete[] data;
    const int steps = undoSize();
    if (how == 1) {
        wqLib::NotifyObservers(NOTIFY_MSG_PLAY_MOTION, 0, 0, ePlayStatusPlaying);
        deliverPosted();
        QVERIFY(!rig.button("pbAdd")->isEnabled());
    } else {
        rig.setPlaybackRunning();
    }

    if (command == "add")
        rig.panel->createFrameInNewBlock(), rig.panel->addFrameToPreMotionBlock();
    else if (command == "insert")
        rig.panel->insertMotionFrame();
    else if (command == "split")
        rig.panel->splitInsertMotionFrame();
    else if (command == "delete")
        rig.panel->deleteMotionFrame();
    else if (command == "modify")
        rig.panel->modifyMotionFrame();
    else if (command == "paste")
        rig.panel->pasteMotionFrame();
    else if (command == "new group")
        rig.panel->InsertGroupByMenu(10);
    else if (command.startsWith("menu "))
        rig.layer->DoMenuCommand(command.mid(5).toUInt(), 10);
    else if (command == "group delete")
        QMetaObject::invokeMethod(rig.panel, "onGroupListDelete");
    else if (command == "group paste")
        QMetaObject::invokeMethod(rig.panel, "onGroupListPaste");

    rig.layer->GetData(&data, length);
    const QByteArray afterBytes(data, length);
    delete[] data;
    QCOMPARE(afterBytes, before);
    QCOMPARE(undoSize(), steps);
    if (how == 1) {
        wqLib::NotifyObservers(NOTIFY_MSG_PLAY_MOTION, 0, 0, ePlayStatusStop);
        deliverPosted();
    }
}

NELVO_TEST_MAIN(TestMotionCommands)
#include "tst_motioncommands.moc"
