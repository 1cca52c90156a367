#include "device/UserDeviceCamera.h"
#include "selection/StreamInfo.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using Vision::StreamAlert;
using Vision::StreamInfo;

namespace {
QJsonArray numbers(int count, double first)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(first + i);
    return array;
}

QJsonObject alignmentObject(const QString& name, const QString& mount, double dpm)
{
    return {{"AlignmentName", name}, {"MountType", mount}, {"MaterialHeight", 2.5}, {"ImageProjection", numbers(9, 1)},
            {"ImageSizeX", 1920}, {"ImageSizeY", 1080}, {"ImageDPM", dpm}};
}

// A stream information over one calibration and one alignment, both selected.
struct Selected {
    Selected(const QJsonObject& calibration, const QJsonObject& alignment, int streamMount = 1)
    {
        readCameraSettingsJson(camera, {{"LensCalibrations", QJsonArray{calibration}}, {"ImageAlignments", QJsonArray{alignment}}});
        info.loadFromCamera(&camera);
        info.setMountType(streamMount);
        info.selectCalibration(1);
        info.selectAlignment(1);
    }
    UserDeviceCamera camera;
    StreamInfo info;
};

QJsonObject calibrationObject(int matrixNumbers, const QString& name = "Lens")
{
    return {{"CalibrationName", name}, {"CameraName", "Cam"}, {"CameraSizeX", 1920}, {"CameraSizeY", 1080}, {"IsFisheye", true},
            {"CameraMatrix", numbers(matrixNumbers, 1)}, {"DistortionMatrix", QJsonArray{0.5, -0.25, 0, 0.125}}};
}

QStringList codes(const QList<StreamAlert>& alerts, int* severities = nullptr)
{
    QStringList list;
    for (const StreamAlert& alert : alerts) {
        list.append(alert.code);
        if (severities)
            *severities += alert.severity;
    }
    return list;
}
} // namespace

TEST(StreamInfoTexts, AlignmentTable)
{
    Selected head(calibrationObject(9), alignmentObject("Top <b>", "", 3937.01));
    EXPECT_EQ(head.info.alignmentInfoHtml(),
              "<table style='width:100%;'>"
              "<tr><td><b>Alignment Name:</b></td><td>Top &lt;b&gt;</td></tr>"
              "<tr><td><b>Calibration Name:</b></td><td>Missing (Legacy Alignment)</td></tr>"
              "<tr><td><b>Mount Type:</b></td><td>Head Mounted</td></tr>"
              "<tr><td><b>Material Height:</b></td><td>2.50 mm</td></tr>"
              "<tr><td><b>Image DPM:</b></td><td>3937.0 (~100 DPI)</td></tr>"
              "<tr><td><b>Original Resolution:</b></td><td>1920x1080</td></tr>"
              "</table>");
    // A resolution of 0 is an alignment this version does not understand: not offered.
    const Selected noResolution(calibrationObject(9), alignmentObject("Top", "over", 0));
    EXPECT_EQ(noResolution.info.alignmentInfoHtml(), "<p><i>No alignment selected</i></p>");
    Selected flat(calibrationObject(9), alignmentObject("Top", "over", 2000));
    EXPECT_TRUE(flat.info.alignmentInfoHtml().contains("<td>Over-head</td>"));
    EXPECT_EQ(flat.info.alignmentMatrixHtml(), "<p><b>Projection Matrix:</b></p><pre style='font-size:9px;'>"
                                               "1.000000  2.000000  3.000000\n4.000000  5.000000  6.000000\n"
                                               "7.000000  8.000000  9.000000\n</pre>");
    flat.info.selectAlignment(0);
    EXPECT_EQ(flat.info.alignmentInfoHtml(), "<p><i>No alignment selected</i></p>");
    EXPECT_TRUE(flat.info.alignmentMatrixHtml().isEmpty());
    EXPECT_EQ(flat.info.alignmentWarningText(), "Align your camera to the workspace.");
}

TEST(StreamInfoTexts, CalibrationTableAndMatrices)
{
    Selected s(calibrationObject(9, "<i>lens"), alignmentObject("Top", "over", 10));
    EXPECT_EQ(s.info.calibrationInfoHtml(),
              "<table style='width:100%;'>"
              "<tr><td><b>Calibration Name:</b></td><td>&lt;i&gt;lens</td></tr>"
              "<tr><td><b>Camera Name:</b></td><td>Cam</td></tr>"
              "<tr><td><b>Calibration Type:</b></td><td>Fisheye</td></tr>"
              "<tr><td><b>Original Resolution:</b></td><td>1920x1080</td></tr>"
              "</table>");
    const QString distortion = "<p><b>Distortion Coefficients:</b></p><pre style='font-size:9px;'>"
                               "0.500000\n-0.250000\n0.000000\n0.125000</pre>";
    EXPECT_EQ(s.info.calibrationMatrixHtml(), "<p><b>Camera Matrix:</b></p><pre style='font-size:9px;'>"
                                              "1.0000  2.0000  3.0000\n4.0000  5.0000  6.0000\n7.0000  8.0000  9.0000\n</pre>"
                                              + distortion);
    // 8 matrix numbers: the record is not valid, so it is not shown at all.
    Selected eight(calibrationObject(8), alignmentObject("Top", "over", 10));
    EXPECT_EQ(eight.info.calibrationInfoHtml(), "<p><i>No calibration selected</i></p>");
    EXPECT_TRUE(eight.info.calibrationMatrixHtml().isEmpty());
}

TEST(StreamInfoTexts, AnEightNumberMatrixKeepsTheDistortionBlock)
{
    // A valid record whose matrix was changed afterwards.
    Selected s(calibrationObject(9), alignmentObject("Top", "over", 10));
    s.camera.LensCalibrations[0]->cameraMatrix.removeLast();
    const QString html = s.info.calibrationMatrixHtml();
    EXPECT_FALSE(html.contains("Camera Matrix:"));
    EXPECT_TRUE(html.startsWith("<p><b>Distortion Coefficients:</b></p>"));
}

TEST(StreamInfoTexts, ResolutionWarnings)
{
    Selected s(calibrationObject(9), alignmentObject("Top", "over", 10));
    EXPECT_TRUE(s.info.calibrationWarningText().isEmpty());
    EXPECT_TRUE(s.info.alignmentWarningText().isEmpty());
    s.info.setCameraState("Cam", QSize(1280, 720));
    // A camera that does not say how its smaller mode is made: neither applies.
    EXPECT_EQ(s.info.alignmentWarningText(),
              "This alignment was made at 1920 \u00d7 1080. Align the camera again for 1280 \u00d7 720.");
    EXPECT_EQ(s.info.calibrationWarningText(),
              "This calibration was made at 1920 \u00d7 1080. Calibrate the lens again for 1280 \u00d7 720.");
    // One that scales its whole sensor down: both apply, with a warning.
    SensorModes scaled;
    scaled.add({1920, 1080}, SensorWindow{QRect(0, 0, 1920, 1080)});
    scaled.add({1280, 720}, SensorWindow{QRect(0, 0, 1920, 1080)});
    s.info.setSensorModes(scaled);
    EXPECT_EQ(s.info.alignmentWarningText(), "Warning: Resolution mismatch.\nAlignment created for 1920x1080, current stream is 1280x720.");
    EXPECT_EQ(s.info.calibrationWarningText(),
              "Warning: Resolution mismatch.\nCalibration created for 1920x1080, current stream is 1280x720.");
    const Vision::CalibrationSummary summary = s.info.calibrationSummary();
    EXPECT_TRUE(summary.hasCalibration);
    EXPECT_TRUE(summary.resolutionMismatch);
    EXPECT_EQ(summary.status, 1);
    EXPECT_EQ(summary.warning, "Warning: Calibrated for 1920x1080, current is 1280x720");
}

TEST(StreamInfoTexts, Alerts)
{
    Selected s(calibrationObject(9), alignmentObject("Top", "head", 10));
    s.info.selectCalibration(0);
    s.info.selectAlignment(0);
    int severities = 0;
    EXPECT_EQ(codes(s.info.alerts(false), &severities), (QStringList{"no_source", "uncalibrated", "unaligned"}));
    EXPECT_EQ(severities, 0);
    EXPECT_EQ(s.info.alerts(false)[0].message, "Select valid camera source.");

    s.info.selectCalibration(1);
    s.info.selectAlignment(1);
    EXPECT_EQ(codes(s.info.alerts(true)), (QStringList{"unaligned", "mount_type_mismatch"}));

    s.info.setMountType(2);
    s.info.setCameraState("Other", QSize(1920, 1080));
    const QList<StreamAlert> warned = s.info.alerts(true);
    ASSERT_EQ(codes(warned), QStringList{"calibration_warning"});
    EXPECT_EQ(warned[0].severity, 1);
    EXPECT_EQ(warned[0].message, "Warning: Calibrated for Cam");

    QJsonObject named = alignmentObject("Top", "head", 10);
    named["CalibrationName"] = "Elsewhere";
    Selected mismatch(calibrationObject(9), named, 2);
    EXPECT_EQ(codes(mismatch.info.alerts(true)), (QStringList{"unaligned", "alignment_calib_mismatch"}));
    Selected uncalibrated(calibrationObject(9), alignmentObject("Top", "head", 10), 2);
    uncalibrated.info.selectCalibration(0);
    const QList<StreamAlert> needsLens = uncalibrated.info.alerts(true);
    EXPECT_EQ(codes(needsLens), (QStringList{"uncalibrated", "alignment_warning"}));
    EXPECT_EQ(needsLens[1].message, "Requires calibration");
}
