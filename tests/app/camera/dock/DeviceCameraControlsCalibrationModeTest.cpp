// A lens calibration made at one camera mode and used at others: taken to a
// mode the camera says it scales or cuts from the calibration's (the whole
// picture at another resolution, a 4:3 mode cut from the middle of a 16:9
// sensor), left off one the camera says nothing of, or one that shows more of
// the sensor than the calibration saw, with the panel saying why. Frames are
// rendered through each mode's own lens.
#include "CameraPanelRig.h"

#include "SyntheticBoardCamera.h"
#include "SyntheticTruthRecords.h"

#include "device/CameraReproject.h"

#include <opencv2/calib3d.hpp>

#include <gtest/gtest.h>

namespace {

// A 16:9 sensor of 1920 x 1080 pixels and its lens.
SyntheticLens sensorLens()
{
    SyntheticLens lens;
    lens.size = cv::Size(1920, 1080);
    lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 1350, 0, 963, 0, 1354.5, 537, 0, 0, 1);
    lens.coefficients = (cv::Mat_<double>(5, 1) << -0.28, 0.09, 0.001, -0.0005, 0.0);
    return lens;
}

SyntheticLens lensOf(QSize size, const QRect& crop)
{
    return sensorModeLens(sensorLens(), crop, cv::Size(size.width(), size.height()));
}

// The farthest, over a grid of the frame's pixels, that the model's
// undistortion puts a pixel from where the mode's true lens puts it (the
// undistorted rays, in the true lens's pixels).
double largestStray(CameraReproject& model, const SyntheticLens& truth)
{
    std::vector<cv::Point2f> pixels;
    for (int y = 0; y <= 8; ++y)
        for (int x = 0; x <= 8; ++x)
            pixels.emplace_back(float(truth.size.width - 1) * x / 8.0f, float(truth.size.height - 1) * y / 8.0f);
    std::vector<cv::Point2f> modelled;
    std::vector<cv::Point2f> truePoints;
    cv::undistortPoints(pixels, modelled, model.scaledCameraMatrix(truth.size), model.distCoeffs, cv::noArray(),
                        truth.cameraMatrix);
    cv::undistortPoints(pixels, truePoints, truth.cameraMatrix, truth.coefficients, cv::noArray(), truth.cameraMatrix);
    double most = 0.0;
    for (size_t i = 0; i < pixels.size(); ++i)
        most = std::max(most, double(cv::norm(modelled[i] - truePoints[i])));
    return most;
}

class CameraPanelCalibrationModeTest : public CameraPanelRig
{
};

} // namespace

TEST_F(CameraPanelCalibrationModeTest, ACalibrationIsAppliedOnlyAtModesTheCameraPlaces)
{
    const QSize madeSize(1280, 720);
    const QRect wholeSensor(0, 0, 1920, 1080);
    const QRect middle(320, 180, 1280, 720);
    const QString toFullHd =
        QStringLiteral("This calibration was made at 1280 \u00d7 720. Calibrate the lens again for 1920 \u00d7 1080.");
    const struct {
        const char* name;
        QRect madeCrop; // the part of the sensor the calibration's 1280 x 720 mode shows
        QSize size;
        QRect crop;
        bool reports; // the camera says where its modes lie on the sensor
        QString notApplied;
    } cases[] = {
        {"the same picture at 1920 x 1080", wholeSensor, {1920, 1080}, wholeSensor, true, {}},
        {"a 960 x 720 mode cut from the middle", wholeSensor, {960, 720}, {240, 0, 1440, 1080}, true, {}},
        {"a 640 x 480 mode cut and scaled", wholeSensor, {640, 480}, {240, 0, 1440, 1080}, true, {}},
        {"the whole sensor, calibrated on its middle", middle, {1920, 1080}, wholeSensor, true, toFullHd},
        {"the same picture at 1920 x 1080, the camera saying nothing", wholeSensor, {1920, 1080}, wholeSensor, false,
         toFullHd},
        {"a 960 x 720 mode the camera says nothing of", wholeSensor, {960, 720}, {240, 0, 1440, 1080}, false,
         QStringLiteral("This calibration was made at 1280 \u00d7 720. Calibrate the lens again for 960 \u00d7 720.")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect& madeCrop = c.madeCrop;
        const QString id = QStringLiteral("usb-modes-%1").arg(++n);
        FakeCaptureBackend::Camera modes = FakeCaptureBackend::camera(id, QStringLiteral("Mode Cam"));
        CaptureFormatSizes::Size madeMode{madeSize, {{1, 10}}, std::nullopt};
        CaptureFormatSizes::Size usedMode{c.size, {{1, 10}}, std::nullopt};
        if (c.reports) {
            madeMode.window = SensorWindow{madeCrop};
            usedMode.window = SensorWindow{c.crop};
        }
        modes.formats = {{QStringLiteral("NV12"), {madeMode, usedMode}}};
        usb.backend->plug(modes);
        const SyntheticLens made = lensOf(madeSize, madeCrop);
        auto record = std::make_shared<UserDeviceCamera>();
        record->setCameraType(CameraUsb);
        record->setMountType(MountOverhead);
        record->setDisplayName(QStringLiteral("Mode camera %1").arg(n));
        record->setGUID(QStringLiteral("modeguid%1").arg(n));
        record->setLastCamera(id, QStringLiteral("Mode Cam"));
        record->setCaptureResolution(c.size);
        record->addCalibration(lensCalibrationRecord(made, QStringLiteral("Made at 720p")));
        record->setSelectedCalibrationName(QStringLiteral("Made at 720p"));
        device.Cameras.append(record);
        DeviceCameraControls& panel = addPanel(record);
        ASSERT_TRUE(waitConnected(panel));
        Vision::StreamPlayer& player = *panel.streamPlayer();
        ASSERT_EQ(player.connectedResolution(), c.size);

        const SyntheticLens truth = lensOf(c.size, c.crop);
        const SyntheticBoardCamera camera(truth);
        const cv::Mat frame = camera.render(camera.poseAt({truth.size.width / 2.0, truth.size.height / 2.0}, 500,
                                                          {0.3, -0.2, 0.1}));
        CameraReproject& lens = player.lensModel();
        cv::Mat undistorted;
        lens.UndistortImage(frame, undistorted, cv::Scalar(0));
        const bool applied = c.notApplied.isEmpty();
        EXPECT_EQ(player.isCalibrated(), applied);
        EXPECT_EQ(player.calibrationModeText(), c.notApplied);
        EXPECT_EQ(panel.calibrationIndicator()->isChecked(), !applied);
        EXPECT_EQ(panel.calibrationIndicator()->toolTip(), applied ? QStringLiteral("Calibrated") : c.notApplied);
        if (applied) {
            EXPECT_LE(largestStray(lens, truth), 0.1);
            EXPECT_GT(cv::norm(undistorted, frame, cv::NORM_INF), 0.0) << "undistorted";
        } else {
            EXPECT_EQ(cv::norm(undistorted, frame, cv::NORM_INF), 0.0) << "shown as it came";
            EXPECT_TRUE(panel.statusSummaryText().contains(c.notApplied)) << panel.statusSummaryText().toStdString();
        }
    }
}
