#include "device/MotionSimSettings.h"

#include "base/JsonValueHelpers.h"

#include <QDebug>

namespace {

struct FloatKey {
    QLatin1StringView key;
    float MotionSimSettings::*field;
    bool mustBePositive;
};

struct AxisKey {
    QLatin1StringView key;
    Point3 MotionSimSettings::*triple;
    float Point3::*axis;
};

constexpr AxisKey axisKeys[] = {
    {QLatin1StringView("Sim_MaxSpeedX"), &MotionSimSettings::maxSpeed, &Point3::x},
    {QLatin1StringView("Sim_MaxSpeedY"), &MotionSimSettings::maxSpeed, &Point3::y},
    {QLatin1StringView("Sim_MaxAccelX"), &MotionSimSettings::maxAccel, &Point3::x},
    {QLatin1StringView("Sim_MaxAccelY"), &MotionSimSettings::maxAccel, &Point3::y},
    {QLatin1StringView("Sim_ScanAccelX"), &MotionSimSettings::scanAccel, &Point3::x},
    {QLatin1StringView("Sim_ScanAccelY"), &MotionSimSettings::scanAccel, &Point3::y},
};

constexpr FloatKey floatKeys[] = {
    {QLatin1StringView("Sim_CornerTolerance"), &MotionSimSettings::cornerTolerance, false},
    {QLatin1StringView("Sim_MinCornerSpeed"), &MotionSimSettings::minCornerSpeed, true},
    {QLatin1StringView("Sim_RapidSpeed"), &MotionSimSettings::rapidSpeed, true},
    {QLatin1StringView("Sim_FastWhiteScanSpeed"), &MotionSimSettings::fastWhiteScanSpeed, false},
    {QLatin1StringView("Sim_SpeedFactor"), &MotionSimSettings::speedFactor, true},
    {QLatin1StringView("Sim_GlobalFactor"), &MotionSimSettings::globalFactor, true},
};

constexpr QLatin1StringView fastWhiteScanKey("Sim_FastWhiteScan");

// Takes a stored value into field unless the model cannot run with it.
void readChecked(const QJsonObject& settings, QLatin1StringView key, float& field, bool mustBePositive)
{
    float value = field;
    if (!readJsonFloat(settings, key, value))
        return;
    if ((mustBePositive && !(value > 0.0f)) || value < 0.0f) {
        qWarning() << "Motion model:" << key << "of" << value << "refused; keeping" << field;
        return;
    }
    field = value;
}

} // namespace

void MotionSimSettings::initGalvo()
{
    maxSpeed = {7000.0f, 7000.0f, 100.0f};
    maxAccel = {1500000.0f, 1500000.0f, 1000.0f};
    scanAccel = {1500000.0f, 1500000.0f, 1000.0f};
    rapidSpeed = 7000.0f;
    fastWhiteScan = true;
}

void MotionSimSettings::load(const QJsonObject& settings)
{
    for (const AxisKey& k : axisKeys)
        readChecked(settings, k.key, (this->*k.triple).*k.axis, true);
    for (const FloatKey& k : floatKeys)
        readChecked(settings, k.key, this->*k.field, k.mustBePositive);
    readJsonBool(settings, fastWhiteScanKey, fastWhiteScan);
}

void MotionSimSettings::save(QJsonObject& settings) const
{
    for (const AxisKey& k : axisKeys)
        writeJsonFloat(settings, k.key, (this->*k.triple).*k.axis);
    for (const FloatKey& k : floatKeys)
        writeJsonFloat(settings, k.key, this->*k.field);
    writeJsonBool(settings, fastWhiteScanKey, fastWhiteScan);
}
