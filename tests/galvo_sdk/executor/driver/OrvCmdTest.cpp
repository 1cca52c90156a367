#include "executor/driver/OrvCmd.h"
#include "executor/driver/OrvCmdList.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

using executor::OrvCmd;
using executor::OrvCmdList;

namespace {

std::vector<uint8_t> bytesOf(const OrvCmd& cmd) { return {cmd.data(), cmd.data() + cmd.length()}; }

std::unique_ptr<OrvCmd> numbered(uint16_t code)
{
    auto cmd = std::make_unique<OrvCmd>(code, true);
    cmd->setWord5(code);
    return cmd;
}

} // namespace

TEST(OrvCmdTest, FormsAndWordsAreBigEndian)
{
    EXPECT_EQ(bytesOf(OrvCmd(0x0123, true)), (std::vector<uint8_t>{0x01, 0x23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bytesOf(OrvCmd(0x0A00, false)), (std::vector<uint8_t>{0x0A, 0x00, 0x04, 0x00}));
    OrvCmd fixed(0xAA10, true);
    fixed.setWord2(0x1234);
    EXPECT_EQ(bytesOf(fixed), (std::vector<uint8_t>{0xAA, 0x10, 0, 0, 0x12, 0x34, 0, 0, 0, 0, 0, 0}));
    OrvCmd variable(0x0241, false);
    variable.setChannel(7);
    variable.setDataLength(3);
    variable.setByte(2, 0x99);
    variable.setBit(0, 3, true);
    variable.setByte(3, 0x55);  // beyond the payload: dropped
    EXPECT_EQ(bytesOf(variable), (std::vector<uint8_t>{0x02, 0x41, 7, 7, 0x08, 0, 0x99}));
    variable.setBit(0, 3, false);
    EXPECT_EQ(variable.data()[4], 0);
}

TEST(OrvCmdTest, DoubleWordsAndValuesFitOrAreDropped)
{
    OrvCmd eight(0x0300, false);
    eight.setDataLength(4);
    eight.setDWord(0, 0x01020304);
    EXPECT_EQ(bytesOf(eight), (std::vector<uint8_t>{0x03, 0x00, 8, 0, 1, 2, 3, 4}));
    OrvCmd seven(0x0300, false);
    seven.setDataLength(3);
    seven.setDWord(0, 0x01020304);
    EXPECT_EQ(bytesOf(seven), (std::vector<uint8_t>{0x03, 0x00, 7, 0, 0, 0, 0}));

    const uint8_t source[4] = {0x78, 0x56, 0x34, 0x12};
    for (const bool keep : {false, true}) {
        OrvCmd cmd(0x0300, false);
        cmd.setDataLength(4);
        cmd.setValue(0, source, 4, keep);
        const std::vector<uint8_t> expected = keep ? std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}
                                                   : std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78};  // a little-endian host
        EXPECT_EQ(std::vector<uint8_t>(cmd.data() + 4, cmd.data() + 8), expected) << keep;
    }
    const uint8_t reply[8] = {0xAA, 0x05, 0, 0, 0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(OrvCmd::getByte(reply, 2), 0x12);
    EXPECT_EQ(OrvCmd::getWord(reply, 2), 0x1234);
    EXPECT_EQ(OrvCmd::getDWord(reply, 2), 0x12345678u);
    EXPECT_TRUE(OrvCmd::getBit(reply, 2, 1));
    EXPECT_FALSE(OrvCmd::getBit(reply, 2, 0));
}

TEST(OrvCmdListTest, PacksWholeRecordsInOrder)
{
    struct Case {
        uint32_t limit;
        uint32_t length;
        size_t left;
    };
    for (const Case& c : {Case{30, 24, 1}, Case{36, 36, 0}}) {
        OrvCmdList list;
        for (uint16_t code : {1, 2, 3})
            list.append(numbered(code));
        uint32_t length = 0;
        const auto chunk = list.takeChunk(c.limit, length);
        EXPECT_EQ(length, c.length);
        ASSERT_EQ(chunk.size(), c.length);
        for (uint32_t i = 0; i < c.length / 12; ++i)
            EXPECT_EQ(chunk[12 * i + 1], i + 1) << "record order";
        EXPECT_EQ(list.count(), c.left);
        EXPECT_EQ(list.byteCount(), 12 * c.left);
    }
}

TEST(OrvCmdListTest, ShortPayloadsArePaddedAndEmptyListsGiveNothing)
{
    OrvCmdList list;
    uint32_t length = 99;
    EXPECT_TRUE(list.takeChunk(100, length).empty());
    EXPECT_EQ(length, 99u);
    EXPECT_THROW(list.at(0), std::out_of_range);

    list.append(std::make_unique<OrvCmd>(0x0205, false));
    const auto chunk = list.takeChunk(100, length);
    EXPECT_EQ(length, 12u);
    EXPECT_EQ(chunk, (std::vector<uint8_t>{0x02, 0x05, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // A record longer than the limit is never taken (the driver refuses such records).
    auto big = std::make_unique<OrvCmd>(0x0300, false);
    big->setDataLength(40);
    list.append(std::move(big));
    const auto nothing = list.takeChunk(30, length);
    EXPECT_EQ(length, 12u);
    EXPECT_EQ(nothing, std::vector<uint8_t>(12, 0));
    EXPECT_EQ(list.count(), 1u);
    list.clear();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.byteCount(), 0u);
}
