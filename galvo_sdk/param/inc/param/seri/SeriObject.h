#pragma once

#include "utils/string/JsonObject.h"

namespace param {

class SeriArray;
struct SeriInfo;

// The JSON object that every parameter record loads from and saves into: a utils::JsonObject
// that also points at the header of the document it came from (null when it stands alone). A
// child read out of it or stored into it gets the same header pointer; the pointer never owns.
class SeriObject : public utils::JsonObject {
public:
    explicit SeriObject(utils::JsonLoad tag) : JsonObject(tag) {}
    explicit SeriObject(utils::JsonSave tag) : JsonObject(tag) {}
    SeriObject(SeriObject&& other) noexcept;
    SeriObject& operator=(SeriObject&& other) noexcept;
    ~SeriObject() override = default;

    void swap(SeriObject& other) noexcept;
    // An owned deep copy with the same header pointer.
    SeriObject clone() const;
    const SeriInfo* info() const { return info_; }

    // Stores the child under the key (in place of the value there); the child is moved in.
    SdkError setSeriObject(const char* key, SeriObject&& child);
    SdkError setSeriArray(const char* key, SeriArray&& child);
    // Makes out a view of the member: NotFound when it is missing, WrongType for another kind.
    SdkError getSeriObject(const char* key, SeriObject& out) const;
    SdkError getSeriArray(const char* key, SeriArray& out) const;

protected:
    SeriObject(utils::JsonObject&& object, const SeriInfo* info);
    void setInfo(const SeriInfo* info) { info_ = info; }

private:
    friend class SeriArray;
    const SeriInfo* info_ = nullptr;
};

} // namespace param
