// The lens side of CameraReproject without a camera: calibration views,
// scaling, remap tables, the weight mask, the error measure and the record.

#include "device/CameraReproject.h"
#include "device/UserDeviceCameraCalibration.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Every tag of the board (ids 42 to 95) with four distinct corners.
QMap<int, std::vector<cv::Point2f>> wholeBoard()
{
    QMap<int, std::vector<cv::Point2f>> tags;
    for (int id = 42; id <= 95; ++id) {
        const float x = float(id) * 10.0f;
        tags.insert(id, {{x, 1.0f}, {x + 1, 2.0f}, {x + 2, 3.0f}, {x + 3, 4.0f}});
    }
    return tags;
}

// Views of a 9 x 6 point grid 30 mm apart, projected through a standard lens
// at the size, with a small fixed jitter so that the error is not zero.
void addProjectedViews(CameraReproject& lens, cv::Size size, int count)
{
    const double f = size.width * 0.8;
    const cv::Mat k = (cv::Mat_<double>(3, 3) << f, 0, size.width / 2.0, 0, f, size.height / 2.0, 0, 0, 1);
    const cv::Mat d = (cv::Mat_<double>(5, 1) << -0.2, 0.05, 0, 0, 0);
    std::vector<cv::Point3f> grid;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 6; ++c)
            grid.emplace_back(30.0f * float(c), 30.0f * float(r), 0.0f);
    for (int v = 0; v < count; ++v) {
        const double a = 2.0 * CV_PI * v / count;
        const cv::Vec3d rotation(0.35 * std::sin(a), 0.35 * std::cos(a), 0.1);
        const cv::Vec3d translation(-75.0 + 20 * std::cos(a), -120.0 + 20 * std::sin(a), 450.0);
        std::vector<cv::Point2f> image;
        cv::projectPoints(grid, rotation, translation, k, d, image);
        for (size_t i = 0; i < image.size(); ++i)
            image[i] += cv::Point2f(float(((i * 7 + size_t(v)) % 5) - 2) * 0.1f, float(((i * 3) % 5) - 2) * 0.1f);
        lens.imagePoints.push_back(image);
        lens.objectPoints.push_back(grid);
    }
}

CameraReproject calibratedStandardLens()
{
    CameraReproject lens;
    lens.calibrationSize = {640, 480};
    lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 500, 2, 320, 0, 510, 240, 0, 0, 1);
    lens.distCoeffs = (cv::Mat_<double>(5, 1) << -0.2, 0.05, 0.001, 0.001, 0);
    lens.isCalibrated = true;
    lens.avgReprojectionError = 0.376f;
    return lens;
}

} // namespace

TEST(LensModel, BoardImageGivesFourViewsOfEveryBoardTag)
{
    CameraReproject lens;
    QMap<int, std::vector<cv::Point2f>> tags = wholeBoard();
    tags.insert(41, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}); // off the board
    tags.insert(96, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    MessageCapture log;
    lens.addCapturedTagView(tags);
    // One line for the capture, not a bare word per stranger.
    EXPECT_EQ(log.messages(), QStringList{u"calibration capture: left out 2 tags not on the board"_s});
    EXPECT_EQ(lens.viewCount, 1);
    ASSERT_EQ(lens.imagePoints.size(), size_t(4));
    ASSERT_EQ(lens.objectPoints.size(), size_t(4));
    for (size_t corner = 0; corner < 4; ++corner) {
        ASSERT_EQ(lens.imagePoints[corner].size(), size_t(54));
        ASSERT_EQ(lens.objectPoints[corner].size(), size_t(54));
        // Id 50 is the ninth tag: row 1, column 2.
        EXPECT_EQ(lens.imagePoints[corner][8], tags.value(50)[corner]);
        EXPECT_EQ(lens.objectPoints[corner][8], cv::Point3f(60, 30, 0));
    }
    lens.resetCaptures();
    EXPECT_EQ(lens.viewCount, 0);
    EXPECT_TRUE(lens.imagePoints.empty());
    EXPECT_TRUE(lens.mapsStale);
}

TEST(LensModel, CameraMatrixFollowsTheModeOnTheSensor)
{
    CameraReproject lens = calibratedStandardLens();
    ASSERT_EQ(lens.calibrationSize, cv::Size(640, 480));
    // A camera says nothing of its modes: the matrix as calibrated, not applied.
    EXPECT_EQ(cv::norm(lens.scaledCameraMatrix({1280, 960}), lens.cameraMatrix, cv::NORM_INF), 0.0);
    EXPECT_FALSE(lens.calibrationFits({1280, 960}));
    EXPECT_TRUE(lens.calibrationFits({640, 480}));

    // Its 640 x 480 and 1280 x 960 modes show the whole 1280 x 960 sensor, an
    // 800 x 600 mode the middle of it pixel for pixel.
    const QRect sensor(0, 0, 1280, 960);
    const QRect middle(240, 180, 800, 600);
    SensorModes modes;
    modes.add({640, 480}, SensorWindow{sensor});
    modes.add({1280, 960}, SensorWindow{sensor});
    modes.add({800, 600}, SensorWindow{middle});
    lens.mapsStale = false;
    lens.setSensorModes(modes);
    EXPECT_TRUE(lens.mapsStale) << "new modes, new tables";
    EXPECT_TRUE(lens.calibrationFits({1280, 960}));
    EXPECT_TRUE(lens.calibrationFits({800, 600}));
    const cv::Mat twice = lens.scaledCameraMatrix({1280, 960});
    for (const auto& [row, column] : {std::pair{0, 0}, {0, 1}, {1, 1}})
        EXPECT_DOUBLE_EQ(twice.at<double>(row, column), 2.0 * lens.cameraMatrix.at<double>(row, column));
    // Pixel centres stay on pixel centres: c' + 0.5 = 2 (c + 0.5).
    for (const auto& [row, column] : {std::pair{0, 2}, {1, 2}})
        EXPECT_DOUBLE_EQ(twice.at<double>(row, column), 2.0 * lens.cameraMatrix.at<double>(row, column) + 0.5);
    EXPECT_DOUBLE_EQ(twice.at<double>(2, 2), 1.0);
    // The middle: twice the focal lengths, the principal point where the
    // sensor's lies in the cut.
    const cv::Mat cut = lens.scaledCameraMatrix({800, 600});
    EXPECT_DOUBLE_EQ(cut.at<double>(0, 0), 2.0 * lens.cameraMatrix.at<double>(0, 0));
    EXPECT_DOUBLE_EQ(cut.at<double>(1, 1), 2.0 * lens.cameraMatrix.at<double>(1, 1));
    const double sensorCx = 2.0 * (lens.cameraMatrix.at<double>(0, 2) + 0.5) - 0.5;
    const double sensorCy = 2.0 * (lens.cameraMatrix.at<double>(1, 2) + 0.5) - 0.5;
    EXPECT_NEAR(cut.at<double>(0, 2), sensorCx - middle.x(), 1e-9);
    EXPECT_NEAR(cut.at<double>(1, 2), sensorCy - middle.y(), 1e-9);

    lens.calibrationSize = {0, 0};
    const cv::Mat unscaled = lens.scaledCameraMatrix({1280, 960});
    EXPECT_EQ(cv::norm(unscaled, lens.cameraMatrix, cv::NORM_INF), 0.0);

    CameraReproject empty;
    EXPECT_EQ(cv::norm(empty.scaledCameraMatrix({640, 480}), cv::Mat::eye(3, 3, CV_64F), cv::NORM_INF), 0.0);
}

TEST(LensModel, UncalibratedMapsLeaveFramesUnchanged)
{
    CameraReproject lens;
    lens.distCoeffs = (cv::Mat_<double>(4, 1) << 1, 2, 3, 4);
    lens.imageSize = {320, 200};
    lens.ComputeUndistortMaps();
    EXPECT_FALSE(lens.mapsStale);
    EXPECT_TRUE(lens.distCoeffs.empty());
    cv::Mat frame(200, 320, CV_8UC3);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::Mat remapped;
    cv::remap(frame, remapped, lens.undistortMap1, lens.undistortMap2, cv::INTER_LINEAR);
    EXPECT_EQ(cv::norm(frame, remapped, cv::NORM_INF), 0.0);

    cv::Mat passed;
    lens.UndistortImage(frame, passed, cv::Scalar(0));
    EXPECT_EQ(passed.data, frame.data);
}

TEST(LensModel, MaskWeighsTheCentre)
{
    CameraReproject lens;
    lens.imageSize = {640, 480};
    const cv::Mat mask = lens.ComputeUndistortMask();
    ASSERT_EQ(mask.size(), cv::Size(640, 480));
    EXPECT_EQ(mask.at<uchar>(240, 320), 255);
    EXPECT_EQ(mask.at<uchar>(0, 0), 0);
    EXPECT_NEAR(mask.at<uchar>(240, 0), 127, 1);
    EXPECT_FALSE(lens.maskStale);
    lens.setDistortionFov(0.5);
    EXPECT_TRUE(lens.maskStale);
    EXPECT_TRUE(lens.mapsStale);
}

TEST(LensModel, LargeImageErrorsCompareAtReferenceWidth)
{
    // The same views, once as a 3264-pixel-wide image and once as a
    // 2592-pixel-wide one: the first error is reported divided by 3264 / 2592.
    CameraReproject wide;
    addProjectedViews(wide, {3264, 2448}, 8);
    CameraReproject reference = wide;
    cv::Mat matrix;
    cv::Mat coefficients;
    ASSERT_TRUE(wide.calibrate({3264, 2448}, matrix, coefficients));
    cv::Mat m2;
    cv::Mat c2;
    ASSERT_TRUE(reference.calibrate({2592, 2448}, m2, c2));
    ASSERT_GT(reference.avgReprojectionError, 0.01f);
    EXPECT_NEAR(wide.avgReprojectionError * (3264.0 / 2592.0), reference.avgReprojectionError,
                0.01 * reference.avgReprojectionError);
}

TEST(LensModel, UndistortedSizeIsTheSourceSize)
{
    EXPECT_EQ(CameraReproject::UndistortedImageSize({1280, 720}), QSize(1280, 720));
}

TEST(LensModel, CopiesShareNoMatrix)
{
    CameraReproject lens = calibratedStandardLens();
    lens.imageSize = {640, 480};
    lens.ComputeUndistortMaps();
    const CameraReproject copy = lens;
    EXPECT_NE(copy.cameraMatrix.data, lens.cameraMatrix.data);
    EXPECT_NE(copy.distCoeffs.data, lens.distCoeffs.data);
    EXPECT_NE(copy.undistortMap1.data, lens.undistortMap1.data);
    EXPECT_EQ(cv::norm(copy.cameraMatrix, lens.cameraMatrix, cv::NORM_INF), 0.0);
    lens.cameraMatrix.at<double>(0, 0) = 1.0;
    EXPECT_EQ(copy.cameraMatrix.at<double>(0, 0), 500.0);
}

TEST(LensModel, ExportedCalibrationReadsBackValid)
{
    const CameraReproject lens = calibratedStandardLens();
    UserDeviceCameraCalibration record;
    lens.exportCalibration(&record);
    lens.exportCalibration(nullptr);
    EXPECT_TRUE(record.name.startsWith(QStringLiteral("standard_0.38_")));
    EXPECT_EQ(record.name.size(), QStringLiteral("standard_0.38_yyyy-MM-dd_HH-mm").size());

    QJsonObject object;
    ASSERT_TRUE(writeLensCalibrationJson(record, object));
    UserDeviceCameraCalibration read;
    ASSERT_TRUE(readLensCalibrationJson(read, object));
    EXPECT_TRUE(read.valid);
    EXPECT_EQ(read.width, 640);
    EXPECT_EQ(read.height, 480);
    EXPECT_EQ(read.cameraMatrix, (QList<double>{500, 0, 0, 2, 510, 0, 320, 240, 1}));
    EXPECT_EQ(read.distortion.size(), 5);
    EXPECT_FALSE(read.fisheye);

    CameraReproject loaded;
    loaded.setCalibration(&read);
    EXPECT_TRUE(loaded.isCalibrated);
    EXPECT_EQ(cv::norm(loaded.cameraMatrix, lens.cameraMatrix, cv::NORM_INF), 0.0);
}

TEST(LensModel, PerspectiveAtTheCalibrationSizeIsStoredUnchanged)
{
    const cv::Mat h = (cv::Mat_<double>(3, 3) << 1, 2, 3, 4, 5, 6, 7, 8, 9);
    for (const cv::Size calibration : {cv::Size(640, 480), cv::Size(0, 480), cv::Size(640, 0)}) {
        CameraReproject lens;
        lens.calibrationSize = calibration;
        const QList<double> stored = lens.setPerspective(h, {640, 480});
        EXPECT_EQ(cv::norm(lens.legacyPerspective, h, cv::NORM_INF), 0.0);
        EXPECT_EQ(stored, (QList<double>{1, 4, 7, 2, 5, 8, 3, 6, 9}));
    }
    CameraReproject lens;
    QJsonObject legacy;
    lens.writeInversePerspective(legacy, h, {640, 480});
    EXPECT_EQ(legacy.value(QStringLiteral("inversePerspective")).toArray(), (QJsonArray{1, 4, 7, 2, 5, 8, 3, 6, 9}));
}

TEST(LensModel, LegacyPerspectiveScalesBackToTheFrame)
{
    // Made on frames twice the calibration size, stored at the calibration
    // size, and given back for those frames unchanged.
    const cv::Mat h = (cv::Mat_<double>(3, 3) << 1.1, 0.2, 30, 0.1, 0.9, 40, 0.001, 0.002, 1);
    CameraReproject lens;
    lens.calibrationSize = {640, 480};
    lens.setPerspective(h, {1280, 960});
    EXPECT_DOUBLE_EQ(lens.legacyPerspective.at<double>(0, 2), 15.0);
    EXPECT_DOUBLE_EQ(lens.legacyPerspective.at<double>(2, 1), 0.004);
    EXPECT_LT(cv::norm(lens.scaledLegacyPerspective({1280, 960}), h, cv::NORM_INF), 1e-12);
    EXPECT_EQ(cv::norm(lens.scaledLegacyPerspective({640, 480}), lens.legacyPerspective, cv::NORM_INF), 0.0);
}
