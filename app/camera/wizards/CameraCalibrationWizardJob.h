#pragma once

#include <opencv2/aruco/dictionary.hpp>
#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <QImage>

#include <memory>
#include <vector>

class CameraReproject;
class VisionMarkersInteractionLayer;

// One camera frame searched for the calibration board's tags: filled on the
// GUI thread, processed once on the lens calibration wizard's queue, read
// back by its completion. The detections go into the wizard's marker store
// (shared, behind the store's mutex); every other field belongs to the job.
// The board defaults are the printed calibration board: AprilTag 36h11, 6
// columns by 9 rows, ids 42 to 95 row by row, 20 mm tags with 10 mm gaps.
struct CalibrationFrameJob {
    cv::Mat frame; // the frame's luminance (or a BGR picture), owned by the job
    int frameWidth = 0;
    int frameHeight = 0;
    QImage picture; // not used by the processing
    bool started = false;
    // The dictionary holds mirrored codes in its second half: they count as their base tags.
    bool foldExtendedIds = true;
    bool refineCorners = false;
    cv::Ptr<cv::aruco::Dictionary> dictionary;
    std::shared_ptr<VisionMarkersInteractionLayer> markers;

    // Results: this frame's tags after folding and dropping repeated ids.
    std::vector<int> ids;
    std::vector<std::vector<cv::Point2f>> corners;
    // Board tags of the store with four averaged corners, and their
    // correspondences (four per tag, board mm to image pixels, pairwise).
    int matchedTagCount = 0;
    std::vector<cv::Point3d> objectPoints;
    std::vector<cv::Point2d> imagePoints;

    std::shared_ptr<CameraReproject> calibration; // the wizard's current views; not read here

    float tagSize = 20.0f;
    float tagGap = 10.0f;
    int firstTagId = 42;
    int gridColumns = 6;
    int gridRows = 9;

    // Detects, refines when asked, adds the frame's tags to the store as one
    // batch (also an empty one, which lowers its steadiness) and matches the
    // store's markers against the board; green (state 1) for every match.
    void process();
};

// The search half-window for one corner: the shorter adjacent side times
// factor, kept within 3 to 24 pixels, truncated.
int refinementHalfWindow(double shorterSide, double factor);
// Moves a tag's four corners to the sub-pixel corners of the grey image, each
// searched within its own half-window; other lists are left alone.
void refineTagCorners(const cv::Mat& grey, std::vector<cv::Point2f>& corners, double factor);
