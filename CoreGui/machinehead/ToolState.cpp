#include "machinehead/ToolState.h"

#include <QMutexLocker>

ToolState::ToolState(QObject* parent) : QObject(parent)
{
    reset();
}

ToolPosition ToolState::position(int frame) const
{
    if (frame != OriginMachine && frame != OriginWork)
        return ToolPosition::zero();
    QMutexLocker lock(&mutex);
    return frame == OriginMachine ? machinePos : workPos;
}

ToolPosition ToolState::convertPosition(const ToolPosition& p, int from, int to) const
{
    if (from == to || to < OriginRelative || to > OriginWork)
        return p;
    QMutexLocker lock(&mutex);
    switch (to) {
    case OriginRelative:
        if (from == OriginMachine)
            return p - machinePos;
        if (from == OriginWork)
            return p - workPos;
        break;
    case OriginMachine:
        if (from == OriginRelative)
            return p + machinePos;
        if (from == OriginWork)
            return p + workOffsetPos;
        break;
    case OriginWork:
        if (from == OriginRelative)
            return p + workPos;
        if (from == OriginMachine)
            return p - workOffsetPos;
        break;
    }
    return p;
}

bool ToolState::updateFromStatus(const ToolPosition& position, void* sender)
{
    QMutexLocker lock(&mutex);
    const bool machineChanged = machinePos.assignPresent(position);
    const bool workChanged = workPos.assignPresent(position);
    if (machineChanged || workChanged)
        emit updated(sender);
    return machineChanged || workChanged;
}

void ToolState::updateFrameFromStatus(const ToolPosition& position, int frame, void* sender)
{
    if (frame != OriginMachine && frame != OriginWork)
        return;
    QMutexLocker lock(&mutex);
    ToolPosition& target = frame == OriginMachine ? machinePos : workPos;
    if (target.assignPresent(position))
        emit updated(sender);
}

void ToolState::setWorkOffset(const ToolPosition& position, void* sender)
{
    QMutexLocker lock(&mutex);
    if (workOffsetPos.assignPresent(position))
        emit updated(sender);
}

ToolPosition ToolState::workOffset() const
{
    QMutexLocker lock(&mutex);
    return workOffsetPos;
}

bool ToolState::isToolOn() const
{
    QMutexLocker lock(&mutex);
    return toolOn;
}

bool ToolState::coolantOn() const
{
    QMutexLocker lock(&mutex);
    return coolant;
}

bool ToolState::vacuumOn() const
{
    QMutexLocker lock(&mutex);
    return vacuum;
}

float ToolState::toolPower() const
{
    QMutexLocker lock(&mutex);
    return power;
}

void ToolState::setFlag(bool& field, bool on, void* sender)
{
    QMutexLocker lock(&mutex);
    if (field == on)
        return;
    field = on;
    emit updated(sender);
}

void ToolState::setToolOn(bool on, void* sender)
{
    setFlag(toolOn, on, sender);
}

void ToolState::setCoolantOn(bool on, void* sender)
{
    setFlag(coolant, on, sender);
}

void ToolState::setVacuumOn(bool on, void* sender)
{
    setFlag(vacuum, on, sender);
}

bool ToolState::isHomed() const
{
    QMutexLocker lock(&mutex);
    return homedFlag;
}

void ToolState::setHomed(bool homed, void* sender)
{
    setFlag(homedFlag, homed, sender);
}

void ToolState::setToolPower(float newPower, void* sender)
{
    QMutexLocker lock(&mutex);
    if (newPower == power) // a NaN never compares equal: always a change
        return;
    power = newPower;
    emit updated(sender);
}

void ToolState::reset()
{
    // Locked although the model is reset on the GUI thread only: a device
    // thread that is still winding down may be writing a status report.
    QMutexLocker lock(&mutex);
    machinePos = ToolPosition::zero();
    workPos = ToolPosition::zero();
    workOffsetPos = ToolPosition::zero();
    toolOn = false;
    homedFlag = false;
    vacuum = false;
    coolant = false;
    power = 0.0f;
}
