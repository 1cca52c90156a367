#pragma once

#include <QList>
#include <QMetaType>
#include <QSize>

#include <opencv2/core/mat.hpp>

// One plane of a captured camera frame as the capture delivers it: its size
// in samples, its first byte, its line step and its bytes. A frame's planes
// come in capture order; in a two-plane 4:2:0 frame the luminance plane is
// first. The data belongs to the capture, not to the plane.
struct VisionPlane {
    int width = 0;
    int height = 0;
    uchar* data = nullptr;
    quint32 lineStep = 0; // bytes from one row to the next
    int size = 0;         // bytes of the plane

    // Whether p points into the plane's bytes.
    bool holds(const void* p) const;
};
using VisionPlaneList = QList<VisionPlane>;
Q_DECLARE_METATYPE(VisionPlane)

// An 8-bit one-channel matrix header of the frame's size over the first
// plane (its luminance in the formats that use this): nothing is copied, so
// the matrix is valid only while the frame's planes live. An empty matrix
// for a frame without planes or without data.
cv::Mat planeToMat(const QSize& size, const VisionPlaneList& planes);
