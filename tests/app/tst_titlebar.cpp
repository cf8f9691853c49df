// The title bar: its tab buttons (one clickTab per button that becomes checked, then the
// row of icons), the maximise toggle that follows the clicks, the hover faces of the three
// small buttons, the welcome text, the login button's text and the update-status helpers.
#include "NelvoTest.h"

#include "ShellResources.h"
#include "TitleBar.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

QPushButton* button(TitleBar& bar, const char* name)
{
    auto* found = bar.findChild<QPushButton*>(QLatin1String(name));
    if (!found)
        qWarning("no button %s", name);
    return found;
}

// The image an icon was made from, compared by its pixels. The pixmap holds them
// premultiplied, so the file's pixels are premultiplied too: that step is exact, whereas
// turning faint premultiplied pixels back into plain ones rounds differently with the
// processor's vector instructions.
bool sameIcon(const QIcon& icon, const QString& resource)
{
    const QImage expected(resource);
    if (expected.isNull() || icon.isNull())
        return false;
    return icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied)
        == expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const char* const kFaces[] = {"pbClose", "pbMin", "pbMax"};

} // namespace

class TestTitleBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initShellResources(); }
    void startState();
    void tabs_data();
    void tabs();
    void maximiseToggleFollowsTheClicks();
    void windowButtonsAndLogin();
    void hoverShowsSymbolsOnAllThree_data();
    void hoverShowsSymbolsOnAllThree();
    void updateStatus_data();
    void updateStatus();
    void menuButtonLookIgnoresTheFlag();
    void doubleClickReported();
};

void TestTitleBar::startState()
{
    TitleBar bar;
    QCOMPARE(button(bar, "tbEdit")->text(), QString("Edit"));
    QCOMPARE(button(bar, "tbActions")->text(), QString("Action Library"));
    QCOMPARE(button(bar, "tbSync")->text(), QString("Syncing"));
    QCOMPARE(bar.findChild<QLabel*>("labelWelcome")->text(), QString("Welcome"));
    QCOMPARE(button(bar, "pBUserLogin")->text(), QString("Login/Register"));
    QVERIFY(button(bar, "tbEdit")->isChecked());
    QVERIFY(bar.findChild<QLabel*>("labelWelcome")->isHidden());
    for (const char* hidden : {"pbWin_Close", "pbWin_Min", "pbWin_Max", "pbWin_Menu"})
        QVERIFY2(button(bar, hidden)->isHidden(), hidden);

    bar.showWelcomeLable(true);
    QVERIFY(!bar.findChild<QLabel*>("labelWelcome")->isHidden());
    bar.showWelcomeLable(false);
    QVERIFY(bar.findChild<QLabel*>("labelWelcome")->isHidden());
    bar.onTextChange("alice");
    QCOMPARE(button(bar, "pBUserLogin")->text(), QString("alice"));
}

void TestTitleBar::tabs_data()
{
    QTest::addColumn<QString>("how");  // "click <button>" or "switch <id>"
    QTest::addColumn<QList<int>>("emitted");
    QTest::addColumn<int>("checked"); // the tab checked afterwards
    QTest::newRow("click Action Library") << "click tbActions" << QList<int>{1} << 1;
    QTest::newRow("click Syncing") << "click tbSync" << QList<int>{2} << 2;
    QTest::newRow("re-click Edit") << "click tbEdit" << QList<int>{} << 0;
    QTest::newRow("switch to 1") << "switch 1" << QList<int>{1} << 1;
    QTest::newRow("switch to 2") << "switch 2" << QList<int>{2} << 2;
    QTest::newRow("switch to 0") << "switch 0" << QList<int>{} << 0;
    QTest::newRow("switch to 5") << "switch 5" << QList<int>{} << 0;
    QTest::newRow("switch to -1") << "switch -1" << QList<int>{} << 0;
}

void TestTitleBar::tabs()
{
    QFETCH(QString, how);
    QFETCH(QList<int>, emitted);
    QFETCH(int, checked);
    TitleBar bar;
    QSignalSpy clicks(&bar, &TitleBar::clickTab);
    const QStringList words = how.split(' ');
    if (words[0] == "click")
        QTest::mouseClick(button(bar, qPrintable(words[1])), Qt::LeftButton);
    else
        bar.slotOnSwitchTab(words[1].toInt());

    QList<int> seen;
    for (const QList<QVariant>& call : clicks)
        seen << call.at(0).toInt();
    QCOMPARE(seen, emitted);

    const char* const tabs[] = {"tbEdit", "tbActions", "tbSync"};
    for (int id = 0; id < 3; ++id)
        QCOMPARE(button(bar, tabs[id])->isChecked(), id == checked);
    // The icon row of the checked tab: its own icon selected, the others plain.
    const QString plain[] = {":/res/images/icon_edit.png", ":/res/images/icon_dzk.png", ":/res/images/icon_tb.png"};
    const QString selected[] = {":/res/images/icon_edit_sel.png", ":/res/images/icon_dzk_sel.png",
                                ":/res/images/icon_tb_sel.png"};
    for (int id = 0; id < 3; ++id) {
        if (id == 1 && checked == 0)
            continue; // at start the "Action Library" button has no icon yet
        QVERIFY2(sameIcon(button(bar, tabs[id])->icon(), id == checked ? selected[id] : plain[id]), tabs[id]);
    }
}

void TestTitleBar::maximiseToggleFollowsTheClicks()
{
    TitleBar bar;
    QSignalSpy restore(&bar, &TitleBar::SigRestore);
    QSignalSpy maximise(&bar, &TitleBar::SigMax);
    QPushButton* winMax = button(bar, "pbWin_Max");
    const QString maxFace = "QPushButton#pbWin_Max{border-image: url(:/res/images/icon_win_max_nor.png);}"
                            "QPushButton#pbWin_Max:hover{border-image: url(:/res/images/icon_win_max_sel.png);}"
                            "QPushButton#pbWin_Max:pressed{border-image: url(:/res/images/icon_win_max_press.png);}";
    const QString restoreFace =
        "QPushButton#pbWin_Max{border-image: url(:/res/images/icon_win_restore_nor.png);}"
        "QPushButton#pbWin_Max:hover{border-image: url(:/res/images/icon_win_restore_sel.png);}"
        "QPushButton#pbWin_Max:pressed{border-image: url(:/res/images/icon_win_restore_press.png);}";

    // The bar starts maximised, so the first click restores; the window's double click runs
    // the same toggle through onMax and onRestore, whichever it calls.
    QTest::mouseClick(button(bar, "pbMax"), Qt::LeftButton);
    QCOMPARE(restore.count(), 1);
    QCOMPARE(maximise.count(), 0);
    QCOMPARE(winMax->styleSheet(), maxFace);
    QTest::mouseClick(button(bar, "pbMax"), Qt::LeftButton);
    QCOMPARE(maximise.count(), 1);
    QCOMPARE(winMax->styleSheet(), restoreFace);
    bar.onMax();
    QCOMPARE(restore.count(), 2);
    QCOMPARE(winMax->styleSheet(), maxFace);
    bar.onRestore();
    QCOMPARE(maximise.count(), 2);
    QCOMPARE(winMax->styleSheet(), restoreFace);
}

void TestTitleBar::windowButtonsAndLogin()
{
    TitleBar bar;
    QSignalSpy close(&bar, &TitleBar::SigClose);
    QSignalSpy minimise(&bar, &TitleBar::SigMin);
    QSignalSpy login(&bar, &TitleBar::SigLogin);
    QTest::mouseClick(button(bar, "pbClose"), Qt::LeftButton);
    QTest::mouseClick(button(bar, "pbMin"), Qt::LeftButton);
    QTest::mouseClick(button(bar, "pBUserLogin"), Qt::LeftButton);
    QCOMPARE(close.count(), 1);
    QCOMPARE(minimise.count(), 1);
    QCOMPARE(login.count(), 1);
}

void TestTitleBar::hoverShowsSymbolsOnAllThree_data()
{
    QTest::addColumn<int>("enter");
    QTest::addColumn<int>("leave");
    QTest::newRow("Enter, Leave") << int(QEvent::Enter) << int(QEvent::Leave);
    QTest::newRow("HoverEnter, HoverLeave") << int(QEvent::HoverEnter) << int(QEvent::HoverLeave);
}

void TestTitleBar::hoverShowsSymbolsOnAllThree()
{
    QFETCH(int, enter);
    QFETCH(int, leave);
    TitleBar bar;
    const auto face = [](const char* name, const char* background, const char* border) {
        return QStringLiteral("QPushButton#%1{background-image: url(:/res/images/%2.png);border-image: url(:/res/images/%3.png);}")
            .arg(QLatin1String(name), QLatin1String(background), QLatin1String(border));
    };
    const QStringList symbols{face("pbClose", "btn_close", "icon_close"), face("pbMin", "btn_min", "icon_min"),
                              face("pbMax", "btn_max", "icon_max")};
    const QStringList plain{face("pbClose", "icon_close", "btn_close"), face("pbMin", "icon_min", "btn_min"),
                            face("pbMax", "icon_max", "btn_max")};

    // The pointer onto pbMin: all three show their symbols; the button still gets the event.
    QPushButton* min = button(bar, "pbMin");
    QEvent in(static_cast<QEvent::Type>(enter));
    QApplication::sendEvent(min, &in);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(button(bar, kFaces[i])->styleSheet(), symbols[i]);
    QEvent out(static_cast<QEvent::Type>(leave));
    QApplication::sendEvent(min, &out);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(button(bar, kFaces[i])->styleSheet(), plain[i]);

    // Nothing is taken away from the button.
    struct Seen : QObject
    {
        int events = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Enter || e->type() == QEvent::HoverEnter)
                ++events;
            return false;
        }
    } seen;
    // Filters run last installed first: this one goes in behind the bar's, so it sees the
    // event only when the bar's filter let it through.
    min->removeEventFilter(&bar);
    min->installEventFilter(&seen);
    min->installEventFilter(&bar);
    QApplication::sendEvent(min, &in);
    QCOMPARE(seen.events, 1);
}

void TestTitleBar::updateStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("alert");
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("2") << 2 << false;
}

void TestTitleBar::updateStatus()
{
    QFETCH(int, status);
    QFETCH(bool, alert);
    TitleBar bar;
    QCOMPARE(TitleBar::getAlertMarkFlag(status), alert);
    const QIcon icon = bar.getVersionStatusIcon(status);
    QCOMPARE(!icon.isNull(), alert);
    if (alert)
        QVERIFY(sameIcon(icon, ":/res/images/btn_download.png"));
}

void TestTitleBar::menuButtonLookIgnoresTheFlag()
{
    TitleBar bar;
    const QString look = "QPushButton#pbWin_Menu{border-image: url(:/res/images/icon_win_menu_nor.png);}"
                         "QPushButton#pbWin_Menu:hover{border-image: url(:/res/images/icon_win_menu_sel.png);}"
                         "QPushButton#pbWin_Menu:pressed{border-image: url(:/res/images/icon_win_menu_press.png);}";
    bar.onMenuAlertMark(true);
    QCOMPARE(button(bar, "pbWin_Menu")->styleSheet(), look);
    bar.onMenuAlertMark(false);
    QCOMPARE(button(bar, "pbWin_Menu")->styleSheet(), look);
}

void TestTitleBar::doubleClickReported()
{
    TitleBar bar;
    bar.resize(1121, 61);
    QSignalSpy doubleClicks(&bar, &TitleBar::sigOnDoubleClicked);
    // On the bar itself, away from its buttons.
    QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(600, 5));
    QCOMPARE(doubleClicks.count(), 1);
}

NELVO_TEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
