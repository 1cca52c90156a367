#pragma once

#include "frames/MediaPixelFormat.h"
#include "frames/VisionFrame.h"
#include "image/VisionPlane.h"

#include <QImage>
#include <QSize>

#include <opencv2/core/mat.hpp>

// The picture and luminance of a USB camera's frame: its format, its size
// and the planes that point into the capture's buffer. A plane list whose
// count does not fit the format, or a plane too short for the frame's size,
// gives a null picture and an empty matrix. Results may still view the
// planes (BGRA and L8 pictures, NV12 and L8 matrices); the frame data copies
// those when it caches them.
QImage mediaFrameImage(MediaPixelFormat format, const VisionPlaneList& planes, QSize size);
cv::Mat mediaFrameLuma(MediaPixelFormat format, const VisionPlaneList& planes, QSize size);

// A delivered frame with its converters set; the planes are not copied and
// the holder becomes the accept token. A BGRA or JPEG frame's luminance is
// its picture's grey; a frame of an unknown format has a blue filler picture
// and no luminance (an empty matrix), as mediaFrameLuma says. The producer
// adds the release function.
VisionFrame mediaFrame(const QString& subtype, QSize size, VisionPlaneList planes, void* holder);
