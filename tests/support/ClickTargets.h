#pragma once
// Clicks check boxes and radio buttons where a user does: on the indicator and its label,
// which may be narrower than the widget (a click beside a short label does nothing).
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

namespace NelvoTest {

inline QRect clickableRect(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    return button->style()->subElementRect(radio ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect,
                                           &option, button);
}

inline void clickIndicator(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, clickableRect(button).center());
}

} // namespace NelvoTest
