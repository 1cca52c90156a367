#include "laser/framework/ProtocolProjectDriver.h"

#include "device/CylinderCorrection.h"
#include "device/GalvoRotaryConfig.h"
#include "laser/framework/Protocol.h"

bool ProtocolProjectDriver::IsGalvo()
{
    Protocol* driver = currentProtocol();
    return driver && driver->IsGalvo();
}

bool ProtocolProjectDriver::SupportsCylinderCorrection()
{
    Protocol* driver = currentProtocol();
    return driver && driver->SupportsCylinderCorrection();
}

bool ProtocolProjectDriver::LoadCylinderCorrection(CylinderCorrection& r)
{
    Protocol* driver = currentProtocol();
    return driver && driver->LoadCylinderCorrection(&r.Enabled, &r.Axis, &r.Diameter, &r.Focus, &r.Convex);
}

bool ProtocolProjectDriver::SaveCylinderCorrection(const CylinderCorrection& r)
{
    Protocol* driver = currentProtocol();
    return driver && driver->SaveCylinderCorrection(r.Enabled, r.Axis, r.Diameter, r.Focus, r.Convex);
}

bool ProtocolProjectDriver::RotarySettingsAvailable()
{
    Protocol* driver = currentProtocol();
    return driver && driver->SupportsRotary();
}

bool ProtocolProjectDriver::LoadRotarySettings(bool* enabled, int* axis, float* steps, float* diameter)
{
    Protocol* driver = currentProtocol();
    return driver && driver->LoadRotarySettings(enabled, axis, steps, diameter);
}

bool ProtocolProjectDriver::SaveRotarySettings(bool enabled, int axis, float steps, float diameter)
{
    Protocol* driver = currentProtocol();
    return driver && driver->SaveRotarySettings(enabled, axis, steps, diameter);
}

bool ProtocolProjectDriver::GetRotaryEnabled(bool* enabled)
{
    Protocol* driver = currentProtocol();
    return driver && driver->GetRotaryEnabled(enabled);
}

bool ProtocolProjectDriver::SetRotaryEnabled(bool enabled)
{
    Protocol* driver = currentProtocol();
    return driver && driver->SetRotaryEnabled(enabled);
}

bool ProtocolProjectDriver::LoadGalvoRotarySettings(GalvoRotaryConfig& record)
{
    Protocol* driver = currentProtocol();
    return driver && driver->LoadGalvoRotarySettings(record);
}

bool ProtocolProjectDriver::SaveGalvoRotarySettings(const GalvoRotaryConfig& record)
{
    Protocol* driver = currentProtocol();
    return driver && driver->SaveGalvoRotarySettings(record);
}
