#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <vector>

// How far apart the board poses of a lens calibration's captures lie. The
// focal length is pinned down only by boards tilted in different directions
// (boards that only move, such as one lying flat on the bed in several
// places, leave it free), about both axes of the picture (boards tilted only
// up and down pin it about eight times worse), and the distortion only where
// the board has been.
// Judged from the board rotations a fit found, which keep parallel boards
// parallel even when the fit's focal length is far off.
class CalibrationPoses
{
public:
    static constexpr int fewestPoses = 3;
    static constexpr double leastTiltDegrees = 20.0;
    // The tilt range about each of the picture's axes.
    static constexpr double leastAxisTiltDegrees = 10.0;
    static constexpr double leastCoverage = 0.5; // of the picture's grid cells
    static constexpr int gridCells = 4;          // a side of that grid

    // What the captures still need, the first unmet need first.
    enum class Need { Nothing, MorePoses, Tilt, TiltLeftRight, TiltUpDown, Spread };

    CalibrationPoses() = default;
    // One board rotation (Rodrigues) and the image points of each capture.
    CalibrationPoses(const std::vector<cv::Mat>& rotations, const std::vector<std::vector<cv::Point2f>>& points,
                     cv::Size picture);

    // Captures that differ from each other in tilt, turn or place.
    int distinctPoses() const { return distinct; }
    // The largest angle between two captures' boards, degrees.
    double tiltSpread() const { return tilt; }
    // The range of the boards' tilt left and right (about the picture's
    // vertical axis) and up and down (about its horizontal axis), degrees.
    double leftRightTilt() const { return acrossRange; }
    double upDownTilt() const { return downRange; }
    // The share of the picture's grid cells that held a board point.
    double coverage() const { return covered; }
    Need need() const;

private:
    int distinct = 0;
    double tilt = 0.0;
    double acrossRange = 0.0;
    double downRange = 0.0;
    double covered = 0.0;
};
