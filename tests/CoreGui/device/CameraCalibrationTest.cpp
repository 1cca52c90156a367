#include "device/CameraReproject.h"
#include "base/GuardedMap.h"
#include "device/UserDeviceCameraCalibration.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

UserDeviceCameraCalibration calibration(int matrixValues, int distortionValues, bool fisheye)
{
    UserDeviceCameraCalibration c;
    c.width = 1920;
    c.height = 1080;
    c.valid = true;
    c.fisheye = fisheye;
    for (int k = 0; k < matrixValues; ++k)
        c.cameraMatrix << k + 1;
    for (int k = 0; k < distortionValues; ++k)
        c.distortion << 0.1 * (k + 1);
    c.distortionFov = 0.5;
    return c;
}

} // namespace

TEST(CameraCalibration, LoadsMatrixColumnByColumn)
{
    CameraReproject lens;
    lens.mapsStale = false;
    const UserDeviceCameraCalibration c = calibration(9, 5, false);
    lens.setCalibration(&c);
    EXPECT_TRUE(lens.isCalibrated);
    EXPECT_TRUE(lens.mapsStale);
    EXPECT_EQ(lens.calibrationSize, cv::Size(1920, 1080));
    ASSERT_EQ(lens.cameraMatrix.rows, 3);
    EXPECT_EQ(lens.cameraMatrix.at<double>(0, 0), 1);
    EXPECT_EQ(lens.cameraMatrix.at<double>(1, 0), 2); // element 1: row 1, column 0
    EXPECT_EQ(lens.cameraMatrix.at<double>(0, 1), 4);
    EXPECT_EQ(lens.cameraMatrix.at<double>(2, 2), 9);
    EXPECT_EQ(lens.distCoeffs.rows, 5);
    EXPECT_EQ(lens.distCoeffs.cols, 1);
    EXPECT_EQ(lens.distortionFov, 0.5);

    lens.setCalibration(nullptr); // nothing happens
    EXPECT_TRUE(lens.isCalibrated);
}

TEST(CameraCalibration, BadCountsClearValidityAndKeepOldMatrices)
{
    struct Case { int matrix, distortion; bool fisheye; bool valid; int coefficients; double firstMatrix; };
    const Case cases[] = {
        {8, 5, false, false, 5, 100},   // old matrix stays
        {9, 16, false, true, 14, 1},    // at most 14 for the standard model
        {9, 5, true, true, 4, 1},       // 4 for the fisheye model
        {9, 3, false, false, 2, 1},     // too few: old coefficients stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matrix * 100 + c.distortion);
        CameraReproject lens;
        lens.cameraMatrix = cv::Mat::eye(3, 3, CV_64F) * 100;
        lens.distCoeffs = cv::Mat::zeros(2, 1, CV_64F);
        const UserDeviceCameraCalibration record = calibration(c.matrix, c.distortion, c.fisheye);
        lens.setCalibration(&record);
        EXPECT_EQ(lens.isCalibrated, c.valid);
        EXPECT_EQ(lens.distCoeffs.rows, c.coefficients);
        EXPECT_EQ(lens.cameraMatrix.at<double>(0, 0), c.firstMatrix);
        EXPECT_EQ(lens.isFisheye, c.fisheye);
    }
}

TEST(CameraCalibration, TagStateSetOnlyForKnownIdsUnderLock)
{
    struct Tag { int state = 0; };
    GuardedMap<int, Tag> tags;
    tags.map[3] = {};
    tags.map[7] = {};
    setGuardedMapValue(tags, 7, 2);
    setGuardedMapValue(tags, 5, 1);
    EXPECT_EQ(tags.map.size(), 2u);
    EXPECT_EQ(tags.map[7].state, 2);
    EXPECT_EQ(tags.map[3].state, 0);

    // The setter waits for the table's mutex.
    tags.mutex.lock();
    QThread* writer = QThread::create([&] { setGuardedMapValue(tags, 3, 1); });
    writer->start();
    EXPECT_FALSE(writer->wait(50));
    EXPECT_EQ(tags.map[3].state, 0);
    tags.mutex.unlock();
    EXPECT_TRUE(writer->wait(5000));
    delete writer;
    EXPECT_EQ(tags.map[3].state, 1);
}

// An older file's perspective, made on frames of one size, is kept at the
// calibration size.
TEST(CameraCalibration, LegacyPerspectiveKeptAtTheCalibrationSize)
{
    const cv::Mat perspective = (cv::Mat_<double>(3, 3) << 1, 0.1, 40, 0.2, 1, 60, 0.001, 0.002, 1);
    const QList<double> stored{1, 0.2, 0.001, 0.1, 1, 0.002, 40, 60, 1};
    CameraReproject lens;
    EXPECT_EQ(lens.setPerspective(perspective, {1280, 720}), stored); // no calibration size yet
    EXPECT_TRUE(lens.hasLegacyPerspective);
    lens.calibrationSize = {1280, 720};
    EXPECT_EQ(lens.setPerspective(perspective, {1280, 720}), stored);
    lens.calibrationSize = {640, 360};
    EXPECT_EQ(lens.setPerspective(perspective, {1280, 720}), (QList<double>{1, 0.2, 0.002, 0.1, 1, 0.004, 20, 30, 1}));
    EXPECT_EQ(lens.legacyPerspective.at<double>(0, 2), 20);
}
