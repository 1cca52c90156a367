#include "api/OrvOnFakeCard.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kittest;

namespace {

// The laser source, port and head commands that the program's driver calls.
class OrvSourceTest : public OrvNetworkCard {
protected:
    // Where an immediate jump to (x, 0) mm lands, in device units from the centre.
    double landsAt(double x)
    {
        board.clearLogs();
        EXPECT_EQ(api.goto_xy(x, 0), 0);
        const auto jumps = recordsOf(kJumpCode);
        return jumps.empty() ? -1e9 : double(fieldOf(jumps.back(), 8, 3)) - 32768;
    }
};

TEST_F(OrvSourceTest, BeforeAStartTheReadersAnswerTheirValues)
{
    EXPECT_EQ(api.read_io_port(), 0xFFFFu);
    EXPECT_EQ(api.set_laser_power(50), kNotStarted);
    EXPECT_EQ(api.write_da_x_list(1, 5), kNotStarted);
    EXPECT_EQ(api.load_correction_file("x.ucf", 1), kNotStarted);
}

TEST_F(OrvSourceTest, ListSettingsNeedAnOpenListAndSoundArguments)
{
    startWithCard();
    EXPECT_EQ(api.set_laser_power(60), kNoList);
    EXPECT_EQ(api.enable_laser(300), kNoList);
    EXPECT_EQ(api.write_io_port_mask_list(1, 1), kNoList);
    EXPECT_EQ(api.n_write_da_x_list(5, 1, 10), kNoList) << "no card check: no list of card 5";
    ASSERT_EQ(api.set_start_list(1), 0);
    EXPECT_EQ(api.set_laser_pulses(0, 2, 0), kBadArgument) << "a period of 0 has no frequency";
    for (auto call : {+[](OrvApi& a) { return a.set_laser_power(60); }, +[](OrvApi& a) { return a.enable_laser(300); },
                      +[](OrvApi& a) { return a.disable_laser(200); }, +[](OrvApi& a) { return a.laser_on_list(120000); },
                      +[](OrvApi& a) { return a.write_io_port_mask_list(5, 7); },
                      +[](OrvApi& a) { return a.write_da_x_list(2, 100); },
                      +[](OrvApi& a) { return a.set_laser_pulses(20, 2, 0); }, +[](OrvApi& a) { return a.long_delay(10); }})
        EXPECT_EQ(call(api), 0);
    EXPECT_EQ(api.get_input_pointer(), 8u * 18u) << "one board command each";
    ASSERT_EQ(api.set_end_of_list(), 0);
    runList1();
    EXPECT_EQ(api.get_last_error(), 0);
}

TEST_F(OrvSourceTest, PortsAreWrittenAndReadAtOnce)
{
    startWithCard();
    board.setPorts(0x1234, 0);
    EXPECT_EQ(api.read_io_port(), 0x1234u);
    EXPECT_EQ(api.n_read_io_port(9), 0xFFFFu) << "an unknown card";
    const size_t before = board.commands().size();
    EXPECT_EQ(api.write_io_port_mask(0xFF, 0x0F), 0);
    EXPECT_EQ(board.commands().size(), before + 1) << "one direct exchange";
}

// The head's placement and box correction act on every point converted afterwards.
TEST_F(OrvSourceTest, HeadParametersChangeWhereThePointsLand)
{
    startWithCard();
    EXPECT_NEAR(landsAt(10), 10 * 65535.0 / 120, 1.5);
    ASSERT_EQ(api.set_scanahead_params(60, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_NEAR(landsAt(10), 10 * 65535.0 / 60, 1.5) << "a 60 mm field";
    ASSERT_EQ(api.set_scanahead_params(120, 0, 1, 0, 0, 0, 0), 0);
    EXPECT_NEAR(landsAt(10), -10 * 65535.0 / 120, 1.5) << "x inverted";
    ASSERT_EQ(api.set_scanahead_params(120, 0, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(api.set_manual_correction_params(50, 100, 1, 1, 1, 1, 1, 1), 0);
    EXPECT_NEAR(landsAt(10), 5 * 65535.0 / 120, 1.5) << "half the box scale in x";
}

TEST_F(OrvSourceTest, CorrectionFilesThatCannotBeReadAreRefused)
{
    startWithCard();
    EXPECT_EQ(api.load_correction_file(folder.file("missing.ucf").c_str(), 1), 1);
    EXPECT_EQ(api.load_correction_file(folder.write("bad.cor", "not a grid").c_str(), 2), 1);
    EXPECT_EQ(api.load_correction_file(nullptr, 1), 1);
    EXPECT_EQ(api.load_correction_file("", 0), 0) << "type 0 only switches the file off";
    EXPECT_EQ(api.n_load_correction_file(8, "", 0), kUnknownCard);
    EXPECT_NEAR(landsAt(10), 10 * 65535.0 / 120, 1.5) << "the head as it was";
}

} // namespace
