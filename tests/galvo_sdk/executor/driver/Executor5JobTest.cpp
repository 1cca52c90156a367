#include "executor/driver/Driver5OnFakeCard.h"

#include <gtest/gtest.h>

using executor::Executor;
using kittest::at5;
using kittest::codesOf;
using kittest::Driver5OnFakeCard;

// A protocol-5 card behind USB as the list-command library meets it: probed, started, sent a job.
TEST(Executor5JobTest, UsbCardIsProbedStartedAndRunsAShortJob)
{
    Driver5OnFakeCard d(CommType_USB);
    BOARD_PROTOCOL protocol = BOARD_PROTOCOL_7;
    ASSERT_TRUE(Executor::getProtocol(d.link.get(), protocol));
    EXPECT_EQ(protocol, BOARD_PROTOCOL_5);
    EXPECT_FALSE(d.link->isHeadTail()) << "bare records over USB";
    EXPECT_FALSE(d.link->isEnlarge());
    ASSERT_EQ(d.start(), SdkError::Success);
    EXPECT_EQ(d.board.commands(), (std::vector<uint16_t>{0x0123, 0x0140, 0x0110, 0x0105, 0x010D, 0x0101}));
    EXPECT_EQ(d.driver->getPacketSize(), 23040u);
    EXPECT_TRUE(d.driver->isEnable());
    executor::DevInfo info;
    d.driver->getDevInfo(info);
    EXPECT_EQ(info.boardType, executor::BOARD_TYPE_5);
    EXPECT_EQ(info.boardSubType, 13);
    EXPECT_TRUE(info.sysInfo.reMarkSupported);
    EXPECT_EQ(info.sysInfo.fpgaVersion, (std::array<uint16_t, 4>{5, 5, 95, 1}));

    ASSERT_TRUE(d.driver->setStartMark());
    d.board.clearLogs();
    d.board.setRun(2, 0x08, 0x20);
    param::LmcParam lmc;  // a fibre source
    lmc.galvoParam.corType = param::GalvoCorType::None;
    param::PenParam pen;  // 60 %, 30 kHz
    param::MarkCtrlData run;
    d.driver->sendMarkPara(lmc, false, run.markType);
    d.driver->sendPenPara(lmc.laserParam, pen);
    d.driver->gotoPositionAbs(lmc, {0, 0}, 100, 10, run);
    for (float x : {10.0f, 20.0f, 30.0f})
        d.driver->linetoPositionAbs(lmc, {x, 0}, 200, 0, run);
    EXPECT_TRUE(d.driver->exeCurCmd(true));

    const auto records = d.board.records();
    EXPECT_EQ(codesOf(records), (std::vector<uint16_t>{0x0211, 0x0212, 0x0213, 0x0217, 0x0208, 0x0210, 0x0207, 0x0241, 0x0243,
                                                       0x0243, 0x0243}));
    ASSERT_EQ(records.size(), 11u);
    const auto packets = d.board.packetLengths();
    ASSERT_EQ(packets.size(), 2u) << "the marking parameters leave at once";
    EXPECT_EQ(packets[0], 36u) << "three bare fixed records";
    EXPECT_EQ(at5(records[5].bytes, 5, 2), 1600u) << "30 kHz in 48 MHz ticks";
    EXPECT_EQ(records[5].bytes[9], 60u * 255u / 100u);
    EXPECT_EQ(at5(records[5].bytes, 10, 2), uint32_t(pen.effectWaitTime));
    EXPECT_EQ(at5(records[7].bytes, 2, 2), 100u);
    EXPECT_EQ(at5(records[7].bytes, 4, 2), 0x8000u) << "the centre, low word";
    EXPECT_EQ(records[7].bytes[8], 0u) << "and its high byte";
    EXPECT_EQ(at5(records[7].bytes, 10, 2), 10u);
    const double scale = lmc.galvoParam.unitsPerMm;
    for (size_t i = 0; i < 3; ++i) {
        const auto& line = records[8 + i].bytes;
        const uint32_t x = line[8] << 16 | at5(line, 4, 2);
        EXPECT_NEAR(double(x), 32768 + 10.0 * double(i + 1) * scale, 1.0) << i;
        EXPECT_EQ(at5(line, 6, 2), 0x8000u) << i;
    }
    EXPECT_GE(d.board.statePolls(), 2) << "the job was waited for";
}

// The same card over each link, probed first: bare over TCP and USB, framed over UDP.
TEST(Executor5JobTest, EveryLinkCarriesTheJob)
{
    struct Case {
        CommType type;
        bool highSpeed;
        uint32_t packet;
        bool framed;
    };
    for (const Case& c : {Case{CommType_UDP, true, 1464, true}, Case{CommType_TCP, true, 65526, false},
                          Case{CommType_USB, false, 2880, false}}) {
        Driver5OnFakeCard d(c.type, c.highSpeed);
        BOARD_PROTOCOL protocol = BOARD_PROTOCOL_7;
        ASSERT_TRUE(Executor::getProtocol(d.link.get(), protocol)) << c.type;
        EXPECT_EQ(protocol, BOARD_PROTOCOL_5) << c.type;
        ASSERT_EQ(d.start(), SdkError::Success) << c.type;
        EXPECT_EQ(d.driver->getPacketSize(), c.packet) << c.type;
        EXPECT_EQ(d.link->isHeadTail(), c.framed) << c.type;
        d.driver->setStartMark();
        d.board.clearLogs();
        d.driver->sendDelayTime(5);
        d.driver->sendLineToRel({3, -3}, 7, 0);
        EXPECT_TRUE(d.driver->exeCurCmd(true)) << c.type;
        EXPECT_EQ(codesOf(d.board.records()), (std::vector<uint16_t>{0x0242, 0x0244})) << c.type;
    }
}
