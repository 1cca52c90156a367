#include "api/OrvOnFakeCard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace kittest;

namespace {

// Protocol-7 cards behind the fake USB back end, listed before the library starts.
class OrvCardsTest : public OrvSession {
protected:
    void plug(size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            cards.push_back(std::make_unique<FakeCard>(true));
            cards.back()->board7();
            usb.addDevice(cards.back()->usbDevice(0x04B4, 0x1004, true, "usb:3-" + std::to_string(i + 1)));
        }
    }
    std::vector<std::unique_ptr<FakeCard>> cards;
};

TEST_F(OrvCardsTest, BeforeAStartEveryCallAnswersNotStarted)
{
    EXPECT_EQ(api.set_start_list(1), kNotStarted);
    EXPECT_EQ(api.count_cards(), 0);
    EXPECT_EQ(api.eth_get_ip(0), 0u);
    EXPECT_EQ(api.get_input_pointer(), 0u);
    EXPECT_EQ(api.free_dll(), kNotStarted);
    EXPECT_EQ(api.mark_abs(1, 1), kNotStarted);
}

TEST_F(OrvCardsTest, TwoCardsAreNumberedAndNoneIsSelected)
{
    plug(2);
    ASSERT_EQ(api.init_dll(), 0);
    EXPECT_EQ(api.count_cards(), 2);
    EXPECT_EQ(api.set_start_list(1), kUnknownCard) << "plain forms act on card -1";
    EXPECT_EQ(api.n_set_start_list(0, 1), 0);
    EXPECT_EQ(api.n_set_start_list(1, 1), 0);
    EXPECT_EQ(api.n_set_start_list(2, 1), kUnknownCard);
    EXPECT_EQ(api.select_card(7), kUnknownCard);
    EXPECT_EQ(api.set_start_list(1), kUnknownCard) << "a failed select keeps the selection";
    EXPECT_EQ(api.select_card(1), 0);
    EXPECT_EQ(api.set_start_list(2), 0);
    EXPECT_EQ(api.init_dll(), kAlreadyStarted);
    EXPECT_EQ(api.count_cards(), 2) << "the second start changed nothing";

    EXPECT_EQ(api.free_dll(), 0);
    EXPECT_EQ(api.free_dll(), kNotStarted);
    ASSERT_EQ(api.init_dll(), 0);
    EXPECT_EQ(api.count_cards(), 2);
    EXPECT_EQ(api.acquire_card(0), 0) << "numbered from 0 again";
    EXPECT_EQ(api.acquire_card(1), 0);
    EXPECT_EQ(api.acquire_card(2), kUnknownCard);
}

// A host that stops the library and starts it again finds it as freshly loaded: no card is
// selected from before, so the plain forms act on none until one is selected again.
TEST_F(OrvCardsTest, AStopForgetsTheSelectedCard)
{
    plug(2);
    ASSERT_EQ(api.init_dll(), 0);
    ASSERT_EQ(api.select_card(1), 0);
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.free_dll(), 0);
    ASSERT_EQ(api.init_dll(), 0);
    EXPECT_EQ(api.set_start_list(1), kUnknownCard) << "card 1 stayed selected across the stop";
    EXPECT_EQ(api.get_last_error(), kUnknownCard);
}

TEST_F(OrvCardsTest, OneCardIsSelectedAtTheStart)
{
    plug(1);
    ASSERT_EQ(api.init_dll(), 0);
    EXPECT_EQ(api.count_cards(), 1);
    EXPECT_EQ(api.set_start_list(1), 0);
    EXPECT_EQ(api.set_end_of_list(), 0);
}

TEST_F(OrvCardsTest, AcquireReleaseSerialAndLastError)
{
    plug(1);
    ASSERT_EQ(api.init_dll(), 0);
    EXPECT_EQ(api.acquire_card(0), 0);
    EXPECT_EQ(api.acquire_card(0), 0) << "acquired already";

    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(api.get_serial_number(buffer, 1), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(api.get_serial_number(buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'x') << "a length of 0 writes nothing";
    EXPECT_EQ(api.get_serial_number(buffer, int32_t(sizeof buffer)), 0);
    EXPECT_LT(std::strlen(buffer), sizeof buffer);

    EXPECT_EQ(api.reset_error(5), 0);
    EXPECT_EQ(api.get_last_error(), 5);
    EXPECT_EQ(api.n_reset_error(3, 5), kUnknownCard);

    EXPECT_EQ(api.release_card(0), 0);
    EXPECT_EQ(api.release_card(0), kNotStarted) << "no marker record any more";
    EXPECT_EQ(api.acquire_card(0), kNotStarted);
    EXPECT_EQ(api.count_cards(), 1) << "still known";
    EXPECT_EQ(api.remove_card(0), 0);
    EXPECT_EQ(api.count_cards(), 0);
    EXPECT_EQ(api.assign_card(0, 4), 0) << "registered again";
    EXPECT_EQ(api.n_set_start_list(4, 1), 0);
    EXPECT_EQ(api.assign_card(0, 4), 0x240001);
    EXPECT_EQ(api.assign_card(1, 5), kUnknownCard);
}

// A card bound to another host is refused; the next acquisition asks the board again instead
// of answering 0 for a card that never started.
class OrvForeignCardTest : public OrvNetworkCard {};

TEST_F(OrvForeignCardTest, ABoardBoundElsewhereIsInitialisedAgain)
{
    DiscoveryReply reply;
    reply.state = 1;
    reply.boundHost = "10.9.9.9";
    card.discovery().set(reply);
    ASSERT_EQ(api.init_dll(), 0);
    ASSERT_EQ(api.eth_set_search_cards_timeout(100), 0);
    ASSERT_EQ(search(), 1);
    EXPECT_EQ(api.eth_assign_card(0, 3), 0x500002);  // an error line: logged at the normal level
    EXPECT_TRUE(logged("acquireCard EXECUTOR_NOT_BINDME"));
    EXPECT_EQ(api.acquire_card(3), 0x500002);
    EXPECT_EQ(api.select_card(3), 0x500002);
    EXPECT_EQ(api.set_start_list(1), kUnknownCard) << "not selected";
}

} // namespace
