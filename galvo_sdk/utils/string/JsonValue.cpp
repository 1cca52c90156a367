#include "string/JsonValue.h"

#include "utils/string/Codec.h"


#include <charconv>

namespace utils::_impl {

namespace {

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

} // namespace utils::_impl
