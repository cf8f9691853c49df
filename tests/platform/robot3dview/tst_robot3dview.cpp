// The robot view behind IVEXRobot3DView: factory and wiring, pose buffers from callers,
// timed moves, calls from a playback thread, the drawn figure and hand edits.
#include "CConfigs.h"
#include "IVEXRobot3DView.h"
#include "NelvoTest.h"
#include "RobotModel.h"
#include "RobotPoseBuffer.h"
#include "VEXRobot3DContainerWidget.h"
#include "VEXRobot3DControlWidget.h"
#include "VEXRobot3DViewWidget.h"

#include <QFile>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

// Exercises the robot view through IVEXRobot3DView: the factory reading the model file, Connect
// building the widgets, pose buffers in and out, timed moves, hand edits and a concurrent playback
// thread. Pose buffers come from CRobotPoseBuffer or are built by hand as little-endian int32
// words. currentPose parses GetCurrentPose's bytes into parallel id and angle vectors. Before each
// test, init rewrites the model file as sixteen servos, ids 1..16 at 90 degrees. ViewFixture pairs
// creation and Connect with ReleaseConnection, and showSized gives the figure a real on-screen
// size for grabs.
struct Pose
{
    QVector<int> ids;
    QVector<int> angles;
};

// build returns a new[] buffer that the caller frees with delete[]; len receives its byte count.
QByteArray poseBytes(const QVector<int>& ids, const QVector<int>& angles)
{
    int len = 0;
    char* data = CRobotPoseBuffer::build(ids, angles, &len);
    QByteArray bytes(data, len);
    delete[] data;
    return bytes;
}

// Builds malformed input by hand, each value as 4 little-endian bytes. The first word is the
// length field: {12, 3, 45} is a 12-byte buffer holding one id/angle pair.
QByteArray int32Bytes(const QVector<qint32>& values)
{
    QByteArray bytes(values.size() * 4, '\0');
    for (int i = 0; i < values.size(); ++i)
        qToLittleEndian<qint32>(values[i], bytes.data() + 4 * i);
    return bytes;
}

QByteArray currentPoseBytes(IVEXRobot3DView* view)
{
    char* data = nullptr;
    int len = 0;
    // GetCurrentPose hands back a new[] buffer, which is copied and then deleted here.
    view->GetCurrentPose(&data, &len);
    QByteArray bytes(data, len);
    delete[] data;
    return bytes;
}

Pose currentPose(IVEXRobot3DView* view)
{
    const QByteArray bytes = currentPoseBytes(view);
    RobotPosePairs pairs;
    Pose pose;
    // Accepted only when the bytes are exactly a 4-byte header plus 8 per pair; sixteen servos
    // must give 132 bytes. Anything else yields an empty Pose, which fails any comparison against
    // a non-empty expectation.
    if (CRobotPoseBuffer::parse(bytes.constData(), bytes.size(), &pairs) && bytes.size() == 4 + 8 * pairs.size()) {
        for (const auto& pair : pairs) {
            pose.ids.append(pair.first);
            pose.angles.append(pair.second);
        }
    }
    return pose;
}

QVector<int> defaultIds()
{
    QVector<int> ids;
    for (int id = 1; id <= 16; ++id)
        ids.append(id);
    return ids;
}

QString modelPath()
{
    return CConfigs::getLocalRobotPath(QStringLiteral("Nelvix.xml"));
}

// A model of the 16-servo humanoid, ids 1..16, every servo at 90 degrees.
QByteArray humanoidModel()
{
    QByteArray xml("<Robot>");
    for (int id : defaultIds())
        xml += "<Motor><ID>" + QByteArray::number(id) + "</ID><InitAngle>90</InitAngle></Motor>";
    return xml + "</Robot>";
}

// Counts model-loaded events and always reports no debugging session.
struct Host : IVEXRobot3DViewEvent
{
    int loaded = 0;
    void IVEXRobot3DViewEvent_On3DModelLoaded() override { ++loaded; }
    bool IVEXRobot3DViewEvent_IsRobotDebuging() override { return false; }
};

// A view connected to a parent widget of its own; released at the end of the test.
struct ViewFixture
{
    // parent is destroyed after the destructor body runs, so ReleaseConnection still finds the
    // widgets alive.
    QWidget parent;
    Host host;
    IVEXRobot3DView* view = nullptr;

    ViewFixture()
    {
        // Connect runs only when creation succeeded; tests check view themselves.
        if (CreateVEXRobot3DView(&view))
            view->Connect(&parent, &host);
    }
    ~ViewFixture()
    {
        if (view)
            view->ReleaseConnection();
    }
    // Shows the view at the size of a narrow editor column.
    void showSized()
    {
        // A narrow 360 by 800 column, in which the figure must still get at least 300 pixels each
        // way.
        parent.resize(360, 800);
        container()->resize(parent.size());
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QVERIFY(figure()->width() >= 300 && figure()->height() >= 300);
    }
    VEXRobot3DContainerWidget* container() const { return view->GetContainerWidget(); }
    VEXRobot3DControlWidget* ctrl() const { return container()->GetCtrlWidget(); }
    VEXRobot3DViewWidget* figure() const { return container()->GetViewWidget(); }
};

// Counts the paints of a widget.
struct PaintCounter : QObject
{
    // Only counts paints; returning false lets every event through to the widget.
    std::atomic<int> paints{0};
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestRobot3DView : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(NelvoTest::writeFile(modelPath(), humanoidModel()));
    }

    void factoryReadsRobotModel_data()
    {
        QTest::addColumn<QByteArray>("xml"); // empty: no model file
        QTest::addColumn<QVector<int>>("ids");
        QTest::addColumn<QVector<int>>("angles");
        QVector<int> ninety(16, 90);
        // Without a readable model there are no servos, as in the editor's frame table.
        QTest::newRow("no model file") << QByteArray() << QVector<int>() << QVector<int>();
        QTest::newRow("humanoid model") << humanoidModel() << defaultIds() << ninety;
        // Angles must be clamped to 0..180, and a motor without InitAngle starts at 0, so 200
        // becomes 180.
        QTest::newRow("model file")
            << QByteArray("<Robot><Motor><ID>5</ID><InitAngle>10</InitAngle></Motor>"
                          "<Motor><ID>9</ID><InitAngle>200</InitAngle></Motor>"
                          "<Motor><ID>11</ID></Motor></Robot>")
            << QVector<int>{5, 9, 11} << QVector<int>{10, 180, 0};
        QTest::newRow("not a model file") << QByteArray("Motor ID 5") << QVector<int>() << QVector<int>();
        QTest::newRow("model without motors") << QByteArray("<Robot/>") << QVector<int>() << QVector<int>();
    }
    void factoryReadsRobotModel()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QVector<int>, ids);
        QFETCH(QVector<int>, angles);
        QFile::remove(modelPath());
        if (!xml.isEmpty())
            QVERIFY(NelvoTest::writeFile(modelPath(), xml));

        // A null out-pointer must be refused.
        QVERIFY(!CreateVEXRobot3DView(nullptr));
        IVEXRobot3DView* view = nullptr;
        QVERIFY(CreateVEXRobot3DView(&view));
        QVERIFY(view);
        QCOMPARE(view->GetModelMotorCount(), ids.size());
        QCOMPARE(view->GetModelMotorCount(), getMotorCount()); // the frame table's count
        const Pose pose = currentPose(view);
        QCOMPARE(pose.ids, ids);
        QCOMPARE(pose.angles, angles);
        // ReleaseConnection is called on a view that was never connected, so there are no widgets
        // to release.
        view->ReleaseConnection(); // never connected: no widgets to release
    }

    void connectBuildsWidgetsForTheHost()
    {
        QWidget parent;
        Host host;
        IVEXRobot3DView* view = nullptr;
        QVERIFY(CreateVEXRobot3DView(&view));
        // The container exists only after Connect.
        QVERIFY(!view->GetContainerWidget());

        QVERIFY(view->Connect(&parent, &host));
        QCOMPARE(host.loaded, 1);
        VEXRobot3DContainerWidget* container = view->GetContainerWidget();
        QVERIFY(container);
        QCOMPARE(container->parentWidget(), &parent);
        VEXRobot3DControlWidget* ctrl = container->GetCtrlWidget();
        QVERIFY(ctrl);
        // A second Connect must fail without loading the model again.
        QVERIFY(!view->Connect(&parent, &host));
        QCOMPARE(host.loaded, 1);

        // The main window wires the robot panel and the port-state relay by these names.
        const QMetaObject* meta = ctrl->metaObject();
        QVERIFY(meta->indexOfSlot("onResetGesture()") >= 0);
        QVERIFY(meta->indexOfSlot("slotOnRobotPowerOff(bool)") >= 0);
        QVERIFY(meta->indexOfSlot("OnPortOpenChanged(int)") >= 0);
        QVERIFY(meta->indexOfSignal("PortOpenChanged(int)") >= 0);
        QVERIFY(QMetaObject::invokeMethod(ctrl, "slotOnRobotPowerOff", Q_ARG(bool, true)));
        QVERIFY(QMetaObject::invokeMethod(ctrl, "OnPortOpenChanged", Q_ARG(int, 1)));

        // Deleting the host's widget tree releases the view with it.
        QPointer<QObject> viewObject(dynamic_cast<QObject*>(view));
        QVERIFY(viewObject);
        delete container;
        QVERIFY(!viewObject);
    }

    void releaseConnectionDestroysWidgets()
    {
        QWidget parent;
        IVEXRobot3DView* view = nullptr;
        QVERIFY(CreateVEXRobot3DView(&view));
        QVERIFY(view->Connect(&parent, nullptr)); // a host is optional
        QPointer<QWidget> container(view->GetContainerWidget());
        // 12 bytes is the header plus one pair.
        view->ShowPose(poseBytes({3}, {10}).constData(), 12, 0); // leaves a refresh queued
        view->ReleaseConnection();
        QVERIFY(!container);
        QCoreApplication::processEvents(); // the queued refresh must not reach a dead view
        QVERIFY(parent.children().isEmpty());
    }

    void showPoseRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("pose");
        QTest::addColumn<QVector<int>>("expected");
        QVector<int> all;
        for (int i = 0; i < 16; ++i)
            all.append(i * 11);
        QVector<int> some(16, 90);
        // Id 3 is index 2, set to 45. Id 16 is index 15, clamped from 250 to 180. Ids 99 and 0
        // must be ignored.
        some[2] = 45;
        some[15] = 180;
        QTest::newRow("every servo") << poseBytes(defaultIds(), all) << all;
        QTest::newRow("some servos, unknown and out of range")
            << poseBytes({3, 99, 16, 0}, {45, 10, 250, 0}) << some;
        QTest::newRow("trailing bytes after the last pair")
            << int32Bytes({4 + 8 + 3, 3, 45}) + QByteArray(3, '\x7f') << [] {
                   QVector<int> v(16, 90);
                   v[2] = 45;
                   return v;
               }();
    }
    void showPoseRoundTrip()
    {
        QFETCH(QByteArray, pose);
        QFETCH(QVector<int>, expected);
        ViewFixture f;
        QVERIFY(f.view);
        f.view->ShowPose(pose.constData(), pose.size(), 0);
        const Pose shown = currentPose(f.view);
        // The view reports all sixteen servos, whatever ids the input named.
        QCOMPARE(shown.ids, defaultIds());
        QCOMPARE(shown.angles, expected);
        // What the view gives back is what it takes: a full pose round-trips byte for byte.
        const QByteArray again = currentPoseBytes(f.view);
        f.view->ShowPose(again.constData(), again.size(), 0);
        QCOMPARE(currentPoseBytes(f.view), again);
    }

    void malformedPosesAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("len");
        const QByteArray good = poseBytes({1, 2}, {10, 20});
        // Each row must be rejected whole, leaving the pose as before. For example, a length field
        // of 28 claims three pairs in a 20-byte buffer.
        QTest::newRow("length field too large") << int32Bytes({28, 1, 10, 2, 20}) << 20;
        QTest::newRow("negative length field") << int32Bytes({-20, 1, 10, 2, 20}) << 20;
        QTest::newRow("length field below header") << int32Bytes({2, 1, 10}) << 12;
        // The length field says 800004 bytes against 20 actually given.
        QTest::newRow("too many motors for the bytes") << int32Bytes({4 + 8 * 100000, 1, 10, 2, 20}) << 20;
        // Three bytes are shorter than the 4-byte header.
        QTest::newRow("odd size shorter than header") << QByteArray("\x14\x00\x00", 3) << 3;
        QTest::newRow("caller length below length field") << good << good.size() - 1;
        QTest::newRow("negative caller length") << good << -1;
        QTest::newRow("zero caller length") << good << 0;
        QTest::newRow("null buffer") << QByteArray() << 20;
    }
    void malformedPosesAreIgnored()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, len);
        ViewFixture f;
        const QByteArray before = currentPoseBytes(f.view);
        // Exactly len bytes on the heap, so the sanitizer sees any read past them.
        std::unique_ptr<char[]> exact;
        if (!bytes.isNull()) {
            // Allocates at least one byte so new[] never gets size zero. It copies only the
            // smaller of len and the data size, clamped at 0 for a negative len.
            exact.reset(new char[size_t(qMax(len, 1))]);
            memcpy(exact.get(), bytes.constData(), size_t(qBound(0, len, bytes.size())));
        }
        // All three entry points get the same bytes, and none may change the pose.
        f.view->ShowPose(exact.get(), len, 0);
        f.view->MoveToPoseTimed(exact.get(), len, 100, 200);
        f.view->MoveToPose(exact.get(), len, 100);
        // Runs any queued refresh or timer before the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(currentPoseBytes(f.view), before);

        // A non-null marker, so the call must actively set data to null when no length pointer is
        // given.
        char* out = reinterpret_cast<char*>(1);
        f.view->GetCurrentPose(&out, nullptr);
        QVERIFY(!out);
        int outLen = 7;
        // Likewise, without a data pointer the length must be zeroed.
        f.view->GetCurrentPose(nullptr, &outLen);
        QCOMPARE(outLen, 0);
    }

    void timedMoveAnimatesToTarget()
    {
        ViewFixture f;
        PaintCounter counter;
        f.figure()->installEventFilter(&counter);
        f.showSized();
        const QImage before = f.figure()->grab().toImage();

        // Target: index 0 goes to 170 and index 6 to 20; the others stay at 90.
        QVector<int> target(16, 90);
        target[0] = 170; // right shoulder
        target[6] = 20;  // right hip
        const QByteArray pose = poseBytes(defaultIds(), target);
        // A playback step arrives through both calls. The move follows the clock: 6 s of it
        // leave this thread, however busy the machine, the turns to see it on its way.
        f.view->MoveToPoseTimed(pose.constData(), pose.size(), 6000, 6100);
        f.view->MoveToPose(pose.constData(), pose.size(), 6000);
        // Reset after the move starts, so only paints made during the animation count.
        counter.paints = 0;

        // Every pose on the way lies between start and target, and the move ends on it.
        QVector<QVector<int>> seen;
        // Samples the pose on every QTRY poll until it equals the target or 60 s pass.
        QTRY_VERIFY_WITH_TIMEOUT((seen.append(currentPose(f.view).angles), seen.last() == target), 60000);
        for (const QVector<int>& angles : seen) {
            QVERIFY(angles[0] >= 90 && angles[0] <= 170);
            QVERIFY(angles[6] >= 20 && angles[6] <= 90);
        }
        QVERIFY2(std::any_of(seen.begin(), seen.end(), [](const QVector<int>& a) { return a[0] > 90 && a[0] < 170; }),
                 "no pose between start and target was shown");
        // The figure was repainted while it moved, not only once at the end.
        QTRY_VERIFY_WITH_TIMEOUT(counter.paints >= 2, 60000);
        QVERIFY(f.figure()->grab().toImage() != before);
        // The animation tick after the end brings the controls to the final pose.
        QTRY_COMPARE_WITH_TIMEOUT(f.ctrl()->servoSlider(0)->value(), 170, 60000);
    }

    void figureFollowsEachServo_data()
    {
        QTest::addColumn<int>("servo");
        for (int i = 0; i < 16; ++i)
            QTest::newRow(qPrintable(QStringLiteral("servo %1").arg(i + 1))) << i;
    }
    void figureFollowsEachServo()
    {
        QFETCH(int, servo);
        ViewFixture f;
        f.showSized();
        const QImage before = f.figure()->grab().toImage();
        QVERIFY(!before.isNull());
        QVERIFY(before.width() > 0 && before.height() > 0);

        // Turns one servo to 150, against the model's 90.
        f.view->ShowPose(poseBytes({servo + 1}, {150}).constData(), 12, 0);
        const QImage after = f.figure()->grab().toImage();
        QCOMPARE(after.size(), before.size());
        // Not just the readout: the joint itself must have turned.
        const QRect figureArea = f.figure()->figureArea().toRect();
        // The figure area must cover more than half the grab's height, so a change in a small
        // readout alone cannot pass.
        QVERIFY(figureArea.height() > before.height() / 2);
        QVERIFY(after.copy(figureArea) != before.copy(figureArea));
    }

    void handEditsFollowInteraction()
    {
        ViewFixture f;
        // Index 4 is id 5.
        QSlider* slider = f.ctrl()->servoSlider(4);
        QSpinBox* spin = f.ctrl()->servoSpinBox(4);
        QVERIFY(slider && spin);
        // Index 16 lies past the sixteen servos, so it has no slider.
        QVERIFY(!f.ctrl()->servoSlider(16));

        // A slider edit must reach both the pose and the spin box; the spin box edit below must
        // reach both the other way.
        slider->setValue(33);
        QCOMPARE(currentPose(f.view).angles[4], 33);
        QCOMPARE(spin->value(), 33);
        spin->setValue(140);
        QCOMPARE(currentPose(f.view).angles[4], 140);
        QCOMPARE(slider->value(), 140);

        // Playback takes the pose: hand edits are refused and the controls snap back.
        f.view->EnableInteraction(false);
        f.view->SetPlayingState(true);
        // Controls disable asynchronously, hence the QTRY.
        QTRY_VERIFY(!slider->isEnabled());
        QVERIFY(!spin->isEnabled());
        const QByteArray held = currentPoseBytes(f.view);
        slider->setValue(10);
        spin->setValue(11);
        // The reset gesture must be refused too while playing.
        QMetaObject::invokeMethod(f.ctrl(), "onResetGesture");
        QCOMPARE(currentPoseBytes(f.view), held);
        QCOMPARE(slider->value(), 140);
        QCOMPARE(spin->value(), 140);

        f.view->SetPlayingState(false);
        f.view->EnableInteraction(true);
        QTRY_VERIFY(slider->isEnabled());
        f.ctrl()->onResetGesture();
        // Reset returns every servo to the model's 90.
        QCOMPARE(currentPose(f.view).angles, QVector<int>(16, 90));
        QCOMPARE(slider->value(), 90);
    }

    void playbackThreadDrivesViewWhileGuiPaints()
    {
        ViewFixture f;
        f.showSized();
        std::atomic<bool> done{false};

        // The playback thread's calls, in its order, many times over.
        auto playback = [&f, &done](int runs) {
            for (int run = 0; run < runs; ++run) {
                f.view->EnableInteraction(false);
                f.view->SetPlayingState(true);
                char* start = nullptr;
                int startLen = 0;
                f.view->GetCurrentPose(&start, &startLen);
                for (int step = 0; step < 5; ++step) {
                    QVector<int> angles(16);
                    for (int i = 0; i < 16; ++i)
                        angles[i] = (run * 37 + step * 53 + i * 11) % 181;
                    const QByteArray pose = poseBytes(defaultIds(), angles);
                    // Durations of 1 to 5 ms keep moves short, so many of them overlap with GUI
                    // work.
                    f.view->MoveToPoseTimed(pose.constData(), pose.size(), 1 + step, 2 + step);
                    f.view->MoveToPose(pose.constData(), pose.size(), 1 + step);
                }
                delete[] start;
                f.view->SetPlayingState(false);
                f.view->EnableInteraction(true);
            }
            done = true;
        };

        std::thread worker(playback, 60);
        // The GUI thread keeps showing poses, moving a slider, grabbing and processing events for
        // as long as the worker runs.
        while (!done) {
            f.view->ShowPose(poseBytes({1}, {5}).constData(), 12, 0);
            (void)currentPose(f.view);
            f.ctrl()->servoSlider(1)->setValue(77);
            f.container()->grab();
            QCoreApplication::processEvents();
        }
        worker.join();

        // The GUI thread may block joining the playback thread: nothing the thread calls
        // may wait for the GUI thread.
        done = false;
        // Joined at once, with no event processing, so any call that waited on the GUI thread
        // would hang here.
        std::thread blocked(playback, 20);
        blocked.join();
        QVERIFY(done);

        QCoreApplication::processEvents();
        const Pose pose = currentPose(f.view);
        QCOMPARE(pose.ids, defaultIds());
        // Whatever wins the race, every angle must end in range.
        for (int angle : pose.angles)
            QVERIFY(angle >= 0 && angle <= 180);
        // The worker's last SetPlayingState(false) and EnableInteraction(true) must reach the
        // controls.
        QTRY_VERIFY(f.ctrl()->servoSlider(0)->isEnabled());
    }
};

NELVO_TEST_MAIN(TestRobot3DView)
#include "tst_robot3dview.moc"
