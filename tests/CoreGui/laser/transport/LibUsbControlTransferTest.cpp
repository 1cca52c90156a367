#include "FakeUsbBackends.h"
#include "MessageCapture.h"
#include "laser/transport/Connection_LibUSB.h"

#include <gtest/gtest.h>

TEST(LibUsbControlTransfer, RunsOnTheOpenDeviceAndReportsRefusals)
{
    auto record = std::make_shared<FakeUsbRecord>();
    record->devices = {{0, 1, 4, 0x9588, 0x9899}};
    Connection_LibUSB transport(std::make_unique<FakeUsbBackend>(record));
    transport.setPortSpec(QStringLiteral("%1:%2").arg(0x9899).arg(0x9588));
    unsigned char data[8] = {};

    EXPECT_FALSE(transport.controlTransfer(0x40, 1, 2, 3, data, 8)) << "no device open yet";
    EXPECT_TRUE(record->controlTransfers.isEmpty());

    ASSERT_TRUE(transport.Connect(0));
    record->controlResult = 8;
    EXPECT_TRUE(transport.controlTransfer(0xC0, 5, 0x1234, 7, data, 8));
    ASSERT_EQ(record->controlTransfers.size(), 1);
    EXPECT_EQ(record->controlTransfers.first().mid(0, 5), (QList<int>{0xC0, 5, 0x1234, 7, 8}));
    EXPECT_GT(record->controlTransfers.first().at(5), 0) << "the device's time-out goes along";

    MessageCapture log;
    record->controlResult = UsbTimeout;
    EXPECT_FALSE(transport.controlTransfer(0x40, 1, 0, 0, data, 0));
    EXPECT_TRUE(log.messages().join('\n').contains("fake status -7"));
}
