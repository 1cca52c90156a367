#pragma once

#include "tags/TagDetections.h"

#include <opencv2/aruco/dictionary.hpp>
#include <opencv2/core/mat.hpp>

// The AprilTags in an 8-bit grey frame, corners refined to sub-pixel
// precision: mirrored detections folded back when the dictionary holds
// mirror images, then repeated ids dropped. The overhead alignment and the
// calibration wizard detect through here.
TagDetections detectTags(const cv::Mat& grey, const cv::Ptr<cv::aruco::Dictionary>& dictionary);
