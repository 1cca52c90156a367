#include "device/LensAcceptance.h"

#include "device/CalibrationPoses.h"

#include <QCoreApplication>

#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The picture is checked on a grid of this many steps a side, edges included.
constexpr int roundTripSteps = 24;
constexpr double roundTripTolerancePx = 1.0;
const cv::TermCriteria undistortCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 50, 1e-10);

std::vector<cv::Point2f> pictureGrid(cv::Size picture)
{
    std::vector<cv::Point2f> grid;
    for (int y = 0; y <= roundTripSteps; ++y)
        for (int x = 0; x <= roundTripSteps; ++x)
            grid.emplace_back(float((picture.width - 1) * x) / roundTripSteps,
                              float((picture.height - 1) * y) / roundTripSteps);
    return grid;
}

// Every grid pixel taken to its ray and projected back lands where it started.
bool oneToOne(const cv::Mat& matrix, const cv::Mat& coefficients, bool fisheye, cv::Size picture)
{
    const std::vector<cv::Point2f> pixels = pictureGrid(picture);
    std::vector<cv::Point2f> rays;
    std::vector<cv::Point2f> back;
    try {
        if (fisheye)
            cv::fisheye::undistortPoints(pixels, rays, matrix, coefficients, cv::noArray(), cv::noArray(),
                                         undistortCriteria);
        else
            cv::undistortPoints(pixels, rays, matrix, coefficients, cv::noArray(), cv::noArray(), undistortCriteria);
        std::vector<cv::Point3f> points;
        for (const cv::Point2f& r : rays)
            points.emplace_back(r.x, r.y, 1.0f);
        const cv::Mat still = cv::Mat::zeros(3, 1, CV_64F);
        if (fisheye)
            cv::fisheye::projectPoints(points, back, still, still, matrix, coefficients);
        else
            cv::projectPoints(points, still, still, matrix, coefficients, back);
    } catch (const cv::Exception&) {
        return false;
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
        const cv::Point2f d = back[i] - pixels[i];
        if (!(std::hypot(d.x, d.y) <= roundTripTolerancePx)) // NaN fails too
            return false;
    }
    return true;
}

} // namespace

LensRefusal judgeLensModel(const cv::Mat& matrix, const cv::Mat& coefficients, bool fisheye, cv::Size picture)
{
    if (matrix.rows != 3 || matrix.cols != 3 || picture.width <= 0 || picture.height <= 0)
        return LensRefusal::FitFailed;
    cv::Mat k;
    matrix.convertTo(k, CV_64F);
    const double fx = k.at<double>(0, 0);
    const double fy = k.at<double>(1, 1);
    const double side = std::max(picture.width, picture.height);
    const auto plausible = [side](double f) { return f >= shortestFocalShare * side && f <= longestFocalShare * side; };
    if (!plausible(fx) || !plausible(fy)) // NaN fails too
        return LensRefusal::FocalLength;
    if (std::max(fx, fy) / std::min(fx, fy) > focalRatioLimit)
        return LensRefusal::UnevenFocalLengths;
    const double cx = k.at<double>(0, 2);
    const double cy = k.at<double>(1, 2);
    if (!(std::abs(cx - picture.width / 2.0) <= picture.width / 4.0)
        || !(std::abs(cy - picture.height / 2.0) <= picture.height / 4.0))
        return LensRefusal::PrincipalPoint;
    if (!oneToOne(k, coefficients, fisheye, picture))
        return LensRefusal::NotOneToOne;
    return LensRefusal::None;
}

LensRefusal judgePoses(const CalibrationPoses& poses)
{
    switch (poses.need()) {
    case CalibrationPoses::Need::MorePoses:
        return LensRefusal::TooFewPoses;
    case CalibrationPoses::Need::Tilt:
        return LensRefusal::TooLittleTilt;
    case CalibrationPoses::Need::Spread:
        return LensRefusal::TooLittleCoverage;
    case CalibrationPoses::Need::Nothing:
        break;
    }
    return LensRefusal::None;
}

QString lensRefusalText(LensRefusal refusal)
{
    const char* text = nullptr;
    switch (refusal) {
    case LensRefusal::None:
        return {};
    case LensRefusal::FitFailed:
        text = QT_TRANSLATE_NOOP("LensAcceptance", "The lens model could not be fitted to the captures.");
        break;
    case LensRefusal::RejectedCapture:
        text = QT_TRANSLATE_NOOP("LensAcceptance",
                                 "The last capture does not agree with the others: discard it and capture again.");
        break;
    case LensRefusal::UnstableFit:
        text = QT_TRANSLATE_NOOP("LensAcceptance",
                                 "The fit falls apart when one capture is left out: take more captures.");
        break;
    case LensRefusal::TooFewPoses:
        text = QT_TRANSLATE_NOOP("LensAcceptance", "Move the board: capture it in at least 3 different positions.");
        break;
    case LensRefusal::TooLittleTilt:
        text = QT_TRANSLATE_NOOP("LensAcceptance",
                                 "Move the board: tilt it towards the camera, a different way in each capture.");
        break;
    case LensRefusal::TooLittleCoverage:
        text = QT_TRANSLATE_NOOP("LensAcceptance",
                                 "Move the board: capture it near the edges and corners of the picture as well.");
        break;
    case LensRefusal::FocalLength:
        text = QT_TRANSLATE_NOOP("LensAcceptance",
                                 "The fitted focal length is not possible for this picture size.");
        break;
    case LensRefusal::UnevenFocalLengths:
        text = QT_TRANSLATE_NOOP("LensAcceptance", "The fitted focal lengths across and down the picture differ "
                                                   "too much.");
        break;
    case LensRefusal::PrincipalPoint:
        text = QT_TRANSLATE_NOOP("LensAcceptance",
                                 "The fitted centre of the lens lies outside the middle of the picture.");
        break;
    case LensRefusal::NotOneToOne:
        text = QT_TRANSLATE_NOOP("LensAcceptance", "This lens model folds the edges of the picture over: capture the "
                                                   "board nearer the corners as well, or choose another model.");
        break;
    }
    return QCoreApplication::translate("LensAcceptance", text);
}
