#include "laser/transport/ConnectionType.h"
#include "base/TimerResolution.h"
#include "laser/transport/ConnectionKindNames.h"
#include "laser/transport/ConnectionLock.h"
#include "laser/transport/Connection_None.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "laser/transport/Connection_Serial_Sync.h"
#include "laser/transport/Connection_TCP_Relay.h"

#include <gtest/gtest.h>

TEST(ConnectionType, RegistryEntriesByKind)
{
    struct Case {
        int kind;
        const char* name;
        const char* display;
        const char* icon;
    } cases[] = {
        {0, "Serial", "Serial/USB", ":/res/icons/usb-off-128.png"},
        {1, "CDM", "Packet/USB", ":/res/icons/usb-off-128.png"},
        {2, "UDP", "Ethernet or Wifi/UDP", ":/res/icons/ethernet-off-128.png"},
        {3, "TCP", "Ethernet or Wifi/TCP", ":/res/icons/ethernet-off-128.png"},
        {4, "TCP_R", "Corvane Bridge", ":/res/icons/qv_bridge-128.png"},
        {5, "TCP_PK", "Ethernet or Wifi/TCP Ruida", ":/res/icons/ethernet-off-128.png"},
        {6, "LibUSB", "USB", ":/res/icons/usb-off-128.png"},
        {8, "HTTP", "Ethernet or Wifi/HTTP", ":/res/icons/ethernet-off-128.png"},
        {11, "None", "None", ":/res/icons/ban-128.png"},
    };
    for (const auto& c : cases) {
        const ConnectionType* entry = findConnectionType(c.kind);
        ASSERT_NE(entry, nullptr) << c.kind;
        EXPECT_EQ(entry->kind, c.kind);
        EXPECT_EQ(entry->storedName(), QString::fromLatin1(c.name));
        EXPECT_EQ(entry->translatedDisplayName(), QString::fromLatin1(c.display));
        EXPECT_EQ(entry->iconPath(), QString::fromLatin1(c.icon));
    }
    for (int unused : {-1, 7, 9, 10, 12})
        EXPECT_EQ(findConnectionType(unused), nullptr) << unused;
}

TEST(ConnectionType, CreateConnectionMakesEachKindFromTheSameRows)
{
    registerConnectionTypes();
    registerConnectionTypes(); // again: nothing changes
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 8, 11}) {
        const std::unique_ptr<Connection> connection = createConnection(kind, false);
        ASSERT_TRUE(connection) << kind;
        EXPECT_EQ(connectionKindNumber(connection->GetKind()), kind);
        EXPECT_EQ(connectionKindName(kind), findConnectionType(kind)->storedName());
        EXPECT_EQ(connectionKindNames().kindOfName(connectionKindName(kind)), std::optional<int>(kind));
    }
    for (bool streaming : {false, true})
        EXPECT_EQ(createConnection(7, streaming), nullptr);
    EXPECT_TRUE(qobject_cast<Connection_Serial_Async*>(createConnection(0, true).get()));
    EXPECT_TRUE(qobject_cast<Connection_Serial_Sync*>(createConnection(0, false).get()));
    EXPECT_TRUE(qobject_cast<Connection_TCP_Relay*>(createConnection(4, true).get()));
}

namespace {
// Counts what the scoped lock does to its transport.
class CountingConnection : public Connection_None
{
public:
    ConnectionKind GetKind() const override { return ConnectionKind::TCP; }
    bool IsConnected() override { return connected; }
    bool Connect(int timeoutMs) override
    {
        ++connects;
        lastTimeout = timeoutMs;
        connected = connectSucceeds;
        return connected;
    }
    void Drain(int) override { ++drains; }
    void Disconnect() override
    {
        ++disconnects;
        connected = false;
    }

    bool connectSucceeds = true;
    bool connected = false;
    int connects = 0, drains = 0, disconnects = 0, lastTimeout = 0;
};
} // namespace

TEST(ConnectionLock, NestedLocksConnectAndDisconnectOnce)
{
    CountingConnection connection;
    const int requestsBefore = highTimerResolutionRequests();
    {
        ConnectionLock outer(&connection, 700, 0);
        EXPECT_EQ(highTimerResolutionRequests(), requestsBefore + 1);
        {
            ConnectionLock inner(&connection, 700, 0);
            EXPECT_EQ(connection.useCount.load(), 2);
        }
        EXPECT_EQ(connection.disconnects, 0) << "the inner release keeps the link";
        EXPECT_TRUE(connection.IsConnected());
    }
    EXPECT_EQ(connection.connects, 1);
    EXPECT_EQ(connection.lastTimeout, 700);
    EXPECT_EQ(connection.drains, 1);
    EXPECT_EQ(connection.disconnects, 1);
    EXPECT_EQ(connection.useCount.load(), 0);
    EXPECT_EQ(highTimerResolutionRequests(), requestsBefore);
}

TEST(ConnectionLock, FailedConnectStillHoldsAndReleases)
{
    CountingConnection connection;
    connection.connectSucceeds = false;
    {
        ConnectionLock lock(&connection, 100, 150);
        EXPECT_EQ(connection.useCount.load(), 1);
    }
    EXPECT_EQ(connection.disconnects, 1);
    EXPECT_EQ(connection.useCount.load(), 0);
    ConnectionLock none(nullptr, 100, 150); // a lock on no transport does nothing
}
