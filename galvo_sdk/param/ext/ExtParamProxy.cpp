#include "param/ext/ExtParamProxy.h"

namespace param {

ExtParamProxy& ExtParamProxy::operator=(const ExtParamProxy& other)
{
    if (this != &other) {
        ext_.reset();
        if (other.ext_)
            ext_.reset(other.ext_->clone());
    }
    return *this;
}

void ExtParamProxy::setExtParam(const ExtParam& ext)
{
    ext_.reset();
    ext_.reset(ext.clone());
}

} // namespace param
