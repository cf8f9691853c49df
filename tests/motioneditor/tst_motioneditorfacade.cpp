// The editor as the shell drives it: the facade, the editor layout, the layer layout and
// the option host. Start-up order, open, save, new and close; the project tab and its
// modified mark; forwarding without a layout; the option host's rules; the widget tree
// on screen; and release leaving nothing behind.
#include "NelvoTest.h"
#include "LayerTestDoubles.h"
#include "PlaybackDoubles.h"
#include "ProjectBytes.h"

#include "ILayerOption.h"
#include "ILayerUI.h"
#include "IVEXMotionEditor.h"
#include "UILayerCommonImpl.h"
#include "UILayerOptions.h"
#include "UIMainLayerLayout.h"
#include "VEXMotionEditorLayout.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QTabWidget>

#include <memory>

using namespace ProjectBytes;
using namespace LayerTestDoubles;
using PlaybackDoubles::RecordingView;

namespace {

QByteArray emptyProject()
{
    return project({block(0, timePayload(10, 10)), block(4, layer({})), block(1, layer({}))});
}

QByteArray sampleProject()
{
    return project({block(0, timePayload(10, 300)), block(4, layer({})), block(1, sampleMotionLayer())});
}

QByteArray dataOf(IVEXMotionEditor* editor)
{
    char* data = nullptr;
    int length = 0;
    if (!editor->GetData(&data, length))
        return QByteArray("no data");
    QByteArray out(data, length);
    delete[] data;
    return out;
}

bool setData(IVEXMotionEditor* editor, QByteArray bytes)
{
    return editor->SetData(bytes.isEmpty() ? nullptr : bytes.data(), bytes.size());
}

struct Disconnector
{
    void operator()(IVEXMotionEditor* editor) const { editor->Disconnect(); }
};
using EditorPtr = std::unique_ptr<IVEXMotionEditor, Disconnector>;

// The start-up sequence of the shell.
EditorPtr startEditor(QWidget* parent, IVEXRobot3DView* view, IDendrix* tree)
{
    IVEXMotionEditor* editor = nullptr;
    if (!CreateVEXMotionEditor(&editor) || !editor->Connect(parent))
        return nullptr;
    editor->VEXMotionEditor_Set3DRobotViewInterface(view);
    editor->SetData(nullptr, 0);
    editor->VEXMotionEditor_SetTreeView(tree);
    return EditorPtr(editor);
}

CUIMainLayerLayout* layerLayoutOf(IVEXMotionEditor* editor)
{
    return editor->GetWidget()->findChild<CUIMainLayerLayout*>();
}

QTabWidget* tabsOf(IVEXMotionEditor* editor)
{
    return layerLayoutOf(editor)->tabWidget();
}

// Records what the option host hands to the current panel.
class RecordingHandler : public ILayerOptionHandler
{
public:
    bool Connect(QWidget*, ILayerOptionHandler_Event*) override { return true; }
    void ReleaseConnection() override {}
    QWidget* GetWidget() override { return nullptr; }
    void SetActionBlockDataManager(CActionBlockDataManager* model, int groupId, int frameIndex) override
    {
        received << QString("%1:%2:%3").arg(model ? "model" : "null").arg(groupId).arg(frameIndex);
    }
    QStringList received;
};

} // namespace

class TestMotionEditorFacade : public QObject
{
    Q_OBJECT
private slots:
    void forwardingBeforeConnect();
    void startUpGivesEmptyUntitledProject();
    void openAndSaveKeepTheProject_data();
    void openAndSaveKeepTheProject();
    void tabShowsFileNameAndModifiedMark();
    void unusedLayersAndNoOpOperations();
    void optionHostRules();
    void newProjectReplacesTheEditor();
    void widgetLayout();
};

void TestMotionEditorFacade::forwardingBeforeConnect()
{
    IVEXMotionEditor* editor = nullptr;
    QVERIFY(CreateVEXMotionEditor(&editor));
    QVERIFY(editor);
    QVERIFY(!editor->GetWidget());
    char* data = nullptr;
    int length = 0;
    QVERIFY(!editor->GetData(&data, length));
    QVERIFY(!data);
    QCOMPARE(length, 0);
    QByteArray bytes = sampleProject();
    QVERIFY(!editor->SetData(bytes.data(), bytes.size()));
    QVERIFY(!editor->VEXMotionEditor_IsProjectModity());
    QVERIFY(!editor->VEXMotionEditor_IsMusicModity());
    QVERIFY(!editor->VEXMotionEditor_IsRobotDebuging());
    editor->VEXMotionEditor_SetProjectModity(true);
    QVERIFY(!editor->VEXMotionEditor_IsProjectModity());
    editor->AdjustData();
    editor->VEXMotionEditor_StopDebug();
    editor->VEXMotionEditor_SetTabWidgetTabText(QStringLiteral("/a/b.aesx"));
    editor->Disconnect(); // deletes the facade alone
}

void TestMotionEditorFacade::startUpGivesEmptyUntitledProject()
{
    RecordingView view;
    RecordingTree tree;
    QWidget host;
    EditorPtr editor = startEditor(&host, &view, &tree);
    QVERIFY(editor);
    QWidget* widget = editor->GetWidget();
    QVERIFY(qobject_cast<CVEXMotionEditorLayout*>(widget));
    // The host places the widget itself: the parent given to Connect is not used.
    QVERIFY(widget->parentWidget() != &host);

    const QByteArray written = dataOf(editor.get());
    QCOMPARE(written.size(), 69);
    QCOMPARE(written, emptyProject());

    QTabWidget* tabs = tabsOf(editor.get());
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("untitled"));
    QCOMPARE(tabs->tabToolTip(0), QStringLiteral("untitled"));

    // The view and the tree reach the layer manager and the motion layer.
    ILayerUI* motion = layerLayoutOf(editor.get())->LayerManager_GetLayer(ACTION_LAYER_MOTION);
    QVERIFY(motion);
    QCOMPARE(motion->GetLayerManager()->Get3DRobotViewInterface(), static_cast<IVEXRobot3DView*>(&view));
    QCOMPARE(dynamic_cast<CUILayerCommonImpl*>(motion)->GetTreeView(), static_cast<IDendrix*>(&tree));
    QVERIFY(!editor->VEXMotionEditor_IsProjectModity());
    QVERIFY(!editor->VEXMotionEditor_IsMusicModity());
}

// What the editor keeps of the data it is given, and whether the shell's check before an
// open (IsLoadableProjectData) calls the data loadable: only when all of it is kept.
void TestMotionEditorFacade::openAndSaveKeepTheProject_data()
{
    QTest::addColumn<QByteArray>("opened");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<bool>("loadable");
    const QByteArray time = block(0, timePayload(10, 300));
    const QByteArray music = block(4, layer({}));
    const QByteArray motion = block(1, sampleMotionLayer());
    QTest::newRow("in order") << sampleProject() << sampleProject() << true;
    QTest::newRow("any block order is saved time, music, motion")
        << project({motion, time, music}) << sampleProject() << true;
    QTest::newRow("a block of no layer is passed over")
        << project({time, music, motion, block(7, "xyz")}) << sampleProject() << true;
    QByteArray wrongLength = sampleProject();
    writeI32(wrongLength, 0, wrongLength.size() + 4);
    QTest::newRow("length field not the size: empty project") << wrongLength << emptyProject() << false;
    QByteArray cut = sampleProject();
    cut.chop(1);
    writeI32(cut, 0, cut.size());
    QTest::newRow("cut, length field fixed: motion layer lost")
        << cut << project({time, music, block(1, layer({}))}) << false;
    QByteArray moreBlocks = sampleProject();
    writeI32(moreBlocks, 17, 4);
    QTest::newRow("a block announced but missing") << moreBlocks << sampleProject() << false;
    QByteArray layerLength = project({time, music, motion});
    writeI32(layerLength, 21 + time.size() + music.size() + 8, sampleMotionLayer().size() - 1);
    QTest::newRow("layer length wrong: motion layer lost")
        << layerLength << project({time, music, block(1, layer({}))}) << false;
    QTest::newRow("version 3: empty project") << project({time, music, motion}, 3) << emptyProject() << false;
    // Groups with a gap are laid end to end by AdjustData.
    QTest::newRow("gaps closed")
        << project({time, music, block(1, layer({group(1, 10, 110, "G", {frame(1, 50, 100, "F", {})})}))})
        << project({time, music, block(1, layer({group(1, 0, 100, "G", {frame(1, 50, 100, "F", {})})}))}) << true;
}

void TestMotionEditorFacade::openAndSaveKeepTheProject()
{
    QFETCH(QByteArray, opened);
    QFETCH(QByteArray, saved);
    QFETCH(bool, loadable);
    QCOMPARE(IsLoadableProjectData(opened.constData(), opened.size()), loadable);
    RecordingView view;
    RecordingTree tree;
    EditorPtr editor = startEditor(nullptr, &view, &tree);
    // The shell's open sequence.
    editor->GetWidget()->hide();
    QVERIFY(!setData(editor.get(), opened)); // false in every case
    editor->AdjustData();
    editor->GetWidget()->show();
    editor->VEXMotionEditor_SetTreeView(&tree);
    editor->VEXMotionEditor_SetProjectModity(false);
    editor->VEXMotionEditor_SetMusicModity(false);
    editor->VEXMotionEditor_SetTabWidgetTabText(QStringLiteral("/a/b/dance.aesx"));
    QCOMPARE(dataOf(editor.get()), saved);
    // Saving twice gives the same bytes.
    QCOMPARE(dataOf(editor.get()), saved);
    QVERIFY(!editor->VEXMotionEditor_IsRobotDebuging());
}

void TestMotionEditorFacade::tabShowsFileNameAndModifiedMark()
{
    EditorPtr editor = startEditor(nullptr, nullptr, nullptr);
    QTabWidget* tabs = tabsOf(editor.get());
    editor->VEXMotionEditor_SetTabWidgetTabText(QStringLiteral("/a/b/dance.aesx"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("dance.aesx"));
    QCOMPARE(tabs->tabToolTip(0), QStringLiteral("/a/b/dance.aesx"));

    struct Step { bool project; bool music; const char* text; };
    for (const Step& step : {Step{true, false, "dance.aesx*"}, Step{true, true, "dance.aesx*"},
                             Step{false, true, "dance.aesx*"}, Step{false, false, "dance.aesx"}}) {
        editor->VEXMotionEditor_SetProjectModity(step.project);
        editor->VEXMotionEditor_SetMusicModity(step.music);
        QCOMPARE(editor->VEXMotionEditor_IsProjectModity(), step.project);
        QCOMPARE(editor->VEXMotionEditor_IsMusicModity(), step.music);
        QCOMPARE(tabs->tabText(0), QString::fromLatin1(step.text));
    }
    // An empty path changes nothing; the modified flags survive new project data.
    editor->VEXMotionEditor_SetTabWidgetTabText(QString());
    QCOMPARE(tabs->tabText(0), QStringLiteral("dance.aesx"));
    QCOMPARE(tabs->tabToolTip(0), QStringLiteral("/a/b/dance.aesx"));
    editor->VEXMotionEditor_SetProjectModity(true);
    QVERIFY(!setData(editor.get(), sampleProject()));
    QVERIFY(editor->VEXMotionEditor_IsProjectModity());
}

void TestMotionEditorFacade::unusedLayersAndNoOpOperations()
{
    EditorPtr editor = startEditor(nullptr, nullptr, nullptr);
    QVERIFY(!setData(editor.get(), sampleProject()));
    CUIMainLayerLayout* layout = layerLayoutOf(editor.get());
    int* types = nullptr;
    int count = -1;
    layout->LayerManager_GetUnUseLayers(&types, count);
    QCOMPARE(count, 2);
    QVERIFY(types);
    QCOMPARE(QList<int>({types[0], types[1]}), QList<int>({2, 3}));
    delete[] types;
    QCOMPARE(layout->LayerManager_GetTimeScaleValue(), 10);

    // These leave the project and the tab as they were.
    const QString tab = tabsOf(editor.get())->tabText(0);
    editor->VEXMotionEditor_SetMusicResource(QStringLiteral("/x/song.mp3"));
    editor->VEXMotionEditor_SetSocketSession(nullptr);
    editor->VEXMotionEditor_UpdateScrollBar();
    editor->VEXMotionEditor_ReleaseMusicSource();
    QPoint at(5, 5);
    editor->VEXMotionEditor_TreeToView(nullptr, 0, &at, QStringLiteral("t"));
    editor->VEXMotionEditor_StopDebug();
    QCOMPARE(dataOf(editor.get()), sampleProject());
    QCOMPARE(tabsOf(editor.get())->tabText(0), tab);
    QVERIFY(!editor->VEXMotionEditor_IsProjectModity());
}

void TestMotionEditorFacade::optionHostRules()
{
    ILayerOption* host = nullptr;
    QVERIFY(CreateLayerOption(&host));
    QVERIFY(host->Connect(nullptr));
    RecordingHandler first, second;
    CActionBlockDataManager model;

    host->SetActionBlockDataManager(&model, 1, 0); // no panel yet: nobody hears it
    host->SetOptionHandler(&first);
    QVERIFY(first.received.isEmpty());
    host->SetActionBlockDataManager(&model, 2, 1);
    host->SetOptionHandler(&first); // already current: nothing changes
    QCOMPARE(host->GetOptionHandler(), static_cast<ILayerOptionHandler*>(&first));
    host->OnDeletOptionHandler(&second); // not current: stays
    QCOMPARE(host->GetOptionHandler(), static_cast<ILayerOptionHandler*>(&first));
    host->SetActionBlockDataManager(nullptr, 3, -1);
    QCOMPARE(first.received, QStringList({"model:2:1", "null:3:-1"}));

    host->ResetState(); // new project data: no panel until one is set
    host->SetActionBlockDataManager(&model, 4, 0);
    QCOMPARE(first.received.size(), 2);
    host->SetOptionHandler(&second);
    host->OnDeletOptionHandler(&second);
    QVERIFY(!host->GetOptionHandler());
    host->SetActionBlockDataManager(&model, 5, 0);
    QVERIFY(second.received.isEmpty());
    host->ReleaseConnection();
}

void TestMotionEditorFacade::newProjectReplacesTheEditor()
{
    // New: the old editor is disconnected and a new one started; repeated, nothing of the
    // old ones stays (widgets here, memory under the leak sanitizer).
    const int widgetsBefore = QApplication::allWidgets().size();
    RecordingView view;
    RecordingTree tree;
    QPointer<QWidget> oldWidget;
    for (int round = 0; round < 3; ++round) {
        EditorPtr editor = startEditor(nullptr, &view, &tree);
        QVERIFY(!setData(editor.get(), sampleProject()));
        if (oldWidget)
            QFAIL("the previous editor's widget outlived Disconnect");
        oldWidget = editor->GetWidget();
    }
    QVERIFY(oldWidget.isNull());
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::allWidgets().size(), widgetsBefore);
    QVERIFY(tree.added.isEmpty());
    QVERIFY(view.log.calls().empty()); // the editor only borrowed the view
}

void TestMotionEditorFacade::widgetLayout()
{
    QWidget host;
    auto* hostLayout = new QHBoxLayout(&host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    EditorPtr editor = startEditor(&host, nullptr, nullptr);
    hostLayout->addWidget(editor->GetWidget());
    host.resize(800, 500);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // The module's resource file was registered and its style sheet applied.
    QVERIFY(QFile::exists(QStringLiteral(":/res/qss/motiondefault.qss")));
    QFile sheet(QStringLiteral(":/res/qss/motiondefault.qss"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    QCOMPARE(editor->GetWidget()->styleSheet(), QString::fromLatin1(sheet.readAll()));

    const QImage shot = editor->GetWidget()->grab().toImage();
    QCOMPARE(shot.size(), QSize(800, 500));
    // Something was painted: the picture is not one flat colour.
    bool varied = false;
    for (int y = 0; y < shot.height() && !varied; y += 7)
        for (int x = 0; x < shot.width() && !varied; x += 7)
            varied = shot.pixel(x, y) != shot.pixel(0, 0);
    QVERIFY(varied);

    // The layer layout fills the editor inside its 3-pixel side margins; the tab with the
    // layer manager fills the layer layout.
    CUIMainLayerLayout* layerLayout = layerLayoutOf(editor.get());
    QCOMPARE(layerLayout->geometry(), QRect(3, 0, 794, 500));
    QTabWidget* tabs = layerLayout->tabWidget();
    QVERIFY(tabs->isVisible());
    QCOMPARE(tabs->mapTo(editor->GetWidget(), QPoint(0, 0)), QPoint(3, 0));
    QCOMPARE(tabs->size(), QSize(794, 500));
    QVERIFY(tabs->currentWidget() == layerLayout->LayerManager_GetLayer(ACTION_LAYER_MOTION)->GetLayerManager()->GetWidget());
    // The option host and the play tools are never shown.
    auto* editorLayout = static_cast<CVEXMotionEditorLayout*>(editor->GetWidget());
    QWidget* optionHost = editorLayout->layerOption()->GetWidget();
    QVERIFY(!optionHost->isVisible());
    QVERIFY(!editor->GetWidget()->isAncestorOf(optionHost));
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("CUIMainLayerLayoutToolsWidget"))
            QVERIFY(!w->isVisible());
}

NELVO_TEST_MAIN(TestMotionEditorFacade)
#include "tst_motioneditorfacade.moc"
