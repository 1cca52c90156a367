#include "FakeGalvoBoard.h"
#include "FakeUsbBackends.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/gcode/ControllerProbeContext.h"
#include "laser/gcode/DriverProbes.h"
#include "laser/transport/Connection_LibUSB.h"

#include <QThread>

#include <gtest/gtest.h>

// The real driver, made from the registry, on a fake EZCad 3 board at 9588:9979.
TEST(Ez3Discovery, BoardOnTheUsbFakeIsListedWithItsName)
{
    auto usb = std::make_shared<FakeUsbRecord>();
    auto board = std::make_shared<FakeGalvoBoard>(*usb, GalvoBoardPersonality::EzCad3);
    usb->device = board;
    {
        const std::lock_guard guard(usb->lock);
        ASSERT_EQ(usb->devices.size(), 1);
        EXPECT_EQ(usb->devices[0].vendorId, 0x9588);
        EXPECT_EQ(usb->devices[0].productId, 0x9979);
    }
    DiscoveredDeviceList found;
    ControllerProbeContext context(found);
    context.makeConnection = [usb](int, bool) -> std::unique_ptr<Connection> {
        return std::make_unique<Connection_LibUSB>(std::make_unique<FakeUsbBackend>(usb));
    };
    context.makeDriver = [](const QString& kind) { return std::unique_ptr<Protocol>(createProtocol(kind)); };
    context.sleep = [](int ms) { QThread::msleep(ulong(ms)); };
    ASSERT_TRUE(probeEzCad3(context, QString()));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].description, "EZCad 3 (DLC_2D)");
    EXPECT_EQ(found[0].kindName, "EZCad 3");
    EXPECT_TRUE(found[0].isGalvo);
}
