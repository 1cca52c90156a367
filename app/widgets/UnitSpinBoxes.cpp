#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"

#include <QDoubleSpinBox>
#include <QString>

#include <algorithm>

namespace {
void setupScaled(QDoubleSpinBox* box, double stored, float factor, double min, double max, double step,
                 int precision)
{
    setupSpinBox(box, stored * factor, min * factor, max * factor, step * factor,
                 DisplayUnits::decimalsFor(precision, factor));
}
} // namespace

void setupDistanceSpinBox(const DisplayUnits& units, QDoubleSpinBox* box, double stored, double min, double max,
                          double step, int precision)
{
    setupScaled(box, stored, units.distanceFactor, min, max, step, precision);
}

void setupSpeedSpinBox(const DisplayUnits& units, QDoubleSpinBox* box, double stored, double min, double max,
                       double step, int precision)
{
    setupScaled(box, stored, units.speedFactor, min, max, step, precision);
}

void setupDistanceSpinBox(const DisplayUnits& units, QDoubleSpinBox* box, double min, double max, double step,
                          int precision)
{
    setupDistanceSpinBox(units, box, box->value(), min, max, step, precision);
}

void setupSpeedSpinBox(const DisplayUnits& units, QDoubleSpinBox* box, double min, double max, double step,
                       int precision)
{
    setupSpeedSpinBox(units, box, box->value(), min, max, step, precision);
}

bool showsStoredValue(const QDoubleSpinBox& box, double stored, float factor)
{
    const double shown = std::clamp(stored * factor, box.minimum(), std::max(box.minimum(), box.maximum()));
    // The box keeps its value rounded to its decimals, as this rounds it.
    return QString::number(shown, 'f', box.decimals()).toDouble() == box.value();
}

void setupSpinBox(QDoubleSpinBox* box, double value, double min, double max, double step, int decimals)
{
    const bool wasBlocked = box->blockSignals(true);
    // Decimals first: the box rounds its range and value to them.
    box->setDecimals(decimals);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setValue(std::clamp(value, min, std::max(min, max)));
    box->blockSignals(wasBlocked);
}

void setSpinBoxRange(QDoubleSpinBox* box, double min, double max, double step, int decimals)
{
    setupSpinBox(box, box->value(), min, max, step, decimals);
}
