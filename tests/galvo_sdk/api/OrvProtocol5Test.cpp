#include "api/OrvOnFakeCard.h"
#include "support/HexText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace kittest;

namespace {

constexpr uint16_t kReset5Code = 0x0105;

// A protocol-5 card behind the fake USB back end, found at the start (so selected) and acquired.
class OrvProtocol5Test : public OrvSession {
protected:
    void SetUp() override
    {
        OrvSession::SetUp();
        card.board5();
        usb.addDevice(card.usbDevice(0x04B4, 0x1004, true, "usb:3-1"));
        ASSERT_EQ(api.init_dll(), 0);
        ASSERT_EQ(api.count_cards(), 1);
        ASSERT_EQ(api.acquire_card(0), 0);
    }
    int32_t status()
    {
        int32_t word = -1;
        EXPECT_EQ(api.read_status(&word), 0);
        return word;
    }
    FakeCard card{true};
};

// The input pointer counts 12 bytes a board command on a protocol-5 card.
TEST_F(OrvProtocol5Test, ListCommandsCountTwelveBytesEach)
{
    struct Case {
        const char* what;
        std::function<int32_t(OrvApi&)> call;
        uint32_t bytes;
    };
    const std::vector<Case> cases{
        {"laser_on_list", [](OrvApi& a) { return a.laser_on_list(120000); }, 12},
        {"list_nop", [](OrvApi& a) { return a.list_nop(); }, 12},
        {"long_delay", [](OrvApi& a) { return a.long_delay(100); }, 12},
        {"write_da_x_list", [](OrvApi& a) { return a.write_da_x_list(3, 100); }, 12},
        {"set_sky_writing_para_list", [](OrvApi& a) { return a.set_sky_writing_para_list(0, 0, 0, 0); }, 12},
        {"if_cond", [](OrvApi& a) { return a.if_cond(1); }, 24},
        {"list_repeat", [](OrvApi& a) { return a.list_repeat(); }, 0},
        {"list_until", [](OrvApi& a) { return a.list_until(1); }, 0},
        {"list_jump_rel", [](OrvApi& a) { return a.list_jump_rel(1); }, 0},
    };
    ASSERT_EQ(api.set_start_list(1), 0);
    for (const Case& c : cases) {
        const uint32_t before = api.get_input_pointer();
        EXPECT_EQ(c.call(api), 0) << c.what;
        EXPECT_EQ(api.get_input_pointer() - before, c.bytes) << c.what;
    }
}

TEST_F(OrvProtocol5Test, PulsesArriveAsOneRecordWithThePensPower)
{
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.set_laser_pulses(20, 2, 0), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    card.board5().clearLogs();
    ASSERT_EQ(api.execute_list(1), 0);
    ASSERT_TRUE(waitFor([&] { return (status() & 0x100) == 0; }));
    std::vector<std::string> records;
    for (const auto& record : card.board5().records())
        records.push_back(hexOf(record.bytes));
    EXPECT_NE(std::find(records.begin(), records.end(), "02 10 00 00 00 03 C0 00 60 99 00 14"), records.end())
        << "20 us period, 2 us pulse, power 60";
}

// A stop whose reset the card misses once still succeeds; one it never answers says so.
TEST_F(OrvProtocol5Test, AStopTellsWhetherTheCardAnsweredTheReset)
{
    card.board5().setSilent(kReset5Code, 1);
    EXPECT_EQ(api.stop_execution(), 0);
    card.board5().setSilent(kReset5Code, 1000);
    EXPECT_EQ(api.stop_execution(), 0x300002);
    EXPECT_EQ(api.set_laser_control(0), 0x300002);
    card.board5().setSilent(kReset5Code, 0);
    EXPECT_EQ(api.set_laser_control(0), 0) << "the card answers again";
}

} // namespace
