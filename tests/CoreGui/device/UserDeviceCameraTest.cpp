#include "AppStartupRecord.h"
#include "base/CompactUuid.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <array>

namespace {
UserDeviceCamera readCamera(const QJsonObject& object)
{
    UserDeviceCamera camera;
    readCameraSettingsJson(camera, object);
    return camera;
}

QJsonArray numbers(int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(i + 1.5);
    return array;
}

QJsonObject calibrationObject(int matrix, int distortion, bool fisheye, const QString& name = "cal")
{
    return {{"CameraMatrix", numbers(matrix)}, {"DistortionMatrix", numbers(distortion)}, {"IsFisheye", fisheye}, {"CalibrationName", name}};
}

const QJsonObject validAlignment{{"AlignmentName", "al"}, {"ImageProjection", QJsonArray{1, 0, 0, 0, 1, 0, 0, 0, 1}},
                                 {"ImageSizeX", 640}, {"ImageSizeY", 480}, {"ImageDPM", 4.5}};
} // namespace

TEST(UserDeviceCamera, NewCameraDefaults)
{
    const UserDeviceCamera camera;
    EXPECT_EQ(camera.DisplayName, "unnamed");
    EXPECT_TRUE(camera.LastCamera.isNull());
    EXPECT_EQ(camera.AlignmentLayout.ZoneSize, QSizeF(260, 200));
    EXPECT_EQ(camera.AlignmentLayout.TextSize, 15.0f);
    EXPECT_EQ(camera.AlignmentLayout.TagSize, 30.0f);
    EXPECT_FALSE(camera.PreviewFPS.has_value());
}

TEST(UserDeviceCamera, TypesMountsAndResolution)
{
    EXPECT_EQ(readCamera({{"CameraType", "http"}}).CameraType, CameraHttp);
    EXPECT_EQ(readCamera({{"CameraType", "uvc"}}).CameraType, CameraUsb);
    EXPECT_EQ(readCamera({{"CameraType", "webcam"}}).CameraType, CameraUnknown);
    EXPECT_EQ(readCamera({{"CameraType", 2}}).CameraType, CameraUnknown);
    EXPECT_EQ(readCamera({{"MountType", "head"}}).MountType, MountHead);
    EXPECT_EQ(mountTypeFromName("Over"), MountUnknown);
    EXPECT_EQ(mountTypeId(MountOverhead), "over");

    EXPECT_FALSE(readCamera({{"CaptureResolution", QJsonArray{1920}}}).CaptureResolution.has_value());
    EXPECT_FALSE(readCamera({{"CaptureResolution", QJsonArray{1920, "1080"}}}).CaptureResolution.has_value());
    EXPECT_EQ(readCamera({{"CaptureResolution", QJsonArray{1920.7, 1080, 5}}}).CaptureResolution, QSize(1920, 1080));

    const UserDeviceCamera camera = readCamera({{"CaptureFPS", 30}, {"PreviewFPS", "fast"}, {"CaptureFormat", "MJPG"}});
    EXPECT_EQ(camera.CaptureFPS, 30.0f);
    EXPECT_FALSE(camera.PreviewFPS.has_value());
    EXPECT_EQ(camera.CaptureFormat, "MJPG");
}

TEST(UserDeviceCamera, NumbersBeyondTheirTypeCountAsMissing)
{
    const UserDeviceCamera camera = readCamera({{"CaptureFPS", 1e300}, {"CaptureResolution", QJsonArray{1e20, 1080}},
                                                {"AlignmentLayout", QJsonObject{{"TagSize", -1e40}, {"Reason", 3e9}}}});
    EXPECT_FALSE(camera.CaptureFPS.has_value());
    EXPECT_FALSE(camera.CaptureResolution.has_value());
    EXPECT_EQ(camera.AlignmentLayout.TagSize, 30.0f);
    EXPECT_EQ(camera.AlignmentLayout.Reason, 0);

    QJsonObject object = calibrationObject(9, 5, false);
    object["CameraSizeX"] = 1e20;
    object["CameraSizeY"] = 480;
    object["SavedCameraControls"] = QJsonArray{QJsonObject{{"id", 1e20}, {"value", -1e20}}};
    UserDeviceCameraCalibration calibration;
    readLensCalibrationJson(calibration, object);
    EXPECT_EQ(calibration.width, 0);
    EXPECT_EQ(calibration.height, 0);
    EXPECT_EQ(calibration.savedControls.value(0), (SavedCameraControl{0, true, false}));
}

TEST(UserDeviceCamera, AlignmentLayoutDefaults)
{
    UserDeviceCamera none = readCamera({{"AlignmentLayout", QJsonObject{{"LayoutType", 3}, {"MountType", "head"}}}});
    readCameraSettingsJson(none, {});
    EXPECT_EQ(none.AlignmentLayout.ZoneSize, QSizeF(260, 200));
    EXPECT_EQ(none.AlignmentLayout.TextSize, 15.0f);
    EXPECT_EQ(none.AlignmentLayout.LayoutType, 0);
    EXPECT_EQ(none.AlignmentLayout.MountType, MountOverhead);

    const UserDeviceCamera empty = readCamera({{"AlignmentLayout", QJsonObject{}}});
    EXPECT_EQ(empty.AlignmentLayout.ZoneSize, QSizeF(200, 200));
    EXPECT_EQ(empty.AlignmentLayout.TextSize, 20.0f);
    EXPECT_EQ(empty.AlignmentLayout.MountType, MountOverhead);

    const UserDeviceCamera set = readCamera({{"AlignmentLayout", QJsonObject{{"ZoneSize", QJsonArray{100, 50, 1}},
                                                                             {"ZoneOffset", QJsonArray{5, 6}},
                                                                             {"LayoutType", 2.9}, {"MountType", "head"}}}});
    EXPECT_EQ(set.AlignmentLayout.ZoneSize, QSizeF(200, 200)); // not exactly two numbers
    EXPECT_EQ(set.AlignmentLayout.ZoneOffset, QPointF(5, 6));
    EXPECT_EQ(set.AlignmentLayout.LayoutType, 2);
    EXPECT_EQ(set.AlignmentLayout.MountType, MountHead);
}

TEST(UserDeviceCamera, CalibrationValidity)
{
    struct Case {
        int matrix, distortion;
        bool fisheye, valid;
    };
    const Case cases[] = {{9, 5, false, true}, {9, 4, false, false}, {9, 4, true, true}, {8, 5, false, false},
                          {8, 8, true, false}, {10, 5, false, false}, {9, 3, true, false}};
    for (const Case& c : cases) {
        UserDeviceCameraCalibration calibration;
        readLensCalibrationJson(calibration, calibrationObject(c.matrix, c.distortion, c.fisheye));
        EXPECT_EQ(calibration.valid, c.valid) << c.matrix << " " << c.distortion << " " << c.fisheye;
    }
    // A non-number ends the matrix: only the numbers before it count.
    QJsonObject broken = calibrationObject(9, 5, false);
    QJsonArray matrix = numbers(9);
    matrix[4] = "x";
    broken["CameraMatrix"] = matrix;
    UserDeviceCameraCalibration calibration;
    readLensCalibrationJson(calibration, broken);
    EXPECT_EQ(calibration.cameraMatrix.size(), 4);
    EXPECT_FALSE(calibration.valid);
}

TEST(UserDeviceCamera, SelectedCalibrationAndAlignmentValidity)
{
    const QJsonObject object{{"LensCalibrations", QJsonArray{calibrationObject(8, 5, false, "a"), calibrationObject(9, 5, false, "b"),
                                                             calibrationObject(9, 5, false, "a"), 3}},
                             {"ImageAlignments", QJsonArray{validAlignment, QJsonObject{{"AlignmentName", "bad"}}}},
                             {"SelectedCalibrationName", "a"},
                             {"SelectedAlignmentName", "al"}};
    UserDeviceCamera camera = readCamera(object);
    EXPECT_EQ(camera.LensCalibrations.size(), 3);
    EXPECT_FALSE(camera.SelectedCalibrationValid); // the first "a" wins, and it is invalid
    EXPECT_TRUE(camera.SelectedAlignmentValid);
    camera.setSelectedCalibrationName("b");
    camera.resolveSelectedCalibration();
    EXPECT_TRUE(camera.SelectedCalibrationValid);
    camera.setSelectedAlignmentName("bad");
    camera.resolveSelectedAlignment();
    EXPECT_FALSE(camera.SelectedAlignmentValid);
    camera.setSelectedAlignmentName("");
    camera.resolveSelectedAlignment();
    EXPECT_FALSE(camera.SelectedAlignmentValid);
    EXPECT_FALSE(camera.addCalibration(nullptr));
}

TEST(UserDeviceCamera, UnknownKeysSurviveAndWriterRules)
{
    QJsonObject calibration = calibrationObject(9, 5, false);
    calibration["LensVendorData"] = "abc";
    QJsonObject alignment = validAlignment;
    alignment["HeadOffsetX"] = 12.5;
    const QJsonObject object{{"CameraURL", "http://cam.local/snap.jpg"}, {"CameraURLRate", 5}, {"ImageSettings", QJsonObject{}},
                             {"SelectedAlignmentName", ""}, {"LensCalibrations", QJsonArray{calibration}},
                             {"ImageAlignments", QJsonArray{alignment}}, {"DisplayName", "Top"}};
    UserDeviceCamera camera = readCamera(object);
    QJsonObject written;
    ASSERT_TRUE(writeCameraSettingsJson(camera, written));
    EXPECT_EQ(written["CameraURL"], "http://cam.local/snap.jpg");
    EXPECT_EQ(written["CameraURLRate"], 5);
    EXPECT_EQ(written["DisplayName"], "Top");
    EXPECT_FALSE(written.contains("ImageSettings"));
    EXPECT_FALSE(written.contains("SelectedAlignmentName"));
    EXPECT_TRUE(written["AlignmentLayout"].isObject());
    EXPECT_EQ(written["LensCalibrations"][0]["LensVendorData"], "abc");
    EXPECT_EQ(written["ImageAlignments"][0]["HeadOffsetX"], 12.5);

    camera.LensCalibrations.clear();
    camera.ImageAlignments.clear();
    QJsonObject rewritten;
    writeCameraSettingsJson(camera, rewritten);
    EXPECT_FALSE(rewritten.contains("LensCalibrations"));
    EXPECT_FALSE(rewritten.contains("ImageAlignments"));
}

TEST(UserDeviceCamera, SavedCameraControls)
{
    QJsonObject object = calibrationObject(9, 5, false);
    object["SavedCameraControls"] = QJsonArray{QJsonObject{{"id", 7}, {"value", 3}, {"auto", true}}, QJsonObject{{"id", 2}},
                                               "junk", QJsonObject{{"id", 7}, {"value", 9}}};
    UserDeviceCameraCalibration calibration;
    readLensCalibrationJson(calibration, object);
    ASSERT_EQ(calibration.savedControls.size(), 3); // "junk" counts as id 0
    EXPECT_EQ(calibration.savedControls[7], (SavedCameraControl{9, true, false}));
    EXPECT_EQ(calibration.savedControls[2], (SavedCameraControl{0, false, false}));

    QJsonObject written;
    writeLensCalibrationJson(calibration, written);
    const QJsonArray controls = written["SavedCameraControls"].toArray();
    ASSERT_EQ(controls.size(), 3);
    EXPECT_EQ(controls[0], (QJsonObject{{"id", 0}, {"auto", false}}));
    EXPECT_EQ(controls[2], (QJsonObject{{"id", 7}, {"value", 9}, {"auto", false}}));
}

TEST(UserDeviceCamera, FeatureMaps)
{
    UserDeviceCameraAlignment alignment;
    readCameraAlignmentJson(alignment, {{"DetectedFeatures", QJsonObject{{"a", "1,2 3,4 5"}, {"b", 7}, {"c", "x"}}}});
    ASSERT_EQ(alignment.DetectedFeatures.keys(), QStringList{"a"});
    EXPECT_EQ(alignment.DetectedFeatures["a"], (QList<QPointF>{{1, 2}, {3, 4}}));

    EXPECT_EQ(writeFeatureMap({{"f", {{12.5, 3}, {0, -1.25}}}})["f"], "12.5,3 0,-1.25");
    EXPECT_EQ(writeFeatureMap({{"f", {{1.0005, -2.00049}}}})["f"], "1.001,-2");

    alignment.setDetectedFeatures({{"g", {{1, 1}}}});
    EXPECT_EQ(alignment.json["DetectedFeatures"], (QJsonObject{{"g", "1,1"}}));
    alignment.setDetectedFeatures({});
    EXPECT_FALSE(alignment.json.contains("DetectedFeatures"));
}

TEST(UserDeviceCamera, SettersMirrorIntoObject)
{
    UserDeviceCamera camera;
    camera.setLastCamera("", "Front");
    EXPECT_FALSE(camera.json.contains("LastCamera"));
    EXPECT_EQ(camera.json["LastCameraName"], "Front");
    const QJsonObject before = camera.json;
    camera.setPreviewFPS(std::nullopt);
    EXPECT_EQ(camera.json, before);
    camera.setScanZ(2.5f);
    EXPECT_EQ(camera.json["ScanZ"], 2.5);
    camera.setScanZ(std::nullopt);
    EXPECT_FALSE(camera.json.contains("ScanZ"));
    camera.setMountType(7);
    EXPECT_EQ(camera.json["MountType"], "");
    camera.AlignmentLayout.setZoneSize(300, 150);
    EXPECT_EQ(camera.AlignmentLayout.json["ZoneSize"], (QJsonArray{300, 150}));

    UserDeviceCameraCalibration calibration;
    calibration.setDistortionMatrix({});
    EXPECT_EQ(calibration.json["DistortionMatrix"], QJsonArray{});
    calibration.setDistortionFOV(0.5);
    EXPECT_EQ(calibration.json["DistortionFOV"], 0.5);
    calibration.setDistortionFOV(std::nullopt);
    EXPECT_FALSE(calibration.json.contains("DistortionFOV"));
}

TEST(UserDeviceCamera, IconFromStoredImageOrDefault)
{
    UserDeviceCamera camera;
    camera.json["DeviceIcon"] = QString::fromLatin1(QByteArray("not an image").toBase64());
    EXPECT_TRUE(camera.icon().isNull());

    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    camera.json["DeviceIcon"] = QString::fromLatin1(png.data().toBase64());
    EXPECT_FALSE(camera.icon().isNull());
    removeDeviceIcon(camera.json);
    EXPECT_FALSE(camera.json.contains("DeviceIcon"));
}

TEST(UserDeviceCamera, CameraLoginStaysOutOfLogsAndExports)
{
    EXPECT_EQ(cameraUrlForLog("http://admin:s3cret@10.1.1.9:8080/snap.jpg"), "http://10.1.1.9:8080/snap.jpg");
    QJsonObject camera{{"CameraURL", "rtsp://admin:s3cret@10.1.1.9/stream?x=1"}};
    removeCameraUrlLogin(camera);
    EXPECT_EQ(camera["CameraURL"], "rtsp://10.1.1.9/stream?x=1");
    QJsonObject plain{{"CameraURL", "http://10.1.1.9/a%20b.jpg"}};
    removeCameraUrlLogin(plain);
    EXPECT_EQ(plain["CameraURL"], "http://10.1.1.9/a%20b.jpg"); // untouched without a login
}

TEST(UserDeviceCamera, JsonDoubleReader)
{
    double value = 4.0;
    EXPECT_FALSE(readJsonDouble({{"k", "1"}}, QLatin1StringView("k"), value));
    EXPECT_EQ(value, 4.0);
    EXPECT_TRUE(readJsonDouble({{"k", 1.25}}, QLatin1StringView("k"), value));
    EXPECT_EQ(value, 1.25);
    EXPECT_FALSE(readJsonDouble({{"k", qInf()}}, QLatin1StringView("k"), value));
    EXPECT_EQ(value, 1.25);
}

TEST(CompactUuid, LettersAndDigitsOfRequestedLength)
{
    const QRegularExpression alnum("^[A-Za-z0-9]+$");
    const QString full = newCompactUuid(1000);
    EXPECT_GE(full.size(), 45);
    EXPECT_LE(full.size(), 52);
    EXPECT_TRUE(alnum.match(full).hasMatch());
    const QString shortId = newCompactUuid(8);
    EXPECT_EQ(shortId.size(), 8);
    EXPECT_TRUE(alnum.match(shortId).hasMatch());
    EXPECT_NE(newCompactUuid(8), newCompactUuid(8));
}

// Short ids use the whole alphabet at every position, so thousands of them
// stay distinct (a window of the encoded UUID text held about 24 bits).
TEST(CompactUuid, ShortIdsDrawEveryLetterAndDigitAnywhere)
{
    constexpr int count = 20000;
    constexpr int length = 8;
    QSet<QString> ids;
    std::array<QSet<QChar>, length> seenAt;
    for (int i = 0; i < count; ++i) {
        const QString id = newCompactUuid(length);
        ASSERT_EQ(id.size(), length);
        ids.insert(id);
        for (int p = 0; p < length; ++p)
            seenAt[p].insert(id.at(p));
    }
    EXPECT_EQ(ids.size(), count);
    for (int p = 0; p < length; ++p)
        EXPECT_EQ(seenAt[p].size(), 62) << "position " << p;
}

TEST(UserDeviceCamera, TheHostZeroesStandForTheCurrentDevicesAddress)
{
    resetAppStartupRecord();
    UserDevice machine;
    appStartupRecord().device = &machine;
    const QString address = "http://viewer:pw@0.0.0.0:8080/snap.jpg?x=1";
    EXPECT_EQ(resolveCameraHost(address), QUrl(address)); // no address yet: unchanged
    machine.Info = "192.168.7.20";
    EXPECT_EQ(resolveCameraHost(address), QUrl("http://viewer:pw@192.168.7.20:8080/snap.jpg?x=1"));
    EXPECT_EQ(resolveCameraHost("http://10.0.0.5/a.jpg"), QUrl("http://10.0.0.5/a.jpg"));
    appStartupRecord().device = nullptr;
    EXPECT_EQ(resolveCameraHost(address), QUrl(address));
    resetAppStartupRecord();
}

// The stream player reads the saved copy into the record in use: nothing of
// the record's earlier values may outlive a key the copy lacks.
TEST(UserDeviceCamera, ReadingAgainStartsFromTheRecordDefaults)
{
    UserDeviceCamera camera = readCamera({{"CaptureResolution", QJsonArray{1280, 720}}, {"DisplayName", "Top"}, {"MountType", "head"},
                                          {"CaptureFormat", "MJPG"}, {"GUID", "abc"}, {"LastCameraName", "cam"},
                                          {"SelectedCalibrationName", "c"}, {"CameraType", "http"}});
    ASSERT_TRUE(camera.CaptureResolution.has_value());
    readCameraSettingsJson(camera, {{"ScanZ", 4}});
    EXPECT_FALSE(camera.CaptureResolution.has_value());
    EXPECT_EQ(camera.DisplayName, "unnamed");
    EXPECT_EQ(camera.MountType, MountUnknown);
    EXPECT_EQ(camera.CameraType, CameraUnknown);
    EXPECT_FALSE(camera.CaptureFormat.has_value());
    EXPECT_TRUE(camera.GUID.isEmpty());
    EXPECT_TRUE(camera.LastCameraName.isEmpty());
    EXPECT_TRUE(camera.SelectedCalibrationName.isEmpty());
    EXPECT_EQ(camera.ScanZ, 4.0f);
}

TEST(UserDeviceCamera, EmptiedSavedControlsLeaveNoKey)
{
    QJsonObject object = calibrationObject(9, 5, false);
    object["SavedCameraControls"] = QJsonArray{QJsonObject{{"id", 7}, {"value", 3}}};
    UserDeviceCameraCalibration calibration;
    readLensCalibrationJson(calibration, object);
    calibration.savedControls.clear();
    QJsonObject written{{"SavedCameraControls", QJsonArray{}}};
    writeLensCalibrationJson(calibration, written);
    EXPECT_FALSE(written.contains("SavedCameraControls"));
    EXPECT_EQ(written["CalibrationName"], "cal");
}

TEST(UserDeviceCamera, EveryRecordSetterWritesItsKey)
{
    UserDeviceCamera camera;
    camera.setCameraType(CameraHttp);
    EXPECT_EQ(camera.json["CameraType"], "http");
    camera.setCameraType(9);
    EXPECT_EQ(camera.json["CameraType"], "");
    EXPECT_EQ(camera.CameraType, 9);
    camera.setCaptureResolution(QSize(1920, 1080));
    EXPECT_EQ(camera.json["CaptureResolution"], (QJsonArray{1920, 1080}));
    camera.setCaptureFormat(QString("YUYV"));
    EXPECT_EQ(camera.json["CaptureFormat"], "YUYV");
    camera.setCaptureFPS(12.5f);
    EXPECT_EQ(camera.json["CaptureFPS"], 12.5);
    camera.setCaptureResolution(std::nullopt);
    camera.setCaptureFormat(std::nullopt);
    camera.setCaptureFPS(std::nullopt);
    for (const char* key : {"CaptureResolution", "CaptureFormat", "CaptureFPS"})
        EXPECT_FALSE(camera.json.contains(key)) << key;
    EXPECT_FALSE(camera.CaptureResolution || camera.CaptureFormat || camera.CaptureFPS);

    auto first = std::make_shared<UserDeviceCameraCalibration>();
    auto second = std::make_shared<UserDeviceCameraCalibration>();
    camera.addCalibration(first);
    EXPECT_FALSE(camera.replaceCalibration(nullptr));
    EXPECT_EQ(camera.LensCalibrations.size(), 1);
    EXPECT_TRUE(camera.replaceCalibration(second));
    ASSERT_EQ(camera.LensCalibrations.size(), 1);
    EXPECT_EQ(camera.LensCalibrations[0], second);

    second->setCalibrationName("lens");
    second->setCameraName("USB cam");
    second->setCameraSize(QSize(1280, 720));
    second->setCameraMatrix({1, 2, 3});
    EXPECT_EQ(second->json, (QJsonObject{{"CalibrationName", "lens"}, {"CameraName", "USB cam"}, {"CameraSizeX", 1280},
                                          {"CameraSizeY", 720}, {"CameraMatrix", QJsonArray{1, 2, 3}}}));
    EXPECT_EQ(second->width, 1280);
    EXPECT_EQ(second->cameraMatrix, (QList<double>{1, 2, 3}));

    UserDeviceCameraAlignment alignment;
    alignment.setAlignmentName("top");
    alignment.setCalibrationName("lens");
    alignment.setAlignmentFeatures({{"FIDUCIAL:1", {{1.5, 2}}}});
    EXPECT_EQ(alignment.json, (QJsonObject{{"AlignmentName", "top"}, {"CalibrationName", "lens"},
                                           {"AlignmentFeatures", QJsonObject{{"FIDUCIAL:1", "1.5,2"}}}}));
    alignment.setAlignmentFeatures({});
    EXPECT_FALSE(alignment.json.contains("AlignmentFeatures"));
    EXPECT_EQ(alignment.AlignmentName, "top");
    EXPECT_EQ(alignment.CalibrationName, "lens");
}

TEST(UserDeviceCamera, AlignmentNeedsAllFourImageKeys)
{
    const char* keys[] = {"ImageProjection", "ImageSizeX", "ImageSizeY", "ImageDPM"};
    for (const char* missing : keys) {
        QJsonObject object = validAlignment;
        object.remove(missing);
        UserDeviceCameraAlignment alignment;
        readCameraAlignmentJson(alignment, object);
        EXPECT_FALSE(alignment.valid) << missing;
    }
    UserDeviceCameraAlignment alignment;
    readCameraAlignmentJson(alignment, {{"AlignmentFeatures", QJsonObject{{"p", "1.5,2 3,4 x 5"}}}});
    EXPECT_EQ(alignment.AlignmentFeatures["p"], (QList<QPointF>{{1.5, 2}, {3, 4}}));
}
