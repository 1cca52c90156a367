// Camera records written into a device record and read back by jq.
#include "DebianTool.h"
#include "device/CameraMatrices.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {
const ConnectionKindNames noKinds{[](const QString&) -> std::optional<int> { return std::nullopt; },
                                  [](int) { return QString(); }};

class CameraRecordFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString missing = debianToolMissing("jq"); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath("device.json");
    }

    void save(UserDevice& device)
    {
        QJsonObject object;
        device.WriteJson(object, false, noKinds);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(object).toJson());
    }

    // What jq prints for filter, parsed back as JSON.
    QJsonValue jq(const QString& filter)
    {
        const DebianToolRun run = runDebianTool("jq", {"-c", filter, path});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        return QJsonDocument::fromJson("[" + run.output + "]").array().first();
    }

    UserDevice readBack()
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        UserDevice device;
        device.ReadJson(QJsonDocument::fromJson(file.readAll()).object(), noKinds);
        return device;
    }

    QTemporaryDir folder;
    QString path;
};

std::shared_ptr<UserDeviceCamera> cameraFrom(const QJsonObject& object)
{
    auto camera = std::make_shared<UserDeviceCamera>();
    readCameraSettingsJson(*camera, object);
    return camera;
}
} // namespace

TEST_F(CameraRecordFile, RecordsAsWrittenIntoTheDeviceRecord)
{
    const QJsonObject vendorData{{"x", QJsonArray{1, "two"}}};
    auto camera = cameraFrom({{"CameraType", "UVC"}, {"CaptureResolution", QJsonArray{1920.7, 1080.2, 5}}, {"VendorData", vendorData}});
    EXPECT_EQ(camera->CameraType, CameraUnknown);
    EXPECT_EQ(camera->MountType, MountUnknown);
    EXPECT_EQ(camera->CaptureResolution, QSize(1920, 1080));
    EXPECT_EQ(camera->AlignmentLayout.ZoneSize, QSizeF(260, 200));
    EXPECT_EQ(camera->AlignmentLayout.TextSize, 15.0f);

    cv::Mat intrinsics = (cv::Mat_<double>(3, 3) << 1000, 0, 640, 0, 1000, 360, 0, 0, 1);
    auto calibration = std::make_shared<UserDeviceCameraCalibration>();
    readLensCalibrationJson(*calibration, {{"SavedCameraControls", QJsonArray{QJsonObject{{"id", 9}, {"value", 4}, {"auto", true}},
                                                                             QJsonObject{{"id", 3}, {"value", 1}},
                                                                             QJsonObject{{"id", 3}, {"auto", true}}}}});
    calibration->setCameraMatrix(matrixToColumnList(intrinsics));
    camera->addCalibration(calibration);

    auto alignment = std::make_shared<UserDeviceCameraAlignment>();
    alignment->setDetectedFeatures({{"f", {{12345.6789, 1.23456}}}});
    camera->ImageAlignments.append(alignment);

    auto emptied = cameraFrom({{"LensCalibrations", QJsonArray{QJsonObject{{"CalibrationName", "old"}}}}});
    emptied->LensCalibrations.removeLast();

    UserDevice device;
    device.Cameras = {camera, emptied};
    save(device);

    const QString first = ".Settings.Cameras[0]";
    EXPECT_EQ(jq(first + ".CameraType"), "UVC");
    EXPECT_EQ(jq(first + " | has(\"MountType\")"), false);
    EXPECT_EQ(jq(first + ".CaptureResolution"), (QJsonArray{1920.7, 1080.2, 5}));
    EXPECT_EQ(jq(first + ".LensCalibrations[0].CameraMatrix"), (QJsonArray{1000, 0, 0, 0, 1000, 0, 640, 360, 1}));
    EXPECT_EQ(jq(first + ".LensCalibrations[0].SavedCameraControls"),
              (QJsonArray{QJsonObject{{"id", 3}, {"auto", true}}, QJsonObject{{"id", 9}, {"value", 4}, {"auto", true}}}));
    EXPECT_EQ(jq(first + ".ImageAlignments[0].DetectedFeatures.f"), "12345.7,1.235");
    EXPECT_EQ(jq(first + ".AlignmentLayout"), QJsonObject{});
    EXPECT_EQ(jq(first + ".VendorData"), vendorData);
    EXPECT_EQ(jq(".Settings.Cameras[1] | has(\"LensCalibrations\")"), false);

    // Every write stores the layout object, so its missing keys now read as
    // those of a present layout.
    const UserDevice again = readBack();
    ASSERT_EQ(again.Cameras.size(), 2);
    EXPECT_EQ(again.Cameras[0]->AlignmentLayout.ZoneSize, QSizeF(200, 200));
    EXPECT_EQ(again.Cameras[0]->AlignmentLayout.TextSize, 20.0f);
    EXPECT_EQ(again.Cameras[0]->CaptureResolution, QSize(1920, 1080));
    ASSERT_EQ(again.Cameras[0]->LensCalibrations.size(), 1);
    EXPECT_EQ(again.Cameras[0]->LensCalibrations[0]->savedControls.value(3), (SavedCameraControl{0, false, true}));
}
