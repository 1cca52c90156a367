#pragma once

#include <QColor>

#include <functional>

// What the program's look gives the camera streams: the preferences
// "DarkBackground" and "CameraModeFps" and the theme's major grid colour.
// The program installs the source in the camera service; tests give their own.
struct StreamAppearance {
    bool darkBackground = false;
    float cameraModeFps = 20.0f;
    QColor themeColour; // invalid: none
};
using StreamAppearanceSource = std::function<StreamAppearance()>;
