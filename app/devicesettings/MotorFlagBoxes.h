#pragma once

#include <array>

class QCheckBox;
struct UserDevice;

// The four switch flags of a board motor's slot (the "motor%1_" keys of
// device/MotorSlot) in four check boxes, in this order: home input active
// low, homing in the positive direction, limits on, limit inputs active low.
// A slot outside the board's order (negative) shows and stores nothing.
namespace MotorFlagBoxes {

using Boxes = std::array<QCheckBox*, 4>;

void show(const UserDevice& device, int slot, const Boxes& boxes);
void store(UserDevice& device, int slot, const Boxes& boxes);

} // namespace MotorFlagBoxes
