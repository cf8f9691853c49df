// The comment input box: what it sends, when its send button is usable, the reply target
// and the parts a page's style sheet addresses.
#include "CCommentWidget.h"
#include "NelvoTest.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

namespace {
// The three children of a CCommentWidget that the tests press and read.
struct Parts {
    QTextEdit* edit;
    QPushButton* send;
    QLabel* count;
};

// findChild returns null for any name the box no longer uses, so the first slot checks all three
// before the other slots dereference them.
Parts partsOf(CCommentWidget& box)
{
    return {box.findChild<QTextEdit*>("textEditComment"),
            box.findChild<QPushButton*>("pushButtonComment"),
            box.findChild<QLabel*>("labelInputNumber")};
}
} // namespace

class TestCommentWidget : public QObject
{
    Q_OBJECT
private slots:
    // These object names are what the style sheet and partsOf depend on; widgetCommentContainer is
    // checked only here, since no test uses it.
    void partsCarryTheNamesTheSheetAddresses()
    {
        CCommentWidget box;
        const Parts p = partsOf(box);
        QVERIFY(p.edit);
        QVERIFY(p.send);
        QVERIFY(p.count);
        QVERIFY(box.findChild<QWidget*>("widgetCommentContainer"));
    }

    // Both rows press send and then make it usable again, one through setCommentButtonState(true)
    // and one through resetUI, to compare what each does to the text.
    void sendDisablesUntilThePageIsDone_data()
    {
        QTest::addColumn<bool>("byReset");
        QTest::newRow("setCommentButtonState(true)") << false;
        QTest::newRow("resetUI") << true;
    }
    void sendDisablesUntilThePageIsDone()
    {
        QFETCH(bool, byReset);
        CCommentWidget box;
        const Parts p = partsOf(box);
        QSignalSpy sent(&box, &CCommentWidget::sigOnComment);

        // The signal must carry the text with surrounding blanks and newline trimmed, and the
        // default reply target 0.
        p.edit->setPlainText("  nice moves \n");
        p.send->click();
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toULongLong(), 0ull);
        QCOMPARE(sent.at(0).at(1).toString(), QString("nice moves"));
        QVERIFY(!p.send->isEnabled());

        // While the post is out a second press sends nothing.
        p.send->click();
        QCOMPARE(sent.count(), 1);
        // false keeps the button disabled; only setCommentButtonState(true) or resetUI enables it
        // again.
        box.setCommentButtonState(false);
        QVERIFY(!p.send->isEnabled());

        // A conditional used as a statement, picking which of the two calls re-enables the button.
        byReset ? box.resetUI() : box.setCommentButtonState(true);
        QVERIFY(p.send->isEnabled());
        // A refused post keeps its text for another try; a reset empties the box.
        QCOMPARE(p.edit->toPlainText().isEmpty(), byReset);
    }

    // Text that trims to nothing is not sent, and the button stays enabled because no post is
    // pending.
    void blankTextIsNotSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks and newlines") << QString(" \n\t ");
    }
    void blankTextIsNotSent()
    {
        QFETCH(QString, text);
        CCommentWidget box;
        const Parts p = partsOf(box);
        QSignalSpy sent(&box, &CCommentWidget::sigOnComment);
        p.edit->setPlainText(text);
        p.send->click();
        QCOMPARE(sent.count(), 0);
        QVERIFY(p.send->isEnabled());
    }

    // The id and name go with every send, and the name shows in the placeholder, until resetUI
    // sets the target back to 0 and drops the name.
    void replyTargetHoldsUntilReset()
    {
        CCommentWidget box;
        const Parts p = partsOf(box);
        QSignalSpy sent(&box, &CCommentWidget::sigOnComment);

        box.setReplyToWho(4242, "amy");
        QVERIFY(p.edit->placeholderText().contains("amy"));
        p.edit->setPlainText("thanks");
        p.send->click();
        QCOMPARE(sent.at(0).at(0).toULongLong(), 4242ull);

        // A failed post keeps the target for the next try.
        box.setCommentButtonState(true);
        // The text is still "thanks" because setCommentButtonState(true) keeps it, so this second
        // press sends again to the same target.
        p.send->click();
        QCOMPARE(sent.at(1).at(0).toULongLong(), 4242ull);

        box.resetUI();
        QVERIFY(!p.edit->placeholderText().contains("amy"));
        p.edit->setPlainText("on the action");
        p.send->click();
        QCOMPARE(sent.at(2).at(0).toULongLong(), 0ull);
    }

    // The counter reads "typed/limit"; text two characters past kMaxCharacters is cut back to the
    // limit, so the label never shows more than limit/limit.
    void textIsCutAtTheLimitAndCounted()
    {
        CCommentWidget box;
        const Parts p = partsOf(box);
        QCOMPARE(p.count->text(), QString("0/%1").arg(CCommentWidget::kMaxCharacters));
        p.edit->setPlainText("abc");
        QCOMPARE(p.count->text(), QString("3/%1").arg(CCommentWidget::kMaxCharacters));

        const QString tooLong = QString(CCommentWidget::kMaxCharacters, 'x') + "yz";
        p.edit->setPlainText(tooLong);
        QCOMPARE(p.edit->toPlainText(), tooLong.left(CCommentWidget::kMaxCharacters));
        QCOMPARE(p.count->text(), QString("%1/%1").arg(CCommentWidget::kMaxCharacters));
    }

    // Saves a picture of the box in reply mode on a dark page; it asserts only that the file was
    // written.
    void screenshot()
    {
        QWidget window;
        window.setStyleSheet("background: #2b2b2b; color: #d3d3d3;");
        window.resize(560, 140);
        auto* box = new CCommentWidget(&window);
        box->setGeometry(10, 10, 540, 120);
        box->setReplyToWho(7, "amy");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(NelvoTest::saveArtifact(window.grab().toImage(), "wqlib_commentwidget.png"));
    }
};

NELVO_TEST_MAIN(TestCommentWidget)
#include "tst_commentwidget.moc"
