#include "CoreGui/laser/framework/ConnectedDriverFixture.h"
#include "laser/gcode/Protocol_FabKit.h"
#include "laser/gcode/Protocol_GRBL_Tanvik.h"

#include <gtest/gtest.h>

namespace {

class TanvikDriver : public ConnectedDriver<Protocol_GRBL_Tanvik>
{
protected:
    void connectIdle()
    {
        connect(false);
        ASSERT_TRUE(waitForIdle());
    }
};

class FabKitDriver : public ConnectedDriver<Protocol_FabKit>
{
protected:
    FabKitDriver() : ConnectedDriver(FakeGcodeController::Firmware::Marlin) {}
};

} // namespace

TEST_F(TanvikDriver, DeviceAndAnalogueRecordsGiveTheirValues)
{
    fake.setByteReply('\xB2', {"INFO:NM:T1,HV:2.1,SV:3.4,CM:5.5"});
    fake.setByteReply('\xB1', {"OK;ADC:1000,0,2000,3000"});
    connectIdle();
    ASSERT_TRUE(driver->queryDeviceInfo());
    EXPECT_EQ(driver->deviceName(), "T1");
    EXPECT_EQ(driver->hardwareVersion(), "2.1");
    EXPECT_EQ(driver->softwareVersion(), "3.4");
    EXPECT_EQ(driver->cmValues(), QList<float>{5.5f});

    ASSERT_TRUE(waitForIdle());
    ASSERT_TRUE(driver->queryAdc());
    EXPECT_EQ(driver->adcValues(), (QList<int>{1000, 0, 2000, 3000}));
    // Readings 0, 3 and 2 of 4096 at 3.3 V through the PT100 bridge.
    EXPECT_NEAR(driver->temperature(0), 29.851f, 0.01f);
    EXPECT_NEAR(driver->temperature(1), 90.598f, 0.01f);
    EXPECT_NEAR(driver->temperature(2), 60.074f, 0.01f);
}

TEST_F(TanvikDriver, InfoWithoutFieldsKeepsTheTextsAndEmptiesTheLists)
{
    fake.setByteReply('\xB2', {"INFO:NM:T1,HV:2.1,SV:3.4,CM:5.5"});
    connectIdle();
    ASSERT_TRUE(driver->queryDeviceInfo());
    fake.setByteReply('\xB2', {"INFO:"});
    ASSERT_TRUE(waitForIdle());
    ASSERT_TRUE(driver->queryDeviceInfo());
    EXPECT_EQ(driver->deviceName(), "T1");
    EXPECT_TRUE(driver->cmValues().isEmpty());
    EXPECT_TRUE(driver->adcValues().isEmpty());
}

TEST(TanvikFocus, SequenceFollowsTheHardwareVersionAndOffset)
{
    EXPECT_FLOAT_EQ(Protocol_GRBL_Tanvik::temperatureFromAdc(0), 0.0f);
    Protocol_GRBL_Tanvik tanvik;
    UserDevice record;
    record.Settings.insert("ZFocusOffset", 7.5);
    tanvik.ApplySettings(&record);
    // No version read yet: the first boards' sequence, whatever the offset.
    EXPECT_EQ(tanvik.FocusCommand(), "G21G91G0X48\nG38.2Z-85F300\nG0Z1\nG38.2Z-2F20\nG90G92Z-10.0\nG0Z0\n"
                                     "G91G0X-48\nG90\n");
    EXPECT_FLOAT_EQ(tanvik.zFocusOffset(), 7.5f);
    record.Settings.insert("ZFocusOffset", 6.0);
    EXPECT_FLOAT_EQ(tanvik.zFocusOffset(), 7.5f); // read again only when asked to
    tanvik.requestZFocusOffsetReload();
    tanvik.RefreshZFocusOffset();
    EXPECT_FLOAT_EQ(tanvik.zFocusOffset(), 6.0f);
}

TEST_F(TanvikDriver, SecondHardwareFocusesWithTheOffset)
{
    fake.setByteReply('\xB2', {"INFO:NM:T1,HV:2.1,SV:3.4"});
    connectIdle();
    ASSERT_TRUE(driver->queryDeviceInfo());
    EXPECT_EQ(driver->FocusCommand(), "G21G91G0X40.5\nG38.2Z-85F300\nG0Z1\nG38.2Z-2F20\nG90G92Z-6.00\nG0Z0\n"
                                      "G91G0X-40.5\nG90\n");
}

TEST_F(FabKitDriver, ConsoleLinesGetTheirLineFeed)
{
    connect(false);
    ASSERT_TRUE(waitForIdle());
    fake.clearRecord();
    ASSERT_TRUE(driver->SendCommand("M114", true));
    EXPECT_TRUE(fake.waitForLine("M114", kEventWaitMs));
    EXPECT_EQ(fake.lines(), QList<QByteArray>{"M114"});
}

TEST(FabKitTexts, AirAssistEndsItsLine)
{
    Protocol_FabKit fabKit;
    EXPECT_EQ(fabKit.AirAssistCommand(true), "M106\n");
    EXPECT_EQ(fabKit.AirAssistCommand(false), "M107\n");
    EXPECT_EQ(fabKit.HomeCommand(), "$X\nG28.2 XY\n");
    EXPECT_EQ(fabKit.FocusCommand(), "G28.2Z\nG92 Z0\n");
    EXPECT_FALSE(fabKit.SupportsLaserFire());
    EXPECT_TRUE(fabKit.LaserOnCommand(50).isEmpty());
}
