#pragma once

#include "utils/string/JsonObject.h"

namespace utils {

// A handle on one JSON array, with the states, kinds and conversions of JsonObject. Elements
// are appended and read by index; get leaves its output untouched on failure: OutOfRange
// (0x220000) for an index at or beyond the size, WrongType (0x260001) as for JsonObject. On an
// empty handle the members that need an array answer NotFound.
class JsonArray {
public:
    explicit JsonArray(JsonLoad);
    explicit JsonArray(JsonSave);
    JsonArray(JsonArray&& other) noexcept;
    JsonArray& operator=(JsonArray&& other) noexcept;
    JsonArray(const JsonArray&) = delete;
    JsonArray& operator=(const JsonArray&) = delete;
    virtual ~JsonArray();

    void swap(JsonArray& other) noexcept;
    JsonArray clone() const;
    uint64_t size() const;
    void reserve(uint64_t count);
    void clear();

    // The handle's content moves in; the handle keeps an empty object or array.
    SdkError addJsonObject(JsonObject&& child);
    SdkError addJsonArray(JsonArray&& child);
    SdkError getJsonObject(uint64_t index, JsonObject& out) const;
    SdkError getJsonArray(uint64_t index, JsonArray& out) const;

#define UTILS_JSON_ARRAY_NUMBER(T) \
    SdkError add(T value); \
    SdkError get(uint64_t index, T& out) const;
    UTILS_JSON_NUMBER_TYPES(UTILS_JSON_ARRAY_NUMBER)
#undef UTILS_JSON_ARRAY_NUMBER

    // A string of one byte (a zero byte too) or one wide character; read back as the first,
    // or 0 for an empty string.
    SdkError add(char value);
    SdkError get(uint64_t index, char& out) const;
    SdkError add(wchar_t value);
    SdkError get(uint64_t index, wchar_t& out) const;
    // A length of 0 runs to the text's NUL.
    SdkError add(const char* text, uint64_t length = 0);
    SdkError add(const std::string& text);
    SdkError get(uint64_t index, std::string& out) const;
    SdkError add(const wchar_t* text, uint64_t length = 0);
    SdkError add(const std::wstring& text);
    SdkError get(uint64_t index, std::wstring& out) const;

    SdkError addRaw(const void* data, uint64_t length);
    SdkError getRaw(uint64_t index, void* buffer, uint64_t& size) const;

private:
    friend class JsonObject;
    void* element(uint64_t index) const;
    SdkError push(void* value);
    void release();
    template <typename T>
    SdkError getAs(uint64_t index, T& out) const;

    void* array_ = nullptr;  // the rapidjson value, an array
    bool owned_ = false;
};

} // namespace utils
