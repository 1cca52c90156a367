#include "laser/transport/Connection_None.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "laser/transport/Connection_Serial_Sync.h"
#include "laser/framework/Protocol_Dummy.h"
#include "laser/transport/SerialPortList.h"
#include "device/UserDevice.h"

#include <gtest/gtest.h>

// Every stored kind number comes back from its kind; a number without a kind
// (unused, or -1 for none chosen) has no name and reaches no network.
TEST(ConnectionKind, NamesAndNetworkKinds)
{
    struct Case {
        int kind;
        const char* name;
        const char* display;
        bool network;
    } cases[] = {
        {0, "Serial", "Serial/USB", false},        {1, "CDM", "Packet/USB", false},
        {2, "UDP", "Ethernet or Wifi/UDP", true},  {3, "TCP", "Ethernet or Wifi/TCP", true},
        {4, "TCP_R", "Corvane Bridge", true},      {5, "TCP_PK", "Ethernet or Wifi/TCP Ruida", true},
        {6, "LibUSB", "USB", false},               {7, "", "", false},
        {8, "HTTP", "Ethernet or Wifi/HTTP", true}, {9, "", "", false},
        {10, "", "", false},                       {11, "None", "None", false},
        {-1, "", "", false},                       {12, "", "", false},
    };
    UserDevice device;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        device.ConnectionKind = c.kind;
        EXPECT_EQ(device.usesNetworkConnection(), c.network);
        EXPECT_EQ(connectionKindName(c.kind), QString::fromLatin1(c.name));
        EXPECT_EQ(connectionKindDisplayName(c.kind), QString::fromLatin1(c.display));
        const std::optional<ConnectionKind> kind = connectionKindFromNumber(c.kind);
        ASSERT_EQ(kind.has_value(), *c.name != '\0');
        if (!kind)
            continue;
        EXPECT_EQ(connectionKindNumber(*kind), c.kind);
        EXPECT_EQ(connectionKindName(*kind), QString::fromLatin1(c.name));
        EXPECT_EQ(isNetworkConnectionKind(*kind), c.network);
    }
}

TEST(Connection, NoneAndSerialKindsAreLocalAndNameless)
{
    Connection_None none;
    Connection_Serial_Async async;
    Connection_Serial_Sync sync;
    for (Connection* connection : std::initializer_list<Connection*>{&none, &async, &sync}) {
        EXPECT_FALSE(isNetworkConnection(connection));
        EXPECT_TRUE(connection->GetName().isEmpty());
    }
    EXPECT_FALSE(isNetworkConnection(nullptr));
    EXPECT_EQ(none.GetKind(), ConnectionKind::None);
    EXPECT_EQ(async.GetKind(), ConnectionKind::Serial);
    EXPECT_EQ(sync.GetKind(), ConnectionKind::Serial);
}

TEST(Connection, NoneNeverConnects)
{
    Connection_None none;
    EXPECT_FALSE(none.Connect(60000));
    EXPECT_FALSE(none.IsConnected());
    EXPECT_EQ(none.Send(QByteArray("G0X1\n")), 0);
    QByteArray bytes;
    EXPECT_FALSE(none.Receive(bytes));
    EXPECT_FALSE(none.ReadLine(bytes));
    none.Disconnect();
    EXPECT_EQ(none.ReplyTimeout(), 1000);
    EXPECT_EQ(none.PollInterval(), 200);
}

namespace {
// A driver that keeps its transport, as the real drivers do.
class DriverKeepingTransport : public Protocol_Dummy
{
public:
    void LoadConnectionSettings(Connection* transport) override { connection.store(transport); }
};
} // namespace

TEST(Connection, DevicePresenceAsksTheDriversTransport)
{
    EXPECT_FALSE(isDevicePresent(static_cast<const Protocol*>(nullptr)));
    DriverKeepingTransport driver;
    EXPECT_FALSE(isDevicePresent(&driver)) << "no transport yet";
    Connection_None none;
    driver.LoadConnectionSettings(&none);
    EXPECT_TRUE(isDevicePresent(&driver));
}
