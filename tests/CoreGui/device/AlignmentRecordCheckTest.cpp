#include "device/AlignmentRecordCheck.h"
#include "device/LensRecordCheck.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// An alignment as the alignment procedure stores it at 1920 x 1080: its
// projection, resolution and size, and the tag corners it found (frame pixels).
QJsonObject madeAlignment()
{
    UserDeviceCameraAlignment alignment;
    alignment.setAlignmentName(QStringLiteral("Overhead 0 mm"));
    alignment.setDetectedFeatures({{QStringLiteral("tag300"), {{112.5, 96.25}, {201, 97}, {200.5, 186}, {111, 185.5}}},
                                   {QStringLiteral("tag311"), {{1731, 905}, {1820.75, 906}, {1819, 994.5}, {1730, 993}}}});
    QJsonObject object = alignment.json;
    object.insert("ImageProjection", QJsonArray{0.21, 0.001, 0, -0.002, -0.21, 0, 10, 290, 1});
    object.insert("ImageDPM", 4760.0);
    object.insert("ImageSizeX", 1920);
    object.insert("ImageSizeY", 1080);
    return object;
}

QJsonObject with(const char* key, const QJsonValue& value)
{
    QJsonObject object = madeAlignment();
    if (value.isUndefined())
        object.remove(QLatin1String(key));
    else
        object.insert(QLatin1String(key), value);
    return object;
}

} // namespace

// An alignment whose size this version cannot take its projection to, or
// whose own tag points lie off the picture it claims, is not valid (it would
// be used unscaled at every mode) and is left out where it comes in, in words.
TEST(AlignmentRecordCheck, AnAlignmentWithoutAUsableSizeIsRefusedWhereItComesIn)
{
    const struct {
        const char* what;
        QJsonObject object;
        AlignmentRefusal expected;
    } cases[] = {
        {"as the procedure made it", madeAlignment(), AlignmentRefusal::None},
        {"a width of 0", with("ImageSizeX", 0), AlignmentRefusal::NoPictureSize},
        {"a negative height", with("ImageSizeY", -1080), AlignmentRefusal::NoPictureSize},
        {"a width as text", with("ImageSizeX", "1920"), AlignmentRefusal::NoPictureSize},
        {"a width of a fraction", with("ImageSizeX", 1920.5), AlignmentRefusal::NoPictureSize},
        {"no height", with("ImageSizeY", QJsonValue::Undefined), AlignmentRefusal::NoPictureSize},
        {"a size its tag points lie outside", with("ImageSizeX", 1280), AlignmentRefusal::PointsOutsidePicture},
        {"eight projection numbers", with("ImageProjection", QJsonArray{1, 0, 0, 0, 1, 0, 0, 0}),
         AlignmentRefusal::NoProjection},
        {"a resolution of 0", with("ImageDPM", 0), AlignmentRefusal::NoProjection},
    };
    QJsonArray stored;
    QStringList expectedLines;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(judgeAlignmentRecord(c.object), c.expected);
        UserDeviceCameraAlignment read;
        readCameraAlignmentJson(read, c.object);
        EXPECT_EQ(read.valid, c.expected == AlignmentRefusal::None) << "not valid: never applied";
        if (c.expected != AlignmentRefusal::None) {
            EXPECT_FALSE(alignmentRefusalText(c.expected).isEmpty());
            expectedLines << "Laser: Bed Camera: Overhead 0 mm: " + alignmentRefusalText(c.expected);
        }
        stored.append(c.object);
    }

    // As a file holds a camera: those refused leave its list, one line each,
    // and the import note says what they are.
    QJsonObject file{{"DisplayName", "Bed Camera"}, {"ImageAlignments", stored}};
    const QStringList lines = dropRefusedCameraRecords(file, QStringLiteral("Laser: Bed Camera: "));
    EXPECT_EQ(lines, expectedLines);
    EXPECT_EQ(file.value("ImageAlignments").toArray(), QJsonArray{madeAlignment()});
    const QString note = refusedCameraRecordsNote(lines);
    EXPECT_TRUE(note.startsWith("These camera alignments were not imported: this version does not understand them."))
        << note.toStdString();
    EXPECT_FALSE(note.contains("lens calibrations"));
    EXPECT_EQ(refusedCameraRecordsTitle(lines), "Camera Alignment Refused");

    // As a record holds its camera: the same, the selection following.
    UserDeviceCamera camera;
    camera.setDisplayName(QStringLiteral("Bed Camera"));
    for (const QJsonValue& object : stored) {
        auto alignment = std::make_shared<UserDeviceCameraAlignment>();
        readCameraAlignmentJson(*alignment, object.toObject());
        camera.ImageAlignments.append(alignment);
    }
    camera.setSelectedAlignmentName(QStringLiteral("Overhead 0 mm"));
    EXPECT_EQ(dropRefusedCameraRecords(camera, QStringLiteral("Laser: Bed Camera: ")), expectedLines);
    ASSERT_EQ(camera.ImageAlignments.size(), 1);
    EXPECT_TRUE(camera.ImageAlignments[0]->valid);
    EXPECT_TRUE(camera.SelectedAlignmentValid);
}
