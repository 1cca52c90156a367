#include "job/SliceMotor.h"

#include "device/GalvoRotaryConfig.h"
#include "job/MarkSlice.h"

#include <cmath>
#include <limits>

namespace {

constexpr float slicePi = 3.1415927f;
constexpr float sliceWrapTarget = 131072.0f;

int sliceWrapModulus(float stepsPerRev)
{
    if (!(stepsPerRev >= 1.0f) || stepsPerRev > float(std::numeric_limits<int>::max()))
        return 0;
    const int base = int(std::trunc(stepsPerRev));
    int revolutions = int(std::lround(sliceWrapTarget / float(base)));
    if (revolutions == 0)
        revolutions = 1;
    return base * revolutions;
}

} // namespace

SliceMotor SliceMotor::rotary(const GalvoRotaryConfig& record, int startSteps)
{
    SliceMotor motor;
    motor.motorKind = Kind::Rotary;
    motor.circumference = slicePi * record.diameter;
    motor.steps = record.stepsPerUnit;
    motor.reverse = record.reverseDirection;
    motor.startSteps = startSteps;
    motor.modulus = sliceWrapModulus(record.stepsPerUnit);
    return motor;
}

SliceMotor SliceMotor::linear(const GalvoRotaryConfig& record, int startSteps)
{
    SliceMotor motor;
    motor.motorKind = Kind::Linear;
    motor.steps = record.stepsPerUnit;
    motor.reverse = record.reverseDirection;
    motor.startSteps = startSteps;
    return motor;
}

bool SliceMotor::isUsable() const
{
    const bool stepsOk = std::isfinite(steps) && steps >= 1.0f;
    if (motorKind == Kind::Linear)
        return stepsOk;
    return stepsOk && std::isfinite(circumference) && circumference > 0.0f;
}

float SliceMotor::stepTravel() const
{
    return motorKind == Kind::Rotary ? circumference / steps : 1.0f / steps;
}

int SliceMotor::wrap(long long target) const
{
    if (modulus <= 0)
        return int(target);
    return int(target % modulus); // keeps the sign, as subtracting whole wraps would
}

void SliceMotor::place(MarkSlice& slice) const
{
    slice.centre = (slice.start + slice.end) * 0.5f;
    const bool rotaryKind = motorKind == Kind::Rotary;
    const float n = std::trunc(rotaryKind ? slice.centre / circumference * steps : slice.centre * steps);
    slice.snappedCentre = rotaryKind ? n * circumference / steps : n / steps;
    slice.snapOffset = slice.snappedCentre - slice.centre;
    const long long move = (long long)(reverse ? -n : n);
    slice.targetSteps = wrap(move + startSteps);
}
