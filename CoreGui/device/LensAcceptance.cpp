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

// Where the model takes rays (x, y, 1).
std::vector<cv::Point2f> projectRays(const cv::Mat& matrix, const cv::Mat& coefficients, bool fisheye,
                                     const std::vector<cv::Point2f>& rays)
{
    std::vector<cv::Point3f> points;
    points.reserve(rays.size());
    for (const cv::Point2f& r : rays)
        points.emplace_back(r.x, r.y, 1.0f);
    std::vector<cv::Point2f> pixels;
    const cv::Mat still = cv::Mat::zeros(3, 1, CV_64F);
    if (fisheye)
        cv::fisheye::projectPoints(points, pixels, still, still, matrix, coefficients);
    else
        cv::projectPoints(points, still, still, matrix, coefficients, pixels);
    return pixels;
}

double distance(cv::Point2f a, cv::Point2f b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// A ray the model takes to the pixel, by Newton's method on the forward
// model from a start, its steps halved while they do not get closer; none
// when it does not get within the tolerance, or reaches the pixel only where
// the picture is mirrored (a fold: the Jacobian's determinant not positive).
bool reachedWithoutFold(const cv::Mat& matrix, const cv::Mat& coefficients, bool fisheye, cv::Point2f pixel,
                        cv::Point2f start)
{
    constexpr int steps = 40;
    constexpr float h = 1e-4f;
    cv::Point2f ray = start;
    for (int i = 0; i < steps; ++i) {
        const std::vector<cv::Point2f> at =
            projectRays(matrix, coefficients, fisheye, {ray, ray + cv::Point2f(h, 0), ray + cv::Point2f(0, h)});
        const cv::Matx22d jacobian((at[1].x - at[0].x) / h, (at[2].x - at[0].x) / h, (at[1].y - at[0].y) / h,
                                   (at[2].y - at[0].y) / h);
        const double off = distance(at[0], pixel);
        if (off <= roundTripTolerancePx)
            return cv::determinant(jacobian) > 0.0;
        if (!(std::abs(cv::determinant(jacobian)) > 1e-12))
            return false;
        const cv::Vec2d step = jacobian.inv() * cv::Vec2d(pixel.x - at[0].x, pixel.y - at[0].y);
        cv::Point2f next = ray + cv::Point2f(float(step[0]), float(step[1]));
        for (int halving = 0; halving < 20; ++halving) {
            const std::vector<cv::Point2f> tried = projectRays(matrix, coefficients, fisheye, {next});
            if (distance(tried[0], pixel) < off)
                break;
            next = ray + (next - ray) * 0.5f;
        }
        ray = next;
    }
    return false;
}

// The ray of a dense forward grid over the rays' extent whose pixel lies
// nearest to the given one: a start for Newton's method where the inverse
// iteration did not converge.
class ForwardGrid
{
public:
    ForwardGrid(const cv::Mat& matrix, const cv::Mat& coefficients, bool fisheye, const std::vector<cv::Point2f>& known)
    {
        cv::Rect2f extent(-1.0f, -1.0f, 2.0f, 2.0f);
        if (!known.empty()) {
            float x0 = known[0].x, x1 = x0, y0 = known[0].y, y1 = y0;
            for (const cv::Point2f& r : known) {
                x0 = std::min(x0, r.x), x1 = std::max(x1, r.x), y0 = std::min(y0, r.y), y1 = std::max(y1, r.y);
            }
            // Past the rays found: the missing ones lie beyond them.
            const float w = (x1 - x0) * 0.5f, v = (y1 - y0) * 0.5f;
            extent = cv::Rect2f(x0 - w, y0 - v, 4.0f * w, 4.0f * v);
        }
        constexpr int side = 200;
        for (int y = 0; y <= side; ++y)
            for (int x = 0; x <= side; ++x)
                rays.emplace_back(extent.x + extent.width * float(x) / side, extent.y + extent.height * float(y) / side);
        pixels = projectRays(matrix, coefficients, fisheye, rays);
    }
    cv::Point2f nearest(cv::Point2f pixel) const
    {
        size_t best = 0;
        double bestDistance = HUGE_VAL;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const double d = distance(pixels[i], pixel);
            if (d < bestDistance) // NaN never wins
                best = i, bestDistance = d;
        }
        return rays[best];
    }

private:
    std::vector<cv::Point2f> rays;
    std::vector<cv::Point2f> pixels;
};

// Every grid pixel of the picture is reached by a ray, where the model does
// not mirror the picture. The inverse iteration finds most rays; where it
// stops short (strong distortion near the edges makes it slow, not the
// model fold), the ray is searched forward from the nearest of a dense grid.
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
        back = projectRays(matrix, coefficients, fisheye, rays);
        std::vector<cv::Point2f> found;
        std::vector<size_t> missed;
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (distance(back[i], pixels[i]) <= roundTripTolerancePx) // NaN fails
                found.push_back(rays[i]);
            else
                missed.push_back(i);
        }
        if (missed.empty())
            return true;
        const ForwardGrid grid(matrix, coefficients, fisheye, found);
        return std::all_of(missed.begin(), missed.end(), [&](size_t i) {
            return reachedWithoutFold(matrix, coefficients, fisheye, pixels[i], grid.nearest(pixels[i]));
        });
    } catch (const cv::Exception&) {
        return false;
    }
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
    case CalibrationPoses::Need::TiltLeftRight:
        return LensRefusal::TiltOnlyUpDown;
    case CalibrationPoses::Need::TiltUpDown:
        return LensRefusal::TiltOnlyLeftRight;
    case CalibrationPoses::Need::Spread:
        return LensRefusal::TooLittleCoverage;
    case CalibrationPoses::Need::Nothing:
        break;
    }
    return LensRefusal::None;
}

LensRefusal judgePrediction(double heldOutError, double fitError)
{
    const double limit = std::max(predictionFactorLimit * fitError, leastPredictionLimitPx);
    return heldOutError <= limit ? LensRefusal::None : LensRefusal::PoorPrediction; // NaN is refused
}

bool isPoseRefusal(LensRefusal refusal)
{
    return refusal == LensRefusal::TooFewPoses || refusal == LensRefusal::TooLittleTilt
        || refusal == LensRefusal::TiltOnlyUpDown || refusal == LensRefusal::TiltOnlyLeftRight
        || refusal == LensRefusal::TooLittleCoverage;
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
    case LensRefusal::TiltOnlyUpDown:
        text = QT_TRANSLATE_NOOP("LensAcceptance", "Move the board: tilt it to the left and to the right as well, "
                                                   "not only up and down.");
        break;
    case LensRefusal::TiltOnlyLeftRight:
        text = QT_TRANSLATE_NOOP("LensAcceptance", "Move the board: tilt it up and down as well, not only to the "
                                                   "left and to the right.");
        break;
    case LensRefusal::PoorPrediction:
        text = QT_TRANSLATE_NOOP("LensAcceptance", "The fit does not predict the captures it was not fitted to: "
                                                   "capture the board again, holding it still for each capture.");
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
                                 "The fitted center of the lens lies outside the middle of the picture.");
        break;
    case LensRefusal::NotOneToOne:
        text = QT_TRANSLATE_NOOP("LensAcceptance", "This lens model folds the edges of the picture over: capture the "
                                                   "board nearer the corners as well, or choose another model.");
        break;
    case LensRefusal::UnknownLensModel:
        text = QT_TRANSLATE_NOOP("LensAcceptance", "Its lens model (fisheye) is marked in a way this version does "
                                                   "not understand: it would be applied as an ordinary lens.");
        break;
    }
    return QCoreApplication::translate("LensAcceptance", text);
}
