#include "string/JsonValue.h"

#include "log/UtilsLog.h"
#include "utils/string/Codec.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <vector>

namespace utils::_impl {

namespace {

constexpr int kMaxDepth = 64;
constexpr unsigned kParseFlags = unsigned{rapidjson::kParseCommentsFlag} | unsigned{rapidjson::kParseTrailingCommasFlag}
                                 | unsigned{rapidjson::kParseIterativeFlag} | unsigned{rapidjson::kParseNanAndInfFlag}
                                 | unsigned{rapidjson::kParseFullPrecisionFlag};

// Builds the values on a stack of its own and refuses the 65th level (rapidjson has no limit).
class Builder {
public:
    bool tooDeep() const { return tooDeep_; }
    JsonValue& root() { return stack_.back(); }

    bool Null() { return push(JsonValue()); }
    bool Bool(bool b) { return push(JsonValue(b)); }
    bool Int(int i) { return push(JsonValue(i)); }
    bool Uint(unsigned i) { return push(JsonValue(i)); }
    bool Int64(int64_t i) { return push(JsonValue(i)); }
    bool Uint64(uint64_t i) { return push(JsonValue(i)); }
    bool Double(double d) { return push(JsonValue(d)); }
    bool RawNumber(const char* s, rapidjson::SizeType length, bool) { return push(jsonString(s, length)); }
    bool String(const char* s, rapidjson::SizeType length, bool) { return push(jsonString(s, length)); }
    bool Key(const char* s, rapidjson::SizeType length, bool) { return push(jsonString(s, length)); }
    bool StartObject() { return enter(); }
    bool StartArray() { return enter(); }
    bool EndObject(rapidjson::SizeType count)
    {
        JsonValue object(rapidjson::kObjectType);
        const size_t base = stack_.size() - 2 * size_t{count};
        for (size_t i = base; i < stack_.size(); i += 2)
            object.AddMember(stack_[i], stack_[i + 1], jsonAllocator());
        return leave(base, std::move(object));
    }
    bool EndArray(rapidjson::SizeType count)
    {
        JsonValue array(rapidjson::kArrayType);
        array.Reserve(count, jsonAllocator());
        const size_t base = stack_.size() - count;
        for (size_t i = base; i < stack_.size(); ++i)
            array.PushBack(stack_[i], jsonAllocator());
        return leave(base, std::move(array));
    }

private:
    bool push(JsonValue&& value)
    {
        stack_.push_back(std::move(value));
        return true;
    }
    bool enter()
    {
        tooDeep_ = ++depth_ > kMaxDepth;
        return !tooDeep_;
    }
    bool leave(size_t base, JsonValue&& container)
    {
        --depth_;
        stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(base), stack_.end());
        return push(std::move(container));
    }

    std::vector<JsonValue> stack_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

void appendString(std::string& out, const char* s, size_t length)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// The shortest digits that read back, as 1.5E0, 1E2, 5E-1, 0E0; NaN, Infinity and -Infinity.
void appendDouble(std::string& out, double d)
{
    if (std::isnan(d)) {
        out += "NaN";
        return;
    }
    if (std::isinf(d)) {
        out += d < 0 ? "-Infinity" : "Infinity";
        return;
    }
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, d, std::chars_format::scientific);
    const std::string digits(text, result.ptr);
    const size_t e = digits.find('e');
    out.append(digits, 0, e);
    out += 'E';
    const int exponent = std::stoi(digits.substr(e + 1));
    out += std::to_string(exponent);
}

void append(std::string& out, const JsonValue& value)
{
    switch (value.GetType()) {
    case rapidjson::kNullType: out += "null"; break;
    case rapidjson::kFalseType: out += "false"; break;
    case rapidjson::kTrueType: out += "true"; break;
    case rapidjson::kStringType: appendString(out, value.GetString(), value.GetStringLength()); break;
    case rapidjson::kNumberType:
        if (value.IsDouble())
            appendDouble(out, value.GetDouble());
        else if (value.IsInt64())
            out += std::to_string(value.GetInt64());
        else
            out += std::to_string(value.GetUint64());
        break;
    case rapidjson::kArrayType: {
        out += '[';
        bool first = true;
        for (const auto& element : value.GetArray()) {
            if (!first)
                out += ',';
            first = false;
            append(out, element);
        }
        out += ']';
        break;
    }
    case rapidjson::kObjectType: {
        out += '{';
        bool first = true;
        for (const auto& member : value.GetObject()) {
            if (!first)
                out += ',';
            first = false;
            appendString(out, member.name.GetString(), member.name.GetStringLength());
            out += ':';
            append(out, member.value);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

SdkError convert(const JsonValue& value, std::string& out)
{
    if (!value.IsString())
        return SdkError::WrongType;
    out.assign(value.GetString(), value.GetStringLength());
    return SdkError::Success;
}

SdkError convert(const JsonValue& value, std::wstring& out)
{
    if (!value.IsString())
        return SdkError::WrongType;
    std::wstring wide;
    out = codec::utf82Unicode(value.GetString(), value.GetStringLength(), wide) == SdkError::Success ? wide
                                                                                                    : std::wstring();
    return SdkError::Success;
}

JsonValue makeWideString(const wchar_t* text, size_t length)
{
    std::string narrow;
    if (!text || codec::unicode2Utf8(text, length, narrow) != SdkError::Success)
        narrow.clear();
    return jsonString(narrow.data(), narrow.size());
}

std::string stringify(const JsonValue& value)
{
    std::string out;
    append(out, value);
    return out;
}

SdkError parseObject(const char* text, size_t length, JsonValue& out)
{
    Builder handler;
    rapidjson::MemoryStream stream(text ? text : "", text ? length : 0);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator> reader;
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, handler);
    if (!result) {
        const char* why = handler.tooDeep() ? "nesting deeper than 64 levels" : rapidjson::GetParseError_En(result.Code());
        UTILS_LOG(Error).write("json parser failed: ").write(why).printf(" (at byte %zu)", result.Offset());
        return SdkError::ParseError;
    }
    if (!handler.root().IsObject()) {
        UTILS_LOG(Error).write("json parser failed: the document is not an object");
        return SdkError::ParseError;
    }
    out = std::move(handler.root());
    return SdkError::Success;
}

} // namespace utils::_impl
