#pragma once

#include <opencv2/aruco/dictionary.hpp>

// The AprilTag 36h11 markers of the alignment targets and the calibration
// board. The extended dictionary adds the mirror image of every marker after
// the predefined ones (ids N to 2N - 1 mirror ids 0 to N - 1), so that tags
// seen through a mirror, or burned mirrored, are found too.
cv::Ptr<cv::aruco::Dictionary> makeAprilTagDictionary(bool extended);
// Every marker flipped about its vertical axis, same size and correction bits.
cv::Ptr<cv::aruco::Dictionary> mirroredDictionary(const cv::aruco::Dictionary& dictionary);
// The markers followed by their mirror images.
cv::Ptr<cv::aruco::Dictionary> withMirroredMarkers(const cv::aruco::Dictionary& dictionary);
// Whether the dictionary holds mirror images in its second half (more
// markers than the predefined AprilTag 36h11 set).
bool holdsMirroredMarkers(const cv::aruco::Dictionary& dictionary);
