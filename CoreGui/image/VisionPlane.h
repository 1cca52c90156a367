#pragma once

#include <QList>
#include <QSize>

#include <opencv2/core/mat.hpp>

// One plane of a captured camera frame as the capture delivers it: its
// first byte and its line step. A frame's planes come in capture order; in
// a two-plane 4:2:0 frame the luminance plane is first.
struct VisionPlane {
    uchar* data = nullptr;
    quint32 lineStep = 0; // bytes from one row to the next
};
using VisionPlaneList = QList<VisionPlane>;

// An 8-bit one-channel matrix header of the frame's size over the first
// plane (its luminance in the formats that use this): nothing is copied, so
// the matrix is valid only while the frame's planes live. An empty matrix
// for a frame without planes or without data.
cv::Mat planeToMat(const QSize& size, const VisionPlaneList& planes);
