#include "AppStartupRecord.h"
#include "base/CriticalMessage.h"
#include "base/UserQuestions.h"
#include "device/CameraMatrices.h"
#include "device/CameraReproject.h"
#include "device/LegacyCameraMigration.h"
#include "device/LegacyCameraSettings.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <opencv2/core.hpp>

namespace {
const QJsonArray identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
const QJsonArray lensMatrix{1000, 0, 0, 0, 1000, 0, 640, 360, 1};

QJsonObject lensKeys(int coefficients)
{
    QJsonArray distortion;
    for (int i = 0; i < coefficients; ++i)
        distortion.append(0.01 * (i + 1));
    return {{"cameraMatrix", lensMatrix}, {"distortionMatrix", distortion}, {"cameraSizeX", 1280}, {"cameraSizeY", 720}};
}

QJsonObject headKeys()
{
    return {{"isHeadCamera", true}, {"inversePerspective", identity}, {"cameraResolutionX", 640}, {"cameraResolutionY", 480},
            {"cameraOffsetX", 3}, {"cameraOffsetY", -2}, {"cameraScale", 0}};
}

QJsonObject overheadKeys()
{
    return {{"inversePerspective", identity}, {"mapScale", 1.0}, {"cameraSizeX", 2592}, {"cameraSizeY", 1944}};
}

QList<double> numbersOf(const QJsonValue& array)
{
    QList<double> numbers;
    for (const QJsonValue& n : array.toArray())
        numbers.append(n.toDouble());
    return numbers;
}

QJsonObject merged(QJsonObject a, const QJsonObject& b)
{
    for (auto it = b.begin(); it != b.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

// The messages the migration shows, as "title|text"; the device of 600 x 400.
class LegacyMigration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppStartupRecord();
        device.Width = 600;
        device.Height = 400;
        appStartupRecord().device = &device;
        setWarningMessageHandler([this](const QString& title, const QString& text, bool askYesNo, bool) {
            EXPECT_FALSE(askYesNo);
            messages.append(title + '|' + text);
            return false;
        });
        setCriticalMessageHandler([this](const QString& title, const QString& text) { messages.append(title + '|' + text); });
    }
    void TearDown() override
    {
        setWarningMessageHandler({});
        setCriticalMessageHandler({});
        appStartupRecord().device = nullptr;
        resetAppStartupRecord();
    }

    UserDevice device;
    QStringList messages;
};
} // namespace

TEST_F(LegacyMigration, HeadCameraWithoutScaleUsesOnePixelPerMm)
{
    const auto alignment = alignmentFromLegacyJson(headKeys(), QSize());
    ASSERT_TRUE(alignment);
    EXPECT_EQ(alignment->json["ImageDPM"], 1000);
    EXPECT_EQ(alignment->json["TileGridX"], 640);
    EXPECT_EQ(alignment->json["TileGridY"], 480);
    EXPECT_EQ(alignment->json["HeadOffsetX"], 3);
    EXPECT_EQ(alignment->MountType, MountHead);
    EXPECT_TRUE(alignment->valid);
    // Y flipped, centred on the image, moved by the offset.
    const cv::Mat m = matrixFromList(alignment->imageProjection());
    EXPECT_EQ(m.at<double>(1, 1), -1);
    EXPECT_EQ(m.at<double>(0, 2), -320 - 3);
    EXPECT_EQ(m.at<double>(1, 2), 240 + 2);

    UserDeviceCameraAlignment reread;
    readCameraAlignmentJson(reread, alignment->json);
    EXPECT_TRUE(reread.valid);

    // A file whose picture size is 0 gives an alignment that is not valid: it
    // would be used unscaled at every mode.
    const auto sizeless = alignmentFromLegacyJson(merged(headKeys(), {{"cameraResolutionX", 0}}), QSize());
    ASSERT_TRUE(sizeless);
    EXPECT_FALSE(sizeless->valid);
}

TEST_F(LegacyMigration, OverheadCameraScaleAndWorkArea)
{
    const auto alignment = alignmentFromLegacyJson(overheadKeys(), QSize());
    ASSERT_TRUE(alignment);
    EXPECT_EQ(alignment->imageDpm(), 5800);
    EXPECT_EQ(alignment->MountType, MountOverhead);
    const cv::Mat m = matrixFromList(alignment->imageProjection());
    const cv::Mat centre = m * (cv::Mat_<double>(3, 1) << 1296, 972, 1);
    EXPECT_NEAR(centre.at<double>(0), 300, 1e-3);
    EXPECT_NEAR(centre.at<double>(1), 200, 1e-3);
    // A map scale of 0 gives no resolution to divide by: no alignment.
    EXPECT_FALSE(alignmentFromLegacyJson(merged(overheadKeys(), {{"mapScale", 0}}), QSize()));
}

TEST_F(LegacyMigration, CalibrationModelFromTheCoefficientCount)
{
    const auto fisheye = calibrationFromLegacyJson(lensKeys(4), QSize());
    ASSERT_TRUE(fisheye);
    EXPECT_TRUE(fisheye->fisheye);
    EXPECT_TRUE(fisheye->valid);
    EXPECT_EQ(fisheye->width, 1280);
    const auto standard = calibrationFromLegacyJson(lensKeys(5), QSize());
    ASSERT_TRUE(standard);
    EXPECT_FALSE(standard->fisheye);
    EXPECT_EQ(standard->json["CameraMatrix"], lensMatrix);
    const auto told = calibrationFromLegacyJson(merged(lensKeys(4), {{"cameraIsFisheye", false}}), QSize());
    EXPECT_FALSE(told->fisheye);
    EXPECT_FALSE(told->valid); // 4 coefficients of a standard lens
    QJsonObject sizeless = lensKeys(5);
    sizeless.remove("cameraSizeY");
    EXPECT_FALSE(calibrationFromLegacyJson(sizeless, QSize()));
    EXPECT_EQ(calibrationFromLegacyJson(sizeless, QSize(800, 600))->height, 600);
}

TEST_F(LegacyMigration, KindsAndPredicates)
{
    const QJsonObject both = merged(headKeys(), overheadKeys());
    EXPECT_EQ(alignmentFromLegacyJson(both, QSize())->MountType, MountHead);
    EXPECT_EQ(legacyCameraDataKind(both), 3);
    EXPECT_EQ(legacyCameraDataKind(merged(both, lensKeys(5))), 4);
    EXPECT_EQ(legacyCameraDataKind(lensKeys(5)), 1);
    EXPECT_EQ(legacyCameraDataKind(overheadKeys()), 2);
    EXPECT_EQ(legacyCameraDataKind({}), 0);
    EXPECT_FALSE(hasLegacyCameraData({{"mapScale", 1}}));
    EXPECT_FALSE(isLegacyCalibrationJson(nullptr));
    // A perspective of other than 9 numbers counts as no alignment keys.
    const QJsonObject shortPerspective = merged(overheadKeys(), {{"inversePerspective", QJsonArray{1, 2, 3}}});
    EXPECT_FALSE(hasLegacyOverheadAlignmentKeys(shortPerspective));
    EXPECT_FALSE(hasLegacyHeadAlignmentKeys(merged(headKeys(), {{"inversePerspective", QJsonArray{1, "x"}}})));
    EXPECT_FALSE(alignmentFromLegacyJson(shortPerspective, QSize()));
    EXPECT_FALSE(refreshAlignmentFromLegacyJson(overheadKeys(), nullptr, QSize()));

    QJsonObject headLens = merged(lensKeys(5), {{"isHeadCamera", true}});
    EXPECT_TRUE(legacyFileLacksResolution(headLens));
    EXPECT_FALSE(legacyFileLacksResolution(merged(headLens, {{"LensCalibrations", QJsonArray{}}})));
    EXPECT_FALSE(legacyFileLacksResolution(lensKeys(5)));
    EXPECT_FALSE(legacyFileLacksResolution({{"cameraMatrix", lensMatrix}}));

    QJsonObject partial{{"cameraSizeX", 1}};
    fillLegacyCameraSize(partial, QSize(1280, 720));
    EXPECT_EQ(partial, (QJsonObject{{"cameraSizeX", 1}, {"cameraSizeY", 720}, {"cameraResolutionX", 1280}, {"cameraResolutionY", 720}}));
    for (const QSize size : {QSize(), QSize(0, 720), QSize(1280, -1)}) {
        QJsonObject untouched;
        fillLegacyCameraSize(untouched, size);
        EXPECT_TRUE(untouched.isEmpty());
    }
}

TEST_F(LegacyMigration, DeviceSettingsBecomeOneCamera)
{
    device.Settings = merged(lensKeys(5), {{"LastCamera", "usb-1"}, {"LastCameraName", "Old name"}, {"preferredCameraFPS", 15}});
    device.LastCamera = "usb-2";
    device.LastCameraName = "Front Cam";
    const auto camera = loadUserDeviceCamera(&device);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->DisplayName, "Front Cam");
    EXPECT_EQ(camera->LastCamera, "usb-2");
    EXPECT_EQ(camera->LastCameraName, "Front Cam");
    EXPECT_EQ(camera->CameraType, CameraUsb);
    EXPECT_EQ(camera->MountType, MountOverhead);
    EXPECT_EQ(camera->CaptureFPS, 15.0f);
    EXPECT_EQ(camera->GUID.size(), 8);
    EXPECT_EQ(camera->json["OverlayInclude"], true);
    ASSERT_EQ(camera->LensCalibrations.size(), 1);
    EXPECT_EQ(camera->LensCalibrations[0]->name, "Migrated Calibration");
    EXPECT_EQ(camera->SelectedCalibrationName, "Migrated Calibration");
    EXPECT_TRUE(camera->SelectedCalibrationValid);
    EXPECT_TRUE(camera->ImageAlignments.isEmpty());

    device.LastCameraName.clear();
    EXPECT_EQ(loadUserDeviceCamera(&device)->DisplayName, "Migrated Camera");
    EXPECT_FALSE(loadUserDeviceCamera(nullptr));

    const auto aligned = migrateLegacyCameraRecord(merged(headKeys(), lensKeys(5)));
    EXPECT_EQ(aligned->MountType, MountHead);
    EXPECT_EQ(aligned->SelectedAlignmentName, "Migrated Alignment");
    EXPECT_TRUE(aligned->SelectedAlignmentValid);
}

TEST_F(LegacyMigration, NetworkCameraIds)
{
    device.LastCamera = "QVHTTP:wecreat";
    const auto builtIn = loadUserDeviceCamera(&device);
    EXPECT_EQ(builtIn->CameraType, CameraHttp);
    EXPECT_EQ(builtIn->DisplayName, "WeCreat Camera");
    EXPECT_EQ(builtIn->json["CameraURL"], "http://0.0.0.0:8080/camera/take_photo");
    EXPECT_EQ(builtIn->json["CameraURLRate"], 1);
    EXPECT_EQ(builtIn->json["CameraType"], "http");

    UserDeviceCamera network;
    applyLegacyHttpCameraId(network, "QVUDP:192.168.1.7");
    EXPECT_EQ(network.DisplayName, "IP Camera");
    EXPECT_EQ(network.json["CameraURL"], "http://192.168.1.7:8001/streamJpg/2");
    for (const char* id : {"qvhttp:wecreat", "qvudp:192.168.1.7", "usb-3"}) {
        UserDeviceCamera untouched;
        applyLegacyHttpCameraId(untouched, id);
        EXPECT_EQ(untouched.CameraType, CameraUnknown) << id;
        EXPECT_TRUE(untouched.json.isEmpty()) << id;
    }
}

TEST_F(LegacyMigration, FileImportOutcomes)
{
    struct Case {
        QJsonObject input;
        QSize current;
        bool result;
        QString message;
    };
    const QJsonObject recordsOnly{{"LensCalibrations", QJsonArray{}}, {"ImageAlignments", QJsonArray{}}};
    QJsonObject badLens = lensKeys(5);
    badLens.remove("cameraSizeX");
    badLens.remove("cameraSizeY");
    const QJsonObject badAlign = merged(overheadKeys(), {{"mapScale", 0}});
    const QString partial = "Partial Import|";
    const Case cases[] = {
        {recordsOnly, {}, true, {}},
        {merged(lensKeys(5), overheadKeys()), {}, true, {}},
        {badLens, {}, true, partial + "The lens calibration in this file could not be migrated (format too old). The workspace "
                                      "alignment was imported \u2014 re-run the calibration wizard to set up the lens calibration."},
        {merged(lensKeys(5), badAlign), {}, true, partial + "The alignment data in this file could not be migrated (format too old). "
                                                            "The lens calibration was imported \u2014 re-run the alignment wizard "
                                                            "to set up workspace alignment."},
        {merged(badLens, {{"inversePerspective", identity}}), {}, false,
         "File Format Too Old|This camera settings file is missing important information, and must be imported while the "
         "original camera is active to get the missing data."},
        {badLens, QSize(1280, 720), true, {}}, // the running stream supplies the size
    };
    for (const Case& c : cases) {
        messages.clear();
        UserDeviceCamera camera;
        QJsonObject input = c.input;
        EXPECT_EQ(migrateLegacyCameraSettings(camera, input, true, c.current), c.result);
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

TEST_F(LegacyMigration, FileImportCopiesKeysAndOldMountAndScanHeight)
{
    UserDeviceCamera camera;
    QJsonObject input = merged(lensKeys(5), {{"DisplayName", "Shared"}, {"isHeadCamera", true}, {"cameraHeadZStart", 35},
                                             {"SelectedCalibrationName", "x"}, {"Unrelated", 1}});
    ASSERT_TRUE(migrateLegacyCameraSettings(camera, input, false, {}));
    EXPECT_EQ(camera.DisplayName, "unnamed"); // general keys only when asked
    EXPECT_EQ(camera.MountType, MountHead);
    EXPECT_EQ(camera.ScanZ, 35.0f);
    EXPECT_EQ(camera.LensCalibrations.size(), 1);
    EXPECT_FALSE(camera.json.contains("Unrelated"));
    EXPECT_EQ(camera.json["SelectedCalibrationName"], "x");

    UserDeviceCamera typed;
    QJsonObject withType = merged(input, {{"CameraType", "uvc"}, {"ScanZ", 5}});
    migrateLegacyCameraSettings(typed, withType, true, {});
    EXPECT_EQ(typed.DisplayName, "Shared");
    EXPECT_EQ(typed.MountType, MountUnknown); // "isHeadCamera" yields to a camera type
    EXPECT_EQ(typed.ScanZ, 5.0f);
}

TEST_F(LegacyMigration, AlignmentExportedInTheOlderForm)
{
    const auto alignment = alignmentFromLegacyJson(overheadKeys(), QSize());
    alignment->json["ImageDPM"] = 2900;
    QJsonObject output;
    CameraReproject reproject;
    ASSERT_TRUE(exportAlignmentAsLegacy(alignment, output, reproject, {600, 400}));
    EXPECT_NEAR(output["mapScale"].toDouble(), 2900.0 / 5800, 1e-7);
    ASSERT_EQ(output["inversePerspective"].toArray().size(), 9);
    EXPECT_TRUE(reproject.hasLegacyPerspective);

    alignment->json["ImageDPM"] = 5800;
    QJsonObject back;
    exportAlignmentAsLegacy(alignment, back, reproject, {600, 400});
    const cv::Mat perspective = matrixFromList(numbersOf(back["inversePerspective"]));
    EXPECT_NEAR(cv::norm(perspective - cv::Mat::eye(3, 3, CV_64F)), 0, 1e-6);

    for (const char* key : {"ImageSizeX", "ImageSizeY", "ImageDPM"}) {
        auto broken = std::make_shared<UserDeviceCameraAlignment>(*alignment);
        broken->json[key] = 0;
        QJsonObject nothing;
        CameraReproject untouched;
        EXPECT_FALSE(exportAlignmentAsLegacy(broken, nothing, untouched, {600, 400})) << key;
        EXPECT_TRUE(nothing.isEmpty());
        EXPECT_FALSE(untouched.hasLegacyPerspective);
    }
    EXPECT_FALSE(exportAlignmentAsLegacy(nullptr, output, reproject, {600, 400}));
}
