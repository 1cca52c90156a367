#pragma once

#include <QMetaType>
#include <QString>

#include <memory>

class VisionDevice;

// What a camera chooser's item holds: the name shown, the camera id and the
// device (empty for a camera that is not present, and for "None").
struct QVCamInfo {
    QString name;
    QString id;
    std::shared_ptr<VisionDevice> device;

    // A chooser's current camera names one when it has a device or an id.
    bool namesCamera() const { return device || !id.isEmpty(); }
};
Q_DECLARE_METATYPE(QVCamInfo)
