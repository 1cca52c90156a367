#include "devicesettings/RotaryCalculator.h"

#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>

namespace {

QString rotaryTr(const char* text)
{
    return QCoreApplication::translate("RotarySetupDialog", text);
}

void setQuietly(QDoubleSpinBox* box, float value)
{
    const QSignalBlocker quiet(box);
    box->setValue(double(value));
}

} // namespace

void RotaryCalculator::recalc(const Boxes& boxes, float factor, bool chuck, bool diameterEditedLast, Diameters& values)
{
    if (diameterEditedLast) {
        values.diameter = float(boxes.diameter->value()) / factor;
        if (!chuck)
            values.objectDiameter = float(boxes.objectDiameter->value()) / factor;
        const float wrapped = chuck ? values.diameter : values.objectDiameter;
        setQuietly(boxes.circumference, circumferenceOf(wrapped) * factor);
        return;
    }
    const float d = diameterOf(float(boxes.circumference->value()) / factor);
    if (chuck) {
        values.diameter = d;
        setQuietly(boxes.diameter, d * factor);
    } else {
        values.diameter = float(boxes.diameter->value()) / factor;
        values.objectDiameter = d;
        setQuietly(boxes.objectDiameter, d * factor);
    }
}

QString RotaryCalculator::stepsLabel(int unit)
{
    switch (unit) {
    case 0:
        return rotaryTr("mm per rotation");
    case 1:
        return rotaryTr("degrees per rotation");
    case 2:
        return rotaryTr("steps per rotation");
    default:
        return {};
    }
}

QString RotaryCalculator::picturePath(bool chuck)
{
    return chuck ? QStringLiteral(":/res/graphics/ChuckRotary.png") : QStringLiteral(":/res/graphics/RollerRotary.png");
}

void RotaryCalculator::showType(const TypeWidgets& widgets, bool chuck, float objectDiameterShown)
{
    widgets.diameterLabel->setText(chuck ? rotaryTr("Object Diameter") : rotaryTr("Roller Diameter"));
    widgets.disclaimer->setVisible(!chuck);
    widgets.objectLabel->setText(chuck ? rotaryTr("-- unused --") : rotaryTr("Object Diameter"));
    widgets.objectLabel->setVisible(!chuck);
    widgets.objectDiameter->setVisible(!chuck);
    if (chuck)
        setQuietly(widgets.objectDiameter, objectDiameterShown);
    widgets.picture->setPixmap(QPixmap(picturePath(chuck)));
    if (QWidget* window = widgets.picture->window())
        window->update();
}

void RotaryCalculator::setupDistanceBox(const DisplayUnits& units, QDoubleSpinBox* box, double max)
{
    setupDistanceSpinBox(units, box, 0, max, 5, 3);
    box->setSuffix(QLatin1Char(' ') + units.unitAbbrev);
}
