#pragma once

#include <QList>
#include <QString>

// The camera controls the media-capture operations read and write, in the
// order they are read and written.
enum class CameraControl {
    Contrast,
    Brightness,
    Exposure,
    WhiteBalance,
    Focus,
    Pan,
    Tilt,
    Roll,
    Zoom,
    Hue,
    BacklightCompensation,
    Gamma,
    Gain,
    Saturation,
    Sharpness,
    PowerLineFrequency,
};

// A control's display name ("Backlight Compensation") and its key in the
// settings map ("backlightcompensation").
struct CameraControlName {
    CameraControl control;
    const char* displayName;
    const char* key;
};
const QList<CameraControlName>& cameraControls();

// What a camera offers of one control.
struct ControlState {
    bool present = false;   // the camera has the control at all
    bool supported = false; // it can be read and set now
    bool hasAuto = false;   // it has an automatic mode
    double defaultValue = 0;
    double minimum = 0;
    double maximum = 0;
    double step = 0;
    double value = 0;
    bool autoOn = false;
};
