// The EZCad 3 driver's Z axis and motor requests; the worker carries them out.
#include "laser/galvo/Protocol_EZCad3.h"

#include "base/DebugLogFlag.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEz3ZAxis = 2;
constexpr int kEz3ZMotorDefault = 2;
constexpr int kEz3JogPositionWaitMs = 100;

double stepsFactor(const MotorRecord& r)
{
    const double units = r.stepsUnits < 0.0001f ? 1.0 : double(r.stepsUnits);
    return double(r.stepsPerUnit) / units;
}

int roundedSteps(double value)
{
    return int(std::clamp<double>(std::round(value), INT32_MIN, INT32_MAX));
}

} // namespace

std::optional<int> Protocol_EZCad3::FindMotor(int output) const
{
    for (size_t i = 0; i < galvo.motors.size(); ++i)
        if (galvo.motors[i].output == output)
            return int(i);
    return std::nullopt;
}

void Protocol_EZCad3::RefreshMotorFlags(int index)
{
    if (index < 0 || index >= int(galvo.motors.size()))
        return;
    MotorRecord& r = galvo.motors[size_t(index)];
    const UserDevice* record = attachedDevice();
    auto flag = [&](const char* suffix) {
        bool value = false;
        if (record) {
            const QByteArray key = QByteArrayLiteral("motor") + QByteArray::number(index) + '_' + suffix;
            readJsonBool(record->Settings, QLatin1StringView(key), value);
        }
        return value;
    };
    r.homeActiveLow = flag("HomeLowValid");
    r.homeDirectionPositive = flag("HomeDirPos");
    r.limitsEnabled = flag("EnableLimit");
    r.limitActiveLow = flag("LimitLowValid");
    r.invert = flag("Invert");
    r.reverseJog = flag("ReverseJog");
    r.softwareInvert = galvo.useInterSoftInvert;
}

// Neither a job, nor a motion, nor the start-up holds the worker.
bool Protocol_EZCad3::workerFree() const
{
    return worker && !worker->busy.load() && !worker->axisMoving.load()
        && worker->linkState.load() != Ez3LinkState::Running;
}

int Protocol_EZCad3::motorSpeed(int index, float speed, int fallback) const
{
    const MotorRecord& r = galvo.motors[size_t(index)];
    if (!(speed > 0.0f))
        return fallback;
    const int steps = roundedSteps(std::fabs(double(speed)) * stepsFactor(r));
    return std::min(std::max(steps, r.minSpeed), r.maxSpeed);
}

bool Protocol_EZCad3::HomeAxis(int axis, float speed)
{
    if (!workerFree())
        return false;
    const int motor = axis == kEz3ZAxis ? zMotorIndex(kEz3ZMotorDefault) : axis;
    const std::optional<int> index = FindMotor(motor);
    if (!index)
        return false;
    const MotorRecord& r = galvo.motors[size_t(*index)];
    return HomeMotor(motor, r.minSpeed, motorSpeed(*index, speed, r.homingSpeed), r.accelTimeMs,
                     int(r.homingTimeoutS) * 1000);
}

bool Protocol_EZCad3::JogZ(float distance, float speed, float, int)
{
    if (!workerFree())
        return false;
    const int motor = zMotorIndex(kEz3ZMotorDefault);
    const std::optional<int> index = FindMotor(motor);
    if (!index)
        return false;
    const MotorRecord& r = galvo.motors[size_t(*index)];
    const int top = motorSpeed(*index, speed, r.maxSpeed);
    int steps = roundedSteps(double(distance) * stepsFactor(r));
    if (r.reverseJog)
        steps = -steps;
    int position = 0;
    ReadMotorPosition(motor, kEz3JogPositionWaitMs, &position);
    if (steps == 0)
        return true;
    return MoveMotor(motor, r.minSpeed, top, r.accelTimeMs, steps + position, false);
}

// The record bound to the motor is refreshed from the device keys and handed
// to the worker with the request; the parameters go before the request.
bool Protocol_EZCad3::postAxisRequest(Ez3Request kind, int motor, int startSpeed, int maxSpeed, int accelTimeMs)
{
    if (worker->request.load() != Ez3Request::None)
        return false;
    std::optional<MotorRecord> bound;
    const int count = std::min(galvo.motorCount, int(galvo.motors.size()));
    for (int i = 0; i < count; ++i)
        if (galvo.motors[size_t(i)].output == motor) {
            RefreshMotorFlags(i);
            break;
        }
    if (const std::optional<int> index = FindMotor(motor))
        bound = galvo.motors[size_t(*index)];
    Ez3AxisRequest& r = worker->axisRequest;
    r.axis.store(motor);
    r.startSpeed.store(startSpeed);
    r.maxSpeed.store(maxSpeed);
    r.accelTimeMs.store(accelTimeMs);
    r.setRecord(bound, galvo.useInterSoftInvert);
    worker->done.store(false);
    if (worker->postIfIdle(kind))
        return true;
    worker->done.store(true);
    return false;
}

bool Protocol_EZCad3::HomeMotor(int motor, int startSpeed, int homeSpeed, int accelTimeMs, int timeoutMs)
{
    if (!workerFree())
        return false;
    if (debugLogFlag())
        qDebug() << "Protocol_EZCad3_Thread::HomeExternalAxis";
    worker->axisRequest.timeoutMs.store(timeoutMs);
    return postAxisRequest(Ez3Request::HomeExternalAxis, motor, startSpeed, homeSpeed, accelTimeMs);
}

bool Protocol_EZCad3::MoveMotor(int motor, int startSpeed, int maxSpeed, int accelTimeMs, int target, bool relative)
{
    if (!workerFree())
        return false;
    if (debugLogFlag())
        qDebug() << "Protocol_EZCad3_Thread::MoveExternalAxis";
    worker->axisRequest.target.store(target);
    worker->axisRequest.relative.store(relative);
    return postAxisRequest(Ez3Request::MoveExternalAxis, motor, startSpeed, maxSpeed, accelTimeMs);
}

// The worker's tracked position, in the sign the user asked for.
bool Protocol_EZCad3::ReadMotorPosition(int motor, int, int* position)
{
    if (!worker || motor < 1 || motor > ez3MotorOutputs)
        return false;
    int value = worker->trackedPosition(motor);
    if (const std::optional<int> index = FindMotor(motor);
        index && galvo.useInterSoftInvert && !galvo.motors[size_t(*index)].invert)
        value = -value;
    if (position)
        *position = value;
    return true;
}

bool Protocol_EZCad3::IsMotorBusy()
{
    return worker && worker->axisMoving.load();
}

bool Protocol_EZCad3::TakeZHomedFlag()
{
    return worker && worker->zHomed.exchange(false);
}
