#include "capture/CameraControl.h"

const QList<CameraControlName>& cameraControls()
{
    static const QList<CameraControlName> table{
        {CameraControl::Contrast, "Contrast", "contrast"},
        {CameraControl::Brightness, "Brightness", "brightness"},
        {CameraControl::Exposure, "Exposure", "exposure"},
        {CameraControl::WhiteBalance, "White Balance", "whitebalance"},
        {CameraControl::Focus, "Focus", "focus"},
        {CameraControl::Pan, "Pan", "pan"},
        {CameraControl::Tilt, "Tilt", "tilt"},
        {CameraControl::Roll, "Roll", "roll"},
        {CameraControl::Zoom, "Zoom", "zoom"},
        {CameraControl::Hue, "Hue", "hue"},
        {CameraControl::BacklightCompensation, "Backlight Compensation", "backlightcompensation"},
        {CameraControl::Gamma, "Gamma", "gamma"},
        {CameraControl::Gain, "Gain", "gain"},
        {CameraControl::Saturation, "Saturation", "saturation"},
        {CameraControl::Sharpness, "Sharpness", "sharpness"},
        {CameraControl::PowerLineFrequency, "Power Line Frequency", "powerlinefrequency"},
    };
    return table;
}
