#pragma once

#include <opencv2/core/mat.hpp>

#include <QPointF>

#include <array>
#include <optional>

class SensorModes;
struct UserDeviceCameraAlignment;

namespace Vision {

struct StreamConfig;

// The values of a stream's canvas configuration that the frame processing
// reads, taken on the GUI thread when a job is posted: the configuration's
// functions read the core's device and machine state, which a job on the
// queue's thread must not touch.
struct CanvasSettings {
    std::optional<QPointF> workspace; // width, height in millimetres
    QPointF overheadOrigin;
    std::optional<QPointF> headPosition;
    QPointF axis{1, -1}; // the axis mapping of (1, -1)
    bool mirrorX = false;
    bool mirrorY = false;
    double outputScale = 1.0;
    std::array<double, 4> background{72, 72, 72, 255}; // blue, green, red, alpha

    static CanvasSettings from(const StreamConfig& config, const std::array<double, 4>& background, double scale);
    // The output scale, 1 when it is not above 0.
    double scale() const;
    // The point a picture is placed from: the head position for a head camera, else the overhead origin.
    QPointF origin(int mountType) const;
};

// Pixel sizes of the canvas a workspace is drawn on.
struct CanvasGeometry {
    double scale = 1.0;
    double pixelsPerMm = 0.0;
    int innerWidth = 0;
    int innerHeight = 0;
    int margin = 0;
    int lineThickness = 1;
};

// Nothing without a workspace size above 0 in both directions.
std::optional<CanvasGeometry> canvasGeometry(const CanvasSettings& settings);

struct CanvasProjection {
    cv::Mat canvas;  // 8-bit, 3 channels (blue, green, red) or 1, every channel 255
    cv::Mat warp;    // 3 x 3 doubles, camera pixels to inner canvas pixels
    int interpolation = 1; // cv::INTER_LINEAR or cv::INTER_CUBIC
    CanvasGeometry geometry;
    bool valid = false;
};

// The canvas and warp that place image (a camera picture made for the
// record's "ImageSizeX" x "ImageSizeY", possibly at another mode of the
// camera whose modes are `modes`) on the workspace. Not valid without a
// workspace size, nine projection numbers and a positive "ImageDPM", nor for
// a picture the record is not known to describe (SensorModes::mapping).
CanvasProjection computeCanvasProjection(const cv::Mat& image, const UserDeviceCameraAlignment& record,
                                         const SensorModes& modes, int mountType, QPointF origin, bool colour,
                                         const CanvasSettings& settings);
// The same placement for a picture of size, without the canvas's pixels.
CanvasProjection canvasPlacement(cv::Size size, const UserDeviceCameraAlignment& record, const SensorModes& modes,
                                 int mountType, QPointF origin, const CanvasSettings& settings);
// The workspace's black frame line, just inside the canvas's margin.
void drawWorkspaceFrame(cv::Mat& canvas, const CanvasGeometry& geometry);
// Warps image into the canvas's inner area (unseen parts stay white) and
// draws the workspace's black frame line. A failed warp is logged and leaves
// the line out.
void projectImageToCanvas(const cv::Mat& image, CanvasProjection& projection, int mountType);
// Where the centre of the camera image lands on the canvas, in canvas pixels;
// nothing without a valid record, a workspace, nine projection numbers and a
// stored image size.
std::optional<QPointF> imageCentreOnCanvas(const UserDeviceCameraAlignment* record, int mountType,
                                           const CanvasSettings& settings);

} // namespace Vision
