#pragma once

#include "param/seri/RecordPass.h"

#include <cstdint>
#include <vector>

namespace param {

// A list of records stored as {"params": [...]}. A load updates the elements it has from the
// first JSON elements and appends default-built ones for the rest; it never shortens the list.
// A failure (of "params" or of one element) is offered to the error hub once the walk stopped.
template <SeriRecord T>
class ParamArray : public std::vector<T> {
public:
    using std::vector<T>::vector;
    ParamArray() = default;
    ParamArray(const ParamArray&) = default;
    ParamArray(ParamArray&&) noexcept = default;
    ParamArray& operator=(const ParamArray&) = default;
    ParamArray& operator=(ParamArray&&) noexcept = default;

    virtual SdkError load(const SeriObject& object)
    {
        RecordPass pass;
        return pass.check(loadElements(object)).result();
    }

    virtual SdkError save(SeriObject& object) const
    {
        SeriArray array(utils::JsonSave::instance);
        SdkError code = SdkError::Success;
        for (const T& element : *this) {
            SeriObject child(utils::JsonSave::instance);
            code = element.save(child);
            if (code != SdkError::Success)
                break;
            array.addSeriObject(std::move(child));
        }
        if (code == SdkError::Success)
            code = object.setSeriArray(kKey, std::move(array));
        RecordPass pass;
        return pass.check(code).result();
    }

    // The index of the first element whose id() is id, or -1.
    int indexOf(uint32_t id) const
    {
        for (size_t i = 0; i < this->size(); ++i) {
            if (static_cast<uint32_t>((*this)[i].id()) == id)
                return static_cast<int>(i);
        }
        return -1;
    }

private:
    static constexpr const char* kKey = "params";

    SdkError loadElements(const SeriObject& object)
    {
        SeriArray array(utils::JsonLoad::instance);
        if (const SdkError found = object.getSeriArray(kKey, array); found != SdkError::Success)
            return found;
        const size_t had = this->size();
        const size_t given = array.size();
        if (given > had)
            this->reserve(given);
        for (size_t i = 0; i < given; ++i) {
            SeriObject child(utils::JsonLoad::instance);
            if (const SdkError code = array.getSeriObject(i, child); code != SdkError::Success)
                return code;
            if (i < had) {
                if (const SdkError code = (*this)[i].load(child); code != SdkError::Success)
                    return code;
                continue;
            }
            T appended;
            if (const SdkError code = appended.load(child); code != SdkError::Success)
                return code;
            this->push_back(std::move(appended));
        }
        return SdkError::Success;
    }
};

} // namespace param
