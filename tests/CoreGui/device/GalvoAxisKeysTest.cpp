#include "CoreGui/device/GalvoRotaryFixture.h"
#include "device/GalvoAxisKeys.h"
#include "device/GalvoRotaryConfig.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

TEST(GalvoAxisKeys, RotaryKeysCarryEveryRotaryField)
{
    const GalvoRotaryConfig record = unusualGalvoRotaryRecord();
    QJsonObject keys;
    writeGalvoRotaryKeys(keys, record);
    EXPECT_EQ(keys.size(), 17);
    EXPECT_EQ(keys["rotaryObjDiameter"].toDouble(), 75.0);
    EXPECT_TRUE(keys["rotaryAccelTime"].isDouble());
    EXPECT_EQ(keys["rotaryReturnToStart"], QJsonValue(false));
    GalvoRotaryConfig back;
    readGalvoRotaryKeys(keys, back);
    GalvoRotaryConfig expected = record;
    // The fields without a rotary key keep the defaults.
    expected.homeSpeed = 500;
    expected.homeTimeout = 10;
    expected.isRotary = true;
    expected.doHome = false;
    EXPECT_TRUE(back.sameProjectFields(expected));
    EXPECT_EQ(back.motor, 0) << "the port key is the driver's own";
}

TEST(GalvoAxisKeys, ExternalAxisKeysPerAxisAndMistypedKeysKeepTheField)
{
    const QJsonObject keys{{"external1_Steps", 320}, {"external1_DoHome", true}, {"external0_Steps", 10},
                           {"external1_MaxSpeed", "fast"}, {"external1_SplitSize", 8}, {"external1_OutputCenter", 3}};
    GalvoRotaryConfig record;
    record.maxSpeed = 1234;
    readExternalAxisKeys(keys, 1, record);
    EXPECT_EQ(record.stepsPerUnit, 320.0f);
    EXPECT_TRUE(record.doHome);
    EXPECT_EQ(record.maxSpeed, 1234) << "a text is no number";
    EXPECT_EQ(record.splitSize, 5.0f) << "the split keys are read apart";
    readExternalSplitKeys(keys, 1, record);
    EXPECT_EQ(record.splitSize, 8.0f);
    EXPECT_EQ(record.outputCenter, 3.0f);

    QJsonObject written;
    writeExternalAxisKeys(written, 0, record);
    writeExternalSplitKeys(written, 0, record);
    EXPECT_EQ(written.size(), 18);
    EXPECT_EQ(written["external0_HomeTimeout"].toInt(), 10);
    EXPECT_EQ(written["external0_RunWholeSlice"], QJsonValue(false));
    EXPECT_EQ(externalAxisKey(1, "WireAxis"), QByteArrayLiteral("external1_WireAxis"));
}

} // namespace

TEST(GalvoAxisKeys, LoadingStartsFromTheDefaults)
{
    const GalvoRotaryConfig defaults;
    struct Case {
        const char* name;
        QJsonObject keys;
        int axis; // -1: the rotary keys, else that external axis
        GalvoRotaryConfig expected;
    };
    GalvoRotaryConfig stepsOnly = defaults;
    stepsOnly.stepsPerUnit = 8000;
    GalvoRotaryConfig external = defaults;
    external.stepsPerUnit = 400;
    external.axis = 1;
    external.splitSize = 12;
    external.reverseDirection = true;
    const QList<Case> cases{
        {"only rotarySteps", {{"rotarySteps", 8000}}, -1, stepsOnly},
        {"no keys", {}, -1, defaults},
        {"external0_ keys", {{"external0_Steps", 400}, {"external0_Axis", 1}, {"external0_SplitSize", 12},
                             {"external0_Reverse", true}, {"rotarySteps", 9}, {"external1_Steps", 7}}, 0, external},
    };
    for (const Case& c : cases) {
        // A record loaded over a used one: nothing of the old values stays.
        GalvoRotaryConfig loaded = unusualGalvoRotaryRecord();
        loaded = c.axis < 0 ? loadGalvoRotaryRecord(c.keys) : loadExternalAxisRecord(c.keys, c.axis);
        EXPECT_TRUE(loaded.sameProjectFields(c.expected)) << c.name;
        EXPECT_EQ(loaded.motor, c.axis < 0 ? 0 : c.axis) << c.name;
    }
    EXPECT_EQ(defaults.stepsPerUnit, 5000.0f);
    EXPECT_EQ(defaults.splitSize, 5.0f);
    EXPECT_EQ(defaults.maxShapeSize, 20.0f);
    EXPECT_EQ(defaults.outputCenter, -1.0f);
    EXPECT_EQ(defaults.diameter, 50.0f);
    EXPECT_EQ(defaults.objDiameter, 50.0f);
    EXPECT_TRUE(defaults.isChuck);
    EXPECT_TRUE(defaults.doReturn);
    EXPECT_EQ(loadGalvoRotaryRecord({{"rotaryPort", 2}}).motor, 2);
}
