#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::gcode {

// One piece of a G-code line: a comment, a word with its address, a percent sign or a lone letter.
struct Chunk {
    enum class Kind { Comment = 0, WordAddress = 1, Percent = 2, IsolatedWord = 3 };
    enum class AddressType { Integer = 0, Double = 1 };

    Kind kind = Kind::Comment;
    char left = 0;
    char right = 0;
    std::string text;
    char word = 0;
    AddressType addressType = AddressType::Integer;
    int32_t intValue = 0;
    double doubleValue = 0;
    char letter = 0;

    // Word-addresses compare their doubles with ==, so a NaN never equals.
    bool operator==(const Chunk& other) const;
};

struct ParsedBlock {
    bool hasLineNumber = false;
    int32_t lineNumber = -1;
    bool blockDelete = false;
    std::vector<Chunk> chunks;
};

using ParsedProgram = std::vector<ParsedBlock>;

// The parse of a whole text, one block per non-empty line. False for a text with a number that
// does not convert or a line that cannot be taken apart; out is then empty. Nothing throws.
bool parseProgram(std::string_view text, ParsedProgram& out);

// The two stages of one line; false as above.
bool lexLine(std::string_view line, std::vector<std::string>& tokens);
bool readBlock(const std::vector<std::string>& tokens, ParsedBlock& block);

} // namespace orv::gcode
