#include "executor/driver/DriverOnFakeCard.h"

#include <gtest/gtest.h>

using kittest::DriverOnFakeCard;

TEST(Executor7StateTest, KeptStateIsCopiedWithoutAnExchangeAndKeptOnFailure)
{
    DriverOnFakeCard d;
    d.start();
    d.board.setMarkCount(7);
    d.board.setPorts(0x00000102, 0x12345678);
    executor::DevBaseState state;
    ASSERT_TRUE(d.driver->getDevState(state, true));
    EXPECT_EQ(state.markCount, 7u);
    EXPECT_EQ(state.inPortState, 0x102u);
    EXPECT_EQ(state.outPortState, 0x12345678u);
    EXPECT_TRUE(state.bConnected);
    d.board.clearLogs();
    executor::DevBaseState copy;
    EXPECT_TRUE(d.driver->getDevState(copy, false));
    EXPECT_TRUE(d.board.commands().empty());
    EXPECT_EQ(copy.markCount, 7u);

    d.board.setStatus(0xAA05, 1);
    d.board.setMarkCount(9);
    executor::DevBaseState failed;
    EXPECT_FALSE(d.driver->getDevState(failed, true));
    EXPECT_FALSE(failed.bConnected);
    EXPECT_EQ(failed.markCount, 7u) << "the other kept fields stay";
    unsigned long count = 1;
    EXPECT_FALSE(d.driver->getMarkCount(true, count));
    EXPECT_EQ(count, 0u);
    unsigned in = 0;
    EXPECT_FALSE(d.driver->getInPortState(in, true));
    EXPECT_EQ(in, 0xFFFFu);
}

TEST(Executor7StateTest, OneBoardReversesItsOutputWord)
{
    struct Case {
        uint8_t hi, lo;
        uint32_t out;
    };
    for (const Case& c : {Case{0x17, 0x00, 0x78563412}, Case{0x17, 0x01, 0x12345678}, Case{0x10, 0x00, 0x12345678}}) {
        DriverOnFakeCard d;
        d.board.setBoardCode(c.hi, c.lo);
        d.board.setPorts(0, 0x12345678);
        d.start();
        unsigned out = 0;
        EXPECT_TRUE(d.driver->getOutPortState(out, true));
        EXPECT_EQ(out, c.out) << int(c.hi) << "," << int(c.lo);
    }
}

TEST(Executor7StateTest, AxisStatesOnlyForServedAxes)
{
    DriverOnFakeCard d;
    d.start();
    std::vector<uint8_t> ext(40, 0);
    ext[8] = 0x40;  // axis 0 at 0x40000010: bytes 12-15 of the reply
    ext[11] = 0x10;
    ext[36] = 0x21;  // byte 40: axis 0 moves, axis 1 has bit 1
    d.board.setExtState(ext);
    param::AxisSetting zero, three, reversed;
    three.axisId = 3;
    reversed.bRevRot = true;
    std::vector<executor::AxisState> states;
    ASSERT_TRUE(d.driver->getAxisStates({zero, three}, states, true));
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].axisId, 0);
    EXPECT_FALSE(states[0].bIdle);
    EXPECT_EQ(states[0].rawPosition, 0x40000010);
    EXPECT_EQ(states[0].position, -16);
    ASSERT_TRUE(d.driver->getAxisStates({reversed}, states, true));
    EXPECT_EQ(states[0].position, 16);
    ASSERT_TRUE(d.driver->getAxisStates({zero}, states, false));
    EXPECT_EQ(states[0].rawPosition, executor::kAxisOrigin);
    EXPECT_EQ(states[0].position, 0);
    unsigned char laser = 0xFF;
    EXPECT_TRUE(d.driver->getLaserState(laser));
    EXPECT_EQ(laser, 0);
}

TEST(Executor7StateTest, HeartCounterIsAliveOnlyWhenItCountsOn)
{
    struct Case {
        uint16_t mine, card;
        bool alive;
    };
    DriverOnFakeCard d;
    d.start();
    for (const Case& c : {Case{10, 11, true}, Case{65535, 0, false}, Case{10, 10, false}}) {
        d.board.setHeartCounter(c.card);
        d.board.clearLogs();
        uint16_t counter = c.mine;
        bool alive = !c.alive;
        ASSERT_TRUE(d.driver->getDevHeartState(counter, alive));
        EXPECT_EQ(alive, c.alive) << c.mine;
        EXPECT_EQ(counter, c.card);
        const auto sent = d.board.commandBytes().at(0);
        EXPECT_EQ(sent[4], uint8_t(c.mine)) << "low byte first";
        EXPECT_EQ(sent[5], uint8_t(c.mine >> 8));
    }
}

TEST(Executor7StateTest, VirtualCardAndOfflineModeSendNothing)
{
    DriverOnFakeCard d;
    d.start();
    d.board.clearLogs();
    d.driver->setOfflineMode(true);
    EXPECT_TRUE(d.driver->setClearCache());
    EXPECT_TRUE(d.board.commands().empty());
    d.driver->setOfflineMode(false);
    EXPECT_TRUE(d.driver->setClearCache());
    EXPECT_EQ(d.board.commands(), (std::vector<uint16_t>{0xAA18}));

    d.link->setVirtual(true);
    d.board.clearLogs();
    EXPECT_EQ(d.driver->getBoardMode(), executor::BoardMode::Application);
    executor::DevBaseState state;
    EXPECT_TRUE(d.driver->getDevState(state, true));
    EXPECT_TRUE(state.bConnected);
    EXPECT_TRUE(d.board.commands().empty());
}

TEST(Executor7StateTest, RunControlWordsAndTheStopFlag)
{
    struct Case {
        bool (executor::Executor7::*operation)();
        uint16_t code;
        uint8_t byte2, byte3;
    };
    DriverOnFakeCard d;
    d.start();
    for (const Case& c : {Case{&executor::Executor7::setRun, 0xAA10, 0, 3}, Case{&executor::Executor7::setReady, 0xAA10, 0, 2},
                          Case{&executor::Executor7::setReset, 0xAA10, 0, 1}, Case{&executor::Executor7::setPauseMark, 0xAA2C, 5, 0},
                          Case{&executor::Executor7::setResumeMark, 0xAA2C, 0, 0},
                          Case{&executor::Executor7::setDevOffline, 0xAAA6, 1, 0}, Case{&executor::Executor7::setDevOnline, 0xAAA6, 0, 0}}) {
        d.board.clearLogs();
        EXPECT_TRUE((d.driver.get()->*c.operation)());
        const auto sent = d.board.commandBytes().at(0);
        EXPECT_EQ(sent[0] << 8 | sent[1], c.code);
        EXPECT_EQ(sent[2], c.byte2) << c.code;
        EXPECT_EQ(sent[3], c.byte3) << c.code;
    }
    EXPECT_TRUE(d.driver->isStopRun());
    EXPECT_TRUE(d.driver->setRun());
    EXPECT_FALSE(d.driver->isStopRun());
    d.board.setStatus(0xAA10, 2);
    EXPECT_FALSE(d.driver->setReset());
    EXPECT_TRUE(d.driver->isStopRun()) << "stopped whatever the card answered";

    d.board.setStatus(0xAA34, 1);
    d.driver->setResetCount();
    EXPECT_EQ(d.kit->count("setResetCount not supported"), 1u);
}
