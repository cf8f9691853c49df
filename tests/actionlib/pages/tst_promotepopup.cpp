// The promotion pop-up: its size from the parent, the close button, the picture with its
// two fallbacks, and what a press on the picture does.
#include "CConfigs.h"
#include "CPromotePopUpWidget.h"
#include "CommonConstants.h"
#include "NelvoTest.h"
#include "PromotionTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

using PromotionTest::displayPicture;
using PromotionTest::samePicture;

// Counts the presses that reach the pop-up after its picture label let them pass.
class PressWitness : public QObject
{
public:
    // Counts press events of any button that reach the pop-up; each test case makes one press, so
    // each run expects exactly one here.
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        // Returning false never swallows the press, so the pop-up handles it just as it would with
        // no filter installed.
        return false;
    }
};

// A main window of the given size and its pop-up showing a picture, as the main window
// shows it (application-modal).
struct ShownPopUp
{
    // Declared before popUp, so it is destroyed after it: members go in reverse order, and the
    // pop-up is deleted while its parent still exists.
    QWidget mainWindow;
    std::unique_ptr<CPromotePopUpWidget> popUp;

    // The main window is resized before the pop-up is made, because the pop-up takes its fixed
    // size from the parent when it is constructed.
    ShownPopUp(const QSize& mainWindowSize, const QString& picture)
    {
        mainWindow.resize(mainWindowSize);
        popUp.reset(new CPromotePopUpWidget(&mainWindow));
        popUp->updateImage(picture);
        // Returns with the pop-up already shown; the tests go on to press on it and to check that
        // it is visible.
        VEXWidget::execByAppModal(popUp.get());
    }
    // Input sent before the window is exposed may never arrive, so every interaction waits for
    // this first.
    bool exposed() { return QTest::qWaitForWindowExposed(popUp.get()); }
};

} // namespace

class TestPromotePopUp : public QObject
{
    Q_OBJECT
private:
    // Holds the cover and the broken file that picture() writes; the folder is removed together
    // with the test object.
    QTemporaryDir m_dir;

    // Children are found by object name; findChild gives nullptr if a child is renamed, and the
    // tests dereference the result without checking it.
    static QLabel* label(CPromotePopUpWidget& popUp) { return popUp.findChild<QLabel*>(QStringLiteral("labImage")); }
    static QPushButton* closeButton(CPromotePopUpWidget& popUp)
    {
        return popUp.findChild<QPushButton*>(QStringLiteral("pbClose"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The fallback cases compare against these two resource pictures, so the run stops here if
        // either cannot be loaded.
        if (QImage(displayPicture()).isNull() || QImage(CConfigs::getLocalResPath(VEX_DEFAULT_IMAGE)).isNull())
            QFAIL("the display or default picture is missing from the resource folder");
    }

    void halfTheParentsSize_data()
    {
        QTest::addColumn<QSize>("parentSize");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("1800 x 1000") << QSize(1800, 1000) << QSize(900, 500);
        // Integer halving: 1001 / 2 = 500 and 667 / 2 = 333.
        QTest::newRow("odd sizes round down") << QSize(1001, 667) << QSize(500, 333);
    }

    void halfTheParentsSize()
    {
        QFETCH(QSize, parentSize);
        QFETCH(QSize, expected);
        QWidget mainWindow;
        mainWindow.resize(parentSize);
        CPromotePopUpWidget popUp(&mainWindow);
        QCOMPARE(popUp.size(), expected);
        // Minimum and maximum both equal the half size, so the pop-up cannot be resized.
        QCOMPARE(popUp.minimumSize(), expected);
        QCOMPARE(popUp.maximumSize(), expected);
        QVERIFY(popUp.isWindow());
        // Constructing the pop-up neither shows it nor leaves it embedded in its parent.
        QVERIFY(!popUp.isVisible());
    }

    void picture_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected"); // "own", "default", "display"
        QTest::newRow("a cover picture") << "own" << "own";
        // There are two separate fallbacks: an empty path gives the default picture, while a path
        // that does not load gives the display picture.
        QTest::newRow("empty path: the default picture") << "empty" << "default";
        QTest::newRow("missing file: the display picture") << "missing" << "display";
        QTest::newRow("not a picture: the display picture") << "broken" << "display";
    }

    void picture()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QImage cover(120, 60, QImage::Format_RGB32);
        cover.fill(Qt::darkGreen);
        const QString own = m_dir.filePath(QStringLiteral("cover.png"));
        QVERIFY(cover.save(own));
        const QString broken = m_dir.filePath(QStringLiteral("broken.png"));
        // The file exists but holds no picture data, so it fails at decoding rather than at
        // lookup.
        QVERIFY(NelvoTest::writeFile(broken, QByteArrayLiteral("no picture")));

        QString path;
        if (kind == QLatin1String("own"))
            path = own;
        else if (kind == QLatin1String("missing"))
            path = m_dir.filePath(QStringLiteral("gone.png"));
        else if (kind == QLatin1String("broken"))
            path = broken;

        QWidget mainWindow;
        mainWindow.resize(800, 600);
        CPromotePopUpWidget popUp(&mainWindow);
        popUp.updateImage(path);
        // Turns the expected column into the file whose pixels the label must match.
        const QString expectedPath = expected == QLatin1String("own")       ? own
                                     : expected == QLatin1String("default") ? CConfigs::getLocalResPath(VEX_DEFAULT_IMAGE)
                                                                            : displayPicture();
        QVERIFY(samePicture(*label(popUp)->pixmap(), expectedPath));
        QVERIFY(label(popUp)->hasScaledContents());
        // The close button keeps a fixed 12 by 12 square at (3, 3), whatever picture is set.
        QCOMPARE(closeButton(popUp)->geometry(), QRect(3, 3, 12, 12));
        QVERIFY(!closeButton(popUp)->isHidden());
    }

    // A left press on the picture: the tab first, then the promotion, then the pop-up
    // hides; the press itself goes on to the label. Any other button does nothing.
    void pressOnThePicture_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("opens");
        QTest::newRow("left") << int(Qt::LeftButton) << true;
        QTest::newRow("right") << int(Qt::RightButton) << false;
        QTest::newRow("middle") << int(Qt::MiddleButton) << false;
    }

    void pressOnThePicture()
    {
        QFETCH(int, button);
        QFETCH(bool, opens);
        // An empty path, so the default picture is shown; these press tests do not check its
        // pixels.
        ShownPopUp shown(QSize(1000, 700), QString());
        QVERIFY(shown.exposed());
        CPromotePopUpWidget& popUp = *shown.popUp;

        QStringList order;
        // Checking visibility inside each handler proves that both signals fire before the pop-up
        // hides.
        connect(&popUp, &CPromotePopUpWidget::sigSwitchTab, this, [&](int tab) {
            order << QStringLiteral("tab %1").arg(tab);
            QVERIFY(popUp.isVisible());
        });
        connect(&popUp, &CPromotePopUpWidget::sigOnImageClicked, this, [&] {
            order << QStringLiteral("image");
            QVERIFY(popUp.isVisible());
        });
        PressWitness witness;
        // The filter sits on the pop-up, not on the label, so it sees only the presses that the
        // label passes up to it.
        popUp.installEventFilter(&witness);

        // Only a press is sent, with no release: the action and the signals must follow from the
        // press alone.
        QTest::mousePress(label(popUp), Qt::MouseButton(button), Qt::NoModifier, label(popUp)->rect().center());
        if (opens) {
            QCOMPARE(order, (QStringList{QStringLiteral("tab 1"), QStringLiteral("image")}));
            QVERIFY(popUp.isHidden());
        } else {
            QVERIFY(order.isEmpty());
            QVERIFY(popUp.isVisible());
        }
        // The label does not take presses, so an unconsumed press reaches its window.
        QCOMPARE(witness.presses, 1);
    }

    void closeButtonClosesWithoutSignals()
    {
        ShownPopUp shown(QSize(1000, 700), QString());
        QVERIFY(shown.exposed());
        CPromotePopUpWidget& popUp = *shown.popUp;
        // The spies record any emission, so a total of zero means neither signal fired.
        QSignalSpy tab(&popUp, &CPromotePopUpWidget::sigSwitchTab);
        QSignalSpy image(&popUp, &CPromotePopUpWidget::sigOnImageClicked);
        // mouseClick sends both a press and a release to the button.
        QTest::mouseClick(closeButton(popUp), Qt::LeftButton);
        QVERIFY(popUp.isHidden());
        QCOMPARE(tab.count() + image.count(), 0);
        // Kept for the next picture.
        popUp.updateImage(QString());
        // The same object is shown again after it was hidden, so closing it must not delete it.
        VEXWidget::execByAppModal(&popUp);
        QVERIFY(popUp.isVisible());
    }

    void screenshot()
    {
        ShownPopUp shown(QSize(1200, 720), displayPicture());
        QVERIFY(shown.exposed());
        // The short wait lets pending paints finish so the grab captures the finished frame.
        QTest::qWait(50);
        QVERIFY(NelvoTest::saveArtifact(shown.popUp->grab().toImage(), "promotion_popup.png"));
    }
};

NELVO_TEST_MAIN(TestPromotePopUp)
#include "tst_promotepopup.moc"
