#include "device/MotorSlot.h"

#include <array>

namespace MotorSlot {

int ofAxis(int axis)
{
    static constexpr std::array<int, 6> order = {1, 3, 2, 4, 5, 6};
    for (int slot = 0; slot < int(order.size()); ++slot)
        if (order[slot] == axis)
            return slot;
    return -1;
}

QString key(int slot, QLatin1StringView flag)
{
    return QStringLiteral("motor%1_").arg(slot) + flag;
}

} // namespace MotorSlot
