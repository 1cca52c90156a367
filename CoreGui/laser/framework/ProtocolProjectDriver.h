#pragma once

#include "document/ProjectDriver.h"

class Protocol;

// The project file's view of the selected driver (currentProtocol(), looked
// up at each call): forwards to its operations of the same names
// ("RotarySettingsAvailable" is SupportsRotary); with no driver selected
// every call answers false. The program installs one with
// setCurrentProjectDriver.
class ProtocolProjectDriver : public ProjectDriver
{
public:

    bool IsGalvo() override;
    bool SupportsCylinderCorrection() override;
    bool LoadCylinderCorrection(CylinderCorrection& record) override;
    bool SaveCylinderCorrection(const CylinderCorrection& record) override;
    bool RotarySettingsAvailable() override;
    bool LoadRotarySettings(bool* enabled, int* axis, float* steps, float* diameter) override;
    bool SaveRotarySettings(bool enabled, int axis, float steps, float diameter) override;
    bool GetRotaryEnabled(bool* enabled) override;
    bool SetRotaryEnabled(bool enabled) override;
    bool LoadGalvoRotarySettings(GalvoRotaryConfig& record) override;
    bool SaveGalvoRotarySettings(const GalvoRotaryConfig& record) override;
};
