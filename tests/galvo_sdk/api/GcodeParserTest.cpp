#include "GcodeParser.h"
#include "support/CapturingLogSvc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using orv::gcode::Chunk;
using orv::gcode::ParsedBlock;
using orv::gcode::ParsedProgram;

Chunk intWord(char word, int32_t value)
{
    Chunk c;
    c.kind = Chunk::Kind::WordAddress;
    c.word = word;
    c.addressType = Chunk::AddressType::Integer;
    c.intValue = value;
    return c;
}

Chunk realWord(char word, double value)
{
    Chunk c = intWord(word, 0);
    c.addressType = Chunk::AddressType::Double;
    c.doubleValue = value;
    return c;
}

Chunk comment(char left, char right, const std::string& text)
{
    Chunk c;
    c.kind = Chunk::Kind::Comment;
    c.left = left;
    c.right = right;
    c.text = text;
    return c;
}

Chunk isolated(char letter)
{
    Chunk c;
    c.kind = Chunk::Kind::IsolatedWord;
    c.letter = letter;
    return c;
}

Chunk percent()
{
    Chunk c;
    c.kind = Chunk::Kind::Percent;
    return c;
}

ParsedBlock parsedLine(const std::string& line)
{
    ParsedProgram program;
    EXPECT_TRUE(orv::gcode::parseProgram(line, program)) << line;
    return program.empty() ? ParsedBlock{} : program.front();
}

struct LineCase {
    std::string line;
    int32_t lineNumber;  // -1: none
    bool blockDelete;
    std::vector<Chunk> chunks;
};

TEST(GcodeParser, LinesGiveTheirBlocks)
{
    const std::vector<LineCase> cases = {
        {"N10 G1 X1.5 Y-2 (move) ; done", 10, false,
         {intWord('G', 1), realWord('X', 1.5), realWord('Y', -2.0), comment('(', ')', "move"), comment(';', ';', "done")}},
        {"G1X10Y20", -1, false, {intWord('G', 1), realWord('X', 10), realWord('Y', 20)}},
        {"/G0 X0", -1, true, {intWord('G', 0), realWord('X', 0)}},
        {"n 10 G0", -1, false, {intWord('n', 10), intWord('G', 0)}},
        {"(a (b) c) G4", -1, false, {comment('(', ')', "a (b) c"), intWord('G', 4)}},
        {"[x [y]] M3", -1, false, {comment('[', ']', "x [y]"), intWord('M', 3)}},
        {"M3 S", -1, false, {intWord('M', 3), isolated('S')}},
        {"%", -1, false, {percent()}},
        {"; a b 1", -1, false, {comment(';', ';', "ab1")}},
        {"G1.5 L1-2 X1.2.3", -1, false, {intWord('G', 1), intWord('L', 1), realWord('X', 1.2)}},
        {"\t G0 \r", -1, false, {intWord('G', 0)}},
        {"   ", -1, false, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedBlock block = parsedLine(c.line);
        EXPECT_EQ(block.hasLineNumber, c.lineNumber >= 0);
        EXPECT_EQ(block.lineNumber, c.lineNumber);
        EXPECT_EQ(block.blockDelete, c.blockDelete);
        EXPECT_EQ(block.chunks, c.chunks);
    }
}

// A refused letter says so in the kit's log, never on standard output, and leaves its number to
// be read as the next chunk.
TEST(GcodeParser, ARefusedLetterLeavesItsNumberAsTheNextChunk)
{
    kittest::CapturingLogSvc::Scope log;
    testing::internal::CaptureStdout();
    const ParsedBlock block = parsedLine("e5");
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(block.chunks.size(), 2u);
    EXPECT_EQ(block.chunks[0].kind, Chunk::Kind::WordAddress);
    EXPECT_EQ(block.chunks[0].word, 'e');
    EXPECT_EQ(block.chunks[1], isolated('5'));
    EXPECT_EQ(printed, "");
    EXPECT_EQ(log->count("W Unknown: GcodeParser refused word letter 101"), 1u);
}

TEST(GcodeParser, EmptyLinesGiveNoBlockAndTheLastLineNeedsNoLineFeed)
{
    ParsedProgram program;
    ASSERT_TRUE(orv::gcode::parseProgram("G0 X0\n\nG1 X1", program));
    ASSERT_EQ(program.size(), 2u);
    EXPECT_EQ(program[1].chunks, (std::vector<Chunk>{intWord('G', 1), realWord('X', 1)}));
    ASSERT_TRUE(orv::gcode::parseProgram("", program));
    EXPECT_TRUE(program.empty());
}

// Numbers that do not convert and lines that cannot be taken apart refuse the whole text.
TEST(GcodeParser, MalformedLinesRefuseTheWholeText)
{
    for (const std::string& text : std::vector<std::string>{"G1 X)", "X1 2", "G1 X10\nX1 2", "G1 X-", "G.", "G99999999999", "N", "N X1",
                                   "12 X1", "]", "X" + std::string(400, '9')}) {
        SCOPED_TRACE(text);
        ParsedProgram program{ParsedBlock{}};
        EXPECT_FALSE(orv::gcode::parseProgram(text, program));
        EXPECT_TRUE(program.empty());
    }
}

TEST(GcodeParser, ChunksCompareByKindAndContent)
{
    EXPECT_EQ(percent(), percent());
    EXPECT_NE(intWord('G', 1), realWord('G', 1));
    EXPECT_NE(realWord('X', std::nan("")), realWord('X', std::nan("")));
    EXPECT_NE(comment('(', ')', "a"), comment('[', ']', "a"));
    EXPECT_NE(isolated('S'), isolated('T'));
}

} // namespace
