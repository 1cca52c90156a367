#include "utils/network/ARPSocket.h"
#include "utils/network/IPv4Helper.h"

#include <gtest/gtest.h>

namespace {

using utils::ARPSocket;

TEST(ARPSocketTest, ReadsCompleteEntriesOfTheNeighbourTable)
{
    const std::string table =
        "IP address       HW type     Flags       HW address            Mask     Device\n"
        "192.168.7.1      0x1         0x2         00:1a:2b:3c:4d:5e     *        eth0\n"
        "192.168.7.9      0x1         0x0         00:00:00:00:00:00     *        eth0\n";
    EXPECT_EQ(ARPSocket::findInArpTable(table, "192.168.7.1"), "00:1a:2b:3c:4d:5e");
    EXPECT_EQ(ARPSocket::findInArpTable(table, "192.168.7.9"), "");  // incomplete: nobody answered
    EXPECT_EQ(ARPSocket::findInArpTable(table, "192.168.7.2"), "");
}

TEST(ARPSocketTest, AnswersOfAnInstalledProbe)
{
    uint32_t answering = 0, silent = 0;
    ASSERT_TRUE(utils::IPv4Helper::strIP2NetworkInt("192.0.2.10", answering));
    ASSERT_TRUE(utils::IPv4Helper::strIP2NetworkInt("192.0.2.11", silent));
    ARPSocket::setProbe([answering](uint32_t dest, uint32_t, std::string& mac) {
        if (dest != answering)
            return SdkError::NotFound;
        mac = "00:1a:2b:3c:4d:5e";
        return SdkError::Success;
    });
    char mac[16] = {};
    unsigned long length = sizeof mac;
    ASSERT_EQ(ARPSocket::sendArpPacket("192.0.2.10", "0.0.0.0", mac, length), SdkError::Success);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(static_cast<uint8_t>(mac[5]), 0x5E);
    length = 2;
    EXPECT_EQ(ARPSocket::sendArpPacket("192.0.2.10", "0.0.0.0", mac, length), SdkError::OutOfMemory);
    EXPECT_EQ(ARPSocket::sendArpPacket("not an address", "0.0.0.0", mac, length), SdkError::InvalidArgument);
    EXPECT_TRUE(utils::IPv4Helper::isIPAddressExist(answering, 0));
    EXPECT_FALSE(utils::IPv4Helper::isIPAddressExist(silent, 0));
    ARPSocket::setProbe({});
}

} // namespace
