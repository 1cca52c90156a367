#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <opencv2/core/matx.hpp>

#include <optional>

// What the program knows of where a camera's modes lie on its sensor. A
// smaller mode of the same aspect ratio may be the whole picture scaled down
// or a part of it cut from the middle, and the size alone cannot tell which;
// a lens calibration or an alignment made at one mode is used at another only
// where the camera has said how the two lie (or at its own size).

// The part of the sensor a mode's frames show, as the camera reports it: the
// rectangle in the sensor's pixel grid, and that grid's pixel aspect (height
// over width of a sensor pixel, as V4L2 gives it; 1:1 for square pixels).
struct SensorWindow {
    QRect crop;
    QSize pixelAspect{1, 1};

    bool operator==(const SensorWindow&) const = default;
};

// Pixels of frames of one mode as pixels of frames of another, each axis
// scaled and shifted on its own (pixel indices, centres on whole numbers):
// made = scale * frame + offset.
struct FrameMapping {
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    // The two modes show the same part of the sensor (only the pixel count differs).
    bool sameArea = true;

    // The 3 x 3 matrix of the mapping, acting on column vectors (x, y, 1).
    cv::Matx33d matrix() const;
};

class SensorModes
{
public:
    // A mode of frames of this size and where the camera says they lie (none
    // when it does not say). A size added again with another window, or once
    // without one, is a size whose place is unknown.
    void add(QSize frame, const std::optional<SensorWindow>& window);
    // The window of frames of this size; none when unknown.
    std::optional<SensorWindow> window(QSize frame) const;
    bool isEmpty() const { return modes.isEmpty(); }

    // How pixels of frames of `frame` reach pixels of frames of `made`: the
    // identity at the same size; from the two windows when both are known, of
    // one pixel aspect, and the frame's part of the sensor lies within the
    // made one's (a calibration is not known beyond the picture it was made
    // on); otherwise nothing, as for a size not above 0.
    std::optional<FrameMapping> mapping(QSize made, QSize frame) const;

    bool operator==(const SensorModes&) const = default;

private:
    struct Mode {
        QSize frame;
        std::optional<SensorWindow> window;
        bool operator==(const Mode&) const = default;
    };
    QList<Mode> modes;
};
