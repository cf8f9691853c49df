#include "CMessageBox.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct TestState
{
    QMutex mutex;
    bool enabled = false;
    QList<QMessageBox::StandardButton> answers;
    QList<CMessageBox::Shown> shown;
};

TestState& testState()
{
    static TestState state;
    return state;
}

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
    {
        QMutexLocker lock(&state.mutex);
        if (state.enabled) {
            StandardButton answer = defaultButton != QMessageBox::NoButton ? defaultButton
                                                                            : firstButton(buttons);
            if (!state.answers.isEmpty())
                answer = state.answers.takeFirst();
            state.shown.append(Shown{icon, title, text, buttons, defaultButton, answer});
            return answer;
        }
    }
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<StandardButton>(box.exec());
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

CMessageBox::Shown CMessageBox::lastShown()
{
    QMutexLocker lock(&testState().mutex);
    if (testState().shown.isEmpty())
        return Shown{QMessageBox::NoIcon, QString(), QString(), QMessageBox::NoButton,
                     QMessageBox::NoButton, QMessageBox::NoButton};
    return testState().shown.last();
}

void CMessageBox::clearShown()
{
    QMutexLocker lock(&testState().mutex);
    testState().shown.clear();
    testState().answers.clear();
}
