#include "executor/driver/Driver5OnFakeCard.h"

#include <gtest/gtest.h>

using kittest::at5;
using kittest::counting;
using kittest::Driver5OnFakeCard;
using kittest::exchanged;
using kittest::SleepRecorder;
using Bytes = std::vector<uint8_t>;

namespace {

// Over the fake USB back end, which answers in the call: a silent card's reads end at once,
// and an answered one's never runs out of time on a loaded machine.
struct StartedCard : Driver5OnFakeCard {
    StartedCard() : Driver5OnFakeCard(CommType_USB)
    {
        start();
        board.clearLogs();
        SleepRecorder::clear();
    }
};

} // namespace

// The layout record at 0 names the user area; the EEPROM ends at the last address it gives.
TEST(Executor5MemoryTest, UserRamInfoFromTheLayoutRecord)
{
    StartedCard d;
    d.board.setEeprom(0, {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x1F, 0xFF});
    uint32_t start = 0, size = 0;
    ASSERT_TRUE(d.driver->getUserRamInfo(start, size));
    EXPECT_EQ(start, 320u);
    EXPECT_EQ(size, 8191u);
    const auto preRead = exchanged(d.board, 0x0181);
    ASSERT_EQ(preRead.size(), 1u);
    EXPECT_EQ(at5(preRead[0], 2, 2), 0u);
    EXPECT_EQ(at5(preRead[0], 4, 2), 31u) << "length less one";
    EXPECT_EQ(exchanged(d.board, 0x0182).size(), 1u) << "one chunk of 32";
    // The EEPROM now ends at 8192: a write reaching 8193 is refused before anything goes.
    d.board.clearLogs();
    const Bytes two(2, 7);
    EXPECT_FALSE(d.driver->setEepromData(8191, two.data(), 2));
    EXPECT_TRUE(d.driver->setEepromData(8190, two.data(), 2));
    EXPECT_EQ(d.kit->count("EEPROM write range too big"), 1u);
    EXPECT_EQ(exchanged(d.board, 0x0183).size(), 1u);
}

// A write goes in chunks of 32 bytes with a pause each; busy answers repeat the chunk, 101 at most.
TEST(Executor5MemoryTest, WriteInChunksWithBusyAnswers)
{
    StartedCard d;
    const Bytes data = counting(70);
    ASSERT_TRUE(d.driver->setEepromData(0x200, data.data(), 70));
    const auto chunks = exchanged(d.board, 0x0183);
    ASSERT_EQ(chunks.size(), 3u);
    struct Chunk {
        uint32_t address, lastIndex;
    };
    const Chunk expected[] = {{0x200, 31}, {0x220, 31}, {0x240, 5}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(chunks[i].size(), 38u);
        EXPECT_EQ(at5(chunks[i], 2, 2), expected[i].address) << i;
        EXPECT_EQ(chunks[i][4], expected[i].lastIndex) << i;
        EXPECT_EQ(chunks[i][5], 0u);
    }
    EXPECT_EQ(Bytes(chunks[2].begin() + 6, chunks[2].begin() + 12), Bytes(data.begin() + 64, data.end()));
    const Bytes stored = d.board.eeprom();
    EXPECT_EQ(Bytes(stored.begin() + 0x200, stored.begin() + 0x200 + 70), data);
    EXPECT_EQ(SleepRecorder::countOf(18), 3u);
    EXPECT_EQ(d.kit->count("EEPROM write try count:0"), 1u);

    struct Case {
        size_t busy;
        bool written;
    };
    for (const Case& c : {Case{101, true}, Case{102, false}}) {
        d.board.clearLogs();
        d.board.setStatusSequence(0x0183, Bytes(c.busy, 1));
        EXPECT_EQ(d.driver->setEepromData(0x300, data.data(), 4), c.written) << c.busy;
        EXPECT_EQ(exchanged(d.board, 0x0183).size(), c.written ? c.busy + 1 : c.busy) << c.busy;
    }
    EXPECT_EQ(d.kit->count("EEPROM write fail too many count"), 1u);
    d.board.setSilent(0x0183, 2);
    EXPECT_FALSE(d.driver->setEepromData(0x300, data.data(), 4));
    EXPECT_EQ(d.kit->count("EEPROM write transfer fail"), 1u);
}

// A read: the pre-read (busy answers waited for), then chunks until the length has arrived.
TEST(Executor5MemoryTest, ReadWithItsRetriesAndLimits)
{
    StartedCard d;
    const Bytes data = counting(70, 0x40);
    d.board.setEeprom(0x400, data);
    Bytes out(70);
    d.board.setStatusSequence(0x0181, {1, 1});
    ASSERT_TRUE(d.driver->getEepromData(0x400, out.data(), 70));
    EXPECT_EQ(out, data);
    EXPECT_EQ(exchanged(d.board, 0x0181).size(), 3u);
    EXPECT_EQ(SleepRecorder::countOf(10), 2u);
    EXPECT_EQ(exchanged(d.board, 0x0182).size(), 3u);

    struct Case {
        const char* name;
        std::function<void(kittest::FakeBoard5&)> script;
        const char* line;  // nullptr: the read succeeds
    };
    const std::vector<Case> cases = {
        {"pre-read busy three times", [](auto& b) { b.setStatusSequence(0x0181, {1, 1, 1}); }, "EEPROM pre read fail"},
        {"pre-read unanswered", [](auto& b) { b.setSilent(0x0181, 2); }, "EEPROM pre read transfer fail"},
        {"a count longer than the reply", [](auto& b) { b.setNextReadChunk(40, 36); }, "EEPROM return data size too max"},
        {"four failed reads", [](auto& b) { b.setSilent(0x0182, 8); }, nullptr},
        {"five failed reads", [](auto& b) { b.setSilent(0x0182, 10); }, "EEPROM read transfer err too many"},
    };
    for (const Case& c : cases) {
        const size_t before = c.line ? d.kit->count(c.line) : 0;
        c.script(d.board);
        EXPECT_EQ(d.driver->getEepromData(0x400, out.data(), 70), c.line == nullptr) << c.name;
        if (c.line) {
            EXPECT_EQ(d.kit->count(c.line), before + 1) << c.name;
        }
        d.board.setSilent(0x0182, 0);
    }
    d.board.clearLogs();
    EXPECT_FALSE(d.driver->getEepromData(8190, out.data(), 3));
    EXPECT_EQ(d.kit->count("EEPROM read range too max"), 1u);
    EXPECT_TRUE(d.board.commands().empty());
    EXPECT_FALSE(d.driver->getEepromData(0x400, out.data(), 0)) << "nothing to read";
}

// User data: written with its header, read back and checked; a header without a check value accepts.
TEST(Executor5MemoryTest, UserDataRoundTripAndCheck)
{
    StartedCard d;
    uint32_t start = 0, last = 0;
    ASSERT_TRUE(d.driver->getUserRamInfo(start, last));
    EXPECT_EQ(start, 0x140u);
    const Bytes data = counting(100, 3);
    ASSERT_TRUE(d.driver->writeUserData(data.data(), 100));
    uint32_t length = 0;
    ASSERT_TRUE(d.driver->getUserDataSize(length));
    EXPECT_EQ(length, 100u);
    const Bytes stored = d.board.eeprom();
    EXPECT_EQ(Bytes(stored.begin() + 0x140, stored.begin() + 0x140 + 100), data);
    EXPECT_EQ(Bytes(stored.begin() + 0x128, stored.begin() + 0x140), Bytes(24, 0)) << "the header's zero tail";
    Bytes out(100);
    EXPECT_TRUE(d.driver->readUserData(out.data(), 100));
    EXPECT_EQ(out, data);
    EXPECT_EQ(d.kit->count("EEPROM read data crc OK"), 1u);

    d.board.setEeprom(0x140, {0xEE});
    EXPECT_FALSE(d.driver->readUserData(out.data(), 100));
    EXPECT_EQ(d.kit->count("EEPROM read data crc fail"), 1u);

    d.board.setEeprom(0x124, {0, 0, 0, 0});  // no check value stored
    ASSERT_TRUE(d.driver->getUserDataSize(length));
    EXPECT_TRUE(d.driver->readUserData(out.data(), 100)) << "nothing to compare with";
    EXPECT_EQ(d.kit->count("EEPROM read data crc OK"), 2u);
}
