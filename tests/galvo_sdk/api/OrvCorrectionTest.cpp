#include "api/OrvOnFakeCard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

using namespace kittest;

namespace {

// The head's correction selection, the grid commands and the character-list exports.
class OrvCorrectionTest : public OrvNetworkCard {
protected:
    // Where an immediate jump to (x, 0) mm lands, in device units from the centre.
    double landsAt(double x)
    {
        board.clearLogs();
        EXPECT_EQ(api.goto_xy(x, 0), 0);
        const auto jumps = recordsOf(kJumpCode);
        return jumps.empty() ? -1e9 : double(fieldOf(jumps.back(), 8, 3)) - 32768;
    }
    // A regular 3 x 3 layer over a 20 mm square, rows from the top, measured where it was meant.
    static std::vector<double> gridX() { return {-10, 0, 10, -10, 0, 10, -10, 0, 10}; }
    static std::vector<double> gridY() { return {10, 10, 10, 0, 0, 0, -10, -10, -10}; }
};

TEST_F(OrvCorrectionTest, CharacterExportsAreRefusedAndListContinueDoesNothing)
{
    EXPECT_EQ(api.mark_char(65), kNotStarted);
    EXPECT_EQ(api.list_continue(), kNotStarted);
    startWithCard();
    EXPECT_EQ(api.mark_text_abs("A"), kNoList);
    EXPECT_EQ(api.n_mark_char(3, 65), kNoList);
    EXPECT_EQ(api.mark_char_abs(65), kNoList);
    EXPECT_EQ(api.n_mark_text(0, "A"), kNoList);
    EXPECT_EQ(api.list_continue(), 0);
    EXPECT_EQ(api.n_list_continue(3), 0);
}

TEST_F(OrvCorrectionTest, TheTableSelectorSwitchesBetweenBoxAndFile)
{
    startWithCard();
    ASSERT_EQ(api.set_manual_correction_params(50, 100, 1, 1, 1, 1, 1, 1), 0);
    const double box = landsAt(10);
    EXPECT_NEAR(box, 5 * 65535.0 / 120, 1.5);
    ASSERT_EQ(api.select_cor_table(1), 0);
    EXPECT_GT(std::abs(landsAt(10) - box), 100) << "the lens file's mapping, not the box";
    ASSERT_EQ(api.select_cor_table(0), 0);
    EXPECT_NEAR(landsAt(10), box, 1.5);
    EXPECT_EQ(api.n_select_cor_table(9, 1), kNotStarted) << "an unknown card has no driver";
    EXPECT_EQ(api.select_cor_table_list(1), kNoList);
}

TEST_F(OrvCorrectionTest, TheListedSelectorActsWhenTheWorkerReachesIt)
{
    startWithCard();
    ASSERT_EQ(api.set_manual_correction_params(50, 100, 1, 1, 1, 1, 1, 1), 0);
    ASSERT_EQ(api.select_cor_table(1), 0);
    const double file = landsAt(10);
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.select_cor_table_list(0), 0);
    EXPECT_EQ(api.get_input_pointer(), 0u) << "nothing for the board";
    ASSERT_EQ(api.set_end_of_list(), 0);
    EXPECT_NEAR(landsAt(10), file, 1.5) << "not before the run";
    runList1();
    EXPECT_NEAR(landsAt(10), 5 * 65535.0 / 120, 1.5);
}

TEST_F(OrvCorrectionTest, FieldSizeAndResolutionSetTheUnits)
{
    startWithCard();
    ASSERT_EQ(api.set_scanahead_params(100, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_NEAR(landsAt(10), 6553.5, 1.5) << "655.35 units a millimetre";
    ASSERT_EQ(api.set_scanahead_params2(60, 65535, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_NEAR(landsAt(10), 10 * 65535.0 / 60, 1.5);
    ASSERT_EQ(api.set_scanahead_params2(100, 65535, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(api.set_gridcor_params(100, 1023, 0, 0, 0), 0);
    EXPECT_EQ(api.n_set_gridcor_params(9, 100, 1023, 0, 0, 0), kUnknownCard);
}

TEST_F(OrvCorrectionTest, GridLayersAreReadWithinTheirSizeAndSaved)
{
    startWithCard();
    const std::vector<double> x = gridX(), y = gridY();
    std::vector<double> one(1, 0.0);
    EXPECT_EQ(api.set_gridcor_layer(66, one.data(), one.data(), one.data(), one.data()), 1)
        << "refused before the arrays are read";
    ASSERT_EQ(api.set_gridcor_params(20, 65535, 0, 0, 0), 0);
    EXPECT_EQ(api.set_gridcor_layer(3, x.data(), y.data(), x.data(), y.data()), 0) << "nine values from each";
    const auto grid = folder.file("saved.cor");
    ASSERT_EQ(api.save_correction_file(grid.c_str(), 2), 0);
    EXPECT_TRUE(std::filesystem::exists(grid));
    EXPECT_EQ(api.load_correction_file(grid.c_str(), 2), 0) << "the saved grid reads back";
    const auto other = folder.file("other.cor");
    EXPECT_EQ(api.save_correction_file(other.c_str(), 3), 1);
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_EQ(api.clear_gridcor_layer(), 0);
    EXPECT_EQ(api.n_clear_gridcor_layer(9), kUnknownCard);
}

TEST_F(OrvCorrectionTest, TheGridPatternMarksRowsFromTheTopAndRefusesASingleRow)
{
    EXPECT_EQ(api.mark_max_rect(0, 50, 0, 0, 0), 0) << "before a start: nothing happens";
    startWithCard();
    board.clearLogs();
    ASSERT_EQ(api.mark_cor_pnt(2, 50, 20, 1, 2, 0, 2), 0);
    EXPECT_TRUE(recordsOf(kLineCode).empty()) << "one row has no spacing";
    EXPECT_TRUE(logged("markCorPnt refused"));
    ASSERT_EQ(api.mark_cor_pnt(2, 50, 20, 3, 2, 0, 2), 0);
    // Where each marked polyline starts: the end of the jump before its first line.
    std::vector<long> xs;
    uint16_t previous = 0;
    long jumpedTo = 0;
    for (const auto& record : board.records()) {
        if (record.code == kJumpCode)
            jumpedTo = std::lround((double(fieldOf(record, 8, 3)) - 32768) * 120 / 65535.0);
        else if (record.code == kLineCode && previous == kJumpCode)
            xs.push_back(jumpedTo);
        if (record.code == kJumpCode || record.code == kLineCode)
            previous = record.code;
    }
    // Each cross starts at its top and then at its left end, 1 mm from the point.
    const std::vector<long> expected = {-10, -11, 10, 9, -10, -11, 10, 9, -10, -11, 10, 9};
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(api.set_start_list(1), 0) << "the list is given back when the job returns";
}

} // namespace
