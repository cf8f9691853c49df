// The motion option panel: group list and frame table against robot models of other sizes,
// cell editing and its limits, previews from the row header, the united simulation
// buttons and the playback messages they send, the music strip, the undo of the time
// field, and the frame clipboard with damaged data.
#include "NelvoTest.h"

#include "ActionBlockDataManager.h"
#include "CConfigs.h"
#include "CModalRunner.h"
#include "COptionsMotionWidget.h"
#include "IUILayerManager.h"
#include "IVEXRobot3DView.h"
#include "LayerTypes.h"
#include "MotionFrameClipboard.h"
#include "Util.h"
#include "VEXBase.h"
#include "VEXUndoRedoManager.h"
#include "wqObserver.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>

#include <memory>
#include <thread>

namespace {

QByteArray i32(int v)
{
    // Values are written as 4-byte little-endian integers, the unit from which both poses and
    // clipboard records are built here.
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, reinterpret_cast<uchar*>(b.data()));
    return b;
}

int readI32(const char* p)
{
    // p must point at no fewer than 4 readable bytes.
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(p));
}

// A pose of n motors with ids 1..n and angles firstAngle, firstAngle + 1, ...
QByteArray poseBytes(int n, int firstAngle = 30)
{
    // A pose is an int32 total length (counting itself) followed by n pairs of int32 id and angle.
    // For example, n = 2 with firstAngle 30 gives length 20 and the pairs (1, 30) and (2, 31).
    QByteArray body;
    for (int k = 0; k < n; ++k)
        body += i32(k + 1) + i32(firstAngle + k);
    return i32(4 + body.size()) + body;
}

QList<int> poseAngles(const CActionBlockData* frame)
{
    char* data = nullptr;
    int length = 0;
    frame->GetExtBlockData(&data, length);
    QList<int> angles;
    // The leading length is skipped and the angle is read from the second int of each 8-byte pair.
    // A trailing partial pair is ignored, and a null buffer gives an empty list.
    for (int offset = 4; data && offset + 8 <= length; offset += 8)
        angles << readI32(data + offset + 4);
    delete[] data;
    return angles;
}

void writeRobotModel(int motors)
{
    // The model file is removed first, so a model written by an earlier row cannot linger into the
    // next.
    const QString path = CConfigs::getLocalRobotPath(QStringLiteral("Nelvix.xml"));
    QFile::remove(path);
    // With 0 motors no model file exists, and columnsAndHeaders expects only the two time columns.
    if (motors == 0)
        return;
    QByteArray xml = "<Robot>";
    for (int id = 1; id <= motors; ++id)
        xml += QStringLiteral("<Motor><ID>%1</ID><InitAngle>90</InitAngle></Motor>").arg(id).toUtf8();
    xml += "</Robot>";
    QVERIFY(NelvoTest::writeFile(path, xml));
}

// Run and all times are stored in units. At the layer's scale of 10, 20 units are shown as 200 ms.
CActionBlockData* makeFrame(int id, float run, float all, const QByteArray& pose)
{
    auto* frame = new CActionBlockData;
    frame->SetID(id);
    frame->SetRunTime(run);
    frame->SetAllTime(all);
    frame->SetExtBlockData(pose.constData(), pose.size());
    return frame;
}

CActionBlockGroupManager* makeGroup(int id, const QString& name, float start,
                                    const QList<CActionBlockData*>& frames)
{
    auto* group = new CActionBlockGroupManager;
    group->SetID(id);
    // The buffer is zeroed so that the name converted into it is terminated.
    ushort description[CActionBlockGroupManager::DescriptionBytes / 2] = {};
    QStringToWCHAR(description, name);
    group->SetDescription(description);
    group->SetStartTime(start);
    for (CActionBlockData* frame : frames)
        group->AddBlockData(frame);
    // RecalculateTime derives the group's times from its frames, so it has to come after every
    // frame is added.
    group->RecalculateTime();
    group->SetExtBlockData("motion", 6);
    return group;
}

QList<int> frameIds(const CActionBlockGroupManager* group)
{
    QList<int> ids;
    for (const CActionBlockData* frame : group->GetAllBlockData())
        ids << frame->GetID();
    return ids;
}

// The motion layer's side, answering group changes as the layer does.
class FakeLayer : public ILayerOptionHandler_Event
{
public:
    void ILayerOptionHandler_OnAddActionBlock(int, CActionBlockData* frame, QString, bool) override
    {
        // The layer side takes ownership of the frame it is given, so the fake deletes it.
        delete frame;
    }
    void ILayerOptionHandler_OnSelectGroupManageChange(int groupId, int n) override
    {
        calls << QStringLiteral("selectGroup %1 %2").arg(groupId).arg(n);
    }
    void ILayerOptionHandler_OnSelectActionManageChange(int groupId, int row) override
    {
        calls << QStringLiteral("selectFrame %1 %2").arg(groupId).arg(row);
    }
    void ILayerOptionHandler_OnActionBlockDataChange(int groupId, int frameId, float delta) override
    {
        calls << QStringLiteral("frameChanged %1 %2 %3").arg(groupId).arg(frameId).arg(double(delta));
    }
    // Like the layer, this recalculates the group's times and pushes the model back to the panel
    // with the group's last frame selected, which rebuilds the table. A missing model or unknown
    // group is only recorded.
    void ILayerOptionHandler_OnGroupManagerChange(int groupId, float delta, bool update) override
    {
        calls << QStringLiteral("groupChanged %1 %2 %3").arg(groupId).arg(double(delta)).arg(update);
        CActionBlockGroupManager* group = model ? model->FindBlockData(groupId) : nullptr;
        if (!group)
            return;
        group->RecalculateTime();
        panel->SetActionBlockDataManager(model, groupId, group->GetActionCount() - 1);
    }
    // The scale that turns units into shown milliseconds: 20 units at 10 show as "200".
    int ILayerOptionHandler_GetScaleValue() override { return scale; }
    void ILayerOptionHandler_SetScaleValue(int value) override { scale = value; }
    void ILayerOptionHandler_OnDeleteGroupBlock(bool) override {}
    void ILayerOptionHandler_OnDataBlockPlaying(CActionBlockData* frame) override
    {
        calls << QStringLiteral("playFrame %1").arg(frame->GetID());
    }
    void ILayerOptionHandler_ModifyGroupName(int) override {}
    void ILayerOptionHandler_CopyGroup() override {}
    void ILayerOptionHandler_PasteGroup(int) override {}
    void ILayerOptionHandler_SetSelectGroupBlock(int) override {}
    void ILayerOptionHandler_SetModifiedState(bool modified) override
    {
        calls << QStringLiteral("modified %1").arg(modified);
    }
    void ILayerOptionHandler_InsertGroupByMenu(CActionBlockData* frame, int) override { delete frame; }
    void ILayerOptionHanlder_UnitedSimulation() override { calls << QStringLiteral("united"); }
    void ILayerOptionHanlder_PauseUnitedSimulation() override { calls << QStringLiteral("pause"); }
    void ILayerOptionHanlder_StopUnitedSimulation() override { calls << QStringLiteral("stop"); }
    void ILayerOptionHandler_HasMotionData(bool hasData) override
    {
        calls << QStringLiteral("hasData %1").arg(hasData);
    }
    bool ILayerOptionHandler_IsPlaying() override { return false; }
    void ILayerOptionHandler_SetMusicModifiedState(bool) override {}
    bool ILayerOptionHandler_GetMusicModifiedState() override { return false; }
    IUILayerManager* ILayerOptionHandler_GetLayerManager() override { return nullptr; }
    // Tests set this to tell the panel what is playing. With ePlayTypeMusic, the first play press
    // stops with "STOP 1" instead of "STOP 0".
    int ILayerOptionHandler_GetPlayType() override { return playType; }

    QStringList callsStartingWith(const QString& prefix) const
    {
        QStringList out;
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }

    COptionsMotionWidget* panel = nullptr;
    // Both the panel and the model are set by PanelFixture after Connect, so groupChanged can
    // answer the way the layer does.
    CActionBlockDataManager* model = nullptr;
    int scale = 10;
    int playType = ePlayTypeNone;
    QStringList calls;
};

// Records the poses the panel shows.
class FakeRobotView : public IVEXRobot3DView
{
public:
    bool Connect(QWidget*, IVEXRobot3DViewEvent*) override { return true; }
    void ReleaseConnection() override {}
    VEXRobot3DContainerWidget* GetContainerWidget() override { return nullptr; }
    // No pose is offered: the out parameters come back null and 0.
    void GetCurrentPose(char** pose, int* len) override
    {
        *pose = nullptr;
        *len = 0;
    }
    void ShowPose(const char* pose, int len, int timeMs) override
    {
        // Each shown pose and its time are recorded, so rowHeaderPreviewAndPlay can check both the
        // bytes and the time of 0.
        shown << QByteArray(pose, len);
        shownTimes << timeMs;
    }
    int GetModelMotorCount() override { return 16; }
    void MoveToPoseTimed(const char*, int, int, int) override {}
    void MoveToPose(const char*, int, int) override {}
    void SetPlayingState(bool) override {}
    void EnableInteraction(bool) override {}

    QList<QByteArray> shown;
    QList<int> shownTimes;
};

// Records the playback messages on the observer bus, in order.
class BusRecorder : public wqLib::wqObserverBaseEx
{
public:
    BusRecorder()
    {
        // Only the stop and united messages are recorded, so the lists hold nothing but playback
        // requests.
        AddSubscribe({NOTIFY_MSG_STOP_PLAY, NOTIFY_MSG_UNITED_PLAY});
        EnableRecvNotify(1);
    }
    // Receiving is switched off before the messages list is destroyed.
    ~BusRecorder() override { EnableRecvNotify(0); }
    void OnNotify(int msg, uint, uint, long lParam) override
    {
        // Each message is recorded as its kind and its lParam, so "UNITED 3" is the united message
        // carrying 3.
        messages << QStringLiteral("%1 %2")
                        .arg(msg == NOTIFY_MSG_STOP_PLAY ? QStringLiteral("STOP") : QStringLiteral("UNITED"))
                        .arg(lParam);
    }
    QStringList messages;
};

// A panel connected to a host widget, a fake layer, a fake 3D view and a model of
// two groups: group 7 "Wave" with frames 1..3, group 9 "Bow" with frames 1..2.
struct PanelFixture
{
    // motors is the servo count written to the robot model; posePairs is the number of pairs
    // stored in each frame. framesOfOtherRobots makes them differ.
    explicit PanelFixture(int motors = 16, int posePairs = 16)
    {
        // The model is written before the panel is created and connected, since columnsAndHeaders
        // reads the column count straight after construction.
        writeRobotModel(motors);
        model.InitBlockData();
        // The frames' first angles are 30, 60 and 90 in group 7, and 100 and 120 in group 9. Frame
        // 3's 12.5 units show as 125 ms.
        model.AddBlockData(makeGroup(7, QStringLiteral("Wave"), 0,
                                     {makeFrame(1, 20, 30, poseBytes(posePairs, 30)),
                                      makeFrame(2, 25, 40, poseBytes(posePairs, 60)),
                                      makeFrame(3, 12.5f, 12.5f, poseBytes(posePairs, 90))}));
        model.AddBlockData(makeGroup(9, QStringLiteral("Bow"), 200,
                                     {makeFrame(1, 20, 20, poseBytes(posePairs, 100)),
                                      makeFrame(2, 20, 20, poseBytes(posePairs, 120))}));
        host.setLayout(new QVBoxLayout);
        ILayerOptionHandler* handler = nullptr;
        CreateMotionLayOptionHandler(&handler);
        // The factory hands out the interface, but the tests need the panel's own methods.
        panel = static_cast<COptionsMotionWidget*>(handler);
        panel->Connect(&host, &layer);
        panel->Set3DRobotViewInterface(&view);
        // These are set after Connect so the fake layer can push data back to this panel and
        // model.
        layer.panel = panel;
        layer.model = &model;
        // The widgets are found by object name; a renamed widget makes these null.
        table = panel->findChild<QTableWidget*>(QStringLiteral("twActionList"));
        list = panel->findChild<QListWidget*>(QStringLiteral("m_ListActionGroup"));
    }
    ~PanelFixture()
    {
        // The panel is released before the model's data. The two globals are reset because load
        // and the panel set them, and they would otherwise carry over into the next test.
        panel->ReleaseConnection();
        model.ReleaseBlockData();
        g_IsUpdateUIByData = false;
        g_IsModifyGroup = false;
    }
    // What the layer manager does after it replaced the layer's data.
    void load(int groupId = 7, int frameIndex = -1)
    {
        // Only g_IsUpdateUIByData is cleared here. loadRebuildsListAndTable expects the panel to
        // have cleared g_IsModifyGroup itself, and pushWithoutFlagsOnlySelects shows that without
        // the flags the same call only moves the selection.
        g_IsModifyGroup = true;
        g_IsUpdateUIByData = true;
        panel->SetActionBlockDataManager(&model, groupId, frameIndex);
        g_IsUpdateUIByData = false;
    }
    template <typename T>
    T* child(const char* name) { return panel->findChild<T*>(QLatin1String(name)); }
    QString cellText(int row, int column) const
    {
        // Cells that were never filled, such as servo columns past a frame's pairs, have no item
        // and read as empty text.
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QString();
    }
    CActionBlockData* frame(int groupId, int frameId) const
    {
        // Groups and frames are looked up by id, not by index. A missing id is not checked.
        return model.FindBlockData(groupId)->FindBlockData(frameId);
    }
    // Edits a cell as the user does: open the editor, type, press Return.
    void editCell(int row, int column, const QString& text)
    {
        // The host is shown so the editor opens as it would for a user.
        host.show();
        table->setCurrentCell(row, column);
        const QModelIndex index = table->model()->index(row, column);
        table->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(index));
        // If no editor opened, QVERIFY fails and returns from editCell, skipping the typing.
        QVERIFY(editor);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Deferred deletes are sent first so the closed editor is gone, and then any queued work
        // of the commit runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    void selectRows(const QList<int>& rows)
    {
        table->clearSelection();
        for (int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QWidget host;
    FakeLayer layer;
    FakeRobotView view;
    CActionBlockDataManager model;
    COptionsMotionWidget* panel = nullptr;
    QTableWidget* table = nullptr;
    QListWidget* list = nullptr;
};

int undoSize()
{
    return VEXUndoRedoManager::getInstance()->getUndoListSize();
}

void deliverPosted()
{
    // Posted events are delivered before the loop runs, which is how work queued for the GUI
    // thread is run on demand.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestOptionsMotionWidget : public QObject
{
    Q_OBJECT

private slots:
    void columnsAndHeaders_data();
    void columnsAndHeaders();
    void framesOfOtherRobots_data();
    void framesOfOtherRobots();
    void loadRebuildsListAndTable();
    void pushWithoutFlagsOnlySelects();
    void servoCellEdit_data();
    void servoCellEdit();
    void timeCellEdit_data();
    void timeCellEdit();
    void rowHeaderPreviewAndPlay();
    void groupListPress();
    void groupListTapsHandledTogether_data();
    void groupListTapsHandledTogether();
    void playButtons_data();
    void playButtons();
    void stopPlayMessage_data();
    void stopPlayMessage();
    void controlStates_data();
    void controlStates();
    void musicStrip();
    void reportsFromPlaybackThread();
    void musicTimeText_data();
    void musicTimeText();
    void timeFieldUndo();
    void frameCopyPaste();
    void copyWithoutFullRows();
    void damagedClipboardPastesNothing_data();
    void damagedClipboardPastesNothing();
};

void TestOptionsMotionWidget::columnsAndHeaders_data()
{
    QTest::addColumn<int>("motors");
    QTest::newRow("no model") << 0;
    QTest::newRow("one servo") << 1;
    QTest::newRow("16 servos") << 16;
}

void TestOptionsMotionWidget::columnsAndHeaders()
{
    QFETCH(int, motors);
    PanelFixture f(motors);
    // There is one column per servo of the model, followed by the run and total time columns.
    QCOMPARE(f.table->columnCount(), motors + 2);
    QStringList labels;
    for (int c = 0; c < f.table->columnCount(); ++c)
        labels << f.table->horizontalHeaderItem(c)->text();
    QStringList expected;
    for (int id = 1; id <= motors; ++id)
        expected << QStringLiteral("ID%1").arg(id);
    expected << QStringLiteral("runTime(ms)") << QStringLiteral("TotalTime(ms)");
    QCOMPARE(labels, expected);
    // Only a servo column has the 52 px width.
    if (motors > 0)
        QCOMPARE(f.table->columnWidth(0), 52);
    // The time columns are 100 px, or wider where their label needs it to read in full.
    const QFontMetrics metrics = f.table->horizontalHeader()->fontMetrics();
    for (int c = motors; c < motors + 2; ++c) {
        QVERIFY(f.table->columnWidth(c) >= 100);
        QVERIFY(f.table->columnWidth(c) >= metrics.horizontalAdvance(labels.at(c)));
        // A time column is 100 px, or widened to its label, with at most 40 px to spare.
        QVERIFY(f.table->columnWidth(c) <= qMax(100, metrics.horizontalAdvance(labels.at(c)) + 40));
    }
}

// Projects of robots with fewer or more servos than the model, shown and edited: the
// servo cells stop at the smaller count, the times stay in the fixed columns, and an edit
// of a servo the frame does not hold changes nothing.
void TestOptionsMotionWidget::framesOfOtherRobots_data()
{
    QTest::addColumn<int>("motors");
    QTest::addColumn<int>("pairs");
    QTest::newRow("0 pairs, 16 servos") << 16 << 0;
    QTest::newRow("16 pairs, 16 servos") << 16 << 16;
    QTest::newRow("20 pairs, 16 servos") << 16 << 20;
    QTest::newRow("16 pairs, no model") << 0 << 16;
}

void TestOptionsMotionWidget::framesOfOtherRobots()
{
    QFETCH(int, motors);
    QFETCH(int, pairs);
    PanelFixture f(motors, pairs);
    f.load();
    QCOMPARE(f.table->rowCount(), 3);
    // Servo cells stop at the smaller count. With 20 pairs on a 16-servo model, 16 cells show 30
    // to 45; with 0 pairs, all servo cells are empty.
    const int shown = qMin(motors, pairs);
    for (int c = 0; c < motors; ++c)
        QCOMPARE(f.cellText(0, c), c < shown ? QString::number(30 + c) : QString());
    // The time columns sit right after the servo columns, however many pairs the frame holds.
    QCOMPARE(f.cellText(0, motors), QStringLiteral("200"));
    QCOMPARE(f.cellText(0, motors + 1), QStringLiteral("300"));
    // Column 0 of each row carries the frame's id, 3 for the third row.
    QCOMPARE(f.table->item(2, 0)->data(COptionsMotionWidget::FrameIdRole).toInt(), 3);

    // The last servo column, and the run time, of the first frame.
    const int undoBefore = undoSize();
    if (motors > 0) {
        f.editCell(0, motors - 1, QStringLiteral("45"));
        QList<int> expected;
        for (int k = 0; k < pairs; ++k)
            expected << 30 + k;
        // The angle changes only if the frame holds a pair for that column. With 0 pairs, nothing
        // changes and no undo step is recorded.
        if (motors - 1 < pairs)
            expected[motors - 1] = 45;
        QCOMPARE(poseAngles(f.frame(7, 1)), expected);
        QCOMPARE(f.cellText(0, motors - 1), motors - 1 < pairs ? QStringLiteral("45") : QString());
        QCOMPARE(undoSize(), undoBefore + (motors - 1 < pairs ? 1 : 0));
    }
    // A run of 250 ms is stored as 25 units. The all time of 30 stays, and the pose keeps its pair
    // count.
    f.editCell(0, motors, QStringLiteral("250"));
    QCOMPARE(f.frame(7, 1)->GetRunTime(), 25.0f);
    QCOMPARE(f.frame(7, 1)->GetAllTime(), 30.0f);
    QCOMPARE(poseAngles(f.frame(7, 1)).size(), pairs);
}

void TestOptionsMotionWidget::loadRebuildsListAndTable()
{
    PanelFixture f;
    // This selects group 9 with its frame at index 1.
    f.load(9, 1);
    QCOMPARE(f.list->count(), 2);
    QCOMPARE(f.list->item(0)->text(), QStringLiteral("Wave"));
    QCOMPARE(f.list->item(1)->text(), QStringLiteral("Bow"));
    QCOMPARE(f.list->item(1)->data(COptionsMotionWidget::GroupIdRole).toInt(), 9);
    QVERIFY(f.list->item(1)->isSelected());
    QCOMPARE(f.table->rowCount(), 2);
    QCOMPARE(f.cellText(0, 0), QStringLiteral("100"));
    QCOMPARE(f.table->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(f.table->selectionModel()->selectedRows().first().row(), 1);
    QVERIFY(f.child<QLineEdit>("leBeatValue")->isEnabled());
    QVERIFY(f.child<QPushButton>("btnUnitedSimulation")->isEnabled());
    // The panel reports once that it has motion data.
    QCOMPARE(f.layer.callsStartingWith("hasData"), QStringList{QStringLiteral("hasData 1")});
    QVERIFY(!g_IsUpdateUIByData);
    QVERIFY(!g_IsModifyGroup);

    // The 12.5 units of the third frame of the other group at scale 10. The rows come at
    // their height, none resized: a resize places every row anew, and filling the table
    // with a long group's frames took time in the square of their number.
    QSignalSpy resized(f.table->verticalHeader(), &QHeaderView::sectionResized);
    f.load(7);
    QCOMPARE(f.cellText(2, 16), QStringLiteral("125"));
    QCOMPARE(resized.count(), 0);
    for (int row = 0; row < f.table->rowCount(); ++row)
        QCOMPARE(f.table->rowHeight(row), 42);

    // With no group selected, the time field is disabled.
    f.panel->SetActionBlockDataManager(&f.model, -1, -1);
    QVERIFY(!f.child<QLineEdit>("leBeatValue")->isEnabled());
}

void TestOptionsMotionWidget::pushWithoutFlagsOnlySelects()
{
    PanelFixture f;
    f.load(7);
    // The panel does not rebuild without the flags, so the run cell keeps "200" while the model
    // now holds 50.
    f.frame(7, 1)->SetRunTime(50); // not shown until a rebuild
    f.panel->SetActionBlockDataManager(&f.model, 7, 2);
    QCOMPARE(f.cellText(0, 16), QStringLiteral("200"));
    QCOMPARE(f.table->selectionModel()->selectedRows().first().row(), 2);
}

void TestOptionsMotionWidget::servoCellEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("recorded");
    // On these rows, 0 to 180 are taken and an empty entry is stored as 0. 181, -1 and text put
    // back the old 31 with no undo step and no modified call.
    QTest::newRow("180") << "180" << "180" << 180 << true;
    QTest::newRow("0") << "0" << "0" << 0 << true;
    QTest::newRow("empty") << "" << "0" << 0 << true;
    QTest::newRow("181") << "181" << "31" << 31 << false;
    QTest::newRow("-1") << "-1" << "31" << 31 << false;
    QTest::newRow("text") << "ab" << "31" << 31 << false;
}

void TestOptionsMotionWidget::servoCellEdit()
{
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    QFETCH(int, stored);
    QFETCH(bool, recorded);
    PanelFixture f;
    f.load(7);
    const int undoBefore = undoSize();
    // Column 1 is the second servo, whose stored angle is 31.
    f.editCell(0, 1, typed);
    QCOMPARE(f.cellText(0, 1), cell);
    QCOMPARE(poseAngles(f.frame(7, 1)).at(1), stored);
    // The first servo's angle must be untouched by any edit.
    QCOMPARE(poseAngles(f.frame(7, 1)).at(0), 30);
    QCOMPARE(undoSize(), undoBefore + (recorded ? 1 : 0));
    QCOMPARE(f.layer.callsStartingWith("modified").size(), recorded ? 1 : 0);
}

// The first frame stores run 20 and all 30 units (200 and 300 ms at scale 10); the
// third 12.5 units (125 ms).
void TestOptionsMotionWidget::timeCellEdit_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("runColumn");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("runCell");
    QTest::addColumn<QString>("allCell");
    QTest::addColumn<float>("run");
    QTest::addColumn<float>("all");
    QTest::addColumn<float>("stored"); // the all time stored in the frame before; 0: as loaded
    // The rows show the accepted range on these values: 199 and 600001 are refused, while 200 and
    // 600000 are taken. A run above the total raises the total, and a total below the run lowers
    // the run: frame 2's total of 220 gives both 22 units.
    QTest::newRow("run 250") << 0 << true << "250" << "250" << "300" << 25.f << 30.f << 0.f;
    QTest::newRow("run 200") << 0 << true << "200" << "200" << "300" << 20.f << 30.f << 0.f;
    QTest::newRow("run empty") << 0 << true << "" << "200" << "300" << 20.f << 30.f << 0.f;
    QTest::newRow("run 199 refused") << 0 << true << "199" << "200" << "300" << 20.f << 30.f << 0.f;
    QTest::newRow("run above all") << 0 << true << "500" << "500" << "500" << 50.f << 50.f << 0.f;
    QTest::newRow("run 600000") << 0 << true << "600000" << "600000" << "600000" << 60000.f << 60000.f << 0.f;
    QTest::newRow("run 600001 refused") << 0 << true << "600001" << "200" << "300" << 20.f << 30.f << 0.f;
    QTest::newRow("total below run") << 1 << false << "220" << "220" << "220" << 22.f << 22.f << 0.f;
    QTest::newRow("total 600001 refused") << 0 << false << "600001" << "200" << "300" << 20.f << 30.f << 0.f;
    QTest::newRow("total 600000") << 0 << false << "600000" << "200" << "600000" << 20.f << 60000.f << 0.f;
    // A stored 125.5 ms, not a whole millisecond, is put back as whole milliseconds and then
    // written from the cells.
    QTest::newRow("refused, rounded back") << 2 << false << "100" << "125" << "126" << 12.5f << 12.6f << 12.55f;
    // So is a time past the int range of milliseconds, and it reads back unchanged.
    QTest::newRow("refused, long time put back")
        << 2 << false << "100" << "125" << "9999999848243207295109594873856" << 12.5f << 1e30f << 1e30f;
}

void TestOptionsMotionWidget::timeCellEdit()
{
    QFETCH(int, row);
    QFETCH(bool, runColumn);
    QFETCH(QString, typed);
    QFETCH(QString, runCell);
    QFETCH(QString, allCell);
    QFETCH(float, run);
    QFETCH(float, all);
    QFETCH(float, stored);
    PanelFixture f;
    f.load(7);
    // A stored value overrides the loaded all time. Frame ids are 1 to 3, so row + 1 is the
    // frame's id.
    if (stored > 0)
        f.frame(7, row + 1)->SetAllTime(stored);
    const int frameId = row + 1;
    const float oldAll = f.frame(7, frameId)->GetAllTime();
    const int undoBefore = undoSize();
    // Column 16 is the run time and column 17 the total, because the fixture's model has 16
    // servos.
    f.editCell(row, runColumn ? 16 : 17, typed);
    QCOMPARE(f.cellText(row, 16), runCell);
    QCOMPARE(f.cellText(row, 17), allCell);
    QCOMPARE(f.frame(7, frameId)->GetRunTime(), run);
    QCOMPARE(f.frame(7, frameId)->GetAllTime(), all);
    // Each edit records one undo step, including a refused one.
    QCOMPARE(undoSize(), undoBefore + 1);
    // The change is the new all time minus the old. For example, "run above all" gives 50 - 30 =
    // 20, and "refused, rounded back" gives 12.6 - 12.55.
    QCOMPARE(f.layer.callsStartingWith("frameChanged"),
             QStringList{QStringLiteral("frameChanged 7 %1 %2").arg(frameId).arg(double(all - oldAll))});
}

void TestOptionsMotionWidget::rowHeaderPreviewAndPlay()
{
    PanelFixture f;
    f.load(7);
    // A header click selects the frame at once and starts a one-shot 500 ms preview timer.
    emit f.table->verticalHeader()->sectionClicked(1);
    QCOMPARE(f.layer.callsStartingWith("selectFrame"), QStringList{QStringLiteral("selectFrame 7 1")});
    // The timer is the panel's unnamed direct QTimer child.
    auto* timer = f.panel->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 500);
    QVERIFY(f.view.shown.isEmpty()); // not before the delay
    // The timeout is invoked directly instead of waiting. The preview shows frame 2's pose (angles
    // from 60) with time 0.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(f.view.shown, QList<QByteArray>{poseBytes(16, 60)});
    QCOMPARE(f.view.shownTimes, QList<int>{0});
    QVERIFY(!timer->isActive());

    // A double click within the delay plays and cancels the preview.
    emit f.table->verticalHeader()->sectionClicked(2);
    emit f.table->verticalHeader()->sectionDoubleClicked(2);
    QVERIFY(!timer->isActive());
    // The double click plays frame 3 at once. The cancelled preview leaves only the one earlier
    // shown pose.
    QCOMPARE(f.layer.callsStartingWith("playFrame"), QStringList{QStringLiteral("playFrame 3")});
    QCOMPARE(f.view.shown.size(), 1);
}

void TestOptionsMotionWidget::groupListPress()
{
    PanelFixture f;
    f.load(7);
    f.host.resize(900, 500);
    f.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    QWindow* window = f.host.windowHandle();
    // Press and release go through the window, and the events processed between them let the
    // queued press handling run while the button is still down.
    auto pressAt = [&](const QPoint& inViewport) {
        const QPoint p = f.list->viewport()->mapTo(&f.host, inViewport);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
        QCoreApplication::processEvents(); // the queued press runs while the button is held
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
        QCoreApplication::processEvents();
    };

    pressAt(f.list->visualItemRect(f.list->item(1)).center());
    // The press selects group 9's first frame, and the table rebuilds with group 9's two frames:
    // row 1 starts at 120.
    QCOMPARE(f.layer.callsStartingWith("selectGroup"), QStringList{QStringLiteral("selectGroup 9 0")});
    QCOMPARE(f.table->rowCount(), 2);
    QCOMPARE(f.cellText(1, 0), QStringLiteral("120"));

    // Below the last item: nothing.
    pressAt(QPoint(5, f.list->viewport()->height() - 3));
    QCOMPARE(f.layer.callsStartingWith("selectGroup").size(), 1);
    QCOMPARE(f.table->rowCount(), 2);

    // The list is rebuilt before the queued press runs: the pressed item is gone.
    // The button is held on a label; the list's press is emitted by hand, so that the
    // rebuild can come between it and the queued call.
    auto* label = f.child<QLabel>("labelActionBlocks");
    const QPoint p = label->mapTo(&f.host, label->rect().center());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
    emit f.list->itemPressed(f.list->item(0));
    // The rebuild runs between the emitted press and its queued handling. The handling then finds
    // its item gone and makes no call, and the table keeps group 9's rows.
    f.load(9);
    QCoreApplication::processEvents();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(f.layer.callsStartingWith("selectGroup").size(), 1);
    QCOMPARE(f.cellText(0, 0), QStringLiteral("100"));
}

// Quick clicks whose press and release all arrive before the queued press handling runs,
// as "L1" (left button on list row 1) or "R0": each press is handled with its own buttons.
void TestOptionsMotionWidget::groupListTapsHandledTogether_data()
{
    QTest::addColumn<QStringList>("taps");
    QTest::addColumn<bool>("asWindowInput"); // else sent to the list's viewport directly
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("menus");
    QTest::newRow("left") << QStringList{"L1"} << true << QStringList{"selectGroup 9 0"} << 0;
    QTest::newRow("left, sent to the list") << QStringList{"L1"} << false << QStringList{"selectGroup 9 0"} << 0;
    QTest::newRow("right opens the group menu") << QStringList{"R1"} << true << QStringList{"selectGroup 9 0"} << 1;
    QTest::newRow("left, then right on another group")
        << QStringList{"L1", "R0"} << true << QStringList{"selectGroup 9 0", "selectGroup 7 0"} << 1;
}

void TestOptionsMotionWidget::groupListTapsHandledTogether()
{
    QFETCH(QStringList, taps);
    QFETCH(bool, asWindowInput);
    QFETCH(QStringList, selected);
    QFETCH(int, menus);
    // While it exists, each menu that would open is counted and answered with no action. The
    // destructor removes the answer so that later tests are not affected.
    struct MenuCount {
        MenuCount()
        {
            CModalRunner::setMenuAnswer([this](QMenu&) -> QAction* {
                ++opened;
                return nullptr;
            });
        }
        ~MenuCount() { CModalRunner::setMenuAnswer({}); }
        int opened = 0;
    } menu;
    PanelFixture f;
    f.load(7);
    f.host.resize(900, 500);
    f.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    QCOMPARE(f.cellText(0, 0), QStringLiteral("30"));

    // The timestamp is static, so it keeps rising across rows. Each press comes 10000 ms after any
    // earlier one, too late to pair with it as a double click.
    static int timestamp = 1000000;
    for (const QString& tap : taps) {
        const Qt::MouseButton button = tap.startsWith('R') ? Qt::RightButton : Qt::LeftButton;
        const QPoint inViewport = f.list->visualItemRect(f.list->item(tap.mid(1).toInt())).center();
        if (asWindowInput) {
            // As the window system hands them over (QTest's window events would run the
            // queued handling between press and release).
            const QPointF p = f.list->viewport()->mapTo(&f.host, inViewport);
            QWindow* window = f.host.windowHandle();
            const QPointF global = window->mapToGlobal(p.toPoint());
            timestamp += 10000; // no double click
            // The press carries the button both as held and as changed. The release, 1 ms later,
            // holds no button and names the one released.
            qt_handleMouseEvent(window, p, global, button, button, QEvent::MouseButtonPress, Qt::NoModifier,
                                timestamp);
            qt_handleMouseEvent(window, p, global, Qt::NoButton, button, QEvent::MouseButtonRelease,
                                Qt::NoModifier, timestamp + 1);
        } else {
            QTest::mousePress(f.list->viewport(), button, Qt::NoModifier, inViewport);
            QTest::mouseRelease(f.list->viewport(), button, Qt::NoModifier, inViewport);
        }
    }
    // Nothing has been handled yet: every press waits for the event loop.
    QCOMPARE(f.layer.callsStartingWith("selectGroup"), QStringList());
    QCoreApplication::processEvents();

    // The layer, which moves the timeline's selection, and the table follow the last group.
    QCOMPARE(f.layer.callsStartingWith("selectGroup"), selected);
    // The group id is the second field of the last expected call, so "selectGroup 7 0" gives 7.
    const CActionBlockGroupManager* shown = f.model.FindBlockData(selected.last().section(' ', 1, 1).toInt());
    QCOMPARE(f.table->rowCount(), shown->GetActionCount());
    QCOMPARE(f.cellText(0, 0), QString::number(poseAngles(shown->GetAt(0)).first()));
    QCOMPARE(f.list->currentRow(), taps.last().mid(1).toInt());
    QCOMPARE(menu.opened, menus);
}

// Presses of play/pause ("p") and stop ("s"): the messages on the bus in order, the
// layer's calls and the button left visible.
void TestOptionsMotionWidget::playButtons_data()
{
    QTest::addColumn<int>("playType");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("pauseVisible");
    // The stop request before a first play carries 0 when nothing plays and 1 while music plays. A
    // united play that is already running is not stopped first.
    QTest::newRow("first play") << int(ePlayTypeNone) << "p"
                                << QStringList{"STOP 0", "UNITED 3", "UNITED 1"}
                                << QStringList{"stop", "united"} << true;
    QTest::newRow("play while music plays") << int(ePlayTypeMusic) << "p"
                                            << QStringList{"STOP 1", "UNITED 3", "UNITED 1"}
                                            << QStringList{"stop", "united"} << true;
    QTest::newRow("play, pause, play (united running)")
        << int(ePlayTypeUnited) << "ppp"
        << QStringList{"UNITED 3", "UNITED 1", "UNITED 2", "UNITED 1"}
        << QStringList{"stop", "united", "pause", "united"} << true;
    QTest::newRow("play, stop") << int(ePlayTypeUnited) << "ps"
                                << QStringList{"UNITED 3", "UNITED 1", "UNITED 3"}
                                << QStringList{"stop", "united", "stop"} << false;
}

void TestOptionsMotionWidget::playButtons()
{
    QFETCH(int, playType);
    QFETCH(QString, presses);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, calls);
    QFETCH(bool, pauseVisible);
    PanelFixture f;
    f.load(7);
    f.layer.playType = playType;
    BusRecorder bus;
    // Each "p" clicks whichever of play or pause is visible. Posted work is delivered after each
    // press so the next press sees the new state.
    for (const QChar press : presses) {
        if (press == QLatin1Char('p')) {
            QPushButton* visible = f.child<QPushButton>("btnPause")->isHidden()
                ? f.child<QPushButton>("btnUnitedSimulation") : f.child<QPushButton>("btnPause");
            visible->click();
        } else {
            f.child<QPushButton>("btnStop")->click();
        }
        deliverPosted();
    }
    QCOMPARE(bus.messages, messages);
    QStringList layerCalls;
    // Only the playback calls are compared; selection and data calls are dropped.
    for (const QString& c : f.layer.calls)
        if (c == "stop" || c == "united" || c == "pause")
            layerCalls << c;
    QCOMPARE(layerCalls, calls);
    QCOMPARE(f.child<QPushButton>("btnPause")->isHidden(), !pauseVisible);
    QCOMPARE(f.child<QPushButton>("btnUnitedSimulation")->isHidden(), pauseVisible);
}

void TestOptionsMotionWidget::stopPlayMessage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("answer");
    QTest::newRow("music") << int(ePlayTypeMusic) << QStringList{};
    QTest::newRow("motion") << int(ePlayTypeMotion) << QStringList{};
    QTest::newRow("united") << int(ePlayTypeUnited) << QStringList{"UNITED 3"};
}

void TestOptionsMotionWidget::stopPlayMessage()
{
    QFETCH(int, kind);
    QFETCH(QStringList, answer);
    PanelFixture f;
    f.load(7);
    // A united play is started first, so a stop has something to end.
    f.child<QPushButton>("btnUnitedSimulation")->click();
    deliverPosted();
    f.layer.calls.clear();
    BusRecorder bus;
    // The kind travels in lParam, as the panel's own stop requests carry theirs.
    wqLib::NotifyObservers(NOTIFY_MSG_STOP_PLAY, 0, 0, kind);
    // The panel answers from inside the delivery, so only the answer is compared.
    QVERIFY(bus.messages.removeAll(QStringLiteral("STOP %1").arg(kind)) == 1);
    QCOMPARE(bus.messages, answer);
    // The layer is told to stop once for each answer the panel sends.
    QCOMPARE(f.layer.callsStartingWith("stop").size(), answer.size());
    QCOMPARE(f.child<QPushButton>("btnPause")->isHidden(), !answer.isEmpty());
}

void TestOptionsMotionWidget::controlStates_data()
{
    QTest::addColumn<int>("msg");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("playControls");
    QTest::addColumn<bool>("editButtons");
    QTest::addColumn<bool>("simulating");
    // Start: everything enabled, not simulating.
    QTest::newRow("music plays") << int(NOTIFY_MSG_PLAY_MUSIC) << 1 << false << true << false;
    QTest::newRow("motion plays") << int(NOTIFY_MSG_PLAY_MOTION) << 1 << false << false << true;
    QTest::newRow("united plays") << int(NOTIFY_MSG_UNITED_PLAY) << 1 << true << false << true;
    QTest::newRow("unknown status") << int(NOTIFY_MSG_PLAY_MOTION) << 7 << true << true << false;
}

void TestOptionsMotionWidget::controlStates()
{
    QFETCH(int, msg);
    QFETCH(int, status);
    QFETCH(bool, playControls);
    QFETCH(bool, editButtons);
    QFETCH(bool, simulating);
    PanelFixture f;
    f.load(7);
    auto check = [&](bool play, bool edit, bool sim) {
        for (const char* name : {"btnUnitedSimulation", "btnPause", "btnStop"})
            QCOMPARE(f.child<QPushButton>(name)->isEnabled(), play);
        for (const char* name : {"pbAdd", "pbInsert", "pbInsertSplit", "pbModify"})
            QCOMPARE(f.child<QPushButton>(name)->isEnabled(), edit);
        QCOMPARE(f.panel->isSimulating(), sim);
    };
    check(true, true, false);
    wqLib::NotifyObservers(msg, 0, 0, status);
    check(true, true, false); // handled on the GUI thread's event loop
    deliverPosted();
    check(playControls, editButtons, simulating);
    // Every end state (2, 3, 4) of the same message enables again.
    for (int end : {2, 3, 4}) {
        wqLib::NotifyObservers(msg, 0, 0, 1);
        deliverPosted();
        wqLib::NotifyObservers(msg, 0, 0, end);
        deliverPosted();
        check(true, true, false);
    }
}

void TestOptionsMotionWidget::musicStrip()
{
    PanelFixture f;
    f.load(7);
    // 200 seconds show as "00:03:20", and the slider's range is counted in seconds.
    f.panel->MusicLoaded(QStringLiteral("Song"), 200);
    QCOMPARE(f.child<QLabel>("labelMusicName")->text(), QStringLiteral("Song"));
    QCOMPARE(f.child<QLabel>("labelMusicTime")->text(), QStringLiteral("00:03:20"));
    QCOMPARE(f.child<QSlider>("musicSlider")->maximum(), 200);
    // The position is in milliseconds and is cut to whole seconds: 65400 gives 65, which shows as
    // "00:01:05".
    f.panel->UpdateMusicPosition(65400);
    QCOMPARE(f.child<QLabel>("labelMusicTime")->text(), QStringLiteral("00:01:05/00:03:20"));
    QCOMPARE(f.child<QSlider>("musicSlider")->value(), 65);

    f.child<QPushButton>("btnUnitedSimulation")->click();
    deliverPosted();
    BusRecorder bus;
    // The end of the music during a united play asks for the united stop, puts back the total
    // time, zeroes the slider and shows the play button again.
    f.panel->FinishPlayingMusic();
    QCOMPARE(bus.messages, QStringList{"UNITED 3"});
    QCOMPARE(f.child<QLabel>("labelMusicTime")->text(), QStringLiteral("00:03:20"));
    QCOMPARE(f.child<QSlider>("musicSlider")->value(), 0);
    QVERIFY(f.child<QPushButton>("btnPause")->isHidden());
    // Ended (4): the next press starts anew with a stop request first.
    bus.messages.clear();
    f.layer.playType = ePlayTypeNone;
    f.child<QPushButton>("btnUnitedSimulation")->click();
    QCOMPARE(bus.messages, (QStringList{"STOP 0", "UNITED 3", "UNITED 1"}));

    // A stop reported by the playback thread's end goes through the GUI thread.
    f.panel->MotionPlayStop(ePlayStatusStop);
    // On the GUI thread, the stop takes effect without any posted events being delivered.
    QVERIFY(f.child<QPushButton>("btnPause")->isHidden());
}

// The playback thread reports its end and switches the controls; the work reaches the
// panel on the GUI thread.
void TestOptionsMotionWidget::reportsFromPlaybackThread()
{
    PanelFixture f;
    f.load(7);
    f.child<QPushButton>("btnUnitedSimulation")->click();
    deliverPosted();
    QVERIFY(!f.child<QPushButton>("btnPause")->isHidden());
    std::thread worker([&] {
        // Both calls come from another thread and only post their work. Nothing changes until
        // deliverPosted runs on the GUI thread.
        f.panel->SetControlState(false, 1);
        f.panel->MotionPlayStop(ePlayStatusStop);
    });
    worker.join();
    QVERIFY(!f.child<QPushButton>("btnPause")->isHidden()); // not yet: queued
    deliverPosted();
    QVERIFY(f.child<QPushButton>("btnPause")->isHidden());
    // State false disables editing, the group list and the frame table.
    QVERIFY(!f.child<QPushButton>("pbAdd")->isEnabled());
    QVERIFY(!f.list->isEnabled());
    QVERIFY(!f.table->isEnabled());
    // On the GUI thread the same call enables again at once.
    f.panel->SetControlState(true, 1);
    QVERIFY(f.child<QPushButton>("pbModify")->isEnabled());
    QVERIFY(f.child<QLineEdit>("leBeatValue")->isEnabled());
}

void TestOptionsMotionWidget::musicTimeText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "00:00:00";
    QTest::newRow("59") << 59 << "00:00:59";
    QTest::newRow("3599") << 3599 << "00:59:59";
    // 3661 seconds are 1 h 1 min 1 s. The hours are not limited to two digits, so 360000 gives
    // "100:00:00".
    QTest::newRow("3661") << 3661 << "01:01:01";
    QTest::newRow("100 h") << 360000 << "100:00:00";
}

void TestOptionsMotionWidget::musicTimeText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(COptionsMotionWidget::musicTimeText(seconds), text);
}

void TestOptionsMotionWidget::timeFieldUndo()
{
    PanelFixture f;
    f.load(7);
    auto* field = f.child<QLineEdit>("leBeatValue");
    QCOMPARE(field->text(), QStringLiteral("200"));
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    // The undo list is cleared so the sizes below count from zero.
    undo->clearAllList();
    field->setText(QStringLiteral("500"));
    // Finishing the edit records a step from 200 to 500. Undo and redo reach the field through
    // posted events, hence deliverPosted after each.
    emit field->editingFinished();
    QCOMPARE(undo->getUndoListSize(), 1);
    QVERIFY(undo->executeUndoOperation());
    deliverPosted();
    QCOMPARE(field->text(), QStringLiteral("200"));
    QVERIFY(undo->executeRedoOperation());
    deliverPosted();
    QCOMPARE(field->text(), QStringLiteral("500"));

    // Leaving the field without a change still records a step, of equal values.
    emit field->editingFinished();
    QCOMPARE(undo->getUndoListSize(), 2);
    QVERIFY(undo->executeUndoOperation());
    deliverPosted();
    QCOMPARE(field->text(), QStringLiteral("500"));

    // Another module's undo leaves the field alone.
    wqLib::NotifyObservers(WM_MSG_EXECUTE_UNDO, Constants::eOperateMarkLine, 0, 321);
    deliverPosted();
    QCOMPARE(field->text(), QStringLiteral("500"));
    // The list is cleared so later tests cannot undo into a panel that is gone.
    undo->clearAllList();
}

void TestOptionsMotionWidget::frameCopyPaste()
{
    PanelFixture f;
    f.load(7);
    QVERIFY(!f.panel->hasCopyFrame());
    // The clipboard object exists before any copy, and the copy fills that same object.
    QMimeData* clipboard = f.panel->getCopyFrameData();
    QVERIFY(clipboard);
    f.selectRows({2, 0});
    f.panel->copyMotionFrame();
    QVERIFY(f.panel->hasCopyFrame());
    // The copy fills the panel's own clipboard object, never the system clipboard.
    QCOMPARE(f.panel->getCopyFrameData(), clipboard);
    const QMimeData* system = QGuiApplication::clipboard()->mimeData();
    QVERIFY(!system || !system->hasFormat(QStringLiteral("CopyData")));
    const QByteArray data = f.panel->getCopyFrameData()->data(QStringLiteral("CopyData"));
    // The data starts with the record count as an int32.
    QCOMPARE(readI32(data.constData()), 2);
    // Records in the order of the selection ranges: frame 3 first, then frame 1.
    QByteArray expected = i32(2);
    for (int id : {3, 1}) {
        char* record = nullptr;
        int length = 0;
        QVERIFY(f.frame(7, id)->GetData(&record, length));
        expected += i32(length) + QByteArray(record, length);
        delete[] record;
    }
    QCOMPARE(data, expected);

    // Into the other group, in front of its second frame.
    f.load(9);
    // With row 1 selected, the pasted frames go in front of group 9's second frame.
    f.selectRows({1});
    const int undoBefore = undoSize();
    f.layer.calls.clear();
    f.panel->pasteMotionFrame();
    const CActionBlockGroupManager* bow = f.model.FindBlockData(9);
    QCOMPARE(bow->GetActionCount(), 4);
    QCOMPARE(poseAngles(bow->GetAt(0)).first(), 100);
    QCOMPARE(poseAngles(bow->GetAt(1)).first(), 90); // copy of frame 3
    QCOMPARE(poseAngles(bow->GetAt(2)).first(), 30); // copy of frame 1
    QCOMPARE(poseAngles(bow->GetAt(3)).first(), 120);
    QCOMPARE(bow->GetAt(1)->GetAllTime(), 12.5f);
    const QList<int> ids = frameIds(bow);
    // The copies came with ids 3 and 1, and group 9 already holds 1; after the paste, all four ids
    // differ.
    QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), 4);
    QCOMPARE(undoSize(), undoBefore + 1);
    // There is one change per pasted frame, each with that frame's all time: 12.5 for the copy of
    // frame 3 and 30 for the copy of frame 1. Only the last one asks for an update.
    QCOMPARE(f.layer.callsStartingWith("groupChanged"),
             (QStringList{"groupChanged 9 12.5 0", "groupChanged 9 30 1"}));
    // The fake layer's groupChanged pushed the model back, so the table shows the four frames.
    QCOMPARE(f.table->rowCount(), 4);
    QCOMPARE(f.cellText(1, 0), QStringLiteral("90"));
    // The clipboard stays for another paste.
    QVERIFY(f.panel->hasCopyFrame());
}

void TestOptionsMotionWidget::copyWithoutFullRows()
{
    PanelFixture f;
    f.load(7);
    f.table->clearSelection();
    // A current cell with no full row selected gives a copy of zero records, yet hasCopyFrame is
    // still true.
    f.table->setCurrentCell(1, 3); // a single cell
    f.panel->copyMotionFrame();
    QVERIFY(f.panel->hasCopyFrame());
    QCOMPARE(f.panel->getCopyFrameData()->data(QStringLiteral("CopyData")), i32(0));
    const int undoBefore = undoSize();
    f.panel->pasteMotionFrame();
    QCOMPARE(f.model.FindBlockData(7)->GetActionCount(), 3);
    // Pasting zero records adds no frame and records no undo step.
    QCOMPARE(undoSize(), undoBefore);
}

void TestOptionsMotionWidget::damagedClipboardPastesNothing_data()
{
    char* record = nullptr;
    int length = 0;
    std::unique_ptr<CActionBlockData> frame(makeFrame(5, 20, 20, poseBytes(16, 77)));
    QVERIFY(frame->GetData(&record, length));
    const QByteArray good = QByteArray(record, length);
    delete[] record;
    QByteArray badRecord = good;
    // A record starts with its own length. Writing length + 9 there makes the record fail to
    // parse.
    qToLittleEndian<qint32>(length + 9, reinterpret_cast<uchar*>(badRecord.data())); // wrong own length

    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("pasted");
    // Records that are complete before the data runs out are pasted: a count of 3 with one record,
    // or a torn second record, pastes one. A short count, a negative count, a negative or overlong
    // first length, garbage, or a record that does not parse pastes nothing.
    QTest::newRow("count only, short") << QByteArray("\x01\x00", 2) << 0;
    QTest::newRow("negative count") << (i32(-1) + i32(length) + good) << 0;
    QTest::newRow("record does not parse") << (i32(2) + i32(length) + good + i32(length) + badRecord) << 0;
    QTest::newRow("garbage record") << (i32(1) + i32(8) + QByteArray(8, '\xff')) << 0;
    QTest::newRow("length past the end") << (i32(1) + i32(length + 100) + good) << 0;
    QTest::newRow("negative length") << (i32(1) + i32(-4) + good) << 0;
    QTest::newRow("count above records") << (i32(3) + i32(length) + good) << 1;
    QTest::newRow("torn second record") << (i32(2) + i32(length) + good + i32(length) + good.left(10)) << 1;
}

void TestOptionsMotionWidget::damagedClipboardPastesNothing()
{
    QFETCH(QByteArray, data);
    QFETCH(int, pasted);
    PanelFixture f;
    f.load(7);
    char* before = nullptr;
    int beforeLength = 0;
    // The whole model is saved as bytes, so a refused paste must leave it byte for byte unchanged.
    QVERIFY(f.model.GetData(&before, beforeLength));
    const QByteArray modelBefore(before, beforeLength);
    delete[] before;
    // The data is written straight into the panel's clipboard object, skipping copyMotionFrame.
    f.panel->getCopyFrameData()->setData(QStringLiteral("CopyData"), data);
    // With row 0 selected, a pasted frame goes in front of the first frame, so its angle 77 comes
    // first.
    f.selectRows({0});
    const int undoBefore = undoSize();
    f.panel->pasteMotionFrame();
    QCOMPARE(f.model.FindBlockData(7)->GetActionCount(), 3 + pasted);
    // An undo step is recorded only when something was pasted.
    QCOMPARE(undoSize(), undoBefore + (pasted ? 1 : 0));
    if (!pasted) {
        char* after = nullptr;
        int afterLength = 0;
        QVERIFY(f.model.GetData(&after, afterLength));
        QCOMPARE(QByteArray(after, afterLength), modelBefore);
        delete[] after;
    } else {
        QCOMPARE(poseAngles(f.model.FindBlockData(7)->GetAt(0)).first(), 77);
    }
}

NELVO_TEST_MAIN(TestOptionsMotionWidget)
#include "tst_optionsmotionwidget.moc"
