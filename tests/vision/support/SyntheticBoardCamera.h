#pragma once

#include <opencv2/core.hpp>

#include <vector>

// A camera looking at the lens calibration board (AprilTag 36h11 ids 42 to
// 95, 9 rows of 6, 30 mm apart; each tag 20 mm, its first corner at its board
// point), rendered through a known lens: every camera pixel is taken back to
// the board with OpenCV's own lens model and the board sampled there.
struct SyntheticLens {
    cv::Size size{1280, 960};
    cv::Mat cameraMatrix; // 3 x 3 double
    cv::Mat coefficients;
    bool fisheye = false;

    // fx 1000, fy 1004, cx 645, cy 478; k1 -0.28, k2 0.09, p1 0.001, p2 -0.0005.
    static SyntheticLens standard();
    // A fisheye lens of fx 660, fy 664 with four mild coefficients.
    static SyntheticLens wideFisheye();
    // A distortion-free 320 x 240 lens of focal length 320 pixels.
    static SyntheticLens plainSmall();
    // Each pixel's normalised ray (2 channels, a row per image row), through
    // OpenCV's own model of the lens.
    cv::Mat pixelRays() const;
};

// What a camera sees of a plane: rays are its pixels' normalised rays (pixelRays), rayToTexel takes
// a ray (x, y, 1) to the homogeneous point of the plane's picture where it meets the plane, and
// pixels whose point lies outside the picture show border. The points are worked out by OpenCV's
// own routine: a loop over matrix products in the test build takes seconds a frame.
cv::Mat viewOfPlane(const cv::Mat& rays, const cv::Matx33d& rayToTexel, const cv::Mat& picture, double border);

struct BoardPose {
    cv::Vec3d rotation;    // Rodrigues vector
    cv::Vec3d translation; // mm
};

class SyntheticBoardCamera
{
public:
    explicit SyntheticBoardCamera(SyntheticLens lens);

    // count poses, the board tilted up to 25 degrees and moved about the
    // view, every tag inside the frame.
    std::vector<BoardPose> poses(int count) const;
    // The board held as a user holds it for the calibration wizard: the five
    // guided places (top-left, top-right, bottom-right, bottom-left, centre)
    // first, then further places towards the edges, tilted about 30 degrees
    // a different way each time; up to 12 poses, distanceMm away.
    std::vector<BoardPose> heldPoses(int count, double distanceMm) const;
    // The board's middle seen at pixel (as the lens without distortion would
    // place it), distanceMm away along that ray, turned by rotation (Rodrigues).
    BoardPose poseAt(cv::Point2d pixel, double distanceMm, cv::Vec3d rotation) const;
    // An 8-bit grey view of the board.
    cv::Mat render(const BoardPose& pose) const;
    // Where the four corners of a tag appear (detector order).
    std::vector<cv::Point2f> projectTag(const BoardPose& pose, int id) const;

    const SyntheticLens& lens() const { return model; }

    static constexpr int firstId = 42;
    static constexpr int columns = 6;
    static constexpr int rows = 9;
    // The tag's corners on the board, mm.
    static std::vector<cv::Point3f> tagCorners(int id);

private:
    SyntheticLens model;
    cv::Mat rays;    // per camera pixel: the undistorted, normalised ray (x, y)
    cv::Mat texture; // the board at texelsPerMm
};
