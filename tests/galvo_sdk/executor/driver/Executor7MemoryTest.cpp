#include "executor/driver/DriverOnFakeCard.h"
#include "support/CapturingLogSvc.h"
#include "utils/algorithm/Crc.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

using kittest::DriverOnFakeCard;
using Bytes = std::vector<uint8_t>;
using kittest::exchanged;
using kittest::slice;

namespace {

constexpr uint16_t kWrite = 0xAAD3, kPreRead = 0xAAD1, kRead = 0xAAD2;
constexpr uint32_t kBase = 0x100;  // the fake card's user area


uint32_t at(const Bytes& b, size_t first, size_t count)
{
    uint32_t v = 0;
    for (size_t i = 0; i < count; ++i)
        v = v << 8 | b.at(first + i);
    return v;
}

uint32_t crcOf(const Bytes& b)
{
    return utils::algorithm::crc::crc(reinterpret_cast<const char*>(b.data()), b.size(), utils::algorithm::crc::CRC32Algorithms::CRC32);
}

using kittest::counting;

// A driver started on its card, with the start-up's exchanges forgotten.
struct Started : DriverOnFakeCard {
    Started()
    {
        start();
        board.clearLogs();
        kittest::SleepRecorder::clear();
    }
};

} // namespace

TEST(Executor7MemoryTest, WriteGoesInChunksOf32)
{
    Started d;
    const Bytes data = counting(70);
    ASSERT_TRUE(d.driver->setEepromData(0x200, data.data(), 70));
    const auto chunks = exchanged(d.board, kWrite);
    ASSERT_EQ(chunks.size(), 3u);
    struct Expect {
        uint32_t address;
        uint8_t lastIndex;
    };
    const Expect expect[] = {{0x200, 31}, {0x220, 31}, {0x240, 5}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(chunks[i].size(), 40u);
        EXPECT_EQ(at(chunks[i], 2, 2), 0u);
        EXPECT_EQ(at(chunks[i], 4, 2), expect[i].address);
        EXPECT_EQ(chunks[i][6], expect[i].lastIndex);
    }
    const Bytes stored = d.board.eeprom();
    EXPECT_EQ(Bytes(stored.begin() + 0x200, stored.begin() + 0x200 + 70), data);
    EXPECT_EQ(kittest::SleepRecorder::countOf(18), 3u);
}

TEST(Executor7MemoryTest, WriteRefusalsAndBusyAnswers)
{
    const Bytes data = counting(70);
    {
        Started d;
        EXPECT_FALSE(d.driver->setEepromData(8192 - 69, data.data(), 70));
        EXPECT_TRUE(d.board.commands().empty()) << "past the end nothing is sent";
        EXPECT_FALSE(d.driver->setEepromData(0, data.data(), 0));
    }
    {
        Started d;
        d.board.setStatusSequence(kWrite, {0, 1});
        EXPECT_FALSE(d.driver->setEepromData(0x200, data.data(), 70)) << "a refused second chunk fails the write";
        EXPECT_EQ(exchanged(d.board, kWrite).size(), 2u);
    }
    struct Case {
        size_t busyAnswers;
        bool ok;
        size_t sent;
    };
    for (const Case& c : {Case{3, true, 6}, Case{101, true, 104}, Case{102, false, 102}}) {
        Started d;
        d.board.setBusySequence(kWrite, std::vector<bool>(c.busyAnswers, true));
        EXPECT_EQ(d.driver->setEepromData(0x200, data.data(), 70), c.ok) << c.busyAnswers;
        EXPECT_EQ(exchanged(d.board, kWrite).size(), c.sent) << c.busyAnswers;
        EXPECT_EQ(kittest::SleepRecorder::countOf(18), c.ok ? c.sent : c.sent - 1) << "a pause after each answer but the last busy one";
    }
}

TEST(Executor7MemoryTest, ReadPollsAndChecksTheCardsCounts)
{
    struct Case {
        const char* what;
        std::function<void(kittest::FakeBoard7&)> script;
        bool ok;
        const char* log;
    };
    const Case cases[] = {
        {"plain", [](auto&) {}, true, nullptr},
        {"two busy pre-reads", [](auto& b) { b.setBusySequence(kPreRead, {true, true}); }, true, nullptr},
        {"three busy pre-reads", [](auto& b) { b.setBusySequence(kPreRead, {true, true, true}); }, false, "EEPROM pre read fail"},
        {"four refused chunks", [](auto& b) { b.setStatusSequence(kRead, {1, 1, 1, 1}); }, true, nullptr},
        {"five refused chunks", [](auto& b) { b.setStatusSequence(kRead, {1, 1, 1, 1, 1}); }, false,
         "EEPROM read transfer err too many"},
        {"count past the reply", [](auto& b) { b.setNextReadChunk(40, 45); }, false, "EEPROM return data size too max"},
        {"more than asked", [](auto& b) { b.setNextReadChunk(40, 64); }, false, "EEPROM return data size too max"},
    };
    for (const Case& c : cases) {
        Started d;
        kittest::CapturingLogSvc::Scope log;
        d.board.setEeprom(0x300, counting(40, 7));
        c.script(d.board);
        Bytes out(36, 0);
        EXPECT_EQ(d.driver->getEepromData(0x300, out.data(), 36), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(out, counting(36, 7)) << c.what;
        }
        if (c.log) {
            EXPECT_EQ(log->count(c.log), 1u) << c.what;
        }
        const auto pre = exchanged(d.board, kPreRead);
        ASSERT_FALSE(pre.empty());
        EXPECT_EQ(at(pre[0], 4, 2), 0x300u) << c.what;
        EXPECT_EQ(at(pre[0], 6, 2), 35u) << c.what;
    }
    Started d;
    Bytes out(8, 0);
    EXPECT_FALSE(d.driver->getEepromData(8190, out.data(), 8)) << "past the end";
    EXPECT_TRUE(d.board.commands().empty());
}

TEST(Executor7MemoryTest, UserDataRoundTripWithItsSaturatedCrc)
{
    Started d;
    uint32_t dataAddress = 0, last = 0;
    ASSERT_TRUE(d.driver->getUserRamInfo(dataAddress, last));
    EXPECT_EQ(dataAddress, kBase + 64);
    EXPECT_EQ(last, 8191u);
    // Data whose CRC-32 has its top bit set is stored with the saturated value.
    Bytes data = counting(70);
    while (crcOf(data) < 0x80000000u)
        ++data[0];
    ASSERT_TRUE(d.driver->writeUserData(data.data(), uint32_t(data.size())));
    const Bytes stored = d.board.eeprom();
    EXPECT_EQ(at(stored, kBase + 32, 4), 70u);
    EXPECT_EQ(at(stored, kBase + 36, 4), 0x7FFFFFFFu);
    EXPECT_EQ(Bytes(stored.begin() + kBase + 64, stored.begin() + kBase + 134), data);

    uint32_t length = 0;
    ASSERT_TRUE(d.driver->getUserDataSize(length));
    EXPECT_EQ(length, 70u);
    kittest::CapturingLogSvc::Scope log;
    Bytes back(70, 0);
    EXPECT_TRUE(d.driver->readUserData(back.data(), 70));
    EXPECT_EQ(back, data);
    EXPECT_EQ(log->count("EEPROM read data crc OK"), 1u);
    // A changed byte is noticed when the changed data's CRC does not saturate too.
    Bytes changed = data;
    while (crcOf(changed) >= 0x80000000u)
        ++changed[1];
    d.board.setEeprom(kBase + 64, changed);
    EXPECT_FALSE(d.driver->readUserData(back.data(), 70));
    EXPECT_EQ(log->count("EEPROM read data crc fail"), 1u);
}

TEST(Executor7MemoryTest, LongUserDataIsReadInTwoParts)
{
    Started d;
    uint32_t dataAddress = 0, last = 0;
    ASSERT_TRUE(d.driver->getUserRamInfo(dataAddress, last));
    d.board.clearLogs();
    Bytes out(5000, 0);
    d.driver->readUserData(out.data(), 5000);
    const auto pre = exchanged(d.board, kPreRead);
    ASSERT_EQ(pre.size(), 2u);
    EXPECT_EQ(at(pre[0], 4, 2), kBase + 64);
    EXPECT_EQ(at(pre[0], 6, 2), 4095u);
    EXPECT_EQ(at(pre[1], 4, 2), kBase + 4160);
    EXPECT_EQ(at(pre[1], 6, 2), 903u);
}

TEST(Executor7MemoryTest, AxisVoltageInTicks)
{
    Started d;
    EXPECT_TRUE(d.driver->setAxisVoltage(2, 1.0f, 0.5f, 10.0f, 0.01f));
    const auto sent = exchanged(d.board, 0xAACA);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 22u);
    EXPECT_EQ(sent[0][4], 2);
    EXPECT_EQ(at(sent[0], 6, 4), 48u);
    EXPECT_EQ(at(sent[0], 10, 4), 24u);
    EXPECT_EQ(at(sent[0], 14, 4), 480u);
    EXPECT_EQ(at(sent[0], 18, 4), 0u);
    d.board.setStatus(0xAACA, 1);
    EXPECT_FALSE(d.driver->setAxisVoltage(0, 1, 1, 1, 1));
}
