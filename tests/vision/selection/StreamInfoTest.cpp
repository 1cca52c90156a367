#include "base/UserQuestions.h"
#include "device/UserDeviceCamera.h"
#include "selection/StreamInfo.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using Vision::StreamInfo;

namespace {
QJsonObject calibration(const QString& name, const QString& cameraName = {}, int w = 0, int h = 0)
{
    QJsonArray matrix{1000, 0, 0, 0, 1000, 0, 640, 360, 1};
    return {{"CalibrationName", name}, {"CameraName", cameraName}, {"CameraSizeX", w}, {"CameraSizeY", h},
            {"CameraMatrix", matrix}, {"DistortionMatrix", QJsonArray{0.1, 0.01, 0, 0, 0}}};
}

QJsonObject alignment(const QString& name, const QString& mount = "over", const QString& calibrationName = {}, double height = 0)
{
    return {{"AlignmentName", name}, {"MountType", mount}, {"CalibrationName", calibrationName}, {"MaterialHeight", height},
            {"ImageProjection", QJsonArray{1, 0, 0, 0, 1, 0, 0, 0, 1}}, {"ImageSizeX", 1920}, {"ImageSizeY", 1080},
            {"ImageDPM", 4000}};
}

UserDeviceCamera cameraWith(const QJsonArray& calibrations, const QJsonArray& alignments, QJsonObject extra = {})
{
    extra.insert("LensCalibrations", calibrations);
    extra.insert("ImageAlignments", alignments);
    extra.insert("MountType", extra.value("MountType").toString("over"));
    UserDeviceCamera camera;
    readCameraSettingsJson(camera, extra);
    return camera;
}

QStringList calibrationNames(const StreamInfo& info)
{
    QStringList names;
    for (const auto& entry : info.calibrations())
        names.append(entry.name);
    return names;
}

QStringList alignmentNames(const StreamInfo& info)
{
    QStringList names;
    for (const auto& entry : info.alignments())
        names.append(entry.name);
    return names;
}
} // namespace

TEST(StreamInfo, CalibrationRowsAndTheirStoredSelection)
{
    const QJsonArray calibrations{calibration("A"), calibration("")};
    const struct {
        const char* stored;
        int index;
    } cases[] = {{"Legacy Calibration 2", 2}, {"A", 1}, {"B", 0}, {"Uncalibrated", 0}, {"", 0}};
    for (const auto& c : cases) {
        const UserDeviceCamera camera = cameraWith(calibrations, {}, {{"SelectedCalibrationName", c.stored}});
        StreamInfo info;
        info.loadFromCamera(&camera);
        EXPECT_EQ(calibrationNames(info), (QStringList{"Uncalibrated", "A", "Legacy Calibration 2"}));
        EXPECT_EQ(info.selectedCalibrationIndex(), c.index) << c.stored;
        EXPECT_EQ(info.calibrations()[2].index, 1);
        EXPECT_EQ(info.calibrations()[0].index, -1);
    }
    StreamInfo empty;
    empty.loadFromCamera(nullptr);
    EXPECT_EQ(calibrationNames(empty), QStringList{"Uncalibrated"});
    EXPECT_EQ(alignmentNames(empty), QStringList{"No Alignment"});
}

TEST(StreamInfo, AlignmentRowsOfferOnlyValidRecords)
{
    QJsonObject noDpm = alignment("Lost");
    noDpm.remove("ImageDPM");
    const QJsonArray alignments{alignment("Twin", "over", {}, 1), alignment("Twin", "over", {}, 2), noDpm,
                                alignment("", "over", {}, 3)};
    UserDeviceCamera camera = cameraWith({}, alignments, {{"SelectedAlignmentName", "Twin"}});
    StreamInfo info;
    info.loadFromCamera(&camera);
    EXPECT_EQ(alignmentNames(info), (QStringList{"No Alignment", "Twin", "Twin", "Overview @ 3.0mm"}));
    EXPECT_EQ(info.selectedAlignmentIndex(), 1);
    camera.json["SelectedAlignmentName"] = "Lost";
    info.loadFromCamera(&camera);
    EXPECT_EQ(info.selectedAlignmentIndex(), 0);
    camera.json["SelectedAlignmentName"] = "Overview @ 3.0mm";
    info.loadFromCamera(&camera);
    EXPECT_EQ(info.selectedAlignmentIndex(), 3);
}

TEST(StreamInfo, CalibrationWarningsFollowTheRunningCamera)
{
    const UserDeviceCamera camera = cameraWith({calibration("A", "Cam One", 1920, 1080), calibration("B", "", 0, 0)}, {},
                                               {{"SelectedCalibrationName", "A"}});
    StreamInfo info;
    info.loadFromCamera(&camera);
    info.setCameraState("Cam Two", QSize(1280, 720));
    EXPECT_EQ(info.selectedCalibrationError(), "Warning: Calibrated for Cam One");
    EXPECT_EQ(info.calibrationStatus(), 1);
    info.setCameraState("Cam One", QSize(1280, 720));
    // A camera that does not say how its smaller mode is made: not applied.
    EXPECT_EQ(info.selectedCalibrationError(),
              "This calibration was made at 1920 \u00d7 1080. Calibrate the lens again for 1280 \u00d7 720.");
    EXPECT_EQ(info.calibrationStatus(), 1);
    // One that says it scales the whole sensor down: applied, with a warning.
    SensorModes scaled;
    scaled.add({1920, 1080}, SensorWindow{QRect(0, 0, 1920, 1080)});
    scaled.add({1280, 720}, SensorWindow{QRect(0, 0, 1920, 1080)});
    info.setSensorModes(scaled);
    EXPECT_EQ(info.selectedCalibrationError(), "Warning: Calibrated for 1920x1080, current is 1280x720");
    EXPECT_EQ(info.calibrationStatus(), 1);
    info.setCameraState("Cam One", QSize(1920, 1080));
    EXPECT_EQ(info.calibrationStatus(), 0);
    info.selectCalibration(2);
    info.setCameraState("Cam One", QSize(1280, 720));
    EXPECT_TRUE(info.selectedCalibrationError().isEmpty()); // a size of 0 x 0 never warns
    EXPECT_EQ(info.calibrationStatus(), 0);
    EXPECT_EQ(info.selectedCalibrationRecord()->name, "B");
}

TEST(StreamInfo, AlignmentErrorsFollowTheSelection)
{
    const UserDeviceCamera camera =
        cameraWith({calibration("A")}, {alignment("Named", "over", "A"), alignment("Plain", "over"), alignment("Head", "head")});
    StreamInfo info;
    info.loadFromCamera(&camera);
    info.setMountType(1);
    for (int row = 1; row <= 2; ++row)
        EXPECT_EQ(info.alignments()[row].error, "Requires calibration");
    info.selectAlignment(1);
    EXPECT_EQ(info.alignmentStatus(), 2); // it names a calibration that is not selected
    EXPECT_TRUE(info.alignmentCalibrationMismatch());
    info.selectAlignment(2);
    EXPECT_EQ(info.alignmentStatus(), 1);

    info.selectCalibration(1);
    EXPECT_TRUE(info.alignments()[1].error.isEmpty());
    info.selectAlignment(1);
    EXPECT_EQ(info.alignmentStatus(), 0);
    EXPECT_EQ(info.alignments()[3].error, "Error: Aligned for Head Mounted, selected Overview");
    info.selectAlignment(3);
    EXPECT_EQ(info.alignmentStatus(), 2);
    info.setMountType(2);
    EXPECT_EQ(info.alignmentStatus(), 0);
    EXPECT_EQ(info.alignments()[1].error, "Error: Aligned for Overview, selected Head Mounted");
}

TEST(StreamInfo, SavingAndOutOfRangeSelections)
{
    UserDeviceCamera camera = cameraWith({calibration("A"), calibration("B")}, {alignment("Top", "over")},
                                         {{"SelectedCalibrationName", "B"}, {"SelectedAlignmentName", "Top"}});
    StreamInfo info;
    info.loadFromCamera(&camera);
    info.selectCalibration(0);
    info.saveToCamera(&camera);
    ASSERT_TRUE(camera.json.contains("SelectedCalibrationName"));
    EXPECT_EQ(camera.json["SelectedCalibrationName"], "");
    EXPECT_EQ(camera.json["SelectedAlignmentName"], "Top");
    EXPECT_FALSE(camera.SelectedCalibrationValid);
    EXPECT_TRUE(camera.SelectedAlignmentValid);

    info.selectCalibration(7);
    EXPECT_EQ(info.selectedCalibrationIndex(), 7);
    EXPECT_EQ(info.selectedCalibration(), nullptr);
    EXPECT_EQ(info.selectedCalibrationRecord(), nullptr);
    EXPECT_TRUE(info.selectedCalibrationName().isEmpty());
    EXPECT_EQ(info.calibrationStatus(), 2);
    info.saveToCamera(&camera);
    EXPECT_EQ(camera.json["SelectedCalibrationName"], "");
    info.saveToCamera(nullptr);
}

TEST(StreamInfo, AtMostFiveAlignmentsWithTheUsersYes)
{
    QJsonArray five;
    for (int i = 0; i < 5; ++i)
        five.append(alignment(i == 1 ? QString() : QString("A%1").arg(i)));
    QStringList asked;
    bool answer = false;
    setWarningMessageHandler([&](const QString& title, const QString& text, bool askYesNo, bool defaultYes) {
        EXPECT_TRUE(askYesNo);
        EXPECT_FALSE(defaultYes);
        asked.append(title + '|' + text);
        return answer;
    });
    UserDeviceCamera camera = cameraWith({}, five, {{"SelectedAlignmentName", "A4"}});
    auto added = std::make_shared<UserDeviceCameraAlignment>();
    readCameraAlignmentJson(*added, alignment("New"));
    StreamInfo info;

    auto list = camera.ImageAlignments;
    list.append(added);
    EXPECT_FALSE(info.replaceAlignments(&camera, list, added));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Replace Oldest Alignments?|This camera exceeds the 5 alignment limit. The following 1 oldest "
                        "alignment(s) will be removed:\n\nA0\n\nContinue?");
    EXPECT_EQ(camera.ImageAlignments.size(), 5);
    EXPECT_EQ(camera.SelectedAlignmentName, "A4");

    answer = true;
    list.append(std::make_shared<UserDeviceCameraAlignment>());
    EXPECT_TRUE(info.replaceAlignments(&camera, list, added));
    EXPECT_TRUE(asked[1].endsWith("The following 2 oldest alignment(s) will be removed:\n\nA0\n(unnamed)\n\nContinue?"));
    ASSERT_EQ(camera.ImageAlignments.size(), 5);
    EXPECT_EQ(camera.ImageAlignments[0]->AlignmentName, "A2");
    EXPECT_EQ(camera.SelectedAlignmentName, "New");
    EXPECT_EQ(camera.json["SelectedAlignmentName"], "New");
    EXPECT_TRUE(camera.SelectedAlignmentValid);
    setWarningMessageHandler({});

    // Five or fewer: no question.
    EXPECT_TRUE(info.replaceAlignments(&camera, {added}, nullptr));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(camera.SelectedAlignmentValid);
    EXPECT_FALSE(info.replaceAlignments(nullptr, {}, added));
}
