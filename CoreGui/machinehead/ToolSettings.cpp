#include "machinehead/ToolSettings.h"

ToolSettings::ToolSettings(QObject* parent) : QObject(parent)
{
    reset();
}

void ToolSettings::reset()
{
    gotoPos = ToolPosition::zero();
    stepXY = stepZ = speedXY = speedZ = power = 0.0f;
    continuous = defaultSpeed = enabled = coolantRequest = vacuumRequest = false;
    frame = OriginMachine;
    loadedFromDevice = false;
}

template <typename T>
void ToolSettings::assign(T& field, T value, void* sender)
{
    if (value == field) // a NaN never compares equal: always a change
        return;
    field = value;
    emit updated(sender);
}

void ToolSettings::setJogStepXY(float value, void* sender)
{
    assign(stepXY, value, sender);
}

void ToolSettings::setJogStepZ(float value, void* sender)
{
    assign(stepZ, value, sender);
}

void ToolSettings::setJogSpeedXY(float value, void* sender)
{
    assign(speedXY, value, sender);
}

void ToolSettings::setJogSpeedZ(float value, void* sender)
{
    assign(speedZ, value, sender);
}

void ToolSettings::setToolPower(float value, void* sender)
{
    assign(power, value, sender);
}

void ToolSettings::setContinuousJog(bool on, void* sender)
{
    assign(continuous, on, sender);
}

void ToolSettings::setUseDefaultSpeed(bool on, void* sender)
{
    assign(defaultSpeed, on, sender);
}

void ToolSettings::setGotoFrame(int newFrame, void* sender)
{
    assign(frame, newFrame, sender);
}

void ToolSettings::setToolEnabled(bool on, void* sender)
{
    assign(enabled, on, sender);
}

void ToolSettings::setCoolant(bool on, void* sender)
{
    assign(coolantRequest, on, sender);
}

void ToolSettings::setVacuum(bool on, void* sender)
{
    assign(vacuumRequest, on, sender);
}

void ToolSettings::setGotoAxis(int axis, float value, void* sender)
{
    if (gotoPos.has(axis) && gotoPos.value(axis) == value)
        return;
    gotoPos.set(axis, value);
    emit updated(sender);
}

void ToolSettings::setGotoX(float x, void* sender)
{
    setGotoAxis(ToolPosition::X, x, sender);
}

void ToolSettings::setGotoY(float y, void* sender)
{
    setGotoAxis(ToolPosition::Y, y, sender);
}

void ToolSettings::setGotoPosition(const ToolPosition& position, void* sender)
{
    if (gotoPos.assignPresent(position))
        emit updated(sender);
}
