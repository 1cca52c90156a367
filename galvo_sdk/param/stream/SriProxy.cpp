#include "param/stream/SriProxy.h"

#include "param/stream/SriFile.h"

namespace param {

SriProxy::SriProxy(const SriProxy& other)
    : SriBase(other), target_(other.owns_ && other.target_ ? other.target_->Clone() : other.target_), owns_(other.owns_)
{
}

SriProxy& SriProxy::operator=(const SriProxy& other)
{
    if (this != &other) {
        SriBase* copy = other.owns_ && other.target_ ? other.target_->Clone() : other.target_;
        if (owns_)
            delete target_;
        target_ = copy;
        owns_ = other.owns_;
    }
    return *this;
}

SriProxy::~SriProxy()
{
    if (owns_)
        delete target_;
}

void SriProxy::Read(SriFile* stream)
{
    if (target_)
        target_->Read(stream);
}

} // namespace param
