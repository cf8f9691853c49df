/*
 * Shows standard message boxes through one function, each wearing a dark style sheet of its own,
 * and offers a process-wide test mode whose state sits behind one mutex. With test mode off, show
 * runs a modal QMessageBox and returns the button pressed. With it on, no box waits for input: the
 * call is recorded as a Shown entry and answered by the next scripted answer, else the default
 * button, else the lowest standard button given. On the GUI thread and with rendering on, the box
 * is also shown, grabbed into a picture with its label and button rectangles, and hidden again.
 * Tests set the mode and answers first, then read shown or lastShown.
 */
#include "CMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <memory>

namespace {

// The boxes' own style sheet. A widget's own rules come before those of the windows it lies
// in, whatever their selectors, so the label and button rules of the dialogs a box opens
// over (light text meant for their dark backgrounds) no longer reach inside it.
const char* const kBoxStyle =
    "QMessageBox { background: #2b2b2b; }"
    "QMessageBox QLabel { color: #e6e6e6; background: transparent; border: none;"
    " border-image: none; font-size: 13px; }"
    "QMessageBox QPushButton { color: #e6e6e6; background: #3a3a3a; border: 1px solid #5a5a5a;"
    " border-image: none; border-radius: 3px; padding: 4px 14px; min-width: 64px; font-size: 13px; }"
    "QMessageBox QPushButton:hover { background: #406189; border-color: #4f78a8; }"
    "QMessageBox QPushButton:pressed { background: #2f4f73; }"
    "QMessageBox QPushButton:default { border-color: #4f78a8; }";

// The caller owns the returned box, so its unique_ptr deletes it after exec or after the grab.
std::unique_ptr<QMessageBox> makeBox(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    auto box = std::make_unique<QMessageBox>(icon, title, text, buttons, parent);
    // Over a styled window the box already wears that window's style-sheet style, and Qt
    // gives a sheet of its own to the children it has polished (its buttons) only once the
    // box itself is polished.
    box->ensurePolished();
    box->setStyleSheet(QLatin1String(kBoxStyle));
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    return box;
}

// Every field is read and written only under mutex; the function-local static is built on first
// use.
struct TestState
{
    QMutex mutex;
    bool enabled = false;
    bool render = false;
    QList<QMessageBox::StandardButton> answers;
    QList<CMessageBox::Shown> shown;
};

TestState& testState()
{
    static TestState state;
    return state;
}

// Scans the flags bit by bit upward and returns the lowest set one: Ok|Cancel gives Ok, since Ok
// is 0x400 and Cancel 0x400000. No flags give NoButton.
QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    for (uint bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (buttons & bit)
            return static_cast<QMessageBox::StandardButton>(bit);
    }
    return QMessageBox::NoButton;
}

} // namespace

QMessageBox::StandardButton CMessageBox::show(QMessageBox::Icon icon, QWidget* parent,
                                              const QString& title, const QString& text,
                                              StandardButtons buttons, StandardButton defaultButton)
{
    TestState& state = testState();
    bool render = false;
    {
        QMutexLocker lock(&state.mutex);
        if (!state.enabled) {
            // The mutex is let go before the modal wait, so calls made from inside the box's event
            // loop or from other threads do not block on it.
            lock.unlock();
            return static_cast<StandardButton>(makeBox(icon, parent, title, text, buttons, defaultButton)->exec());
        }
        // Rendering builds widgets, so it happens only on the application's own thread.
        render = state.render && qApp && QThread::currentThread() == qApp->thread();
    }

    Shown record{icon, title, text, buttons, defaultButton, QMessageBox::NoButton};
    if (render) {
        std::unique_ptr<QMessageBox> box = makeBox(icon, parent, title, text, buttons, defaultButton);
        // The box is shown, grabbed and hidden without exec, so the call returns at once.
        box->show();
        record.picture = box->grab().toImage();
        // qt_msgbox_label is the object name Qt gives the box's text label; rectangles are in box
        // coordinates, matching the grabbed picture.
        if (const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            record.textRect = QRect(label->mapTo(box.get(), QPoint(0, 0)), label->size());
        for (const QAbstractButton* button : box->buttons())
            record.buttonRects << QRect(button->mapTo(box.get(), QPoint(0, 0)), button->size());
        box->hide();
    }

    QMutexLocker lock(&state.mutex);
    // Scripted answers are used one per call, in order; once they run out the default or lowest
    // button answers.
    record.answer = defaultButton != QMessageBox::NoButton ? defaultButton : firstButton(buttons);
    if (!state.answers.isEmpty())
        record.answer = state.answers.takeFirst();
    state.shown.append(record);
    return record.answer;
}

QMessageBox::StandardButton CMessageBox::warning(QWidget* parent, const QString& title, const QString& text,
                                                 StandardButtons buttons, StandardButton defaultButton)
{
    return show(QMessageBox::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton CMessageBox::critical(QWidget* parent, const QString& title, const QString& text,
                                                  StandardButtons buttons, StandardButton defaultButton)
{
    return show(QMessageBox::Critical, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton CMessageBox::information(QWidget* parent, const QString& title, const QString& text,
                                                     StandardButtons buttons, StandardButton defaultButton)
{
    return show(QMessageBox::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton CMessageBox::question(QWidget* parent, const QString& title, const QString& text,
                                                  StandardButtons buttons, StandardButton defaultButton)
{
    return show(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

// Switching the mode keeps the recorded calls and scripted answers.
void CMessageBox::setTestMode(bool enabled)
{
    QMutexLocker lock(&testState().mutex);
    testState().enabled = enabled;
}

bool CMessageBox::isTestMode()
{
    QMutexLocker lock(&testState().mutex);
    return testState().enabled;
}

void CMessageBox::setRenderShown(bool enabled)
{
    QMutexLocker lock(&testState().mutex);
    testState().render = enabled;
}

void CMessageBox::scriptAnswers(const QList<StandardButton>& answers)
{
    QMutexLocker lock(&testState().mutex);
    testState().answers = answers;
}

QList<CMessageBox::Shown> CMessageBox::shown()
{
    QMutexLocker lock(&testState().mutex);
    return testState().shown;
}

// With nothing recorded an empty entry with no icon and no buttons comes back instead of a
// failure.
CMessageBox::Shown CMessageBox::lastShown()
{
    QMutexLocker lock(&testState().mutex);
    if (testState().shown.isEmpty())
        return Shown{QMessageBox::NoIcon, QString(), QString(), QMessageBox::NoButton,
                     QMessageBox::NoButton, QMessageBox::NoButton};
    return testState().shown.last();
}

// Answers are cleared too, so the next test starts from the default answers.
void CMessageBox::clearShown()
{
    QMutexLocker lock(&testState().mutex);
    testState().shown.clear();
    testState().answers.clear();
}
