#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace Vision {

// What a camera target opens.
enum class CameraKind { None = 0, Usb = 1, Network = 2 };

// A camera a stream is to open: a USB camera by device id, or a network
// camera by address (id) with its record's key.
struct CameraTarget {
    QString id;   // USB device id, or a network camera's address
    QString name; // display name
    QString key;  // network camera record's key; forms the device id
    std::optional<QSize> resolution;
    std::optional<QString> pixelFormat;
    std::optional<float> rate;
    CameraKind kind = CameraKind::None;
    int downloadLimitMb = 20;

    void clear() { *this = CameraTarget(); }
    bool isValid() const { return !id.isEmpty(); }
    // "HTTP:" and the key; a target without a key takes its address, so two
    // keyless cameras never share a device.
    QString networkDeviceId() const { return QStringLiteral("HTTP:") + (key.isEmpty() ? id : key); }
};

} // namespace Vision
