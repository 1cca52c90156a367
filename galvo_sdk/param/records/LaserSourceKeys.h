#pragma once

// Key runs that several laser source records share, in their JSON order.
namespace param::_impl {

// The last keys of every source record with a master oscillator.
template <typename Pass, typename Self>
Pass& oscillatorKeys(Pass& pass, Self& self)
{
    return pass.field("leakType", self.leakType).field("moOnTime", self.moOnTime).field("moOffTime", self.moOffTime);
}

// The pulsed sources (YAG, and UV with its powerEnable after pwmPulseInverse).
template <typename Pass, typename Self>
Pass& pulsedSourceKeys(Pass& pass, Self& self)
{
    pass.field("pwmEnable", self.pwmEnable).field("pwmPulseInverse", self.pwmPulseInverse);
    if constexpr (requires { self.powerEnable; })
        pass.field("powerEnable", self.powerEnable);
    pass.field("fpsEnable", self.fpsEnable)
        .field("fpsEndOpenPwm", self.fpsEndOpenPwm)
        .field("fpsTime", self.fpsTime)
        .field("daEnable", self.daEnable)
        .field("daCurrentMap", self.daCurrentMap);
    return oscillatorKeys(pass, self);
}

} // namespace param::_impl
