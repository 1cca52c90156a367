#include "executor/driver/DriverOnFakeCard.h"

#include <gtest/gtest.h>

using kittest::DriverOnFakeCard;
using kittest::valueAt;

// A short job as the list-command library runs it, read back from the card's data packets.
TEST(Executor7JobTest, ShortJobArrivesRecordByRecord)
{
    DriverOnFakeCard d;
    d.startJob();
    d.board.setRun(2, 2, 1, true);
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
    const std::vector<uint16_t> codes = {0x0212, 0x0221, 0x021B, 0x0208, 0x0213, 0x0214,
                                         0x0218, 0x021A, 0x0241, 0x0245, 0x0245, 0x0245};
    ASSERT_EQ(records.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(records[i].code, codes[i]) << i;
    EXPECT_EQ(d.board.packetLengths().size(), 2u) << "the marking parameters leave at once";
    EXPECT_EQ(records[0].bytes[4], 0) << "red light off";
    EXPECT_EQ(valueAt(records[1], 4, 2), 65535u);
    EXPECT_EQ(valueAt(records[4], 4, 2), 1600u) << "30 kHz in 48 MHz ticks";
    EXPECT_EQ(valueAt(records[5], 4, 2), 60u * 65535u / 100u);
    EXPECT_EQ(valueAt(records[5], 8, 2), 20u) << "the pen's wait";
    EXPECT_EQ(records[6].bytes[4], 0) << "no PWM on a fibre source";
    EXPECT_EQ(valueAt(records[7], 6, 2), 0u) << "no analogue value";
    EXPECT_EQ(valueAt(records[8], 4, 2), 100u);
    EXPECT_EQ(valueAt(records[8], 6, 2), 10u);
    EXPECT_EQ(valueAt(records[8], 8, 3), 32768u);
    EXPECT_EQ(valueAt(records[8], 11, 3), 32768u);
    const auto& scale = lmc.galvoParam.unitsPerMm;
    for (size_t i = 0; i < 3; ++i) {
        const auto& line = records[9 + i];
        EXPECT_EQ(valueAt(line, 4, 2), 200u);
        EXPECT_NEAR(double(valueAt(line, 8, 3)), 32768 + 10.0 * double(i + 1) * scale, 1.0) << i;
        EXPECT_EQ(valueAt(line, 11, 3), 32768u) << i;
    }
    EXPECT_GE(d.board.statePolls(), 2) << "the job was waited for";
}

// Over USB a protocol-7 card is probed, started and sent a longer job in packets of 500 bytes.
TEST(Executor7JobTest, UsbJobLeavesInPacketsOfFiveHundredBytes)
{
    DriverOnFakeCard d(CommType_USB);
    BOARD_PROTOCOL protocol = BOARD_PROTOCOL_5;
    ASSERT_TRUE(executor::Executor::getProtocol(d.link.get(), protocol));
    EXPECT_EQ(protocol, BOARD_PROTOCOL_7);
    EXPECT_TRUE(d.link->isHeadTail());
    EXPECT_TRUE(d.link->isEnlarge());
    ASSERT_EQ(d.start(), SdkError::Success);
    EXPECT_EQ(d.driver->getPacketSize(), 500u);
    d.driver->setStartMark();
    d.board.clearLogs();
    d.board.setRun(2, 2, 1, true);
    constexpr int kLines = 80;
    for (int i = 1; i <= kLines; ++i)
        d.driver->sendLineToAbs({1000 * i, 2000}, 100, 0);
    EXPECT_TRUE(d.driver->exeCurCmd(true));

    const auto packets = d.board.packetLengths();
    ASSERT_GE(packets.size(), 3u);
    for (size_t length : packets)
        EXPECT_LE(length, 500u);
    const auto records = d.board.records();
    ASSERT_EQ(records.size(), size_t(kLines));
    for (int i = 0; i < kLines; ++i) {
        EXPECT_EQ(records[size_t(i)].code, 0x0245) << i;
        EXPECT_EQ(valueAt(records[size_t(i)], 8, 3), uint32_t(1000 * (i + 1))) << "in order, " << i;
    }
    EXPECT_GE(d.board.statePolls(), 2) << "the job was waited for";
}
