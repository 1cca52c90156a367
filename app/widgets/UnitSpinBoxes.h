#pragma once

class QDoubleSpinBox;
struct DisplayUnits;

// Number boxes that show stored millimetres (and mm/s) in the user's units.
// min, max and step are in stored units, precision the decimals wanted for
// millimetres; the box's current value is converted too.
void setupDistanceSpinBox(const DisplayUnits& units, QDoubleSpinBox* box, double min, double max, double step,
                          int precision);
void setupSpeedSpinBox(const DisplayUnits& units, QDoubleSpinBox* box, double min, double max, double step,
                       int precision);

// Range, step and decimals, then the value clamped into the range, all with
// the box's signals blocked (its previous blocking state is restored).
void setupSpinBox(QDoubleSpinBox* box, double value, double min, double max, double step, int decimals);
// The same keeping the box's current value (clamped).
void setSpinBoxRange(QDoubleSpinBox* box, double min, double max, double step, int decimals);
