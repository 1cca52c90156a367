#pragma once

#include <QList>
#include <QPointF>
#include <QSize>

#include <opencv2/core/mat.hpp>

// The projection and resolution of an alignment as they apply to a running
// stream.
struct StreamAlignment {
    cv::Mat projection; // image pixels to workspace mm, 3 x 3 doubles
    double dpm = 0.0;   // image pixels per metre of workspace
};

// An alignment made at w0 x h0 (its "ImageProjection", "ImageDPM",
// "ImageSizeX", "ImageSizeY") used on frames of frameSize: the projection
// takes the frame's pixels to where the aligned frame's took them, and the DPM
// is scaled with the width (only when w0 and h0 are positive and a size
// differs); a head camera (mount 2) is moved to the head
// position; the result is normalised. Meant for 9 projection numbers and a
// DPM above 0; other projections, and frames of another aspect ratio than
// the alignment's (projectionForFrameSize), give an empty matrix.
StreamAlignment alignmentProjectionForStream(const QList<double>& projection, double dpm, int w0, int h0,
                                             QSize frameSize, int mountType, QPointF headPosition);
