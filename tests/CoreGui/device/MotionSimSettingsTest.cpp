#include "device/MotionSimSettings.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(MotionSimSettings, GalvoColumnOverwritesOnlyItsFields)
{
    MotionSimSettings m;
    m.cornerTolerance = 0.05f;
    m.speedFactor = 0.5f;
    m.initGalvo();
    EXPECT_EQ(m.maxSpeed, Point3(7000, 7000, 100));
    EXPECT_EQ(m.maxAccel, Point3(1500000, 1500000, 1000));
    EXPECT_EQ(m.scanAccel, Point3(1500000, 1500000, 1000));
    EXPECT_EQ(m.rapidSpeed, 7000.0f);
    EXPECT_TRUE(m.fastWhiteScan);
    EXPECT_EQ(m.fastWhiteScanSpeed, 400.0f);
    EXPECT_EQ(m.cornerTolerance, 0.05f);
    EXPECT_EQ(m.speedFactor, 0.5f);
}

TEST(MotionSimSettings, SaveWritesThirteenKeysAndLoadReadsThemBack)
{
    MotionSimSettings m;
    m.maxSpeed = {250.5f, 125.25f, 9.0f};
    m.maxAccel = {1000, 2000, 9};
    m.scanAccel = {1500, 2500, 9};
    m.cornerTolerance = 0.02f;
    m.minCornerSpeed = 2.0f;
    m.rapidSpeed = 300.0f;
    m.fastWhiteScan = true;
    m.fastWhiteScanSpeed = 0.0f;
    m.speedFactor = 0.75f;
    m.globalFactor = 0.8f;
    QJsonObject o{{"Other", 1}};
    m.save(o);
    EXPECT_EQ(o.size(), 14);
    EXPECT_TRUE(o.value("Sim_FastWhiteScan").isBool());
    EXPECT_DOUBLE_EQ(o.value("Sim_MaxSpeedY").toDouble(), 125.25);

    MotionSimSettings back;
    back.load(o);
    m.maxSpeed.z = back.maxSpeed.z; // the third values are stored under no key
    m.maxAccel.z = back.maxAccel.z;
    m.scanAccel.z = back.scanAccel.z;
    EXPECT_EQ(back, m);
}

TEST(MotionSimSettings, LoadKeepsValuesForMissingMistypedAndUnusableKeys)
{
    const QJsonObject o = QJsonDocument::fromJson(R"({
        "Sim_MaxSpeedX": "fast", "Sim_MaxSpeedY": 0, "Sim_MaxAccelX": -5,
        "Sim_RapidSpeed": 0, "Sim_GlobalFactor": 0, "Sim_FastWhiteScan": 1,
        "Sim_CornerTolerance": 0, "Sim_MaxAccelY": 1200})").object();
    MotionSimSettings m;
    m.load(o);
    EXPECT_EQ(m.maxSpeed, Point3(500, 400, 100));
    EXPECT_EQ(m.maxAccel, Point3(3000, 1200, 1000));
    EXPECT_EQ(m.rapidSpeed, 400.0f);
    EXPECT_EQ(m.globalFactor, 1.0f);
    EXPECT_FALSE(m.fastWhiteScan); // a number is not a bool
    EXPECT_EQ(m.cornerTolerance, 0.0f); // a sharp corner model is allowed
}
