// The cover flow's model and widget: fixed-point vectors, the side-slide geometry, the
// animation's speeds and tick counts, the pending move and its lock, the auto-turn
// direction, presses by thirds, keys, clamping, and a screenshot of a real window.
#include "NelvoTest.h"
#include "PictureFlow.h"
#include "PictureFlowState.h"

#include <QPainter>
#include <QSignalSpy>

namespace {

QImage slideImage(int i, QSize size = QSize(454, 243))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 47) % 360, 160, 200));
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(size.height() / 3);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QString("Action %1").arg(i + 1));
    return image;
}

void fill(PictureFlow& flow, int count)
{
    for (int i = 0; i < count; ++i)
        flow.addSlide(slideImage(i, QSize(60, 40)));
}

// Runs animation ticks the way the tick timer would, until the move has ended.
void settle(PictureFlow& flow)
{
    for (int i = 0; i < 200; ++i)
        QMetaObject::invokeMethod(&flow, "updateAnimation");
}

// Runs ticks until the centre index has changed once.
bool tickUntilCentreChanges(PictureFlow& flow)
{
    const int before = flow.centerIndex();
    for (int i = 0; i < 100 && flow.centerIndex() == before; ++i)
        QMetaObject::invokeMethod(&flow, "updateAnimation");
    return flow.centerIndex() != before;
}

// A model at rest around centre c, with the animator stopped there.
struct Scene {
    PictureFlowState state;
    PictureFlowAnimator animator;
    explicit Scene(int centre, int slideWidth = 150)
    {
        state.slideWidth = slideWidth;
        state.reposition();
        state.centerIndex = centre;
        state.reset();
        animator.state = &state;
        animator.stop(centre);
    }
};

} // namespace

class TestPictureFlow : public QObject
{
    Q_OBJECT
private slots:
    void fixedPointArithmetic_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("fsin(56)") << fsin(56) << qint64(347);
        QTest::newRow("fcos(56)") << fcos(56) << qint64(961);
        QTest::newRow("fsin(0) is the table's first entry") << fsin(0) << qint64(3);
        QTest::newRow("fsin(-256) wraps to three quarters") << fsin(-256) << qint64(-1024);
        QTest::newRow("fsin(1080) wraps a whole turn") << fsin(1080) << qint64(347);
        QTest::newRow("fsin(8) interpolates") << fsin(8) << qint64(53);
        // -4 + (-100 x 1) / 16: truncated toward zero gives -10, flooring would give -11.
        QTest::newRow("fsin(513) truncates toward zero") << fsin(513) << qint64(-10);
        QTest::newRow("fixedMul(1.5, -2)") << fixedMul(1536, -2048) << qint64(-3072);
        QTest::newRow("fmul shifts arithmetically") << fixedMul(-1, 1) << qint64(-1);
        QTest::newRow("fixedDiv(3, 2)") << fixedDiv(3072, 2048) << qint64(1536);
        // (-1024 << 20) / 3 = -357913941 (truncated), then >> 10 = -349526 (floored).
        QTest::newRow("fixedDiv(-1, 3 / 1024)") << fixedDiv(-1024, 3) << qint64(-349526);
    }
    void fixedPointArithmetic()
    {
        QFETCH(qint64, value);
        QFETCH(qint64, expected);
        QCOMPARE(value, expected);
    }

    void sideSlideGeometry_data()
    {
        QTest::addColumn<int>("slideWidth");
        QTest::addColumn<qint64>("offsetX");
        QTest::addColumn<qint64>("offsetDepth");
        QTest::newRow("150") << 150 << qint64(265845) << qint64(64425);
        QTest::newRow("454") << 454 << qint64(804624) << qint64(194993);
    }
    void sideSlideGeometry()
    {
        QFETCH(int, slideWidth);
        QFETCH(qint64, offsetX);
        QFETCH(qint64, offsetDepth);
        Scene scene(3, slideWidth);
        const PictureFlowState& s = scene.state;
        QCOMPARE(s.sideOffsetX, offsetX);
        QCOMPARE(s.sideOffsetDepth, offsetDepth);

        // At rest: the centre faces the viewer; six a side, the farthest hidden, the next
        // one at half strength, 40 slide units apart.
        QCOMPARE(s.centerSlot.imageIndex, 3);
        QCOMPARE(s.centerSlot.tilt, 0);
        QCOMPARE(s.centerSlot.opacity, 256);
        QCOMPARE(s.leftSlots.size(), 6);
        QCOMPARE(s.rightSlots.size(), 6);
        const QList<int> opacities{256, 256, 256, 256, 128, 0};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(s.leftSlots[i].imageIndex, 2 - i);
            QCOMPARE(s.rightSlots[i].imageIndex, 4 + i);
            QCOMPARE(s.leftSlots[i].tilt, 56);
            QCOMPARE(s.rightSlots[i].tilt, -56);
            QCOMPARE(s.rightSlots[i].x, offsetX + i * 40 * 1024);
            QCOMPARE(s.leftSlots[i].x, -(offsetX + i * 40 * 1024));
            QCOMPARE(s.leftSlots[i].depth, offsetDepth);
            QCOMPARE(s.leftSlots[i].opacity, opacities[i]);
            QCOMPARE(s.rightSlots[i].opacity, opacities[i]);
        }
    }

    void firstTickSpeedAndCentreSlot_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("tilt");
        QTest::addColumn<qint64>("x");
        QTest::addColumn<qint64>("depth");
        // One slide away the move starts at 16944 a tick: tilt (16944 x 56) >> 16 = 14,
        // x = -(265845 x 264) >> 10, depth = (64425 x 264) >> 10, with 264 = 16944 / 64.
        QTest::newRow("one slide away") << 3 << 2 * 65536 + 16944 << 14 << qint64(-68538) << qint64(16609);
        // Two or more slides away it starts at 33264: 33264 / 64 = 519.
        QTest::newRow("two slides away") << 4 << 2 * 65536 + 33264 << 28 << qint64(-134739) << qint64(32652);
        // Moving back the tick is the way from the upper slide: 16944 again, and the tilt
        // (-16944 x 56) >> 16 floors to -15.
        QTest::newRow("one slide back") << 1 << 2 * 65536 - 16944 << -15 << qint64(68538) << qint64(16609);
    }
    void firstTickSpeedAndCentreSlot()
    {
        QFETCH(int, target);
        QFETCH(int, position);
        QFETCH(int, tilt);
        QFETCH(qint64, x);
        QFETCH(qint64, depth);
        Scene scene(2);
        scene.animator.start(target);
        scene.animator.update();
        QCOMPARE(scene.animator.position, position);
        QCOMPARE(scene.state.centerIndex, 2);
        QCOMPARE(scene.state.centerSlot.tilt, tilt);
        QCOMPARE(scene.state.centerSlot.x, x);
        QCOMPARE(scene.state.centerSlot.depth, depth);
    }

    void ticksOfAWholeMove_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("ticks");
        QTest::newRow("one slide on") << 0 << 1 << 27;
        QTest::newRow("two slides on") << 0 << 2 << 30;
        QTest::newRow("one slide back") << 3 << 2 << 27;
        QTest::newRow("two slides back") << 4 << 2 << 30;
    }
    void ticksOfAWholeMove()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, ticks);
        Scene scene(from);
        scene.animator.start(to);
        int n = 0;
        while (scene.animator.tickTimer.isActive() && n < 1000) {
            scene.animator.update();
            ++n;
        }
        QCOMPARE(n, ticks);
        // At rest again: stopped on the target, the scene reset around it.
        QCOMPARE(scene.animator.step, 0);
        QCOMPARE(scene.animator.position, to * 65536);
        QCOMPARE(scene.state.centerIndex, to);
        QCOMPARE(scene.state.centerSlot.tilt, 0);
        QCOMPARE(scene.state.centerSlot.x, qint64(0));
        QCOMPARE(scene.state.rightSlots[0].imageIndex, to + 1);
    }

    void startDuringAMoveKeepsItsTarget()
    {
        Scene scene(0);
        scene.animator.start(1);
        scene.animator.update();
        scene.animator.start(5); // the tick timer runs: nothing changes, not even the target
        QCOMPARE(scene.animator.target, 1);
        QCOMPARE(scene.animator.step, 1);
    }

    void constructionDefaults()
    {
        PictureFlow flow;
        QCOMPARE(flow.slideSize(), QSize(150, 200));
        QCOMPARE(flow.reflectionEffect(), PictureFlow::eReflectionBlurred);
        QCOMPARE(flow.centerIndex(), 0);
        QCOMPARE(flow.slideCount(), 0);
        QCOMPARE(flow.getLatestCenterPictureIndex(), 0);
        QCOMPARE(flow.getPictureFlowDirection(), eFlowDirectionNext);
        QCOMPARE(flow.backgroundColor(), QColor(Qt::black));
        QCOMPARE(flow.focusPolicy(), Qt::NoFocus);
        QVERIFY(flow.testAttribute(Qt::WA_OpaquePaintEvent));
    }

    void pendingMoveGoesOneAtATime()
    {
        PictureFlow flow;
        fill(flow, 5);
        flow.setCenterIndex(2);
        QSignalSpy changed(&flow, &PictureFlow::centerIndexChanged);

        flow.showNext();
        QCOMPARE(flow.getLatestCenterPictureIndex(), 3);
        flow.showNext(); // dropped: the first move has not changed the centre yet
        flow.showPrevious();
        QCOMPARE(flow.getLatestCenterPictureIndex(), 3);

        QVERIFY(tickUntilCentreChanges(flow));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 3);
        QCOMPARE(flow.getLatestCenterPictureIndex(), 3); // nothing pending any more
        settle(flow);
        QCOMPARE(flow.centerIndex(), 3);
        QCOMPARE(changed.count(), 1);

        // The next press is taken again.
        flow.showPrevious();
        QCOMPARE(flow.getLatestCenterPictureIndex(), 2);
        settle(flow);
        QCOMPARE(flow.centerIndex(), 2);
    }

    void movesBeyondTheEndsDoNothing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("centre");
        QTest::addColumn<QString>("move"); // "next", "previous", a key ("right", "ctrl right", ...) or "slide 3"
        QTest::newRow("next at the last slide") << 4 << 3 << "next";
        QTest::newRow("previous at the first slide") << 4 << 0 << "previous";
        QTest::newRow("next without slides") << 0 << 0 << "next";
        QTest::newRow("previous without slides") << 0 << 0 << "previous";
        QTest::newRow("right without slides") << 0 << 0 << "right";
        QTest::newRow("ctrl right without slides") << 0 << 0 << "ctrl right";
        QTest::newRow("ctrl left without slides") << 0 << 0 << "ctrl left";
        QTest::newRow("a slide without slides") << 0 << 0 << "slide 3";
    }
    void movesBeyondTheEndsDoNothing()
    {
        QFETCH(int, count);
        QFETCH(int, centre);
        QFETCH(QString, move);
        PictureFlow flow;
        fill(flow, count);
        flow.setCenterIndex(centre);
        QSignalSpy changed(&flow, &PictureFlow::centerIndexChanged);
        if (move == "next" || move == "previous") {
            move == "next" ? flow.showNext() : flow.showPrevious();
        } else if (move.startsWith("slide ")) {
            flow.showSlide(move.mid(6).toInt());
        } else {
            QKeyEvent press(QEvent::KeyPress, move.endsWith("right") ? Qt::Key_Right : Qt::Key_Left,
                            move.startsWith("ctrl") ? Qt::ControlModifier : Qt::NoModifier);
            QCoreApplication::sendEvent(&flow, &press);
        }
        QCOMPARE(flow.getLatestCenterPictureIndex(), centre);
        settle(flow);
        QCOMPARE(flow.centerIndex(), centre);
        QCOMPARE(changed.count(), 0);
        // Nothing was left pending: the other way still works where there is room.
        if (count > 1) {
            move == "next" ? flow.showPrevious() : flow.showNext();
            QCOMPARE(flow.getLatestCenterPictureIndex(), move == "next" ? centre - 1 : centre + 1);
        }
    }

    void latestCentreAtTheLastSlide()
    {
        // A pending next move with the centre already at the end names the centre itself.
        PictureFlow flow;
        fill(flow, 3);
        flow.setCenterIndex(1);
        flow.showNext();
        QVERIFY(tickUntilCentreChanges(flow));
        QCOMPARE(flow.centerIndex(), 2);
        QCOMPARE(flow.getLatestCenterPictureIndex(), 2);
    }

    // Ending a move from code also forgets the pending one: else further turns would be
    // dropped and a click would name the neighbour of the new centre.
    void endingAMoveFromCodeForgetsThePendingMove_data()
    {
        QTest::addColumn<bool>("byClear");
        QTest::newRow("setCenterIndex") << false;
        QTest::newRow("clear and refill") << true;
    }
    void endingAMoveFromCodeForgetsThePendingMove()
    {
        QFETCH(bool, byClear);
        PictureFlow flow;
        fill(flow, 6);
        flow.setCenterIndex(1);
        flow.showNext();
        QCOMPARE(flow.getLatestCenterPictureIndex(), 2);
        if (byClear) {
            flow.clear();
            fill(flow, 6);
        }
        flow.setCenterIndex(4);
        QCOMPARE(flow.getLatestCenterPictureIndex(), 4);
        settle(flow);
        QCOMPARE(flow.centerIndex(), 4);
        flow.showPrevious();
        QCOMPARE(flow.getLatestCenterPictureIndex(), 3);
        settle(flow);
        QCOMPARE(flow.centerIndex(), 3);
    }

    void setCenterIndexClamps_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("expected");
        QTest::newRow("below the first") << 5 << -5 << 0;
        QTest::newRow("beyond the last") << 5 << 8 << 4;
        QTest::newRow("within") << 5 << 2 << 2;
        QTest::newRow("empty flow") << 0 << 3 << 0;
    }
    void setCenterIndexClamps()
    {
        QFETCH(int, count);
        QFETCH(int, requested);
        QFETCH(int, expected);
        PictureFlow flow;
        fill(flow, count);
        QSignalSpy changed(&flow, &PictureFlow::centerIndexChanged);
        flow.setCenterIndex(requested);
        QCOMPARE(flow.centerIndex(), expected);
        QCOMPARE(changed.count(), 0); // only animation steps announce a new centre
    }

    void clearKeepsTheCentreIndexUntilSet()
    {
        PictureFlow flow;
        fill(flow, 5);
        flow.setCenterIndex(3);
        flow.clear();
        QCOMPARE(flow.slideCount(), 0);
        flow.addSlide(slideImage(0));
        QCOMPARE(flow.centerIndex(), 3);
        flow.setCenterIndex(3);
        QCOMPARE(flow.centerIndex(), 0);
    }

    void pressesByThirds_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("expectedLatest");
        QTest::addColumn<int>("clicks");
        // 300 wide: the thirds meet at 100 and 200, and a press on a boundary is a middle one.
        QTest::newRow("200 is middle") << 200 << 2 << 1;
        QTest::newRow("201 is next") << 201 << 3 << 0;
        QTest::newRow("100 is middle") << 100 << 2 << 1;
        QTest::newRow("99 is previous") << 99 << 1 << 0;
        QTest::newRow("centre") << 150 << 2 << 1;
    }
    void pressesByThirds()
    {
        QFETCH(int, x);
        QFETCH(int, expectedLatest);
        QFETCH(int, clicks);
        PictureFlow flow;
        flow.resize(300, 120);
        fill(flow, 5);
        flow.setCenterIndex(2);
        QSignalSpy clicked(&flow, &PictureFlow::sigCenterImageClicked);
        QTest::mousePress(&flow, Qt::LeftButton, Qt::NoModifier, QPoint(x, 60));
        QCOMPARE(clicked.count(), clicks);
        QCOMPARE(flow.getLatestCenterPictureIndex(), expectedLatest);
    }

    // The automatic turn asks for a move (the flow at rest on slide 2 of 5); a press comes
    // before the move's first tick ("queued") or after it ("under way").
    void pressWhileATurnIsAsked_data()
    {
        QTest::addColumn<QString>("turn");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("x");      // of a 1200 wide flow
        QTest::addColumn<int>("named");  // the slide a click names, -1 for no click
        QTest::addColumn<int>("settled");
        QTest::newRow("queued next, middle") << "next" << 0 << 600 << 2 << 2;
        QTest::newRow("queued previous, middle") << "previous" << 0 << 600 << 2 << 2;
        QTest::newRow("next under way, middle") << "next" << 1 << 600 << 3 << 3;
        QTest::newRow("previous under way, middle") << "previous" << 1 << 600 << 1 << 1;
        QTest::newRow("queued next, right side") << "next" << 0 << 1100 << -1 << 3;
        QTest::newRow("queued next, left side") << "next" << 0 << 100 << -1 << 3;
    }
    void pressWhileATurnIsAsked()
    {
        QFETCH(QString, turn);
        QFETCH(int, ticks);
        QFETCH(int, x);
        QFETCH(int, named);
        QFETCH(int, settled);
        PictureFlow flow;
        flow.resize(1200, 325);
        flow.setBackgroundColor(QColor("#404040"));
        flow.setSlideSize(QSize(300, 243));
        for (int i = 0; i < 5; ++i)
            flow.addSlide(slideImage(i));
        flow.setCenterIndex(2);
        // The page opens the banner the flow names when the click is reported.
        QList<int> clicks;
        connect(&flow, &PictureFlow::sigCenterImageClicked, this,
                [&] { clicks << flow.getLatestCenterPictureIndex(); });

        turn == "next" ? flow.showNext() : flow.showPrevious();
        for (int i = 0; i < ticks; ++i)
            QMetaObject::invokeMethod(&flow, "updateAnimation");
        flow.render();
        const QImage shot = flow.grab().toImage();
        QVERIFY(NelvoTest::saveArtifact(
            shot, QStringLiteral("pictureflow_press_%1.png").arg(QTest::currentDataTag()).replace(' ', '_').remove(',')));
        QTest::mousePress(&flow, Qt::LeftButton, Qt::NoModifier, QPoint(x, 160));

        QCOMPARE(clicks, named < 0 ? QList<int>() : QList<int>{named});
        if (named >= 0 && ticks == 0) {
            // The slide named is the one the picture showed in the middle when pressed.
            const int hue = QColor(shot.pixel(600, 200)).hue();
            QVERIFY2(qAbs(hue - QColor(slideImage(named).pixel(5, 5)).hue()) <= 6, qPrintable(QString::number(hue)));
        }
        settle(flow);
        QCOMPARE(flow.centerIndex(), settled);
    }

    void twoQuickPressesOnTheRight()
    {
        PictureFlow flow;
        flow.resize(300, 120);
        fill(flow, 5);
        QTest::mousePress(&flow, Qt::LeftButton, Qt::NoModifier, QPoint(280, 60));
        QTest::mousePress(&flow, Qt::LeftButton, Qt::NoModifier, QPoint(280, 60));
        settle(flow);
        QCOMPARE(flow.centerIndex(), 1);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << int(Qt::Key_Right) << int(Qt::NoModifier) << 5 << 6 << true;
        QTest::newRow("left") << int(Qt::Key_Left) << int(Qt::NoModifier) << 5 << 4 << true;
        QTest::newRow("ctrl right ten on") << int(Qt::Key_Right) << int(Qt::ControlModifier) << 2 << 12 << true;
        QTest::newRow("ctrl right clamped") << int(Qt::Key_Right) << int(Qt::ControlModifier) << 10 << 14 << true;
        QTest::newRow("ctrl left clamped") << int(Qt::Key_Left) << int(Qt::ControlModifier) << 5 << 0 << true;
        // Only exactly Control jumps; with Shift as well it is a plain step.
        QTest::newRow("ctrl shift right") << int(Qt::Key_Right) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                          << 5 << 6 << true;
        QTest::newRow("up is passed on") << int(Qt::Key_Up) << int(Qt::NoModifier) << 5 << 5 << false;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, accepted);
        PictureFlow flow;
        fill(flow, 15);
        flow.setCenterIndex(start);
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCoreApplication::sendEvent(&flow, &press);
        QCOMPARE(press.isAccepted(), accepted);
        settle(flow);
        QCOMPARE(flow.centerIndex(), end);
    }

    void showSlideClampsAndLeavesNoPendingMove()
    {
        PictureFlow flow;
        fill(flow, 6);
        flow.setCenterIndex(3);
        QSignalSpy changed(&flow, &PictureFlow::centerIndexChanged);
        flow.showSlide(-4);
        QCOMPARE(flow.getLatestCenterPictureIndex(), 3);
        settle(flow);
        QCOMPARE(flow.centerIndex(), 0);
        // One announcement for each slide passed.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.at(2).at(0).toInt(), 0);
    }

    void autoTurnFlipsAtTheEnds()
    {
        PictureFlow flow;
        fill(flow, 5);
        QList<int> seen;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(flow.getPictureFlowDirection(), eFlowDirectionNext);
            flow.showNext();
            settle(flow);
            seen << flow.centerIndex();
        }
        QCOMPARE(seen, (QList<int>{1, 2, 3, 4}));
        QCOMPARE(flow.getPictureFlowDirection(), eFlowDirectionPrevious);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(flow.getPictureFlowDirection(), eFlowDirectionPrevious);
            flow.showPrevious();
            settle(flow);
        }
        QCOMPARE(flow.centerIndex(), 0);
        QCOMPARE(flow.getPictureFlowDirection(), eFlowDirectionNext);
    }

    void slidesAreOwnedCopies()
    {
        PictureFlow flow;
        QImage image = slideImage(1, QSize(20, 10));
        flow.addSlide(image);
        flow.addSlide(QPixmap::fromImage(slideImage(2, QSize(20, 10))));
        image.fill(Qt::red); // the caller's copy changes, the slide does not
        QVERIFY(flow.slide(0) != image);
        QCOMPARE(flow.slide(0), slideImage(1, QSize(20, 10)));
        QVERIFY(flow.slide(-1).isNull());
        QVERIFY(flow.slide(2).isNull());

        flow.setSlide(1, QImage());
        QVERIFY(flow.slide(1).isNull());
        flow.setSlide(5, slideImage(3)); // out of range: ignored
        QCOMPARE(flow.slideCount(), 2);
    }

    void screenshot()
    {
        PictureFlow flow;
        flow.resize(1200, 325);
        flow.setBackgroundColor(QColor("#404040"));
        flow.setSlideSize(QSize(int(1200 * 0.25), int(325 * 0.75)));
        for (int i = 0; i < 7; ++i)
            flow.addSlide(slideImage(i));
        flow.addSlide(QImage()); // an empty slide shows the placeholder
        flow.setCenterIndex(3);
        flow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&flow));
        QTest::qWait(20); // the 0 ms render trigger
        const QImage shot = flow.grab().toImage();
        QCOMPARE(shot.size(), QSize(1200, 325));
        // The centre slide stands in the middle above the horizon.
        QVERIFY(shot.pixel(600, 100) != QColor("#404040").rgb());
        QVERIFY(NelvoTest::saveArtifact(shot, "pictureflow.png"));

        // Half-way into a move, for a look at the turning slides.
        flow.showNext();
        for (int i = 0; i < 8; ++i)
            QMetaObject::invokeMethod(&flow, "updateAnimation");
        flow.render();
        QVERIFY(NelvoTest::saveArtifact(flow.grab().toImage(), "pictureflow_moving.png"));
    }
};

NELVO_TEST_MAIN(TestPictureFlow)
#include "tst_pictureflow.moc"
