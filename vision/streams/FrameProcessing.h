#pragma once

#include "frames/VisionFrame.h"
#include "streams/CanvasFrameMaps.h"
#include "streams/CanvasProjection.h"

#include <opencv2/core/mat.hpp>

#include <QImage>
#include <QSize>

#include <memory>
#include <optional>

class CameraReproject;
struct UserDeviceCameraAlignment;

namespace Vision {

// Everything one frame job works on, fixed when the job is posted: the lens
// model (a copy nobody else changes; it is used by one job at a time, on the
// stream's queue thread, which also builds its remap tables), the canvas
// settings, and the alignment record with its mount type, shared.
//
// Every result owns its pixels or shares them only with the frame, never
// with the lens model's working buffer.
struct FrameProcessing {
    std::shared_ptr<CameraReproject> lens;
    CanvasSettings canvas;
    std::shared_ptr<const UserDeviceCameraAlignment> alignment;
    int mountType = 1;
    // The combined undistort-and-align tables, rebuilt when the frame size,
    // lens or placement changes; shared like the lens, by one job at a time.
    std::shared_ptr<CanvasFrameMaps> maps = std::make_shared<CanvasFrameMaps>();

    // The frame's picture without lens distortion; placeholders and frames
    // of an uncalibrated stream as they are. Null for a frame without data.
    QImage undistort(const VisionFrame& frame) const;
    // The same of its luminance (one channel); empty for a frame without data.
    cv::Mat undistortLuma(const VisionFrame& frame) const;
    // The undistorted picture placed on the workspace canvas (one remap of
    // the frame, see CanvasFrameMaps); the undistorted picture itself without
    // a valid alignment or projection.
    QImage align(const VisionFrame& frame) const;
    cv::Mat alignLuma(const VisionFrame& frame) const;
    std::optional<QPointF> imageCentreOnCanvas() const;
    // The picture fitted into size (kept for an empty size or its own) by
    // the scaling mode; nothing for a frame without a picture.
    static std::optional<QImage> preview(const VisionFrame& frame, QSize size,
                                         Qt::TransformationMode mode = Qt::SmoothTransformation);

private:
    bool aligns(const VisionFrame& frame) const;
    // The placement of a frame of size, with the tables ready; nothing when it is not valid.
    std::optional<CanvasProjection> prepareAlignment(cv::Size size) const;
    // Readies the lens model for frames of size.
    void prepareLens(cv::Size size) const;
};

} // namespace Vision
