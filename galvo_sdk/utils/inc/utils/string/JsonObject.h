#pragma once

#include "utils/debug/SdkError.h"
#include "utils/string/JsonTags.h"

#include <cstdint>
#include <string>
#include <vector>

// The numeric kinds of the typed accessors of the JSON handles.
#define UTILS_JSON_NUMBER_TYPES(X) \
    X(bool) X(signed char) X(unsigned char) X(short) X(unsigned short) X(int) X(unsigned int) X(long) \
    X(unsigned long) X(long long) X(unsigned long long) X(float) X(double)

namespace utils {

class JsonArray;
class path;

// A handle on one JSON object: empty (made with JsonLoad, or moved from), owning (JsonSave,
// clone, parser, readFromFile) or referring to a member inside a parent (getJsonObject), which
// it may use while the parent lives and keeps its members. Members keep their order; erase puts
// the last member in the removed one's place. get leaves its output untouched on failure:
// NotFound (0x230003) for a missing key, WrongType (0x260001) for another kind, a number out of
// the target's range or a fraction for an integral target. On an empty handle the members that
// need an object answer NotFound.
class JsonObject {
public:
    explicit JsonObject(JsonLoad);
    explicit JsonObject(JsonSave);
    JsonObject(JsonObject&& other) noexcept;
    JsonObject& operator=(JsonObject&& other) noexcept;
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;
    virtual ~JsonObject();

    void swap(JsonObject& other) noexcept;
    JsonObject clone() const;
    void clear();

    // Comments, trailing commas and NaN/Infinity accepted, at most 64 levels; the document must
    // be an object. A handle that owns nothing gets an object of its own first. On failure the
    // members stay, with one Error line "json parser failed: ..." and ParseError.
    SdkError parser(const char* text, uint64_t length);
    SdkError parser(const std::string& text);
    // Compact text; doubles in their shortest digits with a capital E (1.5E0, 1E2, 5E-1).
    std::string stringfy() const;
    // NotOpen (0x230004) for a missing or empty file.
    SdkError readFromFile(const path& file);
    // The text alone (no byte order mark, no final line feed), written beside and renamed.
    SdkError writeToFile(const path& file) const;

    std::vector<std::string> keys() const;
    bool exist(const char* key) const;
    void erase(const char* key);
    bool isNull() const;
    bool isNull(const char* key) const;
    SdkError setNull(const char* key);
    // The child's content moves in; the child keeps an empty object.
    SdkError setJsonObject(const char* key, JsonObject&& child);
    SdkError setJsonArray(const char* key, JsonArray&& child);
    // The output refers to the member; it is empty afterwards when the member is of another kind.
    SdkError getJsonObject(const char* key, JsonObject& out) const;
    SdkError getJsonArray(const char* key, JsonArray& out) const;

#define UTILS_JSON_OBJECT_NUMBER(T) \
    SdkError set(const char* key, T value); \
    SdkError get(const char* key, T& out) const; \
    SdkError get(const char* key, T& out, T defaultValue) const; \
    T load(const char* key, T defaultValue) const;
    UTILS_JSON_NUMBER_TYPES(UTILS_JSON_OBJECT_NUMBER)
#undef UTILS_JSON_OBJECT_NUMBER

    // One byte as a string of that byte; read back as the string's first byte (an empty
    // string keeps the output, or gives 0 where a default is given).
    SdkError set(const char* key, char value);
    SdkError get(const char* key, char& out) const;
    SdkError get(const char* key, char& out, char defaultValue) const;
    char load(const char* key, char defaultValue) const;

    // length bytes (0: the empty string); the form without a length runs to the NUL.
    SdkError set(const char* key, const char* text, uint64_t length);
    SdkError set(const char* key, const char* text);
    SdkError set(const char* key, const std::string& text);
    SdkError get(const char* key, std::string& out) const;
    SdkError get(const char* key, std::string& out, const std::string& defaultValue) const;
    std::string load(const char* key, const std::string& defaultValue) const;
    std::string load(const char* key, const char* defaultValue) const;

    // Wide text stored as UTF-8; text that does not convert becomes the empty string.
    SdkError set(const char* key, const wchar_t* text, uint64_t length);
    SdkError set(const char* key, const wchar_t* text);
    SdkError set(const char* key, const std::wstring& text);
    SdkError get(const char* key, std::wstring& out) const;
    SdkError get(const char* key, std::wstring& out, const std::wstring& defaultValue) const;
    std::wstring load(const char* key, const std::wstring& defaultValue) const;
    std::wstring load(const char* key, const wchar_t* defaultValue) const;
    SdkError get(const char* key, wchar_t& out) const;
    SdkError get(const char* key, wchar_t& out, wchar_t defaultValue) const;

    // Bytes as Base64 text; getRaw decodes into the buffer as base64::decode does.
    SdkError setRaw(const char* key, const void* data, uint64_t length);
    SdkError getRaw(const char* key, void* buffer, uint64_t& size) const;

private:
    friend class JsonArray;
    void* member(const char* key) const;
    void* memberOrNew(const char* key);
    void release();
    template <typename T>
    SdkError getAs(const char* key, T& out) const;

    void* object_ = nullptr;  // the rapidjson value, an object
    bool owned_ = false;
};

} // namespace utils
