#include "GcodeParser.h"

#include "OrvLog.h"

#include <charconv>
#include <system_error>

namespace orv::gcode {

namespace {

bool isBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool startsNumber(const std::string& token)
{
    return !token.empty() && isNumberChar(token.front());
}

// Reads a bracketed comment up to its matching close, nesting counted, or to the line's end.
size_t readBracketed(std::string_view line, size_t at, char open, char close, std::string& token)
{
    int depth = 0;
    do {
        const char c = line[at++];
        token.push_back(c);
        if (at >= line.size())
            break;
        depth += c == open ? 1 : c == close ? -1 : 0;
    } while (depth > 0);
    return at;
}

enum class Letter { Integer, Double, Refused };

Letter letterType(char c)
{
    switch (c) {
    case 'D': case 'G': case 'H': case 'L': case 'M': case 'N': case 'O': case 'T':
    case 'd': case 'g': case 'h': case 'l': case 'm': case 'n': case 'o': case 't':
        return Letter::Integer;
    default:
        break;
    }
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z' && c != 'e';
    return upper || lower ? Letter::Double : Letter::Refused;
}

bool toInt(const std::string& token, int32_t& value)
{
    const char* end = token.data() + token.size();
    return std::from_chars(token.data(), end, value).ec == std::errc();
}

bool toDouble(const std::string& token, double& value)
{
    const char* end = token.data() + token.size();
    return std::from_chars(token.data(), end, value).ec == std::errc();
}

// The cursor over one line's tokens.
class TokenStream {
public:
    explicit TokenStream(const std::vector<std::string>& tokens) : m_tokens(tokens) {}
    bool charsLeft() const { return m_index < m_tokens.size(); }
    const std::string& next() const { return m_tokens[m_index]; }
    void advance() { ++m_index; }

private:
    const std::vector<std::string>& m_tokens;
    size_t m_index = 0;
};

// Through the kit's log, whose filter keeps a file of such words from flooding it; the letter as a
// number, since it may be any byte.
void reportRefused(char c)
{
    line(utils::LogLevel::Warning).printf("GcodeParser refused word letter %d", int(static_cast<unsigned char>(c)));
}

bool readAddress(char letter, TokenStream& tokens, Chunk& chunk)
{
    switch (letterType(letter)) {
    case Letter::Integer:
        chunk.addressType = Chunk::AddressType::Integer;
        if (!toInt(tokens.next(), chunk.intValue))
            return false;
        break;
    case Letter::Double:
        chunk.addressType = Chunk::AddressType::Double;
        if (!toDouble(tokens.next(), chunk.doubleValue))
            return false;
        break;
    case Letter::Refused:
        // No value; the number is read as the next chunk.
        reportRefused(letter);
        return true;
    }
    tokens.advance();
    return true;
}

// A word whose letter is refused leaves its number to be read as the next chunk.
bool refusedWord(const Chunk& chunk)
{
    return chunk.kind == Chunk::Kind::WordAddress && letterType(chunk.word) == Letter::Refused;
}

bool readChunk(TokenStream& tokens, Chunk& chunk, bool afterRefused)
{
    const std::string t = tokens.next();
    if (t.front() == '[' || t.front() == '(') {
        tokens.advance();
        chunk.kind = Chunk::Kind::Comment;
        chunk.left = t.front();
        chunk.right = t.front() == '[' ? ']' : ')';
        chunk.text = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string();
        return true;
    }
    if (t == "%") {
        tokens.advance();
        chunk.kind = Chunk::Kind::Percent;
        return true;
    }
    if (t == ";") {
        tokens.advance();
        chunk.kind = Chunk::Kind::Comment;
        chunk.left = chunk.right = ';';
        for (; tokens.charsLeft(); tokens.advance())
            chunk.text += tokens.next();
        return true;
    }
    // A number where a word belongs: two numbers in a row, or one at the line's end.
    if (t.size() != 1 || (startsNumber(t) && !afterRefused))
        return false;
    tokens.advance();
    if (tokens.charsLeft() && startsNumber(tokens.next())) {
        chunk.kind = Chunk::Kind::WordAddress;
        chunk.word = t.front();
        return readAddress(chunk.word, tokens, chunk);
    }
    chunk.kind = Chunk::Kind::IsolatedWord;
    chunk.letter = t.front();
    return true;
}

} // namespace

bool Chunk::operator==(const Chunk& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::Comment:
        return text == other.text && left == other.left && right == other.right;
    case Kind::WordAddress:
        if (word != other.word || addressType != other.addressType)
            return false;
        return addressType == AddressType::Integer ? intValue == other.intValue : doubleValue == other.doubleValue;
    case Kind::Percent:
        return true;
    case Kind::IsolatedWord:
        break;
    }
    return letter == other.letter;
}

bool lexLine(std::string_view line, std::vector<std::string>& tokens)
{
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isBlank(line[at]))
            ++at;
        if (at >= line.size())
            break;
        const char c = line[at];
        std::string token;
        if (c == ')' || c == ']')
            return false;
        if (c == '(' || c == '[') {
            at = readBracketed(line, at, c, c == '(' ? ')' : ']', token);
        } else if (isNumberChar(c)) {
            while (at < line.size() && isNumberChar(line[at]))
                token.push_back(line[at++]);
        } else {
            token.push_back(c);
            ++at;
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

bool readBlock(const std::vector<std::string>& tokens, ParsedBlock& block)
{
    TokenStream stream(tokens);
    if (stream.charsLeft() && stream.next() == "/") {
        block.blockDelete = true;
        stream.advance();
    }
    if (stream.charsLeft() && stream.next() == "N") {
        stream.advance();
        if (!stream.charsLeft() || !toInt(stream.next(), block.lineNumber))
            return false;
        stream.advance();
        block.hasLineNumber = true;
    }
    while (stream.charsLeft()) {
        Chunk chunk;
        const bool afterRefused = !block.chunks.empty() && refusedWord(block.chunks.back());
        if (!readChunk(stream, chunk, afterRefused))
            return false;
        block.chunks.push_back(std::move(chunk));
    }
    return true;
}

bool parseProgram(std::string_view text, ParsedProgram& out)
{
    out.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        std::vector<std::string> tokens;
        ParsedBlock block;
        if (!lexLine(line, tokens) || !readBlock(tokens, block)) {
            out.clear();
            return false;
        }
        out.push_back(std::move(block));
    }
    return true;
}

} // namespace orv::gcode
