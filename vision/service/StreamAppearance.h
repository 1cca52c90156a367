#pragma once

#include <QColor>

#include <functional>

// What the program's look gives the camera streams: the preferences
// "DarkBackground", "CameraModeFps" and "CameraPreviewFps" and the theme's
// major grid colour. The program installs the source in the camera service;
// tests give their own.
struct StreamAppearance {
    bool darkBackground = false;
    float cameraModeFps = 20.0f;
    // The preview rate of a camera that has none of its own; 0 lets every frame pass.
    float previewFps = 2.0f;
    QColor themeColour; // invalid: none
};
using StreamAppearanceSource = std::function<StreamAppearance()>;
