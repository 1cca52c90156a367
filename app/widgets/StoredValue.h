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
