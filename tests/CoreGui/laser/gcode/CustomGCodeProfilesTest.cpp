#include "laser/gcode/CustomGCodeProfiles.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(CustomGCodeProfiles, FallsBackToBaseDialectThenDefault)
{
    CustomGCodeProfiles profiles;
    CustomGCodeCommProfile fallback;
    fallback.AllowComms = true;
    EXPECT_EQ(profiles.profileFor(3), fallback);

    CustomGCodeCommProfile base;
    base.IsTextBased = true;
    base.BaudRate = 115200;
    CustomGCodeCommProfile grbl = base;
    grbl.AllowComms = true;
    grbl.S_Scale = 1000;
    profiles.commTable.insert(0, base);
    profiles.commTable.insert(1, grbl);
    EXPECT_EQ(profiles.profileFor(1), grbl);
    EXPECT_EQ(profiles.profileFor(17), base);
    EXPECT_EQ(profiles.profileFor(-1), base);

    profiles.commTable.remove(0);
    EXPECT_EQ(profiles.profileFor(17), fallback);
}

namespace {
QByteArray builtInProfiles()
{
    QFile file(QStringLiteral(CORVANE_TEST_DATA "/../../resources/configs/custom_gcode_profiles.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}
} // namespace

// The resolved communication table of the built-in profiles, dialect by dialect.
TEST(CustomGCodeProfiles, BuiltInTableResolvesInheritance)
{
    struct Row {
        int dialect;
        CustomGCodeCommProfile profile;
    } rows[] = {
        {0, {false, false, false, false, true, 1, 115200, 0, 128}},
        {1, {true, false, false, false, true, 1000, 115200, 0, 127}},
        {2, {true, false, false, false, true, 255, 115200, 0, 127}},
        {3, {true, false, false, false, true, 1000, 115200, 0, 127}},
        {4, {true, false, false, false, true, 1000, 115200, 0, 127}},
        {5, {true, true, false, false, true, 1000, 230400, 0, 250}},
        {6, {true, false, false, false, true, 1000, 500000, 0, 127}},
        {7, {true, true, true, true, true, 1, 115200, 0, 248}},
        {8, {true, true, false, false, true, 255, 250000, 0, 127}},
        {9, {false, false, false, false, true, 1, 115200, 0, 128}},
        {10, {false, false, false, false, true, 1, 115200, 0, 128}},
        {11, {true, true, false, true, true, 1, 9600, 0, 128}},
        {12, {false, false, false, false, true, 1, 115200, 0, 128}},
        {13, {}}, // "generic" has no entry
    };
    CustomGCodeProfiles profiles;
    ASSERT_TRUE(profiles.loadProfiles(builtInProfiles()));
    for (const Row& row : rows)
        EXPECT_EQ(profiles.profileFor(row.dialect), row.profile) << row.dialect;
    EXPECT_EQ(profiles.profileFor(17), profiles.profileFor(0)) << "dialects past 13 take base's profile";
    EXPECT_EQ(profiles.commTable.size(), 14);
}

TEST(CustomGCodeProfiles, NullsInheritLoopsStopAndBrokenTextGivesEmptyProfiles)
{
    CustomGCodeProfiles profiles;
    ASSERT_TRUE(profiles.loadProfiles(R"({"base": {"config": {"BaudRate": 115200, "Unknown": 5}},
        "grbl": {"inherits": "marlin", "config": {"BaudRate": null}},
        "marlin": {"inherits": "grbl", "config": {"S_Scale": 255}},
        "smoothie": {"inherits": "nonsense", "config": {"EnableDTR": true}}})"));
    EXPECT_EQ(profiles.profileFor(1).BaudRate, 115200) << "a null takes the inherited value";
    EXPECT_EQ(profiles.profileFor(1).S_Scale, 255);
    EXPECT_EQ(profiles.profileFor(8).S_Scale, 255);
    EXPECT_EQ(profiles.profileFor(7).BaudRate, 115200) << "an unknown parent is base";
    EXPECT_TRUE(profiles.profileFor(7).EnableDTR);

    EXPECT_FALSE(profiles.loadProfiles("{ not json"));
    EXPECT_EQ(profiles.commTable.size(), 14);
    EXPECT_EQ(profiles.profileFor(1), CustomGCodeCommProfile{});
}
