#pragma once

#include <QLatin1StringView>
#include <QString>

// The device record keeps the flags of a galvo board's motors in slots
// "motor0_" to "motor5_", the board's axis numbers taken in the order
// 1, 3, 2, 4, 5, 6 (the first two slots are the two outputs most boards have).
namespace MotorSlot {

// The slot of a board axis number; -1 for a number outside the order.
int ofAxis(int axis);
// The key of one flag in a slot ("motor1_" "EnableLimit").
QString key(int slot, QLatin1StringView flag);

} // namespace MotorSlot
