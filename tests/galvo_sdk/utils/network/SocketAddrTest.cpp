#include "utils/network/IPv4Helper.h"
#include "utils/network/SocketAddr.h"

#include <gtest/gtest.h>

namespace {

uint32_t host(const char* text)
{
    uint32_t value = 0;
    EXPECT_TRUE(utils::IPv4Helper::strIP2HostInt(text, value)) << text;
    return value;
}

TEST(SocketAddrTest, FromStringSplitsAtTheFirstColonAndWrapsThePort)
{
    struct Case {
        const char* text;
        const char* ip;
        uint16_t port;
    };
    for (const Case& c : {Case{"192.168.1.10:2000", "192.168.1.10", 2000}, Case{"192.168.1.10", "0.0.0.0", 0},
                          Case{"", "0.0.0.0", 0}, Case{"a:b:3", "a", 0}, Case{"1.2.3.4:70000", "1.2.3.4", 4464}}) {
        const auto addr = utils::SocketAddr::fromString(c.text);
        EXPECT_EQ(addr.ip, c.ip) << c.text;
        EXPECT_EQ(addr.port, c.port) << c.text;
    }
    EXPECT_EQ(utils::SocketAddr().toString(), "0.0.0.0:0");
}

TEST(SocketAddrTest, ByteOrderFunctions)
{
    EXPECT_EQ(utils::ut_htonll(0x0102030405060708ull), 0x0807060504030201ull);
    EXPECT_EQ(utils::ut_ntohll(utils::ut_htonll(0x1122334455667788ull)), 0x1122334455667788ull);
    ASSERT_TRUE(utils::isLittleEndian());
    EXPECT_FALSE(utils::isBigEndian());
    EXPECT_EQ(utils::ut_htons(0x1234), 0x3412);
}

TEST(IPv4HelperTest, MasksAndBroadcastAddresses)
{
    using namespace utils::IPv4Helper;
    EXPECT_EQ(maskToCIDR(host("255.255.255.0")), 24u);
    EXPECT_EQ(maskToCIDR(host("255.0.255.0")), 8u);
    EXPECT_EQ(maskToCIDR(host("255.255.255.255")), 32u);
    EXPECT_EQ(CIDRToMask(24), host("255.255.255.0"));
    EXPECT_EQ(CIDRToMask(32), 0xFFFFFFFFu);
    EXPECT_EQ(CIDRToMask(0), 0u);
    EXPECT_EQ(CIDRToMask(33), 0u);
    std::string text;
    ASSERT_TRUE(getBroadcastAddress("192.168.1.10", "255.255.255.0", text));
    EXPECT_EQ(text, "192.168.1.255");
    EXPECT_FALSE(getBroadcastAddress("192.168.1.10", "255.255.x.0", text));
    ASSERT_TRUE(hostIntIP2str(host("10.20.30.40"), text));
    EXPECT_EQ(text, "10.20.30.40");
}

TEST(IPv4HelperTest, ClassifiesAgainstTheSpecialRanges)
{
    using utils::IPAddrCategory;
    using utils::IPAddrType;
    using namespace utils::IPv4Helper;
    struct Case {
        const char* ip;
        IPAddrType type;
        IPAddrCategory category;
    };
    for (const Case& c : {Case{"192.168.1.10", IPAddrType::Private192, IPAddrCategory::ClassC},
                          Case{"8.8.8.8", IPAddrType::None, IPAddrCategory::None},
                          Case{"255.255.255.255", IPAddrType::LimitedBroadcast, IPAddrCategory::None},
                          Case{"169.254.3.4", IPAddrType::LinkLocal, IPAddrCategory::ClassB}}) {
        EXPECT_EQ(getAddressType(host(c.ip)), c.type) << c.ip;
        EXPECT_EQ(getAddressCategory(host(c.ip)), c.category) << c.ip;
    }
    EXPECT_EQ(getAddressType(host("10.1.2.3"), host("255.0.0.0")), IPAddrType::Private10);
    EXPECT_EQ(getAddressType(host("10.1.2.3"), host("254.0.0.0")), IPAddrType::None);
    EXPECT_TRUE(isPrivateIPAddress("10.0.0.1"));
    EXPECT_FALSE(isPublicIPAddress("10.0.0.1"));
    EXPECT_TRUE(isPublicIPAddress("127.0.0.1"));
    EXPECT_FALSE(isPrivateIPAddress("8.8.8.8"));
    EXPECT_FALSE(isPublicIPAddress("8.8.8.8"));
    EXPECT_FALSE(isPrivateIPAddress("not an address"));
    EXPECT_FALSE(isPublicIPAddress("not an address"));
}

} // namespace
