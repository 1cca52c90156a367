#include "FakeGalvoBoard.h"
#include "FakeUsbBackends.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/gcode/ControllerProbeContext.h"
#include "laser/gcode/DriverProbes.h"
#include "laser/transport/Connection_LibUSB.h"

#include <QThread>

#include <gtest/gtest.h>

// The real driver, made from the registry, on a fake LMC4 Digital board.
TEST(JczDiscovery, BoardOnTheUsbFakeIsListedWithItsType)
{
    auto usb = std::make_shared<FakeUsbRecord>();
    auto board = std::make_shared<FakeGalvoBoard>(*usb);
    board->setSignature(0x02, 0x4C, 12);
    usb->device = board;
    DiscoveredDeviceList found;
    ControllerProbeContext context(found);
    context.makeConnection = [usb](int, bool) -> std::unique_ptr<Connection> {
        return std::make_unique<Connection_LibUSB>(std::make_unique<FakeUsbBackend>(usb));
    };
    context.makeDriver = [](const QString& kind) { return std::unique_ptr<Protocol>(createProtocol(kind)); };
    context.sleep = [](int ms) { QThread::msleep(ulong(ms)); };
    ASSERT_TRUE(probeJczFiber(context, QString()));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].description, "JCZFiber (LMC4-Digital)");
    EXPECT_EQ(found[0].kindName, "JCZFiber");
    EXPECT_TRUE(found[0].isGalvo);
}
