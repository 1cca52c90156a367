#include "device/CalibrationPoses.h"

#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Two captures hold the same pose while all three stay under these.
constexpr double sameTiltDegrees = 5.0;
constexpr double sameTurnDegrees = 10.0;
constexpr double samePlaceShare = 0.1; // of the picture's diagonal

struct Pose {
    cv::Vec3d normal;  // the board's normal, camera coordinates
    double turn = 0.0; // the board's x axis about the view, radians
    cv::Point2d centre; // of its image points, pixels
};

double degreesBetween(const cv::Vec3d& a, const cv::Vec3d& b)
{
    return std::acos(std::clamp(a.dot(b), -1.0, 1.0)) * 180.0 / CV_PI;
}

Pose poseOf(const cv::Mat& rotation, const std::vector<cv::Point2f>& points)
{
    cv::Matx33d r;
    cv::Rodrigues(rotation, r);
    Pose pose;
    pose.normal = cv::Vec3d(r(0, 2), r(1, 2), r(2, 2));
    pose.turn = std::atan2(r(1, 0), r(0, 0));
    for (const cv::Point2f& p : points)
        pose.centre += cv::Point2d(p.x, p.y);
    if (!points.empty())
        pose.centre *= 1.0 / double(points.size());
    return pose;
}

bool samePose(const Pose& a, const Pose& b, double diagonal)
{
    const double turn = std::abs(std::remainder(a.turn - b.turn, 2.0 * CV_PI)) * 180.0 / CV_PI;
    return degreesBetween(a.normal, b.normal) < sameTiltDegrees && turn < sameTurnDegrees
        && cv::norm(a.centre - b.centre) < samePlaceShare * diagonal;
}

double coveredShare(const std::vector<std::vector<cv::Point2f>>& points, cv::Size picture)
{
    constexpr int n = CalibrationPoses::gridCells;
    bool cell[n][n] = {};
    for (const auto& capture : points) {
        for (const cv::Point2f& p : capture) {
            const int x = std::clamp(int(p.x * n / float(picture.width)), 0, n - 1);
            const int y = std::clamp(int(p.y * n / float(picture.height)), 0, n - 1);
            cell[y][x] = true;
        }
    }
    int count = 0;
    for (const auto& row : cell)
        count += int(std::count(std::begin(row), std::end(row), true));
    return double(count) / double(n * n);
}

// The range over the poses of the normal's lean towards one picture axis (the
// component given), seen along the view: the tilt about the other axis.
template <typename Component>
double tiltRange(const std::vector<Pose>& poses, Component component)
{
    if (poses.empty())
        return 0.0;
    double low = 180.0;
    double high = -180.0;
    for (const Pose& pose : poses) {
        // The normal faces the camera or away from it the same way in every
        // capture, so its depth's sign changes no range.
        const double lean = std::atan2(component(pose.normal), std::abs(pose.normal[2])) * 180.0 / CV_PI;
        low = std::min(low, lean);
        high = std::max(high, lean);
    }
    return high - low;
}

} // namespace

CalibrationPoses::CalibrationPoses(const std::vector<cv::Mat>& rotations,
                                   const std::vector<std::vector<cv::Point2f>>& points, cv::Size picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return;
    const double diagonal = std::hypot(picture.width, picture.height);
    std::vector<Pose> poses;
    std::vector<Pose> kinds; // one of each distinct pose
    for (size_t i = 0; i < rotations.size() && i < points.size(); ++i) {
        if (rotations[i].total() != 3)
            continue;
        const Pose pose = poseOf(rotations[i], points[i]);
        for (const Pose& other : poses)
            tilt = std::max(tilt, degreesBetween(pose.normal, other.normal));
        if (std::none_of(kinds.begin(), kinds.end(), [&](const Pose& k) { return samePose(k, pose, diagonal); }))
            kinds.push_back(pose);
        poses.push_back(pose);
    }
    distinct = int(kinds.size());
    covered = coveredShare(points, picture);
    acrossRange = tiltRange(poses, [](const cv::Vec3d& n) { return n[0]; });
    downRange = tiltRange(poses, [](const cv::Vec3d& n) { return n[1]; });
}

CalibrationPoses::Need CalibrationPoses::need() const
{
    if (distinct < fewestPoses)
        return Need::MorePoses;
    if (tilt < leastTiltDegrees)
        return Need::Tilt;
    if (acrossRange < leastAxisTiltDegrees)
        return Need::TiltLeftRight;
    if (downRange < leastAxisTiltDegrees)
        return Need::TiltUpDown;
    if (covered < leastCoverage)
        return Need::Spread;
    return Need::Nothing;
}
