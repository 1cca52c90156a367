// The undistortion side of CameraReproject: the camera matrix for a frame
// size, the remap tables, the weight mask and the undistortion itself.

#include "device/CameraReproject.h"

#include "device/CameraMatrices.h"
#include "image/ImageMatrix.h"

#include <QDebug>
#include <QImage>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

bool hasZero(cv::Size size)
{
    return size.width == 0 || size.height == 0;
}

// 255 at the centre, 127 at the middle of each edge, 0 at the corners.
cv::Mat centreWeights(cv::Size size)
{
    cv::Mat weights(size, CV_8UC1);
    const float hw = float(size.width) * 0.5f;
    const float hh = float(size.height) * 0.5f;
    const float k = float(std::sqrt(2.0f)) * 0.5f;
    const float kx = k / hw;
    const float ky = k / hh;
    for (int y = 0; y < size.height; ++y) {
        uchar* row = weights.ptr<uchar>(y);
        const float dy = (float(y) - hh) * ky;
        for (int x = 0; x < size.width; ++x) {
            const float dx = (float(x) - hw) * kx;
            const int v = int((dx * dx + dy * dy) * 256.0f);
            row[x] = uchar(v <= 255 ? 255 - v : 0);
        }
    }
    return weights;
}

} // namespace

cv::Mat CameraReproject::scaledCameraMatrix(cv::Size size)
{
    outputSize = imageSize;
    if (cameraMatrix.empty())
        return cv::Mat::eye(3, 3, CV_64F);
    cv::Mat k;
    cameraMatrix.convertTo(k, CV_64F);
    if (size == calibrationSize || hasZero(calibrationSize))
        return k;
    const std::optional<FrameMapping> mapping =
        sensorModes.mapping(QSize(calibrationSize.width, calibrationSize.height), QSize(size.width, size.height));
    if (!mapping)
        return k; // not applied (undistorts): the frames pass as they are
    // A calibration pixel u is the frame pixel x with u = s x + o: the frame's
    // matrix is the calibration's with each row r of the mapping undone,
    // (row - o row 2) / s.
    cv::Mat scaled = translateMatrix(k, -mapping->offsetX, -mapping->offsetY);
    return divideProjectionRows(scaled, mapping->scaleX, mapping->scaleY);
}

void CameraReproject::setFrameSize(cv::Size size)
{
    if (size != imageSize) {
        mapsStale = true;
        maskStale = true;
    }
    imageSize = size;
    if (!isCalibrated || hasZero(calibrationSize))
        calibrationSize = size;
}

void CameraReproject::setSensorModes(const SensorModes& modes)
{
    if (modes == sensorModes)
        return;
    sensorModes = modes;
    mapsStale = true;
    maskStale = true;
}

bool CameraReproject::calibrationFits(cv::Size frame) const
{
    if (hasZero(calibrationSize) || frame.width <= 0 || frame.height <= 0)
        return true; // the identity, or no frames yet to judge
    return sensorModes.mapping(QSize(calibrationSize.width, calibrationSize.height), QSize(frame.width, frame.height))
        .has_value();
}

cv::Mat CameraReproject::scaledLegacyPerspective(cv::Size size) const
{
    cv::Mat p = legacyPerspective.clone();
    if (p.rows != 3 || p.cols != 3 || size == calibrationSize || hasZero(calibrationSize))
        return p;
    p.convertTo(p, CV_64F);
    const double sx = double(size.width) / calibrationSize.width;
    const double sy = double(size.height) / calibrationSize.height;
    p.at<double>(0, 2) *= sx;
    p.at<double>(1, 2) *= sy;
    p.at<double>(2, 0) /= sx;
    p.at<double>(2, 1) /= sy;
    return p;
}

void CameraReproject::ComputeUndistortMaps()
{
    if (!mapsStale)
        return;
    const cv::Mat rotation = cv::Mat::eye(3, 3, CV_64F);
    outputSize = imageSize;
    const cv::Mat k = scaledCameraMatrix(imageSize);
    cv::Mat newK = k.clone();
    // A calibration not known to describe these frames leaves them as they are.
    const bool applies = undistorts(imageSize);
    try {
        if (applies && isFisheye) {
            const double balance = distortionFov ? std::clamp(*distortionFov, 0.0, 1.0) : 1.0;
            cv::fisheye::estimateNewCameraMatrixForUndistortRectify(k, distCoeffs, imageSize, rotation, newK, balance,
                                                                    distortionFov ? outputSize : cv::Size(), 1.0);
            cv::fisheye::initUndistortRectifyMap(k, distCoeffs, rotation, newK, outputSize, CV_16SC2, undistortMap1,
                                                 undistortMap2);
        } else {
            if (applies && distortionFov)
                newK = cv::getOptimalNewCameraMatrix(k, distCoeffs, imageSize, std::clamp(*distortionFov, 0.0, 1.0),
                                                     outputSize, nullptr, true);
            if (!isCalibrated)
                distCoeffs = cv::Mat(0, 0, CV_64F);
            cv::initUndistortRectifyMap(k, applies ? distCoeffs : cv::Mat(), rotation, newK, outputSize, CV_16SC2,
                                        undistortMap1, undistortMap2);
        }
    } catch (const cv::Exception& e) {
        qDebug() << "CameraReproject::ComputeUndistortMaps exception" << e.what();
        // No half-built tables: without them frames pass as they are.
        undistortMap1.release();
        undistortMap2.release();
    }
    mapsStale = false;
}

cv::Mat CameraReproject::ComputeUndistortMask()
{
    if (!maskStale)
        return undistortMask;
    ComputeUndistortMaps();
    const cv::Mat weights = centreWeights(imageSize);
    cv::Mat remapped(outputSize, CV_8UC1, cv::Scalar(0));
    try {
        cv::remap(weights, remapped, undistortMap1, undistortMap2, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
        undistortMask = remapped;
    } catch (const cv::Exception& e) {
        qDebug() << "CameraReproject::ComputeUndistortMask cv::remap Exception " << e.what();
        undistortMask = weights;
    }
    maskStale = false;
    return undistortMask;
}

void CameraReproject::remapInto(const cv::Mat& source, const cv::Scalar& border)
{
    setFrameSize(source.size()); // tables of another size would be used otherwise
    ComputeUndistortMaps();
    // A result handed out earlier still shares the buffer: keep its pixels.
    if (outputImage.u && outputImage.u->refcount > 1)
        outputImage = cv::Mat();
    cv::remap(source, outputImage, undistortMap1, undistortMap2, cv::INTER_LINEAR, cv::BORDER_CONSTANT, border);
}

QImage CameraReproject::outputToImage(bool colour) const
{
    QImage image;
    matToQImage(outputImage, image, colour);
    return image;
}

void CameraReproject::UndistortImage(const cv::Mat& source, cv::Mat& destination, const cv::Scalar& border)
{
    if (!undistorts(source.size())) {
        destination = source;
        return;
    }
    try {
        remapInto(source, border);
        destination = outputImage;
    } catch (const cv::Exception& e) {
        qDebug() << "CameraReproject::UndistortImage.1 cv::remap Exception " << e.what();
        destination = source;
    }
}

void CameraReproject::UndistortImage(const cv::Mat& source, QImage& destination, const cv::Scalar& border, bool colour)
{
    if (!undistorts(source.size())) {
        matToQImage(source, destination, colour);
        return;
    }
    try {
        remapInto(source, border);
    } catch (const cv::Exception& e) {
        qDebug() << "CameraReproject::UndistortImage.2 cv::remap Exception " << e.what();
        outputImage = source;
        outputSize = source.size();
    }
    destination = outputToImage(colour);
}

void CameraReproject::UndistortImage(const QImage& source, QImage& destination, const cv::Scalar& border, bool colour,
                                     bool rotate)
{
    // A turned picture is of the turned size.
    const cv::Size frame = rotate ? cv::Size(source.height(), source.width()) : cv::Size(source.width(), source.height());
    if (!undistorts(frame)) {
        destination = source;
        return;
    }
    QSize size;
    UndistortImage(imageToMatrix(source, colour, rotate, size), destination, border, colour);
}

void CameraReproject::UndistortImage(const QImage& source, cv::Mat& destination, const cv::Scalar& border, bool colour,
                                     bool rotate)
{
    QSize size;
    const cv::Mat converted = imageToMatrix(source, colour, rotate, size);
    if (!undistorts(converted.size())) {
        destination = converted;
        return;
    }
    try {
        remapInto(converted, border);
        destination = outputImage;
    } catch (const cv::Exception& e) {
        qDebug() << "UndistortImage.3 cv::remap Exception " << e.what();
        destination = converted;
    }
}
