#include "utils/string/JsonArray.h"

#include "string/JsonValue.h"
#include "utils/algorithm/Base64.h"

#include <cstring>
#include <cwchar>

namespace utils {

using _impl::asValue;
using _impl::jsonAllocator;
using _impl::JsonValue;

JsonArray::JsonArray(JsonLoad) {}

JsonArray::JsonArray(JsonSave) : array_(new JsonValue(rapidjson::kArrayType)), owned_(true) {}

JsonArray::JsonArray(JsonArray&& other) noexcept
{
    _impl::moveHandle(array_, owned_, other.array_, other.owned_);
}

JsonArray& JsonArray::operator=(JsonArray&& other) noexcept
{
    if (this != &other)
        _impl::moveHandle(array_, owned_, other.array_, other.owned_);
    return *this;
}

JsonArray::~JsonArray()
{
    release();
}

void JsonArray::release()
{
    _impl::releaseHandle(array_, owned_);
}

void JsonArray::swap(JsonArray& other) noexcept
{
    std::swap(array_, other.array_);
    std::swap(owned_, other.owned_);
}

JsonArray JsonArray::clone() const
{
    JsonArray copy{JsonSave::instance};
    if (array_)
        _impl::deepCopy(*asValue(array_), *asValue(copy.array_));
    return copy;
}

uint64_t JsonArray::size() const
{
    return array_ ? asValue(array_)->Size() : 0;
}

void JsonArray::reserve(uint64_t count)
{
    if (array_ && count > asValue(array_)->Capacity())
        asValue(array_)->Reserve(static_cast<rapidjson::SizeType>(count), jsonAllocator());
}

void JsonArray::clear()
{
    if (array_)
        asValue(array_)->Clear();
}

void* JsonArray::element(uint64_t index) const
{
    return index < size() ? &(*asValue(array_))[static_cast<rapidjson::SizeType>(index)] : nullptr;
}

SdkError JsonArray::push(void* value)
{
    if (!array_)
        return SdkError::NotFound;
    asValue(array_)->PushBack(*asValue(value), jsonAllocator());
    return SdkError::Success;
}

SdkError JsonArray::addJsonObject(JsonObject&& child)
{
    JsonValue value(rapidjson::kObjectType);
    if (child.object_)
        value.Swap(*asValue(child.object_));
    return push(&value);
}

SdkError JsonArray::addJsonArray(JsonArray&& child)
{
    JsonValue value(rapidjson::kArrayType);
    if (child.array_)
        value.Swap(*asValue(child.array_));
    return push(&value);
}

SdkError JsonArray::getJsonObject(uint64_t index, JsonObject& out) const
{
    return _impl::referHandle(asValue(element(index)), SdkError::OutOfRange, rapidjson::kObjectType, out.object_,
                              out.owned_);
}

SdkError JsonArray::getJsonArray(uint64_t index, JsonArray& out) const
{
    return _impl::referHandle(asValue(element(index)), SdkError::OutOfRange, rapidjson::kArrayType, out.array_,
                              out.owned_);
}

template <typename T>
SdkError JsonArray::getAs(uint64_t index, T& out) const
{
    const auto* value = asValue(element(index));
    if (!value)
        return SdkError::OutOfRange;
    T converted{};
    const SdkError result = _impl::convert(*value, converted);
    if (result == SdkError::Success)
        out = std::move(converted);
    return result;
}

#define UTILS_JSON_ARRAY_NUMBER(T) \
    SdkError JsonArray::add(T value) \
    { \
        JsonValue number = _impl::makeNumber(value); \
        return push(&number); \
    } \
    SdkError JsonArray::get(uint64_t index, T& out) const { return getAs(index, out); }
UTILS_JSON_NUMBER_TYPES(UTILS_JSON_ARRAY_NUMBER)
#undef UTILS_JSON_ARRAY_NUMBER

SdkError JsonArray::add(char value)
{
    JsonValue text = _impl::jsonString(&value, 1);
    return push(&text);
}

SdkError JsonArray::get(uint64_t index, char& out) const
{
    std::string text;
    const SdkError result = getAs(index, text);
    if (result == SdkError::Success)
        out = text.empty() ? '\0' : text[0];
    return result;
}

SdkError JsonArray::add(wchar_t value)
{
    JsonValue text = _impl::makeWideString(&value, 1);
    return push(&text);
}

SdkError JsonArray::get(uint64_t index, wchar_t& out) const
{
    std::wstring text;
    const SdkError result = getAs(index, text);
    if (result == SdkError::Success)
        out = text.empty() ? L'\0' : text[0];
    return result;
}

SdkError JsonArray::add(const char* text, uint64_t length)
{
    JsonValue value = _impl::jsonString(text, length == 0 && text ? std::strlen(text) : length);
    return push(&value);
}

SdkError JsonArray::add(const std::string& text)
{
    JsonValue value = _impl::jsonString(text.data(), text.size());
    return push(&value);
}

SdkError JsonArray::get(uint64_t index, std::string& out) const
{
    return getAs(index, out);
}

SdkError JsonArray::add(const wchar_t* text, uint64_t length)
{
    JsonValue value = _impl::makeWideString(text, length == 0 && text ? std::wcslen(text) : length);
    return push(&value);
}

SdkError JsonArray::add(const std::wstring& text)
{
    JsonValue value = _impl::makeWideString(text.data(), text.size());
    return push(&value);
}

SdkError JsonArray::get(uint64_t index, std::wstring& out) const
{
    return getAs(index, out);
}

SdkError JsonArray::addRaw(const void* data, uint64_t length)
{
    return add(algorithm::base64::encode(static_cast<const unsigned char*>(data), data ? length : 0));
}

SdkError JsonArray::getRaw(uint64_t index, void* buffer, uint64_t& size) const
{
    std::string text;
    const SdkError result = getAs(index, text);
    if (result != SdkError::Success)
        return result;
    return algorithm::base64::decode(text.data(), text.size(), static_cast<unsigned char*>(buffer), size);
}

} // namespace utils
