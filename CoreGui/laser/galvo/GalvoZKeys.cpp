#include "laser/galvo/GalvoZKeys.h"

#include "base/JsonValueHelpers.h"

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
