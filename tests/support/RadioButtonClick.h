#pragma once

#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

// Clicks a radio button or a check box on its indicator, where a user clicks;
// a button wider than its indicator and text takes a click elsewhere as a
// miss (and right-to-left buttons draw it at their right).
inline void clickButtonIndicator(QAbstractButton* button, QStyle::SubElement indicatorElement)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect indicator = button->style()->subElementRect(indicatorElement, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator.center());
}

inline void clickRadioIndicator(QRadioButton* button)
{
    clickButtonIndicator(button, QStyle::SE_RadioButtonIndicator);
}

inline void clickCheckIndicator(QCheckBox* box)
{
    clickButtonIndicator(box, QStyle::SE_CheckBoxIndicator);
}
