#include "executor/driver/DriverOnFakeCard.h"

#include <gtest/gtest.h>

#include <functional>

using kittest::DriverOnFakeCard;
using Bytes = std::vector<uint8_t>;
using kittest::exchanged;
using kittest::slice;

namespace {



} // namespace

TEST(Executor7PortsTest, OneOutputAtOnceByBoard)
{
    struct Case {
        uint8_t hi, lo;
        Bytes word;
    };
    for (const Case& c : {Case{0x10, 0x01, {0x08, 0, 0, 0}}, Case{0x17, 0x00, {0, 0x08, 0, 0}}, Case{0x15, 0x79, {0, 0x08, 0, 0}}}) {
        DriverOnFakeCard d;
        d.board.setBoardCode(c.hi, c.lo);
        d.start();
        d.board.clearLogs();
        EXPECT_TRUE(d.driver->setOutPortState(3, true, 0));
        const auto sent = exchanged(d.board, 0xAA22);
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].size(), 12u);
        EXPECT_EQ(slice(sent[0], 4, 4), c.word) << int(c.hi);
        EXPECT_EQ(slice(sent[0], 8, 4), c.word) << int(c.hi);
    }
}

TEST(Executor7PortsTest, SwapKeepsEachHalfOfAWord)
{
    DriverOnFakeCard d;
    d.board.setBoardCode(0x17, 0x00);
    d.start();
    d.board.clearLogs();
    EXPECT_TRUE(d.driver->setOutPortStateAll(0x12345678, 0));
    EXPECT_EQ(slice(exchanged(d.board, 0xAA22).at(0), 4, 4), (Bytes{0x56, 0x78, 0x12, 0x34})) << "0x34127856 low byte first";
}

TEST(Executor7PortsTest, PulsedOutputAtOnceGoesAsAnOutputAction)
{
    DriverOnFakeCard d;
    d.start();
    d.board.clearLogs();
    EXPECT_TRUE(d.driver->setOutPortState(3, true, 200));
    const auto sent = exchanged(d.board, 0xAA23);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0xAA, 0x23, 0, 0, 0x07, 0, 3, 0, 0, 0, 0, 0, 0x00, 0x03, 0x0D, 0x40}));
    d.board.setStatus(0xAA23, 1);
    EXPECT_TRUE(d.driver->setOutPortState(3, true, 200)) << "only the exchange counts, not the status";
    param::GpoPar off;
    off.index = 4;
    EXPECT_TRUE(d.driver->setGpoPar(off));
    const auto all = exchanged(d.board, 0xAA23);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2][4], 0x02) << "the card gets the action with its enable bit clear";
}

TEST(Executor7PortsTest, QueuedOutputCommands)
{
    struct Case {
        const char* what;
        std::function<void(executor::Executor7&)> op;
        uint16_t code;
        Bytes payload;
    };
    param::GpoPar byDistance;
    byDistance.bEnable = true;
    byDistance.index = 5;
    byDistance.delayMode = param::GpoDelayMode::ByDistance;
    byDistance.delayValue = 2;
    byDistance.outTime = 1;
    const Case cases[] = {
        {"one output", [](auto& e) { e.sendOutPortState(35, true, 0); }, 0x0228, {0x08, 0, 0, 0, 0x08, 0, 0, 0}},
        {"all outputs", [](auto& e) { e.sendOutPortStateAll(0x0102, 0x0100); }, 0x0228, {0x02, 0x01, 0, 0, 0, 0x01, 0, 0}},
        {"pulsed output", [](auto& e) { e.sendOutPortState(2, false, 3); }, 0x0229,
         {0x03, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0x0B, 0xB8}},
        {"delay by distance at 546 per mm", [&](auto& e) { e.sendGpoPar(byDistance); }, 0x0229,
         {0x01, 0, 5, 0, 0, 0, 0x04, 0x44, 0, 0, 0x03, 0xE8}},
        {"hardware block of input 33", [](auto& e) { e.sendHardwareBlock(33, true); }, 0x0202, {0x02, 0, 0, 0, 0x02, 0, 0, 0}},
        {"block released", [](auto& e) { e.sendHardwareBlock(1, false); }, 0x0202, {0x02, 0, 0, 0, 0, 0, 0, 0}},
        {"marking by input", [](auto& e) { e.sendMarkInport(0x01020304, 5, 0x0607, true); }, 0x0290,
         {0x04, 0x03, 0x02, 0x01, 5, 0, 0, 0, 0x06, 0x07, 0x01, 0}},
    };
    DriverOnFakeCard d;
    d.startJob();
    for (const Case& c : cases) {
        const auto records = d.sent(c.op);
        ASSERT_EQ(records.size(), 1u) << c.what;
        EXPECT_EQ(records[0].code, c.code) << c.what;
        EXPECT_EQ(records[0].bytes[2], c.payload.size() + 4) << c.what;
        EXPECT_EQ(kittest::payloadOf(records[0]), c.payload) << c.what;
    }
}

TEST(Executor7PortsTest, InputFilterAndSoftTrigger)
{
    DriverOnFakeCard d;
    d.start();
    d.board.clearLogs();
    EXPECT_FALSE(d.driver->setGpiFilter(32, 10));
    EXPECT_TRUE(d.board.commands().empty()) << "an input past 31 sends nothing";
    EXPECT_TRUE(d.driver->setGpiFilter(9, 0x01020304));
    EXPECT_EQ(slice(exchanged(d.board, 0xAA20).at(0), 4, 8), (Bytes{0, 0x02, 0, 0, 1, 2, 3, 4}));
    d.board.setStatus(0xAA20, 1);
    EXPECT_FALSE(d.driver->setGpiFilter(0, 1)) << "the filter needs the card's yes";
    EXPECT_TRUE(d.driver->setSoftTiggerMark());
    d.board.setStatus(0xAA30, 2);
    EXPECT_FALSE(d.driver->setSoftTiggerMark());
    EXPECT_EQ(exchanged(d.board, 0xAA30).size(), 2u);
}
