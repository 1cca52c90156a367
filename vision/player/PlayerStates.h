#pragma once

#include <QMetaType>
#include <QString>

#include <memory>

class ModeEntry;
class UserDeviceCamera;
class VisionDevice;

namespace Vision {

// The stream player's connection states.
enum class ConnectionState : int {
    Disconnected = 0,
    Disconnecting = 1,
    Connecting = 2,
    Connected = 3,
    WaitingForDevice = 4,
};

// What the player reports with streamStateChanged, filled afresh each time.
struct StreamState {
    std::shared_ptr<VisionDevice> device; // the stream's device
    ModeEntry* mode = nullptr;            // the stream's mode entry, not owned
    float fps = 0;                        // the stream's rate
    std::shared_ptr<UserDeviceCamera> camera;
    int status = 2; // 0 connected; 1 disconnecting, connecting or waiting; 2 disconnected
    QString stateText;
};

// The selected calibration's status and warning text.
struct CalibrationState {
    int status = 2; // 0 usable, 1 usable with a warning, 2 none or unusable
    QString text;
};

// The selected alignment's status and error text.
struct AlignmentState {
    int status = 2;
    QString text;
};

} // namespace Vision

Q_DECLARE_METATYPE(Vision::ConnectionState)
Q_DECLARE_METATYPE(Vision::StreamState)
Q_DECLARE_METATYPE(Vision::CalibrationState)
Q_DECLARE_METATYPE(Vision::AlignmentState)
