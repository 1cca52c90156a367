#pragma once

#include "capture/CameraControl.h"

class V4l2Node;

// The camera controls on a V4L2 node: the absolute exposure (100 µs steps),
// focus, pan, tilt and zoom, the white-balance temperature, contrast,
// brightness, hue and backlight compensation, each with its automatic switch
// where V4L2 has one. Roll has no V4L2 control, so it is never present.
ControlState readV4l2Control(const V4l2Node& node, CameraControl control);
void setV4l2ControlAuto(const V4l2Node& node, CameraControl control, bool on);
void setV4l2ControlValue(const V4l2Node& node, CameraControl control, double value);
