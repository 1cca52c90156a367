#pragma once

#include "device/SensorModes.h"

#include <QList>
#include <QSize>

#include <functional>
#include <optional>

// One ioctl on an open V4L2 node: true on success, errno set otherwise.
using V4l2Call = std::function<bool(unsigned long request, void* argument)>;

// A capture format and frame size of a node.
struct V4l2FormatSize {
    quint32 fourcc = 0;
    QSize size;
};

// Where each format and size lies on the camera's sensor, as the driver
// reports it: the active crop (VIDIOC_G_SELECTION's crop target, else
// VIDIOC_G_CROP) once that format is set, and the crop grid's pixel aspect
// (VIDIOC_CROPCAP). A driver that reports no crop for the format it has
// (USB video cameras among them) gives none at all and has no format set;
// otherwise each format is set in turn (one the driver refuses, changes or
// is busy for gives none) and the format the node had is set again. One
// element per mode, in order.
QList<std::optional<SensorWindow>> readSensorWindows(const V4l2Call& call, const QList<V4l2FormatSize>& modes);
