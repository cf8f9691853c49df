// The layer manager's project data: layers rebuilt as time, music, motion whatever the
// block order, written back in that order, bad headers, the time layer's blocks, undo of
// the motion data, and a sweep of truncated and corrupted projects.
#include "LayerTestDoubles.h"
#include "NelvoTest.h"
#include "ProjectBytes.h"

#include "ActionBlockDataManager.h"
#include "AesParser.h"
#include "ILayerUI.h"
#include "IUILayerManager.h"
#include "LayerTypes.h"
#include "UILayerCommonImpl.h"
#include "UILayerManager.h"
#include "UITimeLayer.h"
#include "VEXUndoRedoManager.h"

#include <QRegularExpression>
#include <QSet>
#include <QVector>

#include <limits>
#include <memory>
#include <vector>

using namespace ProjectBytes;

namespace {

// The layer layout's side, recording what the manager tells it.
class FakeLayout : public IUILayerManager_Event, public ILayerTabLabel
{
public:
    void LayerUIEvent_SelectChanger(int, int) override {}
    void LayerUIEvent_AddLayerControl(int type) override { addedTypes << type; }
    void LayerUIEvent_SetLayOptionHandler(ILayerOptionHandler*) override {}
    void LayerUIEvent_SetMusicLayerSourceHandler(ILayerOptionHandler*, int, void*, int, int) override {}
    void LayerUIEvent_SetScaleValue(int scale) override { if (manager) manager->SetTimeScaleValues(scale); }
    void LayerUIEvent_DeleteMusciFile(ILayerOptionHandler*) override {}
    void LayerUIEvent_SetActionBlockDataManager(CActionBlockDataManager* model, int groupId, int) override
    {
        shownModel = model;
        shownGroup = groupId;
    }
    void LayerUIEvent_UpdateScrollBar() override {}
    void LayerUIEvent_SetScrollBarPos(int pos) override { scrollPositions << pos; }
    void LayerUIEvent_OnDeletOptionHandler(ILayerOptionHandler* handler) override { forgotten << handler; }
    void LayerDebugStop(int) override {}
    void EnablePlay(int, bool) override {}
    ILayerOptionHandler* LayerUIEvent_GetOptionHandler() override { return nullptr; }
    void setTabWidgetTabName(QWidget*, const QString& text) override { tabName = text; }
    void setTabWidgetTabToolTip(QWidget*, const QString& text) override { tabToolTip = text; }

    IUILayerManager* manager = nullptr;
    QList<int> addedTypes;
    CActionBlockDataManager* shownModel = nullptr;
    int shownGroup = -2;
    QString tabName;
    QString tabToolTip;
    QList<int> scrollPositions;
    QList<ILayerOptionHandler*> forgotten;
};

struct ManagerDeleter
{
    void operator()(IUILayerManager* m) const { m->ReleaseConnection(); }
};
using ManagerPtr = std::unique_ptr<IUILayerManager, ManagerDeleter>;

ManagerPtr makeManager(FakeLayout* layout = nullptr)
{
    IUILayerManager* manager = nullptr;
    if (!CreateUILayerManager(&manager))
        return nullptr;
    manager->Connect(nullptr, layout);
    if (layout)
        layout->manager = manager;
    return ManagerPtr(manager);
}

bool setExact(IUILayerManager& manager, const QByteArray& bytes)
{
    std::vector<char> exact(bytes.begin(), bytes.end());
    return manager.SetData(exact.empty() ? nullptr : exact.data(), int(exact.size()));
}

QByteArray projectOf(IUILayerManager& manager)
{
    char* data = nullptr;
    int length = 0;
    manager.GetData(&data, length);
    QByteArray out(data, length);
    delete[] data;
    return out;
}

QByteArray layerBytes(ILayerUI* layer)
{
    char* data = nullptr;
    int length = 0;
    layer->GetData(&data, length);
    QByteArray out(data, length);
    delete[] data;
    return out;
}

QByteArray musicLayer()
{
    return layer({group(1, 0, 300, "song", {frame(1, 300, 300, "track", {})}, "music")});
}

QByteArray inOrder(const QByteArray& time, const QByteArray& music, const QByteArray& motion)
{
    return project({block(0, time), block(4, music), block(1, motion)});
}

// Time scale 10 and cell count 10 (the manager's defaults) and two empty layers.
QByteArray emptyProject()
{
    return inOrder(timePayload(10, 10), layer({}), layer({}));
}

// The sweep's music layer does not list the music folder at every rebuild: what the folder
// holds is the music layer's own test, and the sweep's folder is empty.
class MusicLayerOffTheFolder : public LayerTestDoubles::WithRecordingPanel<CUIMusicLayer>
{
public:
    using WithRecordingPanel::WithRecordingPanel;
    bool AddMusicFromMusicDir() override { return false; }
};

// The layer manager the sweep reads its projects with. Its layers are the manager's own but
// for their option panels, which only record what they are told: the sweep checks what the
// manager reads and writes back, and a real panel, built at every layer rebuild and told
// nothing but the cell count while the manager has no layout, costs many times the read.
class SweepLayerManager : public CUILayerManager
{
public:
    explicit SweepLayerManager(LayerTestDoubles::PanelLog* panels) : m_panels(panels) {}

protected:
    ILayerUI* NewLayer(int type) override
    {
        switch (type) {
        case ACTION_LAYER_MOTION: return new LayerTestDoubles::WithRecordingPanel<CUIMotionLayer>(m_panels);
        case ACTION_LAYER_MUSIC: return new MusicLayerOffTheFolder(m_panels);
        default: return CUILayerManager::NewLayer(type);
        }
    }

private:
    LayerTestDoubles::PanelLog* m_panels;
};

ManagerPtr makeSweepManager(LayerTestDoubles::PanelLog* panels)
{
    auto* manager = new SweepLayerManager(panels);
    manager->Connect(nullptr, nullptr);
    return ManagerPtr(manager);
}

struct SweepCase
{
    QString what;
    QByteArray bytes;
};

// Every truncated or corrupted project the sweep reads, always in the same order.
QVector<SweepCase> sweepCases()
{
    const QByteArray good = inOrder(timePayload(10, 300), musicLayer(), sampleMotionLayer());
    QVector<SweepCase> cases;
    for (int n = 0; n < good.size(); ++n)
        cases.push_back({QStringLiteral("cut to %1 bytes").arg(n), good.left(n)});
    for (int n = 4; n < good.size(); ++n) {
        QByteArray cut = good.left(n);
        writeI32(cut, 0, n);
        cases.push_back({QStringLiteral("cut to %1 bytes, its length set to the cut").arg(n), cut});
    }
    // Corrupt the integers that can be lengths or counts (the record readers are swept
    // over every byte at the data-model level).
    for (int offset = 0; offset + 4 <= good.size(); ++offset) {
        const int v = readI32(good, offset);
        if (v < 0 || v > good.size())
            continue;
        for (int corrupt : {v + 1, v - 1, -1, -v, INT_MIN, INT_MAX}) {
            QByteArray bad = good;
            writeI32(bad, offset, corrupt);
            cases.push_back({QStringLiteral("%1 at byte %2 set to %3").arg(v).arg(offset).arg(corrupt), bad});
        }
    }
    return cases;
}

} // namespace

class TestUILayerManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void roundTripOfOrderedProject_data();
    void roundTripOfOrderedProject();
    void emptyProjectIs69Bytes();
    void blocksInAnyOrderAreWrittenTimeMusicMotion_data();
    void blocksInAnyOrderAreWrittenTimeMusicMotion();
    void badHeaderGivesThreeEmptyLayers_data();
    void badHeaderGivesThreeEmptyLayers();
    void layerListEdgeCases();
    void timeBlock_data();
    void timeBlock();
    void timeLayerOwnOperations();
    void tabTextFollowsModifiedFlags();
    void undoRestoresMotionLayer();
    void truncationAndCorruptionSweep_data();
    void truncationAndCorruptionSweep();
    void lastLayerAndSelection();
    void layerUnderPixel_data();
    void layerUnderPixel();
    void scrolling();
    void releasingLayerData();
    void longAndHostileTimesOnEntry_data();
    void longAndHostileTimesOnEntry();
};

void TestUILayerManager::init()
{
    VEXUndoRedoManager::getInstance()->clearAllList();
    QCoreApplication::processEvents();
}

void TestUILayerManager::roundTripOfOrderedProject_data()
{
    QTest::addColumn<QByteArray>("project");
    QTest::newRow("empty layers") << emptyProject();
    QTest::newRow("music and motion") << inOrder(timePayload(10, 300), musicLayer(), sampleMotionLayer());
    QTest::newRow("scale 20, negative cells") << inOrder(timePayload(20, -1), layer({}), sampleMotionLayer());
}

void TestUILayerManager::roundTripOfOrderedProject()
{
    QFETCH(QByteArray, project);
    ManagerPtr manager = makeManager();
    QVERIFY(setExact(*manager, project));
    QCOMPARE(projectOf(*manager), project);
}

void TestUILayerManager::emptyProjectIs69Bytes()
{
    ManagerPtr manager = makeManager();
    QVERIFY(manager->SetData(nullptr, 0));
    QCOMPARE(manager->GetLayerCount(), 3);
    const QByteArray written = projectOf(*manager);
    QCOMPARE(written.size(), 69);
    QCOMPARE(written, emptyProject());
}

void TestUILayerManager::blocksInAnyOrderAreWrittenTimeMusicMotion_data()
{
    QTest::addColumn<QByteArray>("project");
    const QByteArray time = block(0, timePayload(10, 300));
    const QByteArray music = block(4, musicLayer());
    const QByteArray motion = block(1, sampleMotionLayer());
    QTest::newRow("motion, time, music") << project({motion, time, music});
    QTest::newRow("music, motion, time") << project({music, motion, time});
    QTest::newRow("type 2 block of 12 bytes skipped")
        << project({time, block(2, QByteArray(12, '\x7f')), music, motion});
    QTest::newRow("empty block skipped") << project({time, block(1, QByteArray()), music, motion});
}

void TestUILayerManager::blocksInAnyOrderAreWrittenTimeMusicMotion()
{
    QFETCH(QByteArray, project);
    ManagerPtr manager = makeManager();
    QVERIFY(setExact(*manager, project));
    QCOMPARE(projectOf(*manager), inOrder(timePayload(10, 300), musicLayer(), sampleMotionLayer()));
}

void TestUILayerManager::badHeaderGivesThreeEmptyLayers_data()
{
    QTest::addColumn<QByteArray>("project");
    const QByteArray good = inOrder(timePayload(20, 300), musicLayer(), sampleMotionLayer());
    QTest::newRow("version 1") << QByteArray(good).replace(13, 4, i32(1));
    QTest::newRow("version 3") << QByteArray(good).replace(13, 4, i32(3));
    QByteArray longer = good;
    writeI32(longer, 0, good.size() + 1);
    QTest::newRow("length one more than the data") << longer;
    QTest::newRow("tag differs in one byte") << QByteArray(good).replace(4, 1, "V");
    QTest::newRow("shorter than the header") << good.left(12);
    QByteArray headerOnly = good.left(17);
    writeI32(headerOnly, 0, 17);
    QTest::newRow("no block count") << headerOnly;
}

void TestUILayerManager::badHeaderGivesThreeEmptyLayers()
{
    QFETCH(QByteArray, project);
    ManagerPtr manager = makeManager();
    QVERIFY(setExact(*manager, project));
    QCOMPARE(manager->GetLayerCount(), 3);
    QCOMPARE(projectOf(*manager), emptyProject());
}

void TestUILayerManager::layerListEdgeCases()
{
    FakeLayout layout;
    ManagerPtr manager = makeManager(&layout);
    QVERIFY(setExact(*manager, inOrder(timePayload(10, 10), layer({}),
                                       layer({group(1, -10, -3, "G", {})}))));
    QCOMPARE(layout.addedTypes, QList<int>({0, 4, 1}));
    QCOMPARE(manager->FindLayerByIndex(0)->GetType(), int(ACTION_LAYER_TIME));
    QCOMPARE(manager->FindLayerByIndex(1)->GetType(), int(ACTION_LAYER_MUSIC));
    QCOMPARE(manager->FindLayerByIndex(2)->GetType(), int(ACTION_LAYER_MOTION));
    QVERIFY(!manager->FindLayer(2));
    QCOMPARE(manager->GetCurrentSelectCol(), 0); // the music panel's cursor, at the start
    // The motion layer ends at -3, which counts as 0.
    QCOMPARE(manager->GetNewMaxCellCount(5), 5);
    // Layers stack downwards: time and motion 20 high, music 100.
    int x = -1, y = -1;
    manager->FindLayer(ACTION_LAYER_MOTION)->GetPosition(x, y);
    QCOMPARE(QPoint(x, y), QPoint(0, 120));

    ILayerUI* motion = manager->FindLayer(ACTION_LAYER_MOTION);
    QVERIFY(!manager->AddAcionLayer(ACTION_LAYER_MOTION)); // refused: the new layer is freed
    QVERIFY(!manager->AddAcionLayer(7));
    QCOMPARE(manager->GetLayerCount(), 3);
    QCOMPARE(manager->FindLayer(ACTION_LAYER_MOTION), motion);
    // The panels were shown the motion layer's data model; last by the motion layer's
    // click at the motion panel's column 0, where no group lies.
    QCOMPARE(layout.shownModel, motion->GetActionBlockDataManager());
    QCOMPARE(layout.shownGroup, -1);

    QVERIFY(setExact(*manager, inOrder(timePayload(10, 10),
                                       layer({group(1, 0, 40.7f, "song", {}, "music")}),
                                       layer({group(1, -10, -3, "G", {})}))));
    QCOMPARE(manager->GetNewMaxCellCount(5), 40);

    QVERIFY(manager->DeleteActionLayer(ACTION_LAYER_MUSIC));
    QVERIFY(!manager->DeleteActionLayer(ACTION_LAYER_MUSIC));
    QCOMPARE(manager->GetLayerCount(), 2);
    manager->DeleteAllLayer();
    QCOMPARE(manager->GetLayerCount(), 0);
    QCOMPARE(projectOf(*manager), project({}));
}

void TestUILayerManager::timeBlock_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("cells");
    QTest::newRow("4 bytes: 1000") << i32(1000) << 20 << 50;
    QTest::newRow("4 bytes: 1019 rounds down") << i32(1019) << 20 << 50;
    QTest::newRow("4 bytes: -30 toward zero") << i32(-30) << 20 << -1;
    QTest::newRow("8 bytes") << timePayload(10, 300) << 10 << 300;
    QTest::newRow("scale 0 keeps the default") << timePayload(0, 300) << 10 << 300;
    QTest::newRow("negative scale keeps the default") << timePayload(-5, 300) << 10 << 300;
    QTest::newRow("scale past the range is held to it") << timePayload(101, 300) << 100 << 300;
    QTest::newRow("huge scale") << timePayload(INT_MAX, 300) << 100 << 300;
    // Nothing read: the timeline keeps the previous project's values.
    QTest::newRow("6 bytes are not a time block") << QByteArray(6, '\x01') << 40 << 1;
    QTest::newRow("longer block: first two ints") << timePayload(25, 7) + i32(99) << 25 << 7;
}

void TestUILayerManager::timeBlock()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, scale);
    QFETCH(int, cells);
    ManagerPtr manager = makeManager();
    // A previous project with another scale must not leak into this one.
    QVERIFY(setExact(*manager, inOrder(timePayload(40, 1), layer({}), layer({}))));
    QVERIFY(setExact(*manager, project({block(0, payload)})));
    QCOMPARE(manager->GetTimeScaleValues(), scale);
    QCOMPARE(manager->GetCellCount(), cells);
    QCOMPARE(layerBytes(manager->FindLayer(ACTION_LAYER_TIME)), timePayload(scale, cells));
}

void TestUILayerManager::timeLayerOwnOperations()
{
    CUITimeLayer layer;
    QVERIFY(layer.Connect(nullptr));
    QVERIFY(!layer.GetActionBlockDataManager());
    QVERIFY(!layer.GetOptionHandler());
    int length = 1234;
    QVERIFY(!layer.GetData(nullptr, length));
    QCOMPARE(length, 1234);
    layer.SetHScrollOffset(3);
    QCOMPARE(layer.GetScrollOffset(), 300);
    QVERIFY(layer.ReleaseConnection());
}

void TestUILayerManager::tabTextFollowsModifiedFlags()
{
    FakeLayout layout;
    ManagerPtr manager = makeManager(&layout);
    QWidget* page = manager->GetWidget();
    manager->IUILayerManager_SetTabWidgetTabText(page, "/x/dance.aesx"); // not a layout
    QCOMPARE(layout.tabName, QString());

    // A page that is a layer layout gets the name and the tool tip.
    struct LayoutPage : QWidget, FakeLayout {} layoutPage;
    manager->IUILayerManager_SetTabWidgetTabText(&layoutPage, "/x/dance.aesx");
    QCOMPARE(layoutPage.tabName, QStringLiteral("dance.aesx"));
    QCOMPARE(layoutPage.tabToolTip, QStringLiteral("/x/dance.aesx"));

    manager->IUILayerManager_SetMusicModifiedState(true);
    QCOMPARE(layout.tabName, QStringLiteral("dance.aesx*"));
    QVERIFY(manager->IUILayerManager_GetMusicModifiedState());
    manager->IUILayerManager_SetTabWidgetTabText(&layoutPage, "/y/new.aesx");
    QCOMPARE(layoutPage.tabName, QStringLiteral("new.aesx"));
    manager->IUILayerManager_SetMusicModifiedState(false);
    QCOMPARE(layout.tabName, QStringLiteral("new.aesx"));
    manager->IUILayerManager_SetModifiedState(true);
    QCOMPARE(layout.tabName, QStringLiteral("new.aesx*"));
    QVERIFY(manager->IUILayerManager_GetModifiedState());
}

void TestUILayerManager::undoRestoresMotionLayer()
{
    FakeLayout layout;
    ManagerPtr manager = makeManager(&layout);
    const QByteArray before = sampleMotionLayer();
    const QByteArray after = layer({group(5, 0, 10, "New", {frame(1, 10, 10, "F", {{1, 1}})})});
    QVERIFY(setExact(*manager, inOrder(timePayload(10, 300), layer({}), before)));
    ILayerUI* motion = manager->FindLayer(ACTION_LAYER_MOTION);
    CActionBlockDataManager* model = motion->GetActionBlockDataManager();

    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    IOperation* step = undo->createOperation(Constants::eOperateMotionData);
    QVERIFY(step->cloneDataBeforeChanged(model, 100));
    QVERIFY(model->SetData(after.constData(), after.size()));
    QVERIFY(step->cloneDataAfterChanged(model, 100));

    QVERIFY(undo->executeUndoOperation());
    QCoreApplication::processEvents();
    QCOMPARE(layerBytes(manager->FindLayer(ACTION_LAYER_MOTION)), before);
    QCOMPARE(layout.shownModel, manager->FindLayer(ACTION_LAYER_MOTION)->GetActionBlockDataManager());

    QVERIFY(undo->executeRedoOperation());
    QCoreApplication::processEvents();
    QCOMPARE(layerBytes(manager->FindLayer(ACTION_LAYER_MOTION)), after);

    // Undo of another code leaves the motion layer alone.
    IOperation* other = undo->createOperation(Constants::eOperateMusicFile);
    QVERIFY(other->cloneDataBeforeChanged("", 0));
    QVERIFY(other->cloneDataAfterChanged("/a.mp3", 0));
    QVERIFY(undo->executeUndoOperation());
    QCoreApplication::processEvents();
    QCOMPARE(layerBytes(manager->FindLayer(ACTION_LAYER_MOTION)), after);
}

// The sweep's cases spread evenly over its rows: a busy machine stretches the whole sweep
// to many minutes, and each row is bounded on its own as a hang.
void TestUILayerManager::truncationAndCorruptionSweep_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("end");
    const int count = sweepCases().size();
    const int rows = 4;
    for (int row = 0; row < rows; ++row) {
        const int first = count * row / rows;
        const int end = count * (row + 1) / rows;
        QTest::newRow(qPrintable(QStringLiteral("cases %1 to %2 of %3").arg(first + 1).arg(end).arg(count)))
            << first << end;
    }
}

void TestUILayerManager::truncationAndCorruptionSweep()
{
    QFETCH(int, first);
    QFETCH(int, end);
    const QVector<SweepCase> cases = sweepCases();
    LayerTestDoubles::PanelLog panels;
    ManagerPtr manager = makeSweepManager(&panels);
    ManagerPtr reread = makeSweepManager(&panels);

    // Whatever the manager took in, it writes a well-formed project: one that reads back
    // unchanged and that the project reader accepts.
    // Bad input mostly ends in one of a few outputs; each distinct output is verified once.
    QSet<QByteArray> verified;
    for (int i = first; i < end; ++i) {
        const SweepCase& sweepCase = cases.at(i);
        const QByteArray what = sweepCase.what.toUtf8();
        QVERIFY2(setExact(*manager, sweepCase.bytes), what.constData());
        QByteArray written = projectOf(*manager);
        if (verified.contains(written))
            continue;
        verified.insert(written);
        QVERIFY2(setExact(*reread, written), what.constData());
        QVERIFY2(projectOf(*reread) == written, (what + ": what it wrote reads back otherwise").constData());
        _MYTABDATA parsed;
        CAesParser parser;
        QVERIFY2(parser.ParseHeader(reinterpret_cast<unsigned char*>(written.data()), written.size(), &parsed),
                 (what + ": the project reader refuses what it wrote").constData());
    }
    // The real panels are built once, not at every case, and told every cell count the
    // sweep's panels were told, the hostile ones among them.
    ManagerPtr withPanels = makeManager();
    QVERIFY(withPanels->SetData(nullptr, 0));
    for (int cells : QSet<int>(panels.cellCounts.begin(), panels.cellCounts.end())) {
        withPanels->SetCellCount(cells);
        const QByteArray written = projectOf(*withPanels);
        QVERIFY(setExact(*reread, written));
        QCOMPARE(projectOf(*reread), written);
    }
}

void TestUILayerManager::lastLayerAndSelection()
{
    FakeLayout layout;
    ManagerPtr manager = makeManager(&layout);
    auto* concrete = dynamic_cast<CUILayerManager*>(manager.get());
    QVERIFY(concrete);
    QVERIFY(!concrete->GetLastLayer());
    QVERIFY(concrete->GetModuleDir().isEmpty());

    QVERIFY(setExact(*manager, inOrder(timePayload(10, 300), musicLayer(), sampleMotionLayer())));
    ILayerUI* motion = manager->FindLayer(ACTION_LAYER_MOTION);
    QCOMPARE(concrete->GetLastLayer(), motion);

    // A group selected in the motion and in the music layer; clearing empties both.
    auto* motionLayer = dynamic_cast<CUILayerCommonImpl*>(motion);
    auto* musicLayer = dynamic_cast<CUILayerCommonImpl*>(manager->FindLayer(ACTION_LAYER_MUSIC));
    QVERIFY(motionLayer && musicLayer);
    motionLayer->SetSelectGroupBlock(5);
    musicLayer->SetSelectGroupBlock(5);
    QVERIFY(motionLayer->GetSelectGroupBlock() != -1);
    QVERIFY(musicLayer->GetSelectGroupBlock() != -1);
    concrete->ClearSelectState();
    QCOMPARE(motionLayer->GetSelectGroupBlock(), -1);
    QCOMPARE(musicLayer->GetSelectGroupBlock(), -1);

    QVERIFY(manager->DeleteActionLayer(ACTION_LAYER_MOTION));
    QCOMPARE(concrete->GetLastLayer(), manager->FindLayer(ACTION_LAYER_MUSIC));
}

// Layers stack downwards: time [0, 20), music [20, 120), motion [120, 140).
void TestUILayerManager::layerUnderPixel_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("row");
    QTest::newRow("above the layers") << -1 << -1;
    QTest::newRow("time layer top") << 0 << 0;
    QTest::newRow("time layer bottom") << 19 << 0;
    QTest::newRow("music layer top") << 20 << 1;
    QTest::newRow("music layer bottom") << 119 << 1;
    QTest::newRow("motion layer") << 120 << 2;
    QTest::newRow("below the layers") << 140 << -1;
}

void TestUILayerManager::layerUnderPixel()
{
    QFETCH(int, y);
    QFETCH(int, row);
    ManagerPtr manager = makeManager();
    auto* concrete = dynamic_cast<CUILayerManager*>(manager.get());
    QCOMPARE(concrete->GetRowIndexByPosY(0), -1); // no layers yet
    QVERIFY(manager->SetData(nullptr, 0));
    QCOMPARE(concrete->GetRowIndexByPosY(y), row);

    // Repositioning puts a layer from index 2 on at index x its own height, keeping its x.
    ILayerUI* motion = manager->FindLayer(ACTION_LAYER_MOTION);
    motion->SetPosition(7, 999);
    concrete->AdjustLayerPosition();
    int x = 0, top = 0;
    motion->GetPosition(x, top);
    QCOMPARE(QPoint(x, top), QPoint(7, 2 * motion->GetCellHeight()));
    manager->FindLayer(ACTION_LAYER_MUSIC)->GetPosition(x, top);
    QCOMPARE(QPoint(x, top), QPoint(0, 20)); // the first two layers keep their places
}

void TestUILayerManager::scrolling()
{
    FakeLayout layout;
    ManagerPtr manager = makeManager(&layout);
    auto* concrete = dynamic_cast<CUILayerManager*>(manager.get());
    QVERIFY(manager->SetData(nullptr, 0));

    // A cell and its line are 100 pixels at the start of the timeline.
    const struct { int x; int column; } atStart[] = {{-1, -1}, {0, 0}, {99, 0}, {100, 1}, {250, 2}};
    for (const auto& c : atStart)
        QCOMPARE(concrete->GetColIndexByPosX(c.x), c.column);
    // Scrolled by 5 cells, with 50-pixel cells.
    for (int i = 0; i < manager->GetLayerCount(); ++i) {
        manager->FindLayerByIndex(i)->SetCellStartIndex(5);
        manager->FindLayerByIndex(i)->SetHScrollOffset(5);
    }
    manager->SetCellWidth(49);
    QCOMPARE(concrete->GetColIndexByPosX(0), 5);
    QCOMPARE(concrete->GetColIndexByPosX(250), 10);

    auto* time = dynamic_cast<CUITimeLayer*>(manager->FindLayer(ACTION_LAYER_TIME));
    QVERIFY(time && time->GetScrollOffset() != 0);
    concrete->SetScrollPos(42);
    QCOMPARE(layout.scrollPositions, QList<int>{42});
    concrete->ResetHScroll();
    for (int i = 0; i < manager->GetLayerCount(); ++i)
        QCOMPARE(manager->FindLayerByIndex(i)->GetCellStartIndex(), 0u);
    QCOMPARE(time->GetScrollOffset(), 0);
    QCOMPARE(concrete->GetColIndexByPosX(250), 5);
    QCOMPARE(layout.scrollPositions, (QList<int>{42, 0}));
}

// The layers' data models and panels go; the layers themselves stay until the next
// project, which builds them anew.
void TestUILayerManager::releasingLayerData()
{
    FakeLayout layout;
    ManagerPtr manager = makeManager(&layout);
    auto* concrete = dynamic_cast<CUILayerManager*>(manager.get());
    QVERIFY(setExact(*manager, inOrder(timePayload(10, 300), musicLayer(), sampleMotionLayer())));
    ILayerUI* motion = manager->FindLayer(ACTION_LAYER_MOTION);
    ILayerUI* music = manager->FindLayer(ACTION_LAYER_MUSIC);
    ILayerOptionHandler* motionPanel = motion->GetOptionHandler();
    ILayerOptionHandler* musicPanel = music->GetOptionHandler();
    QVERIFY(motionPanel && musicPanel && motion->GetActionBlockDataManager());
    layout.forgotten.clear();

    concrete->DeleteLayerData();
    QCOMPARE(manager->GetLayerCount(), 3);
    // The option host forgot each panel before it went.
    QVERIFY(layout.forgotten.contains(motionPanel));
    QVERIFY(layout.forgotten.contains(musicPanel));
    QVERIFY(!motion->GetOptionHandler() && !motion->GetActionBlockDataManager());
    QVERIFY(!music->GetOptionHandler() && !music->GetActionBlockDataManager());
    concrete->DeleteLayerData(); // nothing left to release

    QVERIFY(setExact(*manager, inOrder(timePayload(10, 300), musicLayer(), sampleMotionLayer())));
    QCOMPARE(projectOf(*manager), inOrder(timePayload(10, 300), musicLayer(), sampleMotionLayer()));
}

// Times of a project are read as they are stored, however long the project: only NaN,
// infinities and negative values, which are no time at all, become 0. Opening lays the
// groups end to end; saving and reopening then gives the same bytes. The music panel draws
// the groups and puts its cursor on each, also far past the int range of pixels.
void TestUILayerManager::longAndHostileTimesOnEntry_data()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float most = std::numeric_limits<float>::max();
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<QByteArray>("music");
    QTest::addColumn<QByteArray>("motion");
    QTest::addColumn<QByteArray>("musicRead");  // "" : as stored
    QTest::addColumn<QByteArray>("motionRead"); // "" : as stored

    const QByteArray song = layer({group(1, 0, 300, "song", {frame(1, 300, 300, "track", {})}, "music")});
    const auto motionGroup = [](int id, float start, float end, const QList<float>& alls) {
        QList<QByteArray> frames;
        for (float all : alls)
            frames << frame(frames.size() + 1, all, all, "F", {{1, 90}});
        return group(id, start, end, "G", frames);
    };
    QTest::newRow("a group past a million units")
        << timePayload(10, 300) << song
        << layer({motionGroup(1, 0, 100, {50, 50}), motionGroup(2, 1000050.5f, 1000150.5f, {100})}) << QByteArray()
        << QByteArray();
    QTest::newRow("groups past ten million, ending past 3e8")
        << timePayload(10, 300) << song
        << layer({motionGroup(1, 12345678, 12345778, {100}), motionGroup(2, 12345778, 312345780, {300000000, 2})})
        << QByteArray() << QByteArray();
    QTest::newRow("60,000 frames of 200 ms")
        << timePayload(10, 12005) << layer({})
        << layer({motionGroup(1, 0, 1200000, QVector<float>(60000, 20.0f).toList())}) << QByteArray()
        << QByteArray();
    QTest::newRow("largest times, largest scale")
        << timePayload(100, 300) << layer({group(1, most, most, "song", {frame(1, most, most, "t", {})}, "music")})
        << layer({motionGroup(1, 0, 3e30f, {1e30f, 2e30f}), motionGroup(2, most, most, {most, most})}) << QByteArray()
        << QByteArray();
    QTest::newRow("NaN, infinities and negative times are 0")
        << timePayload(INT_MAX, INT_MAX)
        << layer({group(1, nan, inf, "song", {frame(1, inf, 1e38f, "t", {})}, "music")})
        << layer({group(1, 0, 3e30f, "G", {frame(1, 1e30f, 1e30f, "F", {{1, 90}}), frame(2, -inf, inf, "F", {{1, 90}})}),
                  group(2, -inf, nan, "H", {frame(1, -5, nan, "F", {})})})
        << layer({group(1, 0, 0, "song", {frame(1, 0, 1e38f, "t", {})}, "music")})
        << layer({group(1, 0, 3e30f, "G", {frame(1, 1e30f, 1e30f, "F", {{1, 90}}), frame(2, 0, 0, "F", {{1, 90}})}),
                  group(2, 0, 0, "H", {frame(1, 0, 0, "F", {})})});
}

void TestUILayerManager::longAndHostileTimesOnEntry()
{
    QFETCH(QByteArray, time);
    QFETCH(QByteArray, music);
    QFETCH(QByteArray, motion);
    QFETCH(QByteArray, musicRead);
    QFETCH(QByteArray, motionRead);
    FakeLayout layout;
    ManagerPtr manager = makeManager(&layout);
    QVERIFY(setExact(*manager, inOrder(time, music, motion)));
    QCOMPARE(layerBytes(manager->FindLayer(ACTION_LAYER_MUSIC)), musicRead.isEmpty() ? music : musicRead);
    QCOMPARE(layerBytes(manager->FindLayer(ACTION_LAYER_MOTION)), motionRead.isEmpty() ? motion : motionRead);

    // Opened as the shell opens it, saved and reopened: the same bytes.
    manager->AdjustData();
    const QByteArray saved = projectOf(*manager);
    ManagerPtr reopened = makeManager();
    QVERIFY(setExact(*reopened, saved));
    reopened->AdjustData();
    QCOMPARE(projectOf(*reopened), saved);

    QWidget* panel = manager->FindLayer(ACTION_LAYER_MUSIC)->GetOptionHandler()->GetWidget();
    panel->resize(1200, 300);
    QVERIFY(!panel->grab().isNull());
    CActionBlockDataManager* model = manager->FindLayer(ACTION_LAYER_MOTION)->GetActionBlockDataManager();
    for (int g = 0; g < model->GetCount(); ++g) {
        const CActionBlockGroupManager* group = model->GetAt(g);
        for (int f = 0; f < group->GetActionCount(); f += std::max(1, group->GetActionCount() / 3)) {
            manager->UpdateMP3Widget(model, group->GetID(), f);
            QVERIFY(manager->GetCurrentSelectCol() >= 0);
            QVERIFY(!panel->grab().isNull());
        }
        manager->UpdateMP3Action(group->GetID(), group->GetEndTime() - 1.0f);
        QVERIFY(manager->GetCurrentSelectCol() >= 0);
        QVERIFY(!panel->grab().isNull());
    }
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
    QVERIFY(NelvoTest::saveArtifact(panel->grab().toImage(), "timeline-long-times-" + tag + ".png"));
}

NELVO_TEST_MAIN(TestUILayerManager)
#include "tst_uilayermanager.moc"
