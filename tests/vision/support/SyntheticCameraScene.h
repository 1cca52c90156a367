#pragma once

#include "FakeCaptureBackend.h"
#include "SyntheticBoardCamera.h"

#include <opencv2/core.hpp>

#include <vector>

// A camera over a planar bed, rendered through a known lens, with the truth
// the alignment procedures are checked against. Bed millimetres run x right
// and y down the bed picture (row 0 is the bed's far edge); the camera's
// z axis points into the bed. Frames are made as the lens sees them: every
// camera pixel is taken back through OpenCV's lens model onto the plane and
// the bed picture sampled there.
class SyntheticCameraScene
{
public:
    // bedMm: the bed's size; pixelsPerMm: the bed picture's resolution (10 or more).
    SyntheticCameraScene(SyntheticLens lens, cv::Size2d bedMm, double pixelsPerMm = 10.0);

    // The bed picture (8-bit grey, light textured material) that targets are drawn on.
    cv::Mat& bed() { return bedPicture; }
    double pixelsPerMm() const { return bedScale; }
    cv::Size2d bedSize() const { return bedMm; }
    // Draws AprilTag 36h11 id with its first corner (top left, y down) at
    // topLeftMm; mirrored draws it flipped left to right, as a target burned
    // on a device that mirrors X comes out.
    void drawTag(int id, cv::Point2d topLeftMm, double sideMm, bool mirrored = false);
    // The tag turned half round: its picture covers the same square, its
    // first corner at the square's bottom right.
    void drawTagTurned(int id, cv::Point2d topLeftMm, double sideMm);

    // A camera fixed above the bed: its centre over centreMm, heightMm above
    // the viewed plane, turned tiltDegrees about its x axis.
    void placeOverhead(cv::Point2d centreMm, double heightMm, double tiltDegrees);
    // A camera carried by the head: offsetMm from the head, heightMm above
    // the plane, looking straight down; moveHead moves it with the head.
    void mountOnHead(cv::Point2d offsetMm, double heightMm);
    void moveHead(cv::Point2d headMm);

    // An 8-bit grey frame as the lens sees the bed.
    cv::Mat render() const;
    // Frames for the fake USB camera, in the mode's type (NV12, BGRA, or the grey bytes alone for L8).
    FakeCaptureBackend::FrameMaker frameMaker() const;
    // The same for any 8-bit grey picture (a board camera's view), resized to the mode.
    static FakeCaptureBackend::FrameMaker framesOf(cv::Mat grey);

    // Truth. Undistorted pixels are those of the lens's own camera matrix
    // without distortion.
    cv::Point2d undistortedPixelToBed(cv::Point2d pixel) const;
    cv::Point2d bedToUndistortedPixel(cv::Point2d bedMm) const;
    // Undistorted pixels per millimetre around the image centre.
    double pixelsPerMmAtCentre() const;
    // Where the image centre lies on the bed, relative to the head.
    cv::Point2d headOffset() const;
    // Where bed points appear in the camera's (distorted) frame, by cv::projectPoints.
    std::vector<cv::Point2f> project(const std::vector<cv::Point2d>& bedPoints) const;
    // The tag corners on the bed, in the detector's order (mirrored tags too).
    std::vector<cv::Point2d> tagCornersMm(cv::Point2d topLeftMm, double sideMm, bool mirrored = false) const;
    std::vector<cv::Point2d> turnedTagCornersMm(cv::Point2d topLeftMm, double sideMm) const;

    const SyntheticLens& lens() const { return model; }
    cv::Vec3d rotation() const { return rvec; }
    cv::Vec3d translation() const { return tvec; }

private:
    void pasteTag(int id, cv::Point2d topLeftMm, double sideMm, int flipCode, bool flipped);
    void updatePose();
    cv::Matx33d planeToRay() const;

    SyntheticLens model;
    cv::Size2d bedMm;
    double bedScale;
    cv::Mat bedPicture;
    cv::Mat rays; // per camera pixel: the normalised undistorted ray
    cv::Point2d cameraOverMm{0.0, 0.0};
    double heightMm = 500.0;
    double tilt = 0.0; // radians
    bool onHead = false;
    cv::Point2d headAt{0.0, 0.0};
    cv::Point2d mountOffset{0.0, 0.0};
    cv::Vec3d rvec;
    cv::Vec3d tvec;
};
