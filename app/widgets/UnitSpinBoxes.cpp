#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"

#include <QDoubleSpinBox>

#include <algorithm>

namespace {
void setupScaled(QDoubleSpinBox* box, float factor, double min, double max, double step, int precision)
{
    setupSpinBox(box, box->value() * factor, min * factor, max * factor, step * factor,
                 DisplayUnits::decimalsFor(precision, factor));
}
} // namespace

void setupDistanceSpinBox(const DisplayUnits& units, QDoubleSpinBox* box, double min, double max, double step,
                          int precision)
{
    setupScaled(box, units.distanceFactor, min, max, step, precision);
}

void setupSpeedSpinBox(const DisplayUnits& units, QDoubleSpinBox* box, double min, double max, double step,
                       int precision)
{
    setupScaled(box, units.speedFactor, min, max, step, precision);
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
