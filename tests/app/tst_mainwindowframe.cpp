// The main window's own frame: the band's edge and cursor table and the resize table on
// the frame's geometry functions; on a real (offscreen) window run by the program's own
// application class: one override cursor that moves over the band replace and a move onto
// a child gives up (except with the button held), a drag of the title bar and of an edge,
// resizing by every edge and corner and moving by the whole title bar through pointer
// events on the window, the robot panel keeping its place at the top right of the tab area
// (moves, resizes, minimise, restore, maximise, a cancelled close) clear of the user button
// and the sync page's Connect, no move while maximised, restore after a move, the title
// bar's window buttons, double click and tabs, the About command. On real X screens (Xvfb)
// of 1280 x 800 and 1920 x 1080, with and without desktop panels, and after the free area
// shrank: the restored window lies inside the available area, and a moved and resized one
// comes back as it was. Screenshots of the framed window with its title bar and of the
// screens go to <build>/artifacts/.
#include "NelvoTest.h"

#include "AppTestSupport.h"
#include "ActUpdateMangr.h"
#include "CMessageBox.h"
#include "CRobotControlWidget.h"
#include "DialogAbout.h"
#include "IVEXMotionEditor.h"
#include "LoopbackWebService.h"
#include "MainWindowFrame.h"
#include "MainWindowWidget.h"
#include "NelvoApplication.h"
#include "RobotController.h"
#include "TitleBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>

#include <memory>

Q_DECLARE_METATYPE(Qt::CursorShape)

namespace {

using MainWindowFrame::EdgeHit;

// A mouse event as the application delivers it, through its own notify (and so through
// NelvoApplication's cursor rule), to the widget under the pointer.
bool sendMouse(QWidget* receiver, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    QMouseEvent event(type, receiver->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    return QApplication::sendEvent(receiver, &event);
}

void moveTo(QWidget* receiver, const QPoint& global, Qt::MouseButtons held = Qt::NoButton)
{
    sendMouse(receiver, QEvent::MouseMove, global, Qt::NoButton, held);
}

// How many override cursors are stacked now (the stack is emptied to count it, then put
// back as it was).
int overrideDepth()
{
    QList<QCursor> stack;
    while (QApplication::overrideCursor()) {
        stack.prepend(*QApplication::overrideCursor());
        QApplication::restoreOverrideCursor();
    }
    for (const QCursor& cursor : stack)
        QApplication::setOverrideCursor(cursor);
    return stack.size();
}

Qt::CursorShape overrideShape()
{
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BitmapCursor;
}

// The pointer at a global position, through the window system as a real pointer goes: the
// event reaches the widget under it (or the one a press grabbed), and from there the
// widgets that ignore it pass it up. Only the left button is ever held.
void pointer(QWidget* window, QTest::MouseAction action, const QPoint& global)
{
    QWindow* handle = window->windowHandle();
    const QPoint local = handle->mapFromGlobal(global);
    QVERIFY2(!local.isNull(), "QTest takes the point 0, 0 for the window's centre");
    QTest::mouseEvent(action, handle, action == QTest::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier,
                      local);
}

// Hover, press, drag by offset and release, from a global position.
void drag(QWidget* window, const QPoint& from, const QPoint& offset)
{
    pointer(window, QTest::MouseMove, from);
    pointer(window, QTest::MousePress, from);
    pointer(window, QTest::MouseMove, from + offset);
    pointer(window, QTest::MouseRelease, from + offset);
}

// The window's tab area on the screen.
QRect tabArea(QWidget* window)
{
    auto* tabs = window->findChild<QTabWidget*>("tabWidget");
    return QRect(tabs->mapToGlobal(QPoint(0, 0)), tabs->size());
}

QRect onScreen(QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Where a restore puts the window on the offscreen test screen (800 x 600), which is smaller
// than the window may be: at the screen's top left corner, as small as the window may be.
QRect restoredOnTheSmallScreen(QWidget* window)
{
    return QRect(window->screen()->availableGeometry().topLeft(), window->minimumSize());
}

} // namespace

class TestMainWindowFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void edgeAndCursor_data();
    void edgeAndCursor();
    void resize_data();
    void resize();

    void oneOverrideCursorGivenUpOverChildren();
    void dragTheTitleBarAndRestore();
    void everyEdgeAndCornerResizes_data();
    void everyEdgeAndCornerResizes();
    void theWholeTitleBarMovesTheWindow();
    void robotPanelFollowsTheWindow_data();
    void robotPanelFollowsTheWindow();
    void dragAnEdge();
    void maximisedWindowStaysPut();
    void minimiseHidesTheRobotPanel();
    void titleBarButtons();
    void doubleClickTogglesMaximised();
    void tabsFollowTheTitleBar();
    void aboutMakesANewModelessDialogEachTime();
    void framedWindowLooksRight();
    void restoredWindowInsideTheScreen_data();
    void restoredWindowInsideTheScreen();

private:
    // The window, shown, restored to a size the tests can move around in (or to size).
    MainWindowWidget* restoredWindow(const QSize& size = QSize());
    TitleBar* titleBar() const { return m_window->findChild<TitleBar*>(); }
    QPoint onTitleBar() const;

    std::unique_ptr<LoopbackWebService> m_service;
    MainWindowWidget* m_window = nullptr;
};

void TestMainWindowFrame::initTestCase()
{
    m_service = std::make_unique<LoopbackWebService>();
    QString error;
    QVERIFY2(AppTest::startServiceAndHub(*m_service, -1, &error), qPrintable(error));
    QVERIFY(CreateRobotController(nullptr));
}

void TestMainWindowFrame::cleanupTestCase()
{
    AppTest::deleteHub();
}

void TestMainWindowFrame::cleanup()
{
    static_cast<NelvoApplication*>(qApp)->setMainWindow(nullptr);
    delete m_window;
    m_window = nullptr;
    // The window takes its own cursor with it.
    QCOMPARE(overrideDepth(), 0);
}

MainWindowWidget* TestMainWindowFrame::restoredWindow(const QSize& wanted)
{
    m_window = MainWindowWidget::instance();
    static_cast<NelvoApplication*>(qApp)->setMainWindow(m_window);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("the window was not exposed");
    m_window->setWindowState(Qt::WindowNoState);
    const QSize size =
        wanted.isValid() ? wanted : m_window->minimumSize().expandedTo(QSize(900, 600)) + QSize(40, 30);
    m_window->setGeometry(QRect(QPoint(60, 50), size));
    QCoreApplication::processEvents();
    return m_window;
}

QPoint TestMainWindowFrame::onTitleBar() const
{
    // Above the tab buttons, right of the small window buttons: the bar itself.
    TitleBar* bar = titleBar();
    return bar->mapToGlobal(QPoint(bar->width() / 2, 2));
}

// --- the geometry functions --------------------------------------------------------------------

void TestMainWindowFrame::edgeAndCursor_data()
{
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<int>("edge");
    QTest::addColumn<Qt::CursorShape>("shape");
    // A window of 100 x 80.
    QTest::newRow("top-left corner") << QPoint(0, 0) << 1 << Qt::SizeFDiagCursor;
    QTest::newRow("x 0, y 2 is still the top") << QPoint(0, 2) << 1 << Qt::SizeFDiagCursor;
    QTest::newRow("x 2, y 0") << QPoint(2, 0) << 1 << Qt::SizeFDiagCursor;
    QTest::newRow("top") << QPoint(50, 1) << 2 << Qt::SizeVerCursor;
    QTest::newRow("top, last column before the corner") << QPoint(97, 0) << 2 << Qt::SizeVerCursor;
    QTest::newRow("top-right") << QPoint(98, 0) << 3 << Qt::SizeBDiagCursor;
    QTest::newRow("top-right corner pixel") << QPoint(99, 2) << 3 << Qt::SizeBDiagCursor;
    QTest::newRow("left") << QPoint(0, 40) << 0 << Qt::SizeHorCursor;
    QTest::newRow("left, second column") << QPoint(1, 3) << 0 << Qt::SizeHorCursor;
    QTest::newRow("right") << QPoint(99, 40) << 4 << Qt::SizeHorCursor;
    QTest::newRow("right, inner column") << QPoint(98, 77) << 4 << Qt::SizeHorCursor;
    QTest::newRow("bottom-left") << QPoint(0, 78) << 7 << Qt::SizeBDiagCursor;
    QTest::newRow("bottom-left, x 2") << QPoint(2, 79) << 7 << Qt::SizeBDiagCursor;
    QTest::newRow("bottom") << QPoint(50, 79) << 6 << Qt::SizeVerCursor;
    QTest::newRow("bottom-right") << QPoint(99, 79) << 5 << Qt::SizeFDiagCursor;
    QTest::newRow("bottom-right, inner pixel") << QPoint(98, 78) << 5 << Qt::SizeFDiagCursor;
    QTest::newRow("2 inside the top-left") << QPoint(2, 2) << -1 << Qt::ArrowCursor;
    QTest::newRow("3 inside every edge") << QPoint(3, 3) << -1 << Qt::ArrowCursor;
    QTest::newRow("2 inside the bottom-right") << QPoint(97, 77) << -1 << Qt::ArrowCursor;
    QTest::newRow("middle") << QPoint(50, 40) << -1 << Qt::ArrowCursor;
    QTest::newRow("left of the window") << QPoint(-1, 40) << -1 << Qt::ArrowCursor;
    QTest::newRow("below the window") << QPoint(50, 80) << -1 << Qt::ArrowCursor;
    QTest::newRow("right of the window") << QPoint(100, 0) << -1 << Qt::ArrowCursor;
}

void TestMainWindowFrame::edgeAndCursor()
{
    QFETCH(QPoint, p);
    QFETCH(int, edge);
    QFETCH(Qt::CursorShape, shape);
    const EdgeHit hit = MainWindowFrame::edgeAt(p, QSize(100, 80));
    QCOMPARE(hit.edge, edge);
    if (edge != -1)
        QCOMPARE(hit.shape, shape);
}

void TestMainWindowFrame::resize_data()
{
    QTest::addColumn<int>("edge");
    QTest::addColumn<QPoint>("g");
    QTest::addColumn<bool>("resized");
    QTest::addColumn<QRect>("result");
    // The window spans x 100..499 and y 50..349 (400 x 300); its minimum is 200 x 150.
    QTest::newRow("left") << 0 << QPoint(91, 200) << true << QRect(QPoint(90, 50), QPoint(499, 349));
    QTest::newRow("top-left") << 1 << QPoint(91, 41) << true << QRect(QPoint(90, 40), QPoint(499, 349));
    QTest::newRow("top: 1 above the pointer") << 2 << QPoint(300, 41) << true << QRect(QPoint(100, 40), QPoint(499, 349));
    QTest::newRow("top-right: 1 below the pointer") << 3 << QPoint(520, 41) << true
                                                    << QRect(QPoint(100, 42), QPoint(520, 349));
    QTest::newRow("right") << 4 << QPoint(520, 0) << true << QRect(QPoint(100, 50), QPoint(520, 349));
    QTest::newRow("bottom-right") << 5 << QPoint(520, 360) << true << QRect(QPoint(100, 50), QPoint(520, 360));
    QTest::newRow("bottom") << 6 << QPoint(0, 360) << true << QRect(QPoint(100, 50), QPoint(499, 360));
    QTest::newRow("bottom-left") << 7 << QPoint(91, 360) << true << QRect(QPoint(90, 50), QPoint(499, 360));
    // The left and top edges stop where the width or height would reach the minimum...
    QTest::newRow("left to just above the minimum") << 0 << QPoint(300, 200) << true
                                                    << QRect(QPoint(299, 50), QPoint(499, 349));
    QTest::newRow("left to the minimum width") << 0 << QPoint(301, 200) << false << QRect();
    QTest::newRow("left beyond the right edge") << 0 << QPoint(600, 200) << false << QRect();
    QTest::newRow("top to the minimum height") << 2 << QPoint(300, 201) << false << QRect();
    // ... the others only where both would: one side below its minimum goes through (the
    // window's own minimum size limits it then).
    QTest::newRow("right below the minimum width") << 4 << QPoint(150, 0) << true
                                                   << QRect(QPoint(100, 50), QPoint(150, 349));
    QTest::newRow("bottom-right within the minimum") << 5 << QPoint(299, 199) << false << QRect();
    QTest::newRow("bottom-right, width at the minimum only") << 5 << QPoint(299, 200) << true
                                                             << QRect(QPoint(100, 50), QPoint(299, 200));
    QTest::newRow("no edge") << -1 << QPoint(0, 0) << false << QRect();
}

void TestMainWindowFrame::resize()
{
    QFETCH(int, edge);
    QFETCH(QPoint, g);
    QFETCH(bool, resized);
    QFETCH(QRect, result);
    const QRect frame(QPoint(100, 50), QPoint(499, 349));
    QRect out(1, 2, 3, 4);
    QCOMPARE(MainWindowFrame::resizedRect(edge, frame, g, QSize(200, 150), out), resized);
    if (resized)
        QCOMPARE(out, result);
    else
        QCOMPARE(out, QRect(1, 2, 3, 4));
}

// --- the window ----------------------------------------------------------------------------------

void TestMainWindowFrame::oneOverrideCursorGivenUpOverChildren()
{
    MainWindowWidget* window = restoredWindow();
    // Someone else's override (a busy cursor, say) lies below the window's.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));

    const QRect r = window->geometry();
    const QList<QPoint> band{QPoint(r.left(), r.center().y()), QPoint(r.center().x(), r.top()),
                             QPoint(r.right(), r.bottom()), QPoint(r.right(), r.top())};
    for (int i = 0; i < 60; ++i)
        moveTo(window, band[i % band.size()]);
    QCOMPARE(overrideShape(), Qt::SizeBDiagCursor); // the last was the top-right corner
    QCOMPARE(overrideDepth(), 2);                    // the busy cursor and one of the window's
    // Inside the band the cursor stays as it was.
    moveTo(window, r.topLeft() + QPoint(3, 3));
    QCOMPARE(overrideShape(), Qt::SizeBDiagCursor);

    // Onto a child: the window's cursor goes, the busy one is left as it was, and no arrow
    // is forced on the child (a text field keeps its I-beam).
    auto* field = new QLineEdit(window->findChild<QTabWidget*>("tabWidget"));
    field->show();
    moveTo(field, field->mapToGlobal(QPoint(2, 2)));
    QCOMPARE(overrideDepth(), 1);
    QCOMPARE(overrideShape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    QCOMPARE(overrideDepth(), 0);
    QCOMPARE(field->cursor().shape(), Qt::IBeamCursor);

    // With the button held on the band the cursor stays over children, until released.
    moveTo(window, QPoint(r.right(), r.center().y()));
    QCOMPARE(overrideShape(), Qt::SizeHorCursor);
    sendMouse(window, QEvent::MouseButtonPress, QPoint(r.right(), r.center().y()), Qt::LeftButton, Qt::LeftButton);
    moveTo(field, field->mapToGlobal(QPoint(2, 2)), Qt::LeftButton);
    QCOMPARE(overrideDepth(), 1);
    QCOMPARE(overrideShape(), Qt::SizeHorCursor);
    sendMouse(window, QEvent::MouseButtonRelease, QPoint(r.right(), r.center().y()), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(overrideDepth(), 1); // unchanged until the next move
    moveTo(field, field->mapToGlobal(QPoint(2, 2)));
    QCOMPARE(overrideDepth(), 0);
}

void TestMainWindowFrame::dragTheTitleBarAndRestore()
{
    MainWindowWidget* window = restoredWindow();
    const QPoint start = window->pos();
    const QPoint grip = onTitleBar();
    sendMouse(titleBar(), QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    moveTo(titleBar(), grip + QPoint(15, 10), Qt::LeftButton);
    moveTo(titleBar(), grip + QPoint(35, 22), Qt::LeftButton);
    sendMouse(titleBar(), QEvent::MouseButtonRelease, grip + QPoint(35, 22), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(window->pos(), start + QPoint(35, 22));
    // A move after the release does not drag.
    moveTo(titleBar(), grip + QPoint(80, 80));
    QCOMPARE(window->pos(), start + QPoint(35, 22));

    // Maximise and restore: the moved geometry comes back as far as the screen lets it (on a
    // screen with room, restoredWindowInsideTheScreen: the moved geometry itself).
    window->findChild<TitleBar*>()->onMax(); // the bar starts maximised: this restores ...
    QCOMPARE(window->geometry(), restoredOnTheSmallScreen(window));
    window->findChild<TitleBar*>()->onMax(); // ... and this maximises
    QVERIFY(window->windowState().testFlag(Qt::WindowMaximized));
    window->findChild<TitleBar*>()->onRestore();
    QVERIFY(!window->windowState().testFlag(Qt::WindowMaximized));
    QCOMPARE(window->geometry(), restoredOnTheSmallScreen(window));
}

void TestMainWindowFrame::everyEdgeAndCornerResizes_data()
{
    QTest::addColumn<QPointF>("at");      // where the pointer takes the frame: fractions of the
    QTest::addColumn<QPoint>("inset");    // window's size, plus pixels
    QTest::addColumn<QString>("sides");   // the sides that follow the pointer
    QTest::newRow("left") << QPointF(0, 0.5) << QPoint(0, 0) << "L";
    QTest::newRow("left, beside the menu bar") << QPointF(0, 0) << QPoint(1, 10) << "L";
    QTest::newRow("top-left") << QPointF(0, 0) << QPoint(1, 1) << "LT";
    QTest::newRow("top, over the menu bar") << QPointF(0, 0) << QPoint(40, 0) << "T";
    QTest::newRow("top, second row") << QPointF(0.5, 0) << QPoint(0, 1) << "T";
    QTest::newRow("top-right") << QPointF(1, 0) << QPoint(-1, 1) << "RT";
    QTest::newRow("right, beside the menu bar") << QPointF(1, 0) << QPoint(-1, 10) << "R";
    QTest::newRow("right") << QPointF(1, 0.5) << QPoint(-1, 0) << "R";
    QTest::newRow("bottom-right") << QPointF(1, 1) << QPoint(-1, -1) << "RB";
    QTest::newRow("bottom") << QPointF(0.5, 1) << QPoint(0, -1) << "B";
    QTest::newRow("bottom-left") << QPointF(0, 1) << QPoint(0, -1) << "LB";
}

void TestMainWindowFrame::everyEdgeAndCornerResizes()
{
    QFETCH(QPointF, at);
    QFETCH(QPoint, inset);
    QFETCH(QString, sides);
    MainWindowWidget* window = restoredWindow();
    const QRect before = window->geometry();
    const QPoint from = before.topLeft() + QPoint(qRound(at.x() * before.width()), qRound(at.y() * before.height()))
                        + inset;
    // Up and left: the left and top sides grow the window, the right and bottom shrink it.
    const int step = 20;
    drag(window, from, QPoint(-step, -step));
    const QRect after = window->geometry();

    // Each side taken follows the pointer (to a pixel or two, as the band is 2 wide); the
    // others stay.
    auto check = [&](QChar side, int was, int now) {
        if (sides.contains(side))
            QVERIFY2(qAbs(now - (was - step)) <= 2, qPrintable(QStringLiteral("%1: %2 -> %3").arg(side).arg(was).arg(now)));
        else
            QVERIFY2(now == was, qPrintable(QStringLiteral("%1 moved: %2 -> %3").arg(side).arg(was).arg(now)));
    };
    check('L', before.left(), after.left());
    check('T', before.top(), after.top());
    check('R', before.right(), after.right());
    check('B', before.bottom(), after.bottom());
}

void TestMainWindowFrame::theWholeTitleBarMovesTheWindow()
{
    MainWindowWidget* window = restoredWindow();
    TitleBar* bar = titleBar();
    const QPoint offset(9, 7);
    // Its top, middle and bottom rows, across its width, wherever no button takes the press.
    for (int y : {0, bar->height() / 2, bar->height() - 1}) {
        int tried = 0;
        for (int x = 3; x < bar->width(); x += 29) {
            bool onButton = false;
            for (QWidget* w = bar->childAt(x, y); w && w != bar; w = w->parentWidget())
                onButton = onButton || qobject_cast<QAbstractButton*>(w);
            if (onButton)
                continue;
            const QPoint start = window->pos();
            drag(window, bar->mapToGlobal(QPoint(x, y)), offset);
            QVERIFY2(window->pos() == start + offset,
                     qPrintable(QStringLiteral("title bar at %1, %2 of %3 x %4").arg(x).arg(y).arg(bar->width()).arg(bar->height())));
            ++tried;
        }
        QVERIFY2(tried > 10, qPrintable(QStringLiteral("row %1").arg(y)));
    }
}

void TestMainWindowFrame::robotPanelFollowsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280 x 800") << QSize(1280, 800);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
}

void TestMainWindowFrame::robotPanelFollowsTheWindow()
{
    QFETCH(QSize, size);
    MainWindowWidget* window = restoredWindow(size);
    auto* panel = window->findChild<CRobotControlWidget*>();
    auto* login = titleBar()->findChild<QPushButton*>("pBUserLogin");
    QTRY_VERIFY(panel->isVisible());

    // At the top right of the tab area, over neither the user button nor the sync page's
    // Connect.
    auto checkPlace = [&](const char* after) {
        QTRY_VERIFY2(panel->isVisible(), after);
        QTRY_COMPARE(panel->geometry().topRight(), tabArea(window).topRight());
        QVERIFY2(!panel->geometry().intersects(onScreen(login)), after);
        QTest::mouseClick(titleBar()->findChild<QPushButton*>("tbSync"), Qt::LeftButton);
        auto* connect = window->findChild<QPushButton*>("pbConnect");
        QVERIFY(connect && connect->isVisible());
        QVERIFY2(!panel->geometry().intersects(onScreen(connect)), after);
        QTest::mouseClick(titleBar()->findChild<QPushButton*>("tbEdit"), Qt::LeftButton);
    };
    checkPlace("placed");

    // Moved by its title bar: the pictures show the panel where the user sees it, over the
    // edit page and over the sync page.
    drag(window, onTitleBar(), QPoint(-37, 41));
    checkPlace("moved");
    auto screenPicture = [&](const char* name) {
        QImage shot = window->grab().toImage();
        QPainter painter(&shot);
        painter.drawImage(panel->geometry().topLeft() - window->geometry().topLeft(), panel->grab().toImage());
        painter.end();
        QVERIFY(NelvoTest::saveArtifact(shot, QStringLiteral("robot_panel_after_move_%1_%2x%3.png")
                                                  .arg(QLatin1String(name))
                                                  .arg(size.width())
                                                  .arg(size.height())));
    };
    screenPicture("edit");
    QTest::mouseClick(titleBar()->findChild<QPushButton*>("tbSync"), Qt::LeftButton);
    screenPicture("syncing");
    QTest::mouseClick(titleBar()->findChild<QPushButton*>("tbEdit"), Qt::LeftButton);

    // Resized by its bottom-right corner.
    drag(window, window->geometry().bottomRight() - QPoint(1, 1), QPoint(-60, -30));
    checkPlace("resized");

    // Minimised, it takes the panel away; restored, maximised and restored again, it keeps it
    // in place.
    QTest::mouseClick(titleBar()->findChild<QPushButton*>("pbMin"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    window->showNormal();
    checkPlace("restored from minimised");
    window->onMax();
    checkPlace("maximised");
    window->onRestore();
    checkPlace("restored");

    // A close the user cancels at the save prompt leaves both.
    window->motionEditor()->VEXMotionEditor_SetProjectModity(true);
    CMessageBox::clearShown();
    CMessageBox::scriptAnswers({QMessageBox::Cancel});
    QTest::mouseClick(titleBar()->findChild<QPushButton*>("pbClose"), Qt::LeftButton);
    QCOMPARE(AppTest::boxTexts(CMessageBox::shown()),
             QStringList{"The project has been modified, would you like to save it?"});
    QVERIFY(window->isVisible());
    checkPlace("close cancelled");
    window->motionEditor()->VEXMotionEditor_SetProjectModity(false);
}

void TestMainWindowFrame::dragAnEdge()
{
    MainWindowWidget* window = restoredWindow();
    const QRect before = window->geometry();
    // The right edge, then the bottom-right corner.
    const QPoint edge(before.right(), before.center().y());
    moveTo(window, edge);
    sendMouse(window, QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    moveTo(window, edge + QPoint(40, 7), Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, edge + QPoint(40, 7), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(window->geometry(), QRect(before.topLeft(), QSize(before.width() + 40, before.height())));

    const QRect wider = window->geometry();
    const QPoint corner = wider.bottomRight();
    moveTo(window, corner);
    QCOMPARE(overrideShape(), Qt::SizeFDiagCursor);
    sendMouse(window, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    moveTo(window, corner + QPoint(10, 20), Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, corner + QPoint(10, 20), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(window->geometry(), QRect(wider.topLeft(), wider.size() + QSize(10, 20)));

    // Dragging the left edge inwards stops at the minimum width.
    const QRect now = window->geometry();
    const QPoint left(now.left(), now.center().y());
    moveTo(window, left);
    sendMouse(window, QEvent::MouseButtonPress, left, Qt::LeftButton, Qt::LeftButton);
    moveTo(window, left + QPoint(now.width(), 0), Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, left, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(window->geometry(), now);

    // A restore brings back the last resize as far as the screen lets it (on a screen with
    // room, restoredWindowInsideTheScreen: the resized geometry itself).
    window->findChild<TitleBar*>()->onMax();
    QCOMPARE(window->geometry(), restoredOnTheSmallScreen(window));
}

void TestMainWindowFrame::maximisedWindowStaysPut()
{
    MainWindowWidget* window = restoredWindow();
    window->onMax();
    QVERIFY(window->windowState().testFlag(Qt::WindowMaximized));
    const QRect maximised = window->geometry();
    const QPoint grip = onTitleBar();
    sendMouse(titleBar(), QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    moveTo(titleBar(), grip + QPoint(30, 30), Qt::LeftButton);
    sendMouse(titleBar(), QEvent::MouseButtonRelease, grip + QPoint(30, 30), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(window->geometry(), maximised);
    // Nor does the band offer a resize.
    moveTo(window, QPoint(maximised.right(), maximised.center().y()));
    QCOMPARE(overrideDepth(), 0);
}

void TestMainWindowFrame::minimiseHidesTheRobotPanel()
{
    MainWindowWidget* window = restoredWindow();
    auto* panel = window->findChild<CRobotControlWidget*>();
    QTRY_VERIFY(panel->isVisible()); // placed on the first turn of the event loop
    QTest::mouseClick(titleBar()->findChild<QPushButton*>("pbMin"), Qt::LeftButton);
    QVERIFY(window->windowState().testFlag(Qt::WindowMinimized));
    QVERIFY(!panel->isVisible());
    // Shown again, the window brings its placed panel back.
    window->hide();
    window->showNormal();
    QVERIFY(panel->isVisible());
}

void TestMainWindowFrame::titleBarButtons()
{
    MainWindowWidget* window = restoredWindow();
    auto* panel = window->findChild<CRobotControlWidget*>();
    QTRY_VERIFY(panel->isVisible());
    auto* max = titleBar()->findChild<QPushButton*>("pbMax");
    // The bar thinks the window maximised at first: its first click restores.
    window->onMax();
    QTest::mouseClick(max, Qt::LeftButton);
    QVERIFY(!window->windowState().testFlag(Qt::WindowMaximized));
    QTest::mouseClick(max, Qt::LeftButton);
    QVERIFY(window->windowState().testFlag(Qt::WindowMaximized));

    // Close closes the panel and the window (an unmodified project asks nothing).
    QTest::mouseClick(titleBar()->findChild<QPushButton*>("pbClose"), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QVERIFY(!panel->isVisible());
}

void TestMainWindowFrame::doubleClickTogglesMaximised()
{
    MainWindowWidget* window = restoredWindow();
    window->onMax();
    TitleBar* bar = titleBar();
    const QPoint at = bar->mapFromGlobal(onTitleBar());
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(!window->windowState().testFlag(Qt::WindowMaximized));
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(window->windowState().testFlag(Qt::WindowMaximized));
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(!window->windowState().testFlag(Qt::WindowMaximized));
}

void TestMainWindowFrame::tabsFollowTheTitleBar()
{
    MainWindowWidget* window = restoredWindow();
    auto* tabs = window->findChild<QTabWidget*>("tabWidget");
    const char* const buttons[] = {"tbActions", "tbSync", "tbEdit"};
    const char* const pages[] = {"tabActions", "tabSyncing", "tabEdit"};
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(titleBar()->findChild<QPushButton*>(buttons[i]), Qt::LeftButton);
        QCOMPARE(tabs->currentWidget()->objectName(), QString(pages[i]));
    }
}

void TestMainWindowFrame::aboutMakesANewModelessDialogEachTime()
{
    MainWindowWidget* window = restoredWindow();
    QAction* about = nullptr;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == "About Nelvotron")
            about = action;
    QVERIFY(about);
    about->trigger();
    about->trigger();
    const QList<DialogAbout*> dialogs = window->findChildren<DialogAbout*>();
    QCOMPARE(dialogs.size(), 2);
    for (DialogAbout* dialog : dialogs) {
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->parentWidget(), window);
    }
    QVERIFY(QTest::qWaitForWindowExposed(dialogs.first()));
    QVERIFY(NelvoTest::saveArtifact(dialogs.first()->grab().toImage(), "about_dialog_from_window.png"));
    // Closed, each stays the window's child.
    dialogs.first()->close();
    QCOMPARE(window->findChildren<DialogAbout*>().size(), 2);
}

void TestMainWindowFrame::framedWindowLooksRight()
{
    MainWindowWidget* window = restoredWindow();
    QTRY_VERIFY(window->findChild<CRobotControlWidget*>()->isVisible());
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(NelvoTest::saveArtifact(shot, "mainwindow_frame.png"));

    // The grey border along every side (the menu bar keeps inside it), outside the rounded
    // corners nothing.
    const QColor left = shot.pixelColor(0, shot.height() / 2);
    const QColor right = shot.pixelColor(shot.width() - 1, shot.height() / 2);
    const QColor bottom = shot.pixelColor(shot.width() / 2, shot.height() - 1);
    const QColor top = shot.pixelColor(shot.width() / 2, 0);
    for (const QColor& border : {left, right, bottom, top}) {
        QVERIFY2(qAbs(border.red() - 182) <= 40 && border.red() == border.green() && border.green() == border.blue()
                     && border.alpha() > 100,
                 qPrintable(border.name(QColor::HexArgb)));
    }
    QCOMPARE(shot.pixelColor(0, shot.height() - 1).alpha(), 0);
    QCOMPARE(shot.pixelColor(shot.width() - 1, shot.height() - 1).alpha(), 0);
}

// --- restored on a real screen --------------------------------------------------------------------

void TestMainWindowFrame::restoredWindowInsideTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("freeArea");  // the desktop's work area from the start; invalid: the whole screen
    QTest::addColumn<QRect>("shrunkArea"); // the work area once the window was restored; invalid: unchanged
    QTest::newRow("1280 x 800") << QSize(1280, 800) << QRect() << QRect();
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QRect() << QRect();
    QTest::newRow("1280 x 800 under a top panel") << QSize(1280, 800) << QRect(0, 24, 1280, 776) << QRect();
    QTest::newRow("1920 x 1080, then 1280 x 800 free")
        << QSize(1920, 1080) << QRect() << QRect(0, 0, 1280, 800);
    QTest::newRow("1920 x 1080, then a left dock") << QSize(1920, 1080) << QRect() << QRect(64, 0, 1856, 1080);
}

namespace {

// Sets the desktop's work area (the root window's _NET_WORKAREA, as a desktop with panels
// does) and waits until the screen's available area follows it.
bool setFreeArea(const QRect& area)
{
    const QString value =
        QStringLiteral("%1, %2, %3, %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    if (QProcess::execute(QStringLiteral("xprop"),
                          {"-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA", value})
        != 0)
        return false;
    QElapsedTimer waited;
    waited.start();
    while (QGuiApplication::primaryScreen()->availableGeometry() != area && waited.elapsed() < 10000)
        QTest::qWait(20);
    return QGuiApplication::primaryScreen()->availableGeometry() == area;
}

} // namespace

void TestMainWindowFrame::restoredWindowInsideTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(QRect, freeArea);
    QFETCH(QRect, shrunkArea);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (qgetenv("NELVO_TEST_X_SCREEN") != tag.toUtf8()) {
        // A real X server of that size, and a copy of this test shown on it.
        QProcess server;
        server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                                             QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
        QVERIFY2(server.waitForStarted(10000), "Xvfb cannot be started");
        QByteArray display;
        QElapsedTimer waited;
        waited.start();
        while (!display.contains('\n') && waited.elapsed() < 20000 && server.state() == QProcess::Running) {
            server.waitForReadyRead(200);
            display += server.readAllStandardOutput();
        }
        QVERIFY2(display.contains('\n'), "Xvfb gave no display");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", ":" + QString::fromLatin1(display.trimmed()));
        env.insert("QT_QPA_PLATFORM", "xcb");
        // Without Mesa's GLX, as the program draws without OpenGL (see tst_startup).
        env.insert("QT_XCB_GL_INTEGRATION", "none");
        env.insert("NELVO_TEST_X_SCREEN", tag);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"restoredWindowInsideTheScreen:" + tag});
        const bool finished = child.waitForFinished(300000);
        const QByteArray output = child.readAll();
        server.terminate();
        server.waitForFinished(10000);
        // The copy's verdict, without its log.
        QByteArray verdict;
        for (const QByteArray& line : output.split('\n')) {
            if (line.startsWith("FAIL!") || line.contains("Loc: [") || line.startsWith("   Actual")
                || line.startsWith("   Expected"))
                verdict += line + '\n';
        }
        QVERIFY2(finished, ("the copy on Xvfb did not finish; its log ends:\n" + output.right(3000)).constData());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, verdict.constData());
        QVERIFY2(output.contains("PASS   : TestMainWindowFrame::restoredWindowInsideTheScreen("), verdict.constData());
        return;
    }

    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), screen);
    if (freeArea.isValid())
        QVERIFY2(setFreeArea(freeArea), "the work area cannot be set");
    m_window = MainWindowWidget::instance();
    static_cast<NelvoApplication*>(qApp)->setMainWindow(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    auto* max = titleBar()->findChild<QPushButton*>("pbMax");
    auto* reset = m_window->findChild<QPushButton*>("pbResetPose");
    QVERIFY(max && reset);

    // Inside the available area, down to the Reset button under the robot view.
    const auto checkInside = [&](const char* after) {
        QCoreApplication::processEvents();
        const QRect available = m_window->screen()->availableGeometry();
        const QRect frame = m_window->frameGeometry();
        const QString where = QStringLiteral("%1: window %2,%3 %4 x %5 in %6,%7 %8 x %9")
                                  .arg(after)
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height())
                                  .arg(available.x())
                                  .arg(available.y())
                                  .arg(available.width())
                                  .arg(available.height());
        QVERIFY2(!m_window->windowState().testFlag(Qt::WindowMaximized), qPrintable(where));
        QVERIFY2(available.contains(frame), qPrintable(where));
        QVERIFY2(available.contains(QRect(reset->mapToGlobal(QPoint(0, 0)), reset->size())), qPrintable(where));
    };
    // The bar thinks the window maximised at first: its first click restores.
    QTest::mouseClick(max, Qt::LeftButton);
    checkInside("restored");
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(max, Qt::LeftButton);
    QVERIFY(m_window->windowState().testFlag(Qt::WindowMaximized));
    QTest::mouseClick(max, Qt::LeftButton);
    checkInside("maximised and restored");
    if (QTest::currentTestFailed())
        return;

    if (!shrunkArea.isValid()) {
        // Resized by its bottom-right corner and moved by its title bar, as the user does: a
        // restore brings back exactly that.
        const QRect before = m_window->geometry();
        drag(m_window, before.bottomRight(), QPoint(-200, -100));
        drag(m_window, onTitleBar(), QPoint(90, 60));
        const QRect placed = m_window->geometry();
        QCOMPARE(placed, QRect(before.topLeft() + QPoint(90, 60), before.size() - QSize(200, 100)));
        QTest::mouseClick(max, Qt::LeftButton);
        QVERIFY(m_window->windowState().testFlag(Qt::WindowMaximized));
        QTest::mouseClick(max, Qt::LeftButton);
        checkInside("moved, resized, maximised and restored");
        QCOMPARE(m_window->geometry(), placed);
    } else {
        QVERIFY2(setFreeArea(shrunkArea), "the work area cannot be set");
        QTest::mouseClick(max, Qt::LeftButton);
        QVERIFY(m_window->windowState().testFlag(Qt::WindowMaximized));
        QTest::mouseClick(max, Qt::LeftButton);
        checkInside("restored after the free area shrank");
    }

    // The screen as the user sees it.
    QString file = tag.toLower();
    file.replace(QRegularExpression("[^a-z0-9]+"), "_");
    QVERIFY(NelvoTest::saveArtifact(m_window->screen()->grabWindow(0).toImage(), "restored_window_" + file + ".png"));
}

int main(int argc, char* argv[])
{
    NelvoTest::prepareEnvironment();
    // The program's own application class: its event dispatch gives up the window's cursor.
    NelvoApplication app(QStringLiteral("tst_mainwindowframe-%1").arg(QCoreApplication::applicationPid()), argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMainWindowFrame tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return NelvoTest::exec(&tc, argc, argv);
}

#include "tst_mainwindowframe.moc"
