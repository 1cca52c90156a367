#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace Vision {

// What the camera panels show of the player's camera.
struct CameraInfo {
    bool connected = false;
    QString source;        // the camera address of a network camera, else the last camera's name
    QSize resolution;      // while connected
    float rate = 0;        // the stream's rate, while connected
    float pollingRate = 0; // a network camera's "CameraURLRate"
    int cameraType = 0;
    QString controlKind;   // "hardware" while connected with a hardware control set
    QStringList controls;  // display names of the hardware controls
    int status = 2;        // as connectionAlertState
    QString stateText;
};

// The resolution of overlay captures: 2400 pixels across the bed's larger
// side at scale 1. All 0 when nothing can be computed.
struct OverlayResolution {
    double pixelsPerMm = 0;
    int qualityStep = 0;
    int referenceWidth = 0;
};

} // namespace Vision
