#include "FakeGalvoDriver.h"

#include "device/GalvoAxisKeys.h"

#include "AppStartupRecord.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"

namespace {

constexpr float fieldSize = 110.0f; // mm

} // namespace

FakeGalvoDriver::FakeGalvoDriver()
{
    galvo = true;
    device.Width = fieldSize;
    device.Height = fieldSize;
    // The window's Start runs the job at once; a test of framing before
    // Start switches it on.
    device.Settings.insert(QStringLiteral("RequireFrameBeforeStart"), false);
    ApplySettings(&device);
}

QStringList FakeGalvoDriver::ops() const
{
    QStringList names;
    for (const Call& call : calls)
        names << call.op;
    return names;
}

qsizetype FakeGalvoDriver::count(const QString& op) const
{
    return ops().count(op);
}

bool FakeGalvoDriver::take(bool& input)
{
    const bool fired = input;
    input = false;
    return fired;
}

void FakeGalvoDriver::log(const QString& op, const QVariantList& args)
{
    calls.append({op, args, appStartupRecord().multiPartRun.load()});
}

bool FakeGalvoDriver::IsBusy()
{
    return busy || (jobClock.isValid() && jobClock.elapsed() < jobBusyMs);
}

bool FakeGalvoDriver::GetSplitMarkMode(bool* enabled)
{
    *enabled = splitMarking;
    return true;
}

bool FakeGalvoDriver::LoadCylinderCorrection(bool* enabled, int* axis, float* diameter, float* focus, bool* convex)
{
    const QJsonObject& keys = device.Settings;
    *enabled = cylinderOn;
    *axis = keys.value(QStringLiteral("ccAxis")).toInt(cylinderAxis);
    *diameter = float(keys.value(QStringLiteral("ccDiameter")).toDouble(cylinderDiameter));
    *focus = float(keys.value(QStringLiteral("ccFocus")).toDouble(cylinderFocus));
    *convex = keys.value(QStringLiteral("ccConvex")).toBool(cylinderConvex);
    return true;
}

bool FakeGalvoDriver::SaveCylinderCorrection(bool enabled, int axis, float diameter, float focus, bool convex)
{
    log(QStringLiteral("SaveCylinderCorrection"), {enabled, axis, diameter, focus, convex});
    cylinderOn = enabled;
    return Protocol::SaveCylinderCorrection(enabled, axis, diameter, focus, convex);
}

float FakeGalvoDriver::SetFramePath(const FramePointList& points, const Point2& offset, bool)
{
    lastOutline = points;
    lastOffset = offset;
    log(QStringLiteral("SetFramePath"), {points.size(), offset.x, offset.y});
    return 0.0f;
}

void FakeGalvoDriver::StartRedLightLoop()
{
    // Fed on every framing tick: logged once per outline handed over.
    if (calls.isEmpty() || calls.last().op != QLatin1String("StartRedLightLoop"))
        log(QStringLiteral("StartRedLightLoop"));
}

bool FakeGalvoDriver::LoadGalvoRotarySettings(GalvoRotaryConfig& config)
{
    config = loadGalvoRotaryRecord(device.Settings);
    if (answers.deviceName == QLatin1StringView("EZCad 3"))
        config.motor = device.Settings.value(QStringLiteral("rotaryWireAxis")).toInt(config.motor);
    // The Kqw driver carries its drive-current keys in the record's extra object.
    if (answers.deviceName == QLatin1StringView("KQWFiber"))
        for (const auto* key : {"rotaryUseDriveCurrent", "rotaryDrivePeriod", "rotaryDriveStartPulse",
                                "rotaryDriveRunningPulse", "rotaryDriveStandbyPulse"})
            if (device.Settings.contains(QLatin1StringView(key)))
                config.extra.insert(QLatin1StringView(key), device.Settings.value(QLatin1StringView(key)));
    return true;
}

bool FakeGalvoDriver::SaveGalvoRotarySettings(const GalvoRotaryConfig& config)
{
    writeGalvoRotaryKeys(device.Settings, config);
    // EZCad 3 keeps the motor as its board axis number, the others as the output.
    const bool axisNumber = answers.deviceName == QLatin1StringView("EZCad 3");
    device.Settings.insert(axisNumber ? QStringLiteral("rotaryWireAxis") : QStringLiteral("rotaryPort"), config.motor);
    for (auto it = config.extra.begin(); it != config.extra.end(); ++it)
        device.Settings.insert(it.key(), it.value());
    return true;
}

bool FakeGalvoDriver::LoadExternalAxisSettings(GalvoRotaryConfig& settings, int index)
{
    if (index != 0 && index != 1)
        return false;
    readExternalAxisKeys(device.Settings, index, settings);
    settings.motor = index;
    readKindAxisKeys(settings, index);
    return true;
}

bool FakeGalvoDriver::SaveExternalAxisSettings(const GalvoRotaryConfig& settings, int index)
{
    log(QStringLiteral("SaveExternalAxisSettings"), {index});
    writeExternalAxisKeys(device.Settings, index, settings);
    writeKindAxisKeys(settings, index);
    return index == 0 || index == 1;
}

bool FakeGalvoDriver::LoadSplitMarkSettings(GalvoRotaryConfig& settings, int index)
{
    if (!splitSettingsReadable || (index != 0 && index != 1))
        return false;
    readExternalSplitKeys(device.Settings, index, settings);
    return true;
}

bool FakeGalvoDriver::SaveSplitMarkSettings(const GalvoRotaryConfig& settings, int index)
{
    log(QStringLiteral("SaveSplitMarkSettings"), {index});
    writeExternalSplitKeys(device.Settings, index, settings);
    return index == 0 || index == 1;
}

bool FakeGalvoDriver::MoveMotor(int motor, int startSpeed, int maxSpeed, int accelTimeMs, int target, bool relative)
{
    log(QStringLiteral("MoveMotor"), {motor, startSpeed, maxSpeed, accelTimeMs, target, relative});
    if (!motorAccepted)
        return false;
    // A relative move by nothing makes the present position the zero.
    motorPosition = relative ? (target == 0 ? 0 : motorPosition + target) : target;
    if (motorBusyMs > 0)
        motorClock.start();
    return true;
}

bool FakeGalvoDriver::ReadMotorPosition(int, int, int* position)
{
    ++positionReads;
    if (!motorPositionReadable)
        return false;
    *position = motorPosition;
    return true;
}

bool FakeGalvoDriver::GetBoardMotors(QList<BoardMotorInfo>& motors)
{
    motors = boardMotors;
    return !boardMotors.isEmpty();
}

bool FakeGalvoDriver::IsMotorBusy()
{
    return motorBusy || (motorClock.isValid() && motorClock.elapsed() < motorBusyMs);
}

bool FakeGalvoDriver::Pause()
{
    log(QStringLiteral("Pause"));
    paused = true;
    return true;
}

bool FakeGalvoDriver::Resume()
{
    log(QStringLiteral("Resume"));
    paused = false;
    return true;
}

bool FakeGalvoDriver::Stop()
{
    log(QStringLiteral("Stop"));
    jobClock.invalidate();
    busy = false;
    paused = false;
    return true;
}

void FakeGalvoDriver::startJobBusy()
{
    if (jobBusyMs > 0)
        jobClock.start();
}

bool FakeGalvoDriver::GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray&, bool toFile)
{
    log(QStringLiteral("GenerateCuts"), {cuts.output.size(), toFile});
    if (!generateAccepted)
        return false;
    if (onGenerateCuts)
        onGenerateCuts(cuts, job);
    startJobBusy();
    return true;
}

bool FakeGalvoDriver::OutputCuts(CutBuilder& cuts, JobSettings& job, QByteArray&, bool toFile,
                                 const Point2& fieldOrigin)
{
    log(QStringLiteral("OutputCuts"), {cuts.output.size(), toFile, fieldOrigin.x, fieldOrigin.y, job.rotaryEnabled});
    startJobBusy();
    return true;
}

int FakeGalvoDriver::SendJob(const QByteArray&, int, bool)
{
    return count(QStringLiteral("GenerateCuts")) > 0 ? TransferOk : TransferFailed;
}

bool FakeGalvoDriver::HomeMotor(int motor, int startSpeed, int homeSpeed, int accelTimeMs, int timeoutMs)
{
    log(QStringLiteral("HomeMotor"), {motor, startSpeed, homeSpeed, accelTimeMs, timeoutMs});
    return motorAccepted;
}

bool FakeGalvoDriver::GetFocusPosition(float* position)
{
    if (!(focusPosition > 0.0f))
        return false;
    *position = focusPosition;
    return true;
}

// EZCad 3 keeps an axis's board motor ("WireAxis"), JCZ its unit count, as
// the drivers of those names do.
void FakeGalvoDriver::readKindAxisKeys(GalvoRotaryConfig& settings, int index) const
{
    const QJsonObject& keys = device.Settings;
    if (answers.deviceName == QLatin1StringView("EZCad 3"))
        settings.motor = keys.value(QLatin1StringView(externalAxisKey(index, "WireAxis"))).toInt(settings.motor);
    if (answers.deviceName == QLatin1StringView("JCZFiber"))
        settings.unitsPerStep = float(keys.value(QLatin1StringView(externalAxisKey(index, "UnitCount")))
                                          .toDouble(settings.unitsPerStep));
}

void FakeGalvoDriver::writeKindAxisKeys(const GalvoRotaryConfig& settings, int index)
{
    if (index != 0 && index != 1)
        return;
    if (answers.deviceName == QLatin1StringView("EZCad 3"))
        device.Settings.insert(QLatin1StringView(externalAxisKey(index, "WireAxis")), settings.motor);
    if (answers.deviceName == QLatin1StringView("JCZFiber"))
        device.Settings.insert(QLatin1StringView(externalAxisKey(index, "UnitCount")), double(settings.unitsPerStep));
}
