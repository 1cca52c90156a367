#pragma once

class QDoubleSpinBox;
struct DisplayUnits;

// Number boxes that show stored millimetres (and mm/s) in the user's units.
// min, max and step are in stored units, precision the decimals wanted for
// millimetres; the box shows `stored` times the unit's factor (clamped).
// A box set up again, for new units or a refresh, is given the value it
// stands for: converting what it displayed scaled it once more each time.
void setupDistanceSpinBox(const DisplayUnits& units, QDoubleSpinBox* box, double stored, double min, double max,
                          double step, int precision);
void setupSpeedSpinBox(const DisplayUnits& units, QDoubleSpinBox* box, double stored, double min, double max,
                       double step, int precision);
// As above for a box set up once, before it showed anything: its current
// value is taken as the stored one.
void setupDistanceSpinBox(const DisplayUnits& units, QDoubleSpinBox* box, double min, double max, double step,
                          int precision);
void setupSpeedSpinBox(const DisplayUnits& units, QDoubleSpinBox* box, double min, double max, double step,
                       int precision);

// Whether the box shows `stored` times `factor` (clamped into its range, in
// its decimals): an edit handler writes nothing back then, so that Return in
// an untouched box never stores the shown number's rounding.
bool showsStoredValue(const QDoubleSpinBox& box, double stored, float factor);

// Range, step and decimals, then the value clamped into the range, all with
// the box's signals blocked (its previous blocking state is restored).
void setupSpinBox(QDoubleSpinBox* box, double value, double min, double max, double step, int decimals);
// The same keeping the box's current value (clamped).
void setSpinBoxRange(QDoubleSpinBox* box, double min, double max, double step, int decimals);
