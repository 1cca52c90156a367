#include "api/OrvOnFakeCard.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kittest;

namespace {

constexpr uint16_t kRunControlCode = 0xAA10;
constexpr uint8_t kRunReset = 1;
constexpr int32_t kLaserMayRun = 0x300002;

// The two ways to stop the laser at once, at a card that accepts the reset, refuses it once,
// misses it once, or refuses it for good: the caller learns when the card may still be marking
// what it holds.
class OrvStopTest : public OrvNetworkCard {
protected:
    size_t resetsSent() const
    {
        size_t resets = 0;
        const auto codes = board.commands();
        const auto bytes = board.commandBytes();
        for (size_t i = 0; i < codes.size() && i < bytes.size(); ++i)
            resets += codes[i] == kRunControlCode && bytes[i].size() > 3 && bytes[i][3] == kRunReset ? 1 : 0;
        return resets;
    }

    struct Stop {
        const char* name;
        std::function<int32_t(OrvApi&)> call;
    };
    const std::vector<Stop> stops{{"stop_execution", [](OrvApi& a) { return a.stop_execution(); }},
                                  {"set_laser_control(false)", [](OrvApi& a) { return a.set_laser_control(0); }}};

    struct CardAnswer {
        const char* what;
        std::function<void(OrvStopTest&)> script;
        int32_t result;
        size_t resetsAtLeast;
    };
    const std::vector<CardAnswer> answers{
        {"accepted", [](OrvStopTest&) {}, 0, 1},
        {"refused once", [](OrvStopTest& t) { t.board.setStatusSequence(kRunControlCode, {1}); }, 0, 2},
        {"unanswered once", [](OrvStopTest& t) { t.card.dropNext(1); }, 0, 1},
        {"refused for good", [](OrvStopTest& t) { t.board.setStatus(kRunControlCode, 1); }, kLaserMayRun, 2},
    };
};

TEST_F(OrvStopTest, AStopTellsWhetherTheCardTookTheReset)
{
    startWithCard();
    for (const Stop& stop : stops)
        for (const CardAnswer& answer : answers) {
            board.setStatus(kRunControlCode, 0);
            board.clearLogs();
            answer.script(*this);
            EXPECT_EQ(stop.call(api), answer.result) << stop.name << ", " << answer.what;
            EXPECT_GE(resetsSent(), answer.resetsAtLeast) << stop.name << ", " << answer.what;
        }
    EXPECT_TRUE(logged("card 0 did not accept the reset"));
}

// During a run the stop still ends it, and says when the card refused the reset.
TEST_F(OrvStopTest, AStopDuringARunEndsItWhateverTheCardAnswers)
{
    startWithCard();
    for (const bool refused : {false, true}) {
        board.setStatus(kRunControlCode, 0);
        ASSERT_EQ(api.set_start_list(1), 0);
        ASSERT_EQ(api.mark_abs(8, 0), 0);
        ASSERT_EQ(api.set_end_of_list(), 0);
        ASSERT_EQ(api.pause_list(), 0);
        ASSERT_EQ(api.execute_list(1), 0);
        ASSERT_TRUE(waitFor([&] { return (status() & 0x110) == 0x110; })) << "running, held";
        board.clearLogs();
        if (refused)
            board.setStatus(kRunControlCode, 1);
        EXPECT_EQ(api.stop_execution(), refused ? kLaserMayRun : 0);
        EXPECT_TRUE(waitFor([&] { return (status() & 0x110) == 0; })) << "the run ended, refused " << refused;
        EXPECT_TRUE(recordsOf(kLineCode).empty()) << "the rest was dropped";
    }
}

} // namespace
