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
