#include "api/OrvOnFakeCard.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kittest;

namespace {

constexpr uint16_t kPortsNowCode = 0xAA22;

// The interface's shorthands and numbered forms do what their long forms do, at the card.
class OrvCallingFormsTest : public OrvNetworkCard {
protected:
    // The record bytes that a list of the one call produced.
    std::vector<std::vector<uint8_t>> listed(const std::function<int32_t()>& call)
    {
        EXPECT_EQ(api.set_start_list(1), 0);
        EXPECT_EQ(call(), 0);
        EXPECT_EQ(api.set_end_of_list(), 0);
        board.clearLogs();
        runList1();
        std::vector<std::vector<uint8_t>> out;
        for (const auto& record : board.records())
            out.push_back(record.bytes);
        return out;
    }
    // The bytes after the header of the immediate commands of the code that the call sent.
    std::vector<std::vector<uint8_t>> sent(const std::function<int32_t()>& call, uint16_t code)
    {
        board.clearLogs();
        EXPECT_EQ(call(), 0);
        std::vector<std::vector<uint8_t>> out;
        const auto codes = board.commands();
        const auto bytes = board.commandBytes();
        for (size_t i = 0; i < codes.size() && i < bytes.size(); ++i)
            if (codes[i] == code && bytes[i].size() > 4)
                out.emplace_back(bytes[i].begin() + 4, bytes[i].end());
        return out;
    }
};

TEST_F(OrvCallingFormsTest, ShorthandsEqualTheirLongForms)
{
    startWithCard();
    struct Pair {
        const char* what;
        std::function<int32_t()> shorthand, longForm;
    };
    const std::vector<Pair> listedPairs{
        {"write_da_2_list", [&] { return api.write_da_2_list(700); }, [&] { return api.write_da_x_list(2, 700); }},
        {"write_da_1_list", [&] { return api.write_da_1_list(700); }, [&] { return api.write_da_x_list(1, 700); }},
        {"write_io_port_list", [&] { return api.write_io_port_list(9); },
         [&] { return api.write_io_port_mask_list(9, 0xFFFF); }},
    };
    for (const Pair& p : listedPairs) {
        const auto shorthand = listed(p.shorthand);
        EXPECT_FALSE(shorthand.empty()) << p.what;
        EXPECT_EQ(shorthand, listed(p.longForm)) << p.what;
    }
    const auto port = sent([&] { return api.write_io_port(5); }, kPortsNowCode);
    ASSERT_EQ(port.size(), 1u);
    EXPECT_EQ(port, sent([&] { return api.write_io_port_mask(5, 0xFFFF); }, kPortsNowCode));
}

// execute_list_1 and _2 (and their n_ forms) run list 1 and list 2 from the start; each run is
// held by a pause until its busy bit has been read.
TEST_F(OrvCallingFormsTest, NumberedExecutesRunTheirList)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list_1(), 0);
    ASSERT_EQ(api.mark_abs(2, 0), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    ASSERT_EQ(api.set_start_list_2(), 0);
    ASSERT_EQ(api.mark_abs(2, 0), 0);
    ASSERT_EQ(api.mark_abs(2, 2), 0);
    ASSERT_EQ(api.set_end_of_list(), 0);
    struct Case {
        const char* what;
        std::function<int32_t()> execute;
        int32_t busyBit;
        size_t lines;
    };
    const std::vector<Case> cases{{"execute_list_2", [&] { return api.execute_list_2(); }, 0x200, 2},
                                  {"execute_list_1", [&] { return api.execute_list_1(); }, 0x100, 1}};
    for (const Case& c : cases) {
        board.clearLogs();
        ASSERT_EQ(api.pause_list(), 0);
        ASSERT_EQ(c.execute(), 0) << c.what;
        EXPECT_EQ(status() & 0x300, c.busyBit) << c.what << " runs its own list (held)";
        ASSERT_EQ(api.restart_list(), 0);
        EXPECT_TRUE(waitFor([&] { return (status() & 0x300) == 0; })) << c.what;
        EXPECT_EQ(recordsOf(kLineCode).size(), c.lines) << c.what;
    }
    for (auto execute : {+[](OrvApi& a) { return a.n_execute_list_1(0); }, +[](OrvApi& a) { return a.n_execute_list_2(0); }})
        EXPECT_EQ(execute(api), 0) << "the lists ran empty";
    EXPECT_EQ(api.n_execute_list_1(7), kUnknownCard);
}

} // namespace
