#pragma once

#include "streams/CameraTarget.h"

class CameraCap;
class CameraReproject;
class QObject;

namespace Vision {

class CalibratedStream;

// The stream for a target, a child of parent: a USB stream with hardware
// controls for a USB camera, a network stream (its camera already made) for
// a network camera; null with a warning for any other kind.
CalibratedStream* StreamFactory(const CameraTarget& target, CameraReproject* lensModel, QObject* parent,
                                CameraCap& service);
// The same on the program's camera service.
CalibratedStream* StreamFactory(const CameraTarget& target, CameraReproject* lensModel, QObject* parent);

} // namespace Vision
