#include "CoreGui/laser/galvo/CorFileFixture.h"
#include "CoreGui/laser/galvo/GalvoTestDriver.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using Keys = QJsonObject;

TEST(GalvoDriverField, ConstructorBuildsTheDefaultField)
{
    struct Case {
        GalvoKind kind;
        float scale;
    };
    for (const Case& c : {Case{GalvoKind::Jcz, 655.35f}, Case{GalvoKind::EzCad3, 1000.0f}}) {
        const GalvoTestDriver driver(c.kind, GalvoTestDriver::Unloaded{});
        const XForm& t = driver.currentFieldTransform();
        EXPECT_FLOAT_EQ(t.m11, c.scale);
        EXPECT_FLOAT_EQ(t.m22, c.scale);
        EXPECT_EQ((QList<float>{t.m12, t.m21, t.dx, t.dy}), (QList<float>{0, 0, 0, 0}));
        EXPECT_TRUE(driver.lensCorrection().changed) << "a new driver's correction is still to be sent";
    }
}

struct GalvoDriverCorrectionFile : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("lens.cor"));
};

TEST_F(GalvoDriverCorrectionFile, AValidFileWithoutScaleOverrideSetsTheScalesToOne)
{
    ASSERT_TRUE(jczCor2(327.68).int32(36, -5).writeTo(path));
    struct Case {
        bool scaleOverride;
        float m11;
    };
    for (const Case& c : {Case{false, 655.35f}, Case{true, 655.35f * 1.2f}}) {
        const GalvoTestDriver driver(GalvoKind::Jcz, {{"CorrectionFile", path},
                                                      {"CorScaleOverride", c.scaleOverride},
                                                      {"Galvo_1_Scale", 1.2},
                                                      {"Galvo_1_Bulge", 1.3}});
        EXPECT_NEAR(driver.currentFieldTransform().m11, c.m11, 0.01f) << c.scaleOverride;
        ASSERT_TRUE(driver.lensCorrection().jczTables.has_value());
        EXPECT_EQ(driver.lensCorrection().jczTables->first[0], 0x8005) << "the file's tables, not the factors";
    }
}

TEST_F(GalvoDriverCorrectionFile, EzCad3TakesTheFileValues)
{
    ASSERT_TRUE(ez3Cor(50.0).float64(56, 2.5).writeTo(path));
    const GalvoTestDriver driver(GalvoKind::EzCad3, {{"CorrectionFile", path}, {"Galvo_2_Scale", 1.5}});
    const GalvoLensCorrection& c = driver.lensCorrection();
    EXPECT_TRUE(c.valid);
    EXPECT_EQ(c.ez3UnitsPerMm, 50.0);
    EXPECT_EQ(c.ez3AxisFlag, 3);
    EXPECT_EQ(c.ez3TableParam, 0.25f);
    ASSERT_EQ(c.ez3TableX.size(), 4225);
    EXPECT_EQ(c.ez3TableX[0], 2.5f);
    EXPECT_EQ(driver.currentFieldTransform().m22, 1000.0f);

    const GalvoTestDriver none(GalvoKind::EzCad3);
    EXPECT_EQ(none.lensCorrection().ez3UnitsPerMm, 800.0);
    EXPECT_EQ(none.lensCorrection().ez3AxisFlag, 1);
}

TEST(GalvoDriverField, ResetFieldCorrectionGivesTheConstructorsFieldUntilTheNextLoad)
{
    const Keys keys{{"FieldAngle", 30},    {"FieldOffsetX", 4},   {"Galvo_1_Scale", 1.1},
                    {"Galvo_2_Sign", -1},  {"Galvo_1_is_X", false}, {"Galvo_1_Skew", 1.02}};
    for (GalvoKind kind : {GalvoKind::Jcz, GalvoKind::EzCad3}) {
        GalvoTestDriver driver(kind, keys, 300.0f, 300.0f);
        const Point2 configured = driver.currentFieldTransform().map({10.0f, 5.0f});
        const QJsonObject loadedKeys = driver.record.Settings;
        driver.ResetFieldCorrection();
        const GalvoTestDriver fresh(kind);
        const XForm& t = driver.currentFieldTransform();
        const XForm& f = fresh.currentFieldTransform();
        EXPECT_EQ((QList<float>{t.m11, t.m12, t.m21, t.m22, t.dx, t.dy}),
                  (QList<float>{f.m11, f.m12, f.m21, f.m22, f.dx, f.dy}));
        EXPECT_FALSE(driver.lensCorrection().jczTables.has_value());
        EXPECT_EQ(driver.record.Settings, loadedKeys) << "the device record is not touched";
        driver.LoadDeviceSettings();
        const Point2 restored = driver.currentFieldTransform().map({10.0f, 5.0f});
        EXPECT_EQ(restored.x, configured.x);
        EXPECT_EQ(restored.y, configured.y);
    }
}

} // namespace
