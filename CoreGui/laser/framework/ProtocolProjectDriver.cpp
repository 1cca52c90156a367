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

namespace {
// Runs the call on the selected driver's view; false without a driver.
template <class Call>
bool onSelected(Call call)
{
    Protocol* driver = currentProtocol();
    if (!driver)
        return false;
    ProtocolProjectDriver view(*driver);
    return call(view);
}
} // namespace

bool CurrentProtocolProjectDriver::IsGalvo()
{
    return onSelected([](ProjectDriver& d) { return d.IsGalvo(); });
}

bool CurrentProtocolProjectDriver::SupportsCylinderCorrection()
{
    return onSelected([](ProjectDriver& d) { return d.SupportsCylinderCorrection(); });
}

bool CurrentProtocolProjectDriver::LoadCylinderCorrection(CylinderCorrection& record)
{
    return onSelected([&](ProjectDriver& d) { return d.LoadCylinderCorrection(record); });
}

bool CurrentProtocolProjectDriver::SaveCylinderCorrection(const CylinderCorrection& record)
{
    return onSelected([&](ProjectDriver& d) { return d.SaveCylinderCorrection(record); });
}

bool CurrentProtocolProjectDriver::RotarySettingsAvailable()
{
    return onSelected([](ProjectDriver& d) { return d.RotarySettingsAvailable(); });
}

bool CurrentProtocolProjectDriver::LoadRotarySettings(bool* enabled, int* axis, float* steps, float* diameter)
{
    return onSelected([&](ProjectDriver& d) { return d.LoadRotarySettings(enabled, axis, steps, diameter); });
}

bool CurrentProtocolProjectDriver::SaveRotarySettings(bool enabled, int axis, float steps, float diameter)
{
    return onSelected([&](ProjectDriver& d) { return d.SaveRotarySettings(enabled, axis, steps, diameter); });
}

bool CurrentProtocolProjectDriver::GetRotaryEnabled(bool* enabled)
{
    return onSelected([&](ProjectDriver& d) { return d.GetRotaryEnabled(enabled); });
}

bool CurrentProtocolProjectDriver::SetRotaryEnabled(bool enabled)
{
    return onSelected([&](ProjectDriver& d) { return d.SetRotaryEnabled(enabled); });
}

bool CurrentProtocolProjectDriver::LoadGalvoRotarySettings(GalvoRotaryConfig& record)
{
    return onSelected([&](ProjectDriver& d) { return d.LoadGalvoRotarySettings(record); });
}

bool CurrentProtocolProjectDriver::SaveGalvoRotarySettings(const GalvoRotaryConfig& record)
{
    return onSelected([&](ProjectDriver& d) { return d.SaveGalvoRotarySettings(record); });
}
