#include "laser/galvo/GalvoDeviceSettings.h"

#include "base/DebugLogFlag.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/galvo/GalvoMotorTable.h"
#include "laser/galvo/GalvoZKeys.h"

#include <QDebug>

#include <cmath>

namespace {

constexpr float defaultFieldSize = 100.0f; // mm
constexpr float defaultMaxFreq = 80.0f;    // kHz
constexpr float defaultTickleFreq = 5.0f;  // kHz

// Which keys a visit meets: those the kind reads, or every galvo key.
enum class GalvoKeySet { ReadByKind, All };

// The keys of the settings record with the kinds that read them, in the order
// the drivers read them. visit(key, field) is called for each key of the set.
template <typename Visit>
void visitGalvoKeys(GalvoDeviceSettings& s, GalvoKind kind, Visit&& visit, GalvoKeySet set = GalvoKeySet::ReadByKind)
{
    const bool kqw = kind == GalvoKind::Kqw;
    const bool jcz = kind == GalvoKind::Jcz;
    const bool ez3 = kind == GalvoKind::EzCad3;
    auto key = [&](bool reads, const char* name, auto& field) {
        if (reads || set == GalvoKeySet::All)
            visit(QLatin1StringView(name), field);
    };
    GalvoMotionDefaults& m = s.motion;
    key(true, "FrameSpeed", m.frameSpeed);
    key(true, "MaxSpeed", m.maxSpeed);
    key(true, "Default_LaserOn_TC", m.laserOnDelay);
    key(true, "Default_LaserOff_TC", m.laserOffDelay);
    key(true, "Default_End_TC", m.endDelay);
    key(true, "Default_Polygon_TC", m.polygonDelay);
    key(true, "Default_JumpSpeed", m.jumpSpeed);
    key(true, "Default_MinJumpDelay", m.minJumpDelay);
    key(true, "Default_MaxJumpDelay", m.maxJumpDelay);
    key(true, "Default_MaxJumpDistance", m.maxJumpDistance);

    key(true, "CorrectionFile", s.correctionFile);
    key(ez3, "EnableCorFile", s.enableCorFile);
    key(jcz || ez3, "CorScaleOverride", s.corScaleOverride);
    key(true, "FieldOffsetX", s.fieldOffsetX);
    key(true, "FieldOffsetY", s.fieldOffsetY);
    key(true, "FieldAngle", s.fieldAngle);
    key(true, "Galvo_1_is_X", s.galvo1IsX);
    key(true, "Galvo_1_Sign", s.galvo1.sign);
    key(true, "Galvo_2_Sign", s.galvo2.sign);
    key(true, "Galvo_1_Scale", s.galvo1.scale);
    key(true, "Galvo_2_Scale", s.galvo2.scale);
    key(true, "Galvo_1_Bulge", s.galvo1.bulge);
    key(true, "Galvo_2_Bulge", s.galvo2.bulge);
    key(true, "Galvo_1_Skew", s.galvo1.skew);
    key(true, "Galvo_2_Skew", s.galvo2.skew);
    key(true, "Galvo_1_Trapezoid", s.galvo1.trapezoid);
    key(true, "Galvo_2_Trapezoid", s.galvo2.trapezoid);
    key(ez3, "ReverseX", s.reverseX);
    key(ez3, "ReverseY", s.reverseY);
    key(ez3, "ReverseZ", s.reverseZ);

    key(true, "Laser_Type", s.laserType);
    key(true, "Laser_FiberType", s.fiberType);
    key(true, "Laser_MinFreq", s.minFreq);
    key(true, "Laser_MaxFreq", s.maxFreq);
    key(true, "Laser_TickleEnable", s.tickleEnable);
    key(true, "Laser_TicklePulse", s.ticklePulse);
    key(true, "Laser_TickleFreq", s.tickleFreq);
    key(true, "Laser_PWMEnabled", s.pwmEnabled);
    key(kqw, "Laser_AnalogEnabled", s.analogEnabled);
    key(true, "Laser_QPulseWidthEnabled", s.qPulseWidthEnabled);
    key(jcz || ez3, "Laser_OscillatorOnDemand", s.oscillatorOnDemand);
    key(true, "Laser_OpenMODelay", s.openMODelay);
    key(jcz || ez3, "Laser_UV_MinPulse", s.uvMinPulse);
    key(jcz || ez3, "Laser_UV_MaxPulse", s.uvMaxPulse);
    key(jcz || ez3, "Laser_SPI_Simmer", s.spiSimmer);
    key(true, "Laser_CO2FPKEnable", s.co2FpkEnable);
    key(true, "Laser_CO2FPKStart", s.co2FpkStart);
    key(true, "Laser_CO2FPKIncrement", s.co2FpkIncrement);
    key(ez3, "Laser_ChangePulseWidthDelay", s.changePulseWidthDelay);
    key(ez3, "Laser_PulseWidthReverse", s.pulseWidthReverse);
    key(ez3, "Laser_OnLagTime", s.onLagTime);
    key(ez3, "LaserOnTime", s.laserOnTime);
    key(ez3, "LaserCoolingTime", s.laserCoolingTime);
    key(ez3, "PWMOnDelay", s.pwmOnDelay);
    key(ez3, "EnableFirstOpenLaserDelay", s.enableFirstOpenLaserDelay);
    key(ez3, "AlwaysOpenMO", s.alwaysOpenMO);

    key(true, "ReadyPortBit", s.ready.bit);
    key(true, "ReadyBitHigh", s.ready.activeHigh);
    key(true, "BusyPortBit", s.busy.bit);
    key(true, "BusyBitHigh", s.busy.activeHigh);
    key(true, "RedLightPortBit", s.redLight.bit);
    key(true, "RedLightBitHigh", s.redLight.activeHigh);
    key(true, "StartFramePortBit", s.startFrame.bit);
    key(true, "StartFrameBitHigh", s.startFrame.activeHigh);
    key(true, "StartMarkPortBit", s.startMark.bit);
    key(true, "StartMarkBitHigh", s.startMark.activeHigh);
    key(true, "StopMarkPortBit", s.stopMark.bit);
    key(true, "StopMarkBitHigh", s.stopMark.activeHigh);
    key(true, "DoorProtectPortBit", s.doorProtect.bit);
    key(true, "DoorProtectBitHigh", s.doorProtect.activeHigh);
    key(true, "DoneMarkPortBit", s.doneMark.bit);
    key(true, "DoneMarkBitHigh", s.doneMark.activeHigh);
    key(kqw, "FocusLightPortBit", s.focusLight.bit);
    key(kqw, "FocusLightBitHigh", s.focusLight.activeHigh);
    key(kqw || jcz, "ChooseLaser2PortBit", s.chooseLaser2.bit);
    key(kqw || jcz, "ChooseLaser2BitHigh", s.chooseLaser2.activeHigh);
    // Only a driver with a second-source port reads its analog switch.
    key(kqw && s.chooseLaser2.bit != -1, "Laser2_AnalogEnabled", s.laser2AnalogEnabled);
    key(true, "StartMarkPulseMode", s.startMarkPulseMode);
    key(true, "DoneMarkDuration", s.doneMarkDuration);
    key(ez3, "FilterTime", s.filterTime);
    key(ez3, "InputIOMask", s.inputIOMask);
    key(ez3, "OutputIOMask", s.outputIOMask);

    key(true, "RedLightAlways", s.redLightAlways);
    key(true, "RedLightBlanking", s.redLightBlanking);
    key(true, "RedLightJumpDelay", s.redLightJumpDelay);
    key(true, "RedDotOffsetX", s.redDotOffsetX);
    key(true, "RedDotOffsetY", s.redDotOffsetY);
    key(true, "RedDotScaleX", s.redDotScaleX);
    key(true, "RedDotScaleY", s.redDotScaleY);
    key(true, "RedDotRestX", s.redDotRestX);
    key(true, "RedDotRestY", s.redDotRestY);

    key(ez3, "HardFlyEnabled", s.hardFlyEnabled);
    key(ez3, "ParamIntEnHardFly", s.paramIntEnHardFly);
    key(ez3, "MinDistanceTriggerEnabled", s.minDistanceTriggerEnabled);
    key(ez3, "MinTimeTriggerEnabled", s.minTimeTriggerEnabled);
    key(ez3, "FlyMinTriggerDistance", s.flyMinTriggerDistance);
    key(ez3, "FlyMinTriggerTime", s.flyMinTriggerTime);
    key(ez3, "ScannerType", s.scannerType);
    key(ez3, "EnableInPosition", s.enableInPosition);
    key(ez3, "PositionTolerance", s.positionTolerance);
    key(ez3, "InPositionTime", s.inPositionTime);
    key(ez3, "InPositionTimeLimit", s.inPositionTimeLimit);
    key(ez3, "StepperPulseWidth", s.stepperPulseWidth);
}

void debugLine(const QString& text)
{
    if (debugLogFlag())
        qDebug().noquote() << text;
}

// A value the drivers divide by must be above 0 (a field of 0 mm, a frequency
// of 0 kHz); another keeps the default, so no conversion ends undefined.
float divisorOrDefault(float value, float fallback, const char* what)
{
    if (std::isfinite(value) && value > 0.0f)
        return value;
    debugLine(QStringLiteral("Galvo settings: %1 %2 is not above 0; using %3")
                  .arg(QLatin1StringView(what)).arg(value).arg(fallback));
    return fallback;
}

float fieldSizeOf(GalvoKind kind, const UserDevice& device)
{
    const float size = kind == GalvoKind::Kqw ? device.Width : std::max(device.Width, device.Height);
    return divisorOrDefault(size, defaultFieldSize, "field size");
}

// Bits 0 to 15 named by the ports, over the base mask's low 16 bits.
quint16 portMask(int base, std::initializer_list<const GalvoPort*> ports)
{
    quint16 mask = quint16(base & 0xFFFF);
    for (const GalvoPort* port : ports) {
        if (port->bit >= 0 && port->bit <= 15)
            mask |= quint16(1u << port->bit);
    }
    return mask;
}

void applyLaserTypeRule(GalvoDeviceSettings& s, GalvoKind kind)
{
    switch (kind) {
    case GalvoKind::Kqw:
        if (s.laserType == 1)
            s.pwmEnabled = true;
        if (s.laserType != 0)
            s.analogEnabled = false;
        break;
    case GalvoKind::Jcz:
        if (s.laserType == 1)
            s.pwmEnabled = true;
        break;
    case GalvoKind::EzCad3:
        if (s.laserType == 2)
            s.pwmEnabled = true;
        break;
    }
}

} // namespace

GalvoDeviceSettings::GalvoDeviceSettings(GalvoKind kind)
{
    const bool ez3 = kind == GalvoKind::EzCad3;
    laserType = ez3 ? 2 : 1;
    fiberType = ez3 ? 2 : 0;
    oscillatorOnDemand = ez3;
    spiSimmer = ez3 ? 80.0f : 0.0f;
    redLightAlways = ez3;
    redLightBlanking = kind == GalvoKind::Kqw;
}

void loadGalvoDeviceSettings(GalvoDeviceSettings& s, GalvoKind kind, UserDevice& device)
{
    QJsonObject& keys = device.Settings;
    s.correctionFile.clear(); // a missing key means no correction file
    int listSize = s.cmdListSize;
    if (kind == GalvoKind::EzCad3 && readJsonInt(keys, QLatin1StringView("CmdList_Size"), listSize))
        s.cmdListSize = quint16(listSize);
    visitGalvoKeys(s, kind, [&](QLatin1StringView key, auto& field) { readJsonValue(keys, key, field); });

    s.maxFreq = divisorOrDefault(s.maxFreq, defaultMaxFreq, "Laser_MaxFreq");
    s.tickleFreq = divisorOrDefault(s.tickleFreq, defaultTickleFreq, "Laser_TickleFreq");
    s.fieldSize = fieldSizeOf(kind, device);
    if (kind == GalvoKind::Kqw)
        s.galvoUnitsPerMm = 65535.0f / s.fieldSize;
    if (kind == GalvoKind::EzCad3) {
        s.inputMask = portMask(s.inputIOMask, {&s.startFrame, &s.startMark, &s.stopMark, &s.doorProtect});
        s.outputMask = portMask(s.outputIOMask, {&s.redLight, &s.ready, &s.busy, &s.doneMark});
        loadEzCad3MotorTable(s, keys);
    }
    applyLaserTypeRule(s, kind);
}

QJsonObject galvoDefaultKeys(GalvoKind kind)
{
    GalvoDeviceSettings defaults(kind);
    QJsonObject keys;
    const auto write = [&](QLatin1StringView key, auto& field) { writeJsonValue(keys, key, field); };
    visitGalvoKeys(defaults, kind, write, GalvoKeySet::All);
    writeJsonInt(keys, QLatin1StringView("CmdList_Size"), defaults.cmdListSize);
    writeGalvoZKeys(keys, galvoZDefaults(kind));
    return keys;
}
