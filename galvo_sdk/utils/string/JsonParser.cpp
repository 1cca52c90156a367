// The parse and the deep copy of the JSON handles: the code that runs on rapidjson's internal
// stack, on its own for its build flags (galvo_sdk/CMakeLists.txt).
#include "string/JsonValue.h"

#include "log/UtilsLog.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <vector>

namespace utils::_impl {

namespace {

constexpr int kMaxDepth = 64;
constexpr unsigned kParseFlags = unsigned{rapidjson::kParseCommentsFlag} | unsigned{rapidjson::kParseTrailingCommasFlag}
                                 | unsigned{rapidjson::kParseIterativeFlag} | unsigned{rapidjson::kParseNanAndInfFlag}
                                 | unsigned{rapidjson::kParseNumbersAsStringsFlag};

// Builds the values on a stack of its own and refuses the 65th level (rapidjson has no limit).
class Builder {
public:
    bool tooDeep() const { return tooDeep_; }
    bool numberTooBig() const { return numberTooBig_; }
    JsonValue& root() { return stack_.back(); }

    bool Null() { return push(JsonValue()); }
    bool Bool(bool b) { return push(JsonValue(b)); }
    bool Int(int i) { return push(JsonValue(i)); }
    bool Uint(unsigned i) { return push(JsonValue(i)); }
    bool Int64(int64_t i) { return push(JsonValue(i)); }
    bool Uint64(uint64_t i) { return push(JsonValue(i)); }
    bool Double(double d) { return push(JsonValue(d)); }
    bool RawNumber(const char* s, rapidjson::SizeType length, bool)
    {
        JsonValue value = number(s, length);
        return !numberTooBig_ && push(std::move(value));
    }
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
    // Numbers reach us as their text (rapidjson 1.1's own conversion of long mantissas with large
    // exponents is undefined for a zero mantissa): integers keep the signed and unsigned 64-bit
    // kinds, larger ones and all others become the nearest double.
    JsonValue number(const char* s, size_t length)
    {
        const char* end = s + length;
        if (std::find_if(s, end, [](char c) { return c == '.' || c == 'e' || c == 'E' || c == 'N' || c == 'I'; }) == end) {
            if (*s == '-') {
                int64_t value = 0;
                const auto result = std::from_chars(s, end, value);
                if (result.ec == std::errc() && result.ptr == end)
                    return JsonValue(value);
            } else {
                uint64_t value = 0;
                const auto result = std::from_chars(s, end, value);
                if (result.ec == std::errc() && result.ptr == end)
                    return JsonValue(value);
            }
        }
        double value = 0;
        const auto result = std::from_chars(s, end, value);
        if (result.ec == std::errc::result_out_of_range) {
            // Below the smallest double reads as zero; above the largest is refused, as rapidjson does.
            const char* exponent = std::find_if(s, end, [](char c) { return c == 'e' || c == 'E'; });
            if (exponent + 1 < end && exponent[1] == '-')
                return JsonValue(*s == '-' ? -0.0 : 0.0);
        }
        if (result.ec != std::errc() || result.ptr != end) {
            numberTooBig_ = true;
            return JsonValue();
        }
        return JsonValue(value);
    }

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
    bool numberTooBig_ = false;
};

} // namespace

SdkError parseObject(const char* text, size_t length, JsonValue& out)
{
    Builder handler;
    rapidjson::MemoryStream stream(text ? text : "", text ? length : 0);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator> reader;
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, handler);
    if (!result) {
        const char* why = handler.tooDeep()        ? "nesting deeper than 64 levels"
                          : handler.numberTooBig() ? rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig)
                                                   : rapidjson::GetParseError_En(result.Code());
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

void deepCopy(const JsonValue& from, JsonValue& to)
{
    to.CopyFrom(from, jsonAllocator());
}

} // namespace utils::_impl
