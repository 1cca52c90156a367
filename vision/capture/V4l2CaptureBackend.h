#pragma once

#include "capture/CaptureBackend.h"

#include <QString>

class V4l2Node;

// The capture back end of Linux: every video* node of the device folder
// that captures video by streaming (a USB camera's metadata node is left
// out, so one camera is one device). A device's id is its link under
// v4l/by-id of that folder (stable across unplugging and ports), else its
// link under v4l/by-path, else the node's path; its name is the card name.
// Modes are the walk of formats, their frame sizes and each size's frame
// intervals, each with the part of the sensor it shows where the driver
// reports crops (readSensorWindows). udev tells of cameras plugged in and out.
class V4l2CaptureBackend : public CaptureBackend
{
public:
    explicit V4l2CaptureBackend(QString deviceFolder = QStringLiteral("/dev"));

    QList<CaptureDevice> devices() override;
    QList<CaptureMode> modes(const QString& id) override;
    std::unique_ptr<CaptureObserver> watchDevices(DeviceEvent onEvent) override;
    std::shared_ptr<CaptureStream> open(const QString& id, int modeIndex, CaptureFrameSink sink,
                                        CaptureEndSink ended) override;

private:
    struct NodeMode {
        quint32 fourcc;
        CaptureMode mode;
    };
    static QList<NodeMode> walkModes(const V4l2Node& node);
    QString stableId(const QString& nodePath) const;

    QString folder;
};
