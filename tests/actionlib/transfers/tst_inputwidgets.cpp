// The upload dialog's input widgets: the character limit of CTextEdit, the width limit of
// CLineEdit, CImageLabel's picture, caption and presses, CCheckBoxLabel's box, the CRegExp
// patterns and CFont::getFont, with a screenshot of them together.
#include "CFont.h"
#include "CImageLabel.h"
#include "CLineEdit.h"
#include "CRegExp.h"
#include "CTextEdit.h"
#include "NelvoTest.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Moves the cursor to an absolute character position with nothing selected; the cursor is copied
// out, moved and written back, because textCursor() returns a copy and moving that copy alone
// leaves the editor's cursor where it was.
void placeCursor(QTextEdit& edit, int position)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(position);
    edit.setTextCursor(cursor);
}

// The longest run of c that is at most width pixels wide in the field's font.
QString fullWidthText(const QLineEdit& edit, int width, QChar c)
{
    // The text grows one character at a time and stops before the first character that would pass
    // the width. For example, if c is 11 px wide and width is 300, then 27 characters (297 px) are
    // kept, since a 28th would make 308. The result is empty when even one c is wider than width.
    const QFontMetrics metrics(edit.font());
    QString text;
    while (metrics.horizontalAdvance(text + c) <= width)
        text += c;
    return text;
}

// Counts the presses that reach it. Used as a parent, it shows whether a child passed a press on.
class PressRecorder : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Renders the widget off screen and converts the result to RGB32, so that pixel() gives opaque
// values that compare equal to qRgb() colours.
QImage grabOf(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestInputWidgets : public QObject
{
    Q_OBJECT
private:
    // Holds the PNG files that the image tests write; they are removed when the directory object
    // is destroyed.
    QTemporaryDir m_dir;

private slots:
    // Runs once before every other test. It stops the run early if the temporary directory could
    // not be made, because setImage reads from it.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // --- CTextEdit ------------------------------------------------------------------

    void textEditCutsWhatWasJustEntered_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("cursorAt");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCursor");
        // Each row gives the text length, the cursor, the input and the result expected under the
        // default limit of 150. Pasting ten characters into 145 at position 10 goes over by 5, so
        // only "01234" is kept and the cursor ends at 10 + 5 = 15. A typed character at the limit
        // is dropped and the cursor stays put.
        const QString full(150, 'a');
        QTest::newRow("a 151st character typed in the middle")
            << 150 << 70 << "b" << full << 70;
        QTest::newRow("a 151st character typed at the end") << 150 << 150 << "b" << full << 150;
        QTest::newRow("ten pasted into 145 at the end")
            << 145 << 145 << "0123456789" << QString(145, 'a') + "01234" << 150;
        QTest::newRow("ten pasted into 145 at 10")
            << 145 << 10 << "0123456789" << QString(10, 'a') + "01234" + QString(135, 'a') << 15;
        QTest::newRow("within the limit") << 100 << 100 << "xyz" << QString(100, 'a') + "xyz" << 103;
    }
    void textEditCutsWhatWasJustEntered()
    {
        QFETCH(int, before);
        QFETCH(int, cursorAt);
        QFETCH(QString, entered);
        QFETCH(QString, expected);
        QFETCH(int, expectedCursor);
        CTextEdit edit;
        // The default limit is checked first, so the numbers in the rows mean what they say.
        QCOMPARE(edit.getChartsMaxLength(), 150);
        edit.setPlainText(QString(before, 'a'));
        placeCursor(edit, cursorAt);
        // A single character goes through key events, as typing would. Longer input goes through
        // insertPlainText, as a paste would, so both paths are covered.
        if (entered.size() == 1)
            QTest::keyClicks(&edit, entered);
        else
            edit.insertPlainText(entered);
        QCOMPARE(edit.toPlainText(), expected);
        QCOMPARE(edit.textCursor().position(), expectedCursor);
    }

    void textEditTextSetFromCodeKeepsItsBeginning()
    {
        CTextEdit edit;
        edit.setChartsMaxLength(10);
        // Text set from code that is longer than the limit loses its tail, not its start.
        edit.setPlainText("0123456789abcdef");
        QCOMPARE(edit.toPlainText(), QString("0123456789"));
    }

    void textEditNegativeLimitKeepsTheBoxEmpty()
    {
        // Any limit is taken; a negative one must not make each cut raise another cut.
        CTextEdit edit;
        edit.setChartsMaxLength(-1);
        // The getter returns the negative value just as it was given.
        QCOMPARE(edit.getChartsMaxLength(), -1);
        QTest::keyClicks(&edit, "x");
        // The typed character is removed again and the box stays empty. Getting back from
        // keyClicks at all shows the cut did not keep calling itself.
        QCOMPARE(edit.toPlainText(), QString());
    }

    // --- CLineEdit ------------------------------------------------------------------

    void lineEditRefusesACharacterThatOverflows()
    {
        CLineEdit edit;
        // The default width limit is 300 px in the field's own font.
        QCOMPARE(edit.getMaxTextMetric(), 300);
        const QString full = fullWidthText(edit, 300, 'W');
        edit.setText(full);
        // With the cursor inside the text, the overflowing W must be refused without moving the
        // cursor.
        edit.setCursorPosition(4);
        QTest::keyClicks(&edit, "W");
        QCOMPARE(edit.text(), full);
        QCOMPARE(edit.cursorPosition(), 4);
    }

    void lineEditLimitSwitches()
    {
        CLineEdit edit;
        edit.setMaxTextMetric(-1); // ignored: still 300 and on
        QCOMPARE(edit.getMaxTextMetric(), 300);
        const QString full = fullWidthText(edit, 300, 'M');
        edit.setText(full);
        // Moves the cursor to the end without selecting, so the typed M would be appended.
        edit.end(false);
        QTest::keyClicks(&edit, "M");
        QCOMPARE(edit.text(), full);

        // With limiting off, text wider than 300 px is accepted.
        edit.setEnableLimitMetrics(false);
        QTest::keyClicks(&edit, "MMMMMMMMMM");
        QCOMPARE(edit.text(), full + "MMMMMMMMMM");

        // A new limit switches limiting on again.
        edit.setMaxTextMetric(40);
        QTest::keyClicks(&edit, "M");
        // Only the width is checked, because how many characters are kept depends on the font.
        QVERIFY(QFontMetrics(edit.font()).horizontalAdvance(edit.text()) <= 40);
    }

    void lineEditPasteKeepsTheLongestFittingStart_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("a word") << 30;
        // Thousands of characters at once: cut in one step, not one nested change each.
        QTest::newRow("a huge paste") << 20000;
    }
    void lineEditPasteKeepsTheLongestFittingStart()
    {
        QFETCH(int, length);
        CLineEdit edit;
        edit.setMaxTextMetric(120);
        QString pasted;
        // The paste cycles through a..z, so each prefix length gives a different string.
        for (int i = 0; i < length; ++i)
            pasted += QChar('a' + i % 26);
        edit.insert(pasted);
        const QFontMetrics metrics(edit.font());
        const QString text = edit.text();
        // Together these three checks pin the result as the longest start of the paste that fits:
        // it is a start of the paste, it fits in 120 px, and one more character would not fit.
        QVERIFY(pasted.startsWith(text));
        QVERIFY(metrics.horizontalAdvance(text) <= 120);
        QVERIFY(metrics.horizontalAdvance(pasted.left(text.size() + 1)) > 120);
        // The cursor ends one place left of where the paste left it (the end), in the text.
        QCOMPARE(edit.cursorPosition(), text.size());
    }

    void lineEditCursorAtTheStartLosesTheLastCharacter()
    {
        // A plain QLineEdit is enough, because limitTextMertrics is called as a static that takes
        // the field, the width and the font.
        QLineEdit edit;
        edit.setText("abcdef");
        edit.setCursorPosition(0);
        // The width is exactly that of "abcde", so "f" is the one character too many.
        const int width = QFontMetrics(edit.font()).horizontalAdvance("abcde");
        CLineEdit::limitTextMertrics(edit, width, edit.font());
        QCOMPARE(edit.text(), QString("abcde"));
        // When the cursor is at 0, the cut is made at the end of the text and the cursor stays at
        // the start.
        QCOMPARE(edit.cursorPosition(), 0);
        // Empty text and text that fits are left alone.
        edit.setText(QString());
        CLineEdit::limitTextMertrics(edit, 0, edit.font());
        QCOMPARE(edit.text(), QString());
    }

    // --- CImageLabel and CCheckBoxLabel -------------------------------------------

    void imageIsScaledAtTheLabelsSizeAndStretched()
    {
        const QString path = m_dir.filePath("square.png");
        // A solid 400 x 400 square is saved as a PNG for setImage to load.
        QImage square(400, 400, QImage::Format_RGB32);
        square.fill(qRgb(30, 160, 90));
        QVERIFY(square.save(path));

        CImageLabel label;
        label.resize(100, 60);
        // The factor 0.5 applied to the 100 x 60 label gives a 50 x 30 target. KeepAspectRatio
        // then limits the square by the shorter side.
        label.setImage(path, Qt::KeepAspectRatio, 0.5f);
        QCOMPARE(label.picture().size(), QSize(30, 30)); // fitted into 50 x 30

        // Painted stretched over the whole label, corners included.
        const QImage shot = grabOf(label);
        // The picture is only 30 x 30 while the label is 100 x 60, so the far corners have the
        // square's colour only if painting stretches the picture.
        QCOMPARE(shot.pixel(0, 0), qRgb(30, 160, 90));
        QCOMPARE(shot.pixel(99, 59), qRgb(30, 160, 90));

        // A file that does not load keeps the previous picture.
        label.setImage(m_dir.filePath("missing.png"), Qt::KeepAspectRatio, 1.0f);
        QCOMPARE(label.picture().size(), QSize(30, 30));
        // setPixmap keeps the picture unscaled.
        label.setPixmap(QPixmap::fromImage(square));
        QCOMPARE(label.picture().size(), QSize(400, 400));
    }

    void captionIsElidedOrCut_data()
    {
        QTest::addColumn<bool>("elide");
        QTest::newRow("elided") << true;
        QTest::newRow("cut by the edges") << false;
    }
    void captionIsElidedOrCut()
    {
        QFETCH(bool, elide);
        // A light background, so that dark caption pixels stand out under the grey threshold of
        // 100 used below.
        const QRgb background = qRgb(235, 235, 225); // light, for dark text
        QPixmap picture(10, 10);
        picture.fill(QColor(background));
        CImageLabel label;
        label.resize(120, 40);
        label.setPixmap(picture);
        // Eliding is set before any caption exists; the bare grab must not depend on it.
        label.setEnableElidedText(elide);

        // With an empty caption only the picture is painted.
        const QImage bare = grabOf(label);
        // Every seventh column along the middle row is sampled, and each must show only the
        // picture's colour.
        for (int x = 0; x < 120; x += 7)
            QCOMPARE(bare.pixel(x, 20), background);

        const QString caption = "An action name much wider than its label";
        label.setText(caption);
        // Columns holding dark text pixels: the elided caption (with its ellipsis) fits
        // inside the label, centred; the whole caption, centred, runs off both edges.
        const QImage shot = grabOf(label);
        int first = -1, last = -1;
        // Finds the leftmost and rightmost columns that hold any dark pixel, scanning the whole
        // grab.
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (qGray(shot.pixel(x, y)) < 100) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        QVERIFY2(first >= 0, "no caption drawn");
        if (elide) {
            // An elided caption must leave at least one clear column on each side.
            QVERIFY2(first > 0 && last < shot.width() - 1, qPrintable(QString("%1..%2").arg(first).arg(last)));
            // The left and right margins may differ by at most 3 px, which means the caption is
            // centred.
            QVERIFY(qAbs(first - (shot.width() - 1 - last)) <= 3);
        } else {
            // The whole caption, centred, must reach within one pixel of both edges.
            QVERIFY2(first <= 1 && last >= shot.width() - 2, qPrintable(QString("%1..%2").arg(first).arg(last)));
        }
    }

    void captionLinesElidedOneByOne()
    {
        // A caption below the picture: every line fits, so eliding changes nothing.
        CImageLabel label;
        label.resize(84, 84);
        // The two leading empty lines push "add" down below the picture area.
        label.setText("\n\nadd");
        label.setEnableElidedText(false);
        const QImage whole = grabOf(label);
        label.setEnableElidedText(true);
        // The whole grabs are compared, so any difference in pixels between the two modes would
        // fail.
        QCOMPARE(grabOf(label), whole);
        // A line too wide is elided alone.
        label.setText("\n\nAn action name much wider than its label");
        const QImage elided = grabOf(label);
        label.setEnableElidedText(false);
        // Only the long line is elided, so the two modes must now paint differently.
        QVERIFY(grabOf(label) != elided);
    }

    void pressesAreReportedAndPassedToTheParent_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
    }
    void pressesAreReportedAndPassedToTheParent()
    {
        QFETCH(int, button);
        // The label is a child of the recorder, so a press that the label passes on arrives at
        // PressRecorder::mousePressEvent.
        PressRecorder parent;
        parent.resize(200, 100);
        auto* label = new CImageLabel(&parent);
        label->setGeometry(10, 10, 80, 40);
        QSignalSpy clicked(label, &CImageLabel::sigClick);
        // The point (5, 5) is in the label's own coordinates.
        QTest::mousePress(label, Qt::MouseButton(button), Qt::NoModifier, QPoint(5, 5));
        // The rows expect exactly one sigClick for either button, and the parent must still see
        // the press once.
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(parent.presses, 1);
    }

    void checkBoxPosition_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("expected");
        // Points inside the 100 x 60 label are taken as given, with both edges included (0..99,
        // 0..59). Points outside it, or negative ones, reset the box to (5, 5).
        QTest::newRow("inside") << QPoint(30, 12) << QPoint(30, 12);
        QTest::newRow("on the far edge") << QPoint(99, 59) << QPoint(99, 59);
        QTest::newRow("on the near edge") << QPoint(0, 0) << QPoint(0, 0);
        QTest::newRow("outside") << QPoint(300, 20) << QPoint(5, 5);
        QTest::newRow("negative") << QPoint(-1, 10) << QPoint(5, 5);
    }
    void checkBoxPosition()
    {
        QFETCH(QPoint, point);
        QFETCH(QPoint, expected);
        CCheckBoxLabel label;
        label.resize(100, 60);
        // A new label places its box at (5, 5) as its own child.
        QCOMPARE(label.getCheckBox()->pos(), QPoint(5, 5));
        QCOMPARE(label.getCheckBox()->parentWidget(), &label);
        // The box is moved to (20, 20) first, which shows that a refused point falls back to (5,
        // 5) rather than keeping the last position.
        label.setCheckBoxPosition(QPoint(20, 20));
        label.setCheckBoxPosition(point);
        QCOMPARE(label.getCheckBox()->pos(), expected);
    }

    void checkBoxStateIsPassedOn()
    {
        CCheckBoxLabel label;
        label.resize(100, 60);
        QSignalSpy state(&label, &CCheckBoxLabel::stateChanged);
        QVERIFY(!label.isChecked());
        // Clicking the inner box must toggle the label's checked state and emit the label's
        // stateChanged once.
        label.getCheckBox()->click();
        QVERIFY(label.isChecked());
        QCOMPARE(state.count(), 1);
        // The first argument of the first emission carries the state as an int.
        QCOMPARE(state.at(0).at(0).toInt(), int(Qt::Checked));
    }

    // --- CRegExp and CFont ----------------------------------------------------------

    void regExpPatterns_data()
    {
        QTest::addColumn<QRegExp>("regExp");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("refused");
        // The patterns begin with ^ but have no $. exactMatch still needs the whole string to
        // match, so "abcd" fails {1,3}, and nine digits fail {10,200}.
        QTest::newRow("any characters 1..3") << CRegExp::getRegExpAnyCharts(1, 3) << "^.{1,3}"
                                             << "a b" << "abcd";
        QTest::newRow("letters 2..4") << CRegExp::getRegExpAnyLetters(2, 4) << "^[A-Za-z]{2,4}"
                                      << "AbC" << "ab1";
        QTest::newRow("digits 2..4") << CRegExp::getRegExpAnyNumbers(2, 4) << "^[0-9]{2,4}"
                                     << "0123" << "12345";
        QTest::newRow("digits 10..200") << CRegExp::getRegExpAnyNumbers(10, 200) << "^[0-9]{10,200}"
                                        << "0123456789" << "012345678";
        QTest::newRow("phone, 20 digits") << CRegExp::getRegExpPhoneNum() << "^[0-9]{0,20}"
                                          << QString(20, '7') << QString(21, '7');
        // The phone pattern allows zero digits, so the empty string is accepted.
        QTest::newRow("phone, no letters") << CRegExp::getRegExpPhoneNum() << "^[0-9]{0,20}"
                                           << "" << "12a";
    }
    void regExpPatterns()
    {
        QFETCH(QRegExp, regExp);
        QFETCH(QString, pattern);
        QFETCH(QString, accepted);
        QFETCH(QString, refused);
        QCOMPARE(regExp.pattern(), pattern);
        QCOMPARE(regExp.caseSensitivity(), Qt::CaseSensitive);
        QCOMPARE(regExp.patternSyntax(), QRegExp::RegExp);
        QVERIFY(regExp.exactMatch(accepted));
        QVERIFY(!regExp.exactMatch(refused));
        // A CRegExp built from a QRegExp keeps its pattern.
        QCOMPARE(CRegExp(regExp).pattern(), pattern);
        QCOMPARE(PHONE_NUM_MAX_LENGTH, 20);
    }

    void fontSizes_data()
    {
        QTest::addColumn<bool>("pixels");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("expectedSize");
        QTest::addColumn<int>("expectedWeight");
        // A change that would make the size zero or negative is clamped to 1; for example, 12 - 20
        // = -8 gives 1. The weights 50 and 75 are QFont::Normal and QFont::Bold on Qt's weight
        // scale.
        QTest::newRow("12 px, -20: at least 1") << true << 12 << -20 << false << 1 << 50;
        QTest::newRow("12 px, +6, bold") << true << 12 << 6 << true << 18 << 75;
        QTest::newRow("10 pt, +2") << false << 10 << 2 << false << 12 << 50;
        QTest::newRow("10 pt, -10: at least 1") << false << 10 << -10 << true << 1 << 75;
    }
    void fontSizes()
    {
        QFETCH(bool, pixels);
        QFETCH(int, size);
        QFETCH(int, change);
        QFETCH(bool, bold);
        QFETCH(int, expectedSize);
        QFETCH(int, expectedWeight);
        QFont font("DejaVu Sans");
        // Each row sets either a pixel size or a point size. The result is read back in the same
        // unit.
        pixels ? font.setPixelSize(size) : font.setPointSize(size);
        font.setWeight(bold ? QFont::Normal : QFont::Bold); // the weight is set, not kept
        const QFont result = CFont::getFont(font, change, bold);
        QCOMPARE(pixels ? result.pixelSize() : result.pointSize(), expectedSize);
        QCOMPARE(result.weight(), expectedWeight);
        // The family must pass through unchanged.
        QCOMPARE(result.family(), font.family());
    }

    void screenshot()
    {
        QWidget window;
        // A dark style sheet, so the screenshot shows the widgets as they look in a dark dialog.
        window.setStyleSheet("QWidget { background: #2b2b2b; color: #d3d3d3; }"
                             "QTextEdit, QLineEdit { background: #3a3a3a; border: 1px solid #505050; }");
        window.resize(420, 360);
        auto* layout = new QVBoxLayout(&window);
        auto* title = new CLineEdit(&window);
        title->setText("Robot dance, part one");
        auto* description = new CTextEdit(&window);
        description->setPlainText("A short dance for the robot: arms up, a turn to the left, a bow.");
        auto* cover = new CImageLabel(&window);
        cover->setFixedSize(300, 120);
        QImage picture(300, 120, QImage::Format_RGB32);
        picture.fill(QColor(55, 81, 113));
        cover->setPixmap(QPixmap::fromImage(picture));
        // The cover's caption is wider than its 300 px label, so the grab shows how a long caption
        // is drawn.
        cover->setText("A cover picture whose caption is far too long for its label");
        auto* tick = new CCheckBoxLabel(&window);
        tick->setFixedSize(120, 60);
        tick->setPixmap(QPixmap::fromImage(picture));
        tick->setText("Ticked");
        // The box is ticked from code, so the image shows the checked state.
        tick->getCheckBox()->setChecked(true);
        layout->addWidget(title);
        layout->addWidget(description);
        layout->addWidget(cover);
        layout->addWidget(tick);
        window.show();
        // Waits until the window is shown on screen, so the grab holds the painted widgets rather
        // than an empty frame.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The test fails if the grabbed image cannot be saved.
        QVERIFY(NelvoTest::saveArtifact(window.grab().toImage(), "transfers_inputwidgets.png"));
    }
};

NELVO_TEST_MAIN(TestInputWidgets)
#include "tst_inputwidgets.moc"
