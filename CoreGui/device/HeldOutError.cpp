#include "device/HeldOutError.h"

#include "device/CameraReproject.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>

#include <cmath>

namespace {

using ImageViews = std::vector<std::vector<cv::Point2f>>;
using BoardViews = std::vector<std::vector<cv::Point3f>>;

struct Fold {
    double squares = 0.0;
    size_t points = 0;
    bool failed = false;
};

// The squared distances of one left-out view's points from where the fitted
// model puts them, with the board pose fitted to that view alone.
double predictionSquares(const CameraReproject& model, const cv::Mat& matrix, const cv::Mat& coefficients,
                         const std::vector<cv::Point3f>& board, const std::vector<cv::Point2f>& image)
{
    cv::Mat rotation;
    cv::Mat translation;
    std::vector<cv::Point2f> projected;
    if (model.isFisheye) {
        std::vector<cv::Point2f> rays;
        cv::fisheye::undistortPoints(image, rays, matrix, coefficients);
        cv::solvePnP(board, rays, cv::Mat::eye(3, 3, CV_64F), cv::noArray(), rotation, translation);
        cv::fisheye::projectPoints(board, projected, rotation, translation, matrix, coefficients);
    } else {
        cv::solvePnP(board, image, matrix, coefficients, rotation, translation);
        cv::projectPoints(board, rotation, translation, matrix, coefficients, projected);
    }
    double squares = 0.0;
    for (size_t i = 0; i < image.size(); ++i) {
        const cv::Point2f d = image[i] - projected[i];
        squares += double(d.x) * d.x + double(d.y) * d.y;
    }
    return squares;
}

Fold leaveOut(const CameraReproject& model, size_t first, size_t end)
{
    ImageViews image;
    BoardViews board;
    for (size_t v = 0; v < model.imagePoints.size(); ++v) {
        if (v >= first && v < end)
            continue;
        image.push_back(model.imagePoints[v]);
        board.push_back(model.objectPoints[v]);
    }
    Fold fold;
    try {
        cv::Mat matrix;
        cv::Mat coefficients;
        std::vector<cv::Mat> rotations;
        std::vector<cv::Mat> translations;
        double rms = 0.0;
        if (!solveLensCalibration(model.isFisheye, model.calibrationFlags, image, model.imageSize, board, matrix,
                                  coefficients, rotations, translations, rms)) {
            fold.failed = true;
            return fold;
        }
        for (size_t v = first; v < end; ++v) {
            if (model.objectPoints[v].size() < 4)
                continue; // too few points to place the board
            fold.squares += predictionSquares(model, matrix, coefficients, model.objectPoints[v], model.imagePoints[v]);
            fold.points += model.imagePoints[v].size();
        }
    } catch (const cv::Exception&) {
        fold.failed = true;
    }
    return fold;
}

} // namespace

int heldOutFoldCount(const CameraReproject& model)
{
    const size_t views = std::min(model.imagePoints.size(), model.objectPoints.size());
    const size_t step = CameraReproject::viewsPerCapture;
    const int captures = int((views + step - 1) / step);
    return captures < 2 ? 0 : captures;
}

double heldOutCaptureError(const CameraReproject& model, const std::function<void()>& foldDone)
{
    const size_t views = std::min(model.imagePoints.size(), model.objectPoints.size());
    const size_t step = CameraReproject::viewsPerCapture;
    const int captures = heldOutFoldCount(model);
    if (captures < 2)
        return 0.0;
    std::vector<Fold> folds(static_cast<size_t>(captures));
    cv::parallel_for_(cv::Range(0, captures), [&](const cv::Range& range) {
        for (int k = range.start; k < range.end; ++k) {
            folds[size_t(k)] = leaveOut(model, size_t(k) * step, std::min(size_t(k + 1) * step, views));
            if (foldDone)
                foldDone();
        }
    });
    double squares = 0.0;
    size_t points = 0;
    for (const Fold& fold : folds) {
        if (fold.failed)
            return CameraReproject::failedRunError;
        squares += fold.squares;
        points += fold.points;
    }
    if (points == 0)
        return CameraReproject::failedRunError;
    return errorAtReferenceWidth(std::sqrt(squares / double(points)), model.imageSize);
}
