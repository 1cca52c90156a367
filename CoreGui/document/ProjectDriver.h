#pragma once

struct CylinderCorrection;
struct GalvoRotaryConfig;

// What the project file needs of the selected machine's driver: its rotary
// and cylinder-correction values, to write them with a project and to hand
// a project's values back. The device framework installs an adapter over
// the current driver (ProtocolProjectDriver); without one, projects carry
// no machine set-up.
class ProjectDriver
{
public:
    virtual ~ProjectDriver() = default;

    virtual bool IsGalvo() = 0;
    virtual bool SupportsCylinderCorrection() = 0;
    // False when the driver has no device settings (the record is unchanged).
    virtual bool LoadCylinderCorrection(CylinderCorrection& record) = 0;
    virtual bool SaveCylinderCorrection(const CylinderCorrection& record) = 0;
    // Whether the rotary values may be changed from a project.
    virtual bool RotarySettingsAvailable() = 0;
    virtual bool LoadRotarySettings(bool* enabled, int* axis, float* steps, float* diameter) = 0;
    virtual bool SaveRotarySettings(bool enabled, int axis, float steps, float diameter) = 0;
    // False when the driver cannot say.
    virtual bool GetRotaryEnabled(bool* enabled) = 0;
    virtual bool SetRotaryEnabled(bool enabled) = 0;
    virtual bool LoadGalvoRotarySettings(GalvoRotaryConfig& record) = 0;
    virtual bool SaveGalvoRotarySettings(const GalvoRotaryConfig& record) = 0;
};

// The installed adapter, or none. GUI thread only.
ProjectDriver* currentProjectDriver();
void setCurrentProjectDriver(ProjectDriver* driver);
