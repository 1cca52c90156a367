#include "api/OrvOnFakeCard.h"
#include "utils/network/NetworkInterface.h"
#include "utils/network/NetworkSettings.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>

using namespace kittest;

namespace {

using Bytes = std::vector<uint8_t>;

// Network cards through the interface. The kit's "broadcasts" go to the fake card, and the
// host's one adapter is the loopback address.
class OrvNetworkTest : public OrvNetworkCard {
protected:
    void SetUp() override
    {
        OrvNetworkCard::SetUp();
        utils::setInterfaceSource([](std::vector<utils::Interface>& all) {
            utils::Interface adapter;
            adapter.ip = "127.0.0.1";
            adapter.mask = "255.0.0.0";
            adapter.type = utils::Interface::Ethernet;
            all.push_back(adapter);
            return true;
        });
        utils::NetworkSettings::setLimitedBroadcast(card.address());
    }
    void TearDown() override
    {
        OrvNetworkCard::TearDown();
        utils::setInterfaceSource({});
        utils::NetworkSettings::setLimitedBroadcast("255.255.255.255");
    }
    void free()
    {
        DiscoveryReply reply;
        reply.state = 0;
        card.discovery().set(reply);
    }
    void start()
    {
        ASSERT_EQ(api.init_dll(), 0);
        ASSERT_EQ(api.eth_set_search_cards_timeout(100), 0);
    }
    // The requests of one kind (its two code bytes) the card received.
    size_t requests(uint8_t code) const
    {
        const auto all = card.received();
        return size_t(std::count_if(all.begin(), all.end(), [&](const Bytes& p) {
            return p.size() > 7 && p[6] == 0xF0 && p[7] == code;
        }));
    }
    int32_t around(int offset) const
    {
        return int32_t(htonl(uint32_t(ntohl(uint32_t(networkAddress(card.address())))) + uint32_t(offset)));
    }
};

TEST_F(OrvNetworkTest, SearchFindsTheCardAndAssignBindsIt)
{
    free();
    start();
    ASSERT_EQ(search(), 1);
    EXPECT_EQ(api.eth_get_ip_search(0), uint32_t(networkAddress(card.address())));
    EXPECT_EQ(api.eth_get_ip_search(1), 0u) << "the count is past the last";
    EXPECT_EQ(api.eth_assign_card(1, 2), kUnknownCard);
    EXPECT_EQ(api.eth_assign_card(0, 2), 0);
    EXPECT_TRUE(waitFor([&] { return requests(0xFA) == 1; })) << "one bind";
    EXPECT_EQ(api.eth_count_cards(), 1);
    EXPECT_EQ(api.count_cards(), 0);
    EXPECT_EQ(api.eth_get_ip(2), uint32_t(networkAddress(card.address())));
    EXPECT_EQ(api.eth_assign_card(0, 2), 0x240001);
    EXPECT_EQ(api.n_set_start_list(2, 1), 0) << "acquired";
}

// A card assigned by its address is bound, and so removing it unbinds it.
TEST_F(OrvNetworkTest, ACardAssignedByAddressIsUnboundWhenRemoved)
{
    free();
    start();
    ASSERT_EQ(search(), 1);
    EXPECT_EQ(api.eth_assign_card_ip(networkAddress("127.0.3.3"), 1), kUnknownCard);
    EXPECT_EQ(api.eth_assign_card_ip(networkAddress(card.address()), 1), 0);
    EXPECT_TRUE(waitFor([&] { return requests(0xFA) == 1; }));
    EXPECT_EQ(api.eth_remove_card(1), 0);
    EXPECT_TRUE(waitFor([&] { return requests(0xFA) >= 2; })) << "the unbind";
    EXPECT_EQ(api.eth_count_cards(), 0);
    EXPECT_EQ(api.eth_remove_card(1), kUnknownCard);
}

TEST_F(OrvNetworkTest, StaticAddressIsSentAndReadBack)
{
    start();
    ASSERT_EQ(search(), 1);
    ASSERT_EQ(api.eth_assign_card(0, 0), 0);
    ASSERT_EQ(api.select_card(0), 0);
    EXPECT_EQ(api.eth_set_static_ip(networkAddress("192.168.7.20"), networkAddress("255.255.0.0"),
                                    networkAddress("192.168.7.1")),
              0);
    EXPECT_TRUE(waitFor([&] { return requests(0x10) == 1; })) << "the address request";
    int32_t ip = 0, mask = 0, gateway = 0;
    EXPECT_EQ(api.eth_get_static_ip(&ip, &mask, &gateway), 0);
    EXPECT_EQ(ip, networkAddress("192.168.7.20"));
    EXPECT_EQ(mask, networkAddress("255.255.0.0"));
    EXPECT_EQ(gateway, networkAddress("192.168.7.1"));
    EXPECT_EQ(api.n_eth_get_static_ip(9, &ip, &mask, &gateway), kUnknownCard);
}

// Ranges are counted as addresses, the last left out; more than one /24 subnet of them is
// refused unasked; a search time-out that would never end is refused. The addresses beside the
// card's are other test programs' cards: only the card's own is asked.
TEST_F(OrvNetworkTest, RangeSearchesCountAddresses)
{
    start();
    EXPECT_EQ(api.eth_search_cards_range(around(0), around(1)), 1);
    EXPECT_EQ(api.eth_get_ip_search(0), uint32_t(networkAddress(card.address())));
    EXPECT_EQ(requests(0x13), 1u);

    UdpTransfer::setReplyWindow({});  // a silent range ends on the clock
    ASSERT_EQ(api.eth_set_search_cards_timeout(50), 0);
    // A wait of none or less would never end: refused, and the 50 ms stay.
    for (const int32_t never : {0, -1})
        ASSERT_EQ(api.eth_set_search_cards_timeout(never), kBadArgument) << never;
    EXPECT_EQ(api.eth_search_cards_range(networkAddress("127.0.2.1"), networkAddress("127.0.2.21")), 0);

    const size_t before = card.receivedCount();
    EXPECT_EQ(api.eth_search_cards_range(networkAddress("127.0.0.1"), networkAddress("127.1.0.1")), 0);
    EXPECT_EQ(card.receivedCount(), before) << "nothing asked";
    EXPECT_TRUE(logged("ethSearchCardsRange refused"));
    EXPECT_EQ(api.eth_search_cards_range(around(1), around(1)), 0) << "an empty range";
}

} // namespace
