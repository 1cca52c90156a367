#include "laser/framework/ProtocolProjectDriver.h"

#include "device/CylinderCorrection.h"
#include "device/GalvoRotaryConfig.h"
#include "laser/framework/Protocol.h"

bool ProtocolProjectDriver::IsGalvo()
{
    return driver.IsGalvo();
}

bool ProtocolProjectDriver::SupportsCylinderCorrection()
{
    return driver.SupportsCylinderCorrection();
}

bool ProtocolProjectDriver::LoadCylinderCorrection(CylinderCorrection& r)
{
    return driver.LoadCylinderCorrection(&r.Enabled, &r.Axis, &r.Diameter, &r.Focus, &r.Convex);
}

bool ProtocolProjectDriver::SaveCylinderCorrection(const CylinderCorrection& r)
{
    return driver.SaveCylinderCorrection(r.Enabled, r.Axis, r.Diameter, r.Focus, r.Convex);
}

bool ProtocolProjectDriver::RotarySettingsAvailable()
{
    return driver.SupportsRotary();
}

bool ProtocolProjectDriver::LoadRotarySettings(bool* enabled, int* axis, float* steps, float* diameter)
{
    return driver.LoadRotarySettings(enabled, axis, steps, diameter);
}

bool ProtocolProjectDriver::SaveRotarySettings(bool enabled, int axis, float steps, float diameter)
{
    return driver.SaveRotarySettings(enabled, axis, steps, diameter);
}

bool ProtocolProjectDriver::GetRotaryEnabled(bool* enabled)
{
    return driver.GetRotaryEnabled(enabled);
}

bool ProtocolProjectDriver::SetRotaryEnabled(bool enabled)
{
    return driver.SetRotaryEnabled(enabled);
}

bool ProtocolProjectDriver::LoadGalvoRotarySettings(GalvoRotaryConfig& record)
{
    return driver.LoadGalvoRotarySettings(record);
}

bool ProtocolProjectDriver::SaveGalvoRotarySettings(const GalvoRotaryConfig& record)
{
    return driver.SaveGalvoRotarySettings(record);
}
