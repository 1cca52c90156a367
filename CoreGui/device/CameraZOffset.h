#pragma once

// The heights the main window shows for what lies on the bed. The program's
// main window installs itself; core and camera code read through it.
class SurfaceHeightSource
{
public:
    virtual ~SurfaceHeightSource() = default;
    virtual bool isSupportHeightShown() const = 0;
    virtual float supportHeight() const = 0;  // mm, the device's value when it has one
    virtual bool isMaterialHeightShown() const = 0;
    virtual float materialHeight() const = 0; // mm, the project's material height
};

// Installed by the main window, cleared (nullptr) when it goes. GUI thread only.
void setSurfaceHeightSource(const SurfaceHeightSource* source);

// Height in mm of the surface the camera sees: the support height and the
// material height, each only while its box is shown; 0 without a main window.
float currentCameraZOffset();

// Whether the main window shows its material or its support height box: only
// then may a camera interpolate its alignment by height.
bool heightBoxesShown();
// Each box on its own (false without a main window).
bool supportHeightShown();
bool materialHeightShown();
