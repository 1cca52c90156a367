#include "executor/driver/Driver5OnFakeCard.h"

#include <gtest/gtest.h>

using executor::Executor;
using kittest::DriverOnFakeCard;
using kittest::SleepRecorder;

TEST(ExecutorStartTest, DriversExistForBothProtocols)
{
    std::unique_ptr<Executor> seven(Executor::create(BOARD_PROTOCOL_7));
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->getProtVer(), 7);
    EXPECT_TRUE(seven->isStopRun());
    EXPECT_FALSE(seven->isEnable());
    EXPECT_EQ(static_cast<executor::Executor7&>(*seven).getGalvoScale(), 546.0f);
    std::unique_ptr<Executor> five(Executor::create(BOARD_PROTOCOL_5));
    ASSERT_TRUE(five);
    EXPECT_EQ(five->getProtVer(), 5);
    EXPECT_NE(dynamic_cast<executor::Executor5*>(five.get()), nullptr);
    EXPECT_TRUE(five->isStopRun());
    EXPECT_FALSE(five->isEnable());
    EXPECT_EQ(Executor::create(static_cast<BOARD_PROTOCOL>(2)), nullptr);
}

TEST(ExecutorStartTest, ProbeTellsTheProtocolAndSetsTheFraming)
{
    DriverOnFakeCard seven;
    BOARD_PROTOCOL protocol = BOARD_PROTOCOL_5;
    ASSERT_TRUE(Executor::getProtocol(seven.link.get(), protocol));
    EXPECT_EQ(protocol, BOARD_PROTOCOL_7);
    EXPECT_TRUE(seven.link->isHeadTail());
    EXPECT_TRUE(seven.link->isEnlarge());
    // The framed link works afterwards: the card answers a state query.
    executor::DevBaseState state;
    EXPECT_TRUE(seven.driver->getDevState(state, true));

    DriverOnFakeCard five;
    five.card.setRaw(true);  // a protocol-5 board echoes the bare probe
    ASSERT_TRUE(Executor::getProtocol(five.link.get(), protocol));
    EXPECT_EQ(protocol, BOARD_PROTOCOL_5);
    EXPECT_TRUE(five.link->isHeadTail()) << "every UDP link frames";
    EXPECT_FALSE(five.link->isEnlarge());
    EXPECT_FALSE(Executor::getProtocol(nullptr, protocol));
}

TEST(ExecutorStartTest, InitReadsModeTypeThenResetsAndReadsTheState)
{
    DriverOnFakeCard d;
    d.board.setBoardCode(0x12, 0x34);
    EXPECT_EQ(d.start(), SdkError::Success);
    EXPECT_EQ(d.board.commands(), (std::vector<uint16_t>{0xFFF1, 0xF0F0, 0xAA10, 0xAA34, 0xAA05}));
    EXPECT_EQ(d.board.commandBytes()[2][3], 1) << "the reset word";
    EXPECT_EQ(SleepRecorder::countOf(1000), 0u);
    EXPECT_TRUE(d.driver->isEnable());
    EXPECT_TRUE(d.driver->isStopRun());
    executor::DevInfo info;
    ASSERT_TRUE(d.driver->getDevInfo(info));
    EXPECT_EQ(info.boardType, executor::BOARD_TYPE_7);
    EXPECT_EQ(info.boardSubType, -1);
    EXPECT_EQ(info.sysInfo.boardCodeHi, 0x12);
    EXPECT_EQ(info.sysInfo.boardCodeLo, 0x34);
    EXPECT_EQ(info.sysInfo.cardVersion, (std::array<uint16_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(info.sysInfo.fpgaVersion, (std::array<uint16_t, 4>{5, 6, 7, 8}));
    EXPECT_EQ(info.mac, "00-11-22-33-44-55");
}

TEST(ExecutorStartTest, BoardModeIsReadThreeTimesAtMost)
{
    {
        DriverOnFakeCard late;
        late.board.setModes({1, 1, 2});
        EXPECT_EQ(late.start(), SdkError::Success);
        EXPECT_EQ(SleepRecorder::countOf(1000), 2u);
        const auto commands = late.board.commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), 0xFFF1), 3);
        EXPECT_TRUE(late.driver->isEnable());
    }
    DriverOnFakeCard never;
    never.board.setModes({1});
    EXPECT_EQ(never.start(), SdkError::Unspecified);
    EXPECT_EQ(SleepRecorder::countOf(1000), 3u);
    EXPECT_FALSE(never.driver->isEnable());
    EXPECT_EQ(never.kit->count("Abnormal board, still in factory mode during init, uMode=1"), 1u);
    EXPECT_EQ(never.board.commands(), (std::vector<uint16_t>{0xFFF1, 0xFFF1, 0xFFF1, 0xF0F0})) << "no reset";
}

TEST(ExecutorStartTest, InitWithoutTransportOrOnAForeignCard)
{
    {
        kittest::StartedKit kit;
        std::unique_ptr<Executor> driver(Executor::create(BOARD_PROTOCOL_7));
        EXPECT_EQ(driver->init(DevPar{}, true, false), SdkError::NoTransport);
        EXPECT_EQ(kit->count("Executor::init m_transfer null"), 1u);
        EXPECT_FALSE(driver->isEnable());
    }

    DriverOnFakeCard d;
    DevPar foreign = DriverOnFakeCard::boundHere();
    foreign.bindIp = "10.0.0.9";
    EXPECT_EQ(d.driver->init(foreign, true, false), SdkError::BoundByOtherHost);
    EXPECT_EQ(d.kit->count("Executor::init isBindByMe fail, bindIP:10.0.0.9"), 1u);
    EXPECT_TRUE(d.board.commands().empty());
}

TEST(ExecutorStartTest, OnlineCommandOnlyForACardInOfflineState)
{
    {
        DriverOnFakeCard online;
        online.start(true);
        const auto commands = online.board.commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), 0xAAA6), 0);
    }
    DriverOnFakeCard offline;
    offline.board.setOffline(true);
    offline.start(true);
    const auto commands = offline.board.commands();
    ASSERT_GE(commands.size(), 8u);
    EXPECT_EQ((std::vector<uint16_t>(commands.begin() + 5, commands.end())), (std::vector<uint16_t>{0xAAA6, 0xAA10, 0xAA05}));
    EXPECT_EQ(offline.board.commandBytes()[5][2], 0) << "the online word";
    EXPECT_EQ(SleepRecorder::countOf(100), 1u);
    EXPECT_EQ(offline.kit->count("Abnormal board, failed to switch online mode"), 0u);
}

TEST(ExecutorStartTest, PacketSizeFollowsTheLink)
{
    struct Case {
        CommType type;
        uint32_t size;
    };
    for (const Case& c : {Case{CommType_UDP, 1464}, Case{CommType_TCP, 65526}, Case{CommType_USB, 500}}) {
        DriverOnFakeCard d(c.type);
        ASSERT_EQ(d.start(), SdkError::Success) << c.type;
        EXPECT_EQ(d.driver->getPacketSize(), c.size) << c.type;
        EXPECT_EQ(d.driver->getBufferSize(), c.size) << c.type;
        // A job's commands reach the card over each link.
        d.driver->setStartMark();
        d.driver->sendDelayTime(5);
        EXPECT_TRUE(d.driver->exeCurCmd(true)) << c.type;
        ASSERT_EQ(d.board.records().size(), 1u) << c.type;
        EXPECT_EQ(d.board.records()[0].code, 0x0A00);
    }
}

TEST(ExecutorStartTest, UnInitClosesTheLinkAndSilencesTheDriver)
{
    DriverOnFakeCard d;
    d.start();
    EXPECT_TRUE(d.driver->unInit());
    EXPECT_FALSE(d.link->isOpen());
    EXPECT_FALSE(d.driver->isEnable());
}

TEST(ExecutorStartTest, InitCanCentreTheHead)
{
    DriverOnFakeCard d;
    d.board.setRun(1, 2, 1, true);
    ASSERT_EQ(d.driver->init(DriverOnFakeCard::boundHere(), true, true), SdkError::Success);
    const auto records = d.board.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, 0x0241);
    EXPECT_EQ(kittest::valueAt(records[0], 4, 2), 10000u);
    EXPECT_EQ(kittest::valueAt(records[0], 6, 2), 500u);
    EXPECT_EQ(kittest::valueAt(records[0], 8, 3), 32768u);
    const auto commands = d.board.commands();
    EXPECT_EQ(commands.back(), 0xAA10) << "reset after the move";
    EXPECT_TRUE(d.driver->isStopRun());
}
