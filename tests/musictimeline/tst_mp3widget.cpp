// The timeline widget's geometry, zoom, scrolling, cursor rules, labels and drawing.
#include "MP3Widget.h"
#include "NelvoTest.h"
#include "TimelineModel.h"
#include "Util.h"
#include "mp3Container.h"
#include "CMessageBox.h"

#include "VEXUndoRedoManager.h"
#include "wqObserver.h"

#include <QPainter>
#include <QRegularExpression>
#include <QPushButton>
#include <QResource>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Lifts the form's height limit so that the design height (296) can be used.
void showAt(QWidget& widget, int width, int height)
{
    widget.setMaximumHeight(QWIDGETSIZE_MAX);
    widget.resize(width, height);
    widget.show();
    QCoreApplication::processEvents();
}

// Looks up the named push button among the widget's children and clicks it `times` times. The
// button must exist even when `times` is zero or negative, because the loop then makes no clicks.
// A failing QVERIFY here returns only from this helper; the failure is still recorded against the
// running test.
void clickZoom(MP3Widget& widget, const char* button, int times = 1)
{
    auto* b = widget.findChild<QPushButton*>(button);
    QVERIFY(b);
    for (int i = 0; i < times; ++i)
        b->click();
}

} // namespace

// Qt Test runs these private slots in declaration order, with initTestCase first. Each slot ending
// in _data supplies the rows for the slot of the same name without the suffix, and that slot runs
// once per row.
class TestMP3Widget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void geometry_data();
    void geometry();
    void containerFollowsRange();
    void hiddenTimelineDrawsAtItsNextPaint();

    void length_data();
    void length();
    void zoomKeepsCursorTime();
    void zoomStopsAtEndLevels();

    void timeString_data();
    void timeString();
    void formatDisplayTime_data();
    void formatDisplayTime();
    void conversions();

    void cursorPaging_data();
    void cursorPaging();
    void cursorFromDataManager();
    void playbackWithoutMusicDoesNothing();

    void palette();
    void rulerLabels();
    void groupsClippedToView();
    void bandsMatchPenDrawing_data();
    void bandsMatchPenDrawing();
    void frameUnderCursor_data();
    void frameUnderCursor();
    void markLinesOnComposite();
    void musicPathUnderUndo();
    void clearDirKeepsFoldersAndLinkTargets();
};

// If registration fails here, initTestCase fails and Qt Test runs none of the test functions after
// it.
void TestMP3Widget::initTestCase()
{
    // The cursor image comes from the module's resource file, as in the program.
    QVERIFY(QResource::registerResource(NelvoTest::binaryDir() + "/res/wavedesk.rcc"));
}

void TestMP3Widget::geometry_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("visibleCells");
    QTest::addColumn<int>("rangeMax");
    QTest::addColumn<int>("ruler");
    QTest::addColumn<int>("wave");
    QTest::addColumn<int>("action");

    // 10 cells by default: the range is (cells - visible + 1) cell pitches.
    QTest::newRow("1000 wide, design height") << 1000 << 296 << 10 << 100 << 26 << 236 << 34;
    // With 9 of the 10 default cells visible, the range maximum is (10 - 9 + 1) × 100 = 200.
    QTest::newRow("950 wide shows 9 cells") << 950 << 296 << 9 << 200 << 26 << 236 << 34;
    // At 180 px every band is thinner than at the design height: the ruler is 15, the wave 143 and
    // the action band 20.
    QTest::newRow("minimum height") << 1000 << 180 << 10 << 100 << 15 << 143 << 20;
    // At 1500 px wide, 15 cells are visible, so the cell count rises to 15 and the range is (15 -
    // 15 + 1) × 100 = 100.
    QTest::newRow("1500 wide raises the cell count") << 1500 << 286 << 15 << 100 << 25 << 228 << 32;
}

void TestMP3Widget::geometry()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, visibleCells);
    QFETCH(int, rangeMax);
    QFETCH(int, ruler);
    QFETCH(int, wave);
    QFETCH(int, action);

    MP3Widget widget;
    // The spy is created before showAt, so it records the range signal sent during the first
    // resize and show.
    QSignalSpy range(&widget, &MP3Widget::SigRangeChanged);
    showAt(widget, width, height);

    QCOMPARE(widget.GetRulerHeight(), ruler);
    QCOMPARE(widget.GetWaveHeight(), wave);
    QCOMPARE(widget.GetActionHeight(), action);
    QCOMPARE(widget.GetCellEndIndex(), visibleCells);
    // The cell count never drops below 10, and it grows to match the visible cells when more fit.
    QCOMPARE(widget.GetCellCount(), qMax(10, visibleCells));
    QVERIFY(!range.isEmpty());
    // The signal's third argument is 100, which matches the single and page step that
    // containerFollowsRange sees on the container's scroll bar.
    QCOMPARE(range.last(), (QList<QVariant>{0, rangeMax, 100}));
    // The composite pixmap is sized to the whole widget, not to one band.
    QCOMPARE(widget.GetCompositePixmap()->size(), QSize(width, height));
}

void TestMP3Widget::containerFollowsRange()
{
    mp3Container container;
    container.resize(1000, 250);
    container.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = container.GetScrollBar();
    QCOMPARE(bar->minimum(), 0);
    // Ten default cells, all visible in 1000 px, give a range maximum of (10 - 10 + 1) × 100 =
    // 100.
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->singleStep(), 100);
    QCOMPARE(bar->pageStep(), 100);

    MP3Widget* widget = container.GetMP3Widget();
    widget->SetCellCount(40);
    // With 40 cells the maximum becomes 31 × 100 = 3100, one step of 100 per start cell.
    QCOMPARE(bar->maximum(), (40 - 10 + 1) * 100);
    // The scroll bar moves the start cell; values within a cell round down.
    bar->setValue(1250);
    // A value of 1250 is 12.5 cells, which rounds down to start cell 12. At the default level each
    // cell is 1000 ms, so the display starts at 12000 ms.
    QCOMPARE(widget->GetStartCellIndex(), 12);
    QCOMPARE(widget->GetDisplayStartTime(), 12000.0);

    // The timeline leaves the wheel to the scroll bar, which scrolls by its steps.
    QWheelEvent wheel(QPointF(50, 50), QPointF(widget->mapToGlobal(QPoint(50, 50))), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The widget must leave the event unaccepted; if it accepted the event, the container would
    // never see the wheel.
    QCoreApplication::sendEvent(widget, &wheel);
    QVERIFY(!wheel.isAccepted());
    // Ignored, a real wheel event travels on to the container.
    QCoreApplication::sendEvent(&container, &wheel);
    // The wheel moves the start cell by exactly one, from 12 to 13. QTRY_COMPARE keeps polling
    // until this holds or its timeout passes.
    QTRY_COMPARE(widget->GetStartCellIndex(), 13);
}

void TestMP3Widget::length_data()
{
    QTest::addColumn<float>("lastGroupEnd"); // time units; 0: no groups
    QTest::addColumn<int>("zoomIn");         // levels below 3
    QTest::addColumn<int>("zoomOut");        // levels above 3
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("cells");

    // Level 3 is the starting zoom; with no groups the length is 10 and there is one cell per
    // length unit.
    QTest::newRow("empty, level 3") << 0.0f << 0 << 0 << qint64(10) << 10;
    // One level in gives 10 cells per length unit: 10 × 10 = 100.
    QTest::newRow("empty, level 2") << 0.0f << 1 << 0 << qint64(10) << 100;
    // One level out would need fewer than the 10 cells the view holds, so the count stays at 10.
    QTest::newRow("empty, level 4 raised to the view") << 0.0f << 0 << 1 << qint64(10) << 10;
    // The length is 17, which at level 3 gives 17 cells.
    QTest::newRow("group ends at 1234.5") << 1234.5f << 0 << 0 << qint64(17) << 17;
    // At level 1 the same length of 17 gives 340 cells, which is 20 per unit.
    QTest::newRow("group ends at 1234.5, level 1") << 1234.5f << 2 << 0 << qint64(17) << 340;
    // A group ending at 400 gives the same length of 10 as no groups at all.
    QTest::newRow("group ends at 400") << 400.0f << 0 << 0 << qint64(10) << 10;
}

void TestMP3Widget::length()
{
    QFETCH(float, lastGroupEnd);
    QFETCH(int, zoomIn);
    QFETCH(int, zoomOut);
    QFETCH(qint64, length);
    QFETCH(int, cells);

    CActionBlockDataManager manager;
    if (lastGroupEnd > 0) {
        // Group 1 starts at 0 with a single 100-unit frame. Group 2 starts 10 units before
        // lastGroupEnd and has one 10-unit frame, so it ends exactly at lastGroupEnd.
        TimelineModel::addGroup(manager, 1, 0, {100});
        TimelineModel::addGroup(manager, 2, lastGroupEnd - 10, {10});
    }
    MP3Widget widget;
    showAt(widget, 1000, 296);
    // The manager is set after the widget is shown, with group 1 and frame 0 as the cursor
    // position.
    widget.SetActionBlockDataManager(&manager, 1, 0);
    clickZoom(widget, "btnZoomIn", zoomIn);
    clickZoom(widget, "btnZoomOut", zoomOut);
    // Each zoom-in lowers the level by one and each zoom-out raises it by one, starting from 3.
    QCOMPARE(widget.GetTimeLevel(), 3 - zoomIn + zoomOut);
    QCOMPARE(widget.GetLength(), length);
    QCOMPARE(widget.GetCellCount(), cells);
}

void TestMP3Widget::zoomKeepsCursorTime()
{
    MP3Widget widget;
    showAt(widget, 1000, 296);
    widget.UpdateMP3Action(250); // 2500 ms at time scale 10
    // At level 3, column 250 is also pixel x 250.
    QCOMPARE(widget.GetCursorX(), 250.0);
    clickZoom(widget, "btnZoomOut");
    QCOMPARE(widget.GetTimeLevel(), 4);
    // At level 4 the same 2500 ms lands on x 50, so each pixel is 50 ms; the cursor time itself is
    // unchanged.
    QCOMPARE(widget.GetCursorX(), 50.0);
    QCOMPARE(widget.getCurrentTimeMs(), quint64(2500));
    clickZoom(widget, "btnZoomIn", 3);
    QCOMPARE(widget.GetTimeLevel(), 1);
    // At level 1, 2500 ms lands on x 5000, which is 0.5 ms per pixel.
    QCOMPARE(widget.GetCursorX(), 5000.0);
    // The selected column keeps the 250 it was given, while the cursor's pixel x moved from 250 to
    // 50 to 5000.
    QCOMPARE(widget.GetCurrentSelectCol(), 250.0);
}

void TestMP3Widget::zoomStopsAtEndLevels()
{
    MP3Widget widget;
    showAt(widget, 1000, 296);
    // Each successful zoom step emits SigReDrawAll exactly once, which makes the count track how
    // many steps took effect.
    QSignalSpy redraw(&widget, &MP3Widget::SigReDrawAll);
    clickZoom(widget, "btnZoomOut", 5);
    // Five zoom-outs take the level from 3 to 8, which is the top level.
    QCOMPARE(widget.GetTimeLevel(), 8);
    QCOMPARE(redraw.count(), 5);
    clickZoom(widget, "btnZoomOut");
    // A zoom-out at level 8 changes nothing, so no redraw is emitted.
    QCOMPARE(redraw.count(), 5);
    clickZoom(widget, "btnZoomIn", 9);
    QCOMPARE(widget.GetTimeLevel(), 0);
    // Of the nine zoom-ins from level 8, only eight take effect before level 0, giving 5 + 8 = 13
    // redraws.
    QCOMPARE(redraw.count(), 13);
}

void TestMP3Widget::timeString_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");

    // At level 3 each tick is one second, so tick 7 reads 00:00:07.
    QTest::newRow("level 3") << 3 << 7 << "00:00:07";
    // At level 0 a tick is 10 ms, and milliseconds are shown: 7 × 10 = 70 ms.
    QTest::newRow("level 0") << 0 << 7 << "00:00:00.070";
    // At level 7 a tick is 5 minutes: 7 × 5 = 35 minutes.
    QTest::newRow("level 7") << 7 << 7 << "00:35:00";
    // 361 seconds is 6 minutes and 1 second.
    QTest::newRow("level 3, past a minute") << 3 << 361 << "00:06:01";
    // At level 2 a tick is 100 ms: 12345 × 100 ms = 1234.5 s, which is 20 minutes 34.5 seconds.
    QTest::newRow("level 2, milliseconds and seconds") << 2 << 12345 << "00:20:34.500";
    // At level 8 a tick is 10 minutes: 250 × 600 s = 150000 s, which is 41 h 40 min. The hours
    // field goes past 24 without wrapping.
    QTest::newRow("level 8, hours not wrapped") << 8 << 250 << "41:40:00";
    // At level 1 a tick is 50 ms: 3 × 50 = 150 ms.
    QTest::newRow("level 1") << 1 << 3 << "00:00:00.150";
}

void TestMP3Widget::timeString()
{
    QFETCH(int, level);
    QFETCH(int, n);
    QFETCH(QString, expected);
    MP3Widget widget;
    showAt(widget, 1000, 296);
    // The level is reached by clicking from the starting level of 3.
    if (level < 3)
        clickZoom(widget, "btnZoomIn", 3 - level);
    else
        clickZoom(widget, "btnZoomOut", level - 3);
    QCOMPARE(widget.GetTimeLevel(), level);
    QCOMPARE(widget.GetTimeString(n), expected);
}

void TestMP3Widget::formatDisplayTime_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<quint64>("ms");
    QTest::addColumn<QString>("expected");

    // 3723004 ms = 3600000 + 120000 + 3000 + 4, which is 1 h, 2 min, 3 s and 4 ms. The parts are
    // joined by two spaces.
    QTest::newRow("all four parts") << 3 << quint64(3723004)
                                    << "1 hour  2 minute  3 second  4 millisecond";
    // Leading zero parts are left out, so 500 ms shows only its milliseconds.
    QTest::newRow("milliseconds alone") << 3 << quint64(500) << "500 millisecond";
    // Zero milliseconds gives an empty string, not "0 millisecond".
    QTest::newRow("zero") << 3 << quint64(0) << "";
    QTest::newRow("minute and seconds") << 3 << quint64(61500) << "1 minute  1 second  500 millisecond";
    QTest::newRow("no milliseconds above level 3") << 4 << quint64(61500) << "1 minute  1 second";
    // Once a non-zero part has been written, the zero parts after it still appear. At level 5 the
    // milliseconds are dropped.
    QTest::newRow("whole hour keeps its zero parts") << 5 << quint64(3600000) << "1 hour  0 minute  0 second";
}

void TestMP3Widget::formatDisplayTime()
{
    QFETCH(int, level);
    QFETCH(quint64, ms);
    QFETCH(QString, expected);
    MP3Widget widget;
    showAt(widget, 1000, 296);
    // Every row has a level of 3 or more, so this only ever zooms out.
    clickZoom(widget, "btnZoomOut", level - 3);
    QCOMPARE(widget.getFormatDisplayTime(ms), expected);
}

void TestMP3Widget::conversions()
{
    mp3Container container;
    container.resize(1000, 250);
    container.show();
    QCoreApplication::processEvents();
    MP3Widget& widget = *container.GetMP3Widget();
    widget.SetCellCount(100);
    container.GetScrollBar()->setValue(500); // start cell 5
    // The x scale is 0.1 px per ms, so 1000 px spans 10000 ms.
    QCOMPARE(widget.GetXScale(), 0.1);
    // x 250 is 250 / 0.1 = 2500 ms after the display start of 5000 ms, giving 7500 ms.
    QCOMPARE(widget.getTimeMs(QPoint(250, 0)), 7500.0);
    // getPos is the inverse of getTimeMs and puts y at the widget's vertical middle.
    QCOMPARE(widget.getPos(7500), QPoint(250, widget.height() / 2));
    // The display end is 5000 + 1000 / 0.1 = 15000 ms.
    QCOMPARE(widget.GetDisplayEndTime(), 15000.0);

    // At the end of the timeline the content stops short of the widget's width.
    container.GetScrollBar()->setValue(9500);
    // With 100 cells the maximum is (100 - 10 + 1) × 100 = 9100. The value 9500 is clamped to it,
    // giving start cell 91.
    QCOMPARE(widget.GetStartCellIndex(), 91);
    // Only 100 - 91 = 9 cells remain, which at 100 px each is 900 px of content.
    QCOMPARE(widget.GetContentWidth(), 900);
    // The end is the last cell's end: 100 cells × 1000 ms.
    QCOMPARE(widget.GetDisplayEndTime(), 100000.0);
    QCOMPARE(widget.GetDrawInterval(), 1); // no music: no sample rate
}

void TestMP3Widget::cursorPaging_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("cursorX");
    QTest::addColumn<int>("startCell");

    // "group" sets the cursor to a group time, "column" to a column, and "position" to a playback
    // time in ms. The expected cursor x is measured from the timeline start, not from the view.
    QTest::newRow("group time inside the view") << "group" << 25.0 << 25.0 << 0;
    // A group time past the view makes the view start at the cell that holds the cursor: x 1500 is
    // cell 15.
    QTest::newRow("group time beyond the view: to the cell") << "group" << 1500.0 << 1500.0 << 15;
    // A column past the view pages forward by one view of 10 cells, not to the cursor's own cell.
    QTest::newRow("column beyond the view: one page on") << "column" << 1500.0 << 1500.0 << 10;
    QTest::newRow("column inside the view") << "column" << 420.0 << 420.0 << 0;
    // 10000 ms is x 1000, the right edge itself, and that counts as leaving the view, so it pages
    // on.
    QTest::newRow("playback leaves the view") << "position" << 10000.0 << 1000.0 << 10;
    // 9999 ms is x 999.9, which is still inside the view, so the start cell stays 0.
    QTest::newRow("playback inside the view") << "position" << 9999.0 << 999.9 << 0;
}

void TestMP3Widget::cursorPaging()
{
    QFETCH(QString, request);
    QFETCH(double, value);
    QFETCH(double, cursorX);
    QFETCH(int, startCell);

    mp3Container container;
    container.resize(1000, 250);
    container.show();
    QCoreApplication::processEvents();
    MP3Widget& widget = *container.GetMP3Widget();
    widget.SetCellCount(100);
    // The spy is attached after SetCellCount, so it holds only the paging caused by the request.
    QSignalSpy cellIndex(&widget, &MP3Widget::SigCellIndexChanged);

    if (request == "group")
        widget.UpdateMP3Action(7, float(value));
    else if (request == "column")
        widget.UpdateMP3Action(int(value));
    else
        widget.OnPositionChanged(qulonglong(value));

    QCOMPARE(widget.GetCursorX(), cursorX);
    QCOMPARE(widget.GetStartCellIndex(), startCell);
    // The scroll bar is kept in step with the start cell at 100 per cell.
    QCOMPARE(container.GetScrollBar()->value(), startCell * 100);
    // The signal is checked only when paging happened, because with startCell 0 the spy may be
    // empty.
    if (startCell > 0)
        QCOMPARE(cellIndex.last().at(0).toInt(), startCell);
    if (request == "group") {
        QCOMPARE(widget.GetSelectedGroupId(), 7);
        // A group request selects the given group in the action layer; a column request leaves no
        // group selected.
        QCOMPARE(widget.GetActionLayer().GetSelectedGroupIds(), QList<int>{7});
    } else if (request == "column") {
        QVERIFY(widget.GetActionLayer().GetSelectedGroupIds().isEmpty());
    }
}

void TestMP3Widget::cursorFromDataManager()
{
    CActionBlockDataManager manager;
    TimelineModel::addGroup(manager, 4, 300, {20, 30, 40});
    MP3Widget widget;
    showAt(widget, 1000, 296);

    widget.SetActionBlockDataManager(nullptr, 4, 2); // ignored
    // The null manager changes nothing, so the cursor stays at its starting x of 100.
    QCOMPARE(widget.GetCursorX(), 100.0);
    widget.SetActionBlockDataManager(&manager, 4, 2);
    // Frame 2 starts at 300 + 20 + 30 units = 3500 ms = x 350 at level 3.
    QCOMPARE(widget.GetCursorX(), 350.0);
    QCOMPARE(widget.GetActionLayer().GetSelectedGroupIds(), QList<int>{4});
    // A missing frame leaves the cursor where it was.
    widget.SetActionBlockDataManager(&manager, 4, 9);
    QCOMPARE(widget.GetCursorX(), 350.0);
}

void TestMP3Widget::playbackWithoutMusicDoesNothing()
{
    MP3Widget widget;
    showAt(widget, 1000, 296);
    // Every playback entry point is called without any music loaded. None of them may create a
    // player or mark music as loaded.
    widget.OnPlayMP3(300, 0, ePlayStatusPlaying);
    widget.OnPlayMP3FromCur();
    widget.OnPauseMP3();
    widget.OnResumeMP3();
    widget.OnStopMP3();
    QVERIFY(!widget.GetMP3Player());
    QVERIFY(!widget.IsMusicLoaded());
}

namespace {

QColor pixel(const QImage& image, int x, int y)
{
    // QColor built from a QRgb is fully opaque, so these comparisons ignore alpha.
    return QColor(image.pixel(x, y));
}

// Lines twice the line thickness wide cover x and one neighbour; which one is the
// rasteriser's business.
bool lineAt(const QImage& image, int x, int y, const QColor& colour, bool vertical = true)
{
    // The pixel at x and the two either side of it across the line's direction are tried. For
    // horizontal lines that means y - 1 to y + 1.
    for (int d = -1; d <= 1; ++d) {
        if (pixel(image, vertical ? x + d : x, vertical ? y : y + d) == colour)
            return true;
    }
    return false;
}

} // namespace

void TestMP3Widget::palette()
{
    // Bands at 296 px: ruler 0-25, wave 26-261, action 262-295.
    CActionBlockDataManager manager;
    // At level 3 one group unit is 10 ms and 0.1 px per ms, which is 1 px per unit. The group
    // therefore covers 200 to 200 + 75 + 75 = 350.
    TimelineModel::addGroup(manager, 1, 200, {75, 75});          // x 200-350
    TimelineModel::addGroup(manager, 2, 500, {50, 50});          // x 500-600, selected
    TimelineModel::addGroup(manager, 4, 600, {50});              // right after the cursor's group
    // The fifth argument is the group's tag. "analysisRecoup" gets its own block colour, while
    // "analysis" below does not.
    TimelineModel::addGroup(manager, 3, 700, {100}, QString(), "analysisRecoup");
    TimelineModel::addGroup(manager, 5, 850, {100}, QString(), "analysis");
    MP3Widget widget;
    showAt(widget, 1000, 296);
    // Group 2, frame 0 starts at unit 500, which puts the cursor at x 500.
    widget.SetActionBlockDataManager(&manager, 2, 0); // cursor at x 500
    const QImage image = widget.grab().toImage();

    QCOMPARE(pixel(image, 50, 3), QColor("#404040"));        // ruler band
    QCOMPARE(pixel(image, 50, 25), QColor("#5d5d5d"));       // ruler baseline
    QCOMPARE(pixel(image, 50, 100), QColor(51, 51, 51));     // wave band, no music
    QCOMPARE(pixel(image, 50, 280), QColor("#707070"));      // action-band cell
    // Cell index 4 covers x 400 to 500 and has a colour of its own.
    QCOMPARE(pixel(image, 450, 280), QColor("#8b7f64"));     // fifth cell (index 4)
    // x 100 is the boundary between cell 0 and cell 1.
    QCOMPARE(pixel(image, 100, 280), QColor("#5d5d5d"));     // cell line
    QCOMPARE(pixel(image, 210, 265), QColor("#304865"));     // group block
    QCOMPARE(pixel(image, 560, 265), QColor("#406189"));     // selected group block
    QCOMPARE(pixel(image, 710, 265), QColor(120, 80, 100));  // "analysisRecoup" marker
    QCOMPARE(pixel(image, 860, 265), QColor("#304865"));     // "analysis" keeps its colour
    // Group 1 ends at 200 + 150 = 350.
    QVERIFY(lineAt(image, 350, 265, QColor("#406189")));     // group edge line

    // Wave band: grey group and frame lines, the cursor's group and frame in blue.
    QVERIFY(lineAt(image, 200, 100, QColor("#404040")));     // start line of group 1
    // Group 1's first frame ends at 200 + 75 = 275.
    QCOMPARE(pixel(image, 275, 100), QColor("#404040"));     // its frame boundary
    QVERIFY(lineAt(image, 250, 27, QColor("#404040"), false)); // its top line
    // The cursor's frame is group 2, frame 0, which covers x 500 to 550 and is filled blue.
    QCOMPARE(pixel(image, 525, 100), QColor("#406189"));     // the cursor's frame
    QVERIFY(lineAt(image, 575, 27, QColor("#406189"), false)); // top line of the cursor's group
    // The end line of the cursor's group is not painted over by the next group's start.
    QVERIFY(lineAt(image, 600, 100, QColor("#406189")));
    // Group 4 starts at 600, exactly where group 2 ends, yet no grey appears at that line.
    QVERIFY(!lineAt(image, 600, 100, QColor("#404040")));
    // x 575 lies in group 2's second frame (550 to 600), which is not the cursor's frame.
    QCOMPARE(pixel(image, 575, 100), QColor(51, 51, 51));    // the other frame stays clear

    // Cursor: the pointer image at the top, then a red line.
    QCOMPARE(pixel(image, 500, 1), QColor(255, 48, 48));
    QCOMPARE(pixel(image, 500, 150), QColor(Qt::red));
    QCOMPARE(pixel(image, 500, 290), QColor(Qt::red));
}

void TestMP3Widget::rulerLabels()
{
    MP3Widget widget;
    showAt(widget, 1000, 296);
    const QImage image = widget.grab().toImage();
    const QColor label("#c4c4c4");
    // The lambda searches 30 px either side of a tick within the top 16 rows, because label text
    // is drawn near its tick rather than on it.
    auto labelNear = [&](int centre) {
        for (int x = centre - 30; x <= centre + 30; ++x)
            for (int y = 0; y < 16; ++y)
                if (x >= 0 && x < image.width() && pixel(image, x, y) == label)
                    return true;
        return false;
    };
    // Ticks 1 to 9 carry labels; the left edge and x 1000 none.
    for (int tick = 1; tick <= 9; ++tick)
        QVERIFY2(labelNear(tick * 100), qPrintable(QString::number(tick)));
    // No label colour may appear in the leftmost 40 px.
    bool atLeftEdge = false;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 16; ++y)
            atLeftEdge |= pixel(image, x, y) == label;
    QVERIFY(!atLeftEdge);
}

void TestMP3Widget::groupsClippedToView()
{
    CActionBlockDataManager manager;
    // Group 1 covers 400 to 700 units, which is 4 s to 7 s.
    TimelineModel::addGroup(manager, 1, 400, {300});   // 4 s to 7 s
    TimelineModel::addGroup(manager, 2, 1400, {300});  // 14 s to 17 s
    mp3Container container;
    container.resize(1000, 250);
    container.show();
    QCoreApplication::processEvents();
    MP3Widget& widget = *container.GetMP3Widget();
    // The manager is set with cursor group id 9, which none of the added groups has.
    widget.SetActionBlockDataManager(&manager, 9, 0);
    container.GetScrollBar()->setValue(500); // view 5 s to 15 s
    const QImage image = widget.grab().toImage();
    // y is 5 px into the action band, below the wave band.
    const int y = widget.GetRulerHeight() + widget.GetWaveHeight() + 5;
    // Group 1 began before the view: its block starts at x 0 and ends at x 200.
    QVERIFY(lineAt(image, 1, y, QColor("#406189")));
    QCOMPARE(pixel(image, 100, y), QColor("#304865"));
    QVERIFY(lineAt(image, 200, y, QColor("#406189")));
    // x 230 is past group 1's block and shows the plain cell colour.
    QCOMPARE(pixel(image, 230, y), QColor("#707070"));
    // Group 2 runs past the view: its block reaches the display end.
    QCOMPARE(pixel(image, 880, y), QColor("#707070"));
    // Group 2 starts at 14 s, which is (14000 - 5000) × 0.1 = 900.
    QVERIFY(lineAt(image, 900, y, QColor("#406189")));
    QCOMPARE(pixel(image, 950, y), QColor("#304865"));
    // Group 2 ends at 17 s, past the view's end of 15 s, so the block fills to the widget's edge.
    QCOMPARE(pixel(image, 997, y), QColor("#304865"));
}

namespace {

QPen solidPen(const QColor& colour, int width)
{
    // Square caps and bevel joins are fixed here, so the reference pictures differ from the bands
    // only in colour and width.
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// The group blocks as a pen draws them.
QImage penGroupBlocks(const MP3Widget& w, CActionBlockDataManager& m, int selectedId, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont font = p.font();
    font.setPixelSize(16);
    p.setFont(font);
    p.setBackgroundMode(Qt::TransparentMode);
    // start and end are in ms, and s converts ms to pixels.
    const double start = w.GetDisplayStartTime(), end = w.GetDisplayEndTime(), s = w.GetXScale();
    const float scale = float(w.GetTimeScale());
    const int bottom = size.height() - 1;
    // FirstGroupIndex takes the view start in group units (ms divided by the time scale), and the
    // loop walks groups in index order from there.
    for (int i = m.FirstGroupIndex(float(start / scale)); i < m.EndIndex(); ++i) {
        CActionBlockGroupManager* g = m.GetAt(i);
        // Group start and end times are in units; multiplying by the time scale turns them into
        // ms.
        const double gs = double(g->GetStartTime() * scale), ge = double(g->GetEndTime() * scale);
        // Groups are visited in index order, so the first one that starts past the view end stops
        // the loop.
        if (gs > end)
            break;
        if (ge < start)
            continue;
        // A group that began before the view is clipped to x 0, and its end is clipped to the
        // display end on the next line.
        const int x1 = gs >= start ? int((gs - start) * s) : 0;
        const int x2 = int((qMin(ge, end) - start) * s);
        const QRect block(QPoint(x1, 0), QPoint(x2, bottom));
        p.fillRect(block, g->GetID() == selectedId ? QColor("#406189") : QColor("#304865"));
        // Groups whose ext block length is 14 get their overlay colour painted over the normal
        // fill.
        if (g->GetExtBlockLength() == 14)
            p.fillRect(block, QColor(120, 80, 100));
        const QString text = WCHARToQString(g->GetDescription(), CActionBlockGroupManager::DescriptionBytes);
        // The description is elided to the block's width. When nothing fits, no text is drawn at
        // all.
        const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, block.width());
        if (!shown.isEmpty()) {
            // The text is lighter on selected blocks and on overlaid blocks.
            p.setPen(g->GetID() == selectedId || g->GetExtBlockLength() == 14 ? QColor("#d9d9d9") : QColor("#c4c4c4"));
            p.drawText(block, Qt::AlignCenter | Qt::TextWrapAnywhere, shown);
        }
        // The 2 px edge lines are drawn last, so they cover both the fill and the text at x1 and
        // x2.
        p.setPen(solidPen(QColor("#406189"), 2));
        p.drawLine(x1, 0, x1, bottom);
        p.drawLine(x2, 0, x2, bottom);
    }
    p.end();
    return pixmap.toImage();
}

// The group and frame lines of the wave band as a pen draws them, over its background.
QImage penGroupLines(MP3Widget& w, CActionBlockDataManager& m, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(QColor(51, 51, 51));
    QPainter p(&pixmap);
    CActionBlockGroupManager* cursorGroup = nullptr;
    // The widget's cursor group and frame are read once and decide the blue lines and the blue
    // frame fill.
    const CActionBlockData* cursorFrame = w.getCurrentSelectedFrameData(&cursorGroup);
    const double start = w.GetDisplayStartTime(), end = w.GetDisplayEndTime(), s = w.GetXScale();
    const float scale = float(w.GetTimeScale());
    const int bottom = size.height() - 1;
    for (int i = m.FirstGroupIndex(float(start / scale)); i < m.EndIndex(); ++i) {
        CActionBlockGroupManager* g = m.GetAt(i);
        CActionBlockGroupManager* prev = i > 0 ? m.GetAt(i - 1) : nullptr;
        const double gs = double(g->GetStartTime() * scale), ge = double(g->GetEndTime() * scale);
        // Unlike penGroupBlocks, this loop uses continue, so a group past the view end does not
        // stop the loop.
        if (gs > end || ge < start)
            continue;
        const double re = ge <= end ? ge - start : end + 1;
        const int startX = int((gs - start) * s), endX = int(re * s);
        p.setPen(solidPen(g == cursorGroup ? QColor("#406189") : QColor("#404040"), 2));
        p.drawLine(startX, 0, endX, 0);
        // The start line is skipped when the previous group is the cursor's group, so that group's
        // blue end line is not covered by grey.
        if (!(prev && prev == cursorGroup))
            p.drawLine(startX, 0, startX, bottom);
        p.drawLine(endX, 0, endX, bottom);
        for (int f = 0; f < g->GetActionCount(); ++f) {
            const double fs = double(g->GetActionStartTimeByIndex(f) * scale);
            const double fa = double(g->GetAt(f)->GetAllTime() * scale);
            const QRect frame(QPoint(int((fs - start) * s), 0), QPoint(int((fs + fa - start) * s), bottom));
            // The last frame gets no boundary line, because the group's own end line is already
            // there.
            if (f != g->GetActionCount() - 1) {
                p.setPen(solidPen(QColor("#404040"), 1));
                p.drawLine(frame.right(), 0, frame.right(), bottom);
            }
            // The cursor's frame is filled after its boundary line, so the fill covers that line.
            if (g->GetAt(f) == cursorFrame)
                p.fillRect(frame, QColor("#406189"));
        }
    }
    p.end();
    return pixmap.toImage();
}

} // namespace

void TestMP3Widget::bandsMatchPenDrawing_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("cursorGroup");
    QTest::addColumn<int>("scrollCells");
    // One cell a second: lines far apart. Minutes a cell: dozens of groups and hundreds of
    // frame boundaries share each few pixels, with the cursor's group among them.
    QTest::newRow("level 3") << 3 << 2 << 0;
    // At level 0 the view is scrolled 150 cells, and the cell width is too small for full
    // descriptions.
    QTest::newRow("level 0, descriptions cut") << 0 << 2 << 150;
    QTest::newRow("level 3, scrolled") << 3 << 40 << 480;
    QTest::newRow("level 6") << 6 << 30 << 0;
    QTest::newRow("level 7, scrolled") << 7 << 150 << 2;
    QTest::newRow("level 8") << 8 << 300 << 0;
}

// The bands fill rectangles where the drawing calls for pen lines, and skip what would
// paint a pixel column the colour it already has: the picture must be exactly the pens'.
void TestMP3Widget::bandsMatchPenDrawing()
{
    QFETCH(int, level);
    QFETCH(int, cursorGroup);
    QFETCH(int, scrollCells);
    CActionBlockDataManager manager;
    // The data manager is filled with many groups from TimelineModel, which gives the dense cases
    // in the rows above.
    TimelineModel::fill(manager, 400, 20, 37, 83);
    // Group 401 starts at 400 × (20 × 37 + 83) = 329200 units, has two frames of 50 and 60, and
    // carries description "Recoup" and tag "analysisRecoup".
    TimelineModel::addGroup(manager, 401, 400 * (20 * 37 + 83), {50, 60}, "Recoup", "analysisRecoup");
    mp3Container container;
    container.resize(1600, 286);
    container.show();
    QCoreApplication::processEvents();
    MP3Widget& widget = *container.GetMP3Widget();
    // The cursor is put in the row's group at frame 7.
    widget.SetActionBlockDataManager(&manager, cursorGroup, 7);
    // std::abs turns the signed distance from level 3 into a click count in whichever direction is
    // needed.
    clickZoom(widget, level > 3 ? "btnZoomOut" : "btnZoomIn", std::abs(level - 3));
    QCOMPARE(widget.GetTimeLevel(), level);
    // Scrolling is given in cells, converted with the widget's current cell pitch.
    container.GetScrollBar()->setValue(scrollCells * widget.GetCellPitch());
    CActionBlockGroupManager* group = nullptr;
    // The cursor must fall on a frame, or the blue-frame case in penGroupLines would never be
    // compared.
    QVERIFY(widget.getCurrentSelectedFrameData(&group));

    // A separate ActionLayer on the same widget draws into pixmaps of exactly the band sizes, so
    // its output can be compared with the pen pictures.
    ActionLayer layer(&widget);
    layer.SetActionBlockDataManager(&manager);
    layer.SetSelectGroupBlockID(cursorGroup);
    const QSize blocks(widget.width(), widget.GetActionHeight());
    QPixmap drawn(blocks);
    drawn.fill(Qt::transparent);
    layer.OnDrawActionGroup(&drawn);
    // Equality of the two QImages requires every pixel to match, not just a sample.
    QVERIFY(drawn.toImage() == penGroupBlocks(widget, manager, cursorGroup, blocks));

    const QSize lines(widget.width(), widget.GetWaveHeight());
    QPixmap wave(lines);
    wave.fill(QColor(51, 51, 51));
    layer.onDrawActionFrame(&wave);
    QVERIFY(wave.toImage() == penGroupLines(widget, manager, lines));

    // Runs of non-word characters in the data tag become underscores, so the tag can be used as a
    // file name.
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
    QVERIFY(NelvoTest::saveArtifact(container.grab().toImage(), "timeline_bands_" + name + ".png"));
}

void TestMP3Widget::frameUnderCursor_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("groupId");  // -1: none
    QTest::addColumn<int>("frameId");

    // Group 1's frames cover columns 100 to 120 and 120 to 160. Frame ids start at 1.
    QTest::newRow("first frame's start") << 100 << 1 << 1;
    QTest::newRow("inside the second frame") << 139 << 1 << 2;
    // Column 160 is group 1's end, and the end counts as outside the group.
    QTest::newRow("group end is outside") << 160 << -1 << -1;
    QTest::newRow("gap between groups") << 170 << -1 << -1;
    // Group 2 covers 200 to 210.
    QTest::newRow("second group") << 205 << 2 << 1;
}

void TestMP3Widget::frameUnderCursor()
{
    QFETCH(int, column);
    QFETCH(int, groupId);
    QFETCH(int, frameId);
    CActionBlockDataManager manager;
    TimelineModel::addGroup(manager, 1, 100, {20, 40});
    TimelineModel::addGroup(manager, 2, 200, {10});
    MP3Widget widget;
    showAt(widget, 1000, 296);
    // Without a data manager there is no frame, even when the group out-pointer is null.
    QVERIFY(!widget.getCurrentSelectedFrameData(nullptr));
    widget.SetActionBlockDataManager(&manager, 1, 0);
    widget.UpdateMP3Action(column);

    CActionBlockGroupManager* group = nullptr;
    CActionBlockData* frame = widget.getCurrentSelectedFrameData(&group);
    if (groupId < 0) {
        QVERIFY(!frame);
        return;
    }
    QVERIFY(frame && group);
    QCOMPARE(group->GetID(), groupId);
    QCOMPARE(frame->GetID(), frameId);
}

void TestMP3Widget::markLinesOnComposite()
{
    MP3Widget widget;
    showAt(widget, 1000, 296);
    QCOMPARE(widget.GetMarkLineAdm().m_nLineWidth, 16);
    QCOMPARE(widget.GetMarkLineAdm().m_nLineHeight, 526);
    QCOMPARE(widget.GetRectSelectDrawer().penColor(), QColor("#FFBB77"));

    // An undo of code 1 hands the timeline a container; it adopts a copy and repaints.
    CMarkLineContainer lines;
    // The mark line is placed at 5000 ms.
    auto* line = new CMarkLine(Constants::eMarkLineFrame, 5000, 16, 526);
    line->init();
    lines.addLine(line);
    // A null container is passed first; after the real one is passed, the count is still 1.
    widget.updateMarkLines(nullptr);
    widget.updateMarkLines(&lines);
    QCOMPARE(widget.GetMarkLineAdm().container()->count(), 1);

    // The view spans 0 to 10 000 ms over 1000 px: the line's image is centred near x 500.
    const QRgb markColour = widget.GetMarkLineAdm().container()->getLines().first()->toImage().pixel(8, 3);
    auto markColumns = [&](const QImage& image) {
        QList<int> xs;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, 3) == markColour)
                xs << x;
        return xs;
    };
    const QList<int> shown = markColumns(widget.grab().toImage());
    QVERIFY(!shown.isEmpty());
    // x 500 is 5000 ms at 0.1 px per ms. The image's columns must all lie within 10 px of it.
    QVERIFY2(shown.first() >= 490 && shown.last() <= 510, qPrintable(QString::number(shown.first())));

    // Scrolled out of view, it is not drawn.
    widget.UpdateMP3Action(2000); // column 2000: 20 s, one page on
    // Column 2000 is past the view, so it pages on by one view of 10 cells.
    QCOMPARE(widget.GetStartCellIndex(), 10);
    QVERIFY(markColumns(widget.grab().toImage()).isEmpty());
}

namespace {

// Records the music paths that undo and redo of code 3 carry.
class MusicUndoReceiver : public wqLib::wqObserverBaseEx
{
public:
    QStringList paths;
    MusicUndoReceiver()
    {
        // Only undo and redo messages are subscribed to, and notification is enabled until the
        // destructor turns it off.
        AddSubscribe({WM_MSG_EXECUTE_UNDO, WM_MSG_EXECUTE_REDO});
        EnableRecvNotify(1);
    }
    ~MusicUndoReceiver() override { EnableRecvNotify(0); }
    void OnNotify(int, uint context, uint, long lParam) override
    {
        // For the music-file context, lParam carries a UTF-8 C string holding the path.
        if (context == Constants::eOperateMusicFile)
            paths << QString::fromUtf8(reinterpret_cast<const char*>(lParam));
    }
};

} // namespace

void TestMP3Widget::musicPathUnderUndo()
{
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    undo->clearAllList();
    MusicUndoReceiver receiver;
    MP3Widget widget;
    // With a null operation, neither call records anything, so the undo list stays empty.
    widget.cloneMusicFileBeforeChanged(nullptr);
    widget.cloneMusicFileAfterChanged(nullptr);
    QCOMPARE(undo->getUndoListSize(), 0);

    const QString path = QStringLiteral("/no/such/Müsik.mp3");
    IOperation* operation = undo->createOperation(Constants::eOperateMusicFile);
    widget.cloneMusicFileBeforeChanged(operation);
    // LoadMusic accepts a path that does not exist; the failure to decode shows up only later.
    QVERIFY(widget.LoadMusic(path));
    widget.cloneMusicFileAfterChanged(operation);
    QCOMPARE(undo->getUndoListSize(), 1);
    QVERIFY(undo->executeUndoOperation());
    QVERIFY(undo->executeRedoOperation());
    // Undo delivers the path from before the change (empty) and redo delivers the new one. The
    // non-ASCII character checks that UTF-8 survives the round trip.
    QCOMPARE(receiver.paths, (QStringList{"", path}));

    // The file does not decode: the load fails quietly.
    QSignalSpy notified(&widget, &MP3Widget::SigNotifyLoadedMusic);
    // The 50 ms wait gives an asynchronous load the chance to report before the checks.
    QTest::qWait(50);
    QCOMPARE(notified.count(), 0);
    QVERIFY(!widget.IsMusicLoaded());
    // The failure must not open a message box.
    QCOMPARE(CMessageBox::shown().size(), 0);
}

void TestMP3Widget::clearDirKeepsFoldersAndLinkTargets()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath("Music");
    const QString outside = root.filePath("elsewhere");
    QVERIFY(QDir().mkpath(folder + "/sub/deeper"));
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(NelvoTest::writeFile(folder + "/a.mp3", "a"));
    QVERIFY(NelvoTest::writeFile(folder + "/.hidden", "h"));
    QVERIFY(NelvoTest::writeFile(folder + "/sub/deeper/b.txt", "b"));
    QVERIFY(NelvoTest::writeFile(outside + "/precious.txt", "keep"));
    // The link inside the folder points at a folder outside it.
    QVERIFY(QFile::link(outside, folder + "/link"));

    MP3Widget::ClearDir(QString()); // nothing to do
    MP3Widget::ClearDir(folder);
    // Files, hidden files and the link are all removed. Only the subfolder "sub" remains, and the
    // folders below it are kept but emptied.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"sub"});
    QCOMPARE(QDir(folder + "/sub").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"deeper"});
    QVERIFY(QDir(folder + "/sub/deeper").isEmpty());
    // A link is removed as a link; what it points to stays.
    QVERIFY(QFileInfo::exists(outside + "/precious.txt"));
}

// Paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets each paint reach the widget after it is counted.
        return false;
    }
};

void TestMP3Widget::hiddenTimelineDrawsAtItsNextPaint()
{
    MP3Widget widget;
    widget.setMaximumHeight(QWIDGETSIZE_MAX);
    widget.resize(800, 296);
    widget.SetCellCount(40); // a full redraw while hidden is put off
    // While the widget has never been painted, it has no composite pixmap.
    QVERIFY(!widget.GetCompositePixmap());

    // grab() paints the widget off screen, and that paint builds the composite.
    const QImage grabbed = widget.grab().toImage();
    QVERIFY(widget.GetCompositePixmap());
    QCOMPARE(widget.GetCompositePixmap()->size(), QSize(800, 296));
    // The grabbed picture shows the composite's own pixels.
    QCOMPARE(grabbed.pixelColor(5, 200), widget.GetCompositePixmap()->toImage().pixelColor(5, 200));

    // Shown, it paints and then stays quiet: drawing at paint time asks for no new paint.
    PaintCounter counter;
    widget.installEventFilter(&counter);
    widget.show();
    // The 300 ms wait lets any chain of repaints run. More than 3 paints would mean painting kept
    // asking for new paints.
    QTest::qWait(300);
    QVERIFY(counter.paints >= 1);
    QVERIFY2(counter.paints <= 3, qPrintable(QString::number(counter.paints)));
}

NELVO_TEST_MAIN(TestMP3Widget)
#include "tst_mp3widget.moc"
