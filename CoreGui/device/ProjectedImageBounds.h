#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <vector>

// Where a camera image lands on the workspace, cut to a rectangle (the camera
// overlay draws only what lies on the bed).

// The image corners (0, 0), (w, 0), (w, h), (0, h) through the projection;
// empty when the projection is not 3 x 3.
std::vector<cv::Point2f> projectImageOutline(const cv::Mat& projection, cv::Size imageSize);

// One Sutherland-Hodgman pass of a closed polygon against the vertical line
// at x: a point is kept when its x is above the line (keepLeft false) or not
// above it (keepLeft true).
std::vector<cv::Point2f> clipPolygonAtX(const std::vector<cv::Point2f>& polygon, float x, bool keepLeft);
// The same pass against the horizontal line at y (keepBelow: not above it);
// a NaN y counts as not above.
std::vector<cv::Point2f> clipPolygonAtY(const std::vector<cv::Point2f>& polygon, float y, bool keepBelow);

// The bounding box of the projected image inside clip; clip itself when the
// outline is not a proper convex quadrilateral, (0, 0, 0, 0) when nothing of
// it lies inside.
cv::Rect2f projectedImageBounds(const cv::Mat& projection, cv::Size imageSize, const cv::Rect2f& clip);
