#include "executor/driver/Driver5OnFakeCard.h"

#include <gtest/gtest.h>

using executor::BoardMode;
using executor::DevBaseState;
using executor::DevSysInfo;
using kittest::Driver5OnFakeCard;

// The board kind follows the FPGA version; sub-types of versions the table does not know are kept.
TEST(Executor5StateTest, FpgaVersionTellsSubTypeAndFeatures)
{
    struct Case {
        uint8_t a, b, c, d;
        int subType;  // 99: unchanged from the earlier 99
        bool reMark, ext, large;
    };
    Driver5OnFakeCard d;
    d.start();
    for (const Case& c : {Case{5, 5, 95, 1, 13, true, false, false}, Case{5, 5, 89, 1, 2, false, false, false},
                          Case{5, 5, 50, 12, 4, false, true, false}, Case{5, 5, 20, 12, 4, false, false, false},
                          Case{5, 5, 119, 13, 5, false, false, true}, Case{5, 5, 100, 13, 4, false, true, true},
                          Case{7, 5, 9, 0, 11, false, false, false}, Case{7, 5, 10, 0, 99, false, false, false},
                          Case{5, 3, 0, 0, 0, false, false, false}, Case{6, 0, 0, 0, 99, false, false, false},
                          Case{5, 7, 50, 3, 14, true, false, false}, Case{5, 18, 0, 0, 13, true, false, true}}) {
        d.board.setFpgaVersion(c.a, c.b, c.c, c.d);
        DevSysInfo info;
        executor::BOARD_TYPE type = executor::BOARD_TYPE_UNKNOWN;
        executor::BOARD_TYPE_SUB sub = 99;
        const std::string version = std::to_string(c.a) + "." + std::to_string(c.b) + "." + std::to_string(c.c) + "." +
                                    std::to_string(c.d);
        const size_t logged = d.kit->count("GetSSVersion FPGA:" + version);
        ASSERT_TRUE(executor::_impl::TestAccess::readDevTypeInto(*d.driver, type, sub, info));
        EXPECT_EQ(type, executor::BOARD_TYPE_5) << version;
        EXPECT_EQ(sub, c.subType) << version;
        EXPECT_EQ(info.reMarkSupported, c.reMark) << version;
        EXPECT_EQ(info.extFeature, c.ext) << version;
        EXPECT_EQ(info.largeCommands, c.large) << version;
        EXPECT_EQ(info.fpgaVersion, (std::array<uint16_t, 4>{c.a, c.b, c.c, c.d})) << version;
        EXPECT_EQ(d.kit->count("GetSSVersion FPGA:" + version), logged + 1) << version;
    }
    // Features are only added: a second read by a board without them keeps them.
    DevSysInfo info;
    executor::BOARD_TYPE type = executor::BOARD_TYPE_UNKNOWN;
    executor::BOARD_TYPE_SUB sub = -1;
    d.board.setFpgaVersion(5, 5, 95, 1);
    executor::_impl::TestAccess::readDevTypeInto(*d.driver, type, sub, info);
    d.board.setFpgaVersion(5, 5, 89, 1);
    executor::_impl::TestAccess::readDevTypeInto(*d.driver, type, sub, info);
    EXPECT_TRUE(info.reMarkSupported);
    EXPECT_EQ(sub, 2);
}

// The board mode from the reply's word, or from byte 2 when the word says neither.
TEST(Executor5StateTest, BoardModeFromTheReplyWord)
{
    struct Case {
        uint16_t word;
        uint8_t byte2;
        BoardMode mode;
    };
    Driver5OnFakeCard d;
    d.start();
    for (const Case& c : {Case{0x55AA, 1, BoardMode::Boot}, Case{0xAA55, 0, BoardMode::Application},
                          Case{0x1234, 1, BoardMode::Application}, Case{0x1234, 0, BoardMode::Boot}}) {
        d.board.setModeWords({c.word});
        d.board.setStatus(0x0140, c.byte2);
        d.board.clearLogs();
        EXPECT_EQ(d.driver->getBoardMode(), c.mode) << std::hex << c.word;
        const auto asked = d.board.commandBytes();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(kittest::at5(asked[0], 10, 2), 1u) << "word 5 = 1";
    }
    d.board.setSilent(0x0140, 2);
    EXPECT_EQ(d.driver->getBoardMode(), BoardMode::NoAnswer);
}

// The state byte, the cache and the counters of the state reply.
TEST(Executor5StateTest, StateReplyIsDecoded)
{
    struct Case {
        uint8_t state;
        uint32_t boardStat;
        bool finished, flashBusy, offline;
    };
    Driver5OnFakeCard d;
    d.start();
    for (const Case& c : {Case{0x38, 1, true, false, false}, Case{0x18, 3, false, false, false}, Case{0x20, 0, true, false, false},
                          Case{0x48, 3, false, true, false}, Case{0x80, 0, false, false, true}}) {
        d.board.setRun(1, c.state, c.state);
        DevBaseState state;
        ASSERT_TRUE(d.driver->getDevState(state, true));
        EXPECT_EQ(state.nBoardStat, c.boardStat) << int(c.state);
        EXPECT_EQ(state.bFinished, c.finished) << int(c.state);
        EXPECT_EQ(state.bFlashBusy, c.flashBusy) << int(c.state);
        EXPECT_EQ(state.bOffline, c.offline) << int(c.state);
        EXPECT_TRUE(state.bConnected);
    }
    d.board.setFreeCache({255});
    d.board.setInPorts(0xA5);
    d.board.setMarkCount(0x1234);
    d.board.setAxisBits(0x0B);  // axis 0: bits 1-2 = 01; axis 1: bit 0 and bit 3
    DevBaseState state;
    ASSERT_TRUE(d.driver->getDevState(state, true));
    EXPECT_EQ(state.freeCacheKB, 1020u);
    EXPECT_EQ(state.inPortState, 0xA5u);
    EXPECT_EQ(state.markCount, 0x1234u);
    executor::DevExtState ext;
    d.driver->getDevExtState(ext, false);
    EXPECT_EQ(ext.axisState[0], 1u);
    EXPECT_EQ(ext.axisState[1], 3u);

    d.board.clearLogs();
    d.board.setMarkCount(7);
    ASSERT_TRUE(d.driver->getDevState(state, false));
    EXPECT_TRUE(d.board.commands().empty()) << "no refresh, no exchange";
    EXPECT_EQ(state.markCount, 0x1234u);
    d.board.setSilent(0x0101, 2);
    EXPECT_FALSE(d.driver->getDevState(state, true));
    EXPECT_FALSE(state.bConnected);
    uint16_t counter = 5;
    bool alive = false;
    EXPECT_TRUE(d.driver->getDevHeartState(counter, alive));
    EXPECT_TRUE(alive);
    EXPECT_EQ(counter, 5u) << "the heart word is not written";
}

TEST(Executor5StateTest, ExtendedStateCarriesLaserAndValues)
{
    Driver5OnFakeCard d;
    d.start();
    d.board.setExtReply({0xF7, 0, 0x01, 0x02, 0x03, 0x04, 0x0A, 0x0B, 0x0C, 0x0D});
    executor::DevExtState ext;
    ASSERT_TRUE(d.driver->getDevExtState(ext, true));
    EXPECT_EQ(ext.laserState, 0x07);
    EXPECT_EQ(ext.extValue3, 0x01020304u);
    EXPECT_EQ(ext.extValue5, 0x0A0B0C0Du);
    unsigned char laser = 0;
    EXPECT_TRUE(d.driver->getLaserState(laser));
    EXPECT_EQ(laser, 0x07);
}

// Run control: the stop flag follows only the answered commands; the codes and their bytes.
TEST(Executor5StateTest, RunControlAndItsStopFlag)
{
    Driver5OnFakeCard d;
    d.start();
    ASSERT_TRUE(d.driver->setRun());
    EXPECT_FALSE(d.driver->isStopRun());
    d.board.setSilent(0x0105, 2);
    EXPECT_FALSE(d.driver->setReset());
    EXPECT_FALSE(d.driver->isStopRun()) << "a failed reset leaves the flag";
    EXPECT_TRUE(d.driver->setReset());
    EXPECT_TRUE(d.driver->isStopRun());
    EXPECT_TRUE(d.driver->setReady());
    EXPECT_FALSE(d.driver->isStopRun());

    struct Case {
        const char* name;
        std::function<bool(executor::Executor5&)> call;
        uint16_t code;
        std::vector<uint8_t> bytes2to3;
    };
    const std::vector<Case> cases = {
        {"pause", [](auto& x) { return x.setPauseMark(); }, 0x0125, {0x55, 0}},
        {"resume", [](auto& x) { return x.setResumeMark(); }, 0x0125, {0, 0}},
        {"offline", [](auto& x) { return x.setDevOffline(); }, 0x0118, {1, 0}},
        {"online", [](auto& x) { return x.setDevOnline(); }, 0x0118, {0, 0}},
        {"boot", [](auto& x) { return x.setBootMode(); }, 0x0141, {0x55, 0xD5}},
        {"application", [](auto& x) { return x.setAppMode(); }, 0x0141, {0x55, 0xD5}},
        {"soft trigger", [](auto& x) { return x.setSoftTiggerMark(); }, 0x0120, {0, 0}},
    };
    for (const Case& c : cases) {
        d.board.clearLogs();
        EXPECT_TRUE(c.call(*d.driver)) << c.name;
        const auto bytes = d.board.commandBytes();
        ASSERT_EQ(bytes.size(), 1u) << c.name;
        EXPECT_EQ(d.board.commands()[0], c.code) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(bytes[0].begin() + 2, bytes[0].begin() + 4), c.bytes2to3) << c.name;
    }
    d.board.setStatus(0x0120, 1);
    EXPECT_FALSE(d.driver->setSoftTiggerMark()) << "a refused trigger";
}

// The count reset clears the stored count; a board without it answers FF FF and only logs.
TEST(Executor5StateTest, CountResetOrItsWarning)
{
    Driver5OnFakeCard d;
    d.start();
    d.board.setMarkCount(9);
    DevBaseState state;
    d.driver->getDevState(state, true);
    d.driver->setResetCount();
    d.driver->getDevState(state, false);
    EXPECT_EQ(state.markCount, 0u);
    EXPECT_EQ(d.kit->count("setResetCount not supported"), 0u);

    d.board.setResetCountUnknown(true);
    d.board.setMarkCount(9);
    d.driver->getDevState(state, true);
    d.driver->setResetCount();
    d.driver->getDevState(state, false);
    EXPECT_EQ(state.markCount, 9u);
    EXPECT_EQ(d.kit->count("setResetCount not supported"), 1u);
}

// Start-up switches a card that runs its stored job online; a virtual card is never asked.
TEST(Executor5StateTest, StartUpBringsAnOfflineCardOnline)
{
    Driver5OnFakeCard d;
    d.board.setOffline(true);
    ASSERT_EQ(d.start(), SdkError::Success);
    const auto commands = d.board.commands();
    EXPECT_EQ(commands, (std::vector<uint16_t>{0x0140, 0x0110, 0x0105, 0x010D, 0x0101, 0x0118, 0x0105, 0x0101}));
    EXPECT_EQ(kittest::exchanged(d.board, 0x0118)[0][2], 0) << "online";
    EXPECT_EQ(d.kit->count("Abnormal board, failed to switch online mode"), 0u);

    Driver5OnFakeCard virtualCard;
    virtualCard.link->setVirtual(true);
    EXPECT_EQ(virtualCard.driver->getBoardMode(), BoardMode::Application);
    DevBaseState state;
    EXPECT_TRUE(virtualCard.driver->getDevState(state, true));
    EXPECT_TRUE(state.bConnected);
    EXPECT_TRUE(virtualCard.board.commands().empty());
}
