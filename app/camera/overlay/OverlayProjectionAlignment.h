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
// overhead map of the lens model; else nothing. An alignment made at another
// aspect ratio than the frames', or a blend that fails, is Refused with the
// alignment's words (alignmentModeText). frameSize is the undistorted
// frame's; headPosition the machine position of the head (a head camera's
// alignment is relative to it).
OverlayAlignment overlayAlignmentFor(const UserDeviceCamera& camera, const UserDeviceCameraAlignment* current,
                                     const CameraReproject* lens, QSize frameSize, QPointF headPosition);
