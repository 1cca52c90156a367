#pragma once

#include "camera/overlay/OverlayProjection.h"

#include <QPointF>
#include <QSize>

class CameraReproject;
class UserDeviceCamera;
struct UserDeviceCameraAlignment;

// What maps a camera's frames onto the bed, from its records: the selected
// alignment (current, null when the stream has none), blended by height when
// the camera's "AlignmentInterpolateByHeight" is not false; else the older
// overhead map of the lens model; else nothing. Where the selected alignment,
// or one the blend takes, is not known to describe the frames (another mode
// whose place on the sensor the lens model's SensorModes do not know), the
// result is Refused with the alignment's words (alignmentsModeText), as is a
// blend that fails. frameSize is the undistorted frame's; headPosition the
// machine position of the head (a head camera's alignment is relative to it).
OverlayAlignment overlayAlignmentFor(const UserDeviceCamera& camera, const UserDeviceCameraAlignment* current,
                                     const CameraReproject* lens, QSize frameSize, QPointF headPosition);
