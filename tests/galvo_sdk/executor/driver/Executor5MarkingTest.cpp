#include "executor/driver/Driver5OnFakeCard.h"

#include <gtest/gtest.h>

using executor::Executor5;
using kittest::at5;
using kittest::codesOf;
using kittest::Driver5OnFakeCard;
using Bytes = std::vector<uint8_t>;

// Jumps and marks: word 1 at least 1 unless a relative jump goes nowhere, 24-bit coordinates.
TEST(Executor5MarkingTest, JumpsAndMarksCarryWordsAndHighBytes)
{
    Driver5OnFakeCard d;
    d.startJob();
    struct Case {
        uint16_t code;
        executor::Executor::PointI point;
        uint16_t a;
        uint32_t word1, returned;
        Bytes coordinates;  // bytes 4-9
    };
    using E5 = Executor5;
    using Send = uint32_t (E5::*)(executor::Executor::PointI, uint16_t, uint16_t);
    const std::map<uint16_t, Send> send = {{0x0241, &E5::sendMoveToAbs}, {0x0242, &E5::sendMoveToRel},
                                           {0x0243, &E5::sendLineToAbs}, {0x0244, &E5::sendLineToRel}};
    for (const Case& c : {Case{0x0241, {0, 0}, 0, 1, 1 + 9, {0, 0, 0, 0, 0, 0}},
                          Case{0x0243, {0, 0}, 0, 1, 1 + 9, {0, 0, 0, 0, 0, 0}},
                          Case{0x0242, {0, 0}, 0, 0, 9, {0, 0, 0, 0, 0, 0}},
                          Case{0x0244, {0, 0}, 0, 0, 9, {0, 0, 0, 0, 0, 0}},
                          Case{0x0242, {0, 1}, 0, 1, 1 + 9, {0, 0, 0, 1, 0, 0}},
                          Case{0x0241, {-1, 65536}, 7, 7, 7 + 9, {0xFF, 0xFF, 0, 0, 0xFF, 0x01}},
                          Case{0x0244, {0x12345678, -65536}, 3, 3, 3 + 9, {0x56, 0x78, 0, 0, 0x34, 0xFF}}}) {
        uint32_t returned = 0;
        const auto records = d.sent([&](E5& x) { returned = (x.*send.at(c.code))(c.point, c.a, 9); });
        ASSERT_EQ(records.size(), 1u) << c.code;
        const Bytes& r = records[0].bytes;
        EXPECT_EQ(records[0].code, c.code);
        EXPECT_EQ(at5(r, 2, 2), c.word1) << c.code << " " << c.point.x;
        EXPECT_EQ(Bytes(r.begin() + 4, r.begin() + 10), c.coordinates) << c.code << " " << c.point.x;
        EXPECT_EQ(at5(r, 10, 2), 9u);
        EXPECT_EQ(returned, c.returned) << c.code << " " << c.point.x;
    }
}

// A delay is made of zero jumps of at most 65535 units each (word 5 one less than the units).
TEST(Executor5MarkingTest, DelaysBecomeZeroJumps)
{
    Driver5OnFakeCard d;
    d.startJob();
    struct Case {
        uint32_t time;
        std::vector<uint32_t> word5;
    };
    for (const Case& c : {Case{0, {}}, Case{1, {0}}, Case{65535, {0xFFFE}}, Case{65536, {0xFFFE, 0}},
                          Case{131071, {0xFFFE, 0xFFFE, 0}}}) {
        const auto records = d.sent([&](Executor5& x) { x.sendDelayTime(c.time); });
        std::vector<uint32_t> word5;
        for (const auto& r : records) {
            EXPECT_EQ(r.code, 0x0242);
            EXPECT_EQ(at5(r.bytes, 2, 2), 1u);
            EXPECT_EQ(Bytes(r.bytes.begin() + 4, r.bytes.begin() + 10), Bytes(6, 0));
            word5.push_back(at5(r.bytes, 10, 2));
        }
        EXPECT_EQ(word5, c.word5) << c.time;
    }
}

// The lens records: laser kind, red light, flags and resolution.
TEST(Executor5MarkingTest, LensRecordsFollowTheSourceAndResolution)
{
    Driver5OnFakeCard d;
    d.startJob();
    struct Case {
        param::LaserType type;
        bool red;
        param::MarkType mark;
        bool flip;
        int32_t resolution;
        Bytes kind;  // bytes 2-7 of 0x0211
        Bytes range;  // bytes 6-11 of 0x0212
    };
    for (const Case& c : {Case{param::LaserType::Fiber, false, 1, false, 65535, {0x00, 0, 0x01, 0, 0x1F, 0x40}, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
                          Case{param::LaserType::CO2, false, 1, true, 1048575, {0x22, 0, 0x09, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x0F}},
                          Case{param::LaserType::YAG, true, 100, false, 65535, {0x33, 0x22, 0x03, 0, 0x03, 0xE8}, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
                          Case{param::LaserType::MOPA, false, 100, false, 65535, {0x11, 0x11, 0x01, 0, 0x1F, 0x40}, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
                          Case{param::LaserType::QCW, false, 150, true, 65535, {0x22, 0, 0x01, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}}}) {
        param::LmcParam lmc;
        lmc.laserParam.laserType = c.type;
        lmc.laserParam.fiberPar.moOnTime = 8000;
        lmc.laserParam.yagPar.moOnTime = 1000;
        lmc.laserParam.yagPar.pwmPulseInverse = true;
        lmc.galvoParam.bXYFlip = c.flip;
        lmc.galvoParam.nResolution = c.resolution;
        const auto records = d.sent([&](Executor5& x) { x.sendLenPara(lmc, c.red, c.mark); });
        ASSERT_EQ(codesOf(records), (std::vector<uint16_t>{0x0211, 0x0212})) << int(c.type);
        EXPECT_EQ(Bytes(records[0].bytes.begin() + 2, records[0].bytes.begin() + 8), c.kind) << int(c.type);
        EXPECT_EQ(Bytes(records[1].bytes.begin() + 6, records[1].bytes.end()), c.range) << int(c.type);
    }
    // The exchange flag comes from the correction file when one is used, and only for the lens mapping.
    param::LmcParam file;
    file.laserParam.laserType = param::LaserType::CO2;
    file.galvoParam.bUseCorFile = true;
    file.galvoParam.calPar.nXYFlip = 1;
    EXPECT_EQ(d.sent([&](Executor5& x) { x.sendLenPara(file, false, 1); })[0].bytes[4], 0x09);
    file.galvoParam.corType = param::GalvoCorType::None;
    EXPECT_EQ(d.sent([&](Executor5& x) { x.sendLenPara(file, false, 1); })[0].bytes[4], 0x01);
}

// The re-mark brackets exist only on boards that support them; without, nothing goes and the flag stays.
TEST(Executor5MarkingTest, ReMarkBracketsNeedTheBoardsSupport)
{
    for (bool supported : {false, true}) {
        Driver5OnFakeCard d;
        d.board.setFpgaVersion(5, 5, supported ? 95 : 89, 1);
        d.startJob();
        EXPECT_TRUE(d.driver->sendReMarkStart());
        const auto opened = d.board.records();
        d.board.clearLogs();
        EXPECT_EQ(d.driver->setClearCache(), true);
        const auto whileOpen = d.board.commands();
        EXPECT_TRUE(d.driver->sendReMarkEnd());
        const auto closed = d.board.records();
        if (supported) {
            EXPECT_EQ(codesOf(opened), (std::vector<uint16_t>{0x2F90}));
            EXPECT_EQ(std::count(whileOpen.begin(), whileOpen.end(), 0x0106), 0) << "no cache clear inside a bracket";
            EXPECT_EQ(codesOf(closed), (std::vector<uint16_t>{0x2F92}));
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(std::count(whileOpen.begin(), whileOpen.end(), 0x0106), 1);
            EXPECT_TRUE(closed.empty());
        }
        d.board.clearLogs();
        EXPECT_TRUE(d.driver->setClearCache());
        EXPECT_EQ(d.board.commands(), (std::vector<uint16_t>{0x0106})) << "the bracket is closed again";
    }
}

// The small list records: mark on input, light-on delay, trigger input, count, hardware block.
TEST(Executor5MarkingTest, SmallListRecords)
{
    Driver5OnFakeCard d;
    d.startJob();
    param::PenParam pen;
    pen.openBehind = 0x12345;
    pen.openDelay = 300;
    param::IOParam io;
    io.triggerMarkGpi.index = 0x105;
    struct Case {
        const char* name;
        std::function<void(Executor5&)> send;
        uint16_t code;
        Bytes bytes;  // bytes 2-11
    };
    const std::vector<Case> cases = {
        {"mark on input", [](Executor5& x) { x.sendMarkInport(0x10001, 2, 3, true); }, 0x2F90, {0, 1, 0, 2, 0, 3, 1, 0, 0, 0}},
        {"mark on input, d false", [](Executor5& x) { x.sendMarkInport(1, 2, 3, false); }, 0x2F90, {0, 1, 0, 2, 0, 3, 0, 0, 0, 0}},
        {"light-on delay", [&](Executor5& x) { x.sendLightOnDelay(pen); }, 0x0208, {0x23, 0x45, 0x01, 0x2C, 0, 0, 0, 0, 0, 0}},
        {"trigger input", [&](Executor5& x) { x.sendPortPara(io); }, 0x0213, {0, 0, 0, 0, 0, 0x05, 0, 0, 0, 0}},
        {"count once", [](Executor5& x) { x.sendCountOnce(); }, 0x0205, Bytes(10, 0)},
        {"hardware block", [](Executor5& x) { x.sendHardwareBlock(33, true); }, 0x0202, Bytes(10, 0)},
    };
    for (const Case& c : cases) {
        const auto records = d.sent(c.send);
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_EQ(records[0].code, c.code) << c.name;
        EXPECT_EQ(Bytes(records[0].bytes.begin() + 2, records[0].bytes.end()), c.bytes) << c.name;
    }
    EXPECT_TRUE(d.sent([](Executor5& x) { x.sendRedSignal(true); }).empty()) << "no queued red pointer on this board";
}

// The red pointer is switched at once, and the result is the card's answer.
TEST(Executor5MarkingTest, RedPointerReportsTheExchange)
{
    Driver5OnFakeCard d;
    d.start();
    d.board.clearLogs();
    EXPECT_TRUE(d.driver->setRedSignal(true));
    EXPECT_TRUE(d.driver->setRedSignal(false));
    const auto sent = kittest::exchanged(d.board, 0x0171);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(at5(sent[0], 2, 2), 1u);
    EXPECT_EQ(at5(sent[1], 2, 2), 0u);
    d.board.setSilent(0x0171, 10);
    EXPECT_FALSE(d.driver->setRedSignal(true)) << "an unanswered switch is no success";
}
