#pragma once

#include <QList>
#include <QPointF>
#include <QSize>

#include <opencv2/core/mat.hpp>

class SensorModes;

// The projection and resolution of an alignment as they apply to a running
// stream.
struct StreamAlignment {
    cv::Mat projection; // image pixels to workspace mm, 3 x 3 doubles
    double dpm = 0.0;   // image pixels per metre of workspace
};

// An alignment made at w0 x h0 (its "ImageProjection", "ImageDPM",
// "ImageSizeX", "ImageSizeY") used on frames of frameSize: the projection
// takes the frame's pixels to where the aligned frame's took them (the
// camera's modes as `modes` knows them), and the DPM follows the horizontal
// pixel scale; a head camera (mount 2) is moved to the head position; the
// result is normalised. Meant for 9 projection numbers and a DPM above 0;
// other projections, and frames the alignment is not known to describe
// (SensorModes::mapping: another mode whose place on the sensor is unknown, a
// size not above 0), give an empty matrix.
StreamAlignment alignmentProjectionForStream(const QList<double>& projection, double dpm, int w0, int h0,
                                             QSize frameSize, const SensorModes& modes, int mountType,
                                             QPointF headPosition);
