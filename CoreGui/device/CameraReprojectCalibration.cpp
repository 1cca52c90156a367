// The lens calibration of CameraReproject: captured board views, the OpenCV
// run with its error measure and outlier rejection, and the calibration record.

#include "device/CameraReproject.h"

#include "device/CalibrationPoses.h"
#include "device/DefaultNames.h"
#include "device/LensAcceptance.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"

#include <QDebug>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace {

// The calibration board: tags 42 to 95 in 9 rows of 6, 30 mm apart.
constexpr int boardFirstId = 42;
constexpr int boardColumns = 6;
constexpr int boardRows = 9;
constexpr float boardPitch = 30.0f;
constexpr int tagCorners = 4;
// Errors of larger images are compared as if taken 2592 pixels wide.
constexpr int referenceWidth = 2592;
constexpr int fisheyeFlags = cv::fisheye::CALIB_USE_INTRINSIC_GUESS | cv::fisheye::CALIB_RECOMPUTE_EXTRINSIC
    | cv::fisheye::CALIB_FIX_SKEW;

std::optional<cv::Point3f> boardPoint(int id)
{
    const int k = id - boardFirstId;
    if (k < 0 || k >= boardColumns * boardRows)
        return std::nullopt;
    return cv::Point3f(boardPitch * float(k % boardColumns), boardPitch * float(k / boardColumns), 0.0f);
}

bool finite(const cv::Mat& m)
{
    return cv::checkRange(m, true, nullptr, -DBL_MAX, DBL_MAX);
}

} // namespace

void CameraReproject::loadFirstValidCalibration(const UserDeviceCamera* camera)
{
    if (!camera)
        return;
    for (const auto& calibration : camera->LensCalibrations) {
        if (calibration && calibration->valid) {
            setCalibration(calibration.get());
            return;
        }
    }
}

void CameraReproject::exportCalibration(UserDeviceCameraCalibration* calibration) const
{
    if (!calibration)
        return;
    calibration->setCameraSize(QSize(calibrationSize.width, calibrationSize.height));
    calibration->setIsFisheye(isFisheye);
    QList<double> matrix;
    cv::Mat k;
    cameraMatrix.convertTo(k, CV_64F);
    for (int i = 0; i < 9 && k.rows == 3 && k.cols == 3; ++i)
        matrix << k.at<double>(i % 3, i / 3);
    calibration->setCameraMatrix(matrix);
    QList<double> coefficients;
    cv::Mat d;
    distCoeffs.convertTo(d, CV_64F);
    for (int i = 0; i < int(d.total()); ++i)
        coefficients << d.at<double>(i);
    calibration->setDistortionMatrix(coefficients);
    calibration->setDistortionFOV(distortionFov);
    if (calibration->name.isEmpty())
        calibration->setCalibrationName(defaultCalibrationName(isFisheye, avgReprojectionError));
    calibration->updateValid();
}

void CameraReproject::setImageSize(cv::Size size)
{
    imageSize = size;
    calibrationSize = size;
}

void CameraReproject::setDistortionFov(std::optional<double> fov)
{
    if (fov == distortionFov)
        return;
    distortionFov = fov;
    mapsStale = true;
    maskStale = true;
}

void CameraReproject::addCapturedTagView(const QMap<int, std::vector<cv::Point2f>>& detections)
{
    static_assert(viewsPerCapture == tagCorners);
    int leftOut = 0;
    for (int corner = 0; corner < tagCorners; ++corner) {
        std::vector<cv::Point2f> image;
        std::vector<cv::Point3f> board;
        for (auto it = detections.cbegin(); it != detections.cend(); ++it) {
            const std::optional<cv::Point3f> at = boardPoint(it.key());
            if (!at || it->size() != size_t(tagCorners)) {
                leftOut += corner == 0 ? 1 : 0;
                continue;
            }
            image.push_back((*it)[size_t(corner)]);
            board.push_back(*at);
        }
        imagePoints.push_back(std::move(image));
        objectPoints.push_back(std::move(board));
    }
    if (leftOut > 0)
        qDebug() << "calibration capture: left out" << leftOut << "tags not on the board";
    ++viewCount;
}

void CameraReproject::resetCaptures()
{
    viewCount = 0;
    committedIndex = 0;
    avgReprojectionError = 0.0f;
    lastViewError = 0.0f;
    heldOutError = 0.0f;
    refusal = LensRefusal::None;
    imagePoints.clear();
    objectPoints.clear();
    commitIndices.clear();
    undistortMap1.release();
    undistortMap2.release();
    outputImage.release();
    mapsStale = true;
}

void CameraReproject::commitSamples()
{
    commitIndices << committedIndex;
    committedIndex = int(imagePoints.size());
    qDebug() << "samples committed, index:" << committedIndex;
}

void CameraReproject::rollbackSamples(bool dropViews)
{
    if (commitIndices.isEmpty())
        return;
    committedIndex = commitIndices.takeLast();
    if (dropViews) {
        const size_t kept = size_t(std::max(committedIndex, 0));
        if (imagePoints.size() > kept)
            imagePoints.resize(kept);
        if (objectPoints.size() > kept)
            objectPoints.resize(kept);
    }
    qDebug() << "samples rollback, index:" << committedIndex;
}

void CameraReproject::calibrateCapturedViews()
{
    if (imagePoints.empty())
        return;
    isCalibrated = false;
    heldOutError = 0.0f;
    std::vector<cv::Mat> rotations;
    if (!calibrate(imageSize, cameraMatrix, distCoeffs, &rotations)) {
        refusal = lastViewError == rejectedViewError ? LensRefusal::RejectedCapture : LensRefusal::FitFailed;
        return;
    }
    acceptFit(rotations);
}

bool CameraReproject::acceptFit(const std::vector<cv::Mat>& rotations)
{
    // A fit comes back for nearly any views: keep it only when the captures
    // pin the lens down and the lens could exist.
    refusal = judgePoses(capturePoses(rotations));
    if (refusal == LensRefusal::None)
        refusal = judgeLensModel(cameraMatrix, distCoeffs, isFisheye, imageSize);
    isCalibrated = refusal == LensRefusal::None;
    if (!isCalibrated) {
        qDebug().noquote() << "Calibration refused:" << lensRefusalText(refusal);
        return false;
    }
    mapsStale = true;
    return true;
}

CalibrationPoses CameraReproject::capturePoses(const std::vector<cv::Mat>& rotations) const
{
    std::vector<cv::Mat> perCapture;
    std::vector<std::vector<cv::Point2f>> points;
    for (size_t first = 0; first < imagePoints.size() && first < rotations.size(); first += viewsPerCapture) {
        perCapture.push_back(rotations[first]);
        std::vector<cv::Point2f>& capture = points.emplace_back();
        for (size_t v = first; v < std::min(first + viewsPerCapture, imagePoints.size()); ++v)
            capture.insert(capture.end(), imagePoints[v].begin(), imagePoints[v].end());
    }
    return CalibrationPoses(perCapture, points, imageSize);
}

CalibrationPoses CameraReproject::measuredPoses() const
{
    std::vector<cv::Mat> rotations;
    try {
        cv::Mat matrix;
        cv::Mat coefficients;
        std::vector<cv::Mat> translations;
        double rms = 0.0;
        solveLensCalibration(false, CameraReprojectData().calibrationFlags, imagePoints, imageSize, objectPoints, matrix,
                             coefficients, rotations, translations, rms);
    } catch (const cv::Exception&) {
        rotations.clear(); // no poses: the captures do not even give a fit
    }
    return capturePoses(rotations);
}

bool CameraReproject::calibrate(cv::Size size, cv::Mat& matrix, cv::Mat& coefficients,
                                std::vector<cv::Mat>* rotations)
{
    std::vector<float> perView;
    double error = 0.0;
    bool ok = runLensCalibration(isFisheye, calibrationFlags, imagePoints, size, objectPoints, matrix, coefficients,
                                 perView, error, rotations);
    avgReprojectionError = float(error);
    qDebug("%s. avg reprojection error = %.2f", ok ? "Calibration succeeded" : "Calibration failed", error);
    if (imagePoints.empty() || perView.empty())
        return ok;

    lastViewError = perView.back();
    const size_t others = perView.size() - 1;
    // With one view there is no mean to compare with; only a broken error rejects it.
    const double mean = others ? std::accumulate(perView.begin(), perView.end() - 1, 0.0) / double(others) : 0.0;
    const bool outlier = std::isnan(lastViewError) || std::isinf(lastViewError)
        || (others > 0 && double(lastViewError) > 3.0 * mean);
    if (outlier) {
        imagePoints.pop_back();
        objectPoints.pop_back();
        --viewCount;
        lastViewError = rejectedViewError;
        qDebug() << "image rejected as outlier";
        return false;
    }
    return ok;
}

bool solveLensCalibration(bool fisheye, int flags, const std::vector<std::vector<cv::Point2f>>& imagePoints,
                          cv::Size size, const std::vector<std::vector<cv::Point3f>>& objectPoints, cv::Mat& matrix,
                          cv::Mat& coefficients, std::vector<cv::Mat>& rotations, std::vector<cv::Mat>& translations,
                          double& rms)
{
    matrix = cv::Mat::eye(3, 3, CV_64F);
    if (fisheye) {
        matrix.at<double>(0, 0) = matrix.at<double>(1, 1) = std::max(size.width, size.height) * 0.5;
        matrix.at<double>(0, 2) = size.width * 0.5 - 0.5;
        matrix.at<double>(1, 2) = size.height * 0.5 - 0.5;
        coefficients = cv::Mat::zeros(4, 1, CV_64F);
        rms = cv::fisheye::calibrate(objectPoints, imagePoints, size, matrix, coefficients, rotations, translations,
                                     fisheyeFlags, {cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 100, DBL_EPSILON});
    } else {
        coefficients = cv::Mat::zeros(8, 1, CV_64F);
        rms = cv::calibrateCamera(objectPoints, imagePoints, size, matrix, coefficients, rotations, translations, flags,
                                  {cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 30, DBL_EPSILON});
    }
    return finite(matrix) && finite(coefficients);
}

bool runLensCalibration(bool fisheye, int flags, const std::vector<std::vector<cv::Point2f>>& imagePoints,
                        cv::Size size, const std::vector<std::vector<cv::Point3f>>& objectPoints, cv::Mat& matrix,
                        cv::Mat& coefficients, std::vector<float>& perViewErrors, double& error,
                        std::vector<cv::Mat>* boardRotations)
{
    std::vector<cv::Mat> rotations;
    std::vector<cv::Mat> translations;
    bool usable = false;
    try {
        double rms = 0.0;
        usable = solveLensCalibration(fisheye, flags, imagePoints, size, objectPoints, matrix, coefficients, rotations,
                                      translations, rms);
        qDebug() << (fisheye ? "RMS error reported by fisheye::calibrateCamera:" : "RMS error reported by calibrateCamera:")
                 << rms;
    } catch (const std::exception& e) {
        qDebug() << (fisheye ? "OPENCV: fisheye calibration exception" : "OPENCV: calibration exception") << e.what();
        error = CameraReproject::failedRunError;
        return false;
    }
    error = computeReprojectionErrors(fisheye, objectPoints, imagePoints, rotations, translations, matrix, coefficients,
                                      perViewErrors);
    qDebug() << "Reproj error: " << error;
    error = errorAtReferenceWidth(error, size);
    if (boardRotations)
        *boardRotations = std::move(rotations);
    return usable;
}

double errorAtReferenceWidth(double error, cv::Size size)
{
    if (size.width > referenceWidth)
        return error / double(float(size.width) / float(referenceWidth));
    return error;
}

double computeReprojectionErrors(bool fisheye, const std::vector<std::vector<cv::Point3f>>& objectPoints,
                                 const std::vector<std::vector<cv::Point2f>>& imagePoints,
                                 const std::vector<cv::Mat>& rotations, const std::vector<cv::Mat>& translations,
                                 const cv::Mat& matrix, const cv::Mat& coefficients, std::vector<float>& perViewErrors)
{
    perViewErrors.resize(objectPoints.size());
    double squares = 0.0;
    size_t points = 0;
    try {
        for (size_t i = 0; i < objectPoints.size(); ++i) {
            std::vector<cv::Point2f> projected;
            if (fisheye)
                cv::fisheye::projectPoints(objectPoints[i], projected, rotations.at(i), translations.at(i), matrix,
                                           coefficients, 0.0);
            else
                cv::projectPoints(objectPoints[i], rotations.at(i), translations.at(i), matrix, coefficients, projected);
            const double e = cv::norm(imagePoints.at(i), projected, cv::NORM_L2);
            const size_t n = objectPoints[i].size();
            perViewErrors[i] = float(std::sqrt(e * e / double(n)));
            squares += e * e;
            points += n;
        }
    } catch (const std::exception& e) {
        qDebug() << "OPENCV: projectPoints exception" << e.what();
        return CameraReproject::failedRunError;
    }
    return points ? std::sqrt(squares / double(points)) : 0.0;
}
