#include "laser/galvo/GalvoZKeys.h"

#include "base/JsonValueHelpers.h"
#include "laser/framework/JogModifiers.h"
#include "laser/framework/Protocol.h"

#include <cmath>

namespace {

constexpr int kJogPositionWaitMs = 200;

} // namespace

GalvoZKeys readGalvoZKeys(const QJsonObject* keys)
{
    GalvoZKeys z;
    if (!keys)
        return z;
    readJsonBool(*keys, QLatin1StringView("EnableZ"), z.enabled);
    readJsonFloat(*keys, QLatin1StringView("ZStepsPerUnit"), z.stepsPerUnit);
    readJsonFloat(*keys, QLatin1StringView("ZStepsUnits"), z.stepsUnits);
    readJsonInt(*keys, QLatin1StringView("ZMotorIndex"), z.motor);
    readJsonInt(*keys, QLatin1StringView("ZminSpeed"), z.minSpeed);
    readJsonInt(*keys, QLatin1StringView("ZmaxSpeed"), z.maxSpeed);
    readJsonInt(*keys, QLatin1StringView("ZAccelTime"), z.accelTimeMs);
    readJsonInt(*keys, QLatin1StringView("ZHomingSpeed"), z.homingSpeed);
    readJsonInt(*keys, QLatin1StringView("ZHomingTimeout"), z.homingTimeoutS);
    return z;
}

bool homeGalvoZ(Protocol& driver, const QJsonObject* keys)
{
    const GalvoZKeys z = readGalvoZKeys(keys);
    if (!z.enabled)
        return false;
    return driver.HomeMotor(z.motor, z.minSpeed, z.homingSpeed, z.accelTimeMs, z.homingTimeoutS * 1000);
}

bool jogGalvoZ(Protocol& driver, const QJsonObject* keys, float distance, Qt::KeyboardModifiers modifiers)
{
    const GalvoZKeys z = readGalvoZKeys(keys);
    if (!z.enabled || !(z.stepsUnits != 0.0f))
        return false;
    const float scaled = scaleJogByModifiers(distance, modifiers);
    const int steps = int(std::lround(z.stepsPerUnit * scaled / z.stepsUnits));
    int position = 0;
    if (!driver.ReadMotorPosition(z.motor, kJogPositionWaitMs, &position))
        return false;
    return driver.MoveMotor(z.motor, z.minSpeed, z.maxSpeed, z.accelTimeMs, steps + position, false);
}
