#include "api/OrvOnFakeCard.h"
#include "support/HexText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace kittest;

namespace {

constexpr uint16_t kPrrCode = 0x0213;
constexpr uint16_t kFiberPowerCode = 0x0214;
constexpr uint16_t kPwmCode = 0x0218;
constexpr uint16_t kPreionCode = 0x021B;
constexpr uint16_t kLightOnDelayCode = 0x0208;
constexpr uint16_t kDaCode = 0x021A;
constexpr uint16_t kDa2Code = 0x0219;
constexpr uint16_t kOutputsQueuedCode = 0x0228;
constexpr uint16_t kHardwareBlockCode = 0x0202;
constexpr uint16_t kOutputsNowCode = 0xAA22;
constexpr uint16_t kRedNowCode = 0xAA2E;

// The export called as a host calls it, with a whole int where the interface takes one byte.
template <typename Function>
int32_t withWholeInt(Function function, int32_t value)
{
    return reinterpret_cast<int32_t (*)(int32_t)>(reinterpret_cast<void (*)()>(function))(value);
}

// The laser source, port and counter commands at a protocol-7 fake card.
class OrvLaserTest : public OrvNetworkCard {
protected:
    // Builds list 1 from the calls between an opening and an end, runs it and returns the codes
    // of the records that arrived, in order.
    template <typename Fill>
    std::vector<uint16_t> runCodes(Fill fill)
    {
        EXPECT_EQ(api.set_start_list(1), 0);
        fill();
        EXPECT_EQ(api.set_end_of_list(), 0);
        board.clearLogs();
        runList1();
        std::vector<uint16_t> codes;
        for (const auto& record : board.records())
            codes.push_back(record.code);
        return codes;
    }
    size_t countOf(const std::vector<uint16_t>& codes, uint16_t code) const
    {
        return size_t(std::count(codes.begin(), codes.end(), code));
    }
    std::vector<std::vector<uint8_t>> commandsOf(uint16_t code) const
    {
        std::vector<std::vector<uint8_t>> out;
        const auto codes = board.commands();
        const auto bytes = board.commandBytes();
        for (size_t i = 0; i < codes.size() && i < bytes.size(); ++i)
            if (codes[i] == code)
                out.push_back(bytes[i]);
        return out;
    }
};

TEST_F(OrvLaserTest, PulsesAndPowerArriveAsTheirRecords)
{
    startWithCard();
    const auto codes = runCodes([&] {
        EXPECT_EQ(api.set_laser_pulses(20, 2, 0), 0);
        EXPECT_EQ(api.set_laser_power(60), 0);
        EXPECT_EQ(withWholeInt(api.set_laser_power, 256), 0);
    });
    ASSERT_EQ(countOf(codes, kPwmCode), 1u) << "a fibre source gets PWM and PRR";
    const auto prr = recordsOf(kPrrCode);
    ASSERT_EQ(prr.size(), 1u);
    EXPECT_EQ(hexOf(prr[0].bytes), "02 13 0C 00 03 C0 00 03 C0 00 00 00") << "50 kHz";
    const auto power = recordsOf(kFiberPowerCode);
    ASSERT_EQ(power.size(), 2u);
    EXPECT_EQ(hexOf(power[0].bytes), "02 14 0A 00 99 99 01 00 00 14") << "60 per cent";
    EXPECT_EQ(hexOf(power[1].bytes).substr(0, 17), "02 14 0A 00 00 00") << "a power of 256 arrives as 0";
    EXPECT_LT(std::find(codes.begin(), codes.end(), kPwmCode) - codes.begin(),
              std::find(codes.begin(), codes.end(), kFiberPowerCode) - codes.begin())
        << "in list order";
}

TEST_F(OrvLaserTest, StandbyPulsesReachOnlyACo2Source)
{
    startWithCard();
    auto standby = [&] { EXPECT_EQ(api.set_standby_list(10, 5), 0); };
    EXPECT_EQ(countOf(runCodes(standby), kPreionCode), 0u) << "a fibre source keeps the settings only";
    ASSERT_EQ(api.set_laser_mode(0, 0), 0);
    const auto codes = runCodes(standby);
    ASSERT_EQ(countOf(codes, kPreionCode), 1u);
    EXPECT_EQ(recordsOf(kPreionCode)[0].bytes.at(4) & 1, 1) << "standby switched on";
    ASSERT_EQ(api.set_start_list(1), 0);
    EXPECT_EQ(api.set_standby_list(0, 5), kBadArgument) << "a period of 0 has no frequency";
}

TEST_F(OrvLaserTest, ImmediateSourceCommandsReachTheBoardAtOnce)
{
    startWithCard();
    EXPECT_EQ(api.set_redLight(1), 0);
    // A host passing a whole int: only the low byte counts, so 256 switches the light off.
    EXPECT_EQ(withWholeInt(api.set_redLight, 256), 0);
    const auto red = commandsOf(kRedNowCode);
    ASSERT_EQ(red.size(), 2u);
    EXPECT_NE(red[0], red[1]);
    EXPECT_EQ(api.set_firstpulse_killer(30), 0);
    EXPECT_EQ(api.set_laser_pulses_ctrl(0, 2, 0), kBadArgument);
    EXPECT_EQ(api.set_laser_pulses_ctrl(20, 2, 0), 0);
    EXPECT_EQ(api.n_set_redLight(7, 1), kUnknownCard);
    EXPECT_EQ(api.n_set_firstpulse_killer(7, 1), kUnknownCard);
}

TEST_F(OrvLaserTest, ListSourceEntriesActInListOrder)
{
    startWithCard();
    auto killer = [&] { EXPECT_EQ(api.set_firstpulse_killer_list(30), 0); };
    EXPECT_EQ(countOf(runCodes(killer), kPreionCode), 0u) << "a fibre source keeps the settings only";
    const auto fibre = runCodes([&] {
        EXPECT_EQ(api.set_qswitch_delay_list(12), 0);
        EXPECT_EQ(api.set_laser_mode_list(4, 0), 0);
    });
    ASSERT_EQ(countOf(fibre, kLightOnDelayCode), 1u);
    EXPECT_EQ(fieldOf(recordsOf(kLightOnDelayCode)[0], 4, 2), 12u);
    EXPECT_EQ(countOf(runCodes(killer), kPreionCode), 1u) << "a UV source after the listed mode switch";
}

TEST_F(OrvLaserTest, WobbleTurnsOneLineIntoManyUntilSwitchedOff)
{
    startWithCard();
    const auto wobbled = runCodes([&] {
        EXPECT_EQ(api.set_wobble(1, 1, 0.5), 0);
        EXPECT_EQ(api.mark_abs(10, 0), 0);
    });
    const auto straight = runCodes([&] {
        EXPECT_EQ(api.set_wobble_mode(1, 1, 0.5, -1), 0);
        EXPECT_EQ(api.jump_abs(0, 0), 0);
        EXPECT_EQ(api.mark_abs(10, 0), 0);
    });
    EXPECT_GT(countOf(straight, kLineCode), 0u);
    EXPECT_GT(countOf(wobbled, kLineCode), 3 * countOf(straight, kLineCode)) << "wobble off again";
    EXPECT_EQ(api.set_wobble(1, 1, 0.5), kNoList);
}

TEST_F(OrvLaserTest, PortsAndCountersAnswerFromTheBoard)
{
    startWithCard();
    board.setPorts(0x0012, 0x0345);
    EXPECT_EQ(api.get_io_status(), 0x0345u);
    EXPECT_EQ(api.n_get_io_status(9), 0u);
    board.clearLogs();
    EXPECT_EQ(api.write_io_port(5), 0);
    const auto now = commandsOf(kOutputsNowCode);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(hexOf(now[0]).find("FF FF 00 00 05 00 00 00"), std::string::npos) << hexOf(now[0]);
    board.setMarkCount(7);
    EXPECT_EQ(api.get_mark_count(), 7u);
    EXPECT_EQ(api.n_get_mark_count(9), uint32_t(kUnknownCard));
    EXPECT_EQ(api.clear_mark_count(), 0);
    EXPECT_EQ(api.inc_mark_count(), kNoList);
    EXPECT_EQ(api.if_cond(1), kNoList);
}

TEST_F(OrvLaserTest, PortAndAnalogueEntriesJoinTheStreamInListOrder)
{
    startWithCard();
    ASSERT_EQ(api.set_start_list(1), 0);
    ASSERT_EQ(api.if_cond(uint8_t(256 & 0xFF)), 0);
    EXPECT_EQ(api.get_input_pointer(), 18u) << "one command on a protocol-7 board";
    ASSERT_EQ(api.set_end_of_list(), 0);
    const auto codes = runCodes([&] {
        EXPECT_EQ(api.mark_abs(10, 0), 0);
        EXPECT_EQ(api.write_io_port_list(1), 0);
        EXPECT_EQ(api.mark_abs(10, 10), 0);
        EXPECT_EQ(api.write_da_x_list(3, 100), 0);
        EXPECT_EQ(api.write_da_1_list(100), 0);
        EXPECT_EQ(api.write_da_2_list(100), 0);
        EXPECT_EQ(api.inc_mark_count(), 0);
    });
    std::vector<uint16_t> order;
    for (uint16_t code : codes)
        if ((code == kLineCode || code == kOutputsQueuedCode) && (order.empty() || order.back() != code))
            order.push_back(code);
    EXPECT_EQ(order, (std::vector<uint16_t>{kLineCode, kOutputsQueuedCode, kLineCode}));
    EXPECT_EQ(countOf(codes, kDaCode), 1u) << "index 3 sends nothing";
    EXPECT_EQ(countOf(codes, kDa2Code), 1u);
}

} // namespace
