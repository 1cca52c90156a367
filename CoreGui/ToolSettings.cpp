#include "ToolSettings.h"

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

void ToolSettings::setFloat(float& field, float value, void* sender)
{
    if (value == field) // a NaN never compares equal: always a change
        return;
    field = value;
    emit updated(sender);
}

void ToolSettings::setBool(bool& field, bool on, void* sender)
{
    if (on == field)
        return;
    field = on;
    emit updated(sender);
}

void ToolSettings::setJogStepXY(float value, void* sender)
{
    setFloat(stepXY, value, sender);
}

void ToolSettings::setJogStepZ(float value, void* sender)
{
    setFloat(stepZ, value, sender);
}

void ToolSettings::setJogSpeedXY(float value, void* sender)
{
    setFloat(speedXY, value, sender);
}

void ToolSettings::setJogSpeedZ(float value, void* sender)
{
    setFloat(speedZ, value, sender);
}

void ToolSettings::setToolPower(float value, void* sender)
{
    setFloat(power, value, sender);
}

void ToolSettings::setContinuousJog(bool on, void* sender)
{
    setBool(continuous, on, sender);
}

void ToolSettings::setUseDefaultSpeed(bool on, void* sender)
{
    setBool(defaultSpeed, on, sender);
}

void ToolSettings::setGotoFrame(int newFrame, void* sender)
{
    if (newFrame == frame)
        return;
    frame = newFrame;
    emit updated(sender);
}

void ToolSettings::setToolEnabled(bool on, void* sender)
{
    setBool(enabled, on, sender);
}

void ToolSettings::setCoolant(bool on, void* sender)
{
    setBool(coolantRequest, on, sender);
}

void ToolSettings::setVacuum(bool on, void* sender)
{
    setBool(vacuumRequest, on, sender);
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
