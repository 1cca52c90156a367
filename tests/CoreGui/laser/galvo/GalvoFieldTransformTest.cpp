#include "device/UserDevice.h"
#include "laser/galvo/GalvoDeviceSettings.h"
#include "laser/galvo/GalvoFieldTransform.h"
#include "laser/galvo/JczCorrectionTables.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

using Keys = QJsonObject;

GalvoDeviceSettings galvoSettingsOf(GalvoKind kind, const Keys& keys)
{
    UserDevice device;
    device.Width = 100.0f;
    device.Height = 100.0f;
    device.Settings = keys;
    GalvoDeviceSettings settings(kind);
    loadGalvoDeviceSettings(settings, kind, device);
    return settings;
}

TEST(GalvoFieldTransform, MapsDocumentMillimetresToBoardCoordinates)
{
    struct Case {
        const char* what;
        GalvoKind kind;
        Keys keys;
        Point2 to;
        float tolerance;
    };
    const Case cases[] = {
        {"JCZ offsets", GalvoKind::Jcz, {{"FieldOffsetX", 1}, {"FieldOffsetY", 2}}, {7208.85f, 1310.7f}, 0.01f},
        {"JCZ offsets, galvo 1 is Y", GalvoKind::Jcz,
         {{"FieldOffsetX", 1}, {"FieldOffsetY", 2}, {"Galvo_1_is_X", false}}, {1310.7f, 7208.85f}, 0.01f},
        {"JCZ field angle 90", GalvoKind::Jcz, {{"FieldAngle", 90}}, {0.0f, -6553.5f}, 0.01f},
        {"JCZ galvo 2 reversed and scaled", GalvoKind::Jcz,
         {{"FieldAngle", 90}, {"Galvo_2_Sign", -1}, {"Galvo_2_Scale", 2}}, {0.0f, 13107.0f}, 0.01f},
        {"EZCad 3 defaults", GalvoKind::EzCad3, {}, {10000.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        GalvoDeviceSettings settings = galvoSettingsOf(c.kind, c.keys);
        const Point2 mapped = galvoFieldTransform(settings, c.kind, false).map({10.0f, 0.0f});
        EXPECT_NEAR(mapped.x, c.to.x, c.tolerance) << c.what;
        EXPECT_NEAR(mapped.y, c.to.y, c.tolerance) << c.what;
    }
    // A recognised correction file without the override takes both scales to 1.
    GalvoDeviceSettings scaled = galvoSettingsOf(GalvoKind::Jcz, {{"Galvo_1_Scale", 1.2}, {"Galvo_2_Scale", 0.5}});
    EXPECT_NEAR(galvoFieldTransform(scaled, GalvoKind::Jcz, true).m11, 655.35f, 0.01f);
    EXPECT_EQ(scaled.galvo2.scale, 1.0f);
    GalvoDeviceSettings kept = galvoSettingsOf(GalvoKind::Jcz, {{"Galvo_1_Scale", 1.2}, {"CorScaleOverride", true}});
    EXPECT_NEAR(galvoFieldTransform(kept, GalvoKind::Jcz, true).m11, 786.42f, 0.01f);
}

// One entry of a synthesised table.
struct TableCase {
    const char* key;
    double factor;
    bool second; // the galvo 2 table
    int row, column;
    quint16 word;
};

TEST(JczCorrectionTables, SynthesisedFromTheFactors)
{
    const TableCase cases[] = {
        {"Galvo_1_Bulge", 1.1, false, 32, 64, 3277},
        {"Galvo_1_Bulge", 1.1, false, 0, 17, 0},
        {"Galvo_1_Bulge", 1.1, false, 32, 0, 0x8CCD},
        {"Galvo_1_Bulge", 1.5, false, 32, 64, 4095},
        {"Galvo_1_Skew", 1.01, false, 64, 0, 164},
        {"Galvo_1_Skew", 1.01, false, 64, 64, 164},
        {"Galvo_1_Trapezoid", 1.01, false, 64, 64, 328},
        {"Galvo_1_Trapezoid", 1.01, false, 0, 64, 0x8148},
        {"Galvo_2_Bulge", 1.1, true, 64, 32, 3277},
        {"Galvo_2_Bulge", 1.1, false, 64, 32, 0},
    };
    for (const TableCase& c : cases) {
        const auto tables = synthesiseJczCorrection(galvoSettingsOf(GalvoKind::Jcz, {{c.key, c.factor}}));
        ASSERT_TRUE(tables.has_value()) << c.key;
        const JczCorrectionTable& table = c.second ? tables->second : tables->first;
        EXPECT_EQ(table[size_t(c.row * 65 + c.column)], c.word) << c.key << " " << c.factor << " at " << c.row
                                                                 << ", " << c.column;
    }
    const auto bulge = synthesiseJczCorrection(galvoSettingsOf(GalvoKind::Jcz, {{"Galvo_1_Bulge", 1.1}}));
    ASSERT_TRUE(bulge.has_value());
    for (int column = 0; column < 65; ++column)
        EXPECT_EQ(bulge->first[size_t(column)], 0) << "row 0, column " << column;
    EXPECT_FALSE(synthesiseJczCorrection(galvoSettingsOf(GalvoKind::Jcz, {})).has_value()) << "all factors 1: no tables";
}

TEST(GalvoFieldTransform, SpeedFactorOfTheWorkers)
{
    GalvoDeviceSettings s(GalvoKind::Jcz);
    s.fieldSize = 100.0f;
    s.galvo2.scale = 2.0f;
    EXPECT_FLOAT_EQ(galvoSpeedFactor(s), 655.35f * 1.278f / 1000.0f);
    s.galvo1IsX = false;
    EXPECT_FLOAT_EQ(galvoSpeedFactor(s), 655.35f * 1.278f * 2.0f / 1000.0f);
}

} // namespace
