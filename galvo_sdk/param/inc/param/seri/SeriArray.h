#pragma once

#include "param/seri/SeriObject.h"
#include "utils/string/JsonArray.h"

#include <algorithm>
#include <cstddef>

namespace param {

// The JSON array of the same layer, with the same header pointer as SeriObject.
class SeriArray : public utils::JsonArray {
public:
    explicit SeriArray(utils::JsonLoad tag) : JsonArray(tag) {}
    explicit SeriArray(utils::JsonSave tag) : JsonArray(tag) {}
    SeriArray(SeriArray&& other) noexcept;
    SeriArray& operator=(SeriArray&& other) noexcept;
    ~SeriArray() override = default;

    void swap(SeriArray& other) noexcept;
    SeriArray clone() const;
    const SeriInfo* info() const { return info_; }

    // The element gets this array's header pointer and is moved in at the end.
    SdkError addSeriObject(SeriObject&& child);
    SdkError addSeriArray(SeriArray&& child);
    // Makes out a view of element index: OutOfRange past the end, WrongType for another kind.
    SdkError getSeriObject(size_t index, SeriObject& out) const;
    SdkError getSeriArray(size_t index, SeriArray& out) const;

    // A new array of the count values in order.
    template <typename T>
    static SeriArray of(const T* values, size_t count)
    {
        SeriArray array(utils::JsonSave::instance);
        array.reserve(count);
        for (size_t i = 0; i < count; ++i)
            array.add(values[i]);
        return array;
    }
    // Reads the first min(size, count) elements into values in order; the first element that
    // does not read ends it with its code, the ones before it written, it and the later kept.
    template <typename T>
    SdkError copyTo(T* values, size_t count) const
    {
        const size_t n = std::min<size_t>(count, size());
        for (size_t i = 0; i < n; ++i) {
            if (const SdkError code = get(i, values[i]); code != SdkError::Success)
                return code;
        }
        return SdkError::Success;
    }

private:
    friend class SeriObject;
    SeriArray(utils::JsonArray&& array, const SeriInfo* info);

    const SeriInfo* info_ = nullptr;
};

} // namespace param
