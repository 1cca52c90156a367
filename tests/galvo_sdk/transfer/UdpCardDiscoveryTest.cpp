#include "fakecard/FakeCard.h"
#include "support/ScopedReplyWindow.h"
#include "support/StartedKit.h"
#include "support/WaitFor.h"
#include "transfer/Transfer.h"
#include "transfer/UdpTransfer.h"
#include "utils/network/NetworkInterface.h"
#include "utils/network/NetworkSettings.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Devices = std::map<std::string, DevPar>;

// A fake card on loopback that the kit's "broadcasts" reach, and the host's adapters listed as
// the loopback addresses given (127.0.0.1 unless told). Each exchange takes the card's one reply
// whenever it comes.
struct Discovery {
    explicit Discovery(std::vector<std::string> adapters = {"127.0.0.1"})
    {
        utils::setInterfaceSource([adapters](std::vector<utils::Interface>& all) {
            for (const auto& ip : adapters) {
                utils::Interface adapter;
                adapter.ip = ip;
                adapter.mask = "255.0.0.0";
                adapter.type = utils::Interface::Ethernet;
                all.push_back(adapter);
            }
            return true;
        });
        utils::NetworkSettings::setLimitedBroadcast(card.address());
        card.discovery();
    }
    ~Discovery()
    {
        utils::setInterfaceSource({});
        utils::NetworkSettings::setLimitedBroadcast("255.255.255.255");
        UdpTransfer::setSearchCardTimeout(200);
    }
    void reply(kittest::DiscoveryReply r) { card.discovery().set(std::move(r)); }
    // The card's record from one search.
    DevPar found()
    {
        Devices devices;
        EXPECT_EQ(UdpTransfer::getDeviceList(devices, 0), 1);
        return devices.empty() ? DevPar{} : devices.begin()->second;
    }
    Bytes last() const
    {
        const auto all = card.received();
        return all.empty() ? Bytes{} : all.back();
    }

    kittest::StartedKit kit;
    kittest::FakeCard card;
    kittest::ScopedReplyWindow window;
};

Bytes searchRequest(uint8_t flags)
{
    Bytes request{0xFE, 0xFF, 0x00, 0x14, 0x80, flags, 0xF0, 0x13};
    request.insert(request.end(), 11, 0x00);
    request.push_back(0x03);
    return request;
}

TEST(UdpCardDiscoveryTest, SearchRequestsAreTheFixedBytes)
{
    Discovery net;
    Devices devices;
    EXPECT_EQ(UdpTransfer::getDeviceList(devices, 0), 1);
    EXPECT_EQ(net.last(), searchRequest(0x10));
    EXPECT_EQ(UdpTransfer::getDeviceListByIP({net.card.address()}, devices, 0), 1);
    EXPECT_EQ(net.last(), searchRequest(0x00));
    devices.clear();
    EXPECT_EQ(UdpTransfer::getDeviceList("127.0.0.1", net.card.address(), devices, 0), 1);
    EXPECT_EQ(net.last(), searchRequest(0x10));
    EXPECT_EQ(Transfer::getDeviceCount(CommType_UDP, 0), 1);
}

TEST(UdpCardDiscoveryTest, ReplyFieldsFillTheRecord)
{
    struct Case {
        uint8_t state;
        bool bound;
        int protocol;
    };
    Discovery net;
    for (const Case& c : {Case{0, false, BOARD_PROTOCOL_7}, Case{1, true, BOARD_PROTOCOL_7}, Case{2, false, BOARD_PROTOCOL_5},
                          Case{3, true, BOARD_PROTOCOL_5}}) {
        SCOPED_TRACE(int(c.state));
        kittest::DiscoveryReply r;
        r.address = "10.1.2.3";
        r.mask = "255.255.0.0";
        r.gateway = "10.1.0.1";
        r.state = c.state;
        r.boundHost = "10.1.9.9";
        net.reply(r);
        const DevPar card = net.found();
        EXPECT_EQ(card.bound, c.bound);
        EXPECT_EQ(card.protocol, c.protocol);
        EXPECT_EQ(card.ip, "10.1.2.3");
        EXPECT_EQ(card.mask, "255.255.0.0");
        EXPECT_EQ(card.gateway, "10.1.0.1");
        EXPECT_EQ(card.bindIp, "10.1.9.9");
        EXPECT_EQ(card.mac, "00-1a-2b-3c-4d-5e");
        EXPECT_EQ(card.localIp, "127.0.0.1");
        EXPECT_EQ(card.commType, CommType_UDP);
        EXPECT_EQ(card.reserved, 0);
    }
}

TEST(UdpCardDiscoveryTest, SearchAddsToTheMapAndKeepsTheFirstRecord)
{
    Discovery net({"127.0.0.1", "127.0.0.2"});
    Devices devices;
    for (const char* ip : {"10.0.0.1", "10.0.0.2", "10.0.0.3"})
        devices[ip].ip = ip;
    // Both adapters hear the same card: one entry, the first adapter's.
    EXPECT_EQ(UdpTransfer::getDeviceList(devices, 0), 4);
    EXPECT_EQ(devices.at(net.card.address()).localIp, "127.0.0.1");
    EXPECT_EQ(net.card.receivedCount(), 2u);
    EXPECT_EQ(Transfer::getDeviceList(CommType_UDP, devices, false, 0), 4);
}

TEST(UdpCardDiscoveryTest, ShortOrWrongRepliesAreRefused)
{
    Discovery net;
    Devices devices;
    kittest::DiscoveryReply cut;
    cut.shortReply = true;
    net.reply(cut);
    EXPECT_EQ(UdpTransfer::getDeviceList(devices, 0), 0);
    EXPECT_EQ(net.kit->count("UdpTransfer::getDeviceList short reply"), 1u);
    net.reply({});
    net.card.wrongCodeNext(1);
    EXPECT_EQ(UdpTransfer::getDeviceList(devices, 0), 0);
    EXPECT_EQ(net.kit->count("UdpTransfer::getDeviceList 13F0 fail:"), 1u);
}

TEST(UdpCardDiscoveryTest, NoInterfaceAndSilentSearches)
{
    Discovery net;
    Devices devices;
    // A silent search ends on the clock: the time-out set, longer than the default.
    UdpTransfer::setReplyWindow({});
    UdpTransfer::setSearchCardTimeout(400);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(UdpTransfer::getDeviceList("127.0.0.1", "127.0.2.1", devices, 0), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    // A local address the host does not have cannot be bound.
    EXPECT_EQ(UdpTransfer::getDeviceList("192.0.2.1", net.card.address(), devices, 0), 0);
    EXPECT_EQ(net.kit->count("UdpTransfer::getDeviceList bind fail, ip=192.0.2.1"), 1u);

    utils::setInterfaceSource([](std::vector<utils::Interface>&) { return true; });
    EXPECT_EQ(UdpTransfer::getDeviceList(devices, 0), -1);
    EXPECT_EQ(UdpTransfer::getDeviceListByIP({net.card.address()}, devices, 0), -1);
    EXPECT_EQ(net.kit->count("UdpTransfer::getDeviceList getNetworkInterfaces fail"), 1u);
    EXPECT_EQ(net.card.receivedCount(), 0u);
}

TEST(UdpCardDiscoveryTest, BindRequestsAndReplies)
{
    Discovery net;
    struct Case {
        int protocol;
        size_t length;
    };
    for (const Case& c : {Case{BOARD_PROTOCOL_7, 22}, Case{BOARD_PROTOCOL_5, 26}}) {
        SCOPED_TRACE(c.protocol);
        kittest::DiscoveryReply r;
        r.state = c.protocol == BOARD_PROTOCOL_7 ? 0 : 2;
        net.reply(r);
        DevPar card = net.found();
        ASSERT_EQ(card.protocol, c.protocol);
        ASSERT_TRUE(UdpTransfer::setBind(card, card.ip, true, 0));
        const Bytes request = net.last();
        ASSERT_EQ(request.size(), c.length);
        EXPECT_EQ(Bytes(request.begin() + 6, request.begin() + 20),
                  (Bytes{0xF0, 0xFA, 1, 0, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 127, 0, 0, 1}));
        const uint32_t ip = net.card.hostOrderAddress();
        if (c.length == 26) {
            EXPECT_EQ(Bytes(request.begin() + 20, request.begin() + 24),
                      (Bytes{uint8_t(ip >> 24), uint8_t(ip >> 16), uint8_t(ip >> 8), uint8_t(ip)}));
        }
        EXPECT_TRUE(card.bound);
        EXPECT_EQ(card.bindIp, "127.0.0.1");
        // Bound by this host: a second bind sends nothing.
        const size_t sent = net.card.receivedCount();
        EXPECT_TRUE(UdpTransfer::setBind(card, card.ip, true, 0));
        EXPECT_EQ(net.card.receivedCount(), sent);
        EXPECT_TRUE(UdpTransfer::setBind(card, card.ip, false, 0));
        EXPECT_EQ(net.last()[8], 0);
        EXPECT_FALSE(card.bound);
        // Not bound by this host: an unbind sends nothing.
        EXPECT_FALSE(UdpTransfer::setBind(card, card.ip, false, 0));
        EXPECT_EQ(net.card.receivedCount(), sent + 1);
    }
    kittest::DiscoveryReply refusing;
    refusing.bindResult = 1;
    net.reply(refusing);
    DevPar refused = net.found();
    EXPECT_FALSE(UdpTransfer::setBind(refused, refused.ip, true, 0));
    EXPECT_FALSE(UdpTransfer::setBindByBroadcast(refused, true, 0));
    EXPECT_FALSE(refused.bound);
    net.reply({});
    EXPECT_TRUE(UdpTransfer::setBindByBroadcast(refused, true, 0));
    EXPECT_EQ(net.last()[5], 0x10);
    EXPECT_TRUE(refused.isBindByMe());
}

TEST(UdpCardDiscoveryTest, AddressRequestsNeedABoundRecord)
{
    Discovery net;
    DevPar card = net.found();
    EXPECT_FALSE(UdpTransfer::setIPAddrAll(card, card.ip, "10.0.0.9", "255.255.255.0", "10.0.0.1", 0));
    EXPECT_FALSE(UdpTransfer::setIPAddrByBroadcast(card, "10.0.0.9", 0));
    EXPECT_EQ(net.card.receivedCount(), 1u);
    ASSERT_TRUE(UdpTransfer::setBind(card, card.ip, true, 0));

    const Bytes mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    auto expect = [&](uint8_t flags, Bytes address) {
        const Bytes request = net.last();
        ASSERT_EQ(request.size(), 30u);
        EXPECT_EQ(request[5], flags);
        Bytes payload{0xF0, 0x10, 0, 0};
        payload.insert(payload.end(), mac.begin(), mac.end());
        payload.insert(payload.end(), address.begin(), address.end());
        EXPECT_EQ(Bytes(request.begin() + 6, request.begin() + 28), payload);
    };
    size_t sent = net.card.receivedCount();
    const size_t before = sent;
    // No reply is awaited: each request is looked at once the card has it.
    auto arrived = [&] { return kittest::waitFor([&] { return net.card.receivedCount() == sent + 1; }) && ++sent; };
    ASSERT_TRUE(UdpTransfer::setIPAddrAll(card, card.ip, "10.0.0.9", "255.255.0.0", "10.0.0.1", 0));
    ASSERT_TRUE(arrived());
    expect(0x00, {10, 0, 0, 9, 255, 255, 0, 0, 10, 0, 0, 1});
    ASSERT_TRUE(UdpTransfer::setIPAddr(card, card.ip, "10.0.0.8", 0));
    ASSERT_TRUE(arrived());
    expect(0x00, {10, 0, 0, 8, 255, 255, 255, 0, 127, 0, 1, 254});
    ASSERT_TRUE(UdpTransfer::setIPAddrAllByBroadcast(card, "10.0.0.7", "bad", "10.0.0.1", 0));
    ASSERT_TRUE(arrived());
    expect(0x10, {10, 0, 0, 7, 0, 0, 0, 0, 10, 0, 0, 1});
    ASSERT_TRUE(UdpTransfer::setIPAddrByBroadcast(card, "10.0.0.6", 0));
    ASSERT_TRUE(arrived());
    expect(0x10, {10, 0, 0, 6, 255, 255, 255, 0, 127, 0, 1, 254});
    EXPECT_EQ(net.card.receivedCount(), before + 4);
    EXPECT_EQ(card.ip, net.card.address());  // the record stays until the next search
}

} // namespace
