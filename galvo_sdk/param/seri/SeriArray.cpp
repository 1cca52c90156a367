#include "param/seri/SeriArray.h"

#include <utility>

namespace param {

SeriArray::SeriArray(SeriArray&& other) noexcept : JsonArray(std::move(other)), info_(other.info_) {}

SeriArray& SeriArray::operator=(SeriArray&& other) noexcept
{
    JsonArray::operator=(std::move(other));
    info_ = other.info_;
    return *this;
}

SeriArray::SeriArray(utils::JsonArray&& array, const SeriInfo* info) : JsonArray(std::move(array)), info_(info) {}

void SeriArray::swap(SeriArray& other) noexcept
{
    JsonArray::swap(other);
    std::swap(info_, other.info_);
}

SeriArray SeriArray::clone() const
{
    return SeriArray(JsonArray::clone(), info_);
}

SdkError SeriArray::addSeriObject(SeriObject&& child)
{
    child.info_ = info_;
    return addJsonObject(std::move(child));
}

SdkError SeriArray::addSeriArray(SeriArray&& child)
{
    child.info_ = info_;
    return addJsonArray(std::move(child));
}

SdkError SeriArray::getSeriObject(size_t index, SeriObject& out) const
{
    out.info_ = info_;
    return getJsonObject(index, out);
}

SdkError SeriArray::getSeriArray(size_t index, SeriArray& out) const
{
    out.info_ = info_;
    return getJsonArray(index, out);
}

} // namespace param
