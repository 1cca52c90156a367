#include "app/devices/DeviceListFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "devices/DevicesDialog.h"

#include "FakeGcodeController.h"
#include "WaitUntil.h"

#include "laser/framework/ProtocolMessageQueue.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "machinehead/ToolState.h"
#include "OwnedDriver.h"

#include <QDialogButtonBox>
#include <QPushButton>

// OK takes the device record away from the driver: never while it streams a
// job to a real (fake) controller.

class DevicesDialogBusy : public DeviceListFixture
{
protected:
    void SetUp() override
    {
        DeviceListFixture::SetUp();
        ASSERT_TRUE(fake.start());
        fake.setReply("$I", {"[VER:1.1h.20190825:]", "[OPT:VNM,35,128]", "ok"});
        fake.setReceiveBuffer(128);
        record = addDevice("GRBL", "Streaming");
        record->HomeOnStartup = false;
        record->PositionTimerEnable = false;
        record->Settings.insert("EnableDTR", true); // no settling pause after opening
        prefs->DefaultDevice = 0;
        appStartupRecord().device = record;

        driver = std::make_unique<Protocol_GRBL>();
        GCodeTiming timing;
        timing.commandPollMs = 20;
        driver->setTiming(timing);
        driver->setMsgCallback(&messages);
        driver->setToolState(&tools);
        driver->ApplySettings(record);
        serial.setPortSpec(fake.devicePath());
        driver->LoadConnectionSettings(&serial);
        ASSERT_TRUE(driver->Connect());
        ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, 5000));
        setCurrentProtocol(driver.get());
    }

    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        fake.setReceiveBuffer(128, 0);
        if (driver)
            waitUntil([&] { return driver->done.load() && !driver->IsBusy(); }, 30000);
        driver.reset();
        serial.ClosePort();
        DeviceListFixture::TearDown();
    }

    FakeGcodeController fake;
    Connection_Serial_Async serial;
    ProtocolMessageQueue messages;
    ToolState tools;
    OwnedDriver<Protocol_GRBL> driver;
    UserDevice* record = nullptr;
};

TEST_F(DevicesDialogBusy, OkIsRefusedWhileAJobStreams)
{
    fake.setReceiveBuffer(128, 600000); // takes the first line, then holds the rest
    QByteArray job;
    for (int i = 0; i < 20; ++i)
        job += "G1 X" + QByteArray::number(i) + " Y1 S100\n";
    ASSERT_EQ(driver->SendJob(job, 0, false), TransferOk);
    ASSERT_TRUE(fake.waitForLine("G1 X0 Y1 S100", kEventWaitMs));
    ASSERT_TRUE(driver->IsBusy());

    DevicesDialog dialog(machine, *prefs, nullptr, scriptedWizards());
    dialog.show();
    {
        MessageBoxDriver boxes({MessageBoxDriver::close()});
        dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text,
                  QStringLiteral("The machine is busy with a job. Stop the job before changing the device list."));
    }
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    EXPECT_EQ(driver->attachedDevice(), record) << "the driver keeps its record";
    EXPECT_EQ(appStartupRecord().device, record);
    ASSERT_EQ(prefs->DeviceList.size(), 1);
    EXPECT_EQ(prefs->DeviceList[0], record);

    // Once the job has ended the same OK commits.
    fake.setReceiveBuffer(128, 0);
    ASSERT_TRUE(waitUntil([&] { return driver->done.load() && !driver->IsBusy(); }, 30000));
    dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(driver->attachedDevice(), nullptr);
    ASSERT_EQ(prefs->DeviceList.size(), 1);
    EXPECT_NE(prefs->DeviceList[0], record) << "the list is rebuilt from the dialog's copies";
    record = nullptr;
}
