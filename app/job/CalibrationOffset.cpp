#include "job/CalibrationOffset.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/gcode/Protocol_Vexlar2Family.h"

using namespace Qt::Literals::StringLiterals;

float calibrationOffset(Protocol& driver, const UserDevice& device)
{
    if (auto* vexlar = dynamic_cast<Protocol_Vexlar2Family*>(&driver)) {
        const QString name = driver.GetDeviceName();
        float offset = 0.0f;
        if (name == "Vexlar 2 / Core"_L1 && vexlar->readFocusDataSd(offset))
            return offset;
        if (name == "Vexlar Pro"_L1 && vexlar->readFocusDataSystem(offset))
            return offset;
    }
    return readJsonOr(device.Settings, "CalibrationZOffset"_L1, 0.0f);
}
