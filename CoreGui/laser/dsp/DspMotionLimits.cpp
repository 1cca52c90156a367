#include "laser/dsp/DspMotionLimits.h"

#include "device/MotionSimSettings.h"

#include <algorithm>

namespace {

constexpr int kIdleSpeed = 0x0005;
constexpr int kCutAcceleration = 0x0202;
constexpr int kAccelerationFactor = 0x021A; // percent
constexpr int kEngraveAccelerationX = 0x0225;
constexpr int kEngraveAccelerationY = 0x0235;
constexpr int kMaxSpeedX = 0x0023;
constexpr int kMaxSpeedY = 0x0033;
constexpr int kMaxAccelerationX = 0x0025;
constexpr int kMaxAccelerationY = 0x0035;
constexpr float kRuidaScanShare = 0.925f;
constexpr float kTrocenGlobalFactor = 0.8f;

bool holdsAll(const QMap<int, QVariant>& values, std::initializer_list<int> keys)
{
    return std::all_of(keys.begin(), keys.end(), [&](int key) { return values.contains(key); });
}

float settingOf(const QMap<int, QVariant>& values, int key)
{
    return values.value(key).toFloat();
}

// The defaults, speeds and maximum accelerations both families share.
bool commonMotionLimits(const QMap<int, QVariant>& values, MotionSimSettings& params)
{
    params = MotionSimSettings();
    if (!holdsAll(values, {kMaxSpeedX, kMaxSpeedY, kIdleSpeed}))
        return false;
    params.maxSpeed.x = settingOf(values, kMaxSpeedX);
    params.maxSpeed.y = settingOf(values, kMaxSpeedY);
    params.rapidSpeed = settingOf(values, kIdleSpeed);
    if (!holdsAll(values, {kCutAcceleration, kMaxAccelerationX, kMaxAccelerationY}))
        return false;
    params.maxAccel.x = std::min(settingOf(values, kCutAcceleration), settingOf(values, kMaxAccelerationX));
    params.maxAccel.y = std::min(settingOf(values, kCutAcceleration), settingOf(values, kMaxAccelerationY));
    return true;
}

} // namespace

bool ruidaMotionLimits(const QMap<int, QVariant>& values, MotionSimSettings& params)
{
    if (!commonMotionLimits(values, params))
        return false;
    if (values.contains(kAccelerationFactor)) {
        const float factor = settingOf(values, kAccelerationFactor) / 100.0f;
        params.maxAccel.x *= factor;
        params.maxAccel.y *= factor;
        params.maxAccel.z *= factor;
    }
    if (!holdsAll(values, {kEngraveAccelerationX, kEngraveAccelerationY}))
        return false;
    params.scanAccel.x = std::min(settingOf(values, kEngraveAccelerationX), settingOf(values, kMaxAccelerationX)) *
                         kRuidaScanShare;
    params.scanAccel.y = std::min(settingOf(values, kEngraveAccelerationY), settingOf(values, kMaxAccelerationY)) *
                         kRuidaScanShare;
    params.globalFactor = 1.0f;
    return true;
}

bool trocenMotionLimits(const QMap<int, QVariant>& values, MotionSimSettings& params)
{
    if (!commonMotionLimits(values, params) || !values.contains(kEngraveAccelerationX))
        return false;
    params.scanAccel.x = params.scanAccel.y =
        std::min(settingOf(values, kEngraveAccelerationX), settingOf(values, kMaxAccelerationX));
    params.globalFactor = kTrocenGlobalFactor;
    return true;
}
