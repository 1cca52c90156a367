#pragma once

#include "tags/TagDetections.h"

#include <opencv2/aruco/dictionary.hpp>
#include <opencv2/core/mat.hpp>

// How the detector refines the corners it finds: to sub-pixel corners, or
// along the tag's outline (what the alignment procedures use).
enum class TagCornerRefinement { SubPixel, Contour };

// The AprilTags in an 8-bit grey frame, corners refined as asked: mirrored detections folded back when the dictionary holds
// mirror images, then repeated ids dropped. The overhead alignment and the
// calibration wizard detect through here.
TagDetections detectTags(const cv::Mat& grey, const cv::Ptr<cv::aruco::Dictionary>& dictionary,
                         TagCornerRefinement refinement = TagCornerRefinement::SubPixel);
