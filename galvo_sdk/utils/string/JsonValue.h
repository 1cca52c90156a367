#pragma once

// The JSON values behind utils::JsonObject and utils::JsonArray: rapidjson values that all use
// the stateless C allocator, so content moves between any two containers without a copy.
#include "utils/debug/SdkError.h"

#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace utils::_impl {

using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, rapidjson::CrtAllocator>;

inline rapidjson::CrtAllocator& jsonAllocator()
{
    static rapidjson::CrtAllocator allocator;
    return allocator;
}

inline JsonValue* asValue(void* p)
{
    return static_cast<JsonValue*>(p);
}

// The handle states of JsonObject and JsonArray: an owned value is freed with its handle.
inline void releaseHandle(void*& value, bool& owned)
{
    if (owned)
        delete asValue(value);
    value = nullptr;
    owned = false;
}

// Move assignment: this handle's own value is freed, the other handle is left empty.
inline void moveHandle(void*& value, bool& owned, void*& from, bool& fromOwned)
{
    releaseHandle(value, owned);
    std::swap(value, from);
    std::swap(owned, fromOwned);
}

// The output of a getJsonObject or getJsonArray: untouched when the member or element is
// missing, empty when it is of another kind, else referring to it.
inline SdkError referHandle(JsonValue* found, SdkError missing, rapidjson::Type kind, void*& value, bool& owned)
{
    if (!found)
        return missing;
    releaseHandle(value, owned);
    if (found->GetType() != kind)
        return SdkError::WrongType;
    value = found;
    return SdkError::Success;
}

inline JsonValue jsonString(const char* data, size_t length)
{
    return JsonValue(data ? data : "", static_cast<rapidjson::SizeType>(data ? length : 0), jsonAllocator());
}

// A number of an integral type: within its range and, for a double, whole.
template <typename T>
SdkError convertNumber(const JsonValue& value, T& out)
{
    using Limits = std::numeric_limits<T>;
    if (value.IsInt64()) {
        const int64_t v = value.GetInt64();
        if constexpr (std::is_signed_v<T>) {
            if (v < Limits::min() || v > Limits::max())
                return SdkError::WrongType;
        } else if (v < 0 || static_cast<uint64_t>(v) > Limits::max()) {
            return SdkError::WrongType;
        }
        out = static_cast<T>(v);
        return SdkError::Success;
    }
    if (value.IsUint64()) {
        if (value.GetUint64() > static_cast<uint64_t>(Limits::max()))
            return SdkError::WrongType;
        out = static_cast<T>(value.GetUint64());
        return SdkError::Success;
    }
    if (value.IsDouble()) {
        const double d = value.GetDouble();
        // max + 1 is exact for every width (2^63 and 2^64 for the 64-bit ones).
        if (!(d >= static_cast<double>(Limits::min()) && d < static_cast<double>(Limits::max()) + 1.0) || std::trunc(d) != d)
            return SdkError::WrongType;
        out = static_cast<T>(d);
        return SdkError::Success;
    }
    return SdkError::WrongType;
}

template <typename T>
SdkError convert(const JsonValue& value, T& out)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.IsBool())
            return SdkError::WrongType;
        out = value.GetBool();
        return SdkError::Success;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.IsNumber())
            return SdkError::WrongType;
        out = static_cast<T>(value.GetDouble());
        return SdkError::Success;
    } else {
        return convertNumber(value, out);
    }
}

SdkError convert(const JsonValue& value, std::string& out);
// Text that does not convert gives the empty text.
SdkError convert(const JsonValue& value, std::wstring& out);

template <typename T>
JsonValue makeNumber(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return JsonValue(value);
    else if constexpr (std::is_floating_point_v<T>)
        return JsonValue(static_cast<double>(value));
    else if constexpr (std::is_signed_v<T>)
        return JsonValue(static_cast<int64_t>(value));
    else
        return JsonValue(static_cast<uint64_t>(value));
}

// Wide text as UTF-8; text that does not convert is stored as the empty string.
JsonValue makeWideString(const wchar_t* text, size_t length);

// Compact text: the escapes of the kit, doubles in their shortest digits with a capital E.
std::string stringify(const JsonValue& value);

// Parses one object (comments, trailing commas, NaN and Infinity on; at most 64 levels). On
// failure out is untouched, one Error line is written and the result is ParseError.
SdkError parseObject(const char* text, size_t length, JsonValue& out);
// A copy that shares nothing with from.
void deepCopy(const JsonValue& from, JsonValue& to);

} // namespace utils::_impl
