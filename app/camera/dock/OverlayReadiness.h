#pragma once

#include <QList>
#include <QString>

#include <memory>

class DeviceCameraControls;

// Why no camera can take part in the overlay, camera by camera, naming the
// controls that exist: the panel's eye button for the overlay, Edit in its
// right-click menu for the lens calibration and the alignment.
QString overlayUnavailableText(const QList<std::shared_ptr<DeviceCameraControls>>& cameras);
