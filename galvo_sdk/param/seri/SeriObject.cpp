#include "param/seri/SeriObject.h"

#include "param/seri/SeriArray.h"

#include <utility>

namespace param {

SeriObject::SeriObject(SeriObject&& other) noexcept : JsonObject(std::move(other)), info_(other.info_) {}

SeriObject& SeriObject::operator=(SeriObject&& other) noexcept
{
    JsonObject::operator=(std::move(other));
    info_ = other.info_;
    return *this;
}

SeriObject::SeriObject(utils::JsonObject&& object, const SeriInfo* info) : JsonObject(std::move(object)), info_(info) {}

void SeriObject::swap(SeriObject& other) noexcept
{
    JsonObject::swap(other);
    std::swap(info_, other.info_);
}

SeriObject SeriObject::clone() const
{
    return SeriObject(JsonObject::clone(), info_);
}

SdkError SeriObject::setSeriObject(const char* key, SeriObject&& child)
{
    child.info_ = info_;
    return setJsonObject(key, std::move(child));
}

SdkError SeriObject::setSeriArray(const char* key, SeriArray&& child)
{
    child.info_ = info_;
    return setJsonArray(key, std::move(child));
}

SdkError SeriObject::getSeriObject(const char* key, SeriObject& out) const
{
    out.info_ = info_;
    return getJsonObject(key, out);
}

SdkError SeriObject::getSeriArray(const char* key, SeriArray& out) const
{
    out.info_ = info_;
    return getJsonArray(key, out);
}

} // namespace param
