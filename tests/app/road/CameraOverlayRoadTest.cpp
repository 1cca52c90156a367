// The Corvane program under Xvfb with a 400 x 300 mm machine current whose
// one network camera, on a fake MJPEG camera at 127.0.0.1, looks down on a
// bed of numbered squares, its lens calibration and alignment made from the
// scene's truth: Alt+C places the camera picture under the design and
// File > Save Background Capture (by a shortcut from "hotkeys.json") writes it.
#include "OneMachinePrefs.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"

#include "AccessibleProgramRun.h"
#include "FakeMjpegCamera.h"
#include "MatPictures.h"
#include "SyntheticCameraScene.h"
#include "SyntheticTruthRecords.h"
#include "TestFiles.h"
#include "app/camera/overlay/OverlayRecords.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

using namespace Qt::StringLiterals;

namespace {

constexpr int kOverlayRoadTimeoutMs = 90000;
const cv::Size2d bedMm(400, 300);

class CameraOverlayRoad : public ::testing::Test, protected AccessibleProgramRun
{
protected:
    CameraOverlayRoad() : AccessibleProgramRun(kOverlayRoadTimeoutMs) {}

    void SetUp() override
    {
        ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";
        const double s = scene.pixelsPerMm();
        scene.bed().setTo(cv::Scalar(200));
        int number = 0;
        for (double y = 5; y + 30 < bedMm.height; y += 40) {
            for (double x = 5; x + 30 < bedMm.width; x += 40) {
                const cv::Point corner(int(x * s), int(y * s));
                cv::rectangle(scene.bed(), cv::Rect(corner, cv::Size(int(30 * s), int(30 * s))), cv::Scalar(60),
                              cv::FILLED);
                cv::putText(scene.bed(), std::to_string(++number), corner + cv::Point(int(4 * s), int(22 * s)),
                            cv::FONT_HERSHEY_SIMPLEX, 5.0, cv::Scalar(220), 12);
            }
        }
        scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
        FakeMjpegCamera::Stream stream;
        stream.picture = jpegOfMat(scene.render(), 90);
        stream.size = QSize(scene.lens().size.width, scene.lens().size.height);
        network.setStream("/video", stream);
        writeSettings();
    }

    // The camera record a perfect calibration and alignment would leave.
    QJsonObject cameraJson() const
    {
        const SyntheticLens& lens = scene.lens();
        UserDeviceCamera record;
        record.setCameraType(CameraHttp);
        record.setMountType(MountOverhead);
        record.setDisplayName(u"Bed Camera"_s);
        record.setGUID(u"netcam-overlay"_s);
        record.json.insert(u"CameraURL"_s, network.url("/video"));
        record.addCalibration(lensCalibrationRecord(lens, u"Truth"_s));
        record.setSelectedCalibrationName(u"Truth"_s);
        const cv::Matx33d projection =
            truthProjection(scene, [&](cv::Point2d bed) { return cv::Point2d(bed.x, bedMm.height - bed.y); });
        record.ImageAlignments = {alignmentRecord(projection, scene.pixelsPerMmAtCentre() * 1000.0, lens.size)};
        record.setSelectedAlignmentName(record.ImageAlignments.first()->AlignmentName);
        record.json.insert(u"OverlayInclude"_s, true);
        QJsonObject object;
        writeCameraSettingsJson(record, object);
        object.insert(u"OverlayInclude"_s, true);
        return object;
    }

    void writeSettings()
    {
        const QJsonObject device{{"Name", "GRBL"},
                                 {"DisplayName", "Shop laser"},
                                 {"Type", "Serial"},
                                 {"GUID", "grbl-overlay"},
                                 {"Width", bedMm.width},
                                 {"Height", bedMm.height},
                                 {"Settings", QJsonObject{{"Cameras", QJsonArray{cameraJson()}}}}};
        writeOneMachinePrefs(home.filePath("settings"), device);
        // The File menu's command by a shortcut of the user's own: the menu's
        // popup is not on the accessibility bus.
        writeTestFile(home.filePath("settings/hotkeys.json"), R"({"actionSave_Background_Capture": "Ctrl+Alt+9"})");
    }


    SyntheticCameraScene scene{SyntheticLens::standard(), bedMm};
    FakeMjpegCamera network;
};

} // namespace

TEST_F(CameraOverlayRoad, AltCPlacesTheCameraPictureAndSaveBackgroundCaptureWritesIt)
{
    for (const char* tool : {"xdotool", "xwininfo", "dbus-daemon"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed: run scripts/install-deps";
    ASSERT_FALSE(widgets.address().isEmpty()) << "the session bus did not start";
    ASSERT_TRUE(startProgram());
    const QString main = windowNamed("^<untitled>");
    ASSERT_FALSE(main.isEmpty()) << windowTree().toStdString();

    // Alt+C until the camera has connected (before, the dock says no camera is ready).
    QString saveDialog;
    for (int attempt = 0; attempt < 20 && saveDialog.isEmpty(); ++attempt) {
        ASSERT_TRUE(press(windowNamed("^<untitled>"), "alt+c"));
        const QString warning = windowNamedWithin("^No Available Cameras", 1500);
        if (!warning.isEmpty()) {
            press(warning, "Return");
            ASSERT_TRUE(gone("^No Available Cameras"));
            continue;
        }
        // Save Background Capture is offered once the picture is on the canvas.
        for (int wait = 0; wait < 5 && saveDialog.isEmpty(); ++wait) {
            press(windowNamed("^<untitled>"), "ctrl+alt+9");
            saveDialog = windowNamedWithin("^Save bitmap", 1500);
        }
    }
    ASSERT_FALSE(saveDialog.isEmpty()) << windowTree().toStdString();
    const QString target = home.filePath("overlay.png");
    xdo({"windowfocus", "--sync", saveDialog, "type", "--delay", "5", target});
    ASSERT_TRUE(press(saveDialog, "Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(target); }, 15000)) << windowTree().toStdString();
    QTest::qWait(300);
    const cv::Mat picture = greyMatOfFile(target);
    ASSERT_FALSE(picture.empty());
    EXPECT_GE(picture.cols, 100);
    EXPECT_GE(picture.rows, 100);
    cv::Scalar mean;
    cv::Scalar deviation;
    cv::meanStdDev(picture, mean, deviation);
    EXPECT_GT(deviation[0], 30.0) << "the numbered squares came through";

    ASSERT_TRUE(press(windowNamed("^<untitled>"), "ctrl+q"));
    EXPECT_TRUE(program.waitForFinished(20000));
}
