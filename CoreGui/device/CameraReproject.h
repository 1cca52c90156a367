#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include "device/LensAcceptance.h"
#include "device/SensorModes.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

class CalibrationPoses;
class QImage;
class QJsonObject;
struct UserDeviceCamera;
struct UserDeviceCameraAlignment;
struct UserDeviceCameraCalibration;

// The plain data of a lens model, copied member by member; CameraReproject
// turns such copies deep.
struct CameraReprojectData {
    cv::Size calibrationSize; // image size the camera matrix refers to
    cv::Mat cameraMatrix;     // 3 x 3, double
    cv::Mat distCoeffs;       // n x 1, double: 4 (fisheye) or up to 14
    std::optional<double> distortionFov; // alpha (standard) or balance (fisheye) of the remap, 0..1
    bool isFisheye = false;
    bool isCalibrated = false;
    bool mapsStale = true;    // the remap tables must be rebuilt
    cv::Mat legacyPerspective; // older settings' inverse perspective at the calibration size
    bool hasLegacyPerspective = false;

    // The captured calibration views: image points and their board points, pairwise.
    std::vector<std::vector<cv::Point2f>> imagePoints;
    std::vector<std::vector<cv::Point3f>> objectPoints;
    QList<int> commitIndices; // earlier committed view counts
    int committedIndex = 0;   // image views at the last commit
    int viewCount = 0;        // board images taken into the views
    float avgReprojectionError = 0.0f;
    float lastViewError = 0.0f; // of the newest view; rejectedViewError when it was dropped
    LensRefusal refusal = LensRefusal::None; // why the last calibration was not kept
    // RMS error (pixels, at the reference width) in predicting each capture
    // from a fit to the others; 0 until measured (heldOutCaptureError).
    float heldOutError = 0.0f;
    int calibrationFlags = 0x20000; // cv::CALIB_USE_LU

    cv::Size imageSize;  // size of the frames being undistorted
    SensorModes sensorModes; // where the camera's modes lie on its sensor, as far as it says
    cv::Size outputSize; // size of the undistorted frames
    cv::Mat undistortMap1; // CV_16SC2
    cv::Mat undistortMap2;
    cv::Mat outputImage;   // remap buffer, reused while nobody else holds it
    bool maskStale = true;
    cv::Mat undistortMask; // 8-bit weights in undistorted space
};

// The lens model of a camera stream: the calibration that undistorts its
// frames, and the alignment that maps them onto the workspace. A plain value;
// copies are deep (every matrix cloned), so the calibration runs of the
// wizard on copies never share buffers with the stream's model. One thread at
// a time uses an instance.
class CameraReproject : public CameraReprojectData
{
public:
    static constexpr float rejectedViewError = 8888.0f;
    static constexpr float failedRunError = 9999.0f;
    // One board capture gives this many views, one per tag corner.
    static constexpr int viewsPerCapture = 4;

    CameraReproject() = default;
    CameraReproject(const CameraReproject& other);
    CameraReproject& operator=(const CameraReproject& other);
    CameraReproject(CameraReproject&&) = default;
    CameraReproject& operator=(CameraReproject&&) = default;

    // Copies a stored calibration into the model. Nothing happens for none. A
    // camera matrix of other than 9 values, or fewer than 4 distortion
    // coefficients, clears isCalibrated and keeps the old matrix.
    void setCalibration(const UserDeviceCameraCalibration* calibration);
    // The first valid lens calibration of the camera; nothing for none.
    void loadFirstValidCalibration(const UserDeviceCamera* camera);
    // Fills the record from the model; its name, when empty, becomes the
    // default one. Nothing for none.
    void exportCalibration(UserDeviceCameraCalibration* calibration) const;

    // The frames to undistort, and the calibration, are of this size.
    void setImageSize(cv::Size size);
    // Frames of this size come from the camera; a loaded calibration keeps
    // the size it was made at (without one, the frames' size stands in).
    void setFrameSize(cv::Size size);
    // The camera's modes as its capture back end reports them; a change
    // marks the remap tables and the mask stale.
    void setSensorModes(const SensorModes& modes);
    // Whether the calibration describes frames of this size: its own size, a
    // mode whose place on the sensor is known against it
    // (SensorModes::mapping), or no known calibration size (the identity);
    // true for frames of no size (none has come yet).
    bool calibrationFits(cv::Size frame) const;
    // Frames of this size are undistorted: calibrated, and the calibration fits.
    bool undistorts(cv::Size frame) const { return isCalibrated && calibrationFits(frame); }
    // A changed value marks the remap tables and the mask stale.
    void setDistortionFov(std::optional<double> fov);

    // Calibration views. One board image (tag id -> its 4 corners, detector
    // order) gives four views, one per corner index.
    void addCapturedTagView(const QMap<int, std::vector<cv::Point2f>>& detections);
    void resetCaptures();
    void commitSamples();
    // Back to the mark before the last commit; with dropViews the views
    // added since go too. The captured-view count is the caller's.
    void rollbackSamples(bool dropViews);
    // Calibrates from the views at imageSize; isCalibrated tells the outcome
    // and refusal why a fit was not kept: a failed run, captures that do not
    // pin the lens down (CalibrationPoses) or a lens that cannot exist
    // (judgeLensModel).
    void calibrateCapturedViews();
    // One run over all views, filling the matrices (and the board rotation
    // of each view when asked); rejects the newest view as an outlier
    // (removed, rejectedViewError) when its error is over three times the
    // others' mean. False when the run failed or rejected a view.
    bool calibrate(cv::Size size, cv::Mat& matrix, cv::Mat& coefficients, std::vector<cv::Mat>* rotations = nullptr);
    // Keeps the run's matrices as the calibration (isCalibrated, maps stale)
    // when the captures' poses from its rotations and the lens it describes
    // pass; otherwise sets refusal and clears isCalibrated.
    bool acceptFit(const std::vector<cv::Mat>& rotations);
    // The captures' poses from the rotations a run gave for the views.
    CalibrationPoses capturePoses(const std::vector<cv::Mat>& rotations) const;
    // The captures' poses as a standard fit of the views at imageSize finds
    // them (none when even that fails): what the wizard shows while capturing.
    CalibrationPoses measuredPoses() const;

    // The camera matrix for frames of the given size (identity when unset):
    // through the mapping of the frame's pixels onto the calibration's
    // (SensorModes::mapping), each axis scaled and shifted, pixel centres kept
    // on pixel centres; the calibration's own where no mapping is known.
    cv::Mat scaledCameraMatrix(cv::Size size);
    cv::Mat scaledLegacyPerspective(cv::Size size) const;
    void ComputeUndistortMaps();
    // Weights 255 at the centre down to 0 at the corners, undistorted.
    cv::Mat ComputeUndistortMask();

    // Undistorts frames (passes them through when not calibrated, or when the
    // calibration does not fit their size: undistorts). A matrix
    // result is never changed afterwards: a later call writes into a new
    // buffer while an earlier result is still held.
    void UndistortImage(const cv::Mat& source, cv::Mat& destination, const cv::Scalar& border);
    void UndistortImage(const cv::Mat& source, QImage& destination, const cv::Scalar& border, bool colour);
    void UndistortImage(const QImage& source, QImage& destination, const cv::Scalar& border, bool colour, bool rotate);
    void UndistortImage(const QImage& source, cv::Mat& destination, const cv::Scalar& border, bool colour, bool rotate);
    static QSize UndistortedImageSize(QSize size) { return size; }

    // The alignment for the current material height (currentCameraZOffset),
    // blended between the stored alignments around it, for frames of
    // imageSize of a camera whose modes are `modes`. projection starts as the
    // identity and dpm as 0; false when no alignment applies, or one to blend
    // is not known to describe the frames (SensorModes::mapping) or has no size.
    static bool InterpolateAlignment(const QList<std::shared_ptr<UserDeviceCameraAlignment>>& alignments,
                                     cv::Size imageSize, const SensorModes& modes, cv::Mat& projection, double& dpm);
    // The same for a head camera's scan: dpm and tileGrid start at 0,
    // headOffset as given.
    static bool InterpolateHeadgrid(const QList<std::shared_ptr<UserDeviceCameraAlignment>>& alignments,
                                    cv::Size imageSize, const SensorModes& modes, QPointF& headOffset,
                                    QPointF& tileGrid, double& dpm);
    // a + (b - a) * t of the two projections taken to frames of imageSize,
    // and of their DPMs. An alignment without 9 projection numbers, or one not
    // known to describe the frames, leaves the outputs (a debug line says so)
    // and gives false.
    static bool InterpolateAlignmentProjection(const UserDeviceCameraAlignment& a, const UserDeviceCameraAlignment& b,
                                               double t, cv::Size imageSize, const SensorModes& modes,
                                               cv::Mat& projection, double& dpm);

    // Keeps an older settings file's perspective, made on frames of
    // frameSize, rescaled to the calibration size, and gives its 9 numbers
    // column by column.
    QList<double> setPerspective(const cv::Mat& perspective, cv::Size frameSize);
    // The same, written as "inversePerspective" of an older-format settings object.
    void writeInversePerspective(QJsonObject& object, const cv::Mat& perspective, cv::Size frameSize);

private:
    void cloneMatrices();
    // The remap into a buffer nobody else holds.
    void remapInto(const cv::Mat& source, const cv::Scalar& border);
    QImage outputToImage(bool colour) const;
};

// One OpenCV calibration (fisheye or standard) from identity and zero
// coefficients; false for an exception (error 9999) or a matrix holding NaN
// or infinity. perViewErrors and error are the RMS reprojection errors; the
// views' board rotations when asked. Logs its figures.
bool runLensCalibration(bool fisheye, int flags, const std::vector<std::vector<cv::Point2f>>& imagePoints,
                        cv::Size size, const std::vector<std::vector<cv::Point3f>>& objectPoints, cv::Mat& matrix,
                        cv::Mat& coefficients, std::vector<float>& perViewErrors, double& error,
                        std::vector<cv::Mat>* boardRotations = nullptr);
// The OpenCV call alone, silent; throws what OpenCV throws. False for a
// matrix holding NaN or infinity.
bool solveLensCalibration(bool fisheye, int flags, const std::vector<std::vector<cv::Point2f>>& imagePoints,
                          cv::Size size, const std::vector<std::vector<cv::Point3f>>& objectPoints, cv::Mat& matrix,
                          cv::Mat& coefficients, std::vector<cv::Mat>& rotations, std::vector<cv::Mat>& translations,
                          double& rms);
// Errors of pictures wider than 2592 pixels scaled as if taken that wide.
double errorAtReferenceWidth(double error, cv::Size size);
// RMS distance between the image points and the projected object points;
// 9999 when projecting fails.
double computeReprojectionErrors(bool fisheye, const std::vector<std::vector<cv::Point3f>>& objectPoints,
                                 const std::vector<std::vector<cv::Point2f>>& imagePoints,
                                 const std::vector<cv::Mat>& rotations, const std::vector<cv::Mat>& translations,
                                 const cv::Mat& matrix, const cv::Mat& coefficients, std::vector<float>& perViewErrors);
