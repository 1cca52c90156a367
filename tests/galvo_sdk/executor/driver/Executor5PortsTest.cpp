#include "executor/driver/Driver5OnFakeCard.h"

#include <gtest/gtest.h>

using executor::Executor5;
using kittest::codesOf;
using kittest::Driver5OnFakeCard;
using kittest::exchanged;
using kittest::SleepRecorder;
using Bytes = std::vector<uint8_t>;

// Queued outputs: the level, a held time in 2000ths of a millisecond and the closing record.
TEST(Executor5PortsTest, QueuedOutputs)
{
    Driver5OnFakeCard d;
    d.startJob();
    struct Case {
        uint32_t port;
        bool level;
        uint32_t time;
        Bytes bytes;  // bytes 2-8 of 0x2F82
        std::vector<uint16_t> codes;
    };
    for (const Case& c : {Case{3, true, 5, {3, 1, 1, 0, 0, 0x27, 0x10}, {0x2F82, 0x2F83}},
                          Case{2, false, 0, {2, 0, 0, 0, 0, 0, 0}, {0x2F82}},
                          Case{7, true, 0, {7, 0, 1, 0, 0, 0, 0}, {0x2F82}}}) {
        const auto records = d.sent([&](Executor5& x) { x.sendOutPortState(c.port, c.level, c.time); });
        ASSERT_EQ(codesOf(records), c.codes) << c.port;
        EXPECT_EQ(Bytes(records[0].bytes.begin() + 2, records[0].bytes.begin() + 9), c.bytes) << c.port;
    }
    // By mask: ports 0 to 7 one at a time, never a higher one.
    const auto records = d.sent([](Executor5& x) { x.sendOutPortStateAll(0x1A5, 0x0A1); });
    ASSERT_EQ(codesOf(records), (std::vector<uint16_t>{0x2F82, 0x2F82, 0x2F82, 0x2F82}));
    const Bytes ports = {records[0].bytes[2], records[1].bytes[2], records[2].bytes[2], records[3].bytes[2]};
    const Bytes levels = {records[0].bytes[4], records[1].bytes[4], records[2].bytes[4], records[3].bytes[4]};
    EXPECT_EQ(ports, (Bytes{0, 2, 5, 7}));
    EXPECT_EQ(levels, (Bytes{1, 0, 1, 1}));
}

// Outputs switched at once, read back from the card; every failure is reported.
TEST(Executor5PortsTest, OutputsSwitchedAtOnce)
{
    Driver5OnFakeCard d;
    d.start();
    d.board.clearLogs();
    EXPECT_TRUE(d.driver->setOutPortState(4, true, 0));
    const auto sent = exchanged(d.board, 0x0111);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][2], 4);
    EXPECT_EQ(sent[0][5], 1);
    unsigned bits = 0;
    ASSERT_TRUE(d.driver->getOutPortState(bits, true));
    EXPECT_EQ(bits, 0x10u);
    EXPECT_TRUE(d.driver->setOutPortStateAll(0x03, 0x01));
    ASSERT_TRUE(d.driver->getOutPortState(bits, true));
    EXPECT_EQ(bits, 0x11u);

    // A pulse: the level, the pause, the level back.
    d.board.clearLogs();
    SleepRecorder::clear();
    EXPECT_TRUE(d.driver->setOutPortState(1, true, 30));
    const auto pulse = exchanged(d.board, 0x0111);
    ASSERT_EQ(pulse.size(), 2u);
    EXPECT_EQ(pulse[0][5], 1);
    EXPECT_EQ(pulse[1][5], 0);
    EXPECT_EQ(SleepRecorder::countOf(30), 1u);
    param::GpoPar gpo;
    gpo.bEnable = true;
    gpo.index = 6;
    gpo.bLevel = true;
    gpo.outTime = 0;
    EXPECT_TRUE(d.driver->setGpoPar(gpo));
    EXPECT_EQ(exchanged(d.board, 0x0111).back()[2], 6);

    // A switch the card does not answer fails the whole call.
    d.board.setSilent(0x0111, 2);
    EXPECT_FALSE(d.driver->setOutPortStateAll(0x05, 0x05));
    EXPECT_EQ(exchanged(d.board, 0x0111).size(), 2u + 1u + 2u + 1u) << "the other port is still switched";
    // The level back unanswered: the pulse is no success.
    d.board.setSilent(0x0111, 2, 1);
    EXPECT_FALSE(d.driver->setOutPortState(2, true, 10));

    // An unreadable port word leaves the bits as they were.
    d.board.setOutPorts(0xFFFF);
    bits = 0x1234;
    EXPECT_FALSE(d.driver->getOutPortState(bits, true));
    EXPECT_EQ(bits, 0x1234u);
    EXPECT_TRUE(d.driver->getOutPortState(bits, false));
    EXPECT_EQ(bits, 0x11u) << "the bits last read";
}
