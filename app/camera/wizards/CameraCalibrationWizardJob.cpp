#include "camera/wizards/CameraCalibrationWizardJob.h"

#include "markers/TagGridMap.h"
#include "tags/TagDetector.h"
#include "widgets/MarkerStateColours.h"

#include <opencv2/imgproc.hpp>

#include <QMap>
#include <QSize>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int tagCornerCount = 4;
constexpr double refinementFactor = 0.1;
constexpr int smallestHalfWindow = 3;
constexpr int largestHalfWindow = 24;

cv::Mat greyOf(const cv::Mat& frame)
{
    if (frame.channels() == 1)
        return frame.clone();
    cv::Mat grey;
    cv::cvtColor(frame, grey, frame.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    return grey;
}

// Corner k of a tag at (x, y) on the board: the board's y runs up in the fits.
std::array<cv::Point3d, tagCornerCount> boardCorners(const cv::Point3f& at, double side)
{
    const double x = at.x;
    const double y = at.y;
    return {cv::Point3d(x + side, -y, 0), cv::Point3d(x, -y, 0), cv::Point3d(x, -y - side, 0),
            cv::Point3d(x + side, -y - side, 0)};
}

} // namespace

int refinementHalfWindow(double shorterSide, double factor)
{
    const double scaled = std::min(shorterSide * factor, double(largestHalfWindow));
    return int(std::max(scaled, double(smallestHalfWindow)));
}

void refineTagCorners(const cv::Mat& grey, std::vector<cv::Point2f>& corners, double factor)
{
    if (corners.size() != size_t(tagCornerCount) || grey.empty())
        return;
    std::array<double, tagCornerCount> sides{};
    for (int i = 0; i < tagCornerCount; ++i)
        sides[size_t(i)] = cv::norm(cv::Point2d(corners[size_t((i + 1) % tagCornerCount)]) - cv::Point2d(corners[size_t(i)]));
    const cv::TermCriteria stop(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 32, 0.01);
    for (int i = 0; i < tagCornerCount; ++i) {
        const double shorter = std::min(sides[size_t(i)], sides[size_t((i + 3) % tagCornerCount)]);
        const int w = refinementHalfWindow(shorter, factor);
        std::vector<cv::Point2f> one{corners[size_t(i)]};
        cv::cornerSubPix(grey, one, cv::Size(w, w), cv::Size(-1, -1), stop);
        corners[size_t(i)] = one.front();
    }
}

void CalibrationFrameJob::process()
{
    if (!markers)
        return;
    const cv::Mat grey = frame.empty() ? cv::Mat() : greyOf(frame);
    // Contour refinement, mirrored codes folded onto their base tags (the
    // wizard hands the extended dictionary for foldExtendedIds), repeated ids
    // dropped.
    TagDetections found = detectTags(grey, dictionary, TagCornerRefinement::Contour);
    if (refineCorners)
        for (std::vector<cv::Point2f>& tag : found.corners)
            refineTagCorners(grey, tag, refinementFactor);
    markers->addDetections(found.corners, found.ids);
    ids = std::move(found.ids);
    corners = std::move(found.corners);

    QMap<int, cv::Point3f> board;
    buildTagGridMap(QSize(gridColumns, gridRows), tagSize + tagGap, firstTagId, board, 0.0f, 0.0f);
    const QMap<int, std::vector<cv::Point2f>> held = markers->detectedMarkers();
    matchedTagCount = 0;
    objectPoints.clear();
    imagePoints.clear();
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        if (it->size() != size_t(tagCornerCount) || !board.contains(it.key()))
            continue;
        ++matchedTagCount;
        for (const cv::Point2f& p : *it)
            imagePoints.emplace_back(p.x, p.y);
        for (const cv::Point3d& p : boardCorners(board.value(it.key()), tagSize))
            objectPoints.push_back(p);
        markers->setMarkerState(it.key(), int(MarkerState::Matched));
    }
}
