#include "param/records/PenParam.h"

#include "param/seri/RecordPass.h"
#include "utils/string/CFormat.h"

#include <string>
#include <type_traits>

namespace param {

namespace {

// The inline name: read through a text, written up to its first zero byte.
template <typename Pass, typename Self>
Pass& penNameField(Pass& pass, Self& self)
{
    if constexpr (std::is_const_v<Self>) {
        return pass.field("penName", std::string(self.penName));
    } else {
        std::string text;
        return pass.field("penName", text, [&] { utils::strncpy(self.penName, PenParam::kNameSize, text.c_str(), PenParam::kNameSize - 1); });
    }
}

template <typename Pass, typename Self>
Pass& penParamKeys(Pass& pass, Self& self)
{
    pass.field("penId", self.penId);
    return penNameField(pass, self)
        .field("bEnable", self.bEnable)
        .field("markCount", self.markCount)
        .field("runSpeed", self.runSpeed)
        .field("laserPower", self.laserPower)
        .field("effectWaitTime", self.effectWaitTime)
        .field("current", self.current)
        .field("laserFreq", self.laserFreq)
        .field("pulseWidth", self.pulseWidth)
        .field("mopaPulse", self.mopaPulse)
        .field("openDelay", self.openDelay)
        .field("shutDelay", self.shutDelay)
        .field("endDelay", self.endDelay)
        .field("cornerDelay", self.cornerDelay)
        .field("bChangeCornerDelay", self.bChangeCornerDelay)
        .field("pointTime", self.pointTime)
        .field("openBehind", self.openBehind)
        .field("jumpSpeed", self.jumpSpeed)
        .field("jumpMinDelay", self.jumpMinDelay)
        .field("jumpMaxDelay", self.jumpMaxDelay)
        .field("jumpMaxDist", self.jumpMaxDist)
        .field("pulsePoint", self.pulsePoint)
        .field("stepMark", self.stepMark)
        .field("wobble", self.wobble)
        .field("optFocus", self.optFocus)
        .field("extParam", self.extParam);
}

} // namespace

PARAM_RECORD_IO(PenParam, penParamKeys)

} // namespace param
