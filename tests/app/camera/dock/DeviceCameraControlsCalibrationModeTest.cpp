// A lens calibration made at one camera mode and used at others: applied to
// the same picture at another resolution, left off a mode of another aspect
// ratio (a 4:3 mode cut from the middle of a 16:9 sensor), with the panel
// saying why. Frames are rendered through each mode's own lens.
#include "CameraPanelRig.h"

#include "SyntheticBoardCamera.h"
#include "SyntheticTruthRecords.h"

#include "device/CameraReproject.h"

#include <opencv2/calib3d.hpp>

#include <gtest/gtest.h>

namespace {

// A 16:9 sensor's lens as calibrated at 1280 x 720.
SyntheticLens madeLens()
{
    SyntheticLens lens;
    lens.size = cv::Size(1280, 720);
    lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 900, 0, 642, 0, 903, 358, 0, 0, 1);
    lens.coefficients = (cv::Mat_<double>(5, 1) << -0.28, 0.09, 0.001, -0.0005, 0.0);
    return lens;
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

TEST_F(CameraPanelCalibrationModeTest, ACalibrationIsAppliedOnlyAtModesOfItsAspectRatio)
{
    const SyntheticLens made = madeLens();
    const struct {
        const char* name;
        QSize size;
        double scale;
        cv::Point2d cut;
        QString notApplied;
    } cases[] = {
        {"the same picture at 1920 x 1080", {1920, 1080}, 1.5, {0, 0}, {}},
        {"a 960 x 720 mode cut from the middle", {960, 720}, 1.0, {160, 0},
         QStringLiteral("This calibration was made at 1280 \u00d7 720 (16:9). Calibrate the lens again for 960 \u00d7 720.")},
        {"a 640 x 480 mode cut and scaled", {640, 480}, 2.0 / 3.0, {160, 0},
         QStringLiteral("This calibration was made at 1280 \u00d7 720 (16:9). Calibrate the lens again for 640 \u00d7 480.")},
    };
    FakeCaptureBackend::Camera modes = FakeCaptureBackend::camera(QStringLiteral("usb-modes"), QStringLiteral("Mode Cam"));
    modes.formats = {{QStringLiteral("NV12"), {{QSize(1920, 1080), {{1, 10}}}, {QSize(960, 720), {{1, 10}}},
                                               {QSize(640, 480), {{1, 10}}}}}};
    usb.backend->plug(modes);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = std::make_shared<UserDeviceCamera>();
        record->setCameraType(CameraUsb);
        record->setMountType(MountOverhead);
        record->setDisplayName(QStringLiteral("Mode camera %1").arg(++n));
        record->setGUID(QStringLiteral("modeguid%1").arg(n));
        record->setLastCamera(QStringLiteral("usb-modes"), QStringLiteral("Mode Cam"));
        record->setCaptureResolution(c.size);
        record->addCalibration(lensCalibrationRecord(made, QStringLiteral("Made at 720p")));
        record->setSelectedCalibrationName(QStringLiteral("Made at 720p"));
        device.Cameras.append(record);
        DeviceCameraControls& panel = addPanel(record);
        ASSERT_TRUE(waitConnected(panel));
        Vision::StreamPlayer& player = *panel.streamPlayer();
        ASSERT_EQ(player.connectedResolution(), c.size);

        const SyntheticLens truth = modeLens(made, cv::Size(c.size.width(), c.size.height()), c.scale, c.cut);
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
