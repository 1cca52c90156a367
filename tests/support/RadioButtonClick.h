#pragma once

#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

// Clicks a radio button on its round indicator, where a user clicks; a
// button without text that is wider than its indicator takes a click
// elsewhere as a miss (and right-to-left buttons draw it at their right).
inline void clickRadioIndicator(QRadioButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect indicator = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator.center());
}
