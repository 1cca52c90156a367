// Start-up, lens correction, motor configuration, the park list and the
// shutdown of the EZCad 3 worker.
#include "laser/galvo/Protocol_EZCad3_Thread.h"

#include "base/DebugLogFlag.h"
#include "laser/transport/Connection.h"

#include <QDebug>

#include <cmath>

namespace {

constexpr int kEz3CorrectionSide = 65;
constexpr qint64 kEz3Max32 = 0xFFFFFFFFLL;
constexpr int kEz3MaxCoolingWord = 60000;

int scannerRange(int type)
{
    if (type == 1 || type == 5)
        return 0x3FFF;
    if (type == 6 || type == 7)
        return 0x6F1D0;
    return 0xFFFF;
}

// A count as the two words of a 32-bit board field, clamped to the field.
struct Words32 {
    int low;
    int high;
};

Words32 words32(qint64 value)
{
    const qint64 v = std::clamp<qint64>(value, 0, kEz3Max32);
    return {int(v & 0xFFFF), int((v >> 16) & 0xFFFF)};
}

// The PWM divider of the laser source.
int pwmDivider(const GalvoDeviceSettings& s)
{
    if (s.laserType == 2 || s.laserType == 3 || s.maxFreq > 20.0f)
        return 1;
    return s.maxFreq >= 1.0f ? 200 : 255;
}

int pwmBase(const GalvoDeviceSettings& s)
{
    return s.maxFreq > 1000.0f ? 10 : 50;
}

} // namespace

void Protocol_EZCad3_Thread::SendStartupParamsStd()
{
    if (debugLogFlag())
        qDebug() << "Sending startup params STD";
    SendStartupParamsShared();
    const GalvoDeviceSettings s = settings().device;
    if (s.ready.bit >= 0) {
        setOutput(s.ready, true);
        writeOutputs();
    }
    SetBusyOutput(false);
    ApplyRedLight(false);
    appliedRedLight = s.redLightAlways;
    ParkAndRun();
    WaitForCompletion();
}

void Protocol_EZCad3_Thread::SendStartupParamsShared()
{
    if (debugLogFlag())
        qDebug() << "Sending startup params (Shared)";
    const GalvoDeviceSettings s = settings().device;
    const int listSize = s.cmdListSize;
    SendCommand(Ez3Command::SetListSize, listSize, 0, listSize);
    SendCommand(Ez3Command::SetHighFrequency, s.maxFreq > 1000.0f ? 1 : 0);
    const int d = pwmDivider(s);
    SendCommand(Ez3Command::SetPwmDivider, d);
    const int range = scannerRange(s.scannerType);
    SendCommand(Ez3Command::SetScannerType, s.scannerType == 8 ? 0 : s.scannerType, range & 0xFFFF, range >> 16);
    const Ez3FloatWords tolerance = ez3FloatWords(s.positionTolerance);
    SendCommand(Ez3Command::SetInPosition, tolerance.low, tolerance.high, s.inPositionTime, s.inPositionTimeLimit / 10,
                s.enableInPosition ? 1 : 0);
    SendCommand(Ez3Command::Op8F);
    SendCommand(Ez3Command::Op21);
    SendCommand(Ez3Command::Op37);
    sendLaserSetup(s);
    SendCorrectionTable();
    if (s.hardFlyEnabled && s.paramIntEnHardFly != 0) {
        if (debugLogFlag())
            qDebug() << "Hardware Fly Currently Unsupported.";
    } else {
        const Ez3FloatWords distance = ez3FloatWords(s.flyMinTriggerDistance);
        const Ez3FloatWords time = ez3FloatWords(s.flyMinTriggerTime);
        SendCommand(Ez3Command::SetFlyTrigger, int(s.minDistanceTriggerEnabled) + 2 * int(s.minTimeTriggerEnabled),
                    distance.low, distance.high, time.low, time.high);
    }
    SendCommand(Ez3Command::Op0A, 0, listSize);
    SendCommand(Ez3Command::SetStartMarkInput, s.startMarkPulseMode ? 2 : 1, s.startMark.activeHigh ? 2 : 1);
    const Ez3FloatWords one = ez3FloatWords(1.0f);
    const Ez3FloatWords zero = ez3FloatWords(0.0f);
    SendCommand(Ez3Command::SetTransformRow, 1, one.low, one.high, zero.low, zero.high);
    SendCommand(Ez3Command::SetTransformRow, 2, zero.low, zero.high, one.low, one.high);
    SendCommand(Ez3Command::SetTransformRow, 3, zero.low, zero.high, zero.low, zero.high);
    SendCommand(Ez3Command::SetTransformRow, 4, one.low, one.high, zero.low, zero.high);
    SendCommand(Ez3Command::Op17E);
    SendCommand(Ez3Command::OpAD, one.low, one.high);
    SendCommand(Ez3Command::Op189, 0, 0, 1000, 1000, 100);
    SendCommand(Ez3Command::Op18A, 2);
    SendCommand(Ez3Command::Op39);
    const int g = pwmBase(s);
    const qint64 start = std::max<qint64>(std::llround(double(s.co2FpkStart) * 1000.0 / g), 1);
    const qint64 increment = std::max<qint64>(std::llround(double(s.co2FpkIncrement) * 1000.0 / g), 1);
    const Words32 a = words32(start);
    const Words32 b = words32(increment);
    SendCommand(Ez3Command::SetFpk, s.co2FpkEnable ? 1 : 0, a.low, a.high, b.low, b.high);
    sendStartMarkPort(s.startMark.bit);
    SendCommand(Ez3Command::SetFilterTime, s.filterTime, s.filterTime != 0 ? 1 : 0);
    SendCommand(Ez3Command::SetRedPointer, 1);
    SendCommand(Ez3Command::SetStepperPulseWidth, s.stepperPulseWidth);
    if (s.hasMotorConfig)
        SendMotorConfig(s);
}

// Steps 7 to 13 of the shared start-up: the laser source's board values.
void Protocol_EZCad3_Thread::sendLaserSetup(const GalvoDeviceSettings& s)
{
    SendCommand(Ez3Command::SetPulseWidthReverse, s.laserType == 1 && s.pulseWidthReverse ? 1 : 0);
    SendCommand(Ez3Command::LaserBase, 0xAA55, 0xB001, 0, 0, 2);
    if (s.fiberType == 7)
        SendCommand(Ez3Command::LaserOption, 0xAA55, 0xB201, 0x0301, 0, 2);
    if (s.qPulseWidthEnabled)
        SendCommand(Ez3Command::LaserOption, 0xA501, 200, 0, 0, 1);
    SendCommand(Ez3Command::SetAlwaysOpenMO, s.alwaysOpenMO ? 1 : 0);
    const qint64 ticks = std::max<qint64>(std::llround(double(s.pwmOnDelay) * 1000.0 / (pwmBase(s) * pwmDivider(s))), 1);
    const Words32 onDelay = words32(ticks);
    SendCommand(Ez3Command::SetPwmOnDelay, onDelay.low, onDelay.high);
    const int cooling = int(std::min<qint64>(std::llround(double(s.laserCoolingTime) * 10.0), kEz3MaxCoolingWord));
    const Ez3FloatWords onTime = ez3FloatWords(float(s.laserOnTime));
    SendCommand(Ez3Command::SetLaserTiming, cooling, onTime.low, onTime.high, s.enableFirstOpenLaserDelay ? 1 : 0);
}

void Protocol_EZCad3_Thread::sendStartMarkPort(int bit)
{
    if (bit == 0)
        SendCommand(Ez3Command::Op8C, 0);
    else if (bit >= 1 && bit <= 9)
        SendCommand(Ez3Command::Op91, bit);
    SendCommand(Ez3Command::Op8C, bit & 0xFFFF);
}

void Protocol_EZCad3_Thread::SendCorrectionTable()
{
    const Ez3WorkerSettings w = settings();
    const GalvoDeviceSettings& s = w.device;
    const int range = scannerRange(s.scannerType);
    float scaleA = float(range) / s.fieldSize;
    float scaleB = float(range) / 180.0f;
    if (s.enableCorFile) {
        const Ez3FloatWords header = ez3FloatWords(w.correction.ez3TableParam);
        SendCommand(Ez3Command::CorrectionHeader, 0x41, header.low, header.high, 1);
        sendCorrectionEntries(w.correction);
        SendCommand(Ez3Command::CorrectionEnd);
        SendCommand(Ez3Command::Op8F);
        SendCommand(Ez3Command::Op48);
        SendCommand(Ez3Command::OpD5);
        scaleA = float(w.correction.ez3UnitsPerMm);
        scaleB = 1.0f;
    }
    SendCommand(Ez3Command::SetScannerFlags, w.correction.ez3AxisFlag != 0 ? 1 : 0, s.reverseX ? 1 : 0,
                s.reverseY ? 1 : 0, s.reverseZ ? 1 : 0, 1);
    const Ez3FloatWords a = ez3FloatWords(scaleA);
    const Ez3FloatWords b = ez3FloatWords(scaleB);
    SendCommand(Ez3Command::SetScannerScale, a.low, a.high, b.low, b.high, 1);
    SendCommand(Ez3Command::CorrectionEnable, 1, s.enableCorFile ? 1 : 0);
    if (request.load() == Ez3Request::SendCorrection) {
        serve(Ez3Request::SendCorrection);
        done.store(true);
    }
}

// The 65 x 65 entries, row by row; zeros when a table is missing.
void Protocol_EZCad3_Thread::sendCorrectionEntries(const GalvoLensCorrection& correction)
{
    const int entries = kEz3CorrectionSide * kEz3CorrectionSide;
    const bool tables = correction.ez3TableX.size() >= entries && correction.ez3TableY.size() >= entries;
    if (debugLogFlag()) {
        if (correction.ez3TableX.size() < entries)
            qDebug() << "pCorrection1 null";
        if (correction.ez3TableY.size() < entries)
            qDebug() << "pCorrection2 null";
        qDebug() << (tables ? "Sending correction table" : "Sending null correction table");
    }
    for (int i = 0; i < kEz3CorrectionSide; ++i)
        for (int j = 0; j < kEz3CorrectionSide; ++j) {
            const int index = (j << 8) + i;
            if (!tables) {
                SendCommand(Ez3Command::CorrectionEntry, index);
                continue;
            }
            const Ez3FloatWords x = ez3FloatWords(correction.ez3TableX.at(i * kEz3CorrectionSide + j));
            const Ez3FloatWords y = ez3FloatWords(correction.ez3TableY.at(i * kEz3CorrectionSide + j));
            SendCommand(Ez3Command::CorrectionEntry, index, x.low, x.high, y.low, y.high);
        }
}

// Every motor record in order; a record never filled configures output 0.
void Protocol_EZCad3_Thread::SendMotorConfig(const GalvoDeviceSettings& s)
{
    for (const MotorRecord& r : s.motors) {
        const int m = r.output;
        const Words32 minimum = words32(r.minSpeed);
        const Words32 maximum = words32(r.maxSpeed);
        SendCommand(Ez3Command::AxisSetSwitches, m, r.homingUsed ? 1 : 0);
        SendCommand(Ez3Command::AxisSetSpeeds, m, minimum.low, minimum.high, maximum.low, maximum.high);
        SendCommand(Ez3Command::AxisSetAccel, m, r.accelTimeMs, 0, ez3MotorFlagsWord(r));
        SendCommand(Ez3Command::AxisReset, m);
        trackedPositions[size_t(m)].store(0);
    }
}

// The park list goes out on its own, outside the producers' queue (which a
// pending stop empties), and is started at once.
void Protocol_EZCad3_Thread::ParkAndRun()
{
    const Ez3WorkerSettings w = settings();
    const std::atomic<Ez3Request> open{Ez3Request::None};
    Ez3CommandList park(open);
    park.setField(w.device.fieldSize, 1.0f);
    park.setListSize(w.device.cmdListSize);
    park.SetJumpSpeed(w.device.motion.jumpSpeed);
    park.AddJump(w.restX, w.restY);
    park.AddCommand(Ez3ListOp::EndOfList);
    park.FlushList(true);
    const std::optional<JczPendingList> bytes = park.takeOldest();
    if (!bytes)
        return;
    sendList(*bytes);
    if (!linkError.load())
        SendCommand(Ez3Command::StartList);
}
