#include "utils/network/NetworkInterface.h"
#include "utils/network/NetworkSettings.h"
#include "utils/network/SystemError.h"
#include "utils/network/TcpClient.h"
#include "utils/network/UdpSocket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

using utils::SocketAddr;

// A bound datagram socket on loopback, any port.
utils::UdpSocket boundUdp(const char* ip = "127.0.0.1")
{
    utils::UdpSocket socket;
    EXPECT_EQ(socket.open(), SdkError::Success);
    EXPECT_EQ(socket.bind(SocketAddr(ip, 0)), SdkError::Success);
    return socket;
}

// A connected pair through a loopback listener.
struct TcpPair {
    TcpPair()
    {
        EXPECT_EQ(server.open(), SdkError::Success);
        EXPECT_EQ(server.listen(SocketAddr("127.0.0.1", 0), 1), SdkError::Success);
        EXPECT_EQ(client.open(), SdkError::Success);
        EXPECT_EQ(client.connect(server.getLocalAddr(), 1000), SdkError::Success);
        EXPECT_EQ(server.accept(peer, 1000), SdkError::Success);
    }
    utils::TcpServer server;
    utils::TcpClient client;
    utils::TcpClient peer;
};

TEST(UdpSocketTest, TimeOutKeepsTheSocketAndReportsItsText)
{
    auto socket = boundUdp();
    char buffer[16];
    int length = sizeof buffer;
    SocketAddr from;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(socket.recvfrom(buffer, length, from, 50), SdkError::Timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    EXPECT_TRUE(socket.isOpen());
    EXPECT_EQ(socket.getLastErr(), utils::formatSystemError(ETIMEDOUT));
    EXPECT_EQ(socket.getLastErr(), utils::formatSystemError(0));
    EXPECT_EQ(utils::formatSystemError(99999), "unknown reason. (get error description failed)");
}

TEST(UdpSocketTest, EmptyAndOversizedDatagramsLeaveTheSocketOpen)
{
    auto receiver = boundUdp();
    auto sender = boundUdp();
    const SocketAddr to = receiver.getLocalAddr();
    // sendto of nothing sends nothing; an empty datagram needs the system call itself.
    int none = 0;
    EXPECT_EQ(sender.sendto("", none, to), SdkError::Success);
    EXPECT_EQ(none, 0);
    sockaddr_in target{};
    ASSERT_TRUE(utils::toSockaddr(to, target));
    ASSERT_EQ(::sendto(sender.nativeSocket(), "", 0, 0, reinterpret_cast<sockaddr*>(&target), sizeof target), 0);
    char big[64] = {};
    int bigLength = sizeof big;
    ASSERT_EQ(sender.sendto(big, bigLength, to), SdkError::Success);
    int fine = 3;
    ASSERT_EQ(sender.sendto("abc", fine, to), SdkError::Success);

    char buffer[16];
    SocketAddr from;
    int length = sizeof buffer;
    EXPECT_EQ(receiver.recvfrom(buffer, length, from, 1000), SdkError::Success);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(from.toString(), sender.getLocalAddr().toString());
    length = sizeof buffer;
    EXPECT_EQ(receiver.recvfrom(buffer, length, from, 1000), SdkError::Interrupted);
    EXPECT_TRUE(receiver.isOpen());
    length = sizeof buffer;
    ASSERT_EQ(receiver.recvfrom(buffer, length, from, 1000), SdkError::Success);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "abc");
}

TEST(UdpSocketTest, RefusesBadDestinationsAndClosedSockets)
{
    auto socket = boundUdp();
    int length = 1;
    EXPECT_EQ(socket.sendto("x", length, SocketAddr("127.0.0.1", 0)), SdkError::InvalidArgument);
    EXPECT_EQ(socket.sendto("x", length, SocketAddr("no address", 9)), SdkError::InvalidArgument);
    socket.close();
    EXPECT_EQ(socket.sendto("x", length, SocketAddr("127.0.0.1", 9)), SdkError::NotOpen);
    EXPECT_EQ(socket.bind(SocketAddr("127.0.0.1", 0)), SdkError::NotOpen);
}

TEST(UdpSocketTest, BroadcastReachesEveryAdapterOrTheLimitedAddress)
{
    auto first = boundUdp("127.0.0.1");
    auto second = boundUdp("127.0.0.2");
    // Two adapters whose directed broadcast addresses are the two receivers (masks of /32).
    utils::setInterfaceSource([](std::vector<utils::Interface>& all) {
        for (const char* ip : {"127.0.0.1", "127.0.0.2"}) {
            utils::Interface adapter;
            adapter.ip = ip;
            adapter.mask = "255.255.255.255";
            adapter.type = utils::Interface::Ethernet;
            all.push_back(adapter);
        }
        return true;
    });
    std::vector<utils::Interface> listed;
    ASSERT_EQ(utils::getNetworkInterfaces(listed, true), 2u);
    EXPECT_EQ(listed[0].broadcast, "127.0.0.1");
    EXPECT_EQ(listed[1].broadcast, "127.0.0.2");

    auto sender = boundUdp();
    int length = 4;
    const uint16_t port = first.getLocalAddr().port;
    // Both receivers must share the port for one broadcast to reach both.
    second.close();
    ASSERT_EQ(second.open(), SdkError::Success);
    ASSERT_EQ(second.bind(SocketAddr("127.0.0.2", port)), SdkError::Success);
    EXPECT_EQ(utils::UdpSocket::broadcast(sender, "ping", length, port, false), SdkError::Success);
    for (auto* receiver : {&first, &second}) {
        char buffer[8];
        int got = sizeof buffer;
        SocketAddr from;
        ASSERT_EQ(receiver->recvfrom(buffer, got, from, 1000), SdkError::Success);
        EXPECT_EQ(std::string(buffer, 4), "ping");
    }

    utils::setInterfaceSource([](std::vector<utils::Interface>&) { return true; });
    EXPECT_EQ(utils::UdpSocket::broadcast(sender, "ping", length, port, false), SdkError::Unspecified);
    utils::setInterfaceSource({});

    utils::NetworkSettings::setLimitedBroadcast("127.0.0.1");
    EXPECT_EQ(utils::UdpSocket::broadcast(sender, "all!", length, port, true), SdkError::Success);
    utils::NetworkSettings::setLimitedBroadcast("255.255.255.255");
    char buffer[8];
    int got = sizeof buffer;
    SocketAddr from;
    ASSERT_EQ(first.recvfrom(buffer, got, from, 1000), SdkError::Success);
    EXPECT_EQ(std::string(buffer, 4), "all!");
}

TEST(NetworkInterfaceTest, SystemListingHoldsNoLoopbackAdapter)
{
    std::vector<utils::Interface> listed;
    utils::getNetworkInterfaces(listed, false);
    for (const auto& adapter : listed) {
        EXPECT_NE(adapter.ip.rfind("127.", 0), 0u) << adapter.description;
        EXPECT_TRUE(adapter.type == utils::Interface::Ethernet || adapter.type == utils::Interface::WirelessAdaptor);
    }
    utils::Interface adapter;
    adapter.type = utils::Interface::Ethernet;
    EXPECT_EQ(adapter.getTypeString(), "Ethernet");
}

TEST(TcpClientTest, PeerCloseThenClosedSocket)
{
    TcpPair pair;
    uint32_t length = 10;
    EXPECT_EQ(pair.client.send("0123456789", length, 1000), SdkError::Success);
    uint64_t sent = 0, received = 0;
    pair.client.getStatistics(sent, received);
    EXPECT_EQ(sent, 10u);
    EXPECT_EQ(received, 0u);
    pair.peer.getStatistics(sent, received);
    EXPECT_EQ(sent, 0u);

    char buffer[32];
    length = sizeof buffer;
    ASSERT_EQ(pair.peer.recv(buffer, length, 1000), SdkError::Success);
    EXPECT_EQ(length, 10u);
    pair.peer.getStatistics(sent, received);
    EXPECT_EQ(received, 10u);

    pair.peer.close();
    length = sizeof buffer;
    EXPECT_EQ(pair.client.recv(buffer, length, 1000), SdkError::ConnectionBroken);
    EXPECT_EQ(pair.client.lastErrorCode(), ECONNRESET);
    EXPECT_FALSE(pair.client.isOpen());
    EXPECT_EQ(pair.client.recv(buffer, length, 10), SdkError::NotOpen);
}

TEST(TcpClientTest, ArgumentsTimeOutsAndRefusals)
{
    TcpPair pair;
    uint32_t none = 0;
    EXPECT_EQ(pair.client.send("x", none, 100), SdkError::InvalidArgument);
    char buffer[4];
    uint32_t length = sizeof buffer;
    EXPECT_EQ(pair.client.recv(buffer, length, 50), SdkError::Timeout);
    EXPECT_TRUE(pair.client.isOpen());

    utils::TcpClient other;
    ASSERT_EQ(other.open(), SdkError::Success);
    EXPECT_EQ(other.connect(SocketAddr("127.0.0.1", 0), 100), SdkError::InvalidArgument);
    EXPECT_TRUE(other.isOpen());
    // A port nobody listens on: the one the server had, after it closed.
    utils::TcpServer gone;
    ASSERT_EQ(gone.open(), SdkError::Success);
    ASSERT_EQ(gone.listen(SocketAddr("127.0.0.1", 0), 1), SdkError::Success);
    const SocketAddr closedPort = gone.getLocalAddr();
    gone.close();
    EXPECT_EQ(other.connect(closedPort, 1000), SdkError::ConnectionBroken);
}

TEST(TcpClientTest, OptionsReadBackWhatWasSet)
{
    TcpPair pair;
    utils::TcpClient& socket = pair.client;
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        bool read = !on;
        ASSERT_EQ(socket.setNoDelay(on), SdkError::Success);
        ASSERT_EQ(socket.getNoDelay(read), SdkError::Success);
        EXPECT_EQ(read, on);
        read = !on;
        ASSERT_EQ(socket.setKeepalive(on), SdkError::Success);
        ASSERT_EQ(socket.getKeepalive(read), SdkError::Success);
        EXPECT_EQ(read, on);
    }
    int before = 0, after = 0;
    ASSERT_EQ(socket.getSendBufSize(before), SdkError::Success);
    ASSERT_EQ(socket.setSendBufSize(before * 2), SdkError::Success);
    ASSERT_EQ(socket.getSendBufSize(after), SdkError::Success);
    EXPECT_GT(after, before);

    // The raw forms: the member stores the call's result, the static one works on any handle.
    const int size = 32768;
    EXPECT_EQ(socket.setSocketOpt(SOL_SOCKET, SO_RCVBUF, &size, sizeof size), 0);
    int value = 0, length = sizeof value;
    EXPECT_EQ(utils::SocketBase::getSocketOpt(socket.nativeSocket(), SOL_SOCKET, SO_RCVBUF, &value, &length), 0);
    EXPECT_EQ(length, int(sizeof value));
    int viaMember = 0;
    ASSERT_EQ(socket.getRecvBufSize(viaMember), SdkError::Success);
    EXPECT_EQ(value, viaMember);
    EXPECT_GE(value, size);
    EXPECT_EQ(socket.getSocketOpt(SOL_SOCKET, 0x7fff, &value, &length), -1);
    EXPECT_EQ(socket.lastErrorCode(), -1);
    EXPECT_EQ(utils::SocketBase::setSocketOpt(-1, SOL_SOCKET, SO_RCVBUF, &size, sizeof size), -1);

    utils::TcpClient closed;
    bool flag = true;
    EXPECT_EQ(closed.getNoDelay(flag), SdkError::NotOpen);
    EXPECT_EQ(closed.getKeepalive(flag), SdkError::NotOpen);
    EXPECT_EQ(closed.getSendBufSize(value), SdkError::NotOpen);
    EXPECT_EQ(closed.lastErrorCode(), EBADF);
}

TEST(TcpClientTest, AMovedSocketTakesItsHandleAndCounters)
{
    TcpPair pair;
    uint32_t length = 4;
    ASSERT_EQ(pair.client.send("abcd", length, 1000), SdkError::Success);
    const int handle = pair.client.nativeSocket();
    utils::TcpClient moved(std::move(pair.client));
    EXPECT_EQ(moved.nativeSocket(), handle);
    EXPECT_FALSE(pair.client.isOpen());
    uint64_t sent = 0, received = 0;
    moved.getStatistics(sent, received);
    EXPECT_EQ(sent, 4u);
    moved.resetStatistics();
    moved.getStatistics(sent, received);
    EXPECT_EQ(sent, 0u);
    // The socket moved from can be opened again and counts its own bytes.
    ASSERT_EQ(pair.client.open(), SdkError::Success);
    ASSERT_EQ(pair.client.connect(pair.server.getLocalAddr(), 1000), SdkError::Success);
    length = 2;
    ASSERT_EQ(pair.client.send("xy", length, 1000), SdkError::Success);
    pair.client.getStatistics(sent, received);
    EXPECT_EQ(sent, 2u);
}

} // namespace
