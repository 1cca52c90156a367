#include "device/ProjectedImageBounds.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

namespace {
// axis 0 clips on x, 1 on y; keepLow keeps what is not above the line.
std::vector<cv::Point2f> clipPolygonOnAxis(const std::vector<cv::Point2f>& polygon, float line, bool keepLow, int axis)
{
    const auto along = [axis](const cv::Point2f& p) { return axis == 0 ? p.x : p.y; };
    const auto across = [axis](const cv::Point2f& p) { return axis == 0 ? p.y : p.x; };
    const auto inside = [&](const cv::Point2f& p) { return keepLow ? !(along(p) > line) : along(p) > line; };
    std::vector<cv::Point2f> result;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const cv::Point2f& prev = polygon[i];
        const cv::Point2f& cur = polygon[(i + 1) % n];
        if (inside(prev))
            result.push_back(prev);
        if (inside(prev) == inside(cur))
            continue;
        const float t = (line - along(prev)) / (along(cur) - along(prev));
        const float crossing = across(prev) + t * (across(cur) - across(prev));
        result.push_back(axis == 0 ? cv::Point2f(line, crossing) : cv::Point2f(crossing, line));
    }
    return result;
}

bool isProperConvexQuad(const std::vector<cv::Point2f>& outline)
{
    if (outline.size() != 4)
        return false;
    int sign = 0;
    for (int i = 0; i < 3; ++i) {
        const cv::Point2d a = outline[size_t(i)];
        const cv::Point2d b = outline[size_t(i + 1)];
        const cv::Point2d c = outline[size_t((i + 2) % 4)];
        const double cross = (b.x - a.x) * (c.y - b.y) - (c.x - b.x) * (b.y - a.y);
        if (!(std::abs(cross) >= 1e-9))
            return false;
        const int s = cross >= 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return false;
        sign = s;
    }
    return true;
}
} // namespace

std::vector<cv::Point2f> projectImageOutline(const cv::Mat& projection, cv::Size imageSize)
{
    if (projection.rows != 3 || projection.cols != 3)
        return {};
    const auto w = float(imageSize.width);
    const auto h = float(imageSize.height);
    const std::vector<cv::Point2f> corners{{0, 0}, {w, 0}, {w, h}, {0, h}};
    std::vector<cv::Point2f> mapped;
    cv::Mat m;
    projection.convertTo(m, CV_64F);
    cv::perspectiveTransform(corners, mapped, m);
    return mapped;
}

std::vector<cv::Point2f> clipPolygonAtX(const std::vector<cv::Point2f>& polygon, float x, bool keepLeft)
{
    return clipPolygonOnAxis(polygon, x, keepLeft, 0);
}

std::vector<cv::Point2f> clipPolygonAtY(const std::vector<cv::Point2f>& polygon, float y, bool keepBelow)
{
    return clipPolygonOnAxis(polygon, y, keepBelow, 1);
}

cv::Rect2f projectedImageBounds(const cv::Mat& projection, cv::Size imageSize, const cv::Rect2f& clip)
{
    std::vector<cv::Point2f> outline = projectImageOutline(projection, imageSize);
    if (!isProperConvexQuad(outline))
        return clip;
    outline = clipPolygonAtX(outline, clip.x, false);
    outline = clipPolygonAtX(outline, clip.x + clip.width, true);
    outline = clipPolygonAtY(outline, clip.y, false);
    outline = clipPolygonAtY(outline, clip.y + clip.height, true);
    if (outline.empty())
        return {0, 0, 0, 0};
    float left = outline[0].x, right = left, top = outline[0].y, bottom = top;
    for (const cv::Point2f& p : outline) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}
