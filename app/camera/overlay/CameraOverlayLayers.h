#pragma once

#include "camera/overlay/StillCapture.h"

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace Vision {
class StreamPlayer;
}

// What one camera's overlay layers are projected with: the work area, the
// device's mirroring, the resolution asked for (none: the alignment's,
// capped by maxSize) and the head's machine position for a head camera.
struct CameraOverlaySetup {
    QSizeF bed;
    bool mirrorX = false;
    bool mirrorY = false;
    std::optional<double> dpm;
    int maxSize = 8;
    QPointF headPosition;
};

// The projector of the camera's frames onto the bed raster, cropped to what
// the camera sees. It holds copies of the camera record, its selected
// alignment and lens model, so it runs on the task queue's thread while the
// panel's records change.
StillCapture::Projector cameraOverlayProjector(Vision::StreamPlayer& player, const CameraOverlaySetup& setup);

// The "ImageDPM" of the stream's selected alignment; 0 without one.
int cameraAlignmentDpm(const Vision::StreamPlayer* player);
