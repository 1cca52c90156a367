#include "param/Param.h"

#include "param/ColorMgr.h"
#include "param/DefaultParamMgr.h"

namespace param {

SdkError load(InitParam param)
{
    if (const SdkError code = DefaultParamMgr::load(param); code != SdkError::Success)
        return code;
    return ColorMgr::load(std::move(param));
}

void unload()
{
    ColorMgr::unload();
    DefaultParamMgr::unload();
}

} // namespace param
