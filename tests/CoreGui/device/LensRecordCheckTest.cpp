#include "device/LensRecordCheck.h"
#include "device/UserDeviceCameraCalibration.h"

#include "app/camera/LensRecords.h"

#include <QJsonArray>

#include <gtest/gtest.h>

// A stored lens calibration from outside is judged as the calibration wizard
// judges a fit, and one whose lens model this version cannot read is not
// taken for an ordinary lens.
TEST(LensRecordCheck, ALensThatCannotBeOrIsNotUnderstoodIsLeftOut)
{
    const auto marked = [](const char* key, const QJsonValue& value) {
        auto record = ordinaryLensRecord("Marked");
        record->json.insert(QLatin1String(key), value);
        return record;
    };
    auto fourCoefficients = marked("LensModel", "fisheye");
    fourCoefficients->setDistortionMatrix({0.05, -0.02, 0.004, -0.0005});
    fourCoefficients->updateValid();
    ASSERT_FALSE(fourCoefficients->valid) << "an ordinary lens needs five";
    auto fisheye = ordinaryLensRecord("Fisheye");
    fisheye->setIsFisheye(true);
    fisheye->setDistortionMatrix({0.05, -0.02, 0.004, -0.0005});
    fisheye->updateValid();
    const struct {
        const char* what;
        std::shared_ptr<UserDeviceCameraCalibration> record;
        LensRefusal expected;
    } cases[] = {
        {"an ordinary lens", ordinaryLensRecord("Ordinary"), LensRefusal::None},
        {"a fisheye lens marked as this version marks it", fisheye, LensRefusal::None},
        {"negative focal lengths", negativeFocalLensRecord("Negative"), LensRefusal::FocalLength},
        {"a fisheye lens marked by another key", marked("Fisheye", true), LensRefusal::UnknownLensModel},
        {"a fisheye lens named by its model", marked("LensModel", "Fisheye"), LensRefusal::UnknownLensModel},
        {"another key saying it is no fisheye", marked("isFisheyeLens", false), LensRefusal::None},
        {"a fisheye lens named by its model, with a fisheye's four coefficients", fourCoefficients,
         LensRefusal::UnknownLensModel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(judgeLensRecord(*c.record), c.expected);
    }

    // As a file holds a camera: the lenses that fail leave its list, one line each.
    QJsonArray lenses;
    for (const auto& c : cases)
        lenses.append(c.record->json);
    QJsonObject camera{{"DisplayName", "Bed Camera"}, {"LensCalibrations", lenses}};
    const QStringList lines = dropRefusedCameraRecords(camera, QStringLiteral("Laser: Bed Camera: "));
    EXPECT_EQ(lines, (QStringList{"Laser: Bed Camera: Negative: " + lensRefusalText(LensRefusal::FocalLength),
                                  "Laser: Bed Camera: Marked: " + lensRefusalText(LensRefusal::UnknownLensModel),
                                  "Laser: Bed Camera: Marked: " + lensRefusalText(LensRefusal::UnknownLensModel),
                                  "Laser: Bed Camera: Marked: " + lensRefusalText(LensRefusal::UnknownLensModel)}));
    QStringList kept;
    for (const QJsonValue& lens : camera.value("LensCalibrations").toArray())
        kept << lens.toObject().value("CalibrationName").toString();
    EXPECT_EQ(kept, (QStringList{"Ordinary", "Fisheye", "Marked"}));
}
