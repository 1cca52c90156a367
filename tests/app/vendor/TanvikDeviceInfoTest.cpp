// The Tanvik device information on the real Tanvik driver, whose binary
// queries the fake controller answers with scripted replies.
#include "app/vendor/VexlarMachineFixture.h"

#include "Screenshots.h"

#include "vendor/TanvikDeviceInfo.h"

#include "laser/gcode/Protocol_GRBL_Tanvik.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class TanvikInformation : public VendorMachine
{
protected:
    Protocol_GRBL_Tanvik& tanvik() { return static_cast<Protocol_GRBL_Tanvik&>(*driver); }
    static QString shown(const TanvikDeviceInfo& dialog, const char* name)
    {
        return dialog.findChild<QLabel*>(name)->text();
    }
};

} // namespace

TEST(TanvikTemperature, ShownWithSixSignificantDigits)
{
    EXPECT_EQ(TanvikDeviceInfo::temperatureText(21.123456f), "21.1235");
    EXPECT_EQ(TanvikDeviceInfo::temperatureText(25.0f), "25");
    EXPECT_EQ(TanvikDeviceInfo::temperatureText(-3.5f), "-3.5");
}

TEST_F(TanvikInformation, TheValuesFillWithoutRefreshAndRefreshQueriesAgain)
{
    fake.setByteReply('\xB2', {"INFO:NM:T1,HV:2.1,SV:3.4"});
    fake.setByteReply('\xB1', {"OK;ADC:1000,0,2000,3000"});
    useDriver<Protocol_GRBL_Tanvik>();
    TanvikDeviceInfo dialog;
    dialog.driver = &tanvik();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(dialog, "lblName") == "T1"; }, 10000));
    EXPECT_EQ(shown(dialog, "lblHardwareVersion"), "2.1");
    EXPECT_EQ(shown(dialog, "lblSoftwareVersion"), "3.4");
    // Readings 0, 3 and 2 are the room, outlet and tank.
    EXPECT_EQ(shown(dialog, "lblRoomTemp"), TanvikDeviceInfo::temperatureText(tanvik().temperature(0)));
    EXPECT_EQ(shown(dialog, "lblOutletTemp"), TanvikDeviceInfo::temperatureText(tanvik().temperature(1)));
    EXPECT_EQ(shown(dialog, "lblTankTemp"), TanvikDeviceInfo::temperatureText(tanvik().temperature(2)));
    EXPECT_EQ(shown(dialog, "lblRoomTemp").left(4), "29.8");
    EXPECT_EQ(shown(dialog, "lblOutletTemp").left(4), "90.5");
    EXPECT_EQ(shown(dialog, "lblTankTemp").left(4), "60.0");
    EXPECT_EQ(fake.realtimeBytes().count('\xB2'), 1) << "one refresh 10 ms after construction";
    EXPECT_TRUE(saveScreenshot(dialog, "tanvik-device-information"));

    fake.setByteReply('\xB2', {"INFO:NM:T2,HV:2.2,SV:3.5"});
    fake.setByteReply('\xB1', {"OK;ADC:0,0,0,0"});
    QTest::mouseClick(dialog.findChild<QPushButton*>("pbRefresh"), Qt::LeftButton);
    EXPECT_EQ(shown(dialog, "lblName"), "T2");
    EXPECT_EQ(shown(dialog, "lblSoftwareVersion"), "3.5");
    EXPECT_EQ(shown(dialog, "lblRoomTemp"), "0");
    EXPECT_EQ(fake.realtimeBytes().count('\xB2'), 2);
    EXPECT_EQ(fake.realtimeBytes().count('\xB1'), 2);
}

TEST_F(TanvikInformation, ASilentControllerLeavesTheLastValuesShown)
{
    fake.setByteReply('\xB2', {"INFO:NM:T1,HV:2.1,SV:3.4"});
    fake.setByteReply('\xB1', {"OK;ADC:1000,0,2000,3000"});
    useDriver<Protocol_GRBL_Tanvik>();
    TanvikDeviceInfo dialog;
    dialog.driver = &tanvik();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(dialog, "lblName") == "T1"; }, 10000));
    const QString room = shown(dialog, "lblRoomTemp");
    // An empty scripted answer: no record comes back.
    fake.setByteReply('\xB2', {});
    fake.setByteReply('\xB1', {});
    QTest::mouseClick(dialog.findChild<QPushButton*>("pbRefresh"), Qt::LeftButton);
    EXPECT_EQ(shown(dialog, "lblName"), "T1");
    EXPECT_EQ(shown(dialog, "lblHardwareVersion"), "2.1");
    EXPECT_EQ(shown(dialog, "lblRoomTemp"), room);
}
