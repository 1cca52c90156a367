#pragma once

#include <QColor>
#include <Qt>

#include <functional>

// What the program's look gives the camera streams: the preferences
// "DarkBackground", "CameraModeFps", "CameraPreviewFps" and
// "CameraPreviewQuality" and the theme's major grid colour. The program
// installs the source in the camera service; tests give their own.
struct StreamAppearance {
    bool darkBackground = false;
    float cameraModeFps = 20.0f;
    // The preview rate of a camera that has none of its own; 0 lets every frame pass.
    float previewFps = 2.0f;
    int previewQuality = 0; // see previewScaling
    QColor themeColour; // invalid: none
};

// How a live preview is scaled at a quality: 0 "Fast" in logical pixels with
// a fast scaling, 1 "Mid" in device pixels, fast, 2 "Smooth" in device pixels,
// smoothed (a line one pixel wide survives it); other values as 0.
struct PreviewScaling {
    bool devicePixels = false;
    Qt::TransformationMode mode = Qt::FastTransformation;
};
inline PreviewScaling previewScaling(int quality)
{
    return {quality == 1 || quality == 2, quality == 2 ? Qt::SmoothTransformation : Qt::FastTransformation};
}
using StreamAppearanceSource = std::function<StreamAppearance()>;
