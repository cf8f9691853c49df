// Mark lines under undo, their states and painting, and the rubber band.
#include "MarkLineAdm.h"
#include "NelvoTest.h"
#include "RectSelectDrawer.h"
#include "VEXUndoRedoManager.h"
#include "wqObserver.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Applies undo and redo of the mark lines as the music panel does.
class MarkLineUndoReceiver : public wqLib::wqObserverBaseEx
{
public:
    explicit MarkLineUndoReceiver(CMarkLineAdm& adm) : m_adm(adm)
    {
        // Listens for both undo and redo messages; delivery stays switched on until the
        // destructor.
        AddSubscribe({WM_MSG_EXECUTE_UNDO, WM_MSG_EXECUTE_REDO});
        EnableRecvNotify(1);
    }
    ~MarkLineUndoReceiver() override { EnableRecvNotify(0); }

    void OnNotify(int, uint context, uint, long lParam) override
    {
        // Only messages for mark lines are applied, and lParam carries the container whose lines
        // replace the current ones.
        if (context == Constants::eOperateMarkLine)
            m_adm.updateMarkLines(reinterpret_cast<const CMarkLineContainer*>(lParam));
    }

private:
    CMarkLineAdm& m_adm;
};

QList<double> positions(const CMarkLineAdm& adm)
{
    QList<double> out;
    for (const CMarkLine* line : adm.container()->getLines())
        out << line->getPos();
    return out;
}

// Raw state values; these tests read 0 as unselected and 2 as selected.
QList<int> states(const CMarkLineAdm& adm)
{
    QList<int> out;
    for (const CMarkLine* line : adm.container()->getLines())
        out << line->m_nState;
    return out;
}

CMarkLineAdm& withLines(CMarkLineAdm& adm, const QList<double>& at)
{
    // Set before any line is created, because new lines take this width and height (16 × 526, as
    // the first test checks).
    adm.m_nLineWidth = 16;
    adm.m_nLineHeight = 526;
    for (double ms : at)
        adm.createMarkLine(Constants::eMarkLineFrame, ms, nullptr);
    return adm;
}

} // namespace

class TestMarkLineAdm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void createAndDeleteUnderUndo();
    void deleteWithNoSelectionRecordsEmptyStep();
    void moveSkipsSubMillisecondSteps();
    void selectionAddsUp();
    void hoverReportsFirstLine();
    void updateIgnoresNull();
    void paintsRangeInclusive_data();
    void paintsRangeInclusive();
    void rubberBandIsAnOutline();
};

void TestMarkLineAdm::init()
{
    // The undo manager is a shared singleton, so its lists are cleared to make step counts start
    // from zero in each test.
    VEXUndoRedoManager::getInstance()->clearAllList();
}

void TestMarkLineAdm::createAndDeleteUnderUndo()
{
    CMarkLineAdm adm;
    // Without a receiver, executing undo or redo would leave adm unchanged.
    MarkLineUndoReceiver receiver(adm);
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();

    QVERIFY(withLines(adm, {1000}).container()->count() == 1);
    QVERIFY(adm.createMarkLine(Constants::eMarkLineGroup, 2500, nullptr));
    // Each createMarkLine records one undo step, including the one made inside withLines.
    QCOMPARE(undo->getUndoListSize(), 2);
    QCOMPARE(positions(adm), (QList<double>{1000, 2500}));
    const CMarkLine* line = adm.container()->getLines().last();
    QCOMPARE(line->getType(), Constants::eMarkLineGroup);
    QCOMPARE(line->getLineWidth(), 16);
    QCOMPARE(line->getLineHeight(), 526);

    // The range 900 to 1100 selects only the line at 1000, and the delete adds one step.
    adm.selectMarkLines(900, 1100);
    adm.deleteSelectedMarkLines();
    QCOMPARE(positions(adm), QList<double>{2500});
    QCOMPARE(undo->getUndoListSize(), 3);

    // The first undo restores the deleted line, the second removes the line at 2500, and redo puts
    // it back.
    QVERIFY(undo->executeUndoOperation());
    QCOMPARE(positions(adm), (QList<double>{1000, 2500}));
    QVERIFY(undo->executeUndoOperation());
    QCOMPARE(positions(adm), QList<double>{1000});
    QVERIFY(undo->executeRedoOperation());
    QCOMPARE(positions(adm), (QList<double>{1000, 2500}));
    // Delivers any events posted during undo and redo while adm and the receiver still exist.
    QCoreApplication::sendPostedEvents();
}

void TestMarkLineAdm::deleteWithNoSelectionRecordsEmptyStep()
{
    CMarkLineAdm adm;
    MarkLineUndoReceiver receiver(adm);
    withLines(adm, {100, 200});
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    const int steps = undo->getUndoListSize();
    // A delete with nothing selected still records one step, and undoing it leaves both lines.
    adm.deleteSelectedMarkLines();
    QCOMPARE(undo->getUndoListSize(), steps + 1);
    QVERIFY(undo->executeUndoOperation());
    QCOMPARE(positions(adm), (QList<double>{100, 200}));
    QCoreApplication::sendPostedEvents();
}

void TestMarkLineAdm::moveSkipsSubMillisecondSteps()
{
    CMarkLineAdm adm;
    withLines(adm, {100, 200, 300});
    QList<CMarkLine*> lines = adm.container()->getLines();
    // The pressed line and the selected line move together; the line at 300 keeps the default
    // state and stays.
    lines[0]->m_nState = CMarkLine::eStatePressed;
    lines[1]->m_nState = CMarkLine::eStateSelected;
    QVERIFY(adm.isAnyMarkLinePressed());

    // Neither move reaches 1 ms in size and neither changes anything, even though together they
    // add up to -0.49; -1.5 then moves both lines by exactly 1.5.
    adm.moveMarkLines(0.5);
    adm.moveMarkLines(-0.99);
    QCOMPARE(positions(adm), (QList<double>{100, 200, 300}));
    adm.moveMarkLines(-1.5);
    QCOMPARE(positions(adm), (QList<double>{98.5, 198.5, 300}));

    adm.resetLineState();
    QCOMPARE(states(adm), (QList<int>{0, 0, 0}));
    QVERIFY(!adm.isAnyMarkLinePressed());
}

void TestMarkLineAdm::selectionAddsUp()
{
    CMarkLineAdm adm;
    withLines(adm, {100, 200, 300, 400});
    adm.selectMarkLines(50, 150);
    // The second call adds to the first selection instead of replacing it.
    adm.selectMarkLines(350, 250); // either order
    QCOMPARE(states(adm), (QList<int>{2, 0, 2, 0}));
    // A zero-width range selects a line lying exactly on it, so the range is inclusive.
    adm.selectMarkLines(400, 400);
    QCOMPARE(states(adm), (QList<int>{2, 0, 2, 2}));
}

void TestMarkLineAdm::hoverReportsFirstLine()
{
    CMarkLineAdm adm;
    withLines(adm, {1000, 1005, 3000});
    // At 0.1 px per ms both of the first two lines lie under the pointer at 1003 ms.
    CMarkLine* hit = adm.getLineCursorHoverOn(1003, 0.1);
    QVERIFY(hit);
    QCOMPARE(hit->getPos(), 1000.0);
    // Near 1003 ms the line at 1000 is reported because it comes first in the container, even
    // though 1005 lies nearer.
    QCOMPARE(adm.getLineCursorHoverOn(3000, 0.1)->getPos(), 3000.0);
    QVERIFY(!adm.getLineCursorHoverOn(2000, 0.1));
}

void TestMarkLineAdm::updateIgnoresNull()
{
    CMarkLineAdm adm;
    withLines(adm, {100});
    // A null container is ignored by all three calls, so the single line stays.
    adm.updateMarkLines(nullptr);
    adm.cloneMarkLineBeforeChanged(nullptr);
    adm.cloneMarkLineAfterChanged(nullptr);
    QCOMPARE(positions(adm), QList<double>{100});

    // The adopted lines are a copy: the caller's container stays its own.
    CMarkLineContainer other;
    auto* line = new CMarkLine(Constants::eMarkLineGroup, 700, 16, 526);
    line->init();
    line->m_nState = CMarkLine::eStateSelected;
    other.addLine(line);
    // The line's position and state are adopted, but the stored line is a different object and
    // other still holds its own.
    adm.updateMarkLines(&other);
    QCOMPARE(positions(adm), QList<double>{700});
    QCOMPARE(states(adm), QList<int>{2});
    QVERIFY(adm.container()->getLines().first() != line);
    QCOMPARE(other.count(), 1);
}

void TestMarkLineAdm::paintsRangeInclusive_data()
{
    QTest::addColumn<double>("pos");
    QTest::addColumn<bool>("painted");
    // Both ends of the 1000 to 1999 range are drawn, and one millisecond outside either end is
    // not.
    QTest::newRow("at startMs") << 1000.0 << true;
    QTest::newRow("at endMs") << 1999.0 << true;
    QTest::newRow("a millisecond before") << 999.0 << false;
    QTest::newRow("a millisecond after") << 2000.0 << false;
}

void TestMarkLineAdm::paintsRangeInclusive()
{
    QFETCH(double, pos);
    QFETCH(bool, painted);
    CMarkLineAdm adm;
    withLines(adm, {pos});
    // 1000 px over 1000 ms: the line's image is centred on x = pos - startMs.
    QPixmap target(1000, 100);
    target.fill(Qt::transparent);
    adm.redrawAllMarkLine(1000, 1999, &target);
    const QImage image = target.toImage();
    // Left edge of the 16-px image: pos 1999 gives 999 - 8 = 991, and the loop clips to 991-999;
    // pos 1000 gives -8, clipped to 0-7.
    const int x = int(1000 * (pos - 1000) / 1000.0) - 8;
    bool any = false;
    for (int px = qMax(0, x); px < qMin(1000, x + 16); ++px)
        any |= qAlpha(image.pixel(px, 50)) != 0 || qAlpha(image.pixel(px, 2)) != 0;
    QCOMPARE(any, painted);
    // When the line is outside the range, row 2 must stay empty across the whole width, so no part
    // of it lands elsewhere.
    if (!painted) {
        for (int px = 0; px < 1000; ++px)
            QCOMPARE(qAlpha(image.pixel(px, 2)), 0);
    }
}

void TestMarkLineAdm::rubberBandIsAnOutline()
{
    CRectSelectDrawer drawer;
    // Defaults are a black pen and a fully transparent brush.
    QCOMPARE(drawer.penColor(), QColor("#000000"));
    QCOMPARE(drawer.brushColor(), QColor(0, 0, 0, 0));
    drawer.setPenColor(QColor("#FFBB77"));
    drawer.setBrushColor(QColor("#FFBB77"));

    QPixmap target(100, 100);
    target.fill(Qt::blue);
    // The rectangle spans x 10-60 and y 20-60; the checks hit its top edge and its left edge, then
    // points inside and outside it.
    QVERIFY(drawer.drawRect(QRect(10, 20, 50, 40), &target));
    const QImage image = target.toImage();
    QCOMPARE(QColor(image.pixel(10, 20)), QColor("#FFBB77"));
    QCOMPARE(QColor(image.pixel(35, 20)), QColor("#FFBB77"));
    QCOMPARE(QColor(image.pixel(10, 40)), QColor("#FFBB77"));
    // The brush was given the same colour, yet the inside stays blue, so only the outline is
    // drawn.
    QCOMPARE(QColor(image.pixel(35, 40)), QColor(Qt::blue));  // inside: untouched
    QCOMPARE(QColor(image.pixel(35, 21)), QColor(Qt::blue));  // one pixel wide
    QCOMPARE(QColor(image.pixel(5, 5)), QColor(Qt::blue));

    QPixmap none;
    // A null pixmap makes drawRect return false.
    QVERIFY(!drawer.drawRect(QRect(0, 0, 5, 5), &none));
}

NELVO_TEST_MAIN(TestMarkLineAdm)
#include "tst_marklineadm.moc"
