#include "utils/string/JsonObject.h"

#include "string/JsonValue.h"
#include "utils/algorithm/Base64.h"
#include "utils/filesystem/Path.h"
#include "utils/string/JsonArray.h"

#include "utils/filesystem/RoMmFile.h"
#include "utils/filesystem/WoMmFile.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace utils {

using _impl::asValue;
using _impl::jsonAllocator;
using _impl::JsonValue;

JsonObject::JsonObject(JsonLoad) {}

JsonObject::JsonObject(JsonSave) : object_(new JsonValue(rapidjson::kObjectType)), owned_(true) {}

JsonObject::JsonObject(JsonObject&& other) noexcept
{
    _impl::moveHandle(object_, owned_, other.object_, other.owned_);
}

JsonObject& JsonObject::operator=(JsonObject&& other) noexcept
{
    if (this != &other)
        _impl::moveHandle(object_, owned_, other.object_, other.owned_);
    return *this;
}

JsonObject::~JsonObject()
{
    release();
}

void JsonObject::release()
{
    _impl::releaseHandle(object_, owned_);
}

void JsonObject::swap(JsonObject& other) noexcept
{
    std::swap(object_, other.object_);
    std::swap(owned_, other.owned_);
}

JsonObject JsonObject::clone() const
{
    JsonObject copy{JsonSave::instance};
    if (object_)
        _impl::deepCopy(*asValue(object_), *asValue(copy.object_));
    return copy;
}

void JsonObject::clear()
{
    if (object_)
        asValue(object_)->RemoveAllMembers();
}

SdkError JsonObject::parser(const char* text, uint64_t length)
{
    if (!owned_) {
        object_ = new JsonValue(rapidjson::kObjectType);
        owned_ = true;
    }
    return _impl::parseObject(text, length, *asValue(object_));
}

SdkError JsonObject::parser(const std::string& text)
{
    return parser(text.data(), text.size());
}

std::string JsonObject::stringfy() const
{
    return object_ ? _impl::stringify(*asValue(object_)) : std::string();
}

SdkError JsonObject::readFromFile(const path& file)
{
    const ro_mmfile mapped(file);
    if (!mapped.isOpen())
        return SdkError::NotOpen;
    return parser(mapped.data(), mapped.size());
}

// Written beside the target and renamed over it, so a failed write never leaves half a file.
SdkError JsonObject::writeToFile(const path& file) const
{
    if (!object_)
        return SdkError::NotFound;
    const std::string text = stringfy();
    const std::string name = file.getPathA();
    const std::string partial = name + ".part";
    {
        wo_mmfile mapped;
        if (mapped.open(path(partial), text.size()) != SdkError::Success)
            return SdkError::NotOpen;
        const SdkError written = mapped.write(text.data(), text.size());
        if (written != SdkError::Success) {
            mapped.close();
            ::unlink(partial.c_str());
            return written;
        }
    }
    if (::rename(partial.c_str(), name.c_str()) != 0) {
        ::unlink(partial.c_str());
        return SdkError::NotOpen;
    }
    return SdkError::Success;
}

void* JsonObject::member(const char* key) const
{
    if (!object_ || !key)
        return nullptr;
    JsonValue& object = *asValue(object_);
    const auto found = object.FindMember(JsonValue(rapidjson::StringRef(key, std::strlen(key))));
    return found == object.MemberEnd() ? nullptr : &found->value;
}

void* JsonObject::memberOrNew(const char* key)
{
    if (!object_ || !key)
        return nullptr;
    if (void* found = member(key))
        return found;
    JsonValue& object = *asValue(object_);
    object.AddMember(_impl::jsonString(key, std::strlen(key)), JsonValue(), jsonAllocator());
    return &(object.MemberEnd() - 1)->value;
}

std::vector<std::string> JsonObject::keys() const
{
    std::vector<std::string> names;
    if (object_)
        for (const auto& m : asValue(object_)->GetObject())
            names.emplace_back(m.name.GetString());
    return names;
}

bool JsonObject::exist(const char* key) const
{
    return member(key) != nullptr;
}

void JsonObject::erase(const char* key)
{
    if (!object_ || !key)
        return;
    JsonValue& object = *asValue(object_);
    const auto found = object.FindMember(JsonValue(rapidjson::StringRef(key, std::strlen(key))));
    if (found != object.MemberEnd())
        object.RemoveMember(found);
}

bool JsonObject::isNull() const
{
    return !object_ || asValue(object_)->ObjectEmpty();
}

bool JsonObject::isNull(const char* key) const
{
    const auto* value = asValue(member(key));
    return !value || value->IsNull();
}

SdkError JsonObject::setNull(const char* key)
{
    auto* value = asValue(memberOrNew(key));
    if (!value)
        return SdkError::NotFound;
    value->SetNull();
    return SdkError::Success;
}

SdkError JsonObject::setJsonObject(const char* key, JsonObject&& child)
{
    auto* value = asValue(memberOrNew(key));
    if (!value)
        return SdkError::NotFound;
    value->SetObject();
    if (child.object_)
        value->Swap(*asValue(child.object_));
    return SdkError::Success;
}

SdkError JsonObject::setJsonArray(const char* key, JsonArray&& child)
{
    auto* value = asValue(memberOrNew(key));
    if (!value)
        return SdkError::NotFound;
    value->SetArray();
    if (child.array_)
        value->Swap(*asValue(child.array_));
    return SdkError::Success;
}

SdkError JsonObject::getJsonObject(const char* key, JsonObject& out) const
{
    return _impl::referHandle(asValue(member(key)), SdkError::NotFound, rapidjson::kObjectType, out.object_, out.owned_);
}

SdkError JsonObject::getJsonArray(const char* key, JsonArray& out) const
{
    return _impl::referHandle(asValue(member(key)), SdkError::NotFound, rapidjson::kArrayType, out.array_, out.owned_);
}

template <typename T>
SdkError JsonObject::getAs(const char* key, T& out) const
{
    const auto* value = asValue(member(key));
    if (!value)
        return SdkError::NotFound;
    T converted{};
    const SdkError result = _impl::convert(*value, converted);
    if (result == SdkError::Success)
        out = std::move(converted);
    return result;
}

#define UTILS_JSON_OBJECT_NUMBER(T) \
    SdkError JsonObject::set(const char* key, T value) \
    { \
        auto* member = asValue(memberOrNew(key)); \
        if (!member) \
            return SdkError::NotFound; \
        *member = _impl::makeNumber(value); \
        return SdkError::Success; \
    } \
    SdkError JsonObject::get(const char* key, T& out) const { return getAs(key, out); } \
    SdkError JsonObject::get(const char* key, T& out, T defaultValue) const \
    { \
        if (!exist(key)) { \
            out = defaultValue; \
            return SdkError::Success; \
        } \
        return getAs(key, out); \
    } \
    T JsonObject::load(const char* key, T defaultValue) const \
    { \
        T value = defaultValue; \
        return getAs(key, value) == SdkError::Success ? value : defaultValue; \
    }
UTILS_JSON_NUMBER_TYPES(UTILS_JSON_OBJECT_NUMBER)
#undef UTILS_JSON_OBJECT_NUMBER

SdkError JsonObject::set(const char* key, char value)
{
    return set(key, &value, 1);
}

SdkError JsonObject::get(const char* key, char& out) const
{
    std::string text;
    const SdkError result = getAs(key, text);
    if (result == SdkError::Success && !text.empty())
        out = text[0];
    return result;
}

SdkError JsonObject::get(const char* key, char& out, char defaultValue) const
{
    if (!exist(key)) {
        out = defaultValue;
        return SdkError::Success;
    }
    std::string text;
    const SdkError result = getAs(key, text);
    if (result == SdkError::Success)
        out = text.empty() ? '\0' : text[0];
    return result;
}

char JsonObject::load(const char* key, char defaultValue) const
{
    const std::string text = load(key, std::string(1, defaultValue));
    return text.empty() ? '\0' : text[0];
}

SdkError JsonObject::set(const char* key, const char* text, uint64_t length)
{
    auto* member = asValue(memberOrNew(key));
    if (!member)
        return SdkError::NotFound;
    *member = _impl::jsonString(text, length);
    return SdkError::Success;
}

SdkError JsonObject::set(const char* key, const char* text)
{
    return set(key, text, text ? std::strlen(text) : 0);
}

SdkError JsonObject::set(const char* key, const std::string& text)
{
    return set(key, text.data(), text.size());
}

SdkError JsonObject::get(const char* key, std::string& out) const
{
    return getAs(key, out);
}

SdkError JsonObject::get(const char* key, std::string& out, const std::string& defaultValue) const
{
    if (!exist(key)) {
        out = defaultValue;
        return SdkError::Success;
    }
    return getAs(key, out);
}

std::string JsonObject::load(const char* key, const std::string& defaultValue) const
{
    std::string value;
    return getAs(key, value) == SdkError::Success ? value : defaultValue;
}

std::string JsonObject::load(const char* key, const char* defaultValue) const
{
    return load(key, std::string(defaultValue ? defaultValue : ""));
}

SdkError JsonObject::set(const char* key, const wchar_t* text, uint64_t length)
{
    auto* member = asValue(memberOrNew(key));
    if (!member)
        return SdkError::NotFound;
    *member = _impl::makeWideString(text, length);
    return SdkError::Success;
}

SdkError JsonObject::set(const char* key, const wchar_t* text)
{
    return set(key, text, text ? std::wcslen(text) : 0);
}

SdkError JsonObject::set(const char* key, const std::wstring& text)
{
    return set(key, text.data(), text.size());
}

SdkError JsonObject::get(const char* key, std::wstring& out) const
{
    return getAs(key, out);
}

SdkError JsonObject::get(const char* key, std::wstring& out, const std::wstring& defaultValue) const
{
    if (!exist(key)) {
        out = defaultValue;
        return SdkError::Success;
    }
    return getAs(key, out);
}

std::wstring JsonObject::load(const char* key, const std::wstring& defaultValue) const
{
    std::wstring value;
    return getAs(key, value) == SdkError::Success ? value : defaultValue;
}

std::wstring JsonObject::load(const char* key, const wchar_t* defaultValue) const
{
    return load(key, std::wstring(defaultValue ? defaultValue : L""));
}

SdkError JsonObject::get(const char* key, wchar_t& out) const
{
    std::wstring text;
    const SdkError result = getAs(key, text);
    if (result == SdkError::Success && !text.empty())
        out = text[0];
    return result;
}

SdkError JsonObject::get(const char* key, wchar_t& out, wchar_t defaultValue) const
{
    if (!exist(key)) {
        out = defaultValue;
        return SdkError::Success;
    }
    std::wstring text;
    const SdkError result = getAs(key, text);
    if (result == SdkError::Success)
        out = text.empty() ? L'\0' : text[0];
    return result;
}

SdkError JsonObject::setRaw(const char* key, const void* data, uint64_t length)
{
    return set(key, algorithm::base64::encode(static_cast<const unsigned char*>(data), data ? length : 0));
}

SdkError JsonObject::getRaw(const char* key, void* buffer, uint64_t& size) const
{
    std::string text;
    const SdkError result = getAs(key, text);
    if (result != SdkError::Success)
        return result;
    return algorithm::base64::decode(text.data(), text.size(), static_cast<unsigned char*>(buffer), size);
}

} // namespace utils
