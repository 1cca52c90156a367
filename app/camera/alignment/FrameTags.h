#pragma once

#include "tags/TagDetector.h"

#include <opencv2/aruco/dictionary.hpp>
#include <opencv2/core/mat.hpp>

// The tags of an undistorted frame as the alignment procedures read them
// (outline-refined corners), colour frames taken as grey. A frame of any
// other type is refused with an OpenCV exception, not read as one without tags.
TagDetections detectFrameTags(const cv::Mat& frame, const cv::Ptr<cv::aruco::Dictionary>& dictionary);
