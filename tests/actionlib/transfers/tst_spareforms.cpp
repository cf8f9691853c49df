// The two forms nothing opens: the add-cover form, whose buttons do nothing, and the
// frameless base window, whose close button runs the virtual OnClose (closing the window,
// or what a subclass puts in its place); with a screenshot of each.
#include "MyBaseWidget.h"
#include "NelvoTest.h"
#include "WidgetUploadAddCover.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Replaces OnClose with a counter that does not close, so the test can tell whether the close
// button goes through the virtual or closes the window itself.
class KeptOpen : public MyBaseWidget
{
public:
    int closes = 0;
    void OnClose() override { ++closes; }
};

} // namespace

class TestSpareForms : public QObject
{
    Q_OBJECT
private slots:
    void addCoverButtonsDoNothing_data()
    {
        // Each row presses one button of the add-cover form, found by its object name.
        QTest::addColumn<QString>("button");
        QTest::newRow("OK") << "pushButton_OK";
        QTest::newRow("Cancel") << "pushButton_Cancel";
        QTest::newRow("close") << "pbClose";
    }

    void addCoverButtonsDoNothing()
    {
        QFETCH(QString, button);
        WidgetUploadAddCover form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The form opens at a fixed 491 by 428 size, with its title and both button captions set.
        QCOMPARE(form.size(), QSize(491, 428));
        QCOMPARE(form.findChild<QLabel*>("label_addcover_title")->text(), QString::fromUtf8("添加封面"));
        QCOMPARE(form.findChild<QPushButton*>("pushButton_OK")->text(), QString("OK"));
        QCOMPARE(form.findChild<QPushButton*>("pushButton_Cancel")->text(), QString("Cancel"));

        auto* pressed = form.findChild<QPushButton*>(button);
        QVERIFY(pressed);
        // Counted before the click: a button that opened a dialog, added a widget or closed the
        // form would change one of these counts.
        const int widgets = form.findChildren<QWidget*>().size();
        const int windows = QApplication::topLevelWidgets().size();
        QTest::mouseClick(pressed, Qt::LeftButton);
        // Lets any queued reaction to the click run before the checks.
        QCoreApplication::processEvents();
        QVERIFY(form.isVisible());
        QCOMPARE(form.findChildren<QWidget*>().size(), widgets);
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
        QVERIFY(NelvoTest::saveArtifact(form.grab().toImage(), "spare_addcover.png"));
    }

    void baseWindowCloseButton()
    {
        MyBaseWidget window;
        // Masked to the two flags: Qt::Window is 0x1 and Qt::FramelessWindowHint is 0x800, so
        // 0x801 means a top-level window with no frame.
        QCOMPARE(int(window.windowFlags() & (Qt::Window | Qt::FramelessWindowHint)), 0x801);
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(window.findChild<QLabel*>("label_title")->text(), QString::fromUtf8("标题"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // What the title bar does not cover stays transparent.
        const QImage shot = window.grab().toImage();
        QVERIFY(NelvoTest::saveArtifact(shot, "spare_basewindow.png"));
        // The centre pixel of the grab must have alpha 0.
        QCOMPARE(qAlpha(shot.pixel(shot.width() / 2, shot.height() / 2)), 0);

        QTest::mouseClick(window.findChild<QPushButton*>("PushButton_close"), Qt::LeftButton);
        QVERIFY(!window.isVisible()); // closed, not deleted

        KeptOpen kept;
        kept.show();
        QVERIFY(QTest::qWaitForWindowExposed(&kept));
        QTest::mouseClick(kept.findChild<QPushButton*>("PushButton_close"), Qt::LeftButton);
        QCOMPARE(kept.closes, 1);
        // The override was called exactly once and does not close, so the window is still shown.
        QVERIFY(kept.isVisible());
    }
};

NELVO_TEST_MAIN(TestSpareForms)
#include "tst_spareforms.moc"
