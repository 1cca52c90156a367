#include "devicesettings/MotorFlagBoxes.h"

#include "device/MotorSlot.h"
#include "device/UserDevice.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

namespace MotorFlagBoxes {

namespace {

const QLatin1StringView flagKeys[] = {"HomeLowValid"_L1, "HomeDirPos"_L1, "EnableLimit"_L1, "LimitLowValid"_L1};

} // namespace

void show(const UserDevice& device, int slot, const Boxes& boxes)
{
    if (slot < 0)
        return;
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(device.Settings.value(MotorSlot::key(slot, flagKeys[i])).toBool(false));
}

void store(UserDevice& device, int slot, const Boxes& boxes)
{
    if (slot < 0)
        return;
    for (size_t i = 0; i < boxes.size(); ++i)
        device.Settings.insert(MotorSlot::key(slot, flagKeys[i]), boxes[i]->isChecked());
}

} // namespace MotorFlagBoxes
