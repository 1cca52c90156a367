#include "param/records/LmcParam.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& lmcParamKeys(Pass& pass, Self& self)
{
    return pass.field("laserParam", self.laserParam)
        .field("galvoParam", self.galvoParam)
        .field("markParam", self.markParam)
        .field("redParam", self.redParam)
        .field("ioParam", self.ioParam)
        .field("axParArray", self.axParArray)
        .field("flyParam", self.flyParam);
}

} // namespace

LmcParam& LmcParam::operator=(LmcParam&& other)
{
    if (this == &other)
        return *this;
    laserParam = std::move(other.laserParam);
    galvoParam = std::move(other.galvoParam);
    markParam = other.markParam;
    redParam = other.redParam;
    ioParam = other.ioParam;
    axParArray = std::move(other.axParArray);
    flyParam = other.flyParam;
    extParam = other.extParam;
    return *this;
}

PARAM_RECORD_IO(LmcParam, lmcParamKeys)

} // namespace param
