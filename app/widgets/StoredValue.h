#pragma once

class QDoubleSpinBox;
class QSpinBox;

// Shows a stored number in a bounded box without changing it. A box clamps
// what it is given into its range, so a value stored beyond it (by an older
// version, an import, another dialog or the controller) would go back cut
// when the dialog saves; here the range widens to take the value instead,
// and the box's tool tip names the usual range.
void showStoredValue(QDoubleSpinBox& box, double value);
// As above for a whole-number box; the value is truncated toward zero.
void showStoredValue(QSpinBox& box, double value);

// A stored number shown converted or rounded to the box's decimals (110 mm in
// a box of inches shows 4.331, which is 110.0074 mm): noted once shown, the
// box tells whether it still shows it, and while it does the dialog writes
// the stored number back untouched instead of the box's value.
void noteStoredValueShown(QDoubleSpinBox& box);
bool stillShowsStoredValue(const QDoubleSpinBox& box);
