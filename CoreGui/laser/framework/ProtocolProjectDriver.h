#pragma once

#include "document/ProjectDriver.h"

class Protocol;

// The project file's view of a driver: forwards to the driver's operations
// of the same names ("RotarySettingsAvailable" is SupportsRotary). The main
// window installs one over the current driver with setCurrentProjectDriver.
class ProtocolProjectDriver : public ProjectDriver
{
public:
    explicit ProtocolProjectDriver(Protocol& driver) : driver(driver) {}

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

private:
    Protocol& driver;
};

// The project file's view of whichever driver is selected when it asks
// (currentProtocol()); with none selected, it has nothing to give or take.
class CurrentProtocolProjectDriver : public ProjectDriver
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
