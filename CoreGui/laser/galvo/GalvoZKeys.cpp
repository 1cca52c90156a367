#include "laser/galvo/GalvoZKeys.h"

#include "base/JsonValueHelpers.h"
#include "laser/framework/JogModifiers.h"
#include "laser/framework/Protocol.h"

#include <cmath>

namespace {

constexpr int kJogPositionWaitMs = 200;

// Each key with its field, for reading and writing alike.
template <typename Z, typename Visit>
void visitGalvoZKeys(Z& z, Visit&& visit)
{
    visit(QLatin1StringView("EnableZ"), z.enabled);
    visit(QLatin1StringView("ZStepsPerUnit"), z.stepsPerUnit);
    visit(QLatin1StringView("ZStepsUnits"), z.stepsUnits);
    visit(QLatin1StringView("ZMotorIndex"), z.motor);
    visit(QLatin1StringView("ZminSpeed"), z.minSpeed);
    visit(QLatin1StringView("ZmaxSpeed"), z.maxSpeed);
    visit(QLatin1StringView("ZAccelTime"), z.accelTimeMs);
    visit(QLatin1StringView("ZHomingSpeed"), z.homingSpeed);
    visit(QLatin1StringView("ZHomingTimeout"), z.homingTimeoutS);
}

} // namespace

GalvoZKeys galvoZDefaults(GalvoKind kind)
{
    GalvoZKeys z;
    if (kind == GalvoKind::EzCad3) {
        z.motor = 2;
        z.homingSpeed = 3000;
        z.homingTimeoutS = 30;
    }
    return z;
}

GalvoZKeys readGalvoZKeys(const QJsonObject* keys, GalvoZKeys defaults)
{
    if (keys)
        visitGalvoZKeys(defaults, [&](QLatin1StringView key, auto& field) { readJsonValue(*keys, key, field); });
    return defaults;
}

void writeGalvoZKeys(QJsonObject& keys, const GalvoZKeys& z)
{
    visitGalvoZKeys(z, [&](QLatin1StringView key, const auto& field) { writeJsonValue(keys, key, field); });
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
